// W6 receivers in use that nothing is heard from in this trip to live mode,
// with the battery meters off (so that every receiver in use counts as
// present): a scene's receiver that reported in an earlier trip and is away
// now, and a hub slot set to Single with nothing plugged in. They show no
// levels and raise no level alert, but that they do not answer; the
// receivers that report show their levels and their real alerts. The hub
// tool on the shipped band plan, through the simulated hub on the fake clock.
#include "CHB440Dialog.h"
#include "DialogDriving.h"
#include "HubPluginFixture.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace DialogDriving;

namespace
{
// VOX1 and VOX2 in slot A, WEAK in slot B with an RF level under the alert
// threshold; the others with good RF. Full batteries all.
QJsonObject World()
{
    return SimHubWorld(QStringLiteral(R"(
        {"channel": 1, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 1, "audio": 20,
         "rfA": 60, "rfB": 60, "antennaA": 40, "antennaB": 0, "battery": 10},
        {"channel": 0, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 2, "audio": 40,
         "rfA": 60, "rfB": 60, "antennaA": 40, "antennaB": 40, "battery": 10},
        {"channel": 5, "name": "WEAK", "band": "L1", "groupCode": 0, "channelCode": 3, "audio": 20,
         "rfA": 20, "rfB": 20, "battery": 10})"));
}

// The meters of a snapshot, as the rows and the status view show them.
std::string Meters(const CW6ChannelInfo& info)
{
    return QStringLiteral("audio %1 rf %2/%3 antenna %4/%5 battery %6")
        .arg(info.m_meters[CW6ChannelInfo::MeterAudio])
        .arg(info.m_meters[CW6ChannelInfo::MeterRfA])
        .arg(info.m_meters[CW6ChannelInfo::MeterRfB])
        .arg(info.m_meters[CW6ChannelInfo::MeterAntennaA])
        .arg(info.m_meters[CW6ChannelInfo::MeterAntennaB])
        .arg(info.m_meters[CW6ChannelInfo::MeterBattery])
        .toStdString();
}

const std::string NoLevels = "audio 0 rf 0/0 antenna 0/0 battery -1";

class HubReceiverNotHeard : public HubOnSimLinkTest
{
protected:
    HubReceiverNotHeard()
        : HubOnSimLinkTest(World())
    {
        m_pPrototype->slotCheckBatteryLevels();
        EXPECT_EQ(Shared().m_batteryCheckStart.GetTicks(), 0);
    }

    QStringList Alerts(int channel)
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(channel))
            texts << alert.m_strText;
        return texts;
    }

    // Polls for ms of fake time; every snapshot and alert of channel is kept.
    void Watch(int channel, int ms)
    {
        m_link->RunUntil(
            [&] {
                const std::string meters = Meters(m_pTool->GetChannelInfo(channel));
                if (!m_meters.contains(meters))
                    m_meters << meters;
                for (const QString& text : Alerts(channel))
                    if (!m_alerts.contains(text))
                        m_alerts << text;
                return false;
            },
            ms);
    }

    // The title of channel's row is drawn in the palette's dark colour, as
    // for a receiver that is not online, rather than in its text colour.
    bool RowIsDimmed(int channel)
    {
        QImage image(400, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            const QColor background(Qt::white);
            m_pTool->GetSummarySource()->PaintRow(channel, &painter, &background);
        }
        // The darkest pixel of the title's glyphs, which are smoothed at their edges.
        const QRect title = CHB440Tool::Images().layout.GetRect(64, 0);
        int darkest = 255;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        const QPalette palette = QApplication::palette();
        const int dark = qGray(palette.color(QPalette::Dark).rgb());
        const int text = qGray(palette.color(QPalette::WindowText).rgb());
        EXPECT_LT(darkest, 255) << "no title drawn in row " << channel;
        return std::abs(darkest - dark) < std::abs(darkest - text);
    }

    // What the watch saw of the receiver on channel: no levels and the one
    // alert, its row dimmed.
    void ExpectShownNotAnswering(int channel, const std::string& alert)
    {
        EXPECT_EQ(m_meters, QList<std::string>{NoLevels});
        EXPECT_EQ(m_alerts.join(QLatin1Char('|')).toStdString(), alert);
        EXPECT_TRUE(RowIsDimmed(channel));
    }

    // A receiver that reports: its levels, its alerts, its row bright.
    void ExpectShownReporting(int channel, const std::string& meters, const std::string& alerts)
    {
        EXPECT_EQ(Meters(m_pTool->GetChannelInfo(channel)), meters);
        EXPECT_EQ(Alerts(channel).join(QLatin1Char('|')).toStdString(), alerts);
        EXPECT_FALSE(RowIsDimmed(channel));
    }

    void Unplug(int channel)
    {
        std::vector<zvsim::SimW6Receiver>& plugged = m_hub->Hub(0)->receivers;
        plugged.erase(std::find_if(plugged.begin(), plugged.end(),
                                   [channel](const zvsim::SimW6Receiver& receiver) { return receiver.channel == channel; }));
    }

    QList<std::string> m_meters;
    QStringList m_alerts;
};
}

// VOX2 reported in the first trip and is away in the second: for the whole
// second trip it shows none of the first trip's levels and no level alert,
// only that its scene's settings did not reach it. VOX1, there both times,
// shows its levels and no alert.
TEST_F(HubReceiverNotHeard, AReceiverAwayInThisTripShowsNoLevelsOfAnEarlierOne)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    m_framework.SetMode(true);
    ASSERT_TRUE(m_link->RunUntil(
        [&] {
            return !engine->IsInStartupGrace() && Holds(0) && Holds(1) &&
                   Meters(m_pTool->GetChannelInfo(0)) == "audio 6 rf 5/5 antenna 1/1 battery -1";
        },
        10000))
        << Meters(m_pTool->GetChannelInfo(0));
    m_framework.SetMode(false);

    Unplug(0);
    m_framework.SetMode(true);
    Watch(0, 55000);
    ExpectShownNotAnswering(0, "VOX2: Failed to program");
    // The control: VOX1 shows what it reports.
    ExpectShownReporting(1, "audio 4 rf 5/5 antenna 1/0 battery -1", "");
}

// Slot C set to Single, its band box left empty, with nothing plugged in:
// live, it shows no levels and "Not responding", never "Low RF level".
// WEAK, whose RF is low indeed, still raises that alert.
TEST_F(HubReceiverNotHeard, ASingleSlotWithNothingPluggedInShowsThatItDoesNotAnswer)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    ASSERT_TRUE(m_pTool->LoadSettings({{"Type", "HB440"},
                                       {"Receiver", "0"}, {"Name", "VOX2"}, {"Band", "1"}, {"Group", "0"}, {"Channel", "2"},
                                       {"Squelch", "0"}, {"Lock", "false"},
                                       {"Receiver", "1"}, {"Name", "VOX1"}, {"Band", "1"}, {"Group", "0"}, {"Channel", "1"},
                                       {"Receiver", "5"}, {"Name", "WEAK"}, {"Band", "1"}, {"Group", "0"}, {"Channel", "3"}},
                                      0));
    PushUser<CHB440Dialog>(m_prompt, [](CHB440Dialog* dialog) {
        EXPECT_EQ(dialog->BandBox(2)->currentIndex(), -1);
        Click(ButtonOf(dialog->Selector(2), QStringLiteral("Single")));
        Click(dialog->okPB);
    });
    ASSERT_TRUE(m_pTool->ShowConnectionOptions());
    ASSERT_TRUE(engine->IsInUse(9));
    EXPECT_EQ(engine->GetBandCode(9), W6Data::NoBand);

    m_framework.SetMode(true);
    Watch(9, 20000);
    ExpectShownNotAnswering(9, "0-C: Not responding");
    // The controls: the receivers there show their levels, and WEAK its alert.
    ExpectShownReporting(1, "audio 4 rf 5/5 antenna 1/0 battery -1", "");
    ExpectShownReporting(5, "audio 4 rf 0/0 antenna 1/0 battery -1", "WEAK: Low RF level");
}
