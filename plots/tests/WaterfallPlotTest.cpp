#include "CWaterfallLayout.h"
#include "WaterfallPlotEx.h"

#include <gtest/gtest.h>

namespace
{
// Channels 1 MHz apart from 101 to 109 MHz on a 100-110 MHz plot.
WaterfallPlotEx ChannelPlot()
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(100, 110);
    plot.SetChannelized(1);
    for (int i = 1; i <= 9; ++i)
        plot.m_frequencyList << float(100 + i);
    return plot;
}
}

TEST(WaterfallPlot, AChannelisedColumnShowsTheNearestChannelWithinAQuarterMegahertz)
{
    WaterfallPlotEx plot = ChannelPlot();
    std::vector<float> levels;
    for (int i = 1; i <= 9; ++i)
        levels.push_back(i / 10.0f);
    // 100 columns: column k stands for 100 + k / 10 MHz.
    EXPECT_FLOAT_EQ(plot.GetLevelAt(10, 100, levels), 0.1f);   // on channel 1
    EXPECT_FLOAT_EQ(plot.GetLevelAt(12, 100, levels), 0.1f);   // 0.2 MHz above it
    EXPECT_FLOAT_EQ(plot.GetLevelAt(13, 100, levels), 0);      // 0.3 MHz from every channel
    EXPECT_FLOAT_EQ(plot.GetLevelAt(18, 100, levels), 0.2f);   // 0.2 MHz below channel 2
    EXPECT_FLOAT_EQ(plot.GetLevelAt(5, 100, levels), 0);
    EXPECT_FLOAT_EQ(plot.GetLevelAt(92, 100, levels), 0.9f);
}

TEST(WaterfallPlot, ARowShorterThanTheChannelListLeavesTheMissingChannelsBare)
{
    WaterfallPlotEx plot = ChannelPlot();
    const std::vector<float> five(5, 1.0f);
    EXPECT_FLOAT_EQ(plot.GetLevelAt(50, 100, five), 1);   // channel 5
    EXPECT_FLOAT_EQ(plot.GetLevelAt(60, 100, five), 0);   // channel 6 has no level
    EXPECT_FLOAT_EQ(plot.GetLevelAt(60, 100, {}), 0);

    // A map built for a longer list than the rows carry reads nothing past them.
    plot.m_frequencyList << 109.5f << 109.8f;
    EXPECT_FLOAT_EQ(plot.GetLevelAt(98, 100, std::vector<float>(9, 1.0f)), 0);
}

TEST(WaterfallPlot, TheColumnMapIsKeptUntilTheWidthOrRangeChanges)
{
    WaterfallPlotEx plot = ChannelPlot();
    const std::vector<float> levels(9, 1.0f);
    EXPECT_FLOAT_EQ(plot.GetLevelAt(30, 100, levels), 1);   // channel 3
    plot.m_frequencyList = {float(100.5)};                   // not seen until the map is rebuilt
    EXPECT_FLOAT_EQ(plot.GetLevelAt(30, 100, levels), 1);
    EXPECT_FLOAT_EQ(plot.GetLevelAt(4, 200, levels), 0);     // new width: rebuilt, 100.2 MHz
    EXPECT_FLOAT_EQ(plot.GetLevelAt(10, 200, levels), 1);    // 100.5 MHz
    plot.SetFrequencyRange(100, 110);
    plot.m_frequencyList = {float(103)};
    EXPECT_FLOAT_EQ(plot.GetLevelAt(30, 200, levels), 0);
    EXPECT_FLOAT_EQ(plot.GetLevelAt(60, 200, levels), 1);
}

TEST(WaterfallPlot, EachColumnOfASweepShowsTheStrongestOfItsSamples)
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(470, 608);
    // 1,000 samples over 300 columns: every sample, the last ones too, shows
    // in exactly one column.
    for (int spike = 0; spike < 1000; ++spike) {
        std::vector<float> levels(1000, 0.1f);
        levels[size_t(spike)] = 0.9f;
        int columns = 0;
        for (int c = 0; c < 300; ++c)
            columns += plot.GetLevelAt(c, 300, levels) == 0.9f;
        ASSERT_EQ(columns, 1) << "sample " << spike;
    }
    // 100 samples over 300 columns: each sample in three neighbouring columns.
    for (int spike = 0; spike < 100; ++spike) {
        std::vector<float> levels(100, 0.1f);
        levels[size_t(spike)] = 0.9f;
        std::vector<int> shown;
        for (int c = 0; c < 300; ++c)
            if (plot.GetLevelAt(c, 300, levels) == 0.9f)
                shown.push_back(c);
        ASSERT_EQ(shown.size(), 3u) << "sample " << spike;
        EXPECT_EQ(shown[2] - shown[0], 2);
    }
    EXPECT_EQ(plot.GetLevelAt(0, 300, {}), 0);   // an empty row draws nothing
    EXPECT_FLOAT_EQ(plot.GetLevelAt(299, 300, {0.25f}), 0.25f);
}

TEST(WaterfallPlotEx, FindsRowsByTimeKey)
{
    WaterfallPlotEx plot;
    plot.m_rows = {{100, {0.1f}}, {200, {0.2f}}, {150, {0.3f}}, {200, {0.4f}}};
    std::vector<int> keys{1, 2, 3};
    plot.GetRowKeys(150, 200, &keys);
    EXPECT_EQ(keys, std::vector<int>({200, 150, 200}));   // row order, not key order
    std::vector<float> levels{7};
    plot.GetRow(200, &levels);
    EXPECT_EQ(levels, std::vector<float>({0.2f}));   // the first row with the key
    plot.GetRow(999, &levels);
    EXPECT_EQ(levels, std::vector<float>({0.2f}));   // untouched
    plot.m_progress = 0.4;
    EXPECT_EQ(plot.GetProgress(), 0.4);
}

TEST(CWaterfallLayout, TheRampRunsFromBlueThroughGreenAndYellowToRed)
{
    EXPECT_EQ(CWaterfallLayout::RampColor(0), qRgb(4, 21, 255));
    EXPECT_EQ(CWaterfallLayout::RampColor(89), qRgb(1, 207, 255));
    EXPECT_EQ(CWaterfallLayout::RampColor(124), qRgb(93, 169, 51));
    EXPECT_EQ(CWaterfallLayout::RampColor(154), qRgb(115, 206, 1));
    EXPECT_EQ(CWaterfallLayout::RampColor(187), qRgb(255, 248, 0));
    EXPECT_EQ(CWaterfallLayout::RampColor(217), qRgb(255, 121, 0));
    EXPECT_EQ(CWaterfallLayout::RampColor(255), qRgb(252, 0, 0));
    const QRgb middle = CWaterfallLayout::RampColor(200);   // between yellow and orange
    EXPECT_EQ(qRed(middle), 255);
    EXPECT_NEAR(qGreen(middle), 248 - (248 - 121) * 13 / 30, 1);

    const CWaterfallLayout layout;
    EXPECT_EQ(layout.m_legendImage.size(), QSize(1, 256));
    EXPECT_EQ(layout.m_legendImage.pixel(0, 0), CWaterfallLayout::RampColor(255));
    EXPECT_EQ(layout.m_legendImage.pixel(0, 255), CWaterfallLayout::RampColor(0));
    EXPECT_FALSE(layout.m_onPaper);
    EXPECT_TRUE(CWaterfallLayout(true).m_onPaper);
}
