// calvex_bench: the KT7 plug-in under load. 256 simulated KT7D receivers (every
// hardware id) on the simulated daemon, the real framework with the network
// link, the KT7 band plan, the KT7 plug-in, the Device Manager and the Alert
// Manager: the time from going live until all 512 metering subscriptions are
// confirmed, then metering at 250 ms per channel (2048 samples a second), first
// with both views closed, then with both open. With the views open: a refresh
// of the Device Manager's 768 KT7 rows, a full paint of a 1600 x 1000 Device
// Manager and one alert collection over every alert source. Before that, on a
// fake clock, the sample vault's memory per stored sample (a day at 1 s on 16
// channels, counted by the allocator), a pruning pass over a day of samples,
// and, at the end, the thinning of 240,000 stored scan levels on a live tool.
// Prints each figure beside its target and ends with a non-zero code when one
// is missed.
//
//   calvex_bench [--seconds N]      (default 60)
#include "AlertPlugin.h"
#include "BandManagerCalvexPlugin.h"
#include "BenchTiming.h"
#include "CAlertPrototype.h"
#include "CAlertTool.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CRavikPrototype.h"
#include "CSummaryList.h"
#include "CSummaryPrototype.h"
#include "CSummaryRow.h"
#include "CSummaryTool.h"
#include "CalvexPlugin.h"
#include "FakeClock.h"
#include "IHistorySource.h"
#include "Framework.h"
#include "InterfaceIds.h"
#include "PluginShutdown.h"
#include "RavikInteractor.h"
#include "RavikPlugin.h"
#include "RavikSimulator.h"
#include "SummaryPlugin.h"
#include "TestWait.h"
#include "ZarvoPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

// Live heap bytes of the whole program, kept by the global allocator.
std::atomic<long long> g_heapBytes{0};

// Each block gets a header of one max_align_t in front of it that holds the requested size. The
// matching delete can then subtract exactly what was added, and the returned pointer (block + 1)
// keeps malloc's alignment. The counter covers every allocation in the program, so figures are
// taken as differences between two readings.
void* operator new(std::size_t size)
{
    auto* block = static_cast<std::max_align_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    g_heapBytes += static_cast<long long>(size);
    return block + 1;
}
// Steps back over the header to read the stored size. The null check comes first, so a null
// pointer is never moved back.
void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* block = static_cast<std::max_align_t*>(pointer) - 1;
    g_heapBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
// The array forms route through the scalar ones, so every block carries the same header.
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete[](void* pointer) noexcept
{
    operator delete(pointer);
}
// Sized deletes ignore the size passed in and use the one stored in the header.
void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

namespace
{
constexpr int Receivers = 256;
// Two metering channels per receiver, so 512 subscriptions must be confirmed before metering is
// measured.
constexpr int Channels = 2 * Receivers;
// Waited before each measured window, so start-up traffic is not counted.
constexpr int WarmUpMs = 10000;

std::atomic<int> g_recoveries{0};

// Counts recovery messages at any level, then prints only warnings and worse, skipping two noisy
// prefixes so the figure table stays readable.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("Attempting lost metering")))
        ++g_recoveries;
    if (type >= QtWarningMsg && !message.startsWith(QLatin1String("QStandardPaths"))
        && !message.startsWith(QLatin1String("Sorry, not implemented")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Prints one padded row of the table and returns met, so callers can fold their results with &=.
bool Report(const char* what, const QString& figure, const char* target, bool met)
{
    std::printf("%-46s %-22s target %-18s %s\n", what, qPrintable(figure), target, met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

// Builds the simulated daemon's world: one KT7D entry for each hardware id from 0 to Receivers -
// 1, all in band A.
QString World()
{
    QStringList receivers;
    for (int id = 0; id < Receivers; ++id)
        receivers.append(
            QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": %1, \"band\": \"A\", \"version\": \"1.147\"}").arg(id));
    return QStringLiteral("{\"receivers\": [%1]}").arg(receivers.join(QLatin1Char(',')));
}

// A day of samples at 1 s on 16 channels of bare tools on a fake clock: heap
// bytes per stored sample, and one pruning pass over a full day.
bool VaultFigures()
{
    constexpr int VaultChannels = 16;
    constexpr int Seconds = 86400;
    FakeClock clock;
    std::vector<CCalvexTool*> tools;
    std::vector<IHistorySource*> histories;
    // Eight bare tools with two recorded channels each make the 16 channels. Connect is called
    // with no framework and with the channel number as text.
    for (int i = 0; i < VaultChannels / 2; ++i) {
        auto* tool = new CCalvexTool;
        tools.push_back(tool);
        for (int channel = 0; channel < 2; ++channel) {
            auto* history = dynamic_cast<IHistorySource*>(
                tool->Connect(nullptr, IID_IHistorySource, QString::number(channel)));
            history->StartRecording();
            histories.push_back(history);
        }
    }
    // The baseline is taken after the tools exist, so only the stored samples are counted.
    const long long before = g_heapBytes.load();
    for (int second = 0; second < Seconds; ++second) {
        clock.AdvanceMs(1000);
        for (CCalvexTool* tool : tools) {
            tool->StoreSample(0, 60, 70);
            tool->StoreSample(1, 61, 71);
        }
    }
    const long long bytes = g_heapBytes.load() - before;
    // For example, 22,118,400 added bytes over 16 x 86,400 = 1,382,400 samples gives exactly 16.0,
    // the limit.
    const double perSample = double(bytes) / (double(VaultChannels) * Seconds);
    bool met = Report("vault heap bytes per stored sample", QStringLiteral("%1").arg(perSample, 0, 'f', 2),
                      "at most 16", perSample <= 16.0);
    // At 16 bytes a sample this prints 16 x 512 x 86,400 / 1,048,576 = 675 MB.
    std::printf("  (a day at 1 s on 512 channels would take %.0f MB)\n", perSample * 512 * Seconds / 1048576.0);

    // The next sample after a minute prunes its channel's full day.
    clock.AdvanceMs(61000);
    // Only the one StoreSample call that crosses the pruning boundary is timed.
    QElapsedTimer timer;
    timer.start();
    tools.front()->StoreSample(0, 60, 70);
    const double pruneMs = timer.nsecsElapsed() / 1e6;
    met &= Report("pruning pass over 86,400 samples", QStringLiteral("%1 ms").arg(pruneMs, 0, 'f', 2), "under 5 ms",
                  pruneMs < 5.0);
    for (IHistorySource* history : histories)
        --history->m_nRefCount;
    for (CCalvexTool* tool : tools)
        delete tool;
    return met;
}

// 100 channels x 2401 stored scans on a live tool's channel: the new pass
// that thins them.
bool ThinningFigure(CCalvexTool* tool)
{
    // The tool's mutex is held for the whole measurement, so nothing else touches channel 0 while
    // its scan record is swapped out. The record and the state are copied first and restored
    // afterwards, so the live tool carries on as before.
    QMutexLocker locker(tool->GetMutex());
    CCalvexScanData* data = tool->FindScanData(0);
    CCalvexScanState* state = tool->FindScanState(0);
    if (!data || !state)
        return Report("thinning at 240,000 stored levels", QStringLiteral("no scan record"), "under 5 ms", false);
    const CCalvexScanData savedData = *data;
    const CCalvexScanState savedState = *state;
    data->from = 0;
    data->to = 99;
    data->scans.clear();
    // 2401 scans of 100 levels each, 240,100 levels in all, with distinct rising timestamps
    // starting at 1.
    for (int i = 0; i < 2401; ++i)
        data->scans.push_back({QVector<float>(100, -100.0f), CTimeStamp(i + 1)});
    data->lastPosition = 99;
    data->single = false;
    // The state is set as if a batch of 100 starting at position 0 were pending and not stopped,
    // so SendScanBatch runs its thinning pass.
    state->stopRequested = false;
    state->batchStart = 0;
    state->batchSize = 100;
    QElapsedTimer timer;
    timer.start();
    tool->SendScanBatch(0);
    const double ms = timer.nsecsElapsed() / 1e6;
    const int kept = int(data->scans.size());
    *data = savedData;
    *state = savedState;
    // Passes only when the pass takes under 5 ms and leaves exactly 1802 scans.
    return Report("thinning at 240,000 stored levels", QStringLiteral("%1 ms (%2 scans)").arg(ms, 0, 'f', 2).arg(kept),
                  "under 5 ms", ms < 5.0 && kept == 1802);
}

// CPU time used by the calling thread alone, read from the POSIX per-thread clock.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reaches a plug-in's prototype object through the component interface's m_pOwner. The
// dynamic_cast yields null when the owner is not a T.
template <class T>
T* PrototypeOf(IZarvoComponentPlugin& plugin)
{
    auto* component = static_cast<CComponentControl::XZarvoComponent*>(plugin.GetPrototypeComponent());
    return dynamic_cast<T*>(component->m_pOwner);
}

// GUI-thread CPU time over wall time while metering runs for seconds.
double GuiLoad(int seconds)
{
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = ThreadCpuNs();
    TestWait::For(seconds * 1000);
    // The + 1.0 keeps the division defined for a zero wall time. For example, 3 s of CPU over a 60
    // s wait gives 0.05, printed as 5.0 %.
    return double(ThreadCpuNs() - cpuBefore) / (double(wall.nsecsElapsed()) + 1.0);
}

// Maps each tool registered in CCalvexGlobals to its widget. An entry whose widget is not a
// CCalvexTool becomes null.
QList<CCalvexTool*> Tools()
{
    QList<CCalvexTool*> tools;
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
        tools.append(qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget()));
    return tools;
}

// Counts requests whose first token is METER and whose lastConfirmed is non-zero, reading each
// tool's requests under its mutex.
int ConfirmedMeters()
{
    int confirmed = 0;
    for (CCalvexTool* tool : Tools()) {
        QMutexLocker locker(tool->GetMutex());
        for (const CCalvexRequest& request : tool->GetRequests())
            if (request.tokens.value(0) == QLatin1String("METER") && request.lastConfirmed.GetTicks() != 0)
                ++confirmed;
    }
    return confirmed;
}

// Adds up every "texts N" figure in the daemon's stats reply. The regular expression is built only
// once.
qint64 SentTexts(RavikSimulator& sim)
{
    qint64 sent = 0;
    static const QRegularExpression texts(QStringLiteral("texts (\\d+)"));
    for (const QRegularExpressionMatch& match : texts.globalMatch(sim.Command(QStringLiteral("stats"))))
        sent += match.captured(1).toLongLong();
    return sent;
}

// Sums what the link received from every client except its own id; this is the counterpart of
// SentTexts.
qint64 ReceivedTexts(CRavikPrototype* link)
{
    qint64 received = 0;
    const auto statistics = link->GetTrafficStatistics();
    for (auto entry = statistics.cbegin(); entry != statistics.cend(); ++entry)
        if (entry.key() != link->GetLink()->GetOwnClientId())
            received += entry.value().received;
    return received;
}
}

// The Device Manager's refresh and paint over every KT7 row, and one alert
// collection, with live receivers.
bool ViewFigures(Framework* framework, CAlertPrototype* alertPrototype)
{
    // The first open Device Manager is used. The list is sized before the first Refresh, so the
    // refresh and the paint both work on the full 1600 x 1000 area.
    auto* tool = qobject_cast<CSummaryTool*>(framework->GetComponents(CLSID_SummaryTool, 3).first()->GetWidget());
    CSummaryList* list = tool->List();
    list->resize(1600, 1000);
    list->Refresh();
    int rows = 0;
    // Counts visible non-header rows whose category starts with KT7. The figure passes only with
    // three such rows per receiver, which is 768.
    for (const CSummaryRow* row : list->Rows())
        rows += !row->IsHeader() && row->m_nVisible && row->m_strCategory.startsWith(QLatin1String("KT7"));
    std::printf("Device Manager rows of KT7 receivers: %d, alert sources: %lld\n", rows,
                static_cast<long long>(framework->GetComponents(IID_IAlertSource, 1).size()));
    bool met = BenchTiming::Report("CSummaryList::Refresh of the KT7 rows", BenchTiming::MedianMs([list] { list->Refresh(); }),
                                   20.0);
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    met &= BenchTiming::Report("full paint of a 1600 x 1000 Device Manager",
                               BenchTiming::MedianMs([list, &image] { list->render(&image); }), 16.0);
    met &= BenchTiming::Report("one alert collection over every source",
                               BenchTiming::MedianMs([alertPrototype] { alertPrototype->CollectAlerts(); }), 15.0);
    return met && rows == 3 * Receivers;
}

int main(int argc, char** argv)
{
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Test mode and a temporary home keep settings and written files away from the user's own; the
    // directory is removed when home is destroyed.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    ZarvoPaths::SetWritableDirectory(home.path());
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));
    qInstallMessageHandler(Quiet);

    // Runs first, before any framework or daemon exists, on its own fake clock.
    bool vaultMet = VaultFigures();

    int seconds = 60;
    const QStringList arguments = QApplication::arguments();
    // Index 0 is the program itself, so only a later --seconds counts. A missing value keeps 60,
    // and a value below 1 or text that is not a number gives 1.
    const int at = static_cast<int>(arguments.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < arguments.size())
        seconds = qMax(1, arguments.at(at + 1).toInt());

    RavikSimulator sim;
    sim.SetProgram(QStringLiteral(ZARVO_BIN_DIR "/Ravik"));
    // Exit code 2 marks a set-up failure, kept apart from 1 for a missed target.
    if (!sim.Start(World())) {
        std::fprintf(stderr, "the simulated daemon did not start\n");
        return 2;
    }
    // The daemon's UDP port is stored under the Ravik Server settings before the plug-ins are
    // loaded.
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), sim.UdpPort());
    RavikInteractor::SetCommandLine({QStringLiteral("calvex_bench"), QStringLiteral("-no-ravik-autostart")});
    QSettings().setValue(QStringLiteral("Band Directory"), QStringLiteral(CALVEX_BENCH_BAND_DIR));

    RavikPlugin ravik;
    BandManagerCalvexPlugin bands;
    CalvexPlugin calvex;
    SummaryPlugin summary;
    AlertPlugin alert;
    QMainWindow mainWindow;
    mainWindow.setCentralWidget(new QMdiArea);
    mainWindow.resize(1800, 1200);
    auto* framework = new Framework;
    // The plug-ins are objects on this stack. The framework is deleted and the plug-ins are shut
    // down explicitly before they go out of scope.
    framework->SetPluginSource([&] { return QObjectList{&ravik, &bands, &calvex, &summary, &alert}; });
    framework->SetMainWindow(&mainWindow);
    framework->LoadPlugins();
    // All five plug-ins must register a prototype within 30 s.
    if (!TestWait::Until([&] { return framework->GetComponents(IID_IZarvoPrototype, 1).size() == 5; }, 30000)) {
        std::fprintf(stderr, "the plug-ins did not load\n");
        return 2;
    }
    auto* summaryPrototype = PrototypeOf<CSummaryPrototype>(summary);
    auto* alertPrototype = PrototypeOf<CAlertPrototype>(alert);
    const auto viewsOpen = [&] {
        return !framework->GetComponents(CLSID_SummaryTool, 3).isEmpty() &&
               !framework->GetComponents(CLSID_AlertTool, 3).isEmpty();
    };
    // Both views open at start; the first metering figures are taken without them.
    if (!framework->GetComponents(CLSID_SummaryTool, 3).isEmpty())
        summaryPrototype->MenuAction()->trigger();
    if (!framework->GetComponents(CLSID_AlertTool, 3).isEmpty())
        alertPrototype->ShowAction()->trigger();
    auto* linkComponent = static_cast<CComponentControl::XZarvoComponent*>(ravik.GetPrototypeComponent());
    auto* link = dynamic_cast<CRavikPrototype*>(linkComponent->m_pOwner);

    QMutex tickMutex;
    std::vector<qint64> ticks;
    std::atomic<bool> measuring{false};
    // Records the handling time of each tick that processed events, and only while the first
    // window is measured. The vector is guarded by a mutex because the observer may be called on a
    // different thread from the one that later sorts it.
    link->SetTickObserver([&](qint64 nsecs, int events) {
        if (!measuring || events == 0)
            return;
        QMutexLocker locker(&tickMutex);
        ticks.push_back(nsecs);
    });

    QElapsedTimer live;
    live.start();
    framework->SetMode(true);
    qint64 toolsMs = -1;
    qint64 readyMs = -1;
    // Going live is timed until every METER request is confirmed, for up to 60 s. Along the way,
    // toolsMs marks when all 256 tools exist and readyMs when each reports ready ticks; both stay
    // -1 if never reached.
    const bool confirmed = TestWait::Until(
        [&] {
            const QList<CCalvexTool*> tools = Tools();
            if (toolsMs < 0 && tools.size() == Receivers)
                toolsMs = live.elapsed();
            if (toolsMs >= 0 && readyMs < 0
                && std::all_of(tools.cbegin(), tools.cend(), [](CCalvexTool* tool) {
                       QMutexLocker locker(tool->GetMutex());
                       return tool->GetReadyTicks() >= 0;
                   }))
                readyMs = live.elapsed();
            return ConfirmedMeters() == Channels;
        },
        60000);
    // Read after the wait ends either way, so a timeout shows as about 60000 ms and fails.
    const qint64 liveMs = live.elapsed();
    std::printf("all tools made after %lld ms, all ready after %lld ms\n", toolsMs, readyMs);
    bool met = Report("going live to 512 confirmed meter subscriptions",
                      QStringLiteral("%1 ms (%2)").arg(liveMs).arg(ConfirmedMeters()), "under 10000 ms",
                      confirmed && liveMs < 10000);
    std::printf("%d tools, %d s of metering at 250 ms per channel after %d s of warm-up\n", int(Tools().size()),
                seconds, WarmUpMs / 1000);
    std::fflush(stdout);

    TestWait::For(WarmUpMs);
    // Recoveries during start-up and warm-up are discarded, so only the measured window counts.
    g_recoveries = 0;
    measuring = true;
    const double guiLoad = GuiLoad(seconds);
    // Ticks are collected only in this first window, with the views closed.
    measuring = false;

    // The same actions that closed the views now open them again.
    summaryPrototype->MenuAction()->trigger();
    alertPrototype->ShowAction()->trigger();
    const bool opened = viewsOpen();
    if (!opened)
        std::fprintf(stderr, "the Device Manager and the Alert Manager did not open\n");
    std::printf("Device Manager and Alert Manager open: %d s of metering after %d s of warm-up\n", seconds,
                WarmUpMs / 1000);
    std::fflush(stdout);
    TestWait::For(WarmUpMs);
    const double viewsLoad = GuiLoad(seconds);

    // Silencing every receiver stops new texts, so the daemon's count is final before the link
    // gets up to 5 s to catch up.
    for (int id = 0; id < Receivers; ++id)
        sim.Command(QStringLiteral("silence %1").arg(id));
    const qint64 sent = SentTexts(sim);
    TestWait::Until([&] { return ReceivedTexts(link) >= sent; }, 5000);
    const qint64 received = ReceivedTexts(link);
    met &= Report("texts sent by the receivers / link received", QStringLiteral("%1 / %2").arg(sent).arg(received),
                  "equal", sent > 0 && received == sent);
    met &= Report("lost metering recoveries while measured", QString::number(g_recoveries.load()), "none",
                  g_recoveries.load() == 0);

    std::sort(ticks.begin(), ticks.end());
    // Uses the nearest-rank index size x percent / 100, clamped to the last element. With 1000
    // ticks, p99 reads index 990 and p50 reads index 500.
    const auto percentile = [&ticks](size_t percent) {
        return ticks.empty() ? 0.0 : ticks[std::min(ticks.size() - 1, ticks.size() * percent / 100)] / 1e6;
    };
    std::printf("timer-thread handling per tick over %zu ticks: median %.2f ms, worst %.2f ms\n", ticks.size(),
                percentile(50), ticks.empty() ? 0.0 : ticks.back() / 1e6);
    met &= Report("timer-thread handling per tick, p99", QStringLiteral("%1 ms").arg(percentile(99), 0, 'f', 2),
                  "under 30 ms", !ticks.empty() && percentile(99) < 30.0);
    met &= Report("GUI thread busy (CPU time over wall time)", QStringLiteral("%1 %").arg(guiLoad * 100, 0, 'f', 1),
                  "under 10 %", guiLoad < 0.10);
    met &= Report("GUI thread busy with both views open", QStringLiteral("%1 %").arg(viewsLoad * 100, 0, 'f', 1),
                  "under 30 %", viewsLoad < 0.30);
    // The view figures are taken only when both views opened.
    met &= opened && ViewFigures(framework, alertPrototype);

    met &= vaultMet;
    // The thinning figure runs last, on the first live tool, after all metering figures.
    met &= !Tools().isEmpty() && ThinningFigure(Tools().first());

    // Leaves live mode and waits up to 10 s for the framework to stop before tearing down.
    framework->SetMode(false);
    TestWait::Until([&] { return !framework->IsLive(); }, 10000);
    // The view prototypes let go of their timers while the framework still exists.
    ShutdownPrototypes({&summary, &alert});
    delete framework;
    // The remaining prototypes are shut down after the framework is gone, and the daemon is
    // stopped last. The exit code is 0 only when every target was met.
    ShutdownPrototypes({&ravik, &bands, &calvex});
    RavikInteractor::SetCommandLine({});
    sim.Stop();
    return met ? 0 : 1;
}
