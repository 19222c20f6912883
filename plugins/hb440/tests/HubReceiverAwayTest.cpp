// W6 receivers that go away while live: the scene keeps what they last
// reported, and a later trip to live mode takes it back to them. The hub tool
// on the shipped band plan, driven through the simulated hub on the fake clock.
#include "HubPluginFixture.h"
#include "SimLink.h"

#include "BandManagerStart.h"
#include "InterfaceIds.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>

using zvsim::SimHub;
using zvsim::SimW6Receiver;

namespace
{
using Items = QList<QPair<QString, QString>>;

// Two receivers on L1 whose every saved value differs from a receiver's
// factory settings somewhere.
QJsonObject World()
{
    const QString json = QStringLiteral(R"({"device": "hub", "bandDirectory": "%1",
        "hubs": [{"address": 0, "receivers": [
            {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 3,
             "setting": 5, "squelch": 43, "lock": 0},
            {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 2, "channelCode": 5,
             "setting": 9, "squelch": 23}]}]})")
                             .arg(ShippedDataDir(QStringLiteral("Bands")));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// What the hub tool saves for them once it has learnt them.
const Items Learnt = {{"Type", "HB440"},
                      {"Receiver", "0"}, {"Name", "VOX1"}, {"Band", "1"}, {"Group", "0"}, {"Channel", "3"},
                      {"Squelch", "-5"}, {"Lock", "true"}, {"UserSort", ""},
                      {"Receiver", "1"}, {"Name", "VOX2"}, {"Band", "1"}, {"Group", "2"}, {"Channel", "5"},
                      {"Squelch", "5"}, {"Lock", "false"}, {"UserSort", ""}};

// A receiver that lost its settings while it was away.
void FactorySettings(SimW6Receiver& receiver)
{
    receiver.name.fill(' ');
    receiver.groupCode = 0;
    receiver.channelCode = 0;
    receiver.setting = 0;
    receiver.squelch = 33;
    receiver.lock = 1;
}

std::string Settings(const SimW6Receiver& receiver)
{
    return QStringLiteral("%1 band %2 group %3 channel %4 setting %5 squelch %6 lock %7")
        .arg(QString::fromLatin1(reinterpret_cast<const char*>(receiver.name.data()), 8))
        .arg(receiver.band)
        .arg(receiver.groupCode)
        .arg(receiver.channelCode)
        .arg(receiver.setting)
        .arg(receiver.squelch)
        .arg(receiver.lock)
        .toStdString();
}

std::string Text(const Items& items)
{
    QStringList parts;
    for (const auto& [key, value] : items)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(' ')).toStdString();
}

// The ways a receiver stops being heard.
enum class Away
{
    // Unplugged from its hub channel: the hub answers nothing for it.
    ReceiverRemoved,
    // Still on the hub and answering inquiries, but reporting no battery
    // level (its transmitter off), so it does not count as present.
    NoBatteryReport,
    // The hub answers nothing at all (switched off, cable cut).
    HubSilent,
    // The serial-link connection is removed from the scene, so nothing is
    // polled; a new one is later given to the hub, as its settings dialog does.
    LinkRemoved
};

class HubReceiverAway : public HubOnShippedPlanTest, public ::testing::WithParamInterface<Away>
{
protected:
    HubReceiverAway()
    {
        QString error;
        m_hub = SimHub::Create(World(), &error);
        EXPECT_TRUE(m_hub) << error.toStdString();
        m_pLink = AddLink(QStringLiteral("SIM1"));
        m_pTool = AddHub(QStringLiteral("0"), m_pLink);
        EXPECT_NE(m_pTool, nullptr);
        m_link = std::make_unique<SimLink>(*m_hub, m_clock);
        m_link->SetDiscovery(m_pPrototype->GetDiscoveryEngine());
        m_link->AddHub(Engine());
    }

    CHB440Data* Engine() { return m_pTool->GetEngine(); }
    QList<int> AwayChannels() const
    {
        return GetParam() == Away::HubSilent || GetParam() == Away::LinkRemoved ? QList<int>{0, 1} : QList<int>{1};
    }
    SimW6Receiver* Sim(int channel) { return m_hub->Receiver(0, channel); }

    Items Saved()
    {
        Items items;
        m_pTool->SaveSettings(&items, 0);
        return items;
    }

    // Polls the link while it is there; without it only time passes.
    bool RunUntil(const std::function<bool()>& done, int ms)
    {
        if (m_bLinkUp)
            return m_link->RunUntil(done, ms);
        const qint64 end = m_clock.MonotonicMs() + ms;
        while (!done() && m_clock.MonotonicMs() < end)
            m_clock.AdvanceMs(20);
        return done();
    }
    void Run(int ms) { RunUntil([] { return false; }, ms); }

    // As the framework leaves live mode: every component is asked until all
    // may finish the switch.
    void GoToDesignMode()
    {
        IZarvoComponent* prototype = m_pPrototype->GetComponentInterface();
        IZarvoComponent* tool = m_pTool->GetComponentInterface();
        ASSERT_TRUE(RunUntil(
            [&] {
                const bool prototypeDone = prototype->CanFinishDesignSwitch();
                return tool->CanFinishDesignSwitch() && prototypeDone;
            },
            5000));
        m_framework.SetMode(false);
    }

    // The receivers stop being heard (and lose their settings meanwhile), or
    // are heard again.
    void SetAway(bool away)
    {
        switch (GetParam()) {
        case Away::ReceiverRemoved: {
            std::vector<SimW6Receiver>& receivers = m_hub->Hub(0)->receivers;
            if (!away) {
                receivers.push_back(m_unplugged);
                return;
            }
            const auto it = std::find_if(receivers.begin(), receivers.end(),
                                         [](const SimW6Receiver& receiver) { return receiver.channel == 1; });
            m_unplugged = *it;
            receivers.erase(it);
            FactorySettings(m_unplugged);
            return;
        }
        case Away::NoBatteryReport:
            Sim(1)->battery = away ? 0 : 8;
            break;
        case Away::HubSilent:
            m_hub->Faults().silent = away;
            break;
        case Away::LinkRemoved:
            if (away) {
                m_framework.RemoveComponent(m_pLink->GetComponentInterface());
                m_pLink = nullptr;
                EXPECT_EQ(m_pTool->GetLinkClient(), nullptr);
            } else {
                m_pLink = AddLink(QStringLiteral("SIM1"));
                m_pLink->ConnectTo(m_pTool->GetComponentInterface(), IID_IZarvoLinkDevice, QString());
            }
            m_bLinkUp = !away;
            break;
        }
        if (away)
            for (int channel : AwayChannels())
                FactorySettings(*Sim(channel));
    }

    std::unique_ptr<SimHub> m_hub;
    std::unique_ptr<SimLink> m_link;
    FakeLinkClient* m_pLink = nullptr;
    CHB440Tool* m_pTool = nullptr;
    bool m_bLinkUp = true;
    SimW6Receiver m_unplugged;
};
}

// Away past the presence window, back to design mode and saved, live again
// with the scene copied to the hardware while still away, then back with
// factory settings: at every step the scene holds what the receivers last
// reported, and on their return they are programmed with it.
TEST_P(HubReceiverAway, SceneKeepsWhatTheReceiversLastReported)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    const SimW6Receiver original[2] = {*Sim(0), *Sim(1)};

    // Live with a new scene: the tool learns both receivers from the hub.
    m_framework.SetMode(true);
    ASSERT_TRUE(m_link->RunUntil([&] { return Saved() == Learnt; }, 4000)) << Text(Saved());
    Run(7000);
    ASSERT_EQ(engine->CountOnlineReceivers(), 2);
    ASSERT_EQ(Text(Saved()), Text(Learnt));

    SetAway(true);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int channel : AwayChannels())
                if (engine->IsReceiverOnline(channel) || engine->IsPresent(channel))
                    return false;
            return true;
        },
        8000));
    // A whole round of inquiries and reports while they are away.
    Run(9000);
    for (int channel : AwayChannels()) {
        EXPECT_TRUE(engine->GetReceiverStatus(channel) & CHB440Data::StatusOffline) << channel;
        EXPECT_TRUE(engine->IsInUse(channel)) << channel;
    }
    EXPECT_EQ(engine->CountOnlineReceivers(), 2 - int(AwayChannels().size()));
    EXPECT_EQ(Text(Saved()), Text(Learnt));

    GoToDesignMode();
    ASSERT_FALSE(m_framework.IsLive());
    EXPECT_EQ(Text(Saved()), Text(Learnt));

    // "Copy Scene to Hardware": the scene waits for the receivers still away.
    m_framework.SetMode(true);
    Run(9000);
    for (int channel : AwayChannels()) {
        EXPECT_TRUE(engine->IsProgrammingRequested(channel)) << channel;
        EXPECT_FALSE(engine->IsReceiverOnline(channel)) << channel;
    }
    EXPECT_EQ(Text(Saved()), Text(Learnt));

    SetAway(false);
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int channel : AwayChannels())
                if (engine->IsProgrammingRequested(channel) || !engine->IsReceiverOnline(channel))
                    return false;
            return true;
        },
        10000));
    for (int channel : {0, 1})
        EXPECT_EQ(Settings(*Sim(channel)), Settings(original[channel])) << channel;
    EXPECT_GE(m_hub->GetCounters().settings, int(AwayChannels().size()));
    EXPECT_EQ(Text(Saved()), Text(Learnt));

    GoToDesignMode();
    EXPECT_EQ(Text(Saved()), Text(Learnt));
}

INSTANTIATE_TEST_SUITE_P(Ways, HubReceiverAway,
                         ::testing::Values(Away::ReceiverRemoved, Away::NoBatteryReport, Away::HubSilent,
                                           Away::LinkRemoved),
                         [](const ::testing::TestParamInfo<Away>& info) {
                             switch (info.param) {
                             case Away::ReceiverRemoved:
                                 return std::string("ReceiverRemoved");
                             case Away::NoBatteryReport:
                                 return std::string("NoBatteryReport");
                             case Away::HubSilent:
                                 return std::string("HubSilent");
                             case Away::LinkRemoved:
                                 return std::string("LinkRemoved");
                             }
                             return std::string();
                         });
