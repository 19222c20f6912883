// A recording RF history plot rereads every sample of its source on each
// 1000 ms tick and paints them: UpdateGraph(true) plus one paint at 1600 x 600
// of 1,000,000 samples in 16 series (eight receivers combined over most of a
// day). Prints each figure beside its target and ends with a non-zero code
// when one is missed.
//   cmake --build build --target historygraph_bench && build/bench/historygraph_bench
#include "BenchMeasure.h"
#include "BenchTiming.h"
#include "CGenericGraphCtrl.h"
#include "CHistoryGraphTool.h"
#include "FakeClock.h"
#include "FakeFramework.h"
#include "FakeHistorySource.h"
#include "FakeHistoryTool.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

namespace
{
constexpr int Series = 16;
constexpr int SamplesPerSeries = 62500;
constexpr double TargetMs = 150.0;
constexpr int Runs = 9;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(BenchMeasure::WarningsOnly);
    QApplication application(argc, argv);
    BenchPrompt prompt;
    FakeClock clock(1577836800000LL + 70000LL * 1000);
    FakeFramework framework;
    auto* device = new FakeHistoryTool;
    framework.AddComponent(device->GetComponentInterface());
    FakeHistorySource* source = device->AddSource();
    source->m_nState = HistoryRecording;
    source->m_series.resize(Series);
    const qint64 start = 132223248000000000LL;
    for (int s = 0; s < Series; ++s) {
        FakeHistorySource::Series& series = source->m_series[s];
        series.times.resize(SamplesPerSeries);
        series.values.resize(SamplesPerSeries);
        for (int i = 0; i < SamplesPerSeries; ++i) {
            series.times[i] = start + qint64(i) * 10000000LL;
            series.values[i] = -95.0f + float((i * 7 + s * 13) % 500) / 10.0f;
        }
    }

    auto* tool = new CHistoryGraphTool;
    framework.AddComponent(tool->GetComponentInterface());
    tool->GetComponentInterface()->Initialize(QString());
    tool->resize(1600, 800);
    CGenericGraphCtrl* ctrl = tool->GraphCtrl();
    ctrl->resize(1600, 600);
    QPixmap target(ctrl->size());

    const double updateMs = BenchTiming::MedianMs([&] { tool->UpdateGraph(true); }, Runs);
    const double paintMs = BenchTiming::MedianMs([&] { ctrl->render(&target); }, Runs);
    const double redrawMs = BenchTiming::MedianMs(
        [&] {
            tool->UpdateGraph(true);
            ctrl->render(&target);
        },
        Runs);
    float xmin = 0;
    float xmax = 0;
    tool->Graph().GetXRange(xmin, xmax);
    if (xmax < SamplesPerSeries - 2) {
        std::fprintf(stderr, "the plot did not take the samples (x range to %.0f)\n", xmax);
        return 1;
    }
    std::printf("history plot: %d series x %d samples = %d samples at 1600 x 600, median of %d\n", Series,
                SamplesPerSeries, Series * SamplesPerSeries, Runs);
    std::printf("  of which UpdateGraph(true) %.1f ms, paint %.1f ms\n", updateMs, paintMs);
    const bool ok = BenchTiming::Report("UpdateGraph(true) + paint", redrawMs, TargetMs);
    framework.RemoveComponent(tool->GetComponentInterface());
    framework.RemoveComponent(device->GetComponentInterface());
    return ok && prompt.messages == 0 ? 0 : 1;
}
