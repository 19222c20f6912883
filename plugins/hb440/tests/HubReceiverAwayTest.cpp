// W6 receivers that go away while live: the scene keeps what they last
// reported, and a later trip to live mode takes it back to them. The hub tool
// on the shipped band plan, driven through the simulated hub on the fake clock.
#include "HubPluginFixture.h"
#include "SimLink.h"

#include "CConfigureMultiDialog.h"
#include "DialogDriving.h"
#include "IBandManager.h"
#include "ITunable.h"
#include "InterfaceIds.h"

#include <QJsonObject>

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
    return SimHubWorld(QStringLiteral(R"(
        {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 3,
         "setting": 5, "squelch": 43, "lock": 0},
        {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 2, "channelCode": 5,
         "setting": 9, "squelch": 23})"));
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

class HubReceiverAway : public HubOnSimLinkTest, public ::testing::WithParamInterface<Away>
{
protected:
    HubReceiverAway()
        : HubOnSimLinkTest(World())
    {
    }

    QList<int> AwayChannels() const
    {
        return GetParam() == Away::HubSilent || GetParam() == Away::LinkRemoved ? QList<int>{0, 1} : QList<int>{1};
    }
    Items Saved()
    {
        Items items;
        m_pTool->SaveSettings(&items, 0);
        return items;
    }

    // Polls the link while it is there; without it only time passes.
    bool RunUntil(const std::function<bool()>& done, int ms) override
    {
        if (m_bLinkUp)
            return m_link->RunUntil(done, ms);
        const qint64 end = m_clock.MonotonicMs() + ms;
        while (!done() && m_clock.MonotonicMs() < end)
            m_clock.AdvanceMs(20);
        return done();
    }
    void Run(int ms) { RunUntil([] { return false; }, ms); }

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

namespace
{
// Three receivers on hub channels 0 to 2, on L1 group "01", with good RF
// and full batteries: nothing to raise an alert for.
QJsonObject ThreeReceivers()
{
    QStringList receivers;
    for (int channel : {0, 1, 2})
        receivers << QStringLiteral(R"({"channel": %1, "name": "VOX%2", "band": "L1", "groupCode": 0,
            "channelCode": %2, "rfA": 60, "rfB": 60, "battery": 10})")
                         .arg(channel)
                         .arg(channel + 1);
    return SimHubWorld(receivers.join(QLatin1Char(',')));
}

// The scene holds each of them elsewhere in the group, at -5 dB: going live
// with it programs every one.
Items ThreeReceiverScene()
{
    Items items{{"Type", "HB440"}};
    for (int channel : {0, 1, 2})
        items << Items{{"Receiver", QString::number(channel)}, {"Name", QStringLiteral("VOX%1").arg(channel + 1)},
                       {"Band", "1"},
                       {"Group", "0"},
                       {"Channel", QString::number(5 + channel)},
                       {"Squelch", "-5"},
                       {"Lock", "false"}};
    return items;
}

// An inquiry each 500 ms: the cursor comes round the 16 hub channels in 8 s.
constexpr int CursorRoundMs = 16 * 500;
// A request unconfirmed for 3 s shows as "Failed to program".
constexpr int OverdueMs = 3000;

struct AwayCase
{
    // The hub channel of the receiver that is away.
    int channel;
    // "Enable W6 Battery Meters".
    bool meters;
    // Away already when the scene goes live, else it goes once it took the scene.
    bool fromStart;
};

class HubWithAReceiverAway : public HubOnSimLinkTest, public ::testing::WithParamInterface<AwayCase>
{
protected:
    HubWithAReceiverAway()
        : HubOnSimLinkTest(ThreeReceivers())
    {
        // The meters start on; the menu switches them off.
        if (!GetParam().meters)
            m_pPrototype->slotCheckBatteryLevels();
        EXPECT_EQ(Shared().m_batteryCheckStart.GetTicks() != 0, GetParam().meters);
    }

    int AwayChannel() const { return GetParam().channel; }
    QList<int> Present() const
    {
        QList<int> present{0, 1, 2};
        present.removeAll(AwayChannel());
        return present;
    }
    // The receiver is unplugged from its hub channel, or plugged in again
    // with its factory settings.
    void SetAway(bool away)
    {
        std::vector<SimW6Receiver>& receivers = m_hub->Hub(0)->receivers;
        if (!away) {
            FactorySettings(m_unplugged);
            receivers.push_back(m_unplugged);
            return;
        }
        const auto it = std::find_if(receivers.begin(), receivers.end(), [this](const SimW6Receiver& receiver) {
            return receiver.channel == AwayChannel();
        });
        m_unplugged = *it;
        receivers.erase(it);
    }

    bool AllHold(const QList<int>& channels)
    {
        return std::all_of(channels.begin(), channels.end(), [this](int channel) { return Holds(channel); });
    }

    // Polls until done() holds, at most ms of fake time; every alert of a
    // receiver that is there is kept meanwhile.
    bool RunUntil(const std::function<bool()>& done, int ms) override
    {
        return m_link->RunUntil(
            [&] {
                for (int channel : Present())
                    for (const CAlertInfo& alert : m_pTool->GetAlerts(channel))
                        if (!m_presentAlerts.contains(alert.m_strText))
                            m_presentAlerts << alert.m_strText;
                return done();
            },
            ms);
    }
    void Run(int ms) { RunUntil([] { return false; }, ms); }

    QStringList AwayAlerts()
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(AwayChannel()))
            texts << alert.m_strText;
        return texts;
    }
    // What the away receiver shows while it has a request waiting.
    QStringList AwayAlert() const
    {
        return {QStringLiteral("VOX%1: %2")
                    .arg(AwayChannel() + 1)
                    .arg(GetParam().meters ? QStringLiteral("Not responding") : QStringLiteral("Failed to program"))};
    }

    SimW6Receiver m_unplugged;
    QStringList m_presentAlerts;
};
}

// Live with the scene, then a change on the receivers' front panels, a tune
// and "Configure Multiple W6 Receivers...": the receivers that are there are
// read within a round of the inquiry cursor and confirmed before their
// requests are overdue, and never show a failure. The one away keeps its own
// alert, and takes what it was sent when it is back.
TEST_P(HubWithAReceiverAway, TheOthersAreReadProgrammedAndConfirmed)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    ASSERT_TRUE(m_pTool->LoadSettings(ThreeReceiverScene(), 0));
    if (GetParam().fromStart)
        SetAway(true);

    // "Copy Scene to Hardware": the receivers there take the scene in the start-up grace.
    m_framework.SetMode(true);
    ASSERT_TRUE(RunUntil([&] { return AllHold(GetParam().fromStart ? Present() : QList<int>{0, 1, 2}); }, 3000));
    if (!GetParam().fromStart)
        SetAway(true);
    Run(8000);
    if (GetParam().fromStart)
        EXPECT_EQ(AwayAlerts(), AwayAlert());

    // Their front panels set to +5 dB.
    for (int channel : Present())
        Sim(channel)->squelch = 23;
    EXPECT_TRUE(RunUntil(
        [&] {
            const QList<int> present = Present();
            return std::all_of(present.begin(), present.end(),
                               [&](int channel) { return engine->GetSquelch(channel) == 5.0f; });
        },
        CursorRoundMs + 500));

    // A tune of one of them.
    const int tuned = Present().first();
    auto* tuner = dynamic_cast<ITunable*>(m_pTool->GetComponentInterface()->Connect(nullptr, IID_ITunable,
                                                                                  QString::number(tuned)));
    ASSERT_NE(tuner, nullptr);
    IBandManager* plan = engine->GetBandManager();
    tuner->Tune(0, plan->GetGroupName(1, 0), plan->GetChannelNumbers(1, 0).at(9));
    EXPECT_EQ(engine->GetChannel(tuned), 9);
    EXPECT_TRUE(RunUntil([&] { return Holds(tuned); }, OverdueMs - 500));

    // All three from the group's second channel on, in hub channel order.
    DialogDriving::PushUser<CConfigureMultiDialog>(m_prompt, [&](CConfigureMultiDialog* dialog) {
        ASSERT_TRUE(DialogDriving::Choose(dialog->m_cbChannel, QStringLiteral("2")));
        m_prompt.PushButton(QMessageBox::Ok);
        DialogDriving::Click(dialog->okPB);
    });
    m_pPrototype->slotConfigureMultipleW6();
    ASSERT_TRUE(m_prompt.AllAnswered());
    for (int channel : {0, 1, 2})
        EXPECT_EQ(engine->GetChannel(channel), 1 + channel) << channel;
    EXPECT_TRUE(RunUntil([&] { return AllHold(Present()); }, OverdueMs - 500));
    Run(OverdueMs);
    EXPECT_EQ(AwayAlerts(), AwayAlert());

    // Back with its factory settings, it takes what it was sent.
    SetAway(false);
    EXPECT_TRUE(RunUntil([&] { return Holds(AwayChannel()); }, CursorRoundMs + 2000));
    EXPECT_TRUE(m_presentAlerts.isEmpty()) << m_presentAlerts.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, HubWithAReceiverAway,
                         ::testing::Values(AwayCase{0, false, true}, AwayCase{2, false, true}, AwayCase{0, true, true},
                                           AwayCase{2, true, true}, AwayCase{0, false, false},
                                           AwayCase{2, false, false}, AwayCase{0, true, false},
                                           AwayCase{2, true, false}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) {
                             return QStringLiteral("Channel%1Meters%2%3")
                                 .arg(info.param.channel)
                                 .arg(info.param.meters ? "On" : "Off")
                                 .arg(info.param.fromStart ? "AwayFromStart" : "GoneLater")
                                 .toStdString();
                         });
