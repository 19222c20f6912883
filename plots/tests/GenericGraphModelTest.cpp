/*
 * Exercises GenericGraph as a model: its defaults, how its view window follows changes to the X
 * range, how points and values map both ways with snapping and clamping, hit testing of the plot
 * and marker handles, how the screen and printer colour schemes relate, and how markers order.
 * Several checks need a plot rectangle, which exists only after a Draw. DrawOnce therefore paints
 * the graph into a throwaway image first, and ViewOf gathers the three view-range outputs into one
 * value.
 */
#include "GenericGraph.h"
#include "PlotTestSupport.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct Window
{
    float from;
    float to;
    bool autoScroll;
};

Window ViewOf(const GenericGraph& graph)
{
    Window window{};
    graph.GetViewRange(&window.from, &window.to, &window.autoScroll);
    return window;
}

// A graph drawn once on screen, so that it has a plot area.
void DrawOnce(GenericGraph& graph, const QRect& rect = QRect(0, 0, 800, 400))
{
    Paint(rect.width(), rect.height(), [&](QPainter& painter) { graph.Draw(&painter, rect, true); });
}
}

TEST(GenericGraphModel, StartsWithTheDefaults)
{
    const GenericGraph graph;
    EXPECT_EQ(graph.GetAxisMode(), GenericGraph::TimeAxis);
    EXPECT_EQ(graph.GetFrequencyLabelMode(), 0);
    EXPECT_FALSE(graph.GetAutoScroll());
    EXPECT_TRUE(graph.GetPlotRect().isNull());
    // Before any handle pixmap is set, the offsets are the null rect from (0, 0) to (-1, -1).
    EXPECT_EQ(graph.GetHandleOffsets(), QRect(QPoint(0, 0), QPoint(-1, -1)));
    const GenericGraphColorScheme screen = graph.GetColorScheme();
    EXPECT_EQ(screen.background, QColor(Qt::white));
    EXPECT_EQ(screen.gridColor, QColor(128, 128, 128));
    EXPECT_EQ(screen.axisColor, QColor(Qt::white));
    EXPECT_EQ(screen.surroundColor, QColor(132, 132, 132));
    EXPECT_EQ(screen.traceFillColor[15], QColor(192, 128, 128));
    // true asks for the two-colour printer scheme: dark grey lines, white fills and wider pens;
    // false keeps red lines and grey fills on a black axis.
    const GenericGraphColorScheme mono = graph.GetPrinterColorScheme(true);
    EXPECT_EQ(mono.traceLineColor[0], QColor(64, 64, 64));
    EXPECT_EQ(mono.traceFillColor[0], QColor(Qt::white));
    EXPECT_EQ(mono.traceLineWidth[3], 2);
    const GenericGraphColorScheme colour = graph.GetPrinterColorScheme(false);
    EXPECT_EQ(colour.traceLineColor[0], QColor(Qt::red));
    EXPECT_EQ(colour.traceFillColor[0], QColor(192, 192, 192));
    EXPECT_EQ(colour.axisColor, QColor(Qt::black));
}

TEST(GenericGraphModel, AnUnchangedWindowFollowsTheFullRange)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    // Without SetViewRange the window is the full range and grows with it.
    Window window = ViewOf(graph);
    EXPECT_EQ(window.from, 0);
    EXPECT_EQ(window.to, 100);
    graph.SetXRange(0, 160);
    window = ViewOf(graph);
    EXPECT_EQ(window.from, 0);
    EXPECT_EQ(window.to, 160);
}

TEST(GenericGraphModel, AZoomedWindowStaysUnlessAutoScrollSlidesItToTheNewEnd)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    graph.SetViewRange(20, 50, false);
    // A zoomed 20–50 window stays put when the range grows. With auto-scroll on, growing to 200
    // slides it to 170–200, keeping its width of 30, while the full range reports 0 to 200.
    graph.SetXRange(0, 160);
    Window window = ViewOf(graph);
    EXPECT_EQ(window.from, 20);
    EXPECT_EQ(window.to, 50);

    graph.SetAutoScroll(true);
    graph.SetXRange(0, 200);
    window = ViewOf(graph);
    EXPECT_EQ(window.from, 170);   // width 30 kept
    EXPECT_EQ(window.to, 200);
    EXPECT_TRUE(window.autoScroll);
    float min = 0;
    float max = 0;
    graph.GetXRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 200);
}

TEST(GenericGraphModel, PointsSnapToTheNearestSnapValue)
{
    // A plot area of 256 pixels over 96-104 MHz puts pixel i at exactly 96 + i/32.
    GenericGraph graph;
    graph.SetXRange(96, 104);
    graph.SetYRange(0, 1);
    graph.SetSnapValues({102, 100, 101, 101});   // duplicates collapse, order does not matter
    DrawOnce(graph, QRect(0, 0, 371, 300));
    const QRect plot = graph.GetPlotRect();
    ASSERT_EQ(plot.width(), 256);
    struct Case
    {
        double raw;
        double snapped;
    };
    const Case cases[] = {
        {100.40625, 100},  // nearer to the lower value
        {100.5, 101},      // a tie goes up
        {101, 101},        // on a snap value
        {99, 100},         // only a value above
        {103, 102},        // only a value below
    };
    for (const Case& c : cases) {
        double x = 0;
        double y = 0;
        // At 32 px per MHz, 100.40625 lands exactly on pixel 141; it is 0.406 from 100 and 0.594
        // from 101, so it snaps down. Below all snap values the nearest is 100; above them it is
        // 102.
        graph.PointToValue(QPoint(plot.left() + int((c.raw - 96) * 32), plot.center().y()), x, y);
        EXPECT_DOUBLE_EQ(x, c.snapped) << "raw " << c.raw;
    }
}

TEST(GenericGraphModel, ValuesBeyondTheLastSnapValueClampIntoTheFullRange)
{
    GenericGraph graph;
    graph.SetXRange(99, 102.5f);
    graph.SetYRange(-100, -40);
    graph.SetSnapValues({100, 101, 104});
    DrawOnce(graph);
    const QRect plot = graph.GetPlotRect();
    double x = 0;
    double y = 0;
    // Right of the plot the raw value is about 103: snapped to 104, then clamped.
    graph.PointToValue(QPoint(plot.right() + 100, plot.top() - 50), x, y);
    EXPECT_DOUBLE_EQ(x, 102.5);
    EXPECT_DOUBLE_EQ(y, -40);
    graph.PointToValue(QPoint(plot.left(), plot.bottom() + 50), x, y);
    EXPECT_DOUBLE_EQ(y, -100);
}

TEST(GenericGraphModel, BeforeTheFirstDrawNothingCanBeHit)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    graph.SetYRange(-100, -40);
    GenericGraphMarker marker;
    marker.position = 50;
    graph.SetMarkers({marker});
    int index = -1;
    // index stays -1 because nothing was hit.
    EXPECT_EQ(graph.HitTest(QPoint(0, 0), &index), GenericGraph::HitNothing);
    EXPECT_EQ(graph.HitTest(QPoint(300, 200), &index), GenericGraph::HitNothing);
    EXPECT_EQ(index, -1);

    // Without a plot area a point stands for the low ends of the ranges.
    double x = 1;
    double y = 1;
    graph.PointToValue(QPoint(300, 200), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
}

TEST(GenericGraphModel, AnEmptyRangeHitsNothingEvenInsideThePlot)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    graph.SetYRange(-100, -40);
    DrawOnce(graph);
    const QPoint inside = graph.GetPlotRect().center();
    EXPECT_EQ(graph.HitTest(inside, nullptr), GenericGraph::HitPlot);
    EXPECT_EQ(graph.HitTest(graph.GetPlotRect().topLeft(), nullptr), GenericGraph::HitPlot);   // edges count
    // A zero-width Y range, or a zero-width view window, makes the whole plot a miss.
    graph.SetYRange(-70, -70);
    EXPECT_EQ(graph.HitTest(inside, nullptr), GenericGraph::HitNothing);
    graph.SetYRange(-100, -40);
    graph.SetViewRange(30, 30, false);
    EXPECT_EQ(graph.HitTest(inside, nullptr), GenericGraph::HitNothing);
}

TEST(GenericGraphModel, HandlesAreHitInTheMarkerStrip)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    graph.SetYRange(-100, -40);
    QPixmap handle(11, 9);
    handle.fill(Qt::green);
    graph.SetMarkerPixmap(Qt::green, handle);
    EXPECT_EQ(graph.GetHandleOffsets(), QRect(QPoint(-5, -4), QPoint(6, 5)));
    GenericGraphMarker first;
    first.position = 40;
    GenericGraphMarker second = first;   // the same place: the first in list order wins
    GenericGraphMarker third;
    third.position = 70;
    // Markers 0 and 1 share position 40, so their handles overlap, and a hit there reports the
    // lower index.
    graph.SetMarkers({first, second, third});
    DrawOnce(graph);

    const std::vector<GenericGraphMarker>& markers = graph.GetMarkers();
    ASSERT_FALSE(markers[2].handleRect.isNull());
    int index = -1;
    EXPECT_EQ(graph.HitTest(markers[2].handleRect.center(), &index), GenericGraph::HitMarkerHandle);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(graph.HitTest(markers[0].handleRect.center(), &index), GenericGraph::HitMarkerHandle);
    EXPECT_EQ(index, 0);
    // A null index pointer is allowed; only the hit kind comes back.
    EXPECT_EQ(graph.HitTest(markers[0].handleRect.center(), nullptr), GenericGraph::HitMarkerHandle);

    // Setting the markers again forgets where the handles were.
    graph.SetMarkers(graph.GetMarkers());
    EXPECT_TRUE(graph.GetMarkers()[2].handleRect.isNull());
    EXPECT_EQ(graph.HitTest(markers[2].handleRect.center(), &index), GenericGraph::HitNothing);
}

TEST(GenericGraphModel, ValueToPointMapsTheWindowOntoThePlot)
{
    GenericGraph graph;
    graph.SetXRange(0, 100);
    graph.SetYRange(-100, -40);
    const QRect plot(QPoint(100, 20), QPoint(299, 139));   // 200 × 120
    // 200 px per 100 units and 120 px per 60: x = 50 maps to 100 + 100 = 200 and y = -70 to 139 -
    // 60 = 79. The top of each range maps one past the rect, to column 300 and row 19.
    EXPECT_EQ(graph.ValueToPoint(plot, 0, -100), QPoint(100, 139));
    EXPECT_EQ(graph.ValueToPoint(plot, 50, -70), QPoint(200, 79));
    EXPECT_EQ(graph.ValueToPoint(plot, 100, -40), QPoint(300, 19));   // one past the edges
    // With both ranges zero wide, any value goes to the rect's left column and bottom row.
    graph.SetYRange(-70, -70);
    graph.SetViewRange(10, 10, false);
    EXPECT_EQ(graph.ValueToPoint(plot, 50, -20), QPoint(100, 139));   // empty ranges pin the point
}

TEST(GenericGraphModel, ASetSchemeTakesItsTracePensIntoThePrinterSchemes)
{
    GenericGraph graph;
    GenericGraphColorScheme scheme = graph.GetColorScheme();
    scheme.background = Qt::black;
    scheme.gridColor = Qt::yellow;
    scheme.traceLineColor[0] = Qt::green;
    scheme.tracePenStyle[0] = Qt::DashLine;
    scheme.traceLineWidth[0] = 3;
    scheme.traceFillColor[0] = Qt::cyan;
    scheme.traceLineColor[15] = Qt::blue;
    // Only the trace pens carry over: line colour, style and width reach both printer schemes, and
    // fills reach only the colour one, while the two-colour scheme keeps white.
    graph.SetColorScheme(scheme);

    const GenericGraphColorScheme screen = graph.GetColorScheme();
    EXPECT_EQ(screen.background, QColor(Qt::black));
    EXPECT_EQ(screen.traceFillColor[0], QColor(Qt::cyan));
    for (bool twoColors : {true, false}) {
        const GenericGraphColorScheme printer = graph.GetPrinterColorScheme(twoColors);
        EXPECT_EQ(printer.traceLineColor[0], QColor(Qt::green));
        EXPECT_EQ(printer.tracePenStyle[0], Qt::DashLine);
        EXPECT_EQ(printer.traceLineWidth[0], 3);
        EXPECT_EQ(printer.traceLineColor[15], QColor(Qt::blue));
        EXPECT_EQ(printer.traceFillColor[0], twoColors ? QColor(Qt::white) : QColor(Qt::cyan));
        // The rest of a printer scheme is its own.
        EXPECT_EQ(printer.background, QColor(Qt::white));
        EXPECT_EQ(printer.gridColor, QColor(192, 192, 192));
    }

    // Unlike SetColorScheme, these two setters do reach the colour printer scheme; the two-colour
    // scheme keeps white and light grey.
    graph.SetBackgroundColor(Qt::darkBlue);
    graph.SetGridColor(Qt::darkRed);
    EXPECT_EQ(graph.GetBackgroundColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(graph.GetGridColor(), QColor(Qt::darkRed));
    EXPECT_EQ(graph.GetPrinterColorScheme(false).background, QColor(Qt::darkBlue));
    EXPECT_EQ(graph.GetPrinterColorScheme(false).gridColor, QColor(Qt::darkRed));
    EXPECT_EQ(graph.GetPrinterColorScheme(true).background, QColor(Qt::white));
    EXPECT_EQ(graph.GetPrinterColorScheme(true).gridColor, QColor(192, 192, 192));
}

TEST(GenericGraphMarker, OrdersByTextThenByTagColour)
{
    const auto marker = [](const QString& text, QColor tag) {
        GenericGraphMarker m;
        m.text = text;
        m.tagColor = tag;
        return m;
    };
    std::vector<GenericGraphMarker> markers{marker("B", Qt::red), marker("A", QColor(0, 0, 2)),
                                            marker("A", QColor(0, 0, 1)), marker("C", Qt::black)};
    // std::sort uses operator<: text first, then tag colour, so the two A markers come out with
    // tag (0, 0, 1) before (0, 0, 2).
    std::sort(markers.begin(), markers.end());
    EXPECT_EQ(markers[0].tagColor, QColor(0, 0, 1));
    EXPECT_EQ(markers[1].tagColor, QColor(0, 0, 2));
    EXPECT_EQ(markers[2].text, "B");
    EXPECT_EQ(markers[3].text, "C");

    // Equal text and tag colour: equivalent, whatever else differs.
    GenericGraphMarker a = marker("Rx", Qt::blue);
    GenericGraphMarker b = a;
    b.position = 500;
    b.fillColor = Qt::green;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}
