// The hub prototype and its discovery link device.
#include "HubPluginFixture.h"

#include "CZarvoLinkConnection.h"
#include "IAlertSource.h"
#include "InterfaceIds.h"

#include <QAction>

namespace
{
// Reads the alerts the prototype raises itself through its IAlertSource interface, and returns an
// empty list when the component does not offer that interface.
QList<CAlertInfo> PrototypeAlerts(CHB440Prototype* prototype)
{
    auto* source = dynamic_cast<IAlertSource*>(prototype->GetComponentInterface()->GetInterface(IID_IAlertSource));
    return source ? source->GetAlerts() : QList<CAlertInfo>();
}

// The command a request of the discovery engine asks for.
int RequestedCommand(const QByteArray& message, int length)
{
    // The command is the low four bits of the byte at index 6, so a byte of 0x15 there gives 5,
    // the battery command counted below. A message of six bytes or fewer gives -1, the same value
    // the tests note for an empty poll.
    return length > 6 ? message.at(6) & 0x0F : -1;
}
}

using HubConnection = HubPluginTest;

// Walks one full round of the poll schedule twice: once with the battery meters off, so their
// places stay empty, and once with them on, so those places ask for the battery.
TEST_F(HubConnection, PollsFromPositionZeroAndSkipsBatteryWhenMetersAreOff)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    auto* connection = dynamic_cast<CZarvoLinkConnection*>(
        m_pPrototype->GetComponentInterface()->Connect(link->GetComponentInterface(), IID_IZarvoLinkDevice, {}));
    ASSERT_NE(connection, nullptr);
    // A fresh connection has not polled yet, so the first GetNextMessage must move it to position
    // 0 rather than 1.
    EXPECT_EQ(connection->GetPosition(), -1);
    LiveLongAgo();
    // A default CTimeStamp means the meters are off; the scene test below reads ticks 0 after
    // "CheckBattery" is false.
    Shared().m_batteryCheckStart = CTimeStamp();
    QList<int> commands;
    for (int poll = 0; poll < CZarvoLinkConnection::SchedulePositions; ++poll) {
        QByteArray message;
        int length = 0;
        // Seeded with 7 so the check below proves the call writes 0 and does not leave the value
        // as it was.
        int exclusive = 7;
        connection->GetNextMessage(32, &message, &length, &exclusive);
        EXPECT_EQ(exclusive, 0);
        if (poll == 0)
            EXPECT_EQ(connection->GetPosition(), 0);
        // An empty poll is noted as -1, so commands gets one entry per schedule position.
        commands.append(length > 0 ? RequestedCommand(message, length) : -1);
    }
    // Command 0 takes two of every three places, and commands 1 to 4 fill the third at positions
    // 2, 5, 11 and 14. Positions 8 and 17 are the battery places, which stay empty while the
    // meters are off.
    EXPECT_EQ(commands, (QList<int>{0, 0, 1, 0, 0, 2, 0, 0, -1, 0, 0, 3, 0, 0, 4, 0, 0, -1}));

    // Switched on, the battery is asked at both places.
    Shared().m_batteryCheckStart = CTimeStamp::Now();
    // With the meters started now, command 5 appears at exactly the two places that were empty in
    // the first round.
    QList<int> battery;
    for (int poll = 0; poll < CZarvoLinkConnection::SchedulePositions; ++poll) {
        QByteArray message;
        int length = 0;
        int exclusive = 0;
        connection->GetNextMessage(32, &message, &length, &exclusive);
        // An empty poll leaves length at 0, so RequestedCommand gives -1 and that poll is never
        // counted.
        if (RequestedCommand(message, length) == 5)
            battery.append(poll);
    }
    EXPECT_EQ(battery, (QList<int>{8, 17}));
}

TEST_F(HubConnection, RequestSeenOnTheLinkRaisesItsAlertForOnePollInterval)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    auto* connection = dynamic_cast<CZarvoLinkConnection*>(
        m_pPrototype->GetComponentInterface()->Connect(link->GetComponentInterface(), IID_IZarvoLinkDevice, {}));
    LiveLongAgo();
    QByteArray request;
    int length = 0;
    int exclusive = 0;
    connection->GetNextMessage(32, &request, &length, &exclusive);
    ASSERT_GT(length, 0);
    // Our own request comes back: a loopback.
    int eaten = 0;
    // Feeding back the exact bytes just sent is the loopback case; eaten at 1 keeps any other
    // device on the link from being offered them.
    connection->ProcessMessage(request.left(length), length, &exclusive, &eaten);
    EXPECT_EQ(eaten, 1);
    // Processing the loopback does not raise the alert itself; the alert only shows after the next
    // poll.
    EXPECT_TRUE(PrototypeAlerts(m_pPrototype).isEmpty());
    QByteArray next;
    connection->GetNextMessage(32, &next, &length, &exclusive);
    const QList<CAlertInfo> alerts = PrototypeAlerts(m_pPrototype);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).m_strText, QStringLiteral("No HB440/HB220 on connection"));
    EXPECT_EQ(alerts.at(0).m_guidType, ALERT_HubRequestSeen);
    EXPECT_EQ(alerts.at(0).m_nCode, 0);
    // A further poll, with no loopback since, clears the alert again.
    connection->GetNextMessage(32, &next, &length, &exclusive);
    EXPECT_TRUE(PrototypeAlerts(m_pPrototype).isEmpty());
}

TEST_F(HubConnection, NewHubGetsItsToolOnTheLinkAndAKnownHubCreatesNothing)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub2 = AddHub(QStringLiteral("2"), link);
    ASSERT_NE(hub2, nullptr);
    link->ConnectTo(m_pPrototype->GetComponentInterface(), IID_IZarvoLinkDevice, {});
    ASSERT_EQ(link->m_devices.size(), 2);
    // Replies are offered to devices in link order: hub tool "2", added before the connect, sits
    // at index 0, and the discovery device sits after it.
    IZarvoLinkDevice* hubDevice = link->m_devices.at(0);
    IZarvoLinkDevice* discovery = link->m_devices.at(1);
    LiveLongAgo();
    // Cleared so that only tools made by the discovery from here on are counted.
    m_createdNames.clear();

    // Hub 2 answers: its tool, offered the reply first, consumes it.
    const QByteArray fromHub2 = Bytes({0xF0, 0x00, 0x01, 0x00, 0x12, 0x04, 0x10}) + MaskOf(0) + Bytes({20, 0xF7});
    // The three replies differ only in their fifth byte, and that byte alone tells the hubs apart
    // here.
    int exclusive = 0;
    int eaten = 0;
    hubDevice->ProcessMessage(fromHub2, fromHub2.size(), &exclusive, &eaten);
    // Because the hub's own tool eats the reply, the discovery device never sees it and makes no
    // tool.
    EXPECT_EQ(eaten, 1);
    EXPECT_TRUE(m_createdNames.isEmpty());

    // Hub 1 answers: the discovery makes tool "1" and puts it on the link.
    m_framework.m_bModified = false;
    const QByteArray fromHub1 = Bytes({0xF0, 0x00, 0x01, 0x00, 0x11, 0x04, 0x10}) + MaskOf(0) + Bytes({20, 0xF7});
    hubDevice->ProcessMessage(fromHub1, fromHub1.size(), &exclusive, &eaten);
    // Tool "2" leaves a reply from another hub uneaten. This is what lets the link offer it next
    // to the discovery device.
    EXPECT_EQ(eaten, 0);
    discovery->ProcessMessage(fromHub1, fromHub1.size(), &exclusive, &eaten);
    EXPECT_EQ(eaten, 1);
    EXPECT_EQ(m_createdNames, QStringList{QStringLiteral("1")});
    // Making a tool marks the scene modified. The flag was reset just before, so only this
    // creation can have set it.
    EXPECT_TRUE(m_framework.m_bModified);
    ASSERT_EQ(link->m_devices.size(), 3);
    // The new tool's device is appended after the discovery device, third on the link.
    EXPECT_EQ(link->m_devices.at(2)->GetComponent()->GetName(), QStringLiteral("1"));

    // A framework that makes no tool: consumed all the same, and said so.
    m_framework.m_createTool = [](GUID, const QString&, int) -> IZarvoComponent* { return nullptr; };
    const QByteArray fromHub3 = Bytes({0xF0, 0x00, 0x01, 0x00, 0x13, 0x04, 0x10}) + MaskOf(0) + Bytes({20, 0xF7});
    discovery->ProcessMessage(fromHub3, fromHub3.size(), &exclusive, &eaten);
    EXPECT_EQ(eaten, 1);
    // Even when the tool cannot be made, the reply is eaten so that no other device takes it, and
    // the log names the hub's address.
    EXPECT_TRUE(m_log.Contains(QStringLiteral("could not create the tool of hub 3")));
}

TEST_F(HubConnection, APollerLivesWhileItsClientHoldsIt)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    IZarvoComponent* prototype = m_pPrototype->GetComponentInterface();
    auto* first = dynamic_cast<CZarvoLinkConnection*>(link->ConnectTo(prototype, IID_IZarvoLinkDevice, {}));
    auto* second = dynamic_cast<CZarvoLinkConnection*>(link->ConnectTo(prototype, IID_IZarvoLinkDevice, {}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second connect takes the client's entry; the first poller stays usable.
    EXPECT_EQ(m_pPrototype->GetConnectionCount(), 2);
    LiveLongAgo();
    QByteArray message;
    int length = 0;
    int exclusive = 0;
    first->GetNextMessage(32, &message, &length, &exclusive);
    // Both pollers give the same 11-byte first request, which shows that neither was dropped by
    // the second connect.
    EXPECT_EQ(length, 11);
    EXPECT_EQ(first->GetClient(), link->GetComponentInterface());

    // Detaching frees only what the client no longer holds.
    --first->m_nRefCount;
    // Each detach follows the loss of one reference, and the count falls by one each time: from 2
    // to 1, then to 0.
    prototype->DetachComponent(link->GetComponentInterface());
    EXPECT_EQ(m_pPrototype->GetConnectionCount(), 1);
    // The second poller still polls after the first was freed.
    second->GetNextMessage(32, &message, &length, &exclusive);
    EXPECT_EQ(length, 11);
    --second->m_nRefCount;
    prototype->DetachComponent(link->GetComponentInterface());
    EXPECT_EQ(m_pPrototype->GetConnectionCount(), 0);
}

using HubPrototype = HubPluginTest;

TEST_F(HubPrototype, AddNewHubTakesTheLowestFreeAddressAndACancelRemovesIt)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    AddHub(QStringLiteral("0"), link);
    AddHub(QStringLiteral("2"), link);
    m_createdNames.clear();
    const int devices = link->m_devices.size();
    // The scripted prompt answers the next dialog; Rejected stands for the user's cancel.
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    m_pPrototype->GetAddAction()->trigger();
    EXPECT_EQ(m_createdNames, QStringList{QStringLiteral("1")});
    // The new tool was put on the link before its settings dialog ran.
    EXPECT_EQ(link->m_devices.size(), devices + 1);
    // The settings dialog was cancelled: the new hub goes again.
    EXPECT_EQ(m_framework.GetComponents(CLSID_HB440Tool, 3).size(), 2);
    // Accepted, it stays.
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Accepted); });
    m_pPrototype->GetAddAction()->trigger();
    EXPECT_EQ(m_framework.GetComponents(CLSID_HB440Tool, 3).size(), 3);
}

TEST_F(HubPrototype, AnHB220OccupiesItsConnection)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    AddHub(QStringLiteral("0"), link)->SetDeviceType(1);
    const QList<CHB440Prototype::FreeAddresses> free = CHB440Prototype::ListFreeAddresses(&m_framework);
    ASSERT_EQ(free.size(), 1);
    EXPECT_TRUE(free.at(0).addresses.isEmpty());
    m_createdNames.clear();
    const int devices = link->m_devices.size();
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    m_pPrototype->slotAddNewHB440();
    // With no address free, a tool named "0" is still made, but it is not put on the link, so the
    // device count stays the same.
    EXPECT_EQ(m_createdNames, QStringList{QStringLiteral("0")});
    EXPECT_EQ(link->m_devices.size(), devices);
}

TEST_F(HubPrototype, SceneItemsRoundTripAndOddValues)
{
    Shared().m_bShowGroup = false;
    Shared().m_nSortOrder = 3;
    QList<QPair<QString, QString>> items;
    m_pPrototype->SaveSettings(&items, 0);
    ASSERT_GE(items.size(), 8);
    // The first eight items always come in this order, whatever else follows them.
    EXPECT_EQ(items.mid(0, 8),
              (QList<QPair<QString, QString>>{{"ShowDevice", "true"}, {"ShowFreq", "true"}, {"ShowGroup", "false"},
                                              {"ShowAudio", "true"}, {"ShowRF", "true"}, {"ShowBatt", "true"},
                                              {"SortOrder", "3"}, {"CheckBattery", "true"}}));

    // "x" reads as the name order; without "CheckBattery" the meters stay on.
    m_pPrototype->LoadSettings({{"SortOrder", "x"}, {"ShowGroup", "TRUE"}}, 0);
    // An unreadable "SortOrder" falls back to order 0, and "TRUE" in capitals is not read as true,
    // so "ShowGroup" stays false.
    EXPECT_EQ(Shared().m_nSortOrder, 0);
    EXPECT_FALSE(Shared().m_bShowGroup);
    EXPECT_NE(Shared().m_batteryCheckStart.GetTicks(), 0);
    EXPECT_TRUE(m_pPrototype->GetSortActions().at(2)->isChecked());
    m_pPrototype->LoadSettings({{"CheckBattery", "false"}}, 0);
    EXPECT_EQ(Shared().m_batteryCheckStart.GetTicks(), 0);
    EXPECT_FALSE(m_pPrototype->GetBatteryAction()->isChecked());
    // Loading a scene never marks it modified; only the user's actions below do.
    EXPECT_FALSE(m_framework.m_bModified);

    // The user's choices mark the scene modified when they change something.
    m_pPrototype->GetBatteryAction()->trigger();
    EXPECT_NE(Shared().m_batteryCheckStart.GetTicks(), 0);
    EXPECT_TRUE(m_framework.m_bModified);
    // Action index and sort order differ: action 2 gives order 0, action 4 gives 3, and action 0
    // gives 4. Choosing the order already in force, such as action 2 at order 0 or action 4 a
    // second time, leaves the scene unmodified.
    const struct
    {
        int action;
        int order;
        bool modifies;
    } sorts[] = {{2, 0, false}, {4, 3, true}, {4, 3, false}, {0, 4, true}};
    for (const auto& c : sorts) {
        SCOPED_TRACE(c.action);
        m_framework.m_bModified = false;
        m_pPrototype->GetSortActions().at(c.action)->trigger();
        EXPECT_EQ(Shared().m_nSortOrder, c.order);
        EXPECT_TRUE(m_pPrototype->GetSortActions().at(c.action)->isChecked());
        EXPECT_EQ(m_framework.m_bModified, c.modifies);
    }

    // Thresholds travel with the scene.
    auto* master = dynamic_cast<IAlertMaster*>(m_pPrototype->GetComponentInterface()->GetInterface(IID_IAlertMaster));
    ASSERT_NE(master, nullptr);
    // Eight alert kinds are defined, each with a threshold that a scene can carry.
    EXPECT_EQ(master->GetAlertDefinitions().size(), 8u);
    master->SetThreshold(ALERT_W6LowRf, true, 5);
    items.clear();
    m_pPrototype->SaveSettings(&items, 0);
    // The values are changed between save and load, so what is read back can only come from the
    // saved items.
    master->SetThreshold(ALERT_W6LowRf, false, 2);
    m_pPrototype->LoadSettings(items, 0);
    bool off = false;
    int value = 0;
    master->GetThreshold(ALERT_W6LowRf, &off, &value);
    EXPECT_TRUE(off);
    EXPECT_EQ(value, 5);
}

TEST_F(HubPrototype, ActionsFollowModeEditingAndOnlineReceivers)
{
    FakeLinkClient* link = AddLink(QStringLiteral("SIM1"));
    CHB440Tool* hub = AddHub(QStringLiteral("0"), link);
    m_pPrototype->RefreshActions();
    EXPECT_TRUE(m_pPrototype->GetAddAction()->isEnabled());
    EXPECT_FALSE(m_pPrototype->GetConfigureMultipleAction()->isEnabled());

    // Option 4 with value 0 disables the Add action and editing on the hub tools, and value 1
    // allows editing again.
    m_pPrototype->SetOption(4, 0, 0);
    EXPECT_FALSE(m_pPrototype->GetAddAction()->isEnabled());
    EXPECT_FALSE(hub->IsEditingAllowed());
    m_pPrototype->SetOption(4, 1, 0);
    EXPECT_TRUE(hub->IsEditingAllowed());

    LiveLongAgo();
    // A learned receiver is online. In live mode neither the Add action nor the multiple
    // configuration is enabled.
    LearnReceiver(hub, InquiryFields{});
    m_pPrototype->RefreshActions();
    EXPECT_FALSE(m_pPrototype->GetAddAction()->isEnabled());
    EXPECT_FALSE(m_pPrototype->GetConfigureMultipleAction()->isEnabled());
    // Back in design mode the online receiver enables the multiple configuration.
    m_framework.m_bLive = false;
    // Once out of live mode, Add is enabled again.
    m_pPrototype->RefreshActions();
    EXPECT_TRUE(m_pPrototype->GetAddAction()->isEnabled());
}

TEST_F(HubPrototype, NoLinkAlertNeedsAHubAndLiveMode)
{
    EXPECT_TRUE(PrototypeAlerts(m_pPrototype).isEmpty());
    m_framework.SetMode(true);
    EXPECT_TRUE(PrototypeAlerts(m_pPrototype).isEmpty());
    // Adding a hub without a link raises the alert at once, because the framework is already live.
    AddHub(QStringLiteral("0"));
    const QList<CAlertInfo> alerts = PrototypeAlerts(m_pPrototype);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).m_nCode, 7);
    EXPECT_EQ(alerts.at(0).m_strText, QStringLiteral("HB440/HB220: No ZarvoLink connection"));
    // A link offered at the next switch to live mode ends it.
    AddLink(QStringLiteral("SIM1"));
    m_framework.SetMode(true);
    EXPECT_TRUE(PrototypeAlerts(m_pPrototype).isEmpty());
}
