// A hub whose cable is cut at some moment after going live with a scene
// (before the receivers were first asked, while their programming is still
// open, or long after) and plugged back a quarter of a minute later, on time
// or late, with the battery meters on or off. What went unanswered or timed
// out while the cable was cut counts against no receiver: one that holds its
// settings never shows "Failed to program" and, once back, shows nothing;
// one whose settings the hub does not take (never acknowledged, or refused)
// shows "Failed to program" after the repair once, without a break, to the
// end of the minute. The hub tool on the shipped band plan, through the
// simulated hub on the fake clock, the link paced as the serial tool paces it.
#include "HubPluginFixture.h"

namespace
{
constexpr int ReceiverCount = 4;
// Receivers 0 and 1 hold the scene's settings; 2 and 3 are given other
// channels, which a failing hub never delivers.
constexpr int FirstFailing = 2;
constexpr int CutMs = 15000;
constexpr int WatchMs = 60000;

const QString Failed = QStringLiteral("Failed to program");
const QString NotResponding = QStringLiteral("Not responding");

enum class Hub
{
    // Takes every settings packet; every receiver holds the scene's settings.
    TakesAll,
    // Answers neither header nor packet.
    NoAck,
    // Takes the header and refuses the packet.
    Nak
};

struct BackCase
{
    Hub hub;
    int delayMs;
    bool meters;
    // After going live.
    int cutAtMs;
};

class HubBackAfterCut : public HubOnSimLinkTest, public ::testing::WithParamInterface<BackCase>
{
protected:
    HubBackAfterCut()
        : HubOnSimLinkTest(VoxHubWorld(ReceiverCount))
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        zvsim::SimHubFaults& faults = m_hub->Faults();
        faults.replyDelayMs = GetParam().delayMs;
        if (GetParam().hub == Hub::NoAck) {
            faults.headerHandshake = zvsim::SimHandshake::None;
            faults.packetHandshake = zvsim::SimHandshake::None;
        } else if (GetParam().hub == Hub::Nak) {
            faults.packetHandshake = zvsim::SimHandshake::Nak;
        }
        m_link->PaceAsSerialTool(true);
    }

    bool Failing(int channel) const { return GetParam().hub != Hub::TakesAll && channel >= FirstFailing; }

    // Live with a scene that holds the receivers as they are, but for the
    // failing ones; the cable is cut cutAtMs later.
    void GoLiveAndCut()
    {
        ASSERT_NE(m_pTool, nullptr);
        const auto channelOf = [&](int channel) { return channel + (Failing(channel) ? 4 : 0); };
        ASSERT_TRUE(m_pTool->LoadSettings(VoxHubScene(ReceiverCount, channelOf), 0));
        ClearShown();
        m_framework.SetMode(true);
        Watch(GetParam().cutAtMs);
        m_hub->Faults().silent = true;
    }

    void Watch(int ms) { WatchVoxAlerts(ReceiverCount, ms); }
    QStringList Texts(int channel) const { return TextsShownBy(VoxName(channel)); }
    std::string Shown(int channel) const { return ShownText(VoxName(channel)); }
};
}

TEST_P(HubBackAfterCut, WhatWentUnansweredWhileCutCountsAgainstNoReceiver)
{
    ASSERT_NO_FATAL_FAILURE(GoLiveAndCut());
    Watch(CutMs);
    for (int channel = 0; channel < ReceiverCount; ++channel) {
        SCOPED_TRACE(VoxName(channel).toStdString());
        const QStringList texts = Texts(channel);
        EXPECT_TRUE(!texts.isEmpty() && texts.last() == NotResponding) << Shown(channel);
        if (!Failing(channel))
            EXPECT_FALSE(texts.contains(Failed)) << Shown(channel);
    }

    ClearShown();
    m_hub->Faults().silent = false;
    Watch(WatchMs);
    for (int channel = 0; channel < ReceiverCount; ++channel) {
        SCOPED_TRACE(VoxName(channel).toStdString());
        const QStringList texts = Texts(channel);
        if (Failing(channel)) {
            // Not responding until the hub answers again, then, maybe after
            // a while of nothing, the failure for the rest of the minute.
            const QStringList once{NotResponding, QString(), Failed};
            const QStringList direct{NotResponding, Failed};
            EXPECT_TRUE(texts == once || texts == direct) << Shown(channel);
        } else {
            EXPECT_TRUE(texts == (QStringList{NotResponding, QString()})) << Shown(channel);
            EXPECT_TRUE(Holds(channel));
        }
    }
}

// A cut shorter than the receivers' presence window: none of them is shown
// gone, and none shows what it did not do. One that holds its settings shows
// nothing at all; a failing one, once shown failed, shows it without a break.
TEST_P(HubBackAfterCut, AShortCutShowsNothingItDidNotCause)
{
    ASSERT_NO_FATAL_FAILURE(GoLiveAndCut());
    Watch(3000);
    m_hub->Faults().silent = false;
    Watch(WatchMs);
    for (int channel = 0; channel < ReceiverCount; ++channel) {
        SCOPED_TRACE(VoxName(channel).toStdString());
        const QStringList texts = Texts(channel);
        if (Failing(channel))
            EXPECT_TRUE(texts == (QStringList{QString(), Failed})) << Shown(channel);
        else
            EXPECT_TRUE(texts == QStringList{QString()}) << Shown(channel);
    }
}

namespace
{
std::vector<BackCase> Cases()
{
    std::vector<BackCase> cases;
    for (Hub hub : {Hub::TakesAll, Hub::Nak, Hub::NoAck})
        for (int delayMs : {0, 190})
            for (bool meters : {true, false})
                for (int cutAtMs : {150, 600, 1500, 3000, 10000})
                    cases.push_back({hub, delayMs, meters, cutAtMs});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<BackCase>& info)
{
    const char* hubs[] = {"TakesAll", "NoAck", "Nak"};
    return QStringLiteral("%1Delay%2MsMeters%3CutAt%4Ms")
        .arg(QLatin1String(hubs[int(info.param.hub)]))
        .arg(info.param.delayMs)
        .arg(info.param.meters ? "On" : "Off")
        .arg(info.param.cutAtMs)
        .toStdString();
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubBackAfterCut, ::testing::ValuesIn(Cases()), CaseName);
