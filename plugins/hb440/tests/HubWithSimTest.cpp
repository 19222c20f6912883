// The hub engines and the simulated hubs in process, on the fake clock.
#include "HubTestSupport.h"
#include "SimLink.h"

#include "BandManagerStart.h"
#include "IBandManager.h"

#include <QJsonDocument>

#include <cmath>

using zvsim::SimHub;
using zvsim::SimHandshake;

namespace
{
// L1 group "01" (code 0): 470.100, 470.500, 471.000, 471.600, 472.050 MHz ...
QJsonObject World()
{
    // Hub 0's two receivers are what LearnHub0 waits for by name, and hub 2 is the second address
    // the discovery test expects. The scan test checks its levels against m_hub->LevelAt for this
    // spectrum.
    const QString json = QStringLiteral(R"({"device": "hub", "bandDirectory": "%1",
        "spectrum": {"noiseFloor": -104, "carriers": [
            {"mhz": 470.1, "dB": -52}, {"mhz": 470.5, "dB": -81}, {"mhz": 471.0, "dB": -63},
            {"mhz": 472.05, "dB": -70.3}]},
        "hubs": [{"address": 0, "receivers": [
                     {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 0, "rfA": 50},
                     {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 5, "squelch": 23}]},
                 {"address": 2, "receivers": [{"channel": 8, "name": "SPARE", "band": 2}]}]})")
                             .arg(ShippedDataDir(QStringLiteral("Bands")));
    // On a parse error QJsonDocument::fromJson gives a null document, whose object() is empty. A
    // broken literal therefore reaches SimHub::Create as an empty object.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Each test gets a fresh simulated hub, a SimLink on the fixture's fake clock, and a discovery
// engine that is already registered with the link.
class HubWithSim : public ::testing::Test
{
protected:
    HubWithSim()
        : m_shared(CHB440SharedState::Instance())
    {
        // CHB440SharedState is a process-wide instance, so its scan flag, battery-check start and
        // live time would otherwise carry over from earlier tests.
        m_shared.Reset();
        QString error;
        m_hub = SimHub::Create(World(), &error);
        // The text in error is Create's own message, streamed into the failure output.
        EXPECT_TRUE(m_hub) << error.toStdString();
        m_link = std::make_unique<SimLink>(*m_hub, m_clock);
        // The discovery engine is built with no owner and a last argument of -1, where the hub-0
        // engine in LearnHub0 uses &m_owner and 0.
        m_discovery = std::make_unique<CHB440Data>(nullptr, ShippedW6Plan(), 0, -1);
        m_link->SetDiscovery(m_discovery.get());
    }

    // Live mode with a hub tool for hub 0, run until both receivers are known.
    void LearnHub0()
    {
        m_owner.m_bLive = true;
        m_discovery->SetLive(true);
        m_engine = std::make_unique<CHB440Data>(&m_owner, ShippedW6Plan(), 0, 0);
        m_engine->SetLive(true);
        // AddHub inserts the engine ahead of the discovery engine in the link's device list, so
        // Digest offers it replies before discovery.
        m_link->AddHub(m_engine.get());
        // Each Poll advances 20 ms, so the 3000 ms bound allows at most 150 polls. The names are
        // the ones World gives channels 0 and 1 of hub 0.
        ASSERT_TRUE(m_link->RunUntil(
            [this] { return m_engine->GetReceiverName(0) == "VOX1" && m_engine->GetReceiverName(1) == "VOX2"; },
            3000));
    }

    // The result of Receiver is dereferenced unchecked, so channel must be 0 or 1, the two that
    // World defines for hub 0.
    zvsim::SimW6Receiver& Sim(int channel) { return *m_hub->Receiver(0, channel); }

    FakeClock m_clock;
    LogCapture m_log;
    CHB440SharedState& m_shared;
    FakeHubOwner m_owner;
    std::unique_ptr<SimHub> m_hub;
    std::unique_ptr<SimLink> m_link;
    std::unique_ptr<CHB440Data> m_discovery;
    std::unique_ptr<CHB440Data> m_engine;
};
}

TEST_F(HubWithSim, DiscoveryFindsTheHubs)
{
    m_discovery->SetLive(true);
    // Digest adds an address to m_foundHubs only once, so the list stops at 2 entries even though
    // discovery keeps polling.
    ASSERT_TRUE(m_link->RunUntil([this] { return m_link->m_foundHubs.size() == 2; }, 2000));
    EXPECT_EQ(m_link->m_foundHubs, QList<int>({0, 2}));
    // Only results equal to CHB440Data::RequestSeen count here, and none are expected from these
    // hubs.
    EXPECT_EQ(m_link->m_nRequestsSeen, 0);
}

TEST_F(HubWithSim, HubEngineLearnsItsReceivers)
{
    LearnHub0();
    EXPECT_EQ(m_engine->GetBandCode(0), 1);
    EXPECT_EQ(m_engine->GetGroup(0), 0);
    EXPECT_EQ(m_engine->GetChannel(0), 0);
    EXPECT_EQ(m_engine->GetChannel(1), 5);
    // The sim's raw squelch for VOX2 is 23, and it reads back as 5.0 through the engine.
    EXPECT_FLOAT_EQ(m_engine->GetSquelch(1), 5.0f);
    EXPECT_FALSE(m_engine->IsLocked(0));
    EXPECT_FALSE(m_engine->IsInUse(2));
    EXPECT_TRUE(m_log.HasLine("Discovery (1)"));

    // Past the start-up grace the receivers stay online on their reports.
    m_link->Run(8000);
    EXPECT_EQ(m_engine->CountOnlineReceivers(), 2);
    EXPECT_EQ(m_engine->GetReceiverStatus(0), 0);
    // rfA 50 in World gives 4 meter segments on antenna A.
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelA), 4);
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::Battery), 1);
    EXPECT_TRUE(m_engine->IsHubConnected());

    // A silent hub drops out.
    m_hub->Faults().silent = true;
    // Silence lasting 4500 ms of fake time is enough for the engine to see the hub as disconnected
    // and the receiver as offline.
    m_link->Run(4500);
    EXPECT_FALSE(m_engine->IsHubConnected());
    EXPECT_EQ(m_engine->GetReceiverStatus(0), CHB440Data::StatusOffline);
}

TEST_F(HubWithSim, PushedSettingsReachTheReceiver)
{
    LearnHub0();
    // The squelch is passed as 5.0f, and the sim's raw value stays 23, matching the read-back in
    // HubEngineLearnsItsReceivers.
    ASSERT_TRUE(m_engine->ProgramReceiver(1, 1, 2, 7, 5.0f, true, "Lead b"));
    ASSERT_TRUE(m_link->RunUntil([this] { return !m_engine->IsProgrammingRequested(1); }, 2000));
    EXPECT_EQ(Sim(1).groupCode, 2);
    EXPECT_EQ(Sim(1).channelCode, 7);
    EXPECT_EQ(Sim(1).squelch, 23);
    EXPECT_EQ(Sim(1).lock, 0);
    // The sim stores the name as 8 bytes, padded with spaces.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Sim(1).name.data()), 8), "LEAD b  ");
    // Exactly one settings transfer reached the hub.
    EXPECT_EQ(m_hub->GetCounters().settings, 1);
    EXPECT_FALSE(m_engine->IsProgrammingOverdue(1));
}

// A hub that says nothing at all tells nothing of its receivers'
// programming: they are not responding.
TEST_F(HubWithSim, UnansweredProgrammingIsOverdueOnceItsRetryFails)
{
    const struct
    {
        const char* what;
        bool silent;
        SimHandshake handshake;
        int delayMs;
    } cases[] = {{"silent", true, SimHandshake::Ack, 0},
                 {"NAK", false, SimHandshake::Nak, 0},
                 {"late", false, SimHandshake::Ack, 350}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new link per case resets its poll position, claim and partial frame. Clearing the
        // faults before LearnHub0 lets each case learn the hub cleanly, and LearnHub0 replaces
        // m_engine.
        m_link = std::make_unique<SimLink>(*m_hub, m_clock);
        m_link->SetDiscovery(m_discovery.get());
        m_hub->Faults() = zvsim::SimHubFaults();
        LearnHub0();
        m_hub->Faults().silent = c.silent;
        m_hub->Faults().headerHandshake = c.handshake;
        m_hub->Faults().replyDelayMs = c.delayMs;
        m_log.Clear();
        ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 1, 1, 0.0f, false, "VOX1"));
        // 2900 ms, then 1100 ms: the request may only turn overdue between 2900 and 4000 ms.
        m_link->Run(2900);
        EXPECT_FALSE(m_engine->IsProgrammingOverdue(0));
        // The first transfer that failed is not held against the request:
        // it is late once the one that follows fails too.
        m_link->Run(1100);
        // The silent case never counts as overdue. Instead it waits for the receiver to go
        // offline.
        EXPECT_EQ(m_engine->IsProgrammingOverdue(0), !c.silent);
        if (c.silent)
            EXPECT_TRUE(m_link->RunUntil([&] { return !m_engine->IsReceiverOnline(0); }, 4000));
        EXPECT_TRUE(m_log.HasLine("Timeout on MIDI file transfer."));
        // No case lets the new group code 1 reach the sim.
        EXPECT_EQ(Sim(0).groupCode, 0);
    }
}

TEST_F(HubWithSim, LateButTimelyHandshakesStillProgram)
{
    LearnHub0();
    // A 250 ms delay still programs, whereas 350 ms in the previous test times out.
    m_hub->Faults().replyDelayMs = 250;
    m_hub->Faults().splitBytes = 5;
    ASSERT_TRUE(m_engine->ProgramReceiver(0, 1, 1, 1, 0.0f, false, "VOX1"));
    ASSERT_TRUE(m_link->RunUntil([this] { return !m_engine->IsProgrammingRequested(0); }, 3000));
    EXPECT_EQ(Sim(0).groupCode, 1);
    EXPECT_FALSE(m_log.HasLine("Timeout on MIDI file transfer."));
}

TEST_F(HubWithSim, ReceiverOfAnotherBandIsFlagged)
{
    LearnHub0();
    // The 6000 ms run lets the engine poll the hub further before programming.
    m_link->Run(6000);
    // Band 2 differs from the receiver's L1, which has code 1.
    ASSERT_TRUE(m_engine->ProgramReceiver(0, 2, 0, 0, 0.0f, false, "VOX1"));
    ASSERT_TRUE(m_link->RunUntil([this] { return m_log.HasLine("Country mismatch."); }, 2000));
    EXPECT_TRUE(m_engine->HasBadCountry(0, nullptr));
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_EQ(m_engine->GetReceiverStatus(0), CHB440Data::StatusBadCountry);
}

TEST_F(HubWithSim, ScanMatchesTheSpectrumAndRestoresTheLock)
{
    LearnHub0();
    m_link->Run(6000);
    ASSERT_FALSE(m_engine->IsLocked(0));
    // The scan covers positions 0 to 4 of group 0 on receiver 0, so five levels are expected.
    m_engine->SetScanRange(0, 0, 0, 0, 4);
    ASSERT_TRUE(m_engine->CanStartScan(0));
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    // The sim's lock drops to 0 while the receiver scans.
    ASSERT_TRUE(m_link->RunUntil([this] { return Sim(0).lock == 0; }, 2000));
    ASSERT_TRUE(m_link->RunUntil([this] { return m_engine->GetReceiver(0)->GetSweepCount() >= 2; }, 30000));

    const QVector<float> levels = m_engine->GetScanLevels(0, 0);
    ASSERT_EQ(levels.size(), 5);
    IBandManager* plan = ShippedW6Plan();
    for (int position = 0; position < 5; ++position) {
        const double expected = m_hub->LevelAt(plan->GetFrequency(1, 0, position));
        // The tolerance of 1.22 dB is one level-code step, as in ReceiverScan's Db conversion.
        EXPECT_NEAR(levels[position], expected, 1.22) << position;
    }
    // The receiver stayed online and kept its own group and channel.
    EXPECT_TRUE(m_engine->IsReceiverOnline(0));
    EXPECT_EQ(m_engine->GetChannel(0), 0);
    // More than 5 tunes were sent, so the five positions were tuned more than once.
    EXPECT_GT(m_hub->GetCounters().tunes, 5);

    // Ending the scan programs the lock back, which the next RunUntil waits for.
    ASSERT_TRUE(m_engine->EndReceiverScan(0));
    ASSERT_TRUE(m_link->RunUntil([this] { return !m_engine->IsProgrammingRequested(0); }, 3000));
    EXPECT_EQ(Sim(0).lock, 1);
    EXPECT_FALSE(Sim(0).tuned);
    EXPECT_FALSE(m_engine->IsLocked(0));
    EXPECT_FALSE(m_shared.m_bScanInProgress);
}
