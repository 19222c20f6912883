/*
 * These tests exercise the per-receiver W6Data records of the HubEngineTest fixture's engine
 * through parameter numbers. Store and Read write and read one byte. The rules on presence,
 * in-use, band change, recording window and RF levels depend on the fake clock and on fields of
 * the shared state, such as m_batteryCheckStart, m_liveSince and m_bScanInProgress, which tests
 * set directly. W6SampleQueue is tested alone with its own FakeClock, and the shared state is
 * reset because its m_nSampleLifetime governs pruning.
 */
#include "HubTestSupport.h"

#include "FakeBandManager.h"

namespace
{
class ReceiverRecord : public HubEngineTest
{
protected:
    // The record is dereferenced unchecked, so channel must be one that the engine holds.
    W6Data& Record(int channel = 0) { return *m_engine->GetReceiver(channel); }
    void Store(int n, int value, int channel = 0)
    {
        const unsigned char byte = static_cast<unsigned char>(value);
        // The final false makes this a non-quiet store, which can put the record in use and log a
        // discovery.
        Record(channel).SetParameter(&byte, n, false);
    }
    int Read(int n, int channel = 0)
    {
        // The sentinel survives when GetParameter takes nothing, as for the numbers outside 0 to
        // 21 checked below.
        unsigned char byte = 0xEE;
        Record(channel).GetParameter(&byte, n);
        return byte;
    }
};
}

TEST_F(ReceiverRecord, FreshRecord)
{
    W6Data& record = Record();
    EXPECT_EQ(Read(W6Data::Band), 236);
    EXPECT_EQ(Read(W6Data::Group), 237);
    EXPECT_EQ(Read(W6Data::Channel), 238);
    EXPECT_EQ(Read(W6Data::Squelch), 33);
    EXPECT_EQ(Read(W6Data::Unlocked), 1);
    EXPECT_EQ(m_engine->GetReceiverName(0), "");
    EXPECT_FALSE(record.IsInUse());
    EXPECT_FALSE(record.HasValidTuning());
    // A fresh record's scan group is the same 237 that its group reads.
    EXPECT_EQ(record.GetScanGroup(), 237);
    // Numbers outside 0-21 are neither read nor stored.
    EXPECT_EQ(Read(22), 0xEE);
    EXPECT_EQ(Read(-1), 0xEE);
}

// However long the hub takes to report it again; a scan keeps its own.
TEST_F(ReceiverRecord, RfLevelHoldsUntilTheNextReadingOrTheHubHasNone)
{
    LiveLongAgo();
    ReportBattery({0});
    Store(W6Data::RfLevelA, 50);
    // Thirty seconds without a report still leave the level at 50.
    m_clock.AdvanceMs(30000);
    EXPECT_EQ(Read(W6Data::RfLevelA), 50);
    ReportBattery({0});
    Store(W6Data::RfLevelA, 40);
    EXPECT_EQ(Read(W6Data::RfLevelA), 40);
    Record().SetUnreported(W6Data::RfLevelA);
    EXPECT_EQ(Read(W6Data::RfLevelA), 0);
    Store(W6Data::RfLevelA, 50);
    ASSERT_TRUE(Record().BeginScan());
    // While a scan runs, SetUnreported leaves the last level in place.
    Record().SetUnreported(W6Data::RfLevelA);
    EXPECT_EQ(Read(W6Data::RfLevelA), 50);
}

TEST_F(ReceiverRecord, PresenceTable)
{
    const struct
    {
        const char* what;
        bool grace;
        int metersOnMsAgo; // -1: meters off
        bool inUse;
        int batteryMsAgo;  // -1: never reported
        bool scanElsewhere;
        bool hubAsked;     // the hub reported batteries, without this one, since
        bool present;
    } cases[] = {
        {"meters off, not in use", false, -1, false, 0, false, true, false},
        {"meters off, in use", false, -1, true, -1, false, true, true},
        {"meters just on, in use", false, 5000, true, -1, false, true, true},
        {"meters on, fresh battery", false, 60000, false, 3999, false, true, true},
        {"meters on, old battery", false, 60000, true, 4000, false, true, false},
        {"meters on, old battery, a scan runs", false, 60000, true, 7999, true, true, true},
        {"meters on, no battery report of the hub yet, in use", false, 60000, true, -1, false, false, true},
        {"meters on, no battery report of the hub yet, not in use", false, 60000, false, -1, false, false, false},
        {"grace, meters off, fresh battery", true, -1, false, 100, false, false, true},
        {"grace, in use, no battery", true, 60000, true, -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a reset shared state and a new receiver record.
        m_shared.Reset();
        m_engine->RecreateReceiver(0);
        // The last case's reports before this trip.
        m_clock.AdvanceMs(120000);
        if (c.batteryMsAgo >= 0) {
            // Reported while presence follows the use flag, so the report is taken.
            m_shared.m_batteryCheckStart = CTimeStamp();
            Record().SetInUse(true);
            Store(W6Data::Battery, 8);
            m_clock.AdvanceMs(c.batteryMsAgo);
        }
        Record().SetInUse(c.inUse);
        m_shared.m_batteryCheckStart =
            c.metersOnMsAgo < 0 ? CTimeStamp() : CTimeStamp(CTimeStamp::Now().GetTicks() - c.metersOnMsAgo * 10000LL);
        // 600,000,000 ticks is 60 s, so outside grace the engine went live a minute ago.
        m_shared.m_liveSince = c.grace ? CTimeStamp::Now() : CTimeStamp(CTimeStamp::Now().GetTicks() - 600000000LL);
        m_shared.m_bScanInProgress = c.scanElsewhere;
        if (c.hubAsked)
            ReportBattery({1});
        EXPECT_EQ(Record().IsPresent(), c.present);
    }
}

TEST_F(ReceiverRecord, AbsentReceiverKeepsOnlyItsBattery)
{
    m_shared.m_batteryCheckStart = CTimeStamp();
    LiveLongAgo();
    for (int n : {0, 1, 2, 3, 4})
        Store(n, 40);
    Store(W6Data::Battery, 9);
    EXPECT_FALSE(Record().IsInUse());
    // A record that is not in use stores 9 but reads 6, while its other levels read 0.
    EXPECT_EQ(Read(W6Data::Battery), 6);
    for (int n : {0, 3, 4})
        EXPECT_EQ(Read(n), 0);
    Record().SetInUse(true);
    EXPECT_EQ(Read(W6Data::Battery), 9);
    EXPECT_EQ(Read(W6Data::AudioLevel), 0);
}

TEST_F(ReceiverRecord, FirstStoreAboveFivePutsTheRecordInUseOnce)
{
    Store(W6Data::Group, 3);
    Store(W6Data::Group, 4);
    EXPECT_TRUE(Record().IsInUse());
    EXPECT_EQ(m_log.Lines().filter("Discovery").size(), 1);
    EXPECT_TRUE(m_log.HasLine("Discovery (0)"));
    // Quiet stores do not.
    const unsigned char value = 2;
    // Passing true as the last argument makes this a quiet store.
    Record(5).SetParameter(&value, W6Data::Squelch, true);
    EXPECT_FALSE(Record(5).IsInUse());
}

TEST_F(ReceiverRecord, NewBandCodeResetsTheScanRange)
{
    Store(W6Data::Band, 1);
    Record().SetScanRange(0, 0, 2, 4);
    ASSERT_EQ(Record().GetScanGroup(), 0);
    const struct
    {
        int band;
        int group;
    } steps[] = {{1, 0}, {2, -1}, {2, 0}, {40, 237}};
    for (const auto& step : steps) {
        Record().SetBadCountry(7);
        Record().SetScanRange(0, 0, 2, 4);
        m_log.Clear();
        Store(W6Data::Band, step.band);
        EXPECT_FALSE(Record().HasBadCountry(nullptr));
        EXPECT_EQ(Record().GetScanGroup(), step.group) << step.band;
    }
    // Storing the same band again touched nothing.
    Record().SetScanRange(0, 0, 2, 4);
    m_log.Clear();
    Store(W6Data::Band, 40);
    EXPECT_FALSE(m_log.Contains("discarding"));
}

TEST_F(ReceiverRecord, RecordingWindowOfTenSeconds)
{
    LiveLongAgo();
    // This sets a window of 10 s.
    Record().SetTimeWindow(CTimeStamp(), CTimeStamp(), 10);
    for (int round = 0; round < 2; ++round) {
        Record().SetRecording(true);
        // Twelve reports at seconds 0 to 11 fall on a 10 s window: 11 samples are kept, the last
        // at level 50 from second 10, and recording then stops.
        for (int second = 0; second <= 11; ++second) {
            ReportBattery({0});
            Store(W6Data::RfLevelA, 40 + second);
            m_clock.AdvanceMs(1000);
        }
        const std::deque<W6Sample>& samples = Record().GetSampleQueue(false)->GetSamples();
        EXPECT_EQ(samples.size(), 11u);
        EXPECT_EQ(samples.back().level, 50);
        EXPECT_FALSE(Record().IsRecording());
        EXPECT_TRUE(Record().GetChannelFlag());
        // A recording stopped by hand and started again runs its full window.
        Record().SetRecording(true);
        Store(W6Data::RfLevelA, 1);
        Record().SetRecording(false);
        // The 20 s gap separates the second round from the first.
        m_clock.AdvanceMs(20000);
    }
}

TEST_F(ReceiverRecord, AutoLoggingKeepsEveryReport)
{
    LiveLongAgo();
    Record().SetRecording(true);
    m_engine->SetRfAutoLogging(true);
    // Turning auto logging on switched the timed recording off.
    EXPECT_FALSE(Record().IsRecording());
    ReportBattery({0});
    Store(W6Data::RfLevelB, 30);
    EXPECT_EQ(Record().GetSampleQueue(true)->GetSamples().size(), 1u);
    EXPECT_FALSE(Record().GetChannelFlag());
}

TEST(W6SampleQueue, ThinsOldSamplesOnly)
{
    FakeClock clock;
    CHB440SharedState::Instance().Reset();
    W6SampleQueue queue;
    // The first kept sample must carry this exact time.
    const qint64 start = CTimeStamp::Now().GetTicks();
    // Two minutes of reports 3 s apart, then 11 minutes of silence.
    for (int i = 0; i < 40; ++i) {
        queue.AddSample(static_cast<unsigned char>(i));
        clock.AdvanceMs(3000);
    }
    EXPECT_EQ(queue.GetSamples().size(), 40u);
    // The clock reaches 777 s, so the 40 reports taken 3 s apart from 0 to 117 s are now old.
    clock.AdvanceMs(11 * 60000 - 3000);
    queue.AddSample(200);
    const std::deque<W6Sample>& samples = queue.GetSamples();
    ASSERT_EQ(samples.size(), 21u);
    EXPECT_EQ(samples.front().time, start);
    for (std::size_t i = 1; i + 1 < samples.size(); ++i)
        EXPECT_EQ(samples[i].time - samples[i - 1].time, 60000000LL);
    EXPECT_EQ(samples.back().level, 200);

    // Nine minutes of reports stay as they are.
    W6SampleQueue young;
    // The reports cover 540 s, young enough that all 181 stay.
    for (int i = 0; i < 180; ++i) {
        young.AddSample(1);
        clock.AdvanceMs(3000);
    }
    young.AddSample(2);
    EXPECT_EQ(young.GetSamples().size(), 181u);
}

TEST(W6SampleQueue, DropsWhatOutlivesTheLifetime)
{
    FakeClock clock;
    CHB440SharedState::Instance().Reset();
    // A lifetime of 20 minutes lets ages 0 to 20 stay, so levels 0 to 9, aged 30 to 21 minutes,
    // go.
    CHB440SharedState::Instance().m_nSampleLifetime = 20;
    W6SampleQueue queue;
    for (int i = 0; i < 30; ++i) {
        queue.AddSample(static_cast<unsigned char>(i));
        clock.AdvanceMs(60000);
    }
    queue.AddSample(99);
    // Ages 0 to 30 minutes: the ten older than 20 minutes are gone.
    ASSERT_FALSE(queue.GetSamples().empty());
    EXPECT_EQ(queue.GetSamples().front().level, 10);
    queue.Clear();
    EXPECT_TRUE(queue.GetSamples().empty());
    // Clear also clears the next pruning time.
    EXPECT_EQ(queue.GetNextPruning().GetTicks(), 0);
    // The shared instance is reset again so the lifetime of 20 does not reach later tests.
    CHB440SharedState::Instance().Reset();
}
