#pragma once

#include <vector>

class CGraph;

// What the frequency plot window and the waterfall window need of the tool that
// owns them: the plots to show, the plots to print and the time window.
class CPlotOwner
{
public:
    virtual ~CPlotOwner() = default;

    // The plots to show now, in window order (generic graphs for a frequency
    // plot, waterfall plots for a waterfall).
    virtual void GetPlots(std::vector<CGraph*>* plots) = 0;
    // The plots to print, one per page, as collected when printing began.
    virtual void GetPrintPlots(std::vector<CGraph*>* plots) = 0;
    // The shown time window, seconds since 1970.
    virtual void GetTimeWindow(int* from, int* to) = 0;
};
