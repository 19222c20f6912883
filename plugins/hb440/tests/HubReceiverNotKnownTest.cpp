// W6 receivers the program holds no tuning for yet: a hub slot given no band,
// a scene's receiver that never reported, the second receiver of a Dual slot.
// Nothing is pushed to them: their first replies fill their records, and the
// hub's settings dialog in live mode leaves every receiver's band and tuning
// alone. The hub tool on the shipped band plan, through the simulated hub on
// the fake clock.
#include "CHB440Dialog.h"
#include "DialogDriving.h"
#include "HubPluginFixture.h"

#include <algorithm>

using namespace DialogDriving;

namespace
{
using Items = QList<QPair<QString, QString>>;

// LEAD on L1 in slot A's first channel, SPARE on M1 in its second, EDGE on M1
// in slot E's first; good RF and full batteries, so that nothing raises an
// alert.
QJsonObject World()
{
    return SimHubWorld(QStringLiteral(R"(
        {"channel": 1, "name": "LEAD", "band": "L1", "groupCode": 0, "channelCode": 4, "squelch": 23,
         "rfA": 60, "rfB": 60, "battery": 10},
        {"channel": 0, "name": "SPARE", "band": "M1", "groupCode": 0, "channelCode": 6, "squelch": 43,
         "rfA": 60, "rfB": 60, "battery": 10},
        {"channel": 3, "name": "EDGE", "band": "M1", "groupCode": 1, "channelCode": 2, "lock": 0,
         "rfA": 60, "rfB": 60, "battery": 10})"));
}

class HubReceiverNotKnown : public HubOnSimLinkTest
{
protected:
    HubReceiverNotKnown()
        : HubOnSimLinkTest(World())
    {
    }

    // The hub's settings dialog with handler as the user; whether it was accepted.
    bool RunDialog(const std::function<void(CHB440Dialog*)>& handler)
    {
        PushUser(m_prompt, handler);
        return m_pTool->ShowConnectionOptions();
    }

    QStringList Alerts()
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pTool->GetAlerts(-1))
            texts << alert.m_strText;
        return texts;
    }

    // The scene items of the receiver on channel.
    std::string Saved(int channel)
    {
        Items items;
        m_pTool->SaveSettings(&items, 0);
        const auto first = std::find(items.begin(), items.end(),
                                     QPair<QString, QString>(QStringLiteral("Receiver"), QString::number(channel)));
        const auto end = first == items.end() ? first : std::find_if(first + 1, items.end(), [](const auto& item) {
            return item.first == QLatin1String("Receiver");
        });
        return Text(Items(first, end));
    }

    std::vector<zvsim::SimW6Receiver>& Plugged() { return m_hub->Hub(0)->receivers; }
};
}

// A slot set to Single with its band box left empty, and a reopened scene's
// receiver saved with the codes for "not received": going live asks them
// nothing, and the scene then holds what they reported.
TEST_F(HubReceiverNotKnown, AReceiverWithoutATuningIsFilledByItsFirstReply)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    ASSERT_TRUE(m_pTool->LoadSettings({{"Type", "HB440"}, {"Receiver", "3"}, {"Name", "EDGE"}, {"Band", "236"},
                                       {"Group", "237"}, {"Channel", "238"}, {"Squelch", "0"}, {"Lock", "false"}},
                                      0));
    EXPECT_TRUE(RunDialog([&](CHB440Dialog* dialog) {
        EXPECT_EQ(dialog->BandBox(0)->currentIndex(), -1);
        Click(ButtonOf(dialog->Selector(0), QStringLiteral("Single")));
        Click(dialog->okPB);
    }));
    for (int channel : {1, 3})
        EXPECT_EQ(engine->GetBandCode(channel), W6Data::NoBand) << channel;

    m_framework.SetMode(true);
    EXPECT_FALSE(engine->IsProgrammingRequested(1));
    EXPECT_FALSE(engine->IsProgrammingRequested(3));
    EXPECT_TRUE(m_link->RunUntil([&] { return Holds(1) && Holds(3); }, 3000));
    m_link->Run(8000);
    EXPECT_TRUE(Holds(1) && Holds(3));
    EXPECT_FALSE(engine->HasBadCountry(1, nullptr) || engine->HasBadCountry(3, nullptr));
    EXPECT_TRUE(Alerts().isEmpty()) << Alerts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_hub->GetCounters().settings, 0);
    EXPECT_EQ(Saved(1), "Receiver=1 Name=LEAD Band=1 Group=0 Channel=4 Squelch=5 Lock=false UserSort=");
    EXPECT_EQ(Saved(3), "Receiver=3 Name=EDGE Band=2 Group=1 Channel=2 Squelch=0 Lock=true UserSort=");
}

// Slot A is Dual: LEAD from the scene, and beside it SPARE, a scene's
// receiver that never reported, which is not plugged in when going live. OK
// on the dialog while live, before and after SPARE reported a band other than
// LEAD's, changes no receiver.
TEST_F(HubReceiverNotKnown, HubDialogWhileLiveChangesNoReceiver)
{
    ASSERT_NE(m_pTool, nullptr);
    CHB440Data* engine = Engine();
    ASSERT_TRUE(m_pTool->LoadSettings({{"Type", "HB440"}, {"Receiver", "1"}, {"Name", "LEAD"}, {"Band", "1"},
                                       {"Group", "0"}, {"Channel", "4"}, {"Squelch", "5"}, {"Lock", "false"},
                                       {"Receiver", "0"}, {"Name", "SPARE"}, {"Band", "236"}, {"Group", "237"},
                                       {"Channel", "238"}},
                                      0));
    ASSERT_TRUE(engine->IsInUse(0));
    EXPECT_EQ(engine->GetBandCode(0), W6Data::NoBand);
    const auto spare = std::find_if(Plugged().begin(), Plugged().end(),
                                    [](const zvsim::SimW6Receiver& receiver) { return receiver.channel == 0; });
    const zvsim::SimW6Receiver unplugged = *spare;
    Plugged().erase(spare);

    // LEAD takes the name the slot's change gave it.
    m_framework.SetMode(true);
    ASSERT_TRUE(m_link->RunUntil([&] { return Holds(1); }, 3000));
    const int sent = m_hub->GetCounters().settings;
    const auto pressOk = [&] {
        EXPECT_TRUE(RunDialog([&](CHB440Dialog* dialog) {
            EXPECT_FALSE(dialog->receiverGB->isEnabled());
            EXPECT_EQ(dialog->Selector(0)->currentIndex(), int(CHB440Dialog::Dual));
            Click(dialog->okPB);
        }));
        EXPECT_FALSE(engine->IsProgrammingRequested(0));
        EXPECT_FALSE(engine->IsProgrammingRequested(1));
    };
    pressOk();
    EXPECT_EQ(engine->GetBandCode(0), W6Data::NoBand);
    EXPECT_EQ(engine->GetGroup(0), W6Data::NoGroup);
    EXPECT_EQ(engine->GetChannel(0), W6Data::NoChannel);

    // SPARE plugged in: its first reply fills its record.
    Plugged().push_back(unplugged);
    EXPECT_TRUE(m_link->RunUntil([&] { return Holds(0); }, 3000));
    EXPECT_EQ(engine->GetBandCode(0), 2);
    pressOk();
    m_link->Run(8000);
    EXPECT_TRUE(Holds(0) && Holds(1));
    EXPECT_FALSE(engine->HasBadCountry(0, nullptr));
    EXPECT_TRUE(Alerts().isEmpty()) << Alerts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_hub->GetCounters().settings, sent);
    EXPECT_EQ(Saved(0), "Receiver=0 Name=SPARE Band=2 Group=0 Channel=6 Squelch=-5 Lock=false UserSort=");
}
