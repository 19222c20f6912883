// A hub whose cable is cut soon after going live with a scene, before or
// after its first battery report of the trip, on time or late, with the
// battery meters on or off: every receiver in use shows "Not responding" once
// the start-up grace is over and the hub has been silent for the presence
// window, and keeps showing it until the cable is repaired; before the cut
// and once it is repaired no receiver shows anything. The hub tool on the
// shipped band plan, through the simulated hub on the fake clock, the link
// paced as the serial tool paces it.
#include "HubPluginFixture.h"

#include <algorithm>

namespace
{
constexpr int ReceiverCount = 4;
constexpr int GraceMs = 6000;
constexpr int PresenceMs = 4000;
// A poll and a late hub's reply on top of a time the program keeps.
constexpr int SlackMs = 300;

struct CutCase
{
    int delayMs;
    bool meters;
    // After going live.
    int cutMs;
};

class HubCutOff : public HubOnSimLinkTest, public ::testing::WithParamInterface<CutCase>
{
protected:
    HubCutOff()
        : HubOnSimLinkTest(VoxHubWorld(ReceiverCount))
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    QString Alerts()
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(-1))
            texts << alert.m_strText;
        return texts.join(QLatin1Char('|'));
    }

    // Polls for ms of fake time, noting each change of the alerts shown.
    void Watch(int ms)
    {
        m_link->RunUntil(
            [&] {
                NoteShown(QString(), Alerts());
                return false;
            },
            ms);
    }
    std::string Shown() const { return ShownText(QString()); }
};
}

TEST_P(HubCutOff, EveryReceiverShowsNotRespondingUntilTheCableIsRepaired)
{
    ASSERT_NE(m_pTool, nullptr);
    // The scene holds the receivers as they are.
    ASSERT_TRUE(m_pTool->LoadSettings(VoxHubScene(ReceiverCount), 0));
    ClearShown();
    m_framework.SetMode(true);
    Watch(GetParam().cutMs);
    const bool reportedBeforeCut = Engine()->GetLastBatteryReport().GetTicks() != 0;
    m_hub->Faults().silent = true;
    Watch(60000);

    QStringList gone;
    for (int channel = 0; channel < ReceiverCount; ++channel)
        gone << VoxName(channel) + QStringLiteral(": Not responding");
    // Nothing until the cut; all four from the end of the grace or of the
    // hub's silent window on, for the rest of the minute.
    const QList<QPair<int, QString>> shown = ShownBy(QString());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first().second, QString()) << Shown();
    for (const auto& [atMs, alerts] : shown)
        EXPECT_TRUE(atMs > GetParam().cutMs || alerts.isEmpty()) << Shown();
    EXPECT_EQ(shown.last().second, gone.join(QLatin1Char('|'))) << Shown();
    EXPECT_LE(shown.last().first, std::max(GraceMs, GetParam().cutMs + PresenceMs) + SlackMs)
        << Shown() << (reportedBeforeCut ? "" : " (cut before the hub's first battery report)");

    m_hub->Faults().silent = false;
    EXPECT_TRUE(m_link->RunUntil([&] { return Alerts().isEmpty() && Engine()->CountOnlineReceivers() == 4; }, 10000))
        << Alerts().toStdString();
}

namespace
{
std::vector<CutCase> Cases()
{
    std::vector<CutCase> cases;
    for (int delayMs : {0, 190, 250})
        for (bool meters : {true, false})
            for (int cutMs : {500, 2000, 4000})
                cases.push_back({delayMs, meters, cutMs});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<CutCase>& info)
{
    return QStringLiteral("Delay%1MsMeters%2CutAt%3Ms")
        .arg(info.param.delayMs)
        .arg(info.param.meters ? "On" : "Off")
        .arg(info.param.cutMs)
        .toStdString();
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubCutOff, ::testing::ValuesIn(Cases()), CaseName);
