// W6 receivers that take their settings while they wait their turn: after
// going live with a scene, and after "Configure Multiple W6 Receivers...", on a
// hub that answers promptly or late. A receiver that is there takes what it is
// sent, so it may never show "Failed to program"; one that is away still shows
// its own alert.
// The hub tool on the shipped band plan, through the simulated hub on the
// fake clock, the link paced as the serial tool paces it.
#include "CConfigureMultiDialog.h"
#include "DialogDriving.h"
#include "HubPluginFixture.h"

#include <QMap>

using namespace DialogDriving;

namespace
{
using Items = QList<QPair<QString, QString>>;

// A group of the shipped bands holds 12 channels: receivers beyond the
// twelfth go on the next band.
constexpr int GroupSize = 12;

int BandOf(int channel)
{
    return channel < GroupSize ? 1 : 2;
}

// count receivers on hub channels 0 up, with good RF and full batteries,
// at 0 dB.
QJsonObject World(int count)
{
    QStringList receivers;
    for (int channel = 0; channel < count; ++channel)
        receivers << QStringLiteral(R"({"channel": %1, "name": "VOX%2", "band": %3, "groupCode": 0,
            "channelCode": %4, "rfA": 60, "rfB": 60, "battery": 10})")
                         .arg(channel)
                         .arg(channel + 1)
                         .arg(BandOf(channel))
                         .arg(channel % GroupSize);
    return SimHubWorld(receivers.join(QLatin1Char(',')));
}

// The scene holds each of them elsewhere in its group, at -5 dB: going live
// with it programs every one.
Items Scene(int count)
{
    Items items{{"Type", "HB440"}};
    for (int channel = 0; channel < count; ++channel)
        items << Items{{"Receiver", QString::number(channel)},
                       {"Name", QStringLiteral("VOX%1").arg(channel + 1)},
                       {"Band", QString::number(BandOf(channel))},
                       {"Group", "0"},
                       {"Channel", QString::number((channel + 6) % GroupSize)},
                       {"Squelch", "-5"},
                       {"Lock", "false"}};
    return items;
}

struct TurnCase
{
    int delayMs;
    int receivers;
    bool meters;
    // "Configure Multiple W6 Receivers..." once the scene is on the receivers.
    bool configureMultiple;
};

class HubProgrammingTurns : public HubOnSimLinkTest, public ::testing::WithParamInterface<TurnCase>
{
protected:
    HubProgrammingTurns()
        : HubOnSimLinkTest(World(GetParam().receivers))
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    // The receivers that are plugged in hold their settings.
    bool AllHold()
    {
        for (int channel = 0; channel < GetParam().receivers; ++channel)
            if (channel != m_nAway && !Holds(channel))
                return false;
        return true;
    }

    // Polls until done() holds, at most ms of fake time (20 ms a poll),
    // noting how long each receiver that is there was shown as failed (the
    // away one's alert has the code of its channel + 48).
    bool RunUntil(const std::function<bool()>& done, int ms)
    {
        return m_link->RunUntil(
            [&] {
                for (const CAlertInfo& alert : m_pTool->GetAlerts(-1))
                    if (alert.m_guidType == ALERT_W6FailedToProgram && alert.m_nCode != m_nAway + 48)
                        m_shownMs[alert.m_strText] += 20;
                return done();
            },
            ms);
    }

    // The scene goes live, then, when the case says so, every receiver is
    // configured anew; each time until the receivers there hold their settings.
    void GoLiveAndConfigure()
    {
        const int count = GetParam().receivers;
        // A receiver's turn takes an inquiry, a file dump and a confirming inquiry.
        const int allTurnsMs = 10000 + count * 3000;
        ASSERT_TRUE(m_pTool->LoadSettings(Scene(count), 0));
        // "Copy Scene to Hardware".
        m_framework.SetMode(true);
        EXPECT_TRUE(RunUntil([&] { return AllHold() && !Engine()->IsInStartupGrace(); }, allTurnsMs));
        if (GetParam().configureMultiple) {
            ASSERT_NO_FATAL_FAILURE(ConfigureMultiple());
            EXPECT_TRUE(RunUntil([&] { return AllHold(); }, allTurnsMs));
        }
        RunUntil([] { return false; }, 4000);
        EXPECT_TRUE(AllHold());
    }

    // Every band in use from its group's first channel on, one run of the
    // dialog each.
    void ConfigureMultiple()
    {
        QStringList bands{QStringLiteral("L1")};
        if (GetParam().receivers > GroupSize)
            bands << QStringLiteral("M1");
        for (const QString& band : bands) {
            PushUser<CConfigureMultiDialog>(m_prompt, [&](CConfigureMultiDialog* dialog) {
                ASSERT_TRUE(Choose(dialog->m_cbBand, band));
                ASSERT_TRUE(Choose(dialog->m_cbChannel, QStringLiteral("1")));
                m_prompt.PushButton(QMessageBox::Ok);
                Click(dialog->okPB);
            });
            m_pPrototype->slotConfigureMultipleW6();
            ASSERT_TRUE(m_prompt.AllAnswered());
        }
        for (int channel = 0; channel < GetParam().receivers; ++channel)
            ASSERT_EQ(Engine()->GetChannel(channel), channel % GroupSize) << channel;
    }

    std::string Shown() const
    {
        QStringList texts;
        for (auto it = m_shownMs.begin(); it != m_shownMs.end(); ++it)
            texts << QStringLiteral("%1 for %2 ms").arg(it.key()).arg(it.value());
        return texts.join(QLatin1Char('|')).toStdString();
    }

    QMap<QString, int> m_shownMs;
    // The hub channel of a receiver that is not plugged in; -1 none.
    int m_nAway = -1;
};
}

TEST_P(HubProgrammingTurns, NoReceiverThatTakesItsSettingsShowsFailedToProgram)
{
    ASSERT_NE(m_pTool, nullptr);
    ASSERT_NO_FATAL_FAILURE(GoLiveAndConfigure());
    EXPECT_TRUE(m_shownMs.isEmpty()) << Shown();
}

// The last receiver is unplugged: it alone shows an alert, the one its
// request gives with the battery meters off, or "Not responding".
TEST_P(HubProgrammingTurns, AReceiverAwayShowsItsAlertAndTheOthersNone)
{
    ASSERT_NE(m_pTool, nullptr);
    m_nAway = GetParam().receivers - 1;
    std::vector<zvsim::SimW6Receiver>& plugged = m_hub->Hub(0)->receivers;
    plugged.pop_back();
    ASSERT_NO_FATAL_FAILURE(GoLiveAndConfigure());
    EXPECT_TRUE(m_shownMs.isEmpty()) << Shown();
    QStringList alerts;
    for (const CAlertInfo& alert : m_pTool->GetAlerts(m_nAway))
        alerts << alert.m_strText;
    EXPECT_EQ(alerts, QStringList{QStringLiteral("VOX%1: %2")
                                      .arg(m_nAway + 1)
                                      .arg(GetParam().meters ? "Not responding" : "Failed to program")});
}

namespace
{
std::vector<TurnCase> TurnCases()
{
    std::vector<TurnCase> cases;
    for (int delayMs : {0, 120, 190, 250})
        for (int receivers : {1, 3, 8, 16})
            for (bool meters : {false, true})
                for (bool configureMultiple : {false, true})
                    cases.push_back({delayMs, receivers, meters, configureMultiple});
    return cases;
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubProgrammingTurns, ::testing::ValuesIn(TurnCases()),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return QStringLiteral("Delay%1Ms%2ReceiversMeters%3%4")
                                 .arg(info.param.delayMs)
                                 .arg(info.param.receivers)
                                 .arg(info.param.meters ? "On" : "Off")
                                 .arg(info.param.configureMultiple ? "ConfigureMultiple" : "GoingLive")
                                 .toStdString();
                         });
