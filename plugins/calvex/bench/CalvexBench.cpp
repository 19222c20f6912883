// calvex_bench: the KT7 plug-in under load. 256 simulated KT7D receivers (every
// hardware id) on the simulated daemon, the real framework with the network
// link, the KT7 band plan and the KT7 plug-in: the time from going live until
// all 512 metering subscriptions are confirmed, then metering at 250 ms per
// channel (2048 samples a second). Prints each figure beside its target and
// ends with a non-zero code when one is missed.
//
//   calvex_bench [--seconds N]      (default 60)
#include "BandManagerCalvexPlugin.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CRavikPrototype.h"
#include "CalvexPlugin.h"
#include "Framework.h"
#include "InterfaceIds.h"
#include "PluginShutdown.h"
#include "RavikInteractor.h"
#include "RavikPlugin.h"
#include "RavikSimulator.h"
#include "TestWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr int Receivers = 256;
constexpr int Channels = 2 * Receivers;
constexpr int WarmUpMs = 10000;

std::atomic<int> g_recoveries{0};

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("Attempting lost metering")))
        ++g_recoveries;
    if (type >= QtWarningMsg && !message.startsWith(QLatin1String("QStandardPaths"))
        && !message.startsWith(QLatin1String("Sorry, not implemented")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool Report(const char* what, const QString& figure, const char* target, bool met)
{
    std::printf("%-46s %-22s target %-18s %s\n", what, qPrintable(figure), target, met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

QString World()
{
    QStringList receivers;
    for (int id = 0; id < Receivers; ++id)
        receivers.append(
            QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": %1, \"band\": \"A\", \"version\": \"1.147\"}").arg(id));
    return QStringLiteral("{\"receivers\": [%1]}").arg(receivers.join(QLatin1Char(',')));
}

qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QList<CCalvexTool*> Tools()
{
    QList<CCalvexTool*> tools;
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
        tools.append(qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget()));
    return tools;
}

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

qint64 SentTexts(RavikSimulator& sim)
{
    qint64 sent = 0;
    static const QRegularExpression texts(QStringLiteral("texts (\\d+)"));
    for (const QRegularExpressionMatch& match : texts.globalMatch(sim.Command(QStringLiteral("stats"))))
        sent += match.captured(1).toLongLong();
    return sent;
}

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));
    qInstallMessageHandler(Quiet);

    int seconds = 60;
    const QStringList arguments = QApplication::arguments();
    const int at = static_cast<int>(arguments.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < arguments.size())
        seconds = qMax(1, arguments.at(at + 1).toInt());

    RavikSimulator sim;
    sim.SetProgram(QStringLiteral(ZARVO_BIN_DIR "/Ravik"));
    if (!sim.Start(World())) {
        std::fprintf(stderr, "the simulated daemon did not start\n");
        return 2;
    }
    QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), sim.UdpPort());
    RavikInteractor::SetCommandLine({QStringLiteral("calvex_bench"), QStringLiteral("-no-ravik-autostart")});
    QSettings().setValue(QStringLiteral("Band Directory"), QStringLiteral(CALVEX_BENCH_BAND_DIR));

    RavikPlugin ravik;
    BandManagerCalvexPlugin bands;
    CalvexPlugin calvex;
    auto* framework = new Framework;
    framework->SetPluginSource([&] { return QObjectList{&ravik, &bands, &calvex}; });
    framework->LoadPlugins();
    if (!TestWait::Until([&] { return framework->GetComponents(IID_IZarvoPrototype, 1).size() == 3; }, 30000)) {
        std::fprintf(stderr, "the plug-ins did not load\n");
        return 2;
    }
    auto* linkComponent = static_cast<CComponentControl::XZarvoComponent*>(ravik.GetPrototypeComponent());
    auto* link = dynamic_cast<CRavikPrototype*>(linkComponent->m_pOwner);

    QMutex tickMutex;
    std::vector<qint64> ticks;
    std::atomic<bool> measuring{false};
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
    const qint64 liveMs = live.elapsed();
    std::printf("all tools made after %lld ms, all ready after %lld ms\n", toolsMs, readyMs);
    bool met = Report("going live to 512 confirmed meter subscriptions",
                      QStringLiteral("%1 ms (%2)").arg(liveMs).arg(ConfirmedMeters()), "under 10000 ms",
                      confirmed && liveMs < 10000);
    std::printf("%d tools, %d s of metering at 250 ms per channel after %d s of warm-up\n", int(Tools().size()),
                seconds, WarmUpMs / 1000);
    std::fflush(stdout);

    TestWait::For(WarmUpMs);
    g_recoveries = 0;
    measuring = true;
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = ThreadCpuNs();
    TestWait::For(seconds * 1000);
    const double guiLoad = double(ThreadCpuNs() - cpuBefore) / (double(wall.nsecsElapsed()) + 1.0);
    measuring = false;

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
    const auto percentile = [&ticks](size_t percent) {
        return ticks.empty() ? 0.0 : ticks[std::min(ticks.size() - 1, ticks.size() * percent / 100)] / 1e6;
    };
    std::printf("timer-thread handling per tick over %zu ticks: median %.2f ms, worst %.2f ms\n", ticks.size(),
                percentile(50), ticks.empty() ? 0.0 : ticks.back() / 1e6);
    met &= Report("timer-thread handling per tick, p99", QStringLiteral("%1 ms").arg(percentile(99), 0, 'f', 2),
                  "under 30 ms", !ticks.empty() && percentile(99) < 30.0);
    met &= Report("GUI thread busy (CPU time over wall time)", QStringLiteral("%1 %").arg(guiLoad * 100, 0, 'f', 1),
                  "under 10 %", guiLoad < 0.10);

    framework->SetMode(false);
    TestWait::Until([&] { return !framework->IsLive(); }, 10000);
    delete framework;
    ShutdownPrototypes({&ravik, &bands, &calvex});
    RavikInteractor::SetCommandLine({});
    sim.Stop();
    return met ? 0 : 1;
}
