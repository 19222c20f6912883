// Speed of the engine client, each figure beside its target (one core):
//   progress  1,000,000 progress lines read in 4 KiB pieces, as a run's
//             reads hand them over: under 1.5 s;
//   A1        an analysis of 150 random channels in 470-608 MHz as one
//             request's existing frequencies: the engine as a child
//             process, then its report read (1,530 items): under 1 s;
//   SC1       a scan of 470-698 MHz at 25 kHz (9,120 samples): samples
//             file, engine, findings read: under 0.5 s;
//   W1        opening the coordination wizard, live, with three KT7
//             receivers that have no band yet (no step sizes to report):
//             built and shown on its first page: under 0.3 s.
// Each figure is the fastest of a few runs. Ends with a non-zero code when a
// target is missed.
#include "FCSeriesInfo.h"
#include "FakeChannelTool.h"
#include "FakeFramework.h"
#include "FakeScanner.h"
#include "KelmorProgram.h"
#include "KelmoratCore.h"
#include "KelmoratProgressReader.h"
#include "KelmoratRun.h"
#include "KelmoratWizard.h"
#include "KelmoratWizardPlugin.h"
#include "ScanAnalyzer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

namespace
{
const QString Shipped = QStringLiteral(ZARVO_COMPATIBILITY_DIR);

const char BenchSeries[] = "series=Bench\nband={W;25;T;;;;;;;470000 608000}\n"
                           "rules={median;10mW;-20000;20000;300;100;50;25;0;50;;;;;;}\n"
                           "rules={quantity;10mW;-10000;10000;250;75;25;0;0;25;;;;;;}\n"
                           "rules={robust;10mW;-20000;20000;400;150;100;50;25;100;;;;;;}\n";

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The fastest of repeat runs of task, in seconds.
double Fastest(int repeat, const std::function<void()>& task)
{
    double best = 1e100;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer timer;
        timer.start();
        task();
        best = std::min(best, double(timer.nsecsElapsed()) * 1e-9);
    }
    return best;
}

bool Report(const char* name, double seconds, double target, const QString& detail = QString())
{
    const bool met = seconds < target;
    std::printf("%-9s %8.4f s   target under %.2f s: %s%s\n", name, seconds, target, met ? "met" : "MISSED",
                detail.isEmpty() ? "" : qPrintable(QStringLiteral("   (") + detail + QLatin1Char(')')));
    std::fflush(stdout);
    return met;
}

bool Progress()
{
    QByteArray output;
    for (int j = 0; j < 1000000; ++j)
        output += "Experiment " + QByteArray::number(j) + " iterations " + QByteArray::number(j % 97)
                  + " channels " + QByteArray::number(30 + j % 3) + " best so far 32\n";
    int passes = 0;
    const double seconds = Fastest(3, [&] {
        KelmoratProgressReader reader;
        reader.reset(32);
        for (qsizetype at = 0; at < output.size(); at += 4096)
            reader.feed(output.mid(at, 4096));
        reader.finish();
        passes = reader.passes();
    });
    return Report("progress", seconds, 1.5, QStringLiteral("%1 passes").arg(passes)) && passes == 1000000;
}

// The engine and the shipped data with the bench series, in a folder of its own.
bool MakeCompatibilityDirectory(const QTemporaryDir& folder)
{
    QFile series(Shipped + QStringLiteral("/FCSeries.txt"));
    QFile copy(folder.filePath(QStringLiteral("FCSeries.txt")));
    if (!series.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
        return false;
    // The bench series goes before the file's end mark.
    for (const QByteArray& line : series.readAll().split('\n'))
        if (!line.startsWith("end."))
            copy.write(line + '\n');
    copy.write(QByteArray(BenchSeries) + "end.\n");
    copy.close();
    return QFile::copy(Shipped + QStringLiteral("/FCContinents.txt"), folder.filePath(QStringLiteral("FCContinents.txt")))
           && QFile::link(KelmorProgramPath(Shipped), KelmorProgramPath(folder.path()));
}

// The engine bench's A1 channels.
QList<KelmoratFrequency> RandomChannels()
{
    std::mt19937 random(20240611);
    std::set<int> chosen;
    std::uniform_int_distribution<int> slot(0, (608000 - 470000) / 25 - 1);
    while (chosen.size() < 150)
        chosen.insert(470000 + 25 * slot(random));
    QList<KelmoratFrequency> list;
    for (int kHz : chosen) {
        KelmoratFrequency f(kHz);
        f.setTxPower(QStringLiteral("10mW"));
        list << f;
    }
    return list;
}

bool Analysis(const QString& directory)
{
    KelmoratDevice request;
    request.series = QStringLiteral("Bench");
    request.band = QStringLiteral("W");
    request.level = KelmoratDevice::Standard;
    request.existing = RandomChannels();
    request.txPower = QStringLiteral("10mW");
    int items = 0;
    bool finished = true;
    const double seconds = Fastest(5, [&] {
        KelmoratRun run(nullptr, directory);
        run.clear();
        run.setCountry(QStringLiteral("United States"));
        run.setDevices({request});
        QEventLoop loop;
        QObject::connect(&run, &KelmoratRun::results, &loop,
                         [&](const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>&) {
                             items = 0;
                             for (const KelmoratConflict& conflict : conflicts)
                                 items += int(conflict.lines.size());
                             loop.quit();
                         });
        QObject::connect(&run, &KelmoratRun::error, &loop, [&] {
            finished = false;
            loop.quit();
        });
        run.start();
        loop.exec();
    });
    return Report("A1", seconds, 1.0, QStringLiteral("%1 conflict items").arg(items)) && finished && items == 1530;
}

// The engine bench's SC1 scan: noise, digital pedestals, analog carriers and
// narrow signals.
QVector<KelmoratScanSample> ScanSamples()
{
    std::mt19937 random(7);
    QVector<KelmoratScanSample> samples;
    const std::set<int> pedestals{476000, 500000, 536000, 590000, 650000};
    const std::set<int> analog{518000, 602000};
    for (int f = 470000; f < 698000; f += 25) {
        int level = -108 + int(random() % 7);
        const int start = 470000 + (f - 470000) / 6000 * 6000;
        if (pedestals.count(start) && f - start >= 300 && f - start < 5700)
            level = -68 + int(random() % 3);
        if (analog.count(start))
            for (int carrier : {1250, 4830, 5750})
                if (std::abs(f - start - carrier) <= 50)
                    level = std::max(level, -45 - std::abs(f - start - carrier) / 25 * 12);
        if ((f - 470000) % 1975 == 0 && !pedestals.count(start))
            level = std::max(level, -55 - int(random() % 40));
        samples.append(KelmoratScanSample{f, level});
    }
    return samples;
}

bool ScanInterpretation()
{
    FakeFramework framework;
    framework.m_strCompatibilityDirectory = Shipped;
    KelmoratCore core;
    core.setFramework(&framework);
    const QVector<KelmoratScanSample> samples = ScanSamples();
    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    const double seconds = Fastest(5, [&] { ScanAnalyzer(&core).run(samples, tv, onAir); });
    return Report("SC1", seconds, 0.5,
                  QStringLiteral("%1 samples, %2 TV channels, %3 on-air frequencies")
                      .arg(samples.size())
                      .arg(tv.size())
                      .arg(onAir.size()))
           && !tv.isEmpty() && !onAir.isEmpty();
}

bool OpenWizard(const QString& directory)
{
    FakeFramework framework;
    framework.m_strCompatibilityDirectory = directory;
    framework.m_bLive = true;
    KelmoratWizardPlugin plugin;
    framework.AddComponent(plugin.GetPrototypeComponent());
    plugin.GetPrototypeComponent()->Initialize(QStringLiteral("Frequency Compatibility Calculator"));
    // As a KT7 receiver channel answers before its device has told it its band.
    FakeChannelTool receivers[3];
    for (FakeChannelTool& tool : receivers) {
        framework.AddComponent(tool.GetComponentInterface());
        FakeScanner* scanner = tool.AddScanner();
        scanner->m_targets.append({QStringLiteral("QMVN"), QString(), QStringLiteral("Rx"), QStringLiteral("Box"), -1});
        scanner->m_stepSizes = {};
        scanner->m_nUsableOffline = 0;
        scanner->m_bSelected = true;
    }
    bool shown = false;
    const double seconds = Fastest(3, [&] {
        KelmoratWizard wizard(&framework);
        wizard.show();
        QCoreApplication::processEvents();
        shown = wizard.isVisible() && wizard.currentId() == wizard.startId();
    });
    return Report("W1", seconds, 0.3, QStringLiteral("three receivers without a band")) && shown;
}
}

int main(int argc, char** argv)
{
    // The wizard needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(Quiet);
    QTemporaryDir folder;
    if (!folder.isValid() || !MakeCompatibilityDirectory(folder)) {
        std::fprintf(stderr, "cannot set up the engine's folder\n");
        return 2;
    }
    FCSeriesInfo::instance()->load(folder.filePath(QStringLiteral("FCSeries.txt")));

    bool met = Progress();
    met = Analysis(folder.path()) && met;
    met = ScanInterpretation() && met;
    met = OpenWizard(folder.path()) && met;
    return met ? 0 : 1;
}
