// The alerts a KT7 tool reports, built from its state on the fake clock.
#include "CCalvexAlertTypes.h"
#include "CCalvexChannelRecords.h"
#include "CCalvexRowImages.h"
#include "CalvexTestSupport.h"
#include "IAlertSource.h"

namespace
{
// Appears as "KT7 12" in the device-level alert texts.
constexpr int HardwareId = 12;

class Alerts : public CalvexFixture
{
protected:
    Alerts()
    {
        CCalvexGlobals& globals = CCalvexGlobals::Instance();
        globals.messageInterval = 0;
        globals.meterInterval = 0;
        // Every KT7 type at its default, as the prototype seeds them.
        globals.alertFilter.SetItem(AlertLowRf, false, 2);
        globals.alertFilter.SetItem(AlertLowBattery, false, 2);
        for (GUID type : {AlertChangeBattery, AlertMute, AlertFailedToProgram})
            globals.alertFilter.SetItem(type, false, 0);
    }

    // A live tool of a ready receiver with every property reported and valid
    // band limits, live for six seconds.
    CCalvexTool* ReadyTool(bool debugAlerts)
    {
        // The tool reads this setting to decide whether debug-only alerts are built.
        QSettings().setValue(QStringLiteral("KT7 Debug Alerts"), debugAlerts);
        CCalvexTool* tool = AttachedTool(HardwareId);
        ReportEverything(tool);
        int lo = 0;
        int hi = 0;
        m_pBands->GetBandRange(tool->GetBandIndex(), &lo, &hi);
        // Non-decreasing limits within the band, so the debug band-limit check raises no alert.
        const int limits[4] = {0, 0, lo, hi};
        tool->GetReportedStore().SetBandLimits(limits);
        // Five 100 ms ticks bring the reported receiver to ready.
        for (int tick = 0; tick < 5; ++tick) {
            m_clock.AdvanceMs(100);
            tool->TimerTick();
        }
        EXPECT_TRUE(tool->IsDeviceReady());
        // Only the update subscriptions wait for an answer.
        for (const CCalvexRequest& request : tool->GetRequests())
            EXPECT_EQ(request.tokens.value(0), QStringLiteral("UPDATE"));
        // The reported meters are out of date from now on.
        m_clock.AdvanceMs(1001);
        // Marks live mode as six seconds old, past the five-second window in which no alerts are
        // given.
        CCalvexGlobals::Instance().liveSince =
            CTimeStamp(CTimeStamp::Now().GetTicks() - CTimeStamp::MsToTicks(6000));
        return tool;
    }

    // Channel -1 gathers the tool's whole alert list through its alert source. Any other value
    // asks BuildAlerts for that one channel's alerts.
    static QList<CAlertInfo> Collect(CCalvexTool* tool, int channel = -1)
    {
        QList<CAlertInfo> alerts;
        if (channel == -1)
            alerts = tool->GetAlertSource()->GetAlerts();
        else
            tool->BuildAlerts(channel, &alerts);
        return alerts;
    }

    static QStringList Texts(const QList<CAlertInfo>& alerts)
    {
        QStringList texts;
        for (const CAlertInfo& alert : alerts)
            texts.append(alert.m_strText);
        return texts;
    }

    // Fresh meter values of a channel.
    static void Meter(CCalvexTool* tool, int channel, const QString& rssi, const QString& battery)
    {
        CCalvexPropertyStore& store = tool->GetReportedStore();
        store.SetString(QStringLiteral("RSSI"), channel, rssi);
        store.SetString(QStringLiteral("TX_BAT"), channel, battery);
    }
};
}

TEST_F(Alerts, NothingBeforeFiveSecondsLiveInDesignOrWithoutHardwareId)
{
    CCalvexTool* tool = ReadyTool(false);
    tool->GetReportedStore().SetMute(0, 1);
    // Muting channel 0 gives exactly one alert, which proves the ready tool has no other alert.
    ASSERT_EQ(Texts(Collect(tool)), QStringList{QStringLiteral("1: Mute")});

    CCalvexGlobals::Instance().liveSince = CTimeStamp::Now();
    // At 4999 ms into live mode there is still nothing; at 5000 ms the alert appears.
    m_clock.AdvanceMs(4999);
    EXPECT_TRUE(Collect(tool).isEmpty());
    m_clock.AdvanceMs(1);
    EXPECT_EQ(Collect(tool).size(), 1);

    // Design mode shows nothing; so does a receiver with hardware id -1.
    m_framework.m_bLive = false;
    EXPECT_TRUE(Collect(tool).isEmpty());
    m_framework.m_bLive = true;
    tool->GetReportedStore().SetHardwareId(-1);
    EXPECT_TRUE(Collect(tool).isEmpty());
}

TEST_F(Alerts, AnIncompatibilityOrALostDeviceStandsAlone)
{
    CCalvexTool* tool = ReadyTool(true);
    tool->GetReportedStore().SetMute(0, 1);
    // A mute alert, a pending set that has passed its ten-second wait, and an unknown band are all
    // present. Yet only the lost-device alert is reported.
    tool->SendCommand(QStringLiteral("SET 1 MUTE ON"), true);
    m_clock.AdvanceMs(20000);
    tool->SetBand(QStringLiteral("X9"));

    tool->SetAttached(false);
    QList<CAlertInfo> alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("KT7 12: Device lost")});
    EXPECT_EQ(alerts.first().m_guidType, AlertDeviceLost);
    // The lost-device alert has code 4, no icon and a zero time stamp.
    EXPECT_EQ(alerts.first().m_nCode, 4);
    EXPECT_TRUE(alerts.first().m_imgIcon.isNull());
    EXPECT_EQ(alerts.first().m_timeStamp.GetTicks(), 0);

    // An incompatibility replaces the lost-device alert, even while the device is still detached.
    tool->AddIncompatibility(2);
    alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("KT7 12: Incompatible band")});
    EXPECT_EQ(alerts.first().m_guidType, AlertIncompatibleBand);
    EXPECT_EQ(alerts.first().m_nCode, 2);
    const CCalvexRowImages& images = CCalvexRowImages::Instance();
    EXPECT_EQ(alerts.first().m_imgIcon, images.negative[CCalvexRowImages::RedBang]);
    EXPECT_EQ(alerts.first().m_imgStatus, images.positive[CCalvexRowImages::RedBang]);
}

TEST_F(Alerts, AnUnknownBandNamesItselfAndAskedForUpdates)
{
    const struct
    {
        const char* band;
        const char* text;
    } cases[] = {{"X9", "KT7 12: Unknown band (X9).Please check for updates."}, {"", "KT7 12: Unknown band"}};
    CCalvexTool* tool = ReadyTool(false);
    for (const auto& c : cases) {
        // A non-empty band name is put in the text with an update hint. An empty name gives the
        // plain text.
        tool->SetBand(QString::fromLatin1(c.band));
        const QList<CAlertInfo> alerts = Collect(tool);
        ASSERT_EQ(Texts(alerts), QStringList{QString::fromLatin1(c.text)}) << c.band;
        EXPECT_EQ(alerts.first().m_guidType, AlertUnknownBand);
        EXPECT_EQ(alerts.first().m_nCode, 6);
    }
}

TEST_F(Alerts, ASilentDeviceIsNotResponding)
{
    CCalvexTool* tool = ReadyTool(false);
    // With pings on, 2001 ms more without a line from the device gives the alert.
    CCalvexGlobals::Instance().pingInterval = 1000;
    m_clock.AdvanceMs(2001);
    EXPECT_EQ(Texts(Collect(tool)), QStringList{QStringLiteral("KT7 12: Not responding")});
}

// A receiver that came a moment ago and is still reporting its values, past
// the first five seconds live: not ready, but answering. Only 2 s with no
// line from it, or no line at all since it came, make it not responding.
TEST_F(Alerts, AReceiverStillReportingItsValuesIsNotNotResponding)
{
    const QStringList notResponding{QStringLiteral("KT7 12: Not responding")};
    for (int ping : {0, 1000}) {
        for (bool answers : {true, false}) {
            SCOPED_TRACE(testing::Message() << "ping " << ping << (answers ? ", answering" : ", never a line"));
            CCalvexGlobals::Instance().pingInterval = ping;
            CCalvexGlobals::Instance().liveSince =
                CTimeStamp(CTimeStamp::Now().GetTicks() - CTimeStamp::MsToTicks(6000));
            CCalvexTool* tool = AttachedTool(HardwareId);
            // Sixteen reports, 500 ms apart, over eight seconds. The receiver never becomes ready,
            // yet no alert is raised.
            for (int ms = 0; ms < 8000 && answers; ms += 500) {
                tool->OnMessage(HardwareId, QStringLiteral("REPORT SW_VERSION 1.147"));
                m_clock.AdvanceMs(500);
                ASSERT_FALSE(tool->IsDeviceReady());
                ASSERT_TRUE(Collect(tool).isEmpty()) << ms;
            }
            // Each case reaches exactly 2000 ms of silence. With answers, 500 ms have already
            // passed since the last report; without answers, the 2000 ms count from attach.
            m_clock.AdvanceMs(answers ? 1500 : 2000);
            EXPECT_TRUE(Collect(tool).isEmpty());
            m_clock.AdvanceMs(1);
            EXPECT_EQ(Texts(Collect(tool)), notResponding);
            // Any line from the device clears the alert at once.
            tool->OnMessage(HardwareId, QStringLiteral("REPORT SW_VERSION 1.147"));
            EXPECT_TRUE(Collect(tool).isEmpty());
            // Detached before the next round attaches a tool with the same id.
            tool->SetAttached(false);
        }
    }
}

TEST_F(Alerts, AnUnconfirmedSetFailsAfterTenSecondsAndKeepsItsNumber)
{
    CCalvexTool* tool = ReadyTool(false);
    tool->SendCommand(QStringLiteral("SET 1 MUTE ON"), true);
    const CTimeStamp sent = CTimeStamp::Now();
    m_clock.AdvanceMs(10000);
    EXPECT_TRUE(Collect(tool).isEmpty());
    m_clock.AdvanceMs(1);
    QList<CAlertInfo> alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("KT7 12: Failed to program")});
    EXPECT_EQ(alerts.first().m_guidType, AlertFailedToProgram);
    // Code = request number × 65536 + 3. This first set is number 1: 65539.
    EXPECT_EQ(alerts.first().m_nCode, 1 * 65536 + 3);
    const qint64 stamped = alerts.first().m_timeStamp.GetTicks();
    // The time stamp is when the failure was found, 10001 ms after sending, not the send time.
    EXPECT_EQ(stamped, sent.GetTicks() + CTimeStamp::MsToTicks(10001));
    EXPECT_EQ(m_log.Lines().count(QStringLiteral("WARNING: KT7 12: Failed to program")), 1);

    // The same alert on the next call: same code, same time, no new warning.
    m_clock.AdvanceMs(500);
    alerts = Collect(tool);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().m_nCode, 65539);
    EXPECT_EQ(alerts.first().m_timeStamp.GetTicks(), stamped);
    EXPECT_EQ(m_log.Lines().count(QStringLiteral("WARNING: KT7 12: Failed to program")), 1);

    // A blocked type shows nothing, yet the numbers go on: 2 .. 32767, then 0.
    CCalvexGlobals::Instance().alertFilter.SetItem(AlertFailedToProgram, true, 0);
    // These 32767 sends are numbered 2 to 32767, and the last one gets 0. Together with number 1,
    // that makes 32768 pending failures.
    for (int i = 0; i < 32767; ++i)
        tool->SendCommand(QStringLiteral("SET 2 MUTE ON"), true);
    m_clock.AdvanceMs(10001);
    // Blocking hides the alerts but does not drop them: once unblocked, they all appear.
    EXPECT_TRUE(Collect(tool).isEmpty());
    CCalvexGlobals::Instance().alertFilter.SetItem(AlertFailedToProgram, false, 0);
    alerts = Collect(tool);
    ASSERT_EQ(alerts.size(), 32768);
    // Index 32766 holds number 32767; the next number wraps to 0.
    EXPECT_EQ(alerts.at(32766).m_nCode, 32767 * 65536 + 3);
    EXPECT_EQ(alerts.last().m_nCode, 0 * 65536 + 3);
}

TEST_F(Alerts, DebugAlertsNameTheRequestAndWhatIsMissing)
{
    CCalvexTool* tool = ReadyTool(true);
    tool->SendCommand(QStringLiteral("GET 1 CHAN_NAME"), true);
    // No report by 1000 ms gives no alert; one by 1500 ms does.
    m_clock.AdvanceMs(1000);
    EXPECT_TRUE(Collect(tool).isEmpty());
    m_clock.AdvanceMs(500);
    QList<CAlertInfo> alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("KT7 12: No report: [GET 1 CHAN_NAME] ")});
    EXPECT_EQ(alerts.first().m_guidType, AlertCannotGetStatus);
    // High half 1, low half 103.
    EXPECT_EQ(alerts.first().m_nCode, 1 * 65536 + 103);
    EXPECT_EQ(alerts.first().m_imgIcon, CCalvexRowImages::Instance().negative[CCalvexRowImages::Debug]);

    // The store uses 0-based channels and the texts use 1-based ones. Channel 1's SQUELCH reads as
    // "ch 2", and channel 0's TX_BAT_MINS as "ch 1".
    tool->GetReportedStore().SetString(QStringLiteral("SQUELCH"), 1, QString());
    tool->GetReportedStore().SetString(QStringLiteral("TX_BAT_MINS"), 0, QString());
    tool->GetReportedStore().SetString(QStringLiteral("SUBNET"), -1, QString());
    alerts = Collect(tool);
    // Order: box properties, then channel properties, channel metering, and the missing report
    // last.
    ASSERT_EQ(Texts(alerts), (QStringList{QStringLiteral("KT7 12: Missing box properties [SUBNET]"),
                                          QStringLiteral("KT7 12: Missing ch 2 properties [SQUELCH]"),
                                          QStringLiteral("KT7 12: Missing ch 1 metering [TX_BAT_MINS]"),
                                          QStringLiteral("KT7 12: No report: [GET 1 CHAN_NAME] ")}));
    // The box-level missing-property alert uses 0x7FFF in the high half. Channel alerts use the
    // 1-based channel number there.
    EXPECT_EQ(alerts.at(0).m_nCode, 0x7FFF000C);
    EXPECT_EQ(alerts.at(1).m_nCode, 2 * 65536 + 12);
    EXPECT_EQ(alerts.at(2).m_nCode, 1 * 65536 + 12);
}

TEST_F(Alerts, BandLimitsAreCheckedOnlyWithTheDebugFlag)
{
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        CCalvexTool* tool = ReadyTool(debug);
        int lo = 0;
        int hi = 0;
        m_pBands->GetBandRange(tool->GetBandIndex(), &lo, &hi);
        // Increasing limits inside the band give no alert with or without the flag.
        const int valid[4] = {lo, lo + 1000, lo + 2000, hi};
        tool->GetReportedStore().SetBandLimits(valid);
        EXPECT_TRUE(Collect(tool).isEmpty());
        // Inside the band, but the second above the third.
        const int invalid[4] = {lo, lo + 3000, lo + 2000, hi};
        tool->GetReportedStore().SetBandLimits(invalid);
        const QList<CAlertInfo> alerts = Collect(tool);
        if (!debug) {
            EXPECT_TRUE(alerts.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1);
        // The text lists the four limits in store order; the code is 11.
        EXPECT_EQ(alerts.first().m_strText, QStringLiteral("KT7 12: Invalid band limit [%1 %2 %3 %4]")
                                                .arg(lo)
                                                .arg(lo + 3000)
                                                .arg(lo + 2000)
                                                .arg(hi));
        EXPECT_EQ(alerts.first().m_nCode, 11);
    }
}

TEST_F(Alerts, ChannelAlertsFollowMetersAndThresholds)
{
    CCalvexTool* tool = ReadyTool(false);
    CCalvexPropertyStore& store = tool->GetReportedStore();
    // Meters older than a second count as unknown: no channel alert at all.
    EXPECT_TRUE(Collect(tool).isEmpty());

    // With no name, channel 1's alerts carry the hardware id with a letter, "KT7 12B".
    store.SetChanName(1, QString());
    // 85 is two segments: at the threshold.
    Meter(tool, 1, QStringLiteral("85 40"), QStringLiteral("5"));
    QList<CAlertInfo> alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("KT7 12B: Low RF level")});
    EXPECT_EQ(alerts.first().m_nCode, 1 * 65536 + 102);
    EXPECT_EQ(alerts.first().m_guidType, AlertLowRf);
    // Channel 0 builds nothing; the low RF alert belongs to channel 1 alone.
    EXPECT_TRUE(Collect(tool, 0).isEmpty());
    EXPECT_EQ(Collect(tool, 1).size(), 1);

    // The first antenna's level gates the test.
    Meter(tool, 1, QStringLiteral("-1 95"), QStringLiteral("5"));
    EXPECT_TRUE(Collect(tool).isEmpty());
    // A battery of 2 is at its threshold, so both channel 1 alerts appear in RF then battery
    // order.
    Meter(tool, 1, QStringLiteral("40 86"), QStringLiteral("2"));
    EXPECT_EQ(Texts(Collect(tool)),
              (QStringList{QStringLiteral("KT7 12B: Low RF level"), QStringLiteral("KT7 12B: Low Battery")}));

    Meter(tool, 1, QStringLiteral("40 40"), QStringLiteral("5"));
    // Surrounding spaces are trimmed, and the name replaces the device prefix.
    store.SetChanName(0, QStringLiteral(" Lead Vox "));
    store.SetMute(0, 1);
    store.SetString(QStringLiteral("TX_CHANGE_BAT"), 0, QStringLiteral("YES"));
    alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts),
              (QStringList{QStringLiteral("Lead Vox: Mute"), QStringLiteral("Lead Vox: Replace KT2P Battery")}));
    // Both alerts are on channel 0, so the high half is 0 and the code is 105.
    EXPECT_EQ(alerts.at(0).m_nCode, 105);
    EXPECT_EQ(alerts.at(1).m_nCode, 105);
    EXPECT_EQ(alerts.at(0).m_guidType, AlertMute);
    EXPECT_EQ(alerts.at(1).m_guidType, AlertChangeBattery);
    // Mute alerts carry the yellow asterisk.
    EXPECT_EQ(alerts.at(0).m_imgIcon, CCalvexRowImages::Instance().negative[CCalvexRowImages::YellowAsterisk]);

    // Switched off in the threshold settings.
    CCalvexGlobals::Instance().alertFilter.SetItem(AlertMute, true, 0);
    EXPECT_EQ(Texts(Collect(tool)), QStringList{QStringLiteral("Lead Vox: Replace KT2P Battery")});

    // The row of the channel shows the first alert with an icon.
    const CSummaryRowInfo row = tool->GetSummarySource()->GetRowInfo(0);
    EXPECT_EQ(row.m_imgIcon, CCalvexRowImages::Instance().negative[CCalvexRowImages::RedDot]);
    EXPECT_EQ(row.m_imgStatus, CCalvexRowImages::Instance().positive[CCalvexRowImages::RedDot]);
    EXPECT_TRUE(tool->GetSummarySource()->GetRowInfo(1).m_imgIcon.isNull());
}

TEST_F(Alerts, AnIndeterminateScanShowsWithTheDebugFlag)
{
    CCalvexTool* tool = ReadyTool(true);
    CCalvexScanState* state = tool->FindScanState(1);
    ASSERT_NE(state, nullptr);
    // Set directly on the tool's scan state for channel 1, so only the debug flag decides whether
    // the alert is shown.
    state->indeterminate = true;
    const QList<CAlertInfo> alerts = Collect(tool);
    ASSERT_EQ(Texts(alerts), QStringList{QStringLiteral("1: Indeterminate scan state")});
    // Same high-half numbering as the other channel-1 alerts, with 104 in the low half.
    EXPECT_EQ(alerts.first().m_nCode, 1 * 65536 + 104);
}
