// ravik_bench: the network link under load. 256 simulated receivers each send
// a text every 125 ms (2048 datagrams a second) to 257 listeners; then one
// 100,000-byte firmware download; last, the switch to design mode while the
// daemon the link started ignores the request to end. Prints each figure
// beside its target and ends with a non-zero code when one is missed.
//
//   ravik_bench [--seconds N]      (default 60)
#include "CRavikPrototype.h"
#include "ChildProcesses.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"
#include "RavikInteractor.h"
#include "RavikSimulator.h"
#include "TestWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// At one text per 125 ms, each receiver sends 8 texts a second, so the 256 receivers send 2048 a
// second.
constexpr int Receivers = 256;
constexpr int Listeners = 257;
constexpr int TextIntervalMs = 125;
constexpr int ImageBytes = 100000;
// Hardware id of the extra receiver used only for the download; World gives it no text interval,
// so it adds no load.
constexpr int FirmwareReceiver = 1000;

// Drops debug messages and any message starting with QStandardPaths, and prints every other
// message to stderr.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type >= QtWarningMsg && !message.startsWith(QLatin1String("QStandardPaths")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Counts texts delivered to one listener; the count is atomic so main can read it while delivery
// goes on.
class CountingListener : public IRavikListener
{
public:
    explicit CountingListener(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikListener; }
    void OnMessage(quint32, const QString&) override { ++m_nTexts; }

    IZarvoComponent* m_pOwner;
    std::atomic<qint64> m_nTexts{0};
};

class CountingActivator : public IRavikActivator
{
public:
    explicit CountingActivator(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikActivator; }
    // Takes every receiver offered and records its id, so Count tells main when all 257 (256 plus
    // the firmware receiver) are online.
    int Activate(quint32 clientId, const QString&, const QString&) override
    {
        QMutexLocker locker(&m_mutex);
        m_ids.append(clientId);
        return ACTIVATE_TAKEN;
    }
    void ClientLost(quint32) override {}
    int Count()
    {
        QMutexLocker locker(&m_mutex);
        return static_cast<int>(m_ids.size());
    }

    IZarvoComponent* m_pOwner;
    QMutex m_mutex;
    QList<quint32> m_ids;
};

// One fake tool per listener, added to the framework and connected to the prototype through
// IID_IRavikSender; tool is declared first, so it exists when listener is built from it.
struct Listening
{
    explicit Listening(FakeFramework& framework, IZarvoComponent* prototype)
        : tool(new FakeTool)
        , listener(tool->GetComponentInterface())
    {
        tool->Provide(IID_IRavikListener, &listener);
        framework.AddComponent(tool->GetComponentInterface());
        prototype->Connect(tool->GetComponentInterface(), IID_IRavikSender, QString());
    }
    FakeTool* tool;
    CountingListener listener;
};

// Prints one row of the result table and returns met, so main can AND it into the final outcome.
bool Report(const char* what, const QString& figure, const char* target, bool met)
{
    std::printf("%-44s %-22s target %-18s %s\n", what, qPrintable(figure), target, met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

// JSON world for the simulator: hardware ids 1 to 256 each send one text every TextIntervalMs, and
// one more receiver has id FirmwareReceiver and no text.
QString World()
{
    QStringList receivers;
    for (int id = 1; id <= Receivers; ++id)
        receivers.append(QStringLiteral("{\"model\": \"KT7S\", \"hardwareId\": %1, \"band\": \"A\", "
                                        "\"textIntervalMs\": %2, \"text\": \"SAMPLE 1 RSSI -70 -72\"}")
                             .arg(id)
                             .arg(TextIntervalMs));
    receivers.append(QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": %1, \"band\": \"A\"}").arg(FirmwareReceiver));
    return QStringLiteral("{\"receivers\": [%1]}").arg(receivers.join(QLatin1Char(',')));
}
}

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Test mode and a temporary settings path keep the run from reading or changing the user's
    // real settings.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));
    qInstallMessageHandler(Quiet);

    int seconds = 60;
    const QStringList arguments = QApplication::arguments();
    // Index 0 is the program itself, so only later positions count; a value that is not a number
    // converts to 0, and qMax turns that into 1 second.
    const int at = static_cast<int>(arguments.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < arguments.size())
        seconds = qMax(1, arguments.at(at + 1).toInt());

    RavikSimulator sim;
    sim.SetProgram(QStringLiteral(ZARVO_BIN_DIR "/Ravik"));
    if (!sim.Start(World())) {
        std::fprintf(stderr, "the simulated daemon did not start\n");
        return 2;
    }
    // The link reads the simulator's UDP port from these settings; -no-ravik-autostart keeps it
    // from starting a daemon of its own during the load phase.
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), sim.UdpPort());
    RavikInteractor::SetCommandLine({QStringLiteral("ravik_bench"), QStringLiteral("-no-ravik-autostart")});

    FakeFramework framework;
    auto* prototype = new CRavikPrototype;
    IZarvoComponent* component = prototype->GetComponentInterface();
    framework.AddComponent(component);
    auto* taker = new FakeTool;
    CountingActivator activator(taker->GetComponentInterface());
    taker->Provide(IID_IRavikActivator, &activator);
    framework.AddComponent(taker->GetComponentInterface());
    std::vector<std::unique_ptr<Listening>> listeners;
    for (int i = 0; i < Listeners; ++i)
        listeners.push_back(std::make_unique<Listening>(framework, component));

    QMutex tickMutex;
    std::vector<qint64> drains;
    std::atomic<bool> measuring{false};
    // Only ticks that handled events during the measured window are recorded, so warm-up and idle
    // ticks don't lower the percentiles.
    prototype->SetTickObserver([&](qint64 nsecs, int events) {
        if (!measuring || events == 0)
            return;
        QMutexLocker locker(&tickMutex);
        drains.push_back(nsecs);
    });

    // Run mode brings the link online; the bench waits up to 30 s for all 257 receivers to be
    // offered.
    framework.SetMode(true);
    if (!TestWait::Until([&] { return activator.Count() == Receivers + 1; }, 30000)) {
        std::fprintf(stderr, "only %d receivers were offered\n", activator.Count());
        return 2;
    }
    std::printf("%d receivers online, %d listeners, %d s at one text per %d ms each\n", Receivers, Listeners, seconds,
                TextIntervalMs);
    std::fflush(stdout);

    // Load: warm-up, then the measured run.
    TestWait::For(1000);
    measuring = true;
    TestWait::For(seconds * 1000);
    measuring = false;
    // Silencing every receiver stops the flow, so the simulator's count is final when it is
    // compared.
    for (int id = 1; id <= Receivers; ++id)
        sim.Command(QStringLiteral("silence %1").arg(id));
    qint64 sent = 0;
    const QString stats = sim.Command(QStringLiteral("stats"));
    static const QRegularExpression texts(QStringLiteral("texts (\\d+)"));
    // Adds every "texts N" figure in the stats reply, so sent is the total across all matches.
    for (const QRegularExpressionMatch& match : texts.globalMatch(stats))
        sent += match.captured(1).toLongLong();
    static const QRegularExpression refused(QStringLiteral("refused (\\d+)"));
    const QRegularExpressionMatch refusedMatch = refused.match(stats);
    if (refusedMatch.hasMatch() && refusedMatch.captured(1).toInt() > 0)
        std::printf("the simulator's system refused %s datagrams\n", qPrintable(refusedMatch.captured(1)));
    // Delivery gets up to 5 s to bring the first listener level with sent, then 300 ms more for
    // the others.
    TestWait::Until([&] { return listeners.front()->listener.m_nTexts.load() >= sent; }, 5000);
    TestWait::For(300);
    qint64 fewest = sent;
    qint64 most = 0;
    for (const auto& listening : listeners) {
        fewest = qMin(fewest, listening->listener.m_nTexts.load());
        most = qMax(most, listening->listener.m_nTexts.load());
    }
    // Only the link's per-client received counts for ids other than its own are added, so the
    // figure covers receivers' texts alone.
    qint64 received = 0;
    const auto statistics = prototype->GetTrafficStatistics();
    for (auto entry = statistics.cbegin(); entry != statistics.cend(); ++entry)
        if (entry.key() != prototype->GetLink()->GetOwnClientId())
            received += entry.value().received;

    bool met = true;
    met &= Report("texts sent by the simulator / link received", QStringLiteral("%1 / %2").arg(sent).arg(received),
                  "equal", sent > 0 && received == sent);
    met &= Report("texts each listener heard (fewest / most)", QStringLiteral("%1 / %2").arg(fewest).arg(most),
                  "all sent", fewest == sent && most == sent);
    std::sort(drains.begin(), drains.end());
    // Nearest-rank percentile of the sorted drains, nanoseconds to ms: with 480 ticks, p99 takes
    // index min(479, 480*99/100 = 475) = 475.
    const auto percentile = [&drains](size_t percent) {
        return drains.empty() ? 0.0 : drains[std::min(drains.size() - 1, drains.size() * percent / 100)] / 1e6;
    };
    const double p99 = percentile(99);
    std::printf("drain per tick over %zu ticks: median %.2f ms, worst %.2f ms\n", drains.size(), percentile(50),
                drains.empty() ? 0.0 : drains.back() / 1e6);
    met &= Report("drain per tick, p99", QStringLiteral("%1 ms").arg(p99, 0, 'f', 2), "under 10 ms",
                  !drains.empty() && p99 < 10.0);
    // The queue's largest size during the run must stay at or below 1,000 entries.
    met &= Report("input queue high-water", QString::number(prototype->GetInputQueueHighWater()), "at most 1,000",
                  prototype->GetInputQueueHighWater() <= 1000);

    // One firmware download with the network quiet.
    QFile image(home.filePath(QStringLiteral("image.bin")));
    // The image goes in the temporary home directory and is removed with it.
    image.open(QIODevice::WriteOnly);
    image.write(QByteArray(ImageBytes, '\x21'));
    image.close();
    auto* downloader = dynamic_cast<IRavikDownloader*>(component->GetInterface(IID_IRavikDownloader));
    QElapsedTimer elapsed;
    elapsed.start();
    // The timer covers the whole transfer: status is polled until it leaves BUSY or 30 s pass, and
    // only COMPLETE under 1000 ms counts as met.
    downloader->StartDownload(sim.ClientId(FirmwareReceiver), image.fileName(), 4, 2);
    int state = 0;
    TestWait::Until([&] {
        downloader->GetStatus(&state, nullptr, nullptr);
        return state != IRavikDownloader::DOWNLOAD_STATE_BUSY;
    }, 30000);
    const qint64 downloadMs = elapsed.elapsed();
    met &= Report("100,000-byte download", QStringLiteral("%1 ms").arg(downloadMs), "under 1000 ms",
                  state == IRavikDownloader::DOWNLOAD_STATE_COMPLETE && downloadMs < 1000);

    // Leaving run mode takes the link offline before the daemon phase.
    framework.SetMode(false);

    // The switch to design mode while the daemon the link started ignores the
    // polite request (a stopped process cannot act on it).
    RavikInteractor::SetCommandLine({QStringLiteral("ravik_bench")});
    qputenv("ZARVO_SIM_RAVIK_PORT", "0");
    qputenv("ZARVO_SIM_RAVIK_BANDS", RavikSimulator::BandDirectory().toLocal8Bit());
    // Ravik children that already exist are listed first, so the one the link starts can be told
    // apart.
    const QList<qint64> before = ChildProcesses::Of(QCoreApplication::applicationPid(), "Ravik");
    framework.SetMode(true);
    QList<qint64> started;
    TestWait::Until([&] {
        started = ChildProcesses::Of(QCoreApplication::applicationPid(), "Ravik");
        for (qint64 pid : before)
            started.removeAll(pid);
        return !started.isEmpty();
    });
    // Exactly one new child is needed to know which pid to stop; any other count is reported as
    // missed.
    if (started.size() == 1) {
        ::kill(static_cast<pid_t>(started.first()), SIGSTOP);
        elapsed.restart();
        framework.SetMode(false);
        const qint64 switchMs = elapsed.elapsed();
        met &= Report("switch to design mode, daemon ignoring it", QStringLiteral("%1 ms").arg(switchMs),
                      "under 50 ms", switchMs < 50);
    } else {
        framework.SetMode(false);
        met &= Report("switch to design mode, daemon ignoring it", QStringLiteral("no daemon started"), "under 50 ms",
                      false);
    }

    // Listeners and the taker are removed before the prototype, and the simulator stops last.
    for (const auto& listening : listeners)
        framework.RemoveComponent(listening->tool->GetComponentInterface());
    framework.RemoveComponent(taker->GetComponentInterface());
    framework.RemoveComponent(component);
    sim.Stop();
    // 0 when every target is met and 1 when one is missed; setup failures returned 2 earlier.
    return met ? 0 : 1;
}
