#include "HubTestSupport.h"

#include "FakeBandManager.h"

#include <cmath>

namespace
{
class ReceiverScan : public HubEngineTest
{
protected:
    // Receiver 0 present on L1, live for long.
    void SetUp() override
    {
        LiveLongAgo();
        LearnReceiver({});
    }
    W6Data& Record() { return *m_engine->GetReceiver(0); }
    // One antenna-B report of the level code; keeps the receiver present.
    void ReportB(int code)
    {
        m_clock.AdvanceMs(10);
        const unsigned char battery = 8;
        Record().SetParameter(&battery, W6Data::Battery, false);
        const unsigned char level = static_cast<unsigned char>(code);
        Record().SetParameter(&level, W6Data::RfLevelB, false);
    }
    static float Db(int code) { return static_cast<float>(code) * 1.22f - 120.5f; }
};
}

TEST_F(ReceiverScan, SpreadModeMeasuresEveryFifthPosition)
{
    Record().SetScanRange(0, 1, 0, 9);
    ASSERT_TRUE(Record().BeginScan());
    EXPECT_EQ(Record().GetSampleQueue(false)->GetSamples().back().level, 0);
    ReportB(70); // tunes position 0
    ReportB(30); // a new level waits for its repeat
    ReportB(30);
    ReportB(50);
    ReportB(50);
    ASSERT_EQ(Record().GetSweepCount(), 1);
    const float a = Db(30);
    const float b = Db(50);
    EXPECT_EQ(Record().GetScanLevels(0), QVector<float>({a, a, a, b, b, b, b, b, 0, 0}));
    EXPECT_EQ(Record().GetScanPosition(), 0);
    // Beyond the newest sweep: the newest.
    EXPECT_EQ(Record().GetScanLevels(7), Record().GetScanLevels(0));
    // Reports while scanning stay out of the history.
    EXPECT_EQ(Record().GetSampleQueue(true)->GetSamples().size(), 1u);
    EXPECT_EQ(Record().GetScanTimes().size(), 1);
}

TEST_F(ReceiverScan, ALevelThatNeverSettlesIsTakenAtTheNinthReport)
{
    Record().SetScanRange(0, 0, 0, 2);
    ASSERT_TRUE(Record().BeginScan());
    ReportB(10);
    for (int i = 0; i < 8; ++i)
        ReportB(20 + i);
    EXPECT_EQ(Record().GetSweepCount(), 0);
    ReportB(40);
    ASSERT_EQ(Record().GetSweepCount(), 1);
    EXPECT_EQ(Record().GetScanLevels(0), QVector<float>({Db(40), 0, 0}));
    double progress = 0;
    QVector<int> channels;
    Record().GetScanSetup(nullptr, nullptr, &channels, nullptr, nullptr, &progress);
    EXPECT_EQ(channels, QVector<int>({0, 1, 2}));
    EXPECT_DOUBLE_EQ(progress, 0.5);
}

TEST_F(ReceiverScan, SingleScanEndsAfterOnePassAndRestoresTheSettings)
{
    Record().SetScanRange(0, 0, 3, 4);
    Record().SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    EXPECT_TRUE(m_shared.m_bScanInProgress);
    EXPECT_TRUE(m_engine->IsScanStarted(0));
    EXPECT_TRUE(m_engine->IsLocked(0));
    m_engine->AbortTransfer();
    for (int code : {1, 44, 44, 45, 45})
        ReportB(code);
    EXPECT_FALSE(Record().IsScanning());
    EXPECT_FALSE(m_shared.m_bScanInProgress);
    EXPECT_EQ(Record().GetScanLevels(0), QVector<float>({Db(44), Db(45)}));
    EXPECT_TRUE(m_log.HasLine("Setting lock to 0"));
    EXPECT_FALSE(m_engine->IsLocked(0));
    EXPECT_TRUE(m_engine->IsReceiverOnline(0));
}

// Settings given to a scanning receiver go before the scan's next step, which
// then tunes again; settings refused while a tune is on its way wait for it,
// and the step counts the level it tuned.
TEST_F(ReceiverScan, ProgrammingAScanningReceiverMakesItsStepTuneAgain)
{
    // The data bytes a header announces: 16 for settings, 4 for a tune.
    const auto nextHeaderBytes = [this] {
        QByteArray out(32, 0);
        return m_engine->GetNextOutgoing(out, CHB440Data::FileDumpHeader, -1) == CHB440Data::HeaderSize ? int(out[10])
                                                                                                        : 0;
    };
    const auto ack = [this] { return Process(Bytes({0xF0, 0x7E, 0x20, 0x7F, 0x00, 0xF7})); };
    Record().SetScanRange(0, 0, 0, 3);
    ASSERT_TRUE(Record().BeginScan());
    ReportB(70); // queues the tune to position 0
    // New settings replace the queued tune and move the receiver: the level
    // that follows is not the level at position 0, and the step waits for them.
    ASSERT_TRUE(m_engine->ProgramReceiver(0, m_engine->GetBandCode(0), 0, 2, 0.0f, true, QStringLiteral("VOX1")));
    ReportB(30);
    ReportB(30);
    EXPECT_EQ(Record().GetSweepCount(), 0);
    EXPECT_EQ(nextHeaderBytes(), 16);
    EXPECT_EQ(ack(), CHB440Data::HandshakeAck);
    QByteArray packet(32, 0);
    EXPECT_EQ(m_engine->GetNextOutgoing(packet, CHB440Data::FileDumpPacket, -1), 25);
    EXPECT_EQ(ack(), CHB440Data::HandshakeAck);
    ASSERT_FALSE(m_engine->IsTransferBusy());
    // Then the step tunes position 0 again. Sent, the tune makes the transfer busy.
    ReportB(30);
    EXPECT_EQ(nextHeaderBytes(), 4);
    ASSERT_TRUE(m_engine->IsTransferBusy());
    // A program refused while the tune is on its way leaves the step waiting for it.
    EXPECT_FALSE(m_engine->ProgramReceiver(0, m_engine->GetBandCode(0), 0, 2, 0.0f, true, QStringLiteral("VOX1")));
    ReportB(30);
    ReportB(30);
    ASSERT_EQ(Record().GetSweepCount(), 1);
    EXPECT_EQ(Record().GetScanLevels(0), QVector<float>({Db(30), 0, 0, 0}));
}

// A scan the record does not begin leaves everything as it was: the receiver
// is not programmed locked, no request waits for it, and the scan that runs
// on the link ends with the lock its own receiver had.
TEST_F(ReceiverScan, AScanThatDoesNotBeginChangesNothing)
{
    InquiryFields locked;
    locked.lock = 0;
    LearnReceiver(locked);
    InquiryFields unlocked;
    unlocked.channel = 1;
    unlocked.name = "VOX2";
    LearnReceiver(unlocked);
    Record().SetScanRange(0, 0, 0, 3);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    m_engine->AbortTransfer();

    const auto refused = [this](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(m_engine->StartReceiverScan(1));
        EXPECT_FALSE(m_engine->IsScanning(1));
        EXPECT_FALSE(m_engine->IsScanStarted(1));
        EXPECT_FALSE(m_engine->IsLocked(1));
        EXPECT_FALSE(m_engine->IsProgrammingRequested(1));
        QByteArray out(32, 0);
        EXPECT_EQ(m_engine->GetNextOutgoing(out, CHB440Data::FileDumpHeader, -1), 0);
    };
    refused("another scan on the link");
    m_engine->EndReceiverScan(0);
    EXPECT_TRUE(m_log.HasLine("Setting lock to 1"));
    EXPECT_TRUE(m_engine->IsLocked(0));
    m_engine->AbortTransfer();

    // No battery level within the presence window: the receiver went quiet.
    m_clock.AdvanceMs(4001);
    ASSERT_FALSE(m_engine->IsReporting(1));
    refused("gone quiet");
}

// Reports keep a scan going however long it runs; a receiver that stops
// reporting for a presence window is gone: the next poll ends its scan, keeps
// the sweeps it finished, drops the one it was making and shows it offline
// until it reports again.
TEST_F(ReceiverScan, AReceiverQuietInItsScanEndsItKeepingItsFinishedSweeps)
{
    Record().SetScanRange(0, 0, 0, 1);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    m_engine->AbortTransfer();
    QByteArray out(32, 0);
    for (int i = 0; i < 1000; ++i) {
        ReportB(40);
        m_engine->GetNextOutgoing(out, CHB440Data::Inquiry, -1);
    }
    ASSERT_TRUE(Record().IsScanning());
    while (Record().GetScanPosition() != 1)
        ReportB(40);
    const int finished = Record().GetSweepCount() - 1;
    ASSERT_GT(finished, 100);

    // The hub answers, but not for receiver 0.
    m_clock.AdvanceMs(7900);
    ReportBattery({1});
    m_engine->GetNextOutgoing(out, CHB440Data::Inquiry, -1);
    EXPECT_TRUE(Record().IsScanning());
    m_clock.AdvanceMs(200);
    m_engine->GetNextOutgoing(out, CHB440Data::Inquiry, -1);
    EXPECT_FALSE(Record().IsScanning());
    EXPECT_EQ(Record().GetSweepCount(), finished);
    EXPECT_EQ(Record().GetScanLevels(finished - 1), QVector<float>({Db(40), Db(40)}));
    EXPECT_FALSE(m_shared.m_bScanInProgress);
    EXPECT_TRUE(m_shared.m_scanningLinks.isEmpty());
    ASSERT_TRUE(m_engine->IsHubConnected());
    EXPECT_FALSE(m_engine->IsReceiverOnline(0));
    EXPECT_TRUE(m_engine->GetReceiverStatus(0) & CHB440Data::StatusOffline);
    EXPECT_FALSE(m_engine->CanStartScan(0));

    ReportBattery({0});
    EXPECT_TRUE(m_engine->IsReceiverOnline(0));
    EXPECT_TRUE(m_engine->CanStartScan(0));
}

TEST_F(ReceiverScan, ScheduleStopEndsTheScan)
{
    Record().SetScanRange(0, 0, 0, 3);
    Record().SetSchedule(CTimeStamp(), CTimeStamp(CTimeStamp::Now().GetTicks() + 1000000), false);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    ReportB(1);
    EXPECT_TRUE(Record().IsScanning());
    m_clock.AdvanceMs(200);
    ReportB(1);
    EXPECT_FALSE(Record().IsScanning());
}

TEST_F(ReceiverScan, GroupAndChannelStayThoseOfTheScanStart)
{
    InquiryFields fields;
    fields.groupCode = 2;
    fields.channelCode = 6;
    LearnReceiver(fields);
    Record().SetScanRange(0, 0, 0, 3);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    const unsigned char other = 9;
    Record().SetParameter(&other, W6Data::Channel, false);
    EXPECT_EQ(m_engine->GetGroup(0), 2);
    EXPECT_EQ(m_engine->GetChannel(0), 6);
    m_engine->EndReceiverScan(0);
    EXPECT_EQ(m_engine->GetChannel(0), 9);
}

TEST_F(ReceiverScan, OneScanPerSerialLink)
{
    FakeHubOwner sameLink;
    FakeHubOwner otherLink;
    otherLink.m_pLink = reinterpret_cast<IZarvoComponent*>(0x6001);
    CHB440Data hub1(&sameLink, ShippedW6Plan(), 0, 1);
    CHB440Data hub2(&otherLink, ShippedW6Plan(), 0, 2);
    for (CHB440Data* hub : {&hub1, &hub2}) {
        hub->SetReceiverInUse(4, true);
        const unsigned char battery = 8;
        hub->SetParameter(4, &battery, W6Data::Battery, false);
    }
    ASSERT_TRUE(Record().BeginScan());
    EXPECT_FALSE(hub1.CanStartScan(4));
    EXPECT_FALSE(hub1.GetReceiver(4)->BeginScan());
    EXPECT_TRUE(hub2.CanStartScan(4));
    EXPECT_TRUE(hub2.GetReceiver(4)->BeginScan());
    Record().EndScan();
    EXPECT_TRUE(hub1.GetReceiver(4)->BeginScan());
    hub1.GetReceiver(4)->EndScan();
    hub2.GetReceiver(4)->EndScan();
    EXPECT_TRUE(m_shared.m_scanningLinks.isEmpty());
}

TEST_F(ReceiverScan, ThinningPastTheLimitKeepsTheNewest)
{
    // The whole band L1, in spread mode: a fifth of the positions measured per sweep.
    Record().SetScanRange(-1, 1, -1, -1);
    QVector<int> channels;
    Record().GetScanSetup(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    const int positions = channels.size();
    ASSERT_GT(positions, 50);
    const int limit = 1600000 / positions + 1; // sweeps that pass the limit
    ASSERT_TRUE(Record().BeginScan());
    const unsigned char level = 40;
    const unsigned char battery = 8;
    qint64 newest = 0;
    int count = 0;
    for (;;) {
        Record().SetParameter(&level, W6Data::RfLevelB, false);
        const int sweeps = Record().GetSweepCount();
        if (sweeps < count)
            break;
        if (sweeps > count) {
            newest = CTimeStamp::Now().GetTicks();
            // Each sweep a millisecond later, and the receiver stays present.
            m_clock.AdvanceMs(1);
            Record().SetParameter(&battery, W6Data::Battery, false);
        }
        count = sweeps;
    }
    ASSERT_EQ(count, limit);
    int removed = 0;
    for (int i = 1; i < limit - 1; i += 4)
        ++removed;
    const QVector<qint64> times = Record().GetScanTimes();
    EXPECT_EQ(times.size(), limit - removed);
    EXPECT_EQ(times.last(), newest);
    // The second oldest went, the third stayed.
    EXPECT_EQ(times[1] - times[0], 20000);
}

TEST(W6ScanRange, LimitsAroundTheChannels)
{
    FakeClock clock;
    LogCapture log;
    CHB440SharedState::Instance().Reset();
    FakeBandManager plan;
    const int band = plan.AddBand("Test");
    QVector<double> eleven;
    for (int i = 0; i <= 10; ++i)
        eleven.append(500.0 + 2.5 * i);
    plan.AddGroup(band, "G11", eleven);
    plan.AddGroup(band, "Empty", {});
    plan.AddGroup(band, "One", {600.0});
    FakeHubOwner owner;
    CHB440Data engine(&owner, &plan, 0, 0);
    W6Data& record = *engine.GetReceiver(0);
    const unsigned char bandByte = static_cast<unsigned char>(band);
    record.SetParameter(&bandByte, W6Data::Band, false);

    const struct
    {
        int group;
        int first;
        int last;
        int scanGroup;
        double low;
        double high;
        int positions;
    } cases[] = {
        {0, 3, 3, 0, 507.5 - 25.0 / 22, 507.5 + 25.0 / 22, 1},
        {0, 2, 4, 0, 503.75, 511.25, 3},
        {0, -1, -1, 0, 498.75, 526.25, 11},
        {0, 8, 40, 0, 518.75, 526.25, 3},
        {-5, -1, -1, -1, 0, 0, 0}, // the whole band, checked below
        {2, 0, 0, 2, 599.0, 601.0, 1},
        {1, -1, -1, 237, 0, 0, 0},
        {7, -1, -1, 237, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        record.SetScanRange(c.group, 0, c.first, c.last);
        int group = 0;
        QVector<int> channels;
        double low = 0;
        double high = 0;
        record.GetScanSetup(nullptr, &group, &channels, &low, &high, nullptr);
        EXPECT_EQ(group, c.scanGroup);
        if (c.group == -5) {
            EXPECT_EQ(channels.size(), 12);
            continue;
        }
        EXPECT_EQ(channels.size(), c.positions);
        EXPECT_NEAR(low, c.low, 1e-6);
        EXPECT_NEAR(high, c.high, 1e-6);
    }
}
