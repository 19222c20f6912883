// The band forwarder with custom groups, the channel adapters and the sample
// vault, on the fake clock.
#include "CBandManagerConnection.h"
#include "CalvexTestSupport.h"
#include "ICalvexChannel.h"
#include "IHistorySource.h"
#include "IScanner.h"
#include "ITunable.h"

#include <functional>

namespace
{
// Client id for the attached tools; Sent(Device) reads back the lines sent to that id, as the
// tuning test checks.
constexpr int Device = 0x31;

class Channels : public CalvexFixture
{
protected:
    // With this interval at zero, the tuning test reads Sent(Device) straight after each Tune,
    // without ticking the fake clock.
    Channels() { CCalvexGlobals::Instance().messageInterval = 0; }

    // Connects to one channel's adapter, named by the channel number as a string. A failed connect
    // is recorded by EXPECT_NE but the test goes on, and dynamic_cast turns an object of the wrong
    // type into null as well.
    template <class T>
    T* Adapter(CCalvexTool* tool, GUID iid, int channel)
    {
        IZarvoInterface* object = tool->Connect(nullptr, iid, QString::number(channel));
        EXPECT_NE(object, nullptr);
        return dynamic_cast<T*>(object);
    }

    // The band plan's channel with these hardware codes in the tool's band.
    struct PlanChannel
    {
        // Rounded kHz of the plan's frequency, which the plan gives in MHz.
        int kHz;
        QString group;
        // The plan's channel number text, which Tune takes beside the group name.
        QString number;
    };
    // Resolves the hardware codes through the fixture's own plan, m_pBands, not the tool's
    // forwarder, so custom groups never answer here.
    PlanChannel FindPlanChannel(CCalvexTool* tool, int groupCode, int channelCode)
    {
        const int band = tool->GetBandIndex();
        const int group = m_pBands->FindGroupByCode(band, groupCode);
        const int index = m_pBands->FindChannelByCode(band, group, channelCode);
        // Adding 0.5 before the int cast rounds instead of truncating: a frequency held as
        // 472.19999 MHz gives 472199.99 + 0.5, cast to 472200 kHz.
        return {int(m_pBands->GetFrequency(band, group, index) * 1000 + 0.5), m_pBands->GetGroupName(band, group),
                m_pBands->GetChannelNumber(band, group, index)};
    }

    // CUSTOM_GROUP_Cn with these (slot, kHz) pairs set, the others empty.
    static void SetCustom(CCalvexTool* tool, int group, const QList<QPair<int, int>>& pairs)
    {
        // Sixty slots, zero meaning empty; each (slot, kHz) pair writes at its slot index, so an
        // empty list clears the whole group.
        std::vector<int> frequencies(60, 0);
        for (const auto& slot : pairs)
            frequencies[slot.first] = slot.second;
        tool->GetReportedStore().SetCustomGroup(group, frequencies);
        // Rebuild makes the forwarder regroup from the store; the tests read its group counts
        // right after this call.
        tool->GetBandManagerConnection()->Rebuild();
    }
};
}

TEST_F(Channels, CustomGroupsJoinTheBandBehindItsOwnGroups)
{
    CCalvexTool* tool = DesignTool(7);
    CBandManagerConnection* bands = tool->GetBandManagerConnection();
    ASSERT_NE(bands, nullptr);
    // Every custom group from 1 to 6 is cleared first, so the counts below see only the groups set
    // in this test.
    for (int group = 1; group <= 6; ++group)
        SetCustom(tool, group, {});
    const int band = tool->GetBandIndex();
    // own is the plan's group count for the tool's band; with all custom groups empty, the
    // forwarder must report the same.
    const int own = m_pBands->GetGroupCount(band);
    ASSERT_GT(own, 0);
    EXPECT_EQ(bands->GetGroupCount(band), own);

    // C1 stays empty: U2 takes the first index after the band's groups.
    SetCustom(tool, 2, {{3, 490000}, {1, 480000}, {7, 480000}});
    // U2 sits at index own even though group 2, not 1, is set, because the empty C1 takes no
    // index.
    const int u2 = own;
    EXPECT_EQ(bands->GetGroupCount(band), own + 1);
    EXPECT_EQ(bands->GetGroupNames(band).last(), QStringLiteral("U2"));
    EXPECT_EQ(bands->GetGroupName(band, u2), QStringLiteral("U2"));
    EXPECT_EQ(bands->GetGroupCode(band, u2), 241);
    EXPECT_EQ(bands->FindGroupByCode(band, 241), u2);
    EXPECT_EQ(bands->FindGroup(band, QStringLiteral("U2")), u2);
    EXPECT_EQ(bands->GetGroupKind(band, u2), 3);
    EXPECT_EQ(bands->GetChannelCount(band, u2), 3);
    // The forwarder sees slots in index order and sorts by frequency: slots 1 and 7 at 480 MHz
    // come before slot 3 at 490 MHz. Each channel number is its slot plus one, and each code,
    // checked next, is the slot itself.
    EXPECT_EQ(bands->GetChannelNumbers(band, u2), (QStringList{"2", "8", "4"}));
    EXPECT_EQ(bands->GetChannelCode(band, u2, 0), 1);
    EXPECT_EQ(bands->GetChannelCode(band, u2, 1), 7);
    EXPECT_EQ(bands->GetChannelCode(band, u2, 2), 3);
    EXPECT_DOUBLE_EQ(bands->GetFrequency(band, u2, 2), 490.0);
    EXPECT_EQ(bands->GetFrequencies(band, u2), (QVector<float>{480.0f, 480.0f, 490.0f}));
    // Custom channels carry no names, only numbers.
    EXPECT_EQ(bands->GetChannelNames(band, u2), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(bands->GetChannelName(band, u2, 0).isEmpty());
    EXPECT_EQ(bands->FindChannel(band, u2, QStringLiteral("8")), 1);
    // "5" would be slot 4, which is empty, and "x" is no number; both throw rather than return an
    // index.
    EXPECT_THROW(bands->FindChannel(band, u2, QStringLiteral("5")), NoSuchChannelException);
    EXPECT_THROW(bands->FindChannel(band, u2, QStringLiteral("x")), NoSuchChannelException);
    // Index 3 is one past the three channels, and code 0 names the empty slot 0.
    EXPECT_THROW(bands->GetFrequency(band, u2, 3), NoSuchChannelException);
    EXPECT_THROW(bands->FindChannelByCode(band, u2, 0), NoSuchChannelException);

    // Another band does not count them, but the index still names U2.
    const int other = m_pBands->FindBand(QStringLiteral("B"));
    // FindBand answers -1 for a band the plan lacks; the custom groups extend only the tool's own
    // band, not B.
    ASSERT_NE(other, -1);
    EXPECT_EQ(bands->GetGroupCount(other), m_pBands->GetGroupCount(other));
    // Although B's group count leaves U2 out, asking B for the name at U2's index still returns
    // "U2".
    EXPECT_EQ(bands->GetGroupName(other, u2), QStringLiteral("U2"));
    // The plan's own groups are forwarded unchanged.
    EXPECT_EQ(bands->GetGroupName(band, 0), m_pBands->GetGroupName(band, 0));

    // Clearing C2 removes U2; lookups by its name and code then give whatever the plan itself
    // answers.
    SetCustom(tool, 2, {});
    EXPECT_EQ(bands->GetGroupCount(band), own);
    EXPECT_EQ(bands->FindGroup(band, QStringLiteral("U2")), m_pBands->FindGroup(band, QStringLiteral("U2")));
    EXPECT_EQ(bands->FindGroupByCode(band, 241), m_pBands->FindGroupByCode(band, 241));
}

TEST_F(Channels, SnapshotOfADetachedChannelKeepsItsStoredSettings)
{
    CCalvexTool* tool = DesignTool(7);
    CCalvexPropertyStore& store = tool->GetReportedStore();
    store.SetSquelch(0, 5);
    store.SetTokens(QStringLiteral("TX_EXT_DC"), 0, {QStringLiteral("EXT")});
    // RSSI tokens are stored, yet the snapshot of a detached channel shows -1 for both antennas
    // and for the audio level.
    store.SetTokens(QStringLiteral("RSSI"), 0, {QStringLiteral("30"), QStringLiteral("40")});
    // The padded name comes back trimmed, as "Lead".
    store.SetChanName(0, QStringLiteral("  Lead  "));
    const CCalvexChannelInfo info = Adapter<ICalvexChannel>(tool, IID_ICalvexChannel, 0)->GetChannelInfo();
    EXPECT_EQ(info.name, QStringLiteral("Lead"));
    EXPECT_EQ(info.rssiA, -1);
    EXPECT_EQ(info.rssiB, -1);
    EXPECT_EQ(info.audioLevel, -1);
    EXPECT_EQ(info.antenna, 0);
    // The phase flag stays false although TX_EXT_DC holds "EXT", which the snapshot reads as
    // txExtDc 1.
    EXPECT_FALSE(info.txExtDcPhase);
    EXPECT_EQ(info.squelch, 5);
    EXPECT_EQ(info.txExtDc, 1);
    EXPECT_EQ(info.band, QStringLiteral("A"));
}

TEST_F(Channels, SnapshotBandLimitStates)
{
    CCalvexTool* tool = DesignTool(7);
    ICalvexChannel* channel = Adapter<ICalvexChannel>(tool, IID_ICalvexChannel, 0);
    int low = 0;
    int high = 0;
    m_pBands->GetBandRange(tool->GetBandIndex(), &low, &high);
    struct Case
    {
        int limits[4];
        int state;
    };
    // In these rows, ordered limits inside the band's range give 1 when they reach its edges and 2
    // when all lie strictly inside; a first limit 25 below low, or the first two out of order,
    // gives 0.
    const Case cases[] = {
        {{low, low, low, high}, 1},
        {{low, high, high, high}, 1},
        {{low + 1000, low + 5000, low + 9000, high - 1000}, 2},
        {{low - 25, low, low, high}, 0},
        {{low + 5000, low + 1000, low + 9000, high}, 0},
    };
    for (const Case& c : cases) {
        tool->GetReportedStore().SetBandLimits(c.limits);
        // The streamed limits name the failing row.
        EXPECT_EQ(channel->GetChannelInfo().bandLimitState, c.state) << c.limits[0] << " " << c.limits[1];
    }
    // Clearing BANDLIMITS on channel -1 gives state 0.
    tool->GetReportedStore().SetString(QStringLiteral("BANDLIMITS"), -1, QString());
    EXPECT_EQ(channel->GetChannelInfo().bandLimitState, 0);
}

TEST_F(Channels, ThePlansFrequencyReplacesTheStoredOneAndTheSortKeyIsIgnored)
{
    CCalvexTool* tool = DesignTool(7);
    CCalvexPropertyStore& store = tool->GetReportedStore();
    const int band = tool->GetBandIndex();
    const int group = m_pBands->FindGroupByCode(band, 1);
    const int index = m_pBands->FindChannelByCode(band, group, 2);
    store.SetFrequency(0, 500000);
    // The store holds a plain 500000 kHz beside codes 1 and 2; the snapshot shows the plan's
    // frequency for those codes instead.
    store.SetGroupChan(0, 1, 2);
    ICalvexChannel* channel = Adapter<ICalvexChannel>(tool, IID_ICalvexChannel, 0);
    const CCalvexChannelInfo first = channel->GetChannelInfo();
    EXPECT_EQ(first.frequency, int(m_pBands->GetFrequency(band, group, index) * 1000 + 0.5));
    EXPECT_EQ(first.group, m_pBands->GetGroupName(band, group));
    EXPECT_EQ(first.channelNumber, m_pBands->GetChannelNumber(band, group, index));
    store.SetUserSortKey(0, QStringLiteral("zz"));
    const CCalvexChannelInfo second = channel->GetChannelInfo();
    EXPECT_EQ(second.userSortKey, QStringLiteral("zz"));
    // == ignores userSortKey: two snapshots that differ only in it compare equal, while a squelch
    // change makes them unequal.
    EXPECT_TRUE(first == second);
    store.SetSquelch(0, 3);
    EXPECT_FALSE(first == channel->GetChannelInfo());

    // An unknown group keeps the stored frequency and "--".
    store.SetGroupChan(0, -1, -1);
    // With codes -1 and -1 no plan channel matches, so the stored 500000 stays and the group and
    // number read "--".
    const CCalvexChannelInfo plain = channel->GetChannelInfo();
    EXPECT_EQ(plain.frequency, 500000);
    EXPECT_EQ(plain.channelNumber, QStringLiteral("--"));
    EXPECT_EQ(plain.group, QStringLiteral("--"));
}

TEST_F(Channels, ExternalPowerBlinksOnOneSharedCycle)
{
    // The first call starts the shared cycle; the fake clock then moves 20001 ms past it.
    CCalvexTool::IsExternalPowerPhase();
    m_clock.AdvanceMs(20001);
    EXPECT_TRUE(CCalvexTool::IsExternalPowerPhase()); // restarts the cycle
    // Offsets from the restart: 14999 ms is on, 15000 and 20000 ms are off, 20001 ms is on again,
    // so each cycle is on for 15 s, then off for 5 s.
    m_clock.AdvanceMs(14999);
    EXPECT_TRUE(CCalvexTool::IsExternalPowerPhase());
    m_clock.AdvanceMs(1);
    EXPECT_FALSE(CCalvexTool::IsExternalPowerPhase());
    m_clock.AdvanceMs(5000);
    EXPECT_FALSE(CCalvexTool::IsExternalPowerPhase());
    m_clock.AdvanceMs(1);
    EXPECT_TRUE(CCalvexTool::IsExternalPowerPhase());

    // The wall clock set back an hour: a new cycle starts then and there.
    m_clock.AdvanceMs(15000);
    // After UTC steps back 3600000 ms, the next call starts a new cycle: on at once, off 15000 ms
    // later.
    m_clock.SetUtcMs(m_clock.UtcMsSinceEpoch() - 3600000);
    EXPECT_TRUE(CCalvexTool::IsExternalPowerPhase());
    m_clock.AdvanceMs(15000);
    EXPECT_FALSE(CCalvexTool::IsExternalPowerPhase());
}

TEST_F(Channels, LevelSegments)
{
    // Each pair is an edge of a step: 0 to 20 give 6, 21 to 70 give 5, the bands 71–75, 76–80,
    // 81–85 and 86–90 give 4 down to 1, and 91 gives 0. Only -1 maps to -1, while -5 maps to 0.
    const QList<QPair<int, int>> table = {{-1, -1}, {-5, 0}, {0, 6},  {20, 6}, {21, 5}, {70, 5}, {71, 4},
                                          {75, 4},  {76, 3}, {80, 3}, {81, 2}, {85, 2}, {86, 1}, {90, 1},
                                          {91, 0}};
    for (const auto& row : table)
        EXPECT_EQ(CCalvexTool::LevelToSegments(row.first), row.second) << row.first;
}

TEST_F(Channels, VaultStoresAtTheHistoryIntervalWhileRecording)
{
    CCalvexTool* tool = AttachedTool(Device);
    IHistorySource* history = Adapter<IHistorySource>(tool, IID_IHistorySource, 0);
    // This sample arrives before StartRecording and leaves no trace in the GetSamples results
    // below.
    tool->StoreSample(0, 50, 60);
    EXPECT_EQ(history->GetChangeCount(), 0); // not recording
    EXPECT_EQ(history->GetRecordingState(), HistoryStopped);
    history->StartRecording();
    EXPECT_EQ(history->GetRecordingState(), HistoryRecording);
    // Stored at 0 ms; the 300 on antenna B comes back as -255, so levels are stored negated and
    // capped at 255.
    tool->StoreSample(0, 50, 300);
    m_clock.AdvanceMs(1000);
    // Exactly 1000 ms after the stored sample, this one is dropped; the next, at 1001 ms, is
    // stored.
    tool->StoreSample(0, 51, 61);
    m_clock.AdvanceMs(1);
    tool->StoreSample(0, 52, 62);

    QVector<qint64> times;
    QVector<float> values;
    QString label;
    // Series 1 reads antenna B and series 0 antenna A, as the returned labels show.
    history->GetSamples(0, 1, 0, 0, &times, &values, &label);
    EXPECT_EQ(values, (QVector<float>{-255.0f, -62.0f}));
    EXPECT_EQ(label, QStringLiteral("Antenna B"));
    // Starting at the last time read, 1001 ms, returns only that sample, so the start time is
    // inclusive.
    history->GetSamples(0, 0, times.last(), 0, &times, &values, &label);
    EXPECT_EQ(values, (QVector<float>{-52.0f}));
    EXPECT_EQ(label, QStringLiteral("Antenna A"));
    QVector<float> untouched{1.0f};
    // Series 2 and channel 1 hold no data, and the output vector is left as it was.
    history->GetSamples(0, 2, 0, 0, &times, &untouched, &label);
    EXPECT_EQ(untouched, (QVector<float>{1.0f}));
    history->GetSamples(1, 0, 0, 0, &times, &untouched, &label);
    EXPECT_EQ(untouched, (QVector<float>{1.0f}));
}

TEST_F(Channels, RecordingLengthAndWindowEndTheRecording)
{
    CCalvexTool* tool = AttachedTool(Device);
    IHistorySource* history = Adapter<IHistorySource>(tool, IID_IHistorySource, 0);
    QVector<qint64> times;
    QVector<float> values;
    // A length of 30 limits the recording: the sample at 30000 ms is kept, and the one at 30001 ms
    // ends the recording without being stored.
    history->SetTimeWindow(nullptr, nullptr, 30);
    history->StartRecording();
    tool->StoreSample(0, 50, 50);
    m_clock.AdvanceMs(30000);
    tool->StoreSample(0, 50, 50);
    m_clock.AdvanceMs(1);
    tool->StoreSample(0, 50, 50);
    history->GetSamples(0, 0, 0, 0, &times, &values, nullptr);
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(history->GetRecordingState(), HistoryStopped);

    // A window in the future: nothing until it opens, then it ends at its stop.
    const CTimeStamp start(CTimeStamp::Now().GetTicks() + CTimeStamp::MsToTicks(10000));
    const CTimeStamp stop(start.GetTicks() + CTimeStamp::MsToTicks(5000));
    // The window opens 10 s ahead and closes 5 s later: the sample at 0 ms is skipped, the one at
    // 10000 ms stored, and the one at 15001 ms ends it. values now has size 1, not 3, so
    // GetSamples replaces the vector rather than appending.
    history->SetTimeWindow(&start, &stop, 0);
    history->StartRecording();
    tool->StoreSample(0, 50, 50);
    m_clock.AdvanceMs(10000);
    tool->StoreSample(0, 50, 50);
    m_clock.AdvanceMs(5001);
    tool->StoreSample(0, 50, 50);
    history->GetSamples(0, 0, 0, 0, &times, &values, nullptr);
    EXPECT_EQ(values.size(), 1);
    EXPECT_EQ(history->GetRecordingState(), HistoryStopped);
}

TEST_F(Channels, PruningKeepsWholeMinutesOfTheLifetime)
{
    // Ages in ms of the sample dropped by the first pruning pass; the next
    // sample, 1001 ms younger, stays.
    for (const QPair<int, int>& c : {qMakePair(5, 360000), qMakePair(1, 120000)}) {
        // The ages that stay: with 5 minutes the sample 358999 ms old is kept, and with 1 minute
        // the one 118999 ms old.
        CCalvexGlobals::Instance().vaultLifetimeMinutes = c.first;
        CCalvexTool* tool = AttachedTool(Device);
        IHistorySource* history = Adapter<IHistorySource>(tool, IID_IHistorySource, 0);
        history->StartRecording();
        tool->StoreSample(0, 1, 1);
        m_clock.AdvanceMs(1001);
        tool->StoreSample(0, 2, 2);
        m_clock.AdvanceMs(c.second - 1001);
        tool->StoreSample(0, 3, 3); // more than a minute since the vault was made: prunes
        QVector<qint64> times;
        QVector<float> values;
        history->GetSamples(0, 0, 0, 0, &times, &values, nullptr);
        EXPECT_EQ(values, (QVector<float>{-2.0f, -3.0f})) << c.first;
        // The tool is removed before the next round attaches a new one under the same Device.
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }
}

TEST_F(Channels, AutoLoggingStoresWithoutRecording)
{
    // The setting is written before the tool is made; its history then reports HistoryAutoLogging
    // without any StartRecording.
    QSettings().setValue(QStringLiteral("RF Auto Logging"), true);
    CCalvexTool* tool = AttachedTool(Device);
    IHistorySource* history = Adapter<IHistorySource>(tool, IID_IHistorySource, 0);
    EXPECT_EQ(history->GetRecordingState(), HistoryAutoLogging);
    tool->StoreSample(0, 10, 20);
    m_clock.AdvanceMs(1001);
    tool->StoreSample(0, 11, 21);
    // Two samples 1001 ms apart both count as changes.
    EXPECT_EQ(history->GetChangeCount(), 2);
}

TEST_F(Channels, TuneByGroupAndChannelOrByFrequency)
{
    CCalvexTool* tool = AttachedTool(Device);
    ITunable* tuner = Adapter<ITunable>(tool, IID_ITunable, 0);
    const auto [kHz, groupName, number] = FindPlanChannel(tool, 1, 2);
    // Channel 0 starts on a plain 470000 kHz, with group and channel unset (-1).
    tool->GetReportedStore().SetFrequency(0, 470000);
    tool->GetReportedStore().SetGroupChan(0, -1, -1);

    // Group "--" sends the frequency alone, followed by SET FLASH; channel 0 goes out as "1".
    tuner->Tune(kHz, QStringLiteral("--"), number);
    EXPECT_EQ(Sent(Device), (QStringList{QStringLiteral("SET 1 FREQUENCY %1").arg(kHz), "SET FLASH"}));

    // The plan's group name and number send their codes, 1 and 2, instead of the frequency.
    tuner->Tune(kHz, groupName, number);
    EXPECT_EQ(Sent(Device), (QStringList{"SET 1 GROUP_CHAN 1 2", "SET FLASH"}));

    // A frequency that is not the channel's: the plain frequency.
    tuner->Tune(kHz + 25, groupName, number);
    // 25 off the channel's frequency, the group and number are ignored and the frequency is sent.
    EXPECT_EQ(Sent(Device).first(), QStringLiteral("SET 1 FREQUENCY %1").arg(kHz + 25));

    // Power 1 goes out as TX_IR_POWER HIGH, with no SET FLASH after it.
    tuner->SetTransmitterPower(1);
    EXPECT_EQ(Sent(Device), (QStringList{"SET 1 TX_IR_POWER HIGH"}));
    // Live, the scene follows what the device reports.
    EXPECT_FALSE(m_framework.m_bModified);
}

TEST_F(Channels, TunersSortAsTheDeviceManagerRowsDo)
{
    // Found first: hardware id 9, "Zulu" at 480 MHz, first in the user's order.
    CCalvexTool* tools[2] = {DesignTool(9, QStringLiteral("KT7S")), DesignTool(3, QStringLiteral("KT7S"))};
    const QString names[2] = {QStringLiteral("Zulu"), QStringLiteral("Alpha")};
    const int kHz[2] = {480000, 475000};
    for (int i = 0; i < 2; ++i) {
        tools[i]->GetReportedStore().SetChanName(0, names[i]);
        tools[i]->GetReportedStore().SetFrequency(0, kHz[i]);
        tools[i]->GetSummarySource()->SetUserSortKey(0, QString::number(i));
    }
    struct Case
    {
        int order;
        const char* what;
        int first;
    };
    // Tool 1 (Alpha, id 3, 475000 kHz, key "1") sorts first by name, hardware id and frequency;
    // tool 0, with key "0", sorts first by user order.
    const Case cases[] = {{0, "name", 1}, {1, "hardware id", 1}, {3, "frequency", 1}, {4, "user", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCalvexGlobals::Instance().channelSortOrder = c.order;
        QString keys[2];
        for (int i = 0; i < 2; ++i) {
            keys[i] = Adapter<ITunable>(tools[i], IID_ITunable, 0)->GetSortKey();
            // The adapter's key must be the very key of the summary row for the same channel.
            EXPECT_EQ(keys[i], tools[i]->GetSummarySource()->GetRowInfo(0).m_strSortKey);
        }
        EXPECT_LT(keys[c.first], keys[1 - c.first]);
    }
}

TEST_F(Channels, TuneInDesignModeChangesTheStoreAlone)
{
    CCalvexTool* tool = DesignTool(7);
    // Channel 1 is used here, so the codes, frequency and power land at the store's index 1.
    ITunable* tuner = Adapter<ITunable>(tool, IID_ITunable, 1);
    const auto [kHz, groupName, number] = FindPlanChannel(tool, 2, 3);
    tuner->Tune(kHz, groupName, number);
    EXPECT_EQ(tool->GetReportedStore().GetGroup(1), 2);
    EXPECT_EQ(tool->GetReportedStore().GetChannel(1), 3);
    EXPECT_EQ(tool->GetReportedStore().GetFrequency(1), kHz);
    // GetFrequency answers in MHz: the kHz value times 0.001.
    EXPECT_DOUBLE_EQ(tuner->GetFrequency(), kHz * 0.001);
    QString groupText;
    QString channelText;
    tuner->GetGroupChannel(&groupText, &channelText);
    EXPECT_EQ(groupText, groupName);
    tuner->SetTransmitterPower(0);
    // In design mode, power 0 lands in the store as 0.
    EXPECT_EQ(tool->GetReportedStore().GetTxIrPower(1), 0);
}

// In design mode the store is what the scene saves: a tuning or power that
// changes it marks the scene, the values it holds already do not.
TEST_F(Channels, InDesignModeATuningThatChangesTheStoreMarksTheScene)
{
    CCalvexTool* tool = DesignTool(7);
    ITunable* tuner = Adapter<ITunable>(tool, IID_ITunable, 1);
    const PlanChannel plan = FindPlanChannel(tool, 2, 3);
    // Power starts at 0, so "high power" is a change and marks the scene.
    tool->GetReportedStore().SetTxIrPower(1, 0);
    struct Step
    {
        const char* what;
        std::function<void()> call;
        bool marks;
    };
    // Each step runs after the previous one, so the "again" steps repeat a value already stored
    // and must not mark. After "--" drops the group, an empty group with the same frequency
    // changes nothing.
    const Step steps[] = {
        {"group and channel", [&] { tuner->Tune(plan.kHz, plan.group, plan.number); }, true},
        {"the same again", [&] { tuner->Tune(plan.kHz, plan.group, plan.number); }, false},
        // The group and channel are dropped.
        {"its frequency alone", [&] { tuner->Tune(plan.kHz, QStringLiteral("--"), plan.number); }, true},
        {"its frequency again", [&] { tuner->Tune(plan.kHz, QString(), QString()); }, false},
        {"another frequency", [&] { tuner->Tune(plan.kHz + 25, QString(), QString()); }, true},
        {"high power", [&] { tuner->SetTransmitterPower(1); }, true},
        {"high power again", [&] { tuner->SetTransmitterPower(1); }, false},
        {"normal power", [&] { tuner->SetTransmitterPower(0); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before each step, so the flag reflects that step alone.
        m_framework.m_bModified = false;
        step.call();
        EXPECT_EQ(m_framework.m_bModified, step.marks);
    }
    // The store ends on the last tuning, 25 above the plan's frequency, and on power 0.
    EXPECT_EQ(tool->GetReportedStore().GetFrequency(1), plan.kHz + 25);
    EXPECT_EQ(tool->GetReportedStore().GetTxIrPower(1), 0);
}

TEST_F(Channels, ScannerReadsTheNewestScanBeyondTheEnd)
{
    CCalvexTool* tool = AttachedTool(Device);
    IScanner* scanner = Adapter<IScanner>(tool, IID_IScanner, 0);
    // Before any scan, levels are empty and counts are 0, even for an index past the end.
    EXPECT_TRUE(scanner->GetScanLevels(0).isEmpty());
    EXPECT_EQ(scanner->GetScanLevelCount(3), 0);
    CCalvexScanData* data = tool->FindScanData(0);
    ASSERT_NE(data, nullptr);
    // Scans are pushed straight into the tool's data: two levels at tick 1, then three at tick 2.
    data->scans.push_back({{-1.0f, -2.0f}, CTimeStamp(1)});
    data->scans.push_back({{-3.0f, -4.0f, -5.0f}, CTimeStamp(2)});
    EXPECT_EQ(scanner->GetScanLevels(0), (QVector<float>{-1.0f, -2.0f}));
    // Index 9 is past both scans and reads the newest, while index 0 reads the oldest.
    EXPECT_EQ(scanner->GetScanLevels(9), (QVector<float>{-3.0f, -4.0f, -5.0f}));
    EXPECT_EQ(scanner->GetScanLevelCount(9), 3);
    EXPECT_EQ(scanner->GetScanTimes(), (QVector<qint64>{1, 2}));
    IBandManager* plan = scanner->GetBandManager();
    // The scanner's band manager is the tool's forwarder, so custom groups reach scanners too.
    EXPECT_EQ(plan, tool->GetBandManagerConnection());
    --plan->m_nRefCount;
}
