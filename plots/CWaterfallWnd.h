#pragma once

#include "CWaterfallLayout.h"

#include <QWidget>

#include <vector>

class CPlotOwner;
class WaterfallPlot;

// The waterfall window: the waterfall plots of a scanner or scanner group side
// by side, each as wide as its share of the frequency span; the last one
// carries the time labels and the level legend. Prints one plot per page.
class CWaterfallWnd : public QWidget
{
public:
    explicit CWaterfallWnd(QWidget* parent = nullptr);

    void SetTool(CPlotOwner* tool) { m_tool = tool; }
    // Prints the plot of that page (from 1); false when there is none or no room.
    bool PrintPage(QPainter* painter, int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WaterfallPlot*> Plots() const;

    CPlotOwner* m_tool = nullptr;
    CWaterfallLayout m_screenLayout;
    CWaterfallLayout m_paperLayout;
};
