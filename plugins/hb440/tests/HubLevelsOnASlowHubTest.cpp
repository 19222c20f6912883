// The levels and level alerts of W6 receivers on a hub that answers late, as
// the rows, the status view and the alert manager see them in the first
// minute after going live with a scene: a receiver whose RF and battery are
// good never looks low, and the alert of one whose RF or battery is low comes
// once its level is read and stays, so that it keeps its time. The hub tool
// on the shipped band plan, through the simulated hub on the fake clock, the
// link paced as the serial tool paces it.
#include "HubPluginFixture.h"

#include <QMap>

#include <algorithm>

namespace
{
// Hub channels of the receivers.
constexpr int Healthy[] = {0, 1, 2};
constexpr int WeakRf = 3;
constexpr int LowBattery = 4;
constexpr int ReceiverCount = 5;

constexpr int GraceMs = 6000;
constexpr int WatchMs = 60000;

QString Name(int channel)
{
    return channel == WeakRf ? QStringLiteral("WEAK")
           : channel == LowBattery ? QStringLiteral("FLAT")
                                   : QStringLiteral("VOX%1").arg(channel + 1);
}

// Good RF and full batteries but for WEAK, whose RF is under the alert
// threshold, and FLAT, whose battery is.
QJsonObject World()
{
    QStringList receivers;
    for (int channel = 0; channel < ReceiverCount; ++channel) {
        receivers << QStringLiteral(R"({"channel": %1, "name": "%2", "band": "L1", "groupCode": 0,
            "channelCode": %3, "audio": 20, "rfA": %4, "rfB": %4, "antennaA": 40, "antennaB": 40, "battery": %5})")
                         .arg(channel)
                         .arg(Name(channel))
                         .arg(channel)
                         .arg(channel == WeakRf ? 20 : 60)
                         .arg(channel == LowBattery ? 7 : 10);
    }
    return SimHubWorld(receivers.join(QLatin1Char(',')));
}

// The scene holds each receiver on another channel: going live programs them
// all, so that transfers hold the link as well.
QList<QPair<QString, QString>> Scene()
{
    QList<QPair<QString, QString>> items{{"Type", "HB440"}};
    for (int channel = 0; channel < ReceiverCount; ++channel)
        items << QList<QPair<QString, QString>>{{"Receiver", QString::number(channel)},
                                                {"Name", Name(channel)},
                                                {"Band", "1"},
                                                {"Group", "0"},
                                                {"Channel", QString::number(channel + 6)},
                                                {"Squelch", "0"},
                                                {"Lock", "false"}};
    return items;
}

struct SlowHubCase
{
    int delayMs;
    bool meters;
};

// What a channel showed, sample by sample: its RF meters and battery meter,
// and its alerts joined.
struct Sample
{
    int atMs;
    int rfA;
    int rfB;
    int battery;
    QString alerts;
};

class HubLevelsOnASlowHub : public HubOnSimLinkTest, public ::testing::WithParamInterface<SlowHubCase>
{
protected:
    HubLevelsOnASlowHub()
        : HubOnSimLinkTest(World())
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    // Goes live with the scene and samples every channel at every poll for
    // the first minute.
    void GoLiveAndWatch()
    {
        ASSERT_TRUE(m_pTool->LoadSettings(Scene(), 0));
        const qint64 start = m_clock.MonotonicMs();
        m_framework.SetMode(true);
        m_link->RunUntil(
            [&] {
                const int at = int(m_clock.MonotonicMs() - start);
                QMap<int, QStringList> alerts;
                for (const CAlertInfo& alert : m_pTool->GetAlerts(-1))
                    alerts[alert.m_nCode % 16] << alert.m_strText;
                for (int channel = 0; channel < ReceiverCount; ++channel) {
                    const CW6ChannelInfo info = m_pTool->GetChannelInfo(channel);
                    m_samples[channel].push_back({at, info.m_meters[CW6ChannelInfo::MeterRfA],
                                                  info.m_meters[CW6ChannelInfo::MeterRfB],
                                                  info.m_meters[CW6ChannelInfo::MeterBattery],
                                                  alerts.value(channel).join(QLatin1Char('|'))});
                }
                return false;
            },
            WatchMs);
    }

    // The samples of channel from fromMs after going live until toMs where
    // pass() fails, described; empty when it held at each.
    std::string Failures(int channel, int fromMs, const std::function<bool(const Sample&)>& pass,
                         int toMs = WatchMs) const
    {
        QStringList failures;
        for (const Sample& sample : m_samples.value(channel))
            if (sample.atMs >= fromMs && sample.atMs < toMs && !pass(sample))
                failures << QStringLiteral("%1 ms: rf %2/%3 battery %4 \"%5\"")
                                .arg(sample.atMs)
                                .arg(sample.rfA)
                                .arg(sample.rfB)
                                .arg(sample.battery)
                                .arg(sample.alerts);
        const int count = failures.size();
        if (count > 6)
            failures = failures.mid(0, 3) << QStringLiteral("...") << failures.mid(count - 3);
        return count == 0 ? std::string() : QStringLiteral("%1 samples: %2").arg(count).arg(failures.join("; ")).toStdString();
    }

    // When channel first showed what shown() holds of; -1 never.
    int FirstShown(int channel, const std::function<bool(const Sample&)>& shown) const
    {
        for (const Sample& sample : m_samples.value(channel))
            if (shown(sample))
                return sample.atMs;
        return -1;
    }

    QMap<int, std::vector<Sample>> m_samples;
};
}

TEST_P(HubLevelsOnASlowHub, HealthyReceiversNeverLookLowAndRealAlertsHoldTheirTime)
{
    ASSERT_NE(m_pTool, nullptr);
    ASSERT_NO_FATAL_FAILURE(GoLiveAndWatch());
    const bool meters = GetParam().meters;
    const int fullBattery = meters ? 3 : -1;
    // The RF levels come with the poll's second round, seconds after the
    // start-up grace on a slow hub; until then there is none to show or judge.
    const int rfFrom = FirstShown(Healthy[0], [](const Sample& s) { return s.rfA == 5 && s.rfB == 5; });
    ASSERT_NE(rfFrom, -1);
    EXPECT_LT(rfFrom, GraceMs + 4000);
    for (int channel : Healthy) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Failures(channel, GraceMs, [](const Sample& s) { return s.alerts.isEmpty(); }), "");
        EXPECT_EQ(Failures(channel, rfFrom,
                           [&](const Sample& s) { return s.rfA == 5 && s.rfB == 5 && s.battery == fullBattery; }),
                  "");
    }

    // WEAK's alert comes with the report that gives the others their RF
    // levels (or with the end of the grace), and stays.
    const QString weak = QStringLiteral("WEAK: Low RF level");
    const int weakFrom = std::max(rfFrom, GraceMs);
    EXPECT_EQ(FirstShown(WeakRf, [&](const Sample& s) { return s.alerts == weak; }), weakFrom);
    EXPECT_EQ(Failures(WeakRf, GraceMs, [](const Sample& s) { return s.alerts.isEmpty(); }, weakFrom), "");
    EXPECT_EQ(Failures(WeakRf, weakFrom, [&](const Sample& s) { return s.alerts == weak && s.rfA == 0 && s.rfB == 0; }),
              "");

    // FLAT's battery is read long before the grace ends: its alert comes
    // with the end of the grace and stays. Without battery meters it has none.
    const QString flat = QStringLiteral("FLAT: Low Battery");
    if (meters)
        EXPECT_EQ(Failures(LowBattery, GraceMs, [&](const Sample& s) { return s.alerts == flat && s.battery == 0; }),
                  "");
    else
        EXPECT_EQ(Failures(LowBattery, GraceMs, [](const Sample& s) { return s.alerts.isEmpty() && s.battery == -1; }),
                  "");
    EXPECT_EQ(Failures(LowBattery, rfFrom, [](const Sample& s) { return s.rfA == 5 && s.rfB == 5; }), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HubLevelsOnASlowHub,
                         ::testing::Values(SlowHubCase{0, true}, SlowHubCase{0, false}, SlowHubCase{190, true},
                                           SlowHubCase{190, false}, SlowHubCase{250, true}, SlowHubCase{250, false}),
                         [](const ::testing::TestParamInfo<SlowHubCase>& info) {
                             return QStringLiteral("Delay%1MsMeters%2")
                                 .arg(info.param.delayMs)
                                 .arg(info.param.meters ? "On" : "Off")
                                 .toStdString();
                         });

namespace
{
struct ComingBackCase
{
    int delayMs;
    // How long the receiver stays away once it shows "Not responding".
    int awayMs;
};

// With the battery meters on, one of the healthy receivers is unplugged
// once the levels are read, shows "Not responding", and is plugged in again.
class HubReceiverComingBack : public HubOnSimLinkTest, public ::testing::WithParamInterface<ComingBackCase>
{
protected:
    HubReceiverComingBack()
        : HubOnSimLinkTest(World())
    {
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    QString Alerts(int channel)
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(channel))
            texts << alert.m_strText;
        return texts.join(QLatin1Char('|'));
    }
    bool LevelsGood(int channel)
    {
        const CW6ChannelInfo info = m_pTool->GetChannelInfo(channel);
        return info.m_meters[CW6ChannelInfo::MeterRfA] == 5 && info.m_meters[CW6ChannelInfo::MeterRfB] == 5 &&
               info.m_meters[CW6ChannelInfo::MeterBattery] == 3;
    }
};
}

// The levels it had before it went, and the zeros of the reports that left
// it out while it was gone, are no levels of the receiver that is back: it
// never shows "Low RF level", and its meters fill with its next readings.
TEST_P(HubReceiverComingBack, ShowsNoLowLevelFromTheTimeItWasGone)
{
    ASSERT_NE(m_pTool, nullptr);
    const int away = Healthy[1];
    ASSERT_TRUE(m_pTool->LoadSettings(Scene(), 0));
    m_framework.SetMode(true);
    ASSERT_TRUE(m_link->RunUntil([&] { return !Engine()->IsInStartupGrace() && LevelsGood(away); }, 20000));

    std::vector<zvsim::SimW6Receiver>& plugged = m_hub->Hub(0)->receivers;
    const auto it = std::find_if(plugged.begin(), plugged.end(),
                                 [&](const zvsim::SimW6Receiver& receiver) { return receiver.channel == away; });
    ASSERT_NE(it, plugged.end());
    const zvsim::SimW6Receiver unplugged = *it;
    plugged.erase(it);
    const QString gone = Name(away) + QStringLiteral(": Not responding");
    ASSERT_TRUE(m_link->RunUntil([&] { return Alerts(away) == gone; }, 10000)) << Alerts(away).toStdString();
    m_link->Run(GetParam().awayMs);
    EXPECT_EQ(Alerts(away), gone);

    plugged.push_back(unplugged);
    QStringList shown;
    const auto watch = [&] {
        const QString alerts = Alerts(away);
        if (!alerts.isEmpty() && alerts != gone && !shown.contains(alerts))
            shown << alerts;
        return false;
    };
    EXPECT_TRUE(m_link->RunUntil([&] { return watch() || (Alerts(away).isEmpty() && LevelsGood(away)); }, 15000))
        << Alerts(away).toStdString();
    m_link->RunUntil([&] { return watch() || !LevelsGood(away); }, 20000);
    EXPECT_TRUE(LevelsGood(away));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(',')).toStdString();
    for (int channel : {Healthy[0], Healthy[2]})
        EXPECT_EQ(Alerts(channel), QString()) << channel;
}

INSTANTIATE_TEST_SUITE_P(Cases, HubReceiverComingBack,
                         ::testing::Values(ComingBackCase{0, 0}, ComingBackCase{0, 8000}, ComingBackCase{190, 0},
                                           ComingBackCase{190, 8000}, ComingBackCase{250, 0},
                                           ComingBackCase{250, 8000}),
                         [](const ::testing::TestParamInfo<ComingBackCase>& info) {
                             return QStringLiteral("Delay%1MsAway%2Ms")
                                 .arg(info.param.delayMs)
                                 .arg(info.param.awayMs)
                                 .toStdString();
                         });
