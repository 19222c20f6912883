// Save and load of a history file of 1,000,000 samples in 16 series (12 MB):
// eight receivers combined, each near a KT7 channel's day of one sample a
// second per antenna. Both run on the GUI thread while the user waits.
// Prints each figure beside its target and ends with a non-zero code when
// one is missed.
//   cmake --build build --target historyfile_bench && build/bench/historyfile_bench
#include "BenchMeasure.h"
#include "CHistoryFileTool.h"
#include "FakeHistorySource.h"
#include "FakeHistoryTool.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
constexpr int Series = 16;
// 16 × 62,500 gives 1,000,000 samples at 12 bytes each, about 12 MB of sample data.
constexpr int SamplesPerSeries = 62500;
constexpr double TargetSeconds = 0.5;
// The extra memory used while saving or loading must stay under three times the file's size.
constexpr double TargetMemoryFactor = 3.0;
constexpr int Rounds = 3;

using BenchMeasure::Figures;

// Prints one line and reports whether both the time target and the memory target were met.
bool Report(const char* what, const Figures& figures, qint64 fileBytes)
{
    const double factor = double(figures.extraBytes) / double(fileBytes);
    const bool ok = figures.seconds < TargetSeconds && factor < TargetMemoryFactor;
    std::printf("%-5s %7.3f s, slowest of %d (target under %.1f s)   peak memory %6.1f MB = %.2f x file size (target under %.0f x)  %s\n",
                what, figures.seconds, Rounds, TargetSeconds, figures.extraBytes / 1e6, factor, TargetMemoryFactor,
                ok ? "ok" : "MISSED");
    return ok;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(BenchMeasure::WarningsOnly);
    QApplication application(argc, argv);
    BenchPrompt prompt;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.his"));

    Figures save;
    Figures load;
    qint64 fileBytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        {
            FakeHistoryTool device;
            FakeHistorySource* source = device.AddSource();
            source->m_strSourceName = QStringLiteral("Multiple Source");
            source->m_series.resize(Series);
            for (int s = 0; s < Series; ++s) {
                FakeHistorySource::Series& series = source->m_series[s];
                series.label = s % 2 ? QStringLiteral("Antenna B") : QStringLiteral("Antenna A");
                series.times.resize(SamplesPerSeries);
                series.values.resize(SamplesPerSeries);
                for (int i = 0; i < SamplesPerSeries; ++i) {
                    // Each sample is 10,000,000 time units after the one before it, and adding s
                    // keeps the series' times apart.
                    series.times[i] = 132223248000000000LL + qint64(i) * 10000000LL + s;
                    // Values run from -100.0 to -40.1. For example, i 0 and s 1 give 13 % 600 =
                    // 13, which gives -98.7.
                    series.values[i] = -100.0f + float((i * 7 + s * 13) % 600) / 10.0f;
                }
            }
            CHistoryFileTool writer;
            // Connected to the device's history source, so the writer's Save has something to
            // export.
            writer.GetComponentInterface()->ConnectTo(device.GetComponentInterface(), IID_IHistorySource,
                                                      QStringLiteral("0"));
            auto* file = dynamic_cast<IFileObject*>(writer.GetComponentInterface()->GetInterface(IID_IFileObject));
            BenchMeasure::Measure("save", &save, [&] { file->Save(path); });
        }
        // Taken after the writer's scope ends, and used as the size the memory factor is measured
        // against.
        fileBytes = QFileInfo(path).size();

        CHistoryFileTool reader;
        auto* file = dynamic_cast<IFileObject*>(reader.GetComponentInterface()->GetInterface(IID_IFileObject));
        bool loaded = false;
        BenchMeasure::Measure("load", &load, [&] { loaded = file->Load(path); });
        auto* history = dynamic_cast<IHistorySource*>(reader.GetComponentInterface()->GetInterface(IID_IHistorySource));
        const QList<CHistoryTraceInfo> traces = history->GetTraces();
        QVector<qint64> times;
        QVector<float> values;
        QString label;
        // Checks that the last series came back whole. If the load failed, times stays empty and
        // the run ends with 1.
        if (loaded && traces.size() == 1 && traces[0].seriesCount == Series)
            history->GetSamples(0, Series - 1, 0, 0, &times, &values, &label);
        if (times.size() != SamplesPerSeries) {
            std::fprintf(stderr, "the saved file did not load back\n");
            return 1;
        }
    }

    std::printf("history file: %d series x %d samples = %d samples, %.1f MB\n", Series, SamplesPerSeries,
                Series * SamplesPerSeries, fileBytes / 1e6);
    bool ok = Report("save", save, fileBytes);
    // Report is called before the && ok test, so the load line prints even when the save target
    // was missed.
    ok = Report("load", load, fileBytes) && ok;
    // A non-zero message count on prompt also fails the run.
    return ok && prompt.messages == 0 ? 0 : 1;
}
