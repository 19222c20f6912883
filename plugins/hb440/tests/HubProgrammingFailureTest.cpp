// W6 receivers whose new settings do not reach them, on one or two hubs of a
// serial link that answer on time or late: the hub never acknowledges the
// settings, refuses them, or takes them while the receiver keeps its old
// ones. "Failed to program" comes once the request is late and stays, without
// a break, while the settings are sent again and again, so that the alert list
// keeps it with its first time; once the receiver takes its settings it shows
// nothing. A receiver beside it that holds its settings never shows a thing.
// The hub tools on the shipped band plan, through the simulated hubs on the
// fake clock, the link paced as the serial tool paces it.
#include "HubPluginFixture.h"

namespace
{
// Hub channel of the receiver that is given new settings on each hub; the
// others keep theirs.
constexpr int Failing = 0;
constexpr int ReceiverCount = 3;
// Long enough for several rounds of the inquiries that send the settings again.
constexpr int WatchMs = 120000;

QString NameOf(int hub, int channel)
{
    return QStringLiteral("H%1VOX%2").arg(hub).arg(channel + 1);
}

QJsonObject World(int hubs)
{
    QStringList perHub;
    for (int hub = 0; hub < hubs; ++hub) {
        QStringList receivers;
        for (int channel = 0; channel < ReceiverCount; ++channel)
            receivers << QStringLiteral(R"({"channel": %1, "name": "%2", "band": "L1", "groupCode": 0,
                "channelCode": %1, "rfA": 60, "rfB": 60, "battery": 10})")
                             .arg(channel)
                             .arg(NameOf(hub, channel));
        perHub << receivers.join(QLatin1Char(','));
    }
    return SimHubsWorld(perHub);
}

enum class Fault
{
    // The hub answers neither the header nor the packet.
    NoAck,
    // The hub takes the header and refuses the packet.
    Nak,
    // The hub takes the settings; the receiver goes on with its old ones.
    KeepsOldSettings
};

struct FailureCase
{
    Fault fault;
    int delayMs;
    bool meters;
    int hubs;
};

class HubProgrammingFailure : public HubOnSimLinkTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    HubProgrammingFailure()
        : HubOnSimLinkTest(World(GetParam().hubs), GetParam().hubs)
    {
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        m_hub->Faults().replyDelayMs = GetParam().delayMs;
        m_link->PaceAsSerialTool(true);
    }

    void SetFault(bool on)
    {
        zvsim::SimHubFaults& faults = m_hub->Faults();
        faults.headerHandshake = on && GetParam().fault == Fault::NoAck ? zvsim::SimHandshake::None
                                                                         : zvsim::SimHandshake::Ack;
        faults.packetHandshake = on && GetParam().fault == Fault::NoAck ? zvsim::SimHandshake::None
                                 : on && GetParam().fault == Fault::Nak ? zvsim::SimHandshake::Nak
                                                                         : zvsim::SimHandshake::Ack;
        m_bKeepsOld = on && GetParam().fault == Fault::KeepsOldSettings;
    }

    // Polls until done() holds, at most ms of fake time (20 ms a poll),
    // noting every alert of every receiver after each poll.
    bool RunUntil(const std::function<bool()>& done, int ms) override
    {
        return m_link->RunUntil(
            [&] {
                if (m_bKeepsOld)
                    for (int hub = 0; hub < GetParam().hubs; ++hub)
                        *Sim(hub, Failing) = m_old[hub];
                for (int hub = 0; hub < GetParam().hubs; ++hub) {
                    QStringList shown[ReceiverCount];
                    for (const CAlertInfo& alert : m_tools[hub]->GetAlerts(-1))
                        shown[alert.m_nCode % 16] << alert.m_strText;
                    for (int channel = 0; channel < ReceiverCount; ++channel)
                        NoteShown(NameOf(hub, channel), shown[channel].join(QLatin1Char('|')));
                }
                return done();
            },
            ms);
    }

    std::string Shown(int hub, int channel) const { return ShownText(NameOf(hub, channel)); }

    bool ShowedNothing(int hub, int channel) const
    {
        const QList<QPair<int, QString>> shown = ShownBy(NameOf(hub, channel));
        return shown.size() == 1 && shown[0].second.isEmpty();
    }

    bool AllHold()
    {
        for (int hub = 0; hub < GetParam().hubs; ++hub)
            for (int channel = 0; channel < ReceiverCount; ++channel)
                if (!Holds(hub, channel))
                    return false;
        return true;
    }

    bool m_bKeepsOld = false;
    // The failing receivers' settings before they were sent new ones, by hub.
    zvsim::SimW6Receiver m_old[2];
};
}

TEST_P(HubProgrammingFailure, ShowsWithoutABreakUntilTheReceiverTakesItsSettings)
{
    const int hubs = GetParam().hubs;
    ASSERT_EQ(m_tools.size(), hubs);
    // Live with a new scene: the tools learn the receivers from the hubs.
    m_framework.SetMode(true);
    ASSERT_TRUE(RunUntil([&] { return !Engine()->IsInStartupGrace() && AllHold(); }, 20000));

    SetFault(true);
    for (int hub = 0; hub < hubs; ++hub) {
        m_old[hub] = *Sim(hub, Failing);
        ASSERT_TRUE(Engine(hub)->ProgramReceiver(Failing, 1, 0, 6, 0.0f, false, NameOf(hub, Failing)) ||
                    Engine(hub)->IsProgrammingRequested(Failing));
    }
    ClearShown();
    RunUntil([] { return false; }, WatchMs);

    for (int hub = 0; hub < hubs; ++hub) {
        SCOPED_TRACE(hub);
        const QString failed = NameOf(hub, Failing) + QStringLiteral(": Failed to program");
        const QList<QPair<int, QString>> shown = ShownBy(NameOf(hub, Failing));
        // Nothing while the request may still succeed, then the failure alone.
        ASSERT_EQ(shown.size(), 2) << Shown(hub, Failing);
        EXPECT_EQ(shown[0].second, QString()) << Shown(hub, Failing);
        EXPECT_EQ(shown[1].second, failed) << Shown(hub, Failing);
        EXPECT_GT(shown[1].first, 3000) << Shown(hub, Failing);
        EXPECT_LT(shown[1].first, 20000) << Shown(hub, Failing);
        for (int channel = 0; channel < ReceiverCount; ++channel)
            if (channel != Failing)
                EXPECT_TRUE(ShowedNothing(hub, channel)) << Shown(hub, channel);
    }

    // The receivers take their settings: the failure goes and stays gone.
    SetFault(false);
    // An overdue request waits for the inquiries' round, which on two hubs
    // of a late link takes half a minute and more.
    ASSERT_TRUE(RunUntil([&] { return AllHold(); }, 90000));
    ClearShown();
    RunUntil([] { return false; }, 20000);
    for (int hub = 0; hub < hubs; ++hub)
        for (int channel = 0; channel < ReceiverCount; ++channel)
            EXPECT_TRUE(ShowedNothing(hub, channel)) << Shown(hub, channel);
}

namespace
{
std::vector<FailureCase> Cases()
{
    std::vector<FailureCase> cases;
    for (Fault fault : {Fault::NoAck, Fault::Nak, Fault::KeepsOldSettings})
        for (int delayMs : {0, 190, 250})
            for (bool meters : {true, false})
                for (int hubs : {1, 2})
                    cases.push_back({fault, delayMs, meters, hubs});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info)
{
    const char* faults[] = {"NoAck", "Nak", "KeepsOldSettings"};
    return QStringLiteral("%1Delay%2MsMeters%3Hubs%4")
        .arg(QLatin1String(faults[int(info.param.fault)]))
        .arg(info.param.delayMs)
        .arg(info.param.meters ? "On" : "Off")
        .arg(info.param.hubs)
        .toStdString();
}
}

INSTANTIATE_TEST_SUITE_P(Cases, HubProgrammingFailure, ::testing::ValuesIn(Cases()), CaseName);

