#pragma once

#include "WaterfallPlot.h"

#include <vector>

// One stored sweep: its time key and its levels.
struct WaterfallRow
{
    int key = 0;
    std::vector<float> levels;
};

// The waterfall plot the scan graph fills: rows in the order they were added
// (oldest first), progress and the channel vectors, written by the tool.
class WaterfallPlotEx : public WaterfallPlot
{
public:
    void GetRowKeys(int from, int to, std::vector<int>* keys) override;
    void GetRow(int key, std::vector<float>* levels) override;
    double GetProgress() override { return m_progress; }
    QVector<QString> GetChannelNames() override { return m_channelNames; }
    QVector<float> GetFrequencyList() override { return m_frequencyList; }

    std::vector<WaterfallRow> m_rows;
    double m_progress = 0;
    QVector<QString> m_channelNames;
    QVector<float> m_frequencyList;
};
