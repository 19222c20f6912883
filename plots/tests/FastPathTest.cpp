// The fast drawing paths must give exactly the pixels of the plain drawing.
#include "CWaterfallLayout.h"
#include "GenericGraph.h"
#include "PlotTestSupport.h"
#include "WaterfallPlotEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
// In the waterfall tests, row timestamps are whole seconds counted from this value.
constexpr int Start = 1577836800;

// Draws twice, plainly and through the fast paths.
std::pair<QImage, QImage> BothWays(int width, int height, const std::function<void(QPainter&)>& paint)
{
    // LiteralDrawing lives only in the inner scope, so the first paint runs while it exists and
    // the second after it is gone; the callers require the two images to match pixel for pixel.
    QImage literal;
    {
        LiteralDrawing plain;
        literal = Paint(width, height, paint);
    }
    return {literal, Paint(width, height, paint)};
}

// Channel-plan colours in bands of varying width, as the band-limit dialog paints them.
QColor Bands(void*, float x)
{
    // floor keeps every band 3.7 units wide on both sides of 0, and the three colours repeat every
    // three bands.
    const int band = int(std::floor(x / 3.7f));
    return band % 3 == 0 ? QColor(230, 240, 255) : band % 3 == 1 ? QColor(255, 240, 230) : QColor(240, 255, 230);
}

std::vector<TracePoint> Spectrum(int points, float low, float high, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-100, -75);
    std::vector<TracePoint> trace;
    for (int i = 0; i < points; ++i) {
        // Points run evenly from low to high inclusive, which needs at least two. The fixed seed
        // repeats the trace on every run, and the first 12 of every 997 points are lifted to
        // between -55 and -52.5.
        const float x = low + (high - low) * i / (points - 1);
        float y = noise(random);
        if (i % 997 < 12)
            y = -45 + noise(random) / 10;   // carriers
        trace.push_back({x, y});
    }
    return trace;
}

GenericGraphMarker Marker(double position, double width, QColor tag)
{
    GenericGraphMarker marker;
    marker.position = position;
    marker.width = width;
    marker.text = QStringLiteral("Rx %1").arg(position);
    marker.fillColor = QColor(192, 192, 192);
    marker.tagColor = tag;
    marker.lineColor = Qt::black;
    return marker;
}

// A time axis from 10:00 of two traces, the second 2 points wide (and blue,
// dashed, when asked).
void SetUpTimeAxis(GenericGraph& graph, const std::vector<TracePoint>& first, const std::vector<TracePoint>& second,
                   float xmax, bool blueDashed)
{
    graph.SetXRange(0, xmax);
    graph.SetYRange(-100, -40);
    graph.SetStartTime(QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    // The traces are passed by address, and each caller keeps its vectors in scope for every Draw.
    graph.SetTraceData(0, &first);
    graph.SetTraceData(1, &second);
    // The scheme is copied, changed and set back whole.
    GenericGraphColorScheme scheme = graph.GetColorScheme();
    scheme.traceLineWidth[1] = 2;
    if (blueDashed) {
        scheme.traceLineColor[1] = Qt::blue;
        scheme.tracePenStyle[1] = Qt::DashLine;
    }
    graph.SetColorScheme(scheme);
}
}

TEST(FastPaths, AFrequencyAxisOf34001Points)
{
    std::vector<TracePoint> trace = Spectrum(34001, 470, 608, 1);
    std::vector<GenericGraphChannelLabel> channels;
    // Forty channel labels 3.4 MHz apart from 470.5, together with bands, a wide and a narrow
    // marker and 70% progress, send every layer of the frequency plot through both paths.
    for (int i = 0; i < 40; ++i)
        channels.push_back({470.5f + i * 3.4f, QString::number(i + 1)});
    GenericGraph graph;
    graph.SetAxisMode(GenericGraph::FrequencyAxis);
    graph.SetXRange(470, 608);
    graph.SetYRange(-100, -40);
    graph.SetFrequencyLabelMode(3);
    graph.SetTraceData(0, &trace);
    graph.SetChannelLabels(&channels);
    graph.SetColumnColorCallback(&Bands, nullptr);
    graph.SetMarkers({Marker(500, 6, Qt::blue), Marker(560.2, 0.2, Qt::red)});
    graph.SetProgress(0.7);
    // Drawn once over the whole image and once into a smaller view rect offset from the corner.
    for (const QRect& view : {QRect(0, 0, 1600, 600), QRect(20, 10, 900, 480)}) {
        const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, view, true); });
        EXPECT_EQ(literal, fast);
    }
    // Zoomed in, where the bars widen again.
    graph.SetViewRange(530.1f, 531.3f, false);
    const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 1600, 600), true); });
    EXPECT_EQ(literal, fast);
}

TEST(FastPaths, ATimeAxisOf10000Points)
{
    std::vector<TracePoint> first;
    std::vector<TracePoint> second;
    for (int i = 0; i < 10000; ++i) {
        // x steps by 0.5 up to 4999.5, filling the 0 to 5000 range; the first trace adds a
        // seven-step sawtooth of -3 to +3 to a slow sine.
        first.push_back({i * 0.5f, float(-70 + 25 * std::sin(i * 0.013) + (i % 7) - 3)});
        second.push_back({i * 0.5f, float(-85 + 10 * std::cos(i * 0.002))});
    }
    GenericGraph graph;
    SetUpTimeAxis(graph, first, second, 5000, true);
    graph.SetFrequencyLabelMode(1);
    const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 1600, 600), true); });
    EXPECT_EQ(literal, fast);
}

TEST(FastPaths, ATimeAxisWithManySamplesPerPixelColumn)
{
    // A day at one sample a second: about 60 samples per column, noisy,
    // with steps and levels beyond the range at both ends.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-6, 6);
    std::vector<TracePoint> thin;
    std::vector<TracePoint> wide;
    for (int i = 0; i < 86400; ++i) {
        // The first 40 of every 5000 samples sit at -30, above the -40 top; the first 25 of every
        // 7000 sit at -120, below the -100 floor; the rest follow a sine between -90 and -60.
        const float base = i % 5000 < 40 ? -30.0f : i % 7000 < 25 ? -120.0f : float(-75 + 15 * std::sin(i * 0.0007));
        thin.push_back({float(i), base + noise(random)});
        wide.push_back({float(i), -90 + noise(random)});
    }
    GenericGraph graph;
    // false leaves trace 1 in its default colour and pen style and changes only its width.
    SetUpTimeAxis(graph, thin, wide, 86400, false);
    for (const QRect& view : {QRect(0, 0, 1600, 600), QRect(20, 10, 900, 480)}) {
        const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, view, true); });
        EXPECT_EQ(literal, fast);
    }
    // Zoomed in to a few samples per column, and to several columns per sample.
    for (const auto& [from, to] : {std::pair<float, float>(30000, 40000), std::pair<float, float>(40000, 40300)}) {
        graph.SetViewRange(from, to, false);
        const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 1600, 600), true); });
        EXPECT_EQ(literal, fast) << from;
    }
}

TEST(FastPaths, ATimeAxisBreaksWhereAPointHasNoLevel)
{
    // Samples each half second with three silences (a point without a level
    // stands for each) and a lone sample between the last two.
    const float nothing = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-6, 6);
    std::vector<TracePoint> thin;
    std::vector<TracePoint> wide;
    const auto add = [&](float x, float y) {
        thin.push_back({x, y});
        // The wide trace runs 10 lower and keeps each NaN as it is.
        wide.push_back({x, std::isnan(y) ? y : y - 10});
    };
    // x = i / 2, with 2000 ≤ x < 2600 and 6000 ≤ x < 7600 left out except x = 6800. A NaN point
    // goes in half a second before each resuming sample, and another follows the lone one, so the
    // traces read 1999.5, NaN at 2599.5, 2600, and later 6799.5 NaN, 6800, 6800 NaN, 7599.5 NaN,
    // 7600.
    for (int i = 0; i < 20000; ++i) {
        const float x = i * 0.5f;
        if ((x >= 2000 && x < 2600) || (x >= 6000 && x < 7600 && x != 6800))
            continue;
        if (x == 2600 || x == 6800 || x == 7600)
            add(x - 0.5f, nothing);
        add(x, -70 + noise(random));
        if (x == 6800)
            add(x, nothing);
    }
    GenericGraph graph;
    SetUpTimeAxis(graph, thin, wide, 10000, true);
    // First the full range, then a 200-second window around the lone sample, in which the silences
    // reach past the plot's edges.
    for (const auto& [from, to] : {std::pair<float, float>(0, 10000), std::pair<float, float>(6700, 6900)}) {
        graph.SetViewRange(from, to, false);
        const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 1600, 600), true); });
        EXPECT_EQ(literal, fast) << from;
        // Nothing is drawn between a silence's neighbours; the lone sample
        // shows where it lies.
        const QRect plot = graph.GetPlotRect();
        const auto column = [&](float x) { return graph.ValueToPoint(plot, x, 0).x(); };
        for (const auto& [before, after] : {std::pair<float, float>(1999.5f, 2600), std::pair<float, float>(5999.5f, 6800),
                                           std::pair<float, float>(6800, 7600)}) {
            // Each silence is taken 2 px inside its neighbours' columns and clamped to the plot,
            // so one that lies wholly outside the view has no width and is skipped. Red is trace
            // 0's default line colour, and blue is the colour set for trace 1.
            const QRect silence(QPoint(std::max(column(before) + 2, plot.left()), plot.top()),
                                QPoint(std::min(column(after) - 2, plot.right()), plot.bottom() - 1));
            if (silence.width() > 0) {
                EXPECT_EQ(CountColor(fast, silence, Qt::red), 0) << before << " in " << from;
                EXPECT_EQ(CountColor(fast, silence, Qt::blue), 0) << before << " in " << from;
            }
        }
        // The three columns centred on 6800 must hold some of trace 0's red.
        const QRect lone(QPoint(column(6800) - 1, plot.top()), QPoint(column(6800) + 1, plot.bottom()));
        EXPECT_GT(CountColor(fast, lone, Qt::red), 0) << from;
    }
}

TEST(FastPaths, ABandLimitAxis)
{
    std::vector<TracePoint> trace = Spectrum(400, 470, 608, 2);
    GenericGraph graph;
    // A band-limit axis with a 0.4 left margin, a handle pixmap and one zero-width marker labelled
    // 1, drawn over the banded columns.
    graph.SetAxisMode(GenericGraph::BandLimitAxis);
    graph.SetXRange(470, 608);
    graph.SetYRange(-100, -40);
    graph.SetLeftMargin(0.4);
    graph.SetFrequencyLabelMode(1);
    graph.SetTraceData(0, &trace);
    graph.SetColumnColorCallback(&Bands, nullptr);
    QPixmap handle(9, 9);
    handle.fill(Qt::darkGreen);
    graph.SetMarkerPixmap(Qt::darkGreen, handle);
    GenericGraphMarker limit = Marker(520, 0, Qt::black);
    limit.fillColor = Qt::black;
    limit.label = QStringLiteral("1");
    graph.SetMarkers({limit});
    const auto [literal, fast] = BothWays(1600, 600, [&](QPainter& p) { graph.Draw(&p, QRect(0, 0, 1600, 600), true); });
    EXPECT_EQ(literal, fast);
}

namespace
{
// Draws a waterfall window of one plot both ways.
void ExpectSameWaterfall(WaterfallPlotEx& plot, int from, int to)
{
    // The owner's from and to set the time window, and the layout is prepared inside each paint,
    // so both drawings start from a fresh layout on their own painter.
    FakePlotOwner owner;
    owner.from = from;
    owner.to = to;
    const auto [literal, fast] = BothWays(1600, 900, [&](QPainter& painter) {
        CWaterfallLayout layout;
        QRect area(0, 0, 1600, 900);
        layout.Prepare(&painter, &area, {&plot}, &owner);
        plot.Draw(&painter, QRect(10, 0, 1400, 899), &layout, 5);
    });
    EXPECT_EQ(literal, fast);
}

std::vector<float> Levels(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(0, 1);
    std::vector<float> levels;
    for (int i = 0; i < count; ++i)
        levels.push_back(i % 13 == 0 ? 0 : level(random) * level(random));
    return levels;
}
}

TEST(FastPaths, AWaterfallOf41ChannelsAnd1220Rows)
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(470, 608);
    plot.SetChannelized(1);
    plot.SetFrequencyLabelMode(3);
    for (int i = 0; i < 41; ++i) {
        plot.m_frequencyList << 472 + i * 3.3f;
        plot.m_channelNames << QString::number(i + 1);
    }
    // r / 4 puts four rows on each second, from Start to Start + 304, so the last rows fall past
    // the 300-second window.
    for (int r = 0; r < 1220; ++r)
        plot.m_rows.push_back({Start + r / 4, Levels(41, unsigned(r))});
    plot.m_progress = 0.6;
    plot.SetMarkers({Marker(500, 6, Qt::blue), Marker(560.2, 0.2, Qt::red)});
    ExpectSameWaterfall(plot, Start, Start + 300);
}

TEST(FastPaths, AWaterfallOf1000PointSweeps)
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(470, 608);
    // 50 rows six seconds apart, from Start to Start + 294, all inside the window.
    for (int r = 0; r < 50; ++r)
        plot.m_rows.push_back({Start + r * 6, Levels(1000, unsigned(r))});
    plot.m_progress = 0.3;
    ExpectSameWaterfall(plot, Start, Start + 300);

    // Rows out of time order fall back to drawing in row order.
    std::shuffle(plot.m_rows.begin(), plot.m_rows.end(), std::mt19937(7));
    ExpectSameWaterfall(plot, Start, Start + 300);
}

TEST(FastPaths, AWaterfallOf34001PointSweeps)
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(470, 608);
    // Two full-width rows at +20 and +280; the second window starts and ends on the same second
    // and holds only the first row.
    plot.m_rows = {{Start + 20, Levels(34001, 1)}, {Start + 280, Levels(34001, 2)}};
    ExpectSameWaterfall(plot, Start, Start + 300);
    ExpectSameWaterfall(plot, Start + 20, Start + 20);   // a window of one instant
}
