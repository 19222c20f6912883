/*
 * Paints a GenericGraph into 96-dpi raster images through the fixture's Draw, then checks single
 * pixels and colour counts against positions from ExpectedPlotArea and ValueToPoint. The fixture
 * builds a 100-200 MHz frequency graph with a twenty-point bar trace, a trace name and one green
 * marker. Each test changes only what it probes before it draws again. Probed rows come from
 * OffGridRow, so grid lines never fall on them. Tests reassign m_trace after SetTraceData was
 * given its address, and rely on the next Draw showing the new points.
 */
#include "GenericGraph.h"
#include "PlotTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The grey the graph paints outside the plot area; tests compare label rows and columns against it
// to find ticks and text.
const QColor Surround(132, 132, 132);
const QColor Background(Qt::yellow);
const QColor TraceLine(Qt::red);
// The inside of a bar, kept apart from its red outline so edge pixels can be told from fill
// pixels.
const QColor TraceFill(192, 128, 128);

// Column colour callback that ignores both arguments and returns blue for every column.
QColor Blue(void*, float)
{
    return Qt::blue;
}

// A frequency graph of 100-200 MHz with a bar trace, a marker and texts whose
// colours all differ from the surround and the axes.
class GenericGraphPaintTest : public ::testing::Test
{
protected:
    GenericGraphPaintTest()
    {
        m_graph.SetAxisMode(GenericGraph::FrequencyAxis);
        m_graph.SetXRange(100, 200);
        m_graph.SetYRange(-100, -40);
        m_graph.SetBackgroundColor(Background);
        m_graph.SetXAxisLabel(QStringLiteral("MHz"));
        m_graph.SetYAxisLabel(QStringLiteral("dBm"));
        // Label mode 1 reserves the 0.33-inch bottom band that ExpectedPlotArea(rect, 1) assumes.
        m_graph.SetFrequencyLabelMode(1);
        // Twenty points every 5 MHz, from 105 to 200 MHz (105 + 5 × 19), all at -60 dBm, inside
        // the -100 to -40 range.
        for (int i = 0; i < 20; ++i)
            m_trace.push_back({float(105 + 5 * i), -60});
        m_graph.SetTraceData(0, &m_trace);
        m_graph.SetTraceName(0, QStringLiteral("Scan"));
        GenericGraphMarker marker;
        // A 10 MHz wide green marker centred on 150 MHz, which the short drawing must hide.
        marker.position = 150;
        marker.width = 10;
        marker.fillColor = Qt::green;
        marker.tagColor = Qt::green;
        marker.lineColor = Qt::cyan;
        m_graph.SetMarkers({marker});
    }

    // A pixel row halfway between two horizontal grid lines (every 5 dB here).
    int OffGridRow(const QRect& plot) const { return m_graph.ValueToPoint(plot, 0, -82.5f).y(); }

    // Draws into a fresh magenta image the size of the drawing, so any pixel the graph leaves
    // untouched shows as the blank fill.
    QImage Draw(int width, int height, bool withYLabels = true)
    {
        return Paint(width, height,
                     [&](QPainter& painter) { m_graph.Draw(&painter, QRect(0, 0, width, height), withYLabels); });
    }

    GenericGraph m_graph;
    // Owned by the fixture, so the address handed to SetTraceData stays valid for every Draw.
    std::vector<TracePoint> m_trace;
};
}

TEST_F(GenericGraphPaintTest, AShortDrawingShowsOnlySurroundColumnColoursAndAxes)
{
    // At 110 pixels high, the drawing leaves no room for the background, the bars or the marker.
    const QRect rect(0, 0, 800, 110);
    const QRect plot = ExpectedPlotArea(rect, 1);
    QImage image = Draw(800, 110);
    EXPECT_EQ(CountColor(image, image.rect(), Background), 0);
    EXPECT_EQ(CountColor(image, image.rect(), TraceLine), 0);
    EXPECT_EQ(CountColor(image, image.rect(), TraceFill), 0);
    EXPECT_EQ(CountColor(image, image.rect(), Qt::green), 0);
    // The axes with their grid lines stand on the surround.
    const int row = OffGridRow(plot);
    // Three pixels inside the plot's left edge, the off-grid row still shows the surround; one
    // pixel left of that edge is the white axis line.
    EXPECT_EQ(image.pixelColor(plot.left() + 3, row), Surround);
    EXPECT_EQ(image.pixelColor(plot.left() - 1, row), QColor(Qt::white));
    // Grey grid lines are still drawn inside the would-be plot area.
    EXPECT_GT(CountColor(image, plot, QColor(128, 128, 128)), 0);

    m_graph.SetColumnColorCallback(&Blue, nullptr);
    image = Draw(800, 110);
    // With the callback set, the columns are painted blue where the surround stood.
    EXPECT_EQ(image.pixelColor(plot.left() + 3, row), QColor(Qt::blue));
    EXPECT_EQ(CountColor(image, image.rect(), Background), 0);

    // Without the y labels no axis is drawn at all.
    image = Draw(800, 110, false);
    // Every pixel that is not surround is blue, so neither axis line, grid nor labels remain.
    EXPECT_EQ(CountOther(image, image.rect(), Surround), CountColor(image, image.rect(), Qt::blue));

    // Too narrow for the label margin: the same.
    m_graph.SetColumnColorCallback(nullptr, nullptr);
    // ExpectedPlotArea would give a left edge of 105 (int(96 × 1.1)) and a right edge of 100
    // (int(110 − 9.6)), an empty plot, so again neither background nor bar fill appears.
    image = Draw(105 + 6, 400);
    EXPECT_EQ(CountColor(image, image.rect(), Background), 0);
    EXPECT_EQ(CountColor(image, image.rect(), TraceFill), 0);
}

TEST_F(GenericGraphPaintTest, LabelModeZeroLeavesNoRowsAndNoRangeLabels)
{
    // A range label under most of the span, drawn only when the bottom band exists.
    m_graph.SetRangeLabels({{QStringLiteral("A Band"), 110, 190}});
    const QRect rect(0, 0, 800, 400);

    m_graph.SetFrequencyLabelMode(1);
    QRect plot = ExpectedPlotArea(rect, 1);
    QImage image = Draw(800, 400);
    EXPECT_EQ(m_graph.GetPlotRect(), plot);
    // In mode 1, something other than surround (frequency or range labels) stands below the plot.
    EXPECT_GT(CountOther(image, QRect(QPoint(plot.left(), plot.bottom() + 1), QPoint(plot.right(), 399)), Surround), 0);

    m_graph.SetFrequencyLabelMode(0);
    // Mode 0 leaves only the 0.1-inch bottom margin.
    plot = ExpectedPlotArea(rect, 0);
    image = Draw(800, 400);
    EXPECT_EQ(m_graph.GetPlotRect(), plot);
    // Everything below the plot and right of its left edge is plain surround, so "A Band" is not
    // drawn either.
    EXPECT_EQ(CountOther(image, QRect(QPoint(plot.left(), plot.bottom() + 1), QPoint(799, 399)), Surround), 0);
}

TEST_F(GenericGraphPaintTest, ATimeAxisNeedsTwoPointsAFrequencyAxisDrawsOneBar)
{
    m_graph.SetMarkers({});
    m_graph.SetTraceName(0, QString());
    m_trace = {{150, -70}};

    m_graph.SetAxisMode(GenericGraph::TimeAxis);
    // On a time axis, one point draws nothing: the image equals one drawn with no trace at all.
    const QImage single = Draw(800, 400);
    m_graph.SetTraceData(0, nullptr);
    EXPECT_EQ(single, Draw(800, 400));

    m_graph.SetTraceData(0, &m_trace);
    m_graph.SetAxisMode(GenericGraph::FrequencyAxis);
    const QImage image = Draw(800, 400);
    const QRect plot = ExpectedPlotArea(QRect(0, 0, 800, 400), 1);
    const QPoint p = m_graph.ValueToPoint(plot, 150, -70);
    const int v = 4;   // 0.05 inch at 96 dpi
    const int y = OffGridRow(plot);
    // Across the off-grid row: background at x − 4, red outline at x − 3, fill from x − 2 to x +
    // 4, outline at x + 5 and background at x + 6. The bar reaches one pixel further right than
    // left.
    EXPECT_EQ(image.pixelColor(p.x() - v, y), Background);
    EXPECT_EQ(image.pixelColor(p.x() - v + 1, y), TraceLine);
    for (int x = p.x() - v + 2; x <= p.x() + v; ++x)
        EXPECT_EQ(image.pixelColor(x, y), TraceFill) << x - p.x();
    EXPECT_EQ(image.pixelColor(p.x() + v + 1, y), TraceLine);
    EXPECT_EQ(image.pixelColor(p.x() + v + 2, y), Background);
    // The bar's top edge lies on the row of the point's level, with background above it.
    EXPECT_EQ(image.pixelColor(p.x() + 1, p.y()), TraceLine);
    EXPECT_EQ(image.pixelColor(p.x() + 1, p.y() - 1), Background);
}

TEST_F(GenericGraphPaintTest, ANeighbourNarrowsTheBars)
{
    m_graph.SetMarkers({});
    // Neighbours 5 MHz apart on 100 MHz over 684 pixels: 34 px, so bars of 16 px half width
    // would be allowed but 0.05 inch (4 px) is the limit; 0.5 MHz apart gives (3 - 1) / 2 = 1.
    m_trace = {{150, -70}, {150.5f, -70}};
    const QImage image = Draw(800, 400);
    const QRect plot = ExpectedPlotArea(QRect(0, 0, 800, 400), 1);
    const QPoint p = m_graph.ValueToPoint(plot, 150, -70);
    const int y = OffGridRow(plot);
    // The bar for 150 MHz runs from p.x to p.x + 2: outline, one fill column, outline, with
    // background at p.x − 1.
    EXPECT_EQ(image.pixelColor(p.x() - 1, y), Background);
    EXPECT_EQ(image.pixelColor(p.x(), y), TraceLine);
    EXPECT_EQ(image.pixelColor(p.x() + 1, y), TraceFill);
    EXPECT_EQ(image.pixelColor(p.x() + 2, y), TraceLine);
}

TEST_F(GenericGraphPaintTest, ALevelAboveTheRangeReachesTheTopOfThePlot)
{
    m_graph.SetMarkers({});
    // -20 dBm lies above the -40 top of the range.
    m_trace = {{150, -20}};
    const QImage image = Draw(800, 400);
    const QRect plot = ExpectedPlotArea(QRect(0, 0, 800, 400), 1);
    const int x = m_graph.ValueToPoint(plot, 150, -20).x();
    // The bar is cut at the plot's top row: outline on plot.top(), fill just below it.
    EXPECT_EQ(image.pixelColor(x, plot.top()), TraceLine);
    EXPECT_EQ(image.pixelColor(x, plot.top() + 1), TraceFill);
}

TEST_F(GenericGraphPaintTest, AZeroYRangeDrawsNoTicksOrLevelLabels)
{
    const QRect rect(0, 0, 800, 400);
    const QRect plot = ExpectedPlotArea(rect, 1);
    // The column left of the axis line where the level labels stand.
    const QRect labelColumn(QPoint(0, plot.top()), QPoint(plot.left() - 2, plot.bottom()));
    // The cell above and left of the plot where the y-axis title "dBm" stands.
    const QRect titleCell(QPoint(0, 9), QPoint(plot.left() - 6, plot.top() - 1));

    QImage image = Draw(800, 400);
    EXPECT_GT(CountOther(image, labelColumn, Surround), 0);

    // Equal limits give a zero y span: the level labels go, but the axis line and the axis title
    // stay.
    m_graph.SetYRange(-70, -70);
    image = Draw(800, 400);
    EXPECT_EQ(CountOther(image, labelColumn, Surround), 0);
    EXPECT_EQ(image.pixelColor(plot.left() - 1, plot.center().y()), QColor(Qt::white));   // the axis line
    EXPECT_GT(CountOther(image, titleCell, Surround), 0);                                  // "dBm"
}

TEST_F(GenericGraphPaintTest, AMarkerAtTheWindowsEndIsDrawnOnePixelInside)
{
    m_graph.SetTraceData(0, nullptr);
    GenericGraphMarker atEnd;
    atEnd.position = 200;
    atEnd.lineColor = Qt::blue;
    GenericGraphMarker leftOfWindow;
    leftOfWindow.position = 95;
    leftOfWindow.lineColor = Qt::magenta;
    m_graph.SetMarkers({atEnd, leftOfWindow});
    const QImage image = Draw(800, 400);
    const QRect plot = ExpectedPlotArea(QRect(0, 0, 800, 400), 1);
    // A marker at 200 MHz, the x range's right end, draws its line one pixel inside the plot's
    // right edge.
    EXPECT_EQ(image.pixelColor(plot.right() - 1, OffGridRow(plot)), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(plot.right() - 2, OffGridRow(plot)), Background);
    EXPECT_EQ(image.pixelColor(plot.right(), OffGridRow(plot)), QColor(Qt::black));   // the plain band's fill
    // The marker at 95 MHz lies left of the 100 MHz start and is not drawn at all.
    EXPECT_EQ(CountColor(image, image.rect(), Qt::magenta), 0);
}

TEST_F(GenericGraphPaintTest, MarkerLabelsAtOneXMergeInListOrder)
{
    m_graph.SetTraceData(0, nullptr);
    GenericGraphMarker first;
    first.position = 150;
    first.lineColor = Qt::blue;
    first.label = QStringLiteral("1");
    GenericGraphMarker second = first;
    second.label = QStringLiteral("2");
    // Two markers at one position, labelled "1" and "2".
    m_graph.SetMarkers({first, second});
    const QImage merged = Draw(800, 400);

    first.label = QStringLiteral("12");
    second.label.clear();
    m_graph.SetMarkers({first, second});
    // They draw the same image as one marker labelled "12" plus an unlabelled one, and a different
    // image from "21", so labels at one x join in list order.
    EXPECT_EQ(merged, Draw(800, 400));
    first.label = QStringLiteral("21");
    m_graph.SetMarkers({first, second});
    EXPECT_NE(merged, Draw(800, 400));
}

TEST_F(GenericGraphPaintTest, TheStatusTextFillsTheFreePartOfTheLegendLine)
{
    QImage image = Draw(800, 400);
    // Read after Draw, as GetPlotRect is; the area starts at the plot's left edge.
    const QRect status = m_graph.GetStatusRect();
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.left(), m_graph.GetPlotRect().left());
    EXPECT_EQ(CountColor(image, status, Qt::white), 0);
    QPainter painter(&image);
    // DrawStatusText paints onto the finished image with its own painter, without a new Draw.
    m_graph.DrawStatusText(&painter, QStringLiteral("471.250 MHz"));
    painter.end();
    EXPECT_GT(CountColor(image, status, Qt::white), 0);   // the screen scheme's axis colour
}

TEST_F(GenericGraphPaintTest, TheStatusTextNeverCoversAMarkerLabel)
{
    // Labelled markers without handles: their labels stand on the legend
    // line, one inside the status area and one right of it, where a status
    // text wider than the area reaches.
    GenericGraphMarker first;
    first.position = 110;
    first.lineColor = Qt::blue;
    GenericGraphMarker second = first;
    second.position = 170;
    m_graph.SetMarkers({first, second});
    // The unlabelled drawing is the reference: any pixel that differs in the labelled one belongs
    // to a label.
    const QImage unlabelled = Draw(800, 400);
    first.label = QStringLiteral("1");
    second.label = QStringLiteral("2");
    m_graph.SetMarkers({first, second});
    const QImage labelled = Draw(800, 400);

    const QRect status = m_graph.GetStatusRect();
    QImage image = labelled;
    QPainter painter(&image);
    // A status text long enough to run past the status area's right edge.
    m_graph.DrawStatusText(&painter, QStringLiteral("Scanning 470.000 - 608.000 MHz, sweep 12 of 40, 1601 points"));
    painter.end();

    // Every label pixel is as it was drawn, on both sides of the area's edge.
    int inside = 0;
    int beyond = 0;
    int covered = 0;
    // Only rows above the plot are scanned, where the legend line and the labels stand.
    for (int y = 0; y < m_graph.GetPlotRect().top(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (labelled.pixel(x, y) == unlabelled.pixel(x, y))
                continue;
            (x <= status.right() ? inside : beyond) += 1;
            covered += image.pixel(x, y) != labelled.pixel(x, y);
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(beyond, 0);
    EXPECT_EQ(covered, 0);
    // The status text is still drawn.
    EXPECT_GT(CountColor(image, status, Qt::white), 0);
}

// For each x range, ticks are found as white pixels five rows below the plot, and labels as runs
// of non-surround columns further down. Each label's centre must lie within 2 pixels of some tick.
TEST_F(GenericGraphPaintTest, EachValueLabelStandsCentredUnderItsLine)
{
    struct Case
    {
        float from;
        float to;
        bool clock;
    };
    // Spans of 160, 1, 100 and 0.2 MHz, then 0 to 3600 with a start time set; the other cases
    // clear the start time with a null QDateTime.
    const Case cases[] = {{460, 620, false}, {470, 471, false}, {100, 200, false},
                          {470.4f, 470.6f, false}, {0, 3600, true}};
    m_graph.SetTraceData(0, nullptr);
    m_graph.SetMarkers({});
    for (const Case& c : cases) {
        m_graph.SetXRange(c.from, c.to);
        // The view is set to the same span as the x range.
        m_graph.SetViewRange(c.from, c.to, false);
        m_graph.SetStartTime(c.clock ? QDateTime(QDate(2020, 1, 1), QTime(10, 0)) : QDateTime());
        const QImage image = Draw(800, 400);
        const QRect plot = m_graph.GetPlotRect();
        const int rowTop = plot.bottom() + 1;
        // Major ticks reach 0.05 inch (4 px) + 1 down into the row, minor ones half as far.
        std::vector<int> ticks;
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (image.pixelColor(x, rowTop + 5) == QColor(Qt::white))
                ticks.push_back(x);
        // The labels: runs of columns with text under the ticks.
        std::vector<std::pair<int, int>> labels;
        // -1 means no run is open yet.
        int runStart = -1;
        // Far enough left that the first ink column always opens a new run.
        int lastInk = -100;
        for (int x = plot.left(); x <= plot.right() + 1; ++x) {
            bool ink = false;
            for (int y = rowTop + 7; x <= plot.right() && y < rowTop + 30; ++y)
                ink = ink || image.pixelColor(x, y) != Surround;
            if (ink) {
                // A gap of more than four columns closes the current label; smaller gaps count as
                // spacing inside one label.
                if (x - lastInk > 4) {
                    if (runStart >= 0)
                        labels.emplace_back(runStart, lastInk);
                    runStart = x;
                }
                lastInk = x;
            }
        }
        if (runStart >= 0)
            labels.emplace_back(runStart, lastInk);

        SCOPED_TRACE(testing::Message() << c.from << " - " << c.to);
        ASSERT_GE(ticks.size(), 3u);
        ASSERT_GE(labels.size(), 2u);
        for (const auto& [left, right] : labels) {
            const double centre = (left + right) / 2.0;
            // The tick closest to the label's centre, whichever side it is on.
            const int nearest = *std::min_element(ticks.begin(), ticks.end(), [&](int a, int b) {
                return std::fabs(a - centre) < std::fabs(b - centre);
            });
            EXPECT_LE(std::fabs(centre - nearest), 2.0) << "label " << left << "-" << right;
        }
    }
}

TEST_F(GenericGraphPaintTest, HandlesSitInAStripOfTheirKeyColourAboveThePlot)
{
    // An 11×9 handle in the key colour, with one magenta pixel at its centre so its drawn place
    // can be found.
    QImage handle(11, 9, QImage::Format_ARGB32);
    handle.fill(Qt::darkGreen);
    handle.setPixel(5, 4, qRgb(255, 0, 255));
    m_graph.SetMarkerPixmap(Qt::darkGreen, QPixmap::fromImage(handle));
    const QImage image = Draw(800, 400);
    // The plot loses the 9-pixel handle height plus one row at its top.
    const QRect plot = ExpectedPlotArea(QRect(0, 0, 800, 400), 1, true, 1.1, 9);
    EXPECT_EQ(m_graph.GetPlotRect(), plot);
    const QRect strip = m_graph.GetMarkerStripRect();
    // The strip spans the plot's width and ends on the plot's top row, 11 rows high.
    EXPECT_EQ(strip, QRect(QPoint(plot.left(), plot.top() - 10), QPoint(plot.right(), plot.top())));
    EXPECT_EQ(image.pixelColor(strip.left() + 2, strip.center().y()), QColor(Qt::darkGreen));
    // The marker at 150 MHz got its handle, drawn stretched into one pixel more each way.
    const QRect drawn = m_graph.GetMarkers()[0].handleRect;
    // Drawn 12×10, one pixel larger than the 11×9 image each way, and centred on the marker's x.
    EXPECT_EQ(drawn.size(), QSize(12, 10));
    EXPECT_EQ(drawn.center().x(), m_graph.ValueToPoint(plot, 150, -70).x());
    EXPECT_GT(CountColor(image, drawn, QColor(255, 0, 255)), 0);
}
