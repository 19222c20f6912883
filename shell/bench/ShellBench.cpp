// Memory kept by Save, New, Open: the whole program (the main window with
// every linked-in plug-in, the program's style) repeats the user's cycle 50
// times in one process, each command given from the running event loop, and
// the growth a cycle after the first five is printed beside its target.
//   cmake --build build --target shell_bench && build/bench/shell_bench
//
// Two scenes: "plots", a Frequency Plot, a Waterfall Plot and an RF History
// plot; "devices", the same plots with the demo devices: the KT7 receivers of
// the simulated daemon the program starts itself and the hub on the simulated
// serial port SIM1 (and the WiNRADiO stand-ins the plots show), found in live
// mode, two receivers ticked in the RF History plot, saved back in design
// mode. Each scene runs in a process of its own, as the program has one
// framework per run; "shell_bench plots" or "shell_bench devices" runs one.
//
// The figure is the heap in use (mallinfo2: the blocks in use in every arena
// plus those mapped on their own) after the cycle's deferred deletions ran,
// with Qt's pixmap cache as the program has it. The resident size is printed
// beside it but not judged: freed memory stays with the allocator and
// fragments, so it moves in steps that say little about one cycle.
#include "BenchMeasure.h"
#include "CCalvexTool.h"
#include "CHistoryGraphTool.h"
#include "CTunableListBox.h"
#include "Framework.h"
#include "HB440Ids.h"
#include "InterfaceIds.h"
#include "MainWindow.h"
#include "RavikAutostart.h"
#include "SimSerialControl.h"
#include "HeadlessProcess.h"
#include "TestWait.h"
#include "WalkSteps.h"
#include "ZarvoPaths.h"
#include "ZarvoStyle.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

namespace
{
const QString BinDir = QStringLiteral(ZARVO_BIN_DIR);
const QString DemoDir = QStringLiteral(ZARVO_DEMO_DIR);
constexpr int Cycles = 50;
constexpr int Settle = 5;
constexpr double TargetBytesPerCycle = 10 * 1024;
// Between two commands of a quick user.
constexpr int StepMs = 50;

// File dialogs answer with the scene; other dialogs run the scripted handlers in turn.
class CyclePrompt : public BenchPrompt
{
public:
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return scene;
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return scene;
    }
    int ExecDialog(QDialog* dialog) override
    {
        if (handlers.empty())
            return QDialog::Rejected;
        const std::function<int(QDialog*)> handler = handlers.front();
        handlers.pop_front();
        return handler(dialog);
    }

    QString scene;
    std::deque<std::function<int(QDialog*)>> handlers;
};

// The offscreen platform says so for every window raised.
void BenchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        BenchMeasure::WarningsOnly(type, context, text);
}

// Runs the event loop for a while; deferred deletions run in it.
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Least-squares growth a cycle of the samples from first on.
double SlopePerCycle(const QVector<qint64>& samples, int first)
{
    const int n = samples.size() - first;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = first; i < samples.size(); ++i) {
        const double x = i, y = double(samples[i]);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

class Program
{
public:
    ~Program()
    {
        if (!m_window)
            return;
        if (Host()->IsLive()) {
            Host()->SetMode(false);
            TestWait::Until([this] { return !Host()->IsLive(); });
        }
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool Start()
    {
        m_window = new MainWindow;
        m_window->resize(1000, 700);
        bool loaded = false;
        QObject::connect(Host(), &Framework::pluginsLoaded, [&loaded] { loaded = true; });
        return TestWait::Until([&loaded] { return loaded; });
    }

    Framework* Host() const { return m_window->GetFramework(); }

    // The command as the user gives it: from the running event loop.
    bool Trigger(const char* name)
    {
        auto* action = m_window->findChild<QAction*>(QLatin1String(name));
        if (!action || !action->isEnabled())
            return false;
        QTimer::singleShot(0, action, &QAction::trigger);
        RunEvents(StepMs);
        return true;
    }

    bool IsEnabled(const char* name) const
    {
        auto* action = m_window->findChild<QAction*>(QLatin1String(name));
        return action && action->isEnabled();
    }

    bool ChooseFromView(const QString& text)
    {
        QMenu* view = m_window->findMenu(QStringLiteral("&View"));
        for (QAction* action : view ? view->actions() : QList<QAction*>())
            if (action->text().remove(QLatin1Char('&')) == text) {
                QTimer::singleShot(0, action, &QAction::trigger);
                RunEvents(StepMs);
                return true;
            }
        return false;
    }

    bool Save()
    {
        const bool saved = Trigger("action_Save_Scene") && !Host()->IsModified();
        if (!saved)
            std::fprintf(stderr, "the scene was not saved\n");
        return saved;
    }

    int ToolCount() const { return int(Host()->GetComponents(IID_IZarvoTool, 1).size()); }

private:
    QPointer<MainWindow> m_window;
};

// The first start's connection dialog adds the first port (SIM1) and closes.
void AddFirstPort(CyclePrompt* prompt)
{
    prompt->handlers.push_back([prompt](QDialog* dialog) {
        dialog->show();
        prompt->handlers.push_front(WalkSteps::PickFirstPort);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnAdd")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnClose")), Qt::LeftButton);
        return dialog->result();
    });
}

// Live mode with the devices, two receivers ticked in the RF History plot,
// and back in design mode.
bool AddDevices(Program& program, CyclePrompt& prompt)
{
    // Going live with a saved scene asks: the scene goes to the hardware.
    if (!program.Save())
        return false;
    prompt.handlers.push_back(WalkSteps::CopySceneToHardware);
    program.Trigger("actionLive_Mode");
    CHistoryGraphTool* history = WalkSteps::Widgets<CHistoryGraphTool>(program.Host(), CLSID_HistoryGraphTool).value(0);
    const bool found = history && TestWait::Until([&program, history] {
        return program.Host()->GetComponents(CLSID_CalvexTool, 3).size() >= 2
               && !program.Host()->GetComponents(CLSID_HB440Tool, 3).isEmpty() && history->List()->count() >= 2;
    });
    if (found) {
        CTunableListBox* list = history->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        for (int row : {0, 1})
            WalkSteps::ClickListCheck(list, row);
    }
    RunEvents(1000);
    program.Trigger("actionLive_Mode");
    // The window's once-a-second refresh gives the scene commands back.
    const bool design = TestWait::Until(
        [&program] { return !program.Host()->IsLive() && program.IsEnabled("action_Save_Scene"); });
    if (!found || !history->IsCombinedMode() || !design) {
        std::fprintf(stderr, "the demo devices did not join the scene\n");
        return false;
    }
    return true;
}

// Builds the scene, saves it, runs the cycles; true when the target is met.
bool RunScene(const QString& kind, const QString& folder)
{
    const bool devices = kind == QLatin1String("devices");
    std::unique_ptr<RavikAutostart> daemon;
    std::unique_ptr<SimSerialControl> serial;
    if (devices) {
        daemon = std::make_unique<RavikAutostart>(ReadFile(DemoDir + QStringLiteral("/ravik.json")),
                                                  BinDir + QStringLiteral("/Bands"));
        serial = std::make_unique<SimSerialControl>(BinDir + QStringLiteral("/libZvQtserialLink.so"),
                                                    folder + QStringLiteral("/serial.json"));
        if (!serial->IsLoaded() || !serial->WriteWorld(ReadFile(DemoDir + QStringLiteral("/serial.json")))) {
            std::fprintf(stderr, "no simulated serial library\n");
            return false;
        }
        qputenv("ZARVO_SIM_WINRADIO", (DemoDir + QStringLiteral("/winradio.json")).toLocal8Bit());
        qputenv("ZARVO_WRAPI_LIBRARY", (BinDir + QStringLiteral("/sim/libwrapi32.so")).toLocal8Bit());
        qputenv("ZARVO_WRG3_LIBRARY", (BinDir + QStringLiteral("/sim/libwrg305api.so")).toLocal8Bit());
    }

    CyclePrompt prompt;
    prompt.scene = folder + QStringLiteral("/bench.scn");
    if (devices)
        AddFirstPort(&prompt);
    Program program;
    if (!program.Start()) {
        std::fprintf(stderr, "the program did not start\n");
        return false;
    }
    for (const QString& view : {QStringLiteral("Add Frequency Plot"), QStringLiteral("Add Waterfall Plot"),
                                QStringLiteral("Add RF History Plot")})
        if (!program.ChooseFromView(view)) {
            std::fprintf(stderr, "no View entry %s\n", qPrintable(view));
            return false;
        }
    if (devices && !AddDevices(program, prompt))
        return false;
    if (!program.Save())
        return false;
    const int tools = program.ToolCount();

    QVector<qint64> heap, rss;
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        for (const char* step : {"action_Save_Scene", "action_New_Scene", "action_Open_Scene"}) {
            if (!program.Trigger(step)) {
                std::fprintf(stderr, "cycle %d: %s is not enabled\n", cycle, step);
                return false;
            }
        }
        RunEvents(2 * StepMs);
        if (program.ToolCount() != tools) {
            std::fprintf(stderr, "cycle %d: %d tools after Open, %d saved\n", cycle, program.ToolCount(), tools);
            return false;
        }
        const struct mallinfo2 info = mallinfo2();
        heap << qint64(info.uordblks + info.hblkhd);
        rss << BenchMeasure::StatusKB("VmRSS") * 1024;
    }

    const double heapSlope = SlopePerCycle(heap, Settle);
    const bool met = heapSlope < TargetBytesPerCycle && prompt.messages == 0;
    std::printf("%s, %d tools:\n", qPrintable(kind), tools);
    std::printf("  heap in use after cycle %d: %.2f MB, after cycle %d: %.2f MB\n", Settle, heap[Settle - 1] / 1e6,
                Cycles, heap.last() / 1e6);
    std::printf("  resident after cycle %d: %.2f MB, after cycle %d: %.2f MB (%.1f kB a cycle)\n", Settle,
                rss[Settle - 1] / 1e6, Cycles, rss.last() / 1e6, SlopePerCycle(rss, Settle) / 1024);
    if (prompt.messages > 0)
        std::printf("  %d messages shown during the cycles\n", prompt.messages);
    std::printf("  heap growth a cycle after the first %d: %.1f kB (target under %.0f kB) %s\n", Settle,
                heapSlope / 1024, TargetBytesPerCycle / 1024, met ? "ok" : "MISSED");
    return met;
}

// Every scene, in a process of its own.
int RunAll(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool met = true;
    for (const QString& scene : {QStringLiteral("plots"), QStringLiteral("devices")}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList{scene});
        const bool ok = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit
                        && child.exitCode() == 0;
        met = ok && met;
    }
    return met ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return RunAll(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[1]);
    if ((kind != QLatin1String("plots") && kind != QLatin1String("devices")) || argc > 2) {
        std::fprintf(stderr, "usage: shell_bench [plots|devices]\n");
        return 2;
    }

    // Settings and files of its own, as at the program's first start.
    QTemporaryDir home;
    if (!home.isValid())
        return 3;
    PrepareHeadlessProcess(home);

    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qInstallMessageHandler(BenchMessages);
    QApplication::setStyle(new ZarvoStyle);
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));
    QSettings().setValue(QStringLiteral("Band Directory"), BinDir + QStringLiteral("/Bands"));
    QSettings().setValue(QStringLiteral("Compatibility Directory"), BinDir + QStringLiteral("/Compatibility"));
    QSettings().setValue(QStringLiteral("Scene Directory"), home.path());
    ZarvoPaths::SetWritableDirectory(home.path());

    return RunScene(kind, home.path()) ? 0 : 1;
}
