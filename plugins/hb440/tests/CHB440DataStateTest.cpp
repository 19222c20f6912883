/*
 * Tests of a hub engine's state queries: when the hub counts as connected, when its receivers
 * count as online, how meter readings turn into lit segments and when they lapse, and how design
 * mode and live mode differ. Each test drives the engine through the HubEngineTest fixture. It
 * feeds replies with Process and Report, moves the fake clock and edits the state in m_shared that
 * hubs share. It then checks the engine's answers. Tables of cases run in loops, and SCOPED_TRACE
 * names the failing case.
 */
#include "HubTestSupport.h"

namespace
{
// Fixture over HubEngineTest, whose m_engine, m_shared, m_clock and m_owner the tests drive
// directly.
class HubState : public HubEngineTest
{
protected:
    void Store(int channel, int n, int value)
    {
        const unsigned char byte = static_cast<unsigned char>(value);
        m_engine->SetParameter(channel, &byte, n, false);
    }
};
}

// Receiver 3 is in use and receiver 4 is not, so their status words can be compared across design
// mode, the grace after going live and the time past it.
TEST_F(HubState, DesignModeAndGraceCountEveryReceiverInUse)
{
    m_engine->SetReceiverInUse(3, true);
    const struct
    {
        const char* what;
        qint64 liveMsAgo; // -1: design mode
        bool connected;
        bool online;
        int status3;
        int status4;
    } cases[] = {
        {"design", -1, true, true, 0, CHB440Data::StatusNotInUse | CHB440Data::StatusOffline},
        {"grace", 5999, true, true, 0, 0},
        {"after grace", 6000, false, false, CHB440Data::StatusOffline,
         CHB440Data::StatusNotInUse | CHB440Data::StatusOffline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A default CTimeStamp marks design mode; otherwise the start of live mode is set back by
        // liveMsAgo at 10000 ticks per millisecond, so 5999 ms is 59,990,000 ticks back.
        m_shared.m_liveSince =
            c.liveMsAgo < 0 ? CTimeStamp() : CTimeStamp(CTimeStamp::Now().GetTicks() - c.liveMsAgo * 10000);
        EXPECT_EQ(m_engine->IsHubConnected(), c.connected);
        EXPECT_EQ(m_engine->IsReceiverOnline(3), c.online);
        EXPECT_FALSE(m_engine->IsReceiverOnline(4));
        EXPECT_EQ(m_engine->GetReceiverStatus(3), c.status3);
        EXPECT_EQ(m_engine->GetReceiverStatus(4), c.status4);
        // Only receiver 3 can be online, so the count is 1 or 0.
        EXPECT_EQ(m_engine->CountOnlineReceivers(), c.online ? 1 : 0);
    }
    // An index outside the receivers reports only StatusNotInUse, without StatusOffline.
    EXPECT_EQ(m_engine->GetReceiverStatus(-1), CHB440Data::StatusNotInUse);
}

TEST_F(HubState, HubIsConnectedForFourSecondsAfterItsLastReply)
{
    LiveLongAgo();
    EXPECT_FALSE(m_engine->IsHubConnected());
    // Reading Process's result as the parameter number, 0 here is an audio report with an empty
    // mask that serves only as a reply from the hub.
    ASSERT_EQ(Process(Report(0x10, 0, {0, 0, 0}, {})), 0);
    m_clock.AdvanceMs(3999);
    EXPECT_TRUE(m_engine->IsHubConnected());
    m_clock.AdvanceMs(1);
    EXPECT_FALSE(m_engine->IsHubConnected());
}

// Past its last answer a hub is judged by the questions put to it: it is
// gone once it owed answers for four seconds, not while only another hub is
// asked (whose transfers may hold the link for longer). A link that asks no
// hub anything leaves it gone four seconds after the last word. Gone, it
// stays gone until it answers.
TEST_F(HubState, HubIsGoneOnceItOwedAnswersForFourSeconds)
{
    LiveLongAgo();
    FakeHubOwner owner;
    owner.m_bLive = true;
    owner.m_nHubNumber = 1;
    CHB440Data other(&owner, ShippedW6Plan(), 0, 1);
    QByteArray out;
    // Polls the given hub every 200 ms for forMs, and each poll must yield an 11-byte request;
    // 6000 ms is 30 polls.
    const auto ask = [&](CHB440Data& hub, int forMs) {
        for (int ms = 0; ms < forMs; ms += 200) {
            ASSERT_EQ(hub.GetNextOutgoing(out, 0, -1), 11);
            m_clock.AdvanceMs(200);
        }
    };
    ASSERT_EQ(Process(Report(0x10, 0, {0, 0, 0}, {})), 0);
    // Six seconds pass with m_engine never asked, which is more than four seconds after its reply,
    // yet it stays connected.
    ASSERT_NO_FATAL_FAILURE(ask(other, 6000));
    EXPECT_TRUE(m_engine->IsHubConnected());
    // Its first question goes out at 6000 ms; 19 polls later the oldest unanswered question is
    // 3800 ms old, still short of four seconds.
    ASSERT_NO_FATAL_FAILURE(ask(*m_engine, 3800));
    EXPECT_TRUE(m_engine->IsHubConnected());
    ASSERT_NO_FATAL_FAILURE(ask(*m_engine, 200));
    EXPECT_FALSE(m_engine->IsHubConnected());
    // Asking the other hub leaves a gone hub gone.
    ASSERT_NO_FATAL_FAILURE(ask(other, 1000));
    EXPECT_FALSE(m_engine->IsHubConnected());

    ASSERT_EQ(Process(Report(0x10, 0, {0, 0, 0}, {})), 0);
    EXPECT_TRUE(m_engine->IsHubConnected());
    m_clock.AdvanceMs(3999);
    EXPECT_TRUE(m_engine->IsHubConnected());
    m_clock.AdvanceMs(1);
    EXPECT_FALSE(m_engine->IsHubConnected());
    // Once the hub is gone, questions alone do not bring it back; only the report at the next step
    // does.
    ASSERT_NO_FATAL_FAILURE(ask(*m_engine, 200));
    EXPECT_FALSE(m_engine->IsHubConnected());
    ASSERT_EQ(Process(Report(0x10, 0, {0, 0, 0}, {})), 0);
    EXPECT_TRUE(m_engine->IsHubConnected());
}

TEST_F(HubState, MeterSegments)
{
    LiveLongAgo();
    m_engine->SetReceiverInUse(0, true);
    const struct
    {
        int parameter;
        int value;
        int lit;
    } cases[] = {
        {0, 2, 0},  {0, 3, 1},  {0, 50, 6},  {0, 51, 7},  {0, 127, 7}, {1, 28, 0}, {1, 29, 1}, {2, 56, 4},
        {2, 57, 5}, {3, 32, 0}, {3, 33, 1},  {4, 40, 1},  {5, 7, 0},   {5, 8, 1},  {5, 10, 3},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh battery report; value 8 lights one segment, and parameter 5
        // reports the row's value itself.
        ReportBattery({0}, c.parameter == 5 ? c.value : 8);
        // A reply from the hub with an empty mask keeps the hub connected for the row.
        Process(Report(0x10, 0, {0, 0, 0}, {}));
        if (c.parameter != 5) {
            // The report names receiver 0 in its mask and carries one value.
            QByteArray report = Report(0x10, c.parameter, {0x40, 0, 0}, {c.value});
            ASSERT_EQ(Process(report), c.parameter);
        }
        EXPECT_EQ(m_engine->GetMeterSegments(0, c.parameter), c.lit) << c.parameter << " " << c.value;
    }
    // No battery within the window, and the hub's next battery report
    // without the receiver: nothing; without battery meters -1; a flagged
    // receiver: nothing lit.
    m_clock.AdvanceMs(4000);
    Process(Report(0x10, 5, {0, 0, 0}, {}));
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::Battery), 0);
    // Clearing the battery check start turns the battery meters off, which reads as -1 rather than
    // 0.
    m_shared.m_batteryCheckStart = CTimeStamp();
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::Battery), -1);
    m_engine->SetBadCountry(0, 9);
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::AudioLevel), 0);
    // Design mode with the country flag cleared still lights no audio segments.
    m_shared.m_liveSince = CTimeStamp();
    m_engine->SetBadCountry(0, -1);
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::AudioLevel), 0);
}

// A hub that answers late asks for levels seldom: a receiver's RF levels and
// battery reading hold, whatever their age, until the hub reports that
// parameter again without the receiver or stops answering. A report that
// names no hub may be another hub's, and a new trip starts without levels.
TEST_F(HubState, LevelsHoldUntilTheHubReportsWithoutTheReceiver)
{
    const struct
    {
        const char* what;
        int addressByte;
        int command;
        bool silentHub;
        int rfA;
        int rfB;
        int battery;
        bool online;
    } cases[] = {
        {"another parameter", 0x10, 0, false, 5, 5, 3, true},
        {"RF A without it", 0x10, 1, false, 0, 5, 3, true},
        {"RF B without it", 0x10, 2, false, 5, 0, 3, true},
        {"RF A from no hub", 0x7F, 1, false, 5, 5, 3, true},
        {"battery without it", 0x10, 5, false, 0, 0, 0, false},
        {"battery from no hub", 0x7F, 5, false, 5, 5, 3, true},
        {"the hub silent", 0x10, 0, true, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new trip: design mode, then live since long ago.
        m_engine->SetLive(false);
        LiveLongAgo();
        m_engine->SetReceiverInUse(0, true);
        // Battery 10 lights 3 segments; RF 60 on both A and B lights 5.
        ASSERT_EQ(Process(Report(0x10, 5, {0x40, 0x40, 0}, {10, 10})), 5);
        ASSERT_EQ(Process(Report(0x10, 1, {0x40, 0x40, 0}, {60, 60})), 1);
        ASSERT_EQ(Process(Report(0x10, 2, {0x40, 0x40, 0}, {60, 60})), 2);
        // Ten seconds of audio reports and nothing else.
        for (int second = 0; second < 10; ++second) {
            m_clock.AdvanceMs(1000);
            Process(Report(0x10, 0, {0x40, 0x40, 0}, {20, 20}));
        }
        // After ten seconds with only audio reports, the RF and battery segments still hold.
        EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelA), 5);
        EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::Battery), 3);
        if (c.silentHub)
            m_clock.AdvanceMs(4000);
        else
            Process(Report(c.addressByte, c.command, {0, 0x40, 0}, {c.command == 5 ? 10 : 20}));
        EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelA), c.rfA);
        EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelB), c.rfB);
        EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::Battery), c.battery);
        EXPECT_EQ(m_engine->IsReceiverOnline(0), c.online);
    }
    // The next trip: heard again, but no RF level read in it yet.
    m_engine->SetLive(false);
    LiveLongAgo();
    // The receiver is online again through its battery reading alone.
    ReportBattery({0}, 10);
    EXPECT_TRUE(m_engine->IsReceiverOnline(0));
    EXPECT_FALSE(m_engine->HasRfReading(0));
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelA), 0);
    ASSERT_EQ(Process(Report(0x10, 1, {0x40, 0, 0}, {60})), 1);
    // The level shows once RF A is read, but HasRfReading stays false until RF B is also read in
    // this trip.
    EXPECT_EQ(m_engine->GetMeterSegments(0, W6Data::RfLevelA), 5);
    EXPECT_FALSE(m_engine->HasRfReading(0));
    ASSERT_EQ(Process(Report(0x10, 2, {0x40, 0, 0}, {60})), 2);
    EXPECT_TRUE(m_engine->HasRfReading(0));
}

TEST_F(HubState, PuttingInUseInDesignModeNamesTheReceiver)
{
    m_owner.m_nHubNumber = 1;
    m_engine->SetReceiverInUse(4, true);
    // In design mode, putting receiver 4 in use on hub 1 gives it the name "1-L4"; taking it out
    // clears the name and reports 4 to the owner as released.
    EXPECT_EQ(m_engine->GetReceiverName(4), "1-L4");
    EXPECT_TRUE(m_engine->IsInUse(4));
    m_engine->SetReceiverInUse(4, false);
    EXPECT_EQ(m_engine->GetReceiverName(4), "");
    EXPECT_FALSE(m_engine->IsInUse(4));
    EXPECT_EQ(m_owner.m_released, QList<int>({4}));
    EXPECT_TRUE(m_engine->IsBandInUse(236) == false);

    // A name stays; in live mode nothing is named.
    m_engine->ProgramReceiver(5, 1, 0, 0, 0.0f, false, "KEEP");
    m_engine->SetReceiverInUse(5, true);
    EXPECT_EQ(m_engine->GetReceiverName(5), "KEEP");
    EXPECT_TRUE(m_engine->IsBandInUse(1));
    LiveLongAgo();
    m_engine->SetReceiverInUse(6, true);
    EXPECT_EQ(m_engine->GetReceiverName(6), "");
}

TEST_F(HubState, LeavingLiveModeEndsScansAndRecordings)
{
    LiveLongAgo();
    LearnReceiver({});
    m_engine->SetRecording(0, true);
    m_engine->SetScanRange(0, 0, 0, 0, 3);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    // The design switch waits for the transfer, the scan and the request.
    QByteArray out;
    // 27 bytes is the file transfer header going out, so a transfer is busy from here.
    ASSERT_EQ(m_engine->GetNextOutgoing(out, CHB440Data::FileDumpHeader, -1), 27);
    EXPECT_FALSE(m_engine->CanFinishDesignSwitch());
    EXPECT_TRUE(m_engine->IsScanning(0));
    // The first abort ends the transfer and the scan, but the switch still waits on the request.
    m_engine->AbortTransfer();
    EXPECT_FALSE(m_engine->CanFinishDesignSwitch());
    EXPECT_FALSE(m_engine->IsScanning(0));
    m_engine->AbortTransfer();
    EXPECT_FALSE(m_engine->CanFinishDesignSwitch());
    // The request holds the switch until more than 3000 ms have passed.
    m_clock.AdvanceMs(3001);
    EXPECT_TRUE(m_engine->CanFinishDesignSwitch());

    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    // Leaving live mode stops the scan and the recording, clears the scan state in m_shared and
    // resets the design switch time to zero ticks.
    m_engine->SetLive(false);
    EXPECT_FALSE(m_engine->IsScanning(0));
    EXPECT_FALSE(m_engine->IsRecording(0));
    EXPECT_FALSE(m_shared.m_bScanInProgress);
    EXPECT_TRUE(m_shared.m_scanningLinks.isEmpty());
    EXPECT_EQ(m_engine->GetDesignSwitchTime().GetTicks(), 0);
}

TEST_F(HubState, AFreshRecordForgetsTheChannelsRequest)
{
    LiveLongAgo();
    LearnReceiver({});
    m_engine->ProgramReceiver(0, 1, 0, 4, 0.0f, false, "VOX1");
    ASSERT_TRUE(m_engine->IsProgrammingRequested(0));
    // Recreating clears the request, takes the receiver out of use and resets its band code to
    // 236.
    EXPECT_TRUE(m_engine->RecreateReceiver(0));
    EXPECT_FALSE(m_engine->IsProgrammingRequested(0));
    EXPECT_FALSE(m_engine->IsInUse(0));
    EXPECT_EQ(m_engine->GetBandCode(0), 236);
    // Index 16 is refused.
    EXPECT_FALSE(m_engine->RecreateReceiver(16));
    // A hub built with no owner and number -1 has no receivers to recreate.
    CHB440Data discovery(nullptr, ShippedW6Plan(), 0, -1);
    EXPECT_FALSE(discovery.RecreateReceiver(0));
    EXPECT_EQ(discovery.GetReceiver(0), nullptr);
}

TEST_F(HubState, AHubRemovedWhileItsReceiverScansEndsTheScan)
{
    LiveLongAgo();
    LearnReceiver({});
    m_engine->SetScanRange(0, 0, 0, 0, 3);
    ASSERT_TRUE(m_engine->StartReceiverScan(0));
    ASSERT_TRUE(m_shared.m_bScanInProgress);
    // Destroying the engine with a scan running clears the scan state it had set in m_shared.
    m_engine.reset();
    EXPECT_FALSE(m_shared.m_bScanInProgress);
    EXPECT_TRUE(m_shared.m_scanningLinks.isEmpty());
}
