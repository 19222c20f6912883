// How W6 receiver scans end: a Stop gives the receiver that scanned its own
// settings back and leaves every other receiver alone, and a scan whose
// receiver goes quiet ends and frees the link. The hub tool's scanner
// adapters on the shipped band plan, driven through the simulated hub on the
// fake clock; the receivers are VOX1 on hub channel 0 and VOX2 on channel 1.
#include "HubPluginFixture.h"
#include "SimLink.h"

#include "IScanner.h"
#include "InterfaceIds.h"

#include <QJsonObject>

#include <algorithm>

using zvsim::SimW6Receiver;

namespace
{
using Items = QList<QPair<QString, QString>>;

// Two receivers on L1, one with its front panel locked and one without,
// with good RF on their own channels: nothing to raise an alert for.
QJsonObject TwoReceivers(bool vox1Locked)
{
    return SimHubWorld(QStringLiteral(R"(
        {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 3, "lock": %1,
         "rfA": 60, "rfB": 60, "battery": 10},
        {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 5, "lock": %2,
         "rfA": 60, "rfB": 60, "battery": 10})")
                           .arg(vox1Locked ? 0 : 1)
                           .arg(vox1Locked ? 1 : 0));
}

class HubScans : public HubOnSimLinkTest
{
protected:
    explicit HubScans(bool vox1Locked)
        : HubOnSimLinkTest(TwoReceivers(vox1Locked))
    {
    }

    IScanner* Scanner(int channel)
    {
        return dynamic_cast<IScanner*>(
            m_pTool->GetComponentInterface()->Connect(nullptr, IID_IScanner, QString::number(channel)));
    }
    Items Saved()
    {
        Items items;
        m_pTool->SaveSettings(&items, 0);
        return items;
    }
    bool HasScanLinks() { return !Shared().m_scanningLinks.isEmpty(); }

    // Live with a new scene: the tool learns both receivers from the hub, and
    // the start-up grace is over.
    void GoLiveAndLearn()
    {
        m_framework.SetMode(true);
        ASSERT_TRUE(RunUntil([this] { return Holds(0) && Holds(1); }, 4000));
        m_link->Run(7000);
        ASSERT_EQ(Engine()->CountOnlineReceivers(), 2);
        m_learnt = Saved();
        m_original[0] = *Sim(0);
        m_original[1] = *Sim(1);
    }
    // A continuous scan of the first five channels of group 0, or one pass.
    bool StartScan(int channel, bool single = false)
    {
        IScanner* scanner = Scanner(channel);
        scanner->SetBandScan(1, 0, 0, 0, 4);
        scanner->SetSchedule(CTimeStamp(), CTimeStamp(), single);
        return scanner->StartScan();
    }

    // The receiver is taken off its hub channel, or put back as it was then.
    void Unplug(int channel)
    {
        std::vector<SimW6Receiver>& receivers = m_hub->Hub(0)->receivers;
        const auto it = std::find_if(receivers.begin(), receivers.end(),
                                     [channel](const SimW6Receiver& receiver) { return receiver.channel == channel; });
        m_unplugged = *it;
        receivers.erase(it);
    }
    void PlugBackIn() { m_hub->Hub(0)->receivers.push_back(m_unplugged); }

    QStringList Alerts(int channel)
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(channel))
            texts << alert.m_strText;
        return texts;
    }

    // Both receivers end as they were learnt, tuned to their own channel, and
    // the scene says so; no request waits.
    void ExpectBothAsLearnt()
    {
        EXPECT_TRUE(RunUntil(
            [this] {
                return Holds(0) && Holds(1) && !Sim(0)->tuned && !Sim(1)->tuned && Engine()->IsReceiverOnline(0) &&
                       Engine()->IsReceiverOnline(1);
            },
            12000));
        for (int channel : {0, 1}) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(Sim(channel)->lock, m_original[channel].lock);
            EXPECT_EQ(Sim(channel)->channelCode, m_original[channel].channelCode);
            EXPECT_FALSE(Sim(channel)->tuned);
            EXPECT_FALSE(Engine()->IsScanning(channel));
        }
        EXPECT_EQ(Text(Saved()), Text(m_learnt));
        EXPECT_FALSE(Shared().m_bScanInProgress);
        EXPECT_FALSE(HasScanLinks());
        // Levels of their own channels again.
        m_link->Run(3000);
        EXPECT_TRUE(Alerts(-1).isEmpty()) << Alerts(-1).join(QLatin1Char('|')).toStdString();
    }

    Items m_learnt;
    SimW6Receiver m_original[2];
    SimW6Receiver m_unplugged;
};

// Ways a Stop reaches a receiver, with the scans around it.
enum class Stops
{
    // The scan bar's group Stop: every member, VOX1 that scanned and VOX2
    // whose start was refused (one scan per serial link).
    GroupStop,
    // The coordination wizard's Ignore: a Stop for VOX1, whose start was
    // refused because it does not report.
    StartNotReporting,
    // VOX1's start refused while VOX2 scans, then Stop of VOX1; VOX2's scan
    // runs on and is stopped later.
    RefusedBesideAScan,
    // The controls: VOX1 scans one pass, then the Stop that follows a scan
    // that ended; then VOX2 scans and is stopped.
    PassThenNext,
    // VOX1 stopped and VOX2 started at once: the start's settings replace
    // the ones VOX1 was queued to get back.
    StopThenStartAtOnce
};

std::string CaseName(Stops stops)
{
    switch (stops) {
    case Stops::GroupStop:
        return "GroupStop";
    case Stops::StartNotReporting:
        return "StartNotReporting";
    case Stops::RefusedBesideAScan:
        return "RefusedBesideAScan";
    case Stops::PassThenNext:
        return "PassThenNext";
    case Stops::StopThenStartAtOnce:
        return "StopThenStartAtOnce";
    }
    return std::string();
}

struct StopCase
{
    Stops stops;
    bool vox1Locked;
};

class HubScanStop : public HubScans, public ::testing::WithParamInterface<StopCase>
{
protected:
    HubScanStop()
        : HubScans(GetParam().vox1Locked)
    {
    }

    // A Stop for a receiver that does not scan: nothing is sent or changed.
    void StopRefused(int channel)
    {
        const Items before = Saved();
        EXPECT_TRUE(Scanner(channel)->StopScan());
        EXPECT_FALSE(Engine()->IsProgrammingRequested(channel));
        EXPECT_EQ(Text(Saved()), Text(before));
    }
};
}

// Whatever the Stops, a receiver ends with its own front-panel lock and
// tuning: a receiver that scanned gets back what it had before its scan, one
// that did not scan is sent nothing.
TEST_P(HubScanStop, EachReceiverEndsAsItWas)
{
    ASSERT_NE(m_pTool, nullptr);
    GoLiveAndLearn();
    CHB440Data* engine = Engine();
    const auto sweeps = [engine](int channel) { return engine->GetScanTimes(channel).size(); };

    switch (GetParam().stops) {
    case Stops::GroupStop:
        ASSERT_TRUE(StartScan(0));
        EXPECT_FALSE(StartScan(1));
        ASSERT_TRUE(RunUntil([&] { return sweeps(0) >= 1; }, 20000));
        EXPECT_TRUE(Scanner(0)->StopScan());
        StopRefused(1);
        break;
    case Stops::StartNotReporting:
        Sim(0)->battery = 0;
        ASSERT_TRUE(RunUntil([&] { return !engine->IsReporting(0); }, 10000));
        EXPECT_FALSE(StartScan(0));
        StopRefused(0);
        Sim(0)->battery = m_original[0].battery;
        break;
    case Stops::RefusedBesideAScan:
        ASSERT_TRUE(StartScan(1));
        EXPECT_FALSE(StartScan(0));
        ASSERT_TRUE(RunUntil([&] { return sweeps(1) >= 1; }, 20000));
        StopRefused(0);
        EXPECT_TRUE(engine->IsScanning(1));
        EXPECT_TRUE(Scanner(1)->StopScan());
        break;
    case Stops::PassThenNext:
        ASSERT_TRUE(StartScan(0, true));
        ASSERT_TRUE(RunUntil([&] { return !Scanner(0)->IsScanBusy(); }, 20000));
        EXPECT_EQ(sweeps(0), 1);
        ASSERT_TRUE(RunUntil([&] { return Holds(0); }, 3000));
        StopRefused(0);
        ASSERT_TRUE(StartScan(1));
        ASSERT_TRUE(RunUntil([&] { return sweeps(1) >= 1; }, 20000));
        EXPECT_TRUE(Scanner(1)->StopScan());
        break;
    case Stops::StopThenStartAtOnce:
        ASSERT_TRUE(StartScan(0));
        ASSERT_TRUE(RunUntil([&] { return sweeps(0) >= 1; }, 20000));
        EXPECT_TRUE(Scanner(0)->StopScan());
        ASSERT_TRUE(StartScan(1));
        ASSERT_TRUE(RunUntil([&] { return sweeps(1) >= 1; }, 20000));
        EXPECT_TRUE(Scanner(1)->StopScan());
        break;
    }
    ExpectBothAsLearnt();
}

INSTANTIATE_TEST_SUITE_P(Cases, HubScanStop,
                         ::testing::Values(StopCase{Stops::GroupStop, true}, StopCase{Stops::GroupStop, false},
                                           StopCase{Stops::StartNotReporting, true},
                                           StopCase{Stops::StartNotReporting, false},
                                           StopCase{Stops::RefusedBesideAScan, true},
                                           StopCase{Stops::RefusedBesideAScan, false},
                                           StopCase{Stops::PassThenNext, true}, StopCase{Stops::PassThenNext, false},
                                           StopCase{Stops::StopThenStartAtOnce, true},
                                           StopCase{Stops::StopThenStartAtOnce, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return CaseName(info.param.stops) +
                                    (info.param.vox1Locked ? "Vox1Locked" : "Vox2Locked");
                         });

namespace
{
struct QuietCase
{
    // "Enable W6 Battery Meters".
    bool meters;
    // VOX1 comes back after a return to design mode and a "Copy Scene to
    // Hardware", else while still live.
    bool backAfterDesign;
    bool vox1Locked;
};

class HubScanQuiet : public HubScans, public ::testing::WithParamInterface<QuietCase>
{
protected:
    HubScanQuiet()
        : HubScans(GetParam().vox1Locked)
    {
        // The meters start on; the menu switches them off.
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
    }
};
}

// VOX1 unplugged in the middle of its one-pass scan, as the coordination
// wizard runs it: as long after its last report as would make a receiver
// "Not responding", its scan ends with no sweep to take, it shows "Not
// responding", and VOX2 may scan. Back, it gets its own settings again.
TEST_P(HubScanQuiet, TheScanEndsAndTheReceiverGetsItsSettingsBack)
{
    ASSERT_NE(m_pTool, nullptr);
    GoLiveAndLearn();
    CHB440Data* engine = Engine();
    IScanner* scanner = Scanner(0);
    ASSERT_TRUE(StartScan(0, true));
    ASSERT_TRUE(RunUntil([&] { return scanner->GetScanTimes().size() == 1; }, 20000));
    int step = 0;
    int channelized = 0;
    double progress = 0;
    scanner->GetScanSetup(nullptr, nullptr, &step, nullptr, nullptr, nullptr, &progress, &channelized);
    ASSERT_GT(progress, 0.0);
    ASSERT_LT(progress, 1.0);
    Unplug(0);
    const qint64 unplugged = m_clock.MonotonicMs();

    // While a scan runs, a receiver is "Not responding" 8 s after its last report.
    ASSERT_TRUE(RunUntil([&] { return !scanner->IsScanBusy(); }, 10000));
    EXPECT_GT(m_clock.MonotonicMs() - unplugged, 7500);
    EXPECT_TRUE(m_log.HasLine("W6: Receiver 0 stopped reporting during its scan; the scan ends"));
    // The pass was not finished: the wizard finds no sweep, and asks.
    EXPECT_TRUE(scanner->GetScanTimes().isEmpty());
    EXPECT_FALSE(Shared().m_bScanInProgress);
    EXPECT_FALSE(HasScanLinks());
    m_link->Run(5000);
    EXPECT_FALSE(engine->IsReceiverOnline(0));
    EXPECT_TRUE(engine->GetReceiverStatus(0) & CHB440Data::StatusOffline);
    EXPECT_EQ(Alerts(0), QStringList({"VOX1: Not responding"}));
    EXPECT_EQ(Text(Saved()), Text(m_learnt));

    // The link is free: VOX2 scans.
    ASSERT_TRUE(Scanner(1)->CanStartScan());
    ASSERT_TRUE(StartScan(1));
    EXPECT_TRUE(RunUntil([&] { return engine->GetScanTimes(1).size() >= 2; }, 20000));
    EXPECT_TRUE(Scanner(1)->StopScan());

    if (GetParam().backAfterDesign) {
        GoToDesignMode();
        PlugBackIn();
        m_framework.SetMode(true);
    } else {
        PlugBackIn();
    }
    ExpectBothAsLearnt();
}

INSTANTIATE_TEST_SUITE_P(Cases, HubScanQuiet,
                         ::testing::Values(QuietCase{true, false, true}, QuietCase{false, false, true},
                                           QuietCase{true, true, true}, QuietCase{false, true, true},
                                           QuietCase{true, false, false}, QuietCase{false, true, false}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                             return QStringLiteral("Meters%1Back%2Vox1%3")
                                 .arg(info.param.meters ? "On" : "Off")
                                 .arg(info.param.backAfterDesign ? "AfterDesign" : "Live")
                                 .arg(info.param.vox1Locked ? "Locked" : "Unlocked")
                                 .toStdString();
                         });
