// Save and load of the largest scan a scanner keeps: the PC scanner's store
// limit of 235 sweeps over its whole 150-1000 MHz range at 25 kHz (34,001
// points each, about 8,000,000 levels, 32 MB). Both run on the GUI thread
// while the user waits. Prints each figure beside its target and ends with a
// non-zero code when one is missed.
//   cmake --build build --target scanfile_bench && build/bench/scanfile_bench
#include "CScanFileTool.h"
#include "FakeChannelTool.h"
#include "FakeScanner.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
constexpr int Sweeps = 235;
constexpr int Points = 34001;
constexpr double TargetSeconds = 1.0;
constexpr double TargetMemoryFactor = 3.0;
constexpr int Rounds = 3;

// Any message box is a failure here; it is answered at once.
class CountingPrompt : public IZarvoPrompt
{
public:
    QMessageBox::StandardButton Message(QMessageBox::Icon, QWidget*, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
        return QMessageBox::Ok;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return {};
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return {};
    }
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QColor Color(const QColor&, QWidget*, const QString&) override { return {}; }
    int ExecDialog(QDialog*) override { return 0; }
    bool OpenUrl(const QUrl&) override { return false; }

    int messages = 0;
};

// The load's debug lines would only hide the figures.
void WarningsOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 StatusKB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == std::string(key) + ":") {
            qint64 kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

// Starts a new peak at the current resident size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The slowest round and the largest peak: the first round runs cold, later
// ones may reuse memory the allocator kept.
struct Figures
{
    double seconds = 0.0;
    qint64 extraBytes = 0;
};

template <class Work>
void Measure(const char* what, Figures* figures, Work work)
{
    const qint64 before = StatusKB("VmRSS");
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 extra = (StatusKB("VmHWM") - before) * 1024;
    std::printf("  %s %.3f s, peak %.1f MB\n", what, seconds, extra / 1e6);
    figures->seconds = qMax(figures->seconds, seconds);
    figures->extraBytes = qMax(figures->extraBytes, extra);
}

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
    qInstallMessageHandler(WarningsOnly);
    QApplication application(argc, argv);
    CountingPrompt prompt;
    ZarvoPrompt::SetInstance(&prompt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweeps.sca"));

    Figures save;
    Figures load;
    qint64 fileBytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        {
            FakeChannelTool device;
            FakeScanner* scanner = device.AddScanner();
            scanner->m_strScannerName = QStringLiteral("WiNRADiO 1");
            scanner->SetFreeScan(150.0, 1000.0, 0);
            scanner->m_stepSizes = {0.025f, 0.05f, 0.125f};
            for (int sweep = 0; sweep < Sweeps; ++sweep) {
                QVector<float> levels(Points);
                for (int i = 0; i < Points; ++i)
                    levels[i] = -100.0f + float((i * 7 + sweep * 13) % 600) / 10.0f;
                scanner->AddScan(132223248000000000LL + sweep * 150000000LL, levels);
            }
            CScanFileTool writer;
            writer.GetComponentInterface()->ConnectTo(device.GetComponentInterface(), IID_IScanner,
                                                      QStringLiteral("0"));
            auto* file = dynamic_cast<IFileObject*>(writer.GetComponentInterface()->GetInterface(IID_IFileObject));
            Measure("save", &save, [&] { file->Save(path); });
        }
        fileBytes = QFileInfo(path).size();

        CScanFileTool reader;
        auto* file = dynamic_cast<IFileObject*>(reader.GetComponentInterface()->GetInterface(IID_IFileObject));
        bool loaded = false;
        Measure("load", &load, [&] { loaded = file->Load(path); });
        auto* scanner = dynamic_cast<IScanner*>(reader.GetComponentInterface()->GetInterface(IID_IScanner));
        if (!loaded || scanner->GetScanTimes().size() != Sweeps || scanner->GetScanLevelCount(Sweeps - 1) != Points) {
            std::fprintf(stderr, "the saved file did not load back\n");
            return 1;
        }
    }

    std::printf("scan file: %d sweeps x %d points = %d levels, %.1f MB\n", Sweeps, Points, Sweeps * Points,
                fileBytes / 1e6);
    bool ok = Report("save", save, fileBytes);
    ok = Report("load", load, fileBytes) && ok;
    ZarvoPrompt::SetInstance(nullptr);
    return ok && prompt.messages == 0 ? 0 : 1;
}
