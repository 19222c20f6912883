// Drawing times of the plot classes on a raster paint device, each against its
// target. Exits with 1 when a target is missed. Run with QT_QPA_PLATFORM=offscreen
// where there is no display.
#include "CGenericGraphCtrl.h"
#include "CPlotOwner.h"
#include "CWaterfallWnd.h"
#include "GenericGraph.h"
#include "WaterfallPlotEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace
{
// Base time key for every bench row; the owner's window runs from it to 300 seconds later.
constexpr int Start = 1577836800;

// Owner that hands the same plot list for screen and print, with a fixed 300-second window, so the
// waterfall window draws exactly the plots set in m_plots.
class BenchOwner : public CPlotOwner
{
public:
    void GetPlots(std::vector<CGraph*>* plots) override { *plots = m_plots; }
    void GetPrintPlots(std::vector<CGraph*>* plots) override { *plots = m_plots; }
    void GetTimeWindow(int* from, int* to) override
    {
        *from = Start;
        *to = Start + 300;
    }
    std::vector<CGraph*> m_plots;
};

// The median of several timed runs after one warm-up run, in milliseconds.
double MedianMs(const std::function<void()>& run, int runs = 15)
{
    // The untimed warm-up keeps first-call costs such as initial allocations out of the samples.
    run();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With the default 15 runs this is index 7, the eighth smallest; an odd count makes the median
    // a real sample rather than an average of two.
    return times[times.size() / 2];
}

bool Report(const char* what, double ms, double targetMs)
{
    // Strictly below: a time equal to the target counts as missed.
    const bool met = ms < targetMs;
    std::printf("%-58s %8.2f ms   target < %5.0f ms   %s\n", what, ms, targetMs, met ? "ok" : "MISSED");
    return met;
}

std::vector<float> Levels(int count, unsigned seed)
{
    // A fixed seed makes every run draw the same levels, so timings compare across runs.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(0, 1);
    std::vector<float> levels;
    // The product of two uniform values stays in 0 to 1 but leans toward 0 (mean 0.25), so most
    // bars are short and a few are tall.
    for (int i = 0; i < count; ++i)
        levels.push_back(level(random) * level(random));
    return levels;
}

bool Waterfall(const char* what, WaterfallPlotEx& plot)
{
    BenchOwner owner;
    owner.m_plots = {&plot};
    // The window is sized like the image so render fills it at 1600 x 900; the target for every
    // waterfall case is 100 ms.
    CWaterfallWnd wnd;
    wnd.SetTool(&owner);
    wnd.resize(1600, 900);
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    return Report(what, MedianMs([&] { wnd.render(&image); }), 100);
}
}

int main(int argc, char** argv)
{
    // Offscreen is set only when no platform is given, so an explicit QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool ok = true;
    QImage image(1600, 600, QImage::Format_ARGB32_Premultiplied);

    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-100, -70);
    // 34,001 evenly spaced points from 470 to 608 (step 138/34000); wherever i % 997 < 12 the
    // level is a -45 peak, elsewhere noise between -100 and -70.
    std::vector<TracePoint> spectrum;
    for (int i = 0; i < 34001; ++i)
        spectrum.push_back({470 + 138.0f * i / 34000, i % 997 < 12 ? -45.0f : noise(random)});
    GenericGraph frequency;
    frequency.SetAxisMode(GenericGraph::FrequencyAxis);
    frequency.SetXRange(470, 608);
    frequency.SetYRange(-100, -40);
    frequency.SetFrequencyLabelMode(1);
    frequency.SetTraceData(0, &spectrum);
    ok &= Report("GenericGraph::Draw 1600 x 600, 34,001-point frequency trace", MedianMs([&] {
                     QPainter painter(&image);
                     frequency.Draw(&painter, image.rect(), true);
                 }),
                 10);

    // A slow sine of amplitude 25 around -70 (period about 483 points) plus a sawtooth from -3 to
    // +3 taken from i % 7.
    std::vector<TracePoint> history;
    for (int i = 0; i < 10000; ++i)
        history.push_back({float(i), float(-70 + 25 * std::sin(i * 0.013) + (i % 7) - 3)});
    GenericGraph time;
    time.SetXRange(0, 9999);
    time.SetYRange(-100, -40);
    time.SetStartTime(QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    time.SetFrequencyLabelMode(1);
    time.SetTraceData(0, &history);
    ok &= Report("GenericGraph::Draw 1600 x 600, 10,000-point time trace", MedianMs([&] {
                     QPainter painter(&image);
                     time.Draw(&painter, image.rect(), true);
                 }),
                 10);

    CGenericGraphCtrl ctrl;
    ctrl.resize(1600, 600);
    ctrl.SetGraph(&time);
    // 16 ms target for a whole widget repaint at the same trace.
    ok &= Report("CGenericGraphCtrl full repaint, 10,000-point time trace",
                 MedianMs([&] { ctrl.render(&image); }), 16);

    WaterfallPlotEx channels;
    channels.SetFrequencyRange(470, 608);
    channels.SetChannelized(1);
    // 41 channels from 472 to 604 MHz, 3.3 apart, all inside the 470 to 608 range.
    for (int i = 0; i < 41; ++i) {
        channels.m_frequencyList << 472 + i * 3.3f;
        channels.m_channelNames << QString::number(i + 1);
    }
    // r / 4 gives four rows per key, so the 1,220 rows span keys Start to Start + 304; the rows
    // from r = 1204 on lie past the 300-second window.
    for (int r = 0; r < 1220; ++r)
        channels.m_rows.push_back({Start + r / 4, Levels(41, unsigned(r))});
    ok &= Waterfall("CWaterfallWnd 1600 x 900, 41 channels x 1,220 rows", channels);

    WaterfallPlotEx sweeps;
    sweeps.SetFrequencyRange(470, 608);
    // 50 rows 6 seconds apart, keys Start to Start + 294, all inside the window.
    for (int r = 0; r < 50; ++r)
        sweeps.m_rows.push_back({Start + r * 6, Levels(1000, unsigned(r))});
    ok &= Waterfall("CWaterfallWnd 1600 x 900, 1,000 points x 50 rows", sweeps);

    WaterfallPlotEx fine;
    fine.SetFrequencyRange(470, 608);
    // Two rows, not channelized, with far more samples than the image has pixel columns.
    fine.m_rows = {{Start + 20, Levels(34001, 1)}, {Start + 280, Levels(34001, 2)}};
    ok &= Waterfall("CWaterfallWnd 1600 x 900, 34,001 points x 2 rows", fine);

    // Exit code 1 when any target was missed.
    return ok ? 0 : 1;
}
