/*
 * Exercises the property store through its text and typed setters and getters, with time driven by
 * a fake clock and log output captured. Raw tokens enter through SetTokens or SetString. Typed
 * getters can hide a value when the model lacks that channel or once the value has aged past the
 * global persistence, and they answer a per-property absent value and log bad text. Further tests
 * cover clearing, copying, design defaults and saving to and loading from name-value pairs.
 */
#include "CCalvexGlobals.h"
#include "CCalvexPropertyStore.h"
#include "FakeClock.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class Store : public ::testing::Test
{
protected:
    Store()
    {
        // This setting is global and shared by every store; with 1000 ms, aged readers below still
        // see a value at 200 ms but not at 1001 ms or later.
        CCalvexGlobals::Instance().propertyPersistence = 1000;
        // With KT7D set, values on channels 0 and 1 read back.
        m_store.SetModelNameText(QStringLiteral("KT7D"));
    }

    // Splits on each single space and keeps empty parts, so doubled spaces reach the store as
    // empty tokens instead of being dropped.
    void Set(const char* name, int channel, const char* value)
    {
        m_store.SetTokens(QString::fromLatin1(name), channel,
                          QString::fromLatin1(value).split(QLatin1Char(' '), Qt::KeepEmptyParts));
    }

    FakeClock m_clock;
    LogCapture m_log;
    CCalvexPropertyStore m_store;
};

// Builds the log text expected for a bad channel value. It is kept in one static buffer that each
// call overwrites, so callers convert it at once. Box-level lines have no channel part and are
// written out literally.
const char* BadLine(const char* name, int channel, const char* value)
{
    static QByteArray line;
    line = QStringLiteral("%1 (%2) contains bad value \"%3\"")
               .arg(QString::fromLatin1(name))
               .arg(channel)
               .arg(QString::fromLatin1(value))
               .toUtf8();
    return line.constData();
}
}

// Values are stored whatever the model, but channel readers answer -1 unless the current model has
// that channel: KT7S hides channel 1 while Has still finds it, and with no model channel 0 is
// hidden while the box value IP_ADDR still reads.
TEST_F(Store, ChannelValuesNeedAModelWithThatChannel)
{
    Set("MUTE", 1, "ON");
    Set("IP_ADDR", -1, "10.0.0.2");
    EXPECT_EQ(m_store.GetMute(1), 1);

    m_store.SetModelNameText(QStringLiteral("KT7S"));
    EXPECT_EQ(m_store.GetMute(1), -1);
    EXPECT_TRUE(m_store.Has(QStringLiteral("MUTE"), 1));

    m_store.Clear();
    Set("MUTE", 0, "ON");
    Set("IP_ADDR", -1, "10.0.0.2");
    EXPECT_EQ(m_store.GetModelName(), 0);
    EXPECT_EQ(m_store.GetMute(0), -1);
    EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("10.0.0.2"));
    m_store.SetModelNameText(QStringLiteral("KT7S"));
    EXPECT_EQ(m_store.GetMute(0), 1);
}

TEST_F(Store, EmptyTextErases)
{
    Set("MUTE", 0, "ON");
    m_store.SetString(QStringLiteral("MUTE"), 0, QString());
    EXPECT_FALSE(m_store.Has(QStringLiteral("MUTE"), 0));
    EXPECT_EQ(m_store.GetMute(0), -1);
}

// RSSI is fresh at 200 ms and stale at 1500 ms. Going stale writes no log line, while a malformed
// value does.
TEST_F(Store, RssiAgesAndMustBeTwoNumbers)
{
    Set("RSSI", 0, "45 52");
    m_clock.AdvanceMs(200);
    EXPECT_EQ(m_store.GetRssi(0, 0), 45);
    EXPECT_EQ(m_store.GetRssi(0, 1), 52);
    EXPECT_EQ(m_store.GetRssi(0, 2), -1);
    m_clock.AdvanceMs(1300);
    m_log.Clear();
    EXPECT_EQ(m_store.GetRssi(0, 0), -1);
    EXPECT_TRUE(m_log.Lines().isEmpty());

    // Two blanks make three parts.
    Set("RSSI", 0, "45  52");
    EXPECT_EQ(m_store.GetRssi(0, 0), -1);
    EXPECT_TRUE(m_log.HasLine(QString::fromUtf8(BadLine("RSSI", 0, "45  52"))));
}

// After 1001 ms every metered reader is stale, but the absent answer differs: -1 for audio and
// battery, 0 for antenna. The audio indicator accepts 200 and logs 256 as bad.
TEST_F(Store, MeteredReadersAnswerAbsentOnceStale)
{
    Set("AUDIO_INDICATOR", 0, "200");
    Set("TX_BAT", 0, "3");
    Set("ANTENNA", 0, "BOTH");
    EXPECT_EQ(m_store.GetAudioIndicator(0), 200);
    EXPECT_EQ(m_store.GetTxBat(0), 3);
    EXPECT_EQ(m_store.GetAntenna(0), 4);
    m_clock.AdvanceMs(1001);
    EXPECT_EQ(m_store.GetAudioIndicator(0), -1);
    EXPECT_EQ(m_store.GetTxBat(0), -1);
    EXPECT_EQ(m_store.GetAntenna(0), 0);

    Set("AUDIO_INDICATOR", 0, "256");
    EXPECT_EQ(m_store.GetAudioIndicator(0), -1);
    EXPECT_TRUE(m_log.HasLine(QString::fromUtf8(BadLine("AUDIO_INDICATOR", 0, "256"))));
}

// Spaces and slashes are stored as underscores and read back as spaces, so the slash is lost.
// Names are cut to 12 characters. Reported names lose leading and trailing underscores, but a lone
// "_" is kept.
TEST_F(Store, ChannelNames)
{
    m_store.SetChanName(0, QStringLiteral("Lead Vox/1"));
    EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), 0), QStringLiteral("Lead_Vox_1"));
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral("Lead Vox 1"));
    m_store.SetChanName(0, QStringLiteral("Fifteen chars!!"));
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral("Fifteen char"));
    Set("CHAN_NAME", 1, "__Lead_");
    EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), 1), QStringLiteral("Lead"));
    Set("CHAN_NAME", 1, "_");
    EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), 1), QStringLiteral("_"));
    // Only the first token of a reported name is kept.
    Set("CHAN_NAME", 1, "Two words");
    EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), 1), QStringLiteral("Two"));
    // A reported name longer than 12 characters is logged as bad, yet it still reads back, cut to
    // 12 characters and with its underscores shown as spaces.
    Set("CHAN_NAME", 1, "A_name_too_long_here");
    EXPECT_EQ(m_store.GetChanName(1), QStringLiteral("A name too l"));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CHAN_NAME (1) contains bad value \"A_name_too_long_here\"")));
}

// Setters turn numbers into wire text and getters reverse it: squelch 5 is written as "15" and
// 0xFFFF as "NOCHANGE". A value with no wire form is logged and leaves nothing stored, with
// separate messages for numeric and enumerated properties. Setting mute to -1 erases it.
TEST_F(Store, NumbersAndEnumerationsConvertBothWays)
{
    m_store.SetSquelch(0, 5);
    EXPECT_EQ(m_store.GetString(QStringLiteral("SQUELCH"), 0), QStringLiteral("15"));
    EXPECT_EQ(m_store.GetSquelch(0), 5);

    m_store.SetTxIrGain(0, 0xFFFF);
    EXPECT_EQ(m_store.GetString(QStringLiteral("TX_IR_GAIN"), 0), QStringLiteral("NOCHANGE"));
    EXPECT_EQ(m_store.GetTxIrGain(0), 0xFFFF);
    m_store.SetTxIrGain(0, 25);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Value TX_IR_GAIN cannot be set to 25")));
    EXPECT_FALSE(m_store.Has(QStringLiteral("TX_IR_GAIN"), 0));

    m_store.SetIpMode(3);
    EXPECT_EQ(m_store.GetIpMode(), 3);
    m_store.SetIpMode(2);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Enumerated value IP_MODE cannot be set to 2")));
    EXPECT_FALSE(m_store.Has(QStringLiteral("IP_MODE"), -1));

    m_store.SetMute(0, 1);
    EXPECT_EQ(m_store.GetString(QStringLiteral("MUTE"), 0), QStringLiteral("ON"));
    m_store.SetMute(0, -1);
    EXPECT_FALSE(m_store.Has(QStringLiteral("MUTE"), 0));
}

TEST_F(Store, UnknownAndBadValuesReadAsDefaults)
{
    const struct
    {
        const char* name;
        const char* value;
        int (CCalvexPropertyStore::*read)(int) const;
        int expected;
        bool logged;
    } cases[] = {
        {"TX_LOCK", "UNKNOWN", &CCalvexPropertyStore::GetTxLock, -1, false},
        {"TX_LOCK", "unknown", &CCalvexPropertyStore::GetTxLock, -1, false},
        {"TX_LOCK", "Freq", &CCalvexPropertyStore::GetTxLock, -1, true},
        {"TX_LOCK", "NOCHANGE", &CCalvexPropertyStore::GetTxLock, 4, false},
        {"TX_POWER", "NOCHANGE", &CCalvexPropertyStore::GetTxPower, 65535, false},
        {"TX_BAT", "Unknown", &CCalvexPropertyStore::GetTxBat, -1, false},
        {"TX_BAT", "6", &CCalvexPropertyStore::GetTxBat, -1, true},
        {"TX_BAT_TYPE", "UNKNOWN", &CCalvexPropertyStore::GetTxBatType, 0, false},
        {"TX_BAT_TYPE", "LI_ION", &CCalvexPropertyStore::GetTxBatType, 4, false},
        {"TX_GAIN", "unknown", &CCalvexPropertyStore::GetTxGain, 0xFFFFFF, false},
        {"TX_GAIN", "30", &CCalvexPropertyStore::GetTxGain, 20, false},
        {"TX_GAIN", "31", &CCalvexPropertyStore::GetTxGain, 0xFFFFFF, true},
        {"SQUELCH", "x", &CCalvexPropertyStore::GetSquelch, 0xFFFFFF, true},
        {"AUDIO_GAIN", "UNKNOWN", &CCalvexPropertyStore::GetAudioGain, -1, false},
        {"TX_EXT_DC", "EXT", &CCalvexPropertyStore::GetTxExtDc, 1, false},
    };
    // The log is cleared for each case, so logged reflects only that case's value. Any spelling of
    // unknown is accepted silently and reads as the reader's absent value, which is -1, 0 or
    // 0xFFFFFF depending on the property. Other bad texts read the same way but are logged.
    // TX_GAIN reads text 30 as 20 and rejects 31.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.value)).toStdString());
        m_log.Clear();
        Set(c.name, 0, c.value);
        EXPECT_EQ((m_store.*c.read)(0), c.expected);
        EXPECT_EQ(m_log.HasLine(QString::fromUtf8(BadLine(c.name, 0, c.value))), c.logged);
    }

    // Only the exact "UNKNOWN" reads as a blank transmitter type.
    Set("TX_TYPE", 0, "UNKNOWN");
    EXPECT_EQ(m_store.GetTxType(0), QStringLiteral(" "));
    Set("TX_TYPE", 0, "Unknown");
    EXPECT_EQ(m_store.GetTxType(0), QStringLiteral("Unknown"));
}

// The reader multiplies the reported count by five, so 12 reads as 60 and 3 as 15. CALIBRAT reads
// -1 and an erased value reads 0.
TEST_F(Store, BatteryMinutes)
{
    Set("TX_BAT_MINS", 0, "12");
    EXPECT_EQ(m_store.GetTxBatMins(0), 60);
    Set("TX_BAT_MINS", 0, "CALIBRAT");
    EXPECT_EQ(m_store.GetTxBatMins(0), -1);
    m_store.SetString(QStringLiteral("TX_BAT_MINS"), 0, QString());
    EXPECT_EQ(m_store.GetTxBatMins(0), 0);
    // Not aged.
    Set("TX_BAT_MINS", 0, "3");
    m_clock.AdvanceMs(60000);
    EXPECT_EQ(m_store.GetTxBatMins(0), 15);
}

// "--" in either half means not set and reads -1 without a log line. A single token makes both
// halves -1 and is logged. SetGroupChan writes -1 back as "--".
TEST_F(Store, GroupAndChannelCodes)
{
    Set("GROUP_CHAN", 0, "3 --");
    EXPECT_EQ(m_store.GetGroup(0), 3);
    EXPECT_EQ(m_store.GetChannel(0), -1);
    EXPECT_TRUE(m_log.Lines().isEmpty());

    Set("GROUP_CHAN", 0, "3");
    EXPECT_EQ(m_store.GetGroup(0), -1);
    EXPECT_EQ(m_store.GetChannel(0), -1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("GROUP_CHAN (0) contains bad value \"3\"")));

    m_store.SetGroupChan(1, 2, -1);
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 1), (QStringList{"2", "--"}));
    EXPECT_EQ(m_store.GetGroup(1), 2);
}

// A non-zero frequency replaces GROUP_CHAN with "-- --", while frequency 0 erases FREQUENCY and
// leaves the group alone. Frequencies are written with six digits, so 95000 becomes "095000". Bad
// text reads 0 and is logged.
TEST_F(Store, FrequencyClearsGroupAndChannel)
{
    m_store.SetGroupChan(0, 1, 5);
    m_store.SetFrequency(0, 518000);
    EXPECT_EQ(m_store.GetString(QStringLiteral("FREQUENCY"), 0), QStringLiteral("518000"));
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 0), (QStringList{"--", "--"}));

    m_store.SetGroupChan(0, 1, 5);
    m_store.SetFrequency(0, 0);
    EXPECT_FALSE(m_store.Has(QStringLiteral("FREQUENCY"), 0));
    EXPECT_EQ(m_store.GetGroup(0), 1);

    m_store.SetFrequency(1, 95000);
    EXPECT_EQ(m_store.GetString(QStringLiteral("FREQUENCY"), 1), QStringLiteral("095000"));
    EXPECT_EQ(m_store.GetFrequency(1), 95000);
    Set("FREQUENCY", 1, "9x");
    EXPECT_EQ(m_store.GetFrequency(1), 0);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("FREQUENCY (1) contains bad value \"9x\"")));
}

// Three band-limit tokens are logged, and GetBandLimits returns false without touching the array.
// Five tokens are accepted and fill it.
TEST_F(Store, BandLimitsAndCustomGroups)
{
    int limits[4] = {9, 9, 9, 9};
    EXPECT_FALSE(m_store.GetBandLimits(limits));
    Set("BANDLIMITS", -1, "470000 480000 490000");
    EXPECT_FALSE(m_store.GetBandLimits(limits));
    EXPECT_EQ(limits[0], 9);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("BANDLIMITS contains bad value \"470000 480000 490000\"")));
    Set("BANDLIMITS", -1, "470000 480000 490000 500000 7");
    ASSERT_TRUE(m_store.GetBandLimits(limits));
    EXPECT_EQ(limits[3], 500000);

    // A 60-entry group round-trips for group 2. Group 7 reads empty and setting it stores nothing.
    // A C1 value with 3 tokens is logged and reads empty.
    std::vector<int> group(60, 0);
    group[3] = 470250;
    m_store.SetCustomGroup(2, group);
    EXPECT_EQ(m_store.GetCustomGroup(2), group);
    EXPECT_TRUE(m_store.GetCustomGroup(7).empty());
    m_store.SetCustomGroup(7, group);
    EXPECT_FALSE(m_store.Has(QStringLiteral("CUSTOM_GROUP_C7"), -1));
    Set("CUSTOM_GROUP_C1", -1, "1 2 3");
    EXPECT_TRUE(m_store.GetCustomGroup(1).empty());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("CUSTOM_GROUP_C1 (0) contains bad value \"1 2 3\"")));
}

// Both absent and bad text read as -1, but only bad text is logged. Setting -1 erases the entry.
TEST_F(Store, HardwareId)
{
    EXPECT_EQ(m_store.GetHardwareId(), -1);
    m_store.SetHardwareId(12);
    EXPECT_EQ(m_store.GetHardwareId(), 12);
    Set("HARDWARE_ID", -1, "x1");
    EXPECT_EQ(m_store.GetHardwareId(), -1);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("HARDWARE_ID contains bad value \"x1\"")));
    m_store.SetHardwareId(-1);
    EXPECT_FALSE(m_store.Has(QStringLiteral("HARDWARE_ID"), -1));
}

// ClearMeters drops RSSI and TX_TYPE but keeps MUTE. ClearExceptIdentity leaves exactly FREQ_BAND,
// HARDWARE_ID and MODEL_NAME, plus the user sort keys.
TEST_F(Store, ClearingKeepsWhatItMust)
{
    Set("FREQ_BAND", -1, "A");
    m_store.SetHardwareId(3);
    Set("RSSI", 0, "1 2");
    Set("RSSI", 1, "1 2");
    Set("TX_TYPE", 1, "KT2P");
    Set("MUTE", 1, "ON");
    m_store.SetUserSortKey(2, QStringLiteral("box"));

    m_store.ClearMeters();
    EXPECT_FALSE(m_store.Has(QStringLiteral("RSSI"), 0));
    EXPECT_FALSE(m_store.Has(QStringLiteral("TX_TYPE"), 1));
    EXPECT_TRUE(m_store.Has(QStringLiteral("MUTE"), 1));

    m_store.ClearExceptIdentity();
    const auto entries = m_store.GetEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].first.name, QStringLiteral("FREQ_BAND"));
    EXPECT_EQ(entries[1].first.name, QStringLiteral("HARDWARE_ID"));
    EXPECT_EQ(entries[2].first.name, QStringLiteral("MODEL_NAME"));
    // The key set at index 2 reads back through -1.
    EXPECT_EQ(m_store.GetUserSortKey(-1), QStringLiteral("box"));
}

// CopyValuesFrom copies values with their original stamps but keeps the target's own sort keys,
// while assignment also copies sort keys. RSSI still reads after 500 ms because the copied stamp
// is the original one.
TEST_F(Store, CopiesKeepStampsAndSortKeys)
{
    Set("RSSI", 0, "1 2");
    const CTimeStamp stored = m_store.GetTimestamp(QStringLiteral("RSSI"), 0);
    m_store.SetUserSortKey(0, QStringLiteral("k"));
    m_clock.AdvanceMs(500);

    CCalvexPropertyStore copy;
    copy.SetUserSortKey(0, QStringLiteral("mine"));
    copy.CopyValuesFrom(m_store);
    EXPECT_EQ(copy.GetTimestamp(QStringLiteral("RSSI"), 0), stored);
    EXPECT_EQ(copy.GetUserSortKey(0), QStringLiteral("mine"));

    CCalvexPropertyStore assigned;
    assigned = m_store;
    EXPECT_EQ(assigned.GetUserSortKey(0), QStringLiteral("k"));
    EXPECT_EQ(assigned.GetRssi(0, 1), 2);
}

// SetDefaults removes HARDWARE_ID and MODEL_NAME and writes design defaults such as DHCP and four
// zero band limits. Channel defaults are checked on channels 0 and 1 after the model is set again.
TEST_F(Store, DesignDefaults)
{
    m_store.SetHardwareId(4);
    m_store.SetDefaults();
    EXPECT_FALSE(m_store.Has(QStringLiteral("HARDWARE_ID"), -1));
    EXPECT_FALSE(m_store.Has(QStringLiteral("MODEL_NAME"), -1));
    EXPECT_EQ(m_store.GetString(QStringLiteral("IP_MODE"), -1), QStringLiteral("DHCP"));
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("BANDLIMITS"), -1), (QStringList{"0", "0", "0", "0"}));
    m_store.SetModelNameText(QStringLiteral("KT7D"));
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), channel), QStringLiteral("KT7"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("SQUELCH"), channel), QStringLiteral("10"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("MUTE"), channel), QStringLiteral("OFF"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("TX_IR_LOCK"), channel), QStringLiteral("NOCHANGE"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("TX_IR_TRIM"), channel), QStringLiteral("NOCHANGE"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("TX_IR_BAT_TYPE"), channel), QStringLiteral("NOCHANGE"));
        EXPECT_EQ(m_store.GetString(QStringLiteral("TX_IR_CUSTOM_GPS"), channel), QStringLiteral("OFF"));
    }
}

// Box values save as P:NAME and channel n as P<n+1>:NAME, so channel 1 saves as P2. The sort key
// is not saved. On load, USER_SORT sets a sort key: P1 sets index 0 and P sets index 2. None of
// the MUTE pairs, whether malformed or for channel 2, lands on channel 0 or the box.
TEST_F(Store, ScenePairs)
{
    m_store.Clear();
    m_store.SetModelNameText(QStringLiteral("KT7D"));
    Set("CHAN_NAME", 1, "Lead");
    Set("GROUP_CHAN", 0, "1 5");
    m_store.SetUserSortKey(0, QStringLiteral("z"));
    QList<QPair<QString, QString>> pairs;
    m_store.SaveToPairs(&pairs);
    const QList<QPair<QString, QString>> expected{
        {"P2:CHAN_NAME", "Lead"}, {"P1:GROUP_CHAN", "1 5"}, {"P:MODEL_NAME", "KT7D"}};
    EXPECT_EQ(pairs, expected);

    // The clock moves 5 s so that the load-time stamp can be told apart from the save time.
    m_clock.AdvanceMs(5000);
    CCalvexPropertyStore loaded;
    loaded.LoadFromPairs(pairs + QList<QPair<QString, QString>>{{"P3:MUTE", "ON"},
                                                                 {"P1:USER_SORT", "7"},
                                                                 {"P:USER_SORT", "b"},
                                                                 {"Q:MUTE", "ON"},
                                                                 {"PMUTE", "ON"},
                                                                 {"Px:MUTE", "ON"},
                                                                 {"P1:RSSI", "45  52"}});
    EXPECT_EQ(loaded.GetString(QStringLiteral("CHAN_NAME"), 1), QStringLiteral("Lead"));
    EXPECT_EQ(loaded.GetGroup(0), 1);
    EXPECT_EQ(loaded.GetChannel(0), 5);
    EXPECT_EQ(loaded.GetUserSortKey(0), QStringLiteral("7"));
    EXPECT_EQ(loaded.GetUserSortKey(2), QStringLiteral("b"));
    EXPECT_FALSE(loaded.Has(QStringLiteral("MUTE"), 0));
    EXPECT_FALSE(loaded.Has(QStringLiteral("MUTE"), -1));
    // Loaded tokens are stored as given, so the doubled space leaves an empty middle token.
    EXPECT_EQ(loaded.GetTokens(QStringLiteral("RSSI"), 0), (QStringList{"45", "", "52"}));
    // Loaded values carry the load time.
    EXPECT_EQ(loaded.GetTimestamp(QStringLiteral("MODEL_NAME"), -1), CTimeStamp::Now());
}
