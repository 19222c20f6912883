// The KT7 prototype: description, menus and their enabling, scene settings,
// timing settings, alert types and the two Devices commands.
#include "CalvexTestSupport.h"

#include "CAddMultipleDlg.h"
#include "CCalvexAlertTypes.h"
#include "GuidText.h"
#include "IAlertMaster.h"
#include "IAlertSource.h"
#include "ToggleButton.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace
{
// Every test in this fixture begins with StartPrototype already run, so the prototype, its
// framework and the KT7 band plan are in place before the test body.
class Prototype : public CalvexFixture
{
protected:
    void SetUp() override { StartPrototype(); }

    // Joins the texts of the checked actions, in list order, with commas. No checked action gives
    // an empty string, and two give "A,B", so comparing against one name proves that exactly that
    // one action is checked.
    static QString Checked(const QList<QAction*>& actions)
    {
        QStringList checked;
        for (QAction* action : actions)
            if (action->isChecked())
                checked.append(action->text());
        return checked.join(QLatin1Char(','));
    }
};
}

TEST_F(Prototype, DescribesThePlugin)
{
    // The description, the name and the interface answers are all read through the component
    // interface, not through the prototype object itself.
    IZarvoComponent* component = m_pPrototype->GetComponentInterface();
    const CComponentDescription* description = component->GetDescription();
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("KT7 Control"));
    EXPECT_EQ(description->m_classId, CLSID_CalvexPrototype);
    EXPECT_EQ(description->m_nHelpTopic, 501);
    EXPECT_EQ(description->m_nSortOrder, 6000);
    EXPECT_EQ(description->m_version[0], 5);
    EXPECT_EQ(component->GetName(), QStringLiteral("P"));
    auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(prototype, nullptr);
    // All five interfaces must be supported at version 1. The next check shows the version
    // matters: ICalvexChannel at version 2 is refused.
    for (const GUID& iid : {IID_IRavikListener, IID_ICalvexChannel, IID_ICalvexTool, IID_ISummarySource, IID_IAlertSource})
        EXPECT_TRUE(prototype->SupportsInterface(iid, 1));
    EXPECT_FALSE(prototype->SupportsInterface(IID_ICalvexChannel, 2));
    // Connect must hand back an object for each of these four ids, reporting that id and this
    // component as its owner.
    for (const GUID& iid : {IID_IRavikActivator, IID_IRavikListener, IID_IAlertSource, IID_IAlertMaster}) {
        IZarvoInterface* object = component->Connect(nullptr, iid, QString());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetInterfaceId(), iid);
        EXPECT_EQ(object->GetComponent(), component);
        // The test holds no object past the loop, so it lowers each returned object's m_nRefCount
        // by one.
        --object->m_nRefCount;
    }
    // ICalvexTool is supported, but the prototype does not hand it out through Connect.
    EXPECT_EQ(component->Connect(nullptr, IID_ICalvexTool, QString()), nullptr);

    // All five entries go under "&Devices": a separator first, then the four commands in this
    // order.
    const QList<CMenuInfo> menus = component->GetMenuInfo();
    ASSERT_EQ(menus.size(), 5);
    for (const CMenuInfo& menu : menus)
        EXPECT_EQ(menu.m_strMenu, QStringLiteral("&Devices"));
    EXPECT_TRUE(menus[0].m_pMenuAction->isSeparator());
    EXPECT_EQ(menus[1].m_pMenuAction->text(), QStringLiteral("Add New KT7 Receiver..."));
    EXPECT_EQ(menus[2].m_pMenuAction->text(), QStringLiteral("Assign KT7 Device IDs..."));
    EXPECT_EQ(menus[3].m_pMenuAction->text(), QStringLiteral("Sort KT7 Receiver Summaries by..."));
    EXPECT_EQ(menus[4].m_pMenuAction->text(), QStringLiteral("Sort KT7 Box Summaries by..."));
    // A fresh start sorts receivers by name and boxes by hardware id.
    EXPECT_EQ(Checked(m_pPrototype->GetReceiverSortActions()), QStringLiteral("Name"));
    EXPECT_EQ(Checked(m_pPrototype->GetBoxSortActions()), QStringLiteral("Hardware ID"));
}

// The prototype and each tool hold the KT7 plan once while they live.
TEST_F(Prototype, HoldsTheKt7PlanOnceUntilItGoes)
{
    // With only the prototype running the plan is held once. Each tool raises the count to 2 and
    // gives its hold back on removal. Three rounds show the holds do not pile up.
    EXPECT_EQ(m_pBands->m_nRefCount, 1);
    for (int round = 0; round < 3; ++round) {
        CCalvexTool* tool = CreateTool();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(m_pBands->m_nRefCount, 2);
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }
    EXPECT_EQ(m_pBands->m_nRefCount, 1);
    m_framework.RemoveComponent(m_pPrototype->GetComponentInterface());
    // Cleared after removal so the fixture no longer points at the removed component.
    m_pPrototype = nullptr;
    EXPECT_EQ(m_pBands->m_nRefCount, 0);
}

TEST_F(Prototype, WithoutTheKt7BandPlanItStaysOut)
{
    // A prototype added to a bare framework has no KT7 band plan, and both Initialize and Start
    // must then fail.
    CCalvexPrototype prototype;
    FakeFramework bare;
    bare.AddComponent(prototype.GetComponentInterface());
    EXPECT_FALSE(prototype.GetComponentInterface()->Initialize(QString()));
    EXPECT_FALSE(prototype.Start());
}

TEST_F(Prototype, MenuEnablingFollowsModeAndEditing)
{
    // Add is enabled only in design mode with editing allowed. Assign is enabled only in live mode
    // with editing allowed. The tool's editing flag follows option 4 in either mode.
    const struct
    {
        bool live;
        int editing;
        bool add;
        bool assign;
    } cases[] = {{false, 1, true, false}, {false, 0, false, false}, {true, 1, false, true}, {true, 0, false, false}};
    IZarvoComponent* component = m_pPrototype->GetComponentInterface();
    CCalvexTool* tool = CreateTool();
    for (const auto& c : cases) {
        // The trace number is live*2+editing, so the four rows read 1, 0, 3 and 2; for example
        // live with editing 1 gives 3.
        SCOPED_TRACE(c.live * 2 + c.editing);
        m_framework.SetMode(c.live);
        // Option 4 carries the editing flag; 1 allows editing and 0 forbids it.
        component->SetOption(4, c.editing, 0);
        EXPECT_EQ(m_pPrototype->GetAddAction()->isEnabled(), c.add);
        EXPECT_EQ(m_pPrototype->GetAssignAction()->isEnabled(), c.assign);
        EXPECT_EQ(tool->IsEditingAllowed(), c.editing == 1);
    }
    // Returns the framework to design mode before the fixture ends.
    m_framework.SetMode(false);
}

TEST_F(Prototype, SceneSettings)
{
    IZarvoComponent* component = m_pPrototype->GetComponentInterface();
    QList<QPair<QString, QString>> saved;
    // SaveSettings is given 2, the same argument LoadSettings receives below.
    component->SaveSettings(&saved, 2);
    QStringList names;
    for (const auto& pair : std::as_const(saved))
        names.append(pair.first);
    // Only the order of the first eight names is fixed. The filter is written as sixteen separate
    // FilterItem pairs.
    EXPECT_EQ(names.mid(0, 8), (QStringList{"ShowFreq", "ShowDevice", "ShowBatt", "ShowGroup", "ShowAudio", "ShowRF",
                                            "SortOrder", "BoxSortOrder"}));
    EXPECT_EQ(names.count(QStringLiteral("FilterItem")), 16);

    const struct
    {
        const char* sort;
        const char* box;
        const char* receiverChecked;
        const char* boxChecked;
    } cases[] = {{"abc", "0", "Name", "Sort off"},
                 {"3", "zz", "Frequency", "Sort off"},
                 {"4", "2", "Sort off", "Band/Group/Channel"},
                 {"1", "1", "Hardware ID", "Hardware ID"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        // Every load also passes ShowRF "false" and ShowBatt "TRUE". Both flags end up false, so
        // upper-case "TRUE" does not turn a flag on, and ShowFreq, which is never given, stays
        // true.
        component->LoadSettings({{"SortOrder", QString::fromLatin1(c.sort)},
                                 {"BoxSortOrder", QString::fromLatin1(c.box)},
                                 {"ShowRF", "false"},
                                 {"ShowBatt", "TRUE"}},
                                2);
        EXPECT_EQ(Checked(m_pPrototype->GetReceiverSortActions()), QString::fromLatin1(c.receiverChecked));
        EXPECT_EQ(Checked(m_pPrototype->GetBoxSortActions()), QString::fromLatin1(c.boxChecked));
    }
    EXPECT_FALSE(CCalvexGlobals::Instance().showRF);
    EXPECT_FALSE(CCalvexGlobals::Instance().showBatt);
    EXPECT_TRUE(CCalvexGlobals::Instance().showFreq);

    // Loading settings never marks the scene modified.
    EXPECT_FALSE(m_framework.m_bModified);

    // The user's choice marks the scene modified when it changes the order.
    m_pPrototype->GetReceiverSortActions()[4]->trigger();
    EXPECT_EQ(CCalvexGlobals::Instance().channelSortOrder, 3);
    EXPECT_TRUE(m_framework.m_bModified);
    m_framework.m_bModified = false;
    m_pPrototype->GetReceiverSortActions()[4]->trigger();
    EXPECT_FALSE(m_framework.m_bModified);
    // Box action 0 maps to boxSortOrder 4, not to 0.
    m_pPrototype->GetBoxSortActions()[0]->trigger();
    EXPECT_EQ(CCalvexGlobals::Instance().boxSortOrder, 4);
    EXPECT_TRUE(m_framework.m_bModified);
}

TEST_F(Prototype, TimingSettingsAreReadAndClampedWhenGoingLive)
{
    const struct
    {
        int meter;
        int ping;
        int message;
        int init;
        int meterStored;
        int pingStored;
        int messageStored;
        int initStored;
    } cases[] = {{10, 150, -5, -3, 25, 200, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {300, 1000, 50, 7000, 300, 1000, 50, 7000}};
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter);
        // The values are written before SetMode(true) because they are read when the framework
        // goes live.
        QSettings settings;
        settings.setValue(QStringLiteral("KT7 Meter Interval"), c.meter);
        settings.setValue(QStringLiteral("KT7 Ping Interval"), c.ping);
        settings.setValue(QStringLiteral("KT7 Message Interval"), c.message);
        settings.setValue(QStringLiteral("KT7 Initialization Interval"), c.init);
        settings.setValue(QStringLiteral("KT7 Property Persistence"), 1500);
        settings.setValue(QStringLiteral("KT7 Discovery Timer Interval"), 250);
        m_framework.SetMode(true);
        EXPECT_EQ(globals.meterInterval.load(), c.meterStored);
        EXPECT_EQ(globals.pingInterval.load(), c.pingStored);
        EXPECT_EQ(globals.messageInterval.load(), c.messageStored);
        EXPECT_EQ(globals.initializationInterval.load(), c.initStored);
        EXPECT_EQ(globals.propertyPersistence.load(), 1500);
        // liveSince takes the fake clock's current time at the switch.
        EXPECT_EQ(globals.liveSince, CTimeStamp::Now());
        // Going live registers the prototype as a timer client at the 250 ms discovery interval
        // with kind 2. Leaving live mode removes that registration.
        const FakeFramework::TimerClient client = m_framework.FindTimerClient(m_pPrototype->GetComponentInterface());
        EXPECT_EQ(client.intervalMs, 250);
        EXPECT_EQ(client.kind, 2);
        m_framework.SetMode(false);
        EXPECT_EQ(m_framework.FindTimerClient(m_pPrototype->GetComponentInterface()).client, nullptr);
    }
}

TEST_F(Prototype, VaultLifetimeAndStationId)
{
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // At start-up the lifetime is 1440 minutes and the station id is twelve upper-case characters,
    // and no reset has been logged.
    EXPECT_EQ(globals.vaultLifetimeMinutes, 1440);
    EXPECT_EQ(globals.stationId.size(), 12);
    EXPECT_EQ(globals.stationId, globals.stationId.toUpper());
    EXPECT_FALSE(m_log.Contains(QStringLiteral("Resetting vault lifetime")));

    // A stored "Vault Lifetime" takes effect only when Initialize runs again, which also logs the
    // new value.
    QSettings().setValue(QStringLiteral("Vault Lifetime"), 30);
    EXPECT_TRUE(m_pPrototype->GetComponentInterface()->Initialize(QString()));
    EXPECT_EQ(globals.vaultLifetimeMinutes, 30);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Resetting vault lifetime to 30 minutes")));
}

TEST_F(Prototype, AlertTypesAndThresholds)
{
    const struct
    {
        const char* id;
        const char* text;
        bool flag;
        int maximum;
        int threshold;
    } table[] = {
        {"{57AA4642-C17B-43E0-B967-6543DF7B9001}", "KT7: Low RF level", false, 5, 2},
        {"{57AA4642-2C5C-4DD4-9B52-41807F0A1E27}", "KT7: Low battery", false, 4, 2},
        {"{57AA4642-CC22-423F-AF89-A8A70FD817B8}", "KT7: Change battery", false, 0, 0},
        {"{57AA4642-71E6-4FD0-B16F-F3CDC2655260}", "KT7: Incompatible model", true, 0, 0},
        {"{57AA4642-E8C3-4882-B00A-F20FC38E64C5}", "KT7: Incompatible band", true, 0, 0},
        {"{57AA4642-7AAF-4DE3-B9D2-5EC88EEDF822}", "KT7: Unknown band", true, 0, 0},
        {"{57AA4642-E1AC-43F2-894F-0FBB977EED6F}", "KT7: Device lost", true, 0, 0},
        {"{57AA4642-8D31-49A3-B23A-F24AD8F04B91}", "KT7: Not responding", true, 0, 0},
        {"{57AA4642-8077-4831-A2C1-C18DE92962FC}", "KT7: Failed to program", false, 0, 0},
        {"{57AA4642-9A22-4AB7-91C6-88347AA24292}", "KT7: Unsupported version", true, 0, 0},
        {"{57AA4642-1A31-498F-8FE0-ED20ECCA55C8}", "KT7: Cannot get status", true, 0, 0},
        {"{57AA4642-222B-460F-88FB-F0BD2A8CAD4D}", "KT7: Output queue overflow", true, 0, 0},
        {"{57AA4642-9938-42A2-ADB7-01290D1927AE}", "KT7: Invalid band limit", true, 0, 0},
        {"{57AA4642-FA0E-4600-A6CC-C78865C0F5F0}", "KT7: Missing Properties", true, 0, 0},
        {"{57AA4642-3D9B-4151-9DA0-8BBC0BFEB445}", "KT7: Indeterminate scan state", true, 0, 0},
        {"{57AA4642-FD81-4AAD-96EE-5F54B1EA6F23}", "KT7: Mute", false, 0, 0},
    };
    // The definitions must come back as exactly these sixteen, in table order, with matching id,
    // text, no-threshold flag, maximum and default threshold.
    auto* master = dynamic_cast<IAlertMaster*>(m_pPrototype->GetComponentInterface()->GetInterface(IID_IAlertMaster));
    ASSERT_NE(master, nullptr);
    const std::vector<CAlertDefinition> definitions = master->GetAlertDefinitions();
    ASSERT_EQ(definitions.size(), std::size(table));
    for (size_t i = 0; i < definitions.size(); ++i) {
        SCOPED_TRACE(table[i].text);
        EXPECT_EQ(GUIDToString(definitions[i].m_id), QString::fromLatin1(table[i].id));
        EXPECT_EQ(definitions[i].m_strText, QString::fromLatin1(table[i].text));
        EXPECT_EQ(definitions[i].m_bNoThreshold, table[i].flag);
        EXPECT_EQ(definitions[i].m_nMaximum, table[i].maximum);
        // off and value start opposite to what is expected, so a GetThreshold that writes nothing
        // fails the test.
        bool off = true;
        int value = -1;
        master->GetThreshold(definitions[i].m_id, &off, &value);
        EXPECT_FALSE(off);
        EXPECT_EQ(value, table[i].threshold);
    }
    // The discovery-failed type has a fixed id but is not among the sixteen listed definitions.
    EXPECT_EQ(GUIDToString(AlertCalvexDiscoveryFailed), QStringLiteral("{57AA4642-11AB-4C29-A40F-18B5B4819CE1}"));

    // Turning the low-RF threshold off with value 4 is read back as set. It also makes the shared
    // alertFilter reject AlertLowRf at level 0.
    master->SetThreshold(AlertLowRf, true, 4);
    bool off = false;
    int value = 0;
    master->GetThreshold(AlertLowRf, &off, &value);
    EXPECT_TRUE(off);
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(CCalvexGlobals::Instance().alertFilter.Passes(AlertLowRf, 0));
}

TEST_F(Prototype, DevicesThatDoNotAnswerRaiseOneAlert)
{
    auto* source = dynamic_cast<IAlertSource*>(m_pPrototype->GetComponentInterface()->GetInterface(IID_IAlertSource));
    m_framework.SetMode(true);
    // The second device is activated 1000 ms after the first. No alert exists until the first
    // device has been silent for more than 2500 ms: none at 2500, one at 2501.
    m_pPrototype->Activate(0x1A2B3C4D, QStringLiteral("KT7D"), QStringLiteral("1.147"));
    m_clock.AdvanceMs(1000);
    m_pPrototype->Activate(0x500, QStringLiteral("KT7S"), QStringLiteral("1.147"));
    m_clock.AdvanceMs(1500);
    EXPECT_TRUE(source->GetAlerts().isEmpty());
    m_clock.AdvanceMs(1);
    ASSERT_EQ(source->GetAlerts().size(), 1);
    EXPECT_EQ(source->GetAlerts()[0].m_strText, QStringLiteral("KT7: Discovery failed [1A2B3C4D]"));
    // At 3501 ms the second device has also passed 2500 ms. The same single alert now lists both
    // ids, 500 ahead of 1A2B3C4D, with code 10 and the current time.
    m_clock.AdvanceMs(1000);
    const CAlertInfo alert = source->GetAlerts().value(0);
    EXPECT_EQ(alert.m_strText, QStringLiteral("KT7: Discovery failed [500 1A2B3C4D]"));
    EXPECT_EQ(alert.m_nCode, 10);
    EXPECT_EQ(alert.m_guidType, AlertCalvexDiscoveryFailed);
    EXPECT_EQ(alert.m_timeStamp, CTimeStamp::Now());
    m_framework.SetMode(false);
    // Leaving live mode clears the discovery alert.
    EXPECT_TRUE(source->GetAlerts().isEmpty());
}

TEST_F(Prototype, LeavingLiveModeDetachesAndDropsSharedIds)
{
    CCalvexTool* a = DesignTool(3);
    CCalvexTool* b = DesignTool(3);
    CCalvexTool* c = DesignTool(5);
    m_framework.SetMode(true);
    for (CCalvexTool* tool : {a, b, c}) {
        // Each tool's ravik id is 0x70 plus its hardware id, giving 0x73, 0x73 and 0x75.
        tool->SetRavikId(0x70 + tool->GetHardwareId());
        tool->SetAttached(true);
    }
    // Leaving live mode drops hardware id 3, which two tools share, and keeps the unique 5. Every
    // tool is detached and its ravik id reset to -1.
    m_framework.SetMode(false);
    EXPECT_EQ(a->GetHardwareId(), -1);
    EXPECT_EQ(b->GetHardwareId(), -1);
    EXPECT_EQ(c->GetHardwareId(), 5);
    for (CCalvexTool* tool : {a, b, c}) {
        EXPECT_FALSE(tool->IsAttached());
        EXPECT_EQ(tool->GetRavikId(), -1);
    }
}

TEST_F(Prototype, RemoveInactiveDevices)
{
    CCalvexTool* kept = AttachedTool(0x31);
    AttachedTool(0x32)->SetAttached(false);
    // The detached tool is removed and the scene is marked modified. A second call finds nothing
    // to remove and returns false.
    EXPECT_TRUE(m_pPrototype->GetComponentInterface()->RemoveInactiveDevices());
    EXPECT_EQ(CCalvexGlobals::Instance().tools, QList<ICalvexTool*>{kept->GetCalvexTool()});
    EXPECT_TRUE(m_framework.m_bModified);
    EXPECT_FALSE(m_pPrototype->GetComponentInterface()->RemoveInactiveDevices());
}

TEST_F(Prototype, AddNewReceivers)
{
    DesignTool(4);
    // The user picks a dual receiver with id 1 and band "A", a row left at
    // "None" and a single receiver with id 2 and band "B".
    const auto pick = [](CAddMultipleDlg* dialog, int row, int type, int id, const QString& band) {
        // Clicks the type button at the given index (0 None, 1 single, 2 dual), then picks the id
        // by its item data. It emits activated by hand because setCurrentIndex alone does not emit
        // it, and sets the band by text.
        ToggleButton* toggle = dialog->TypeSelector(row);
        toggle->findChildren<QPushButton*>().at(type)->click();
        QComboBox* ids = dialog->HardwareIdList(row);
        ids->setCurrentIndex(ids->findData(id));
        emit ids->activated(ids->currentIndex());
        dialog->BandList(row)->setCurrentText(band);
    };
    QStringList offered;
    m_prompt.PushDialog([&](QDialog* dialog) {
        auto* add = qobject_cast<CAddMultipleDlg*>(dialog);
        EXPECT_NE(add, nullptr);
        if (!add)
            return 0;
        // Item 0 is skipped. The 255 entries collected must leave out 4, the id the existing tool
        // already uses.
        for (int i = 1; i < add->HardwareIdList(0)->count(); ++i)
            offered.append(add->HardwareIdList(0)->itemText(i));
        pick(add, 0, 2, 1, QStringLiteral("A"));
        // This row stays at None, so its id 9 and band add no tool.
        pick(add, 1, 0, 9, QStringLiteral("A"));
        pick(add, 2, 1, 2, QStringLiteral("B"));
        add->okPB->click();
        // The callback's return value is handed back as the dialog's result.
        return dialog->result();
    });
    m_pPrototype->GetAddAction()->trigger();
    // Confirms the queued dialog was actually shown.
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(offered.size(), 255);
    EXPECT_FALSE(offered.contains(QStringLiteral("4")));
    const QList<ICalvexTool*> tools = CCalvexGlobals::Instance().tools;
    // The existing tool stays first. Row 0 becomes a KT7D with id 1 and row 2 a KT7S with id 2.
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[1]->GetHardwareId(), 1);
    EXPECT_EQ(tools[1]->GetModelName(), QStringLiteral("KT7D"));
    EXPECT_EQ(tools[1]->GetBandName(), QStringLiteral("A"));
    EXPECT_EQ(tools[2]->GetHardwareId(), 2);
    EXPECT_EQ(tools[2]->GetModelName(), QStringLiteral("KT7S"));
    EXPECT_EQ(tools[2]->GetBandName(), QStringLiteral("B"));
    EXPECT_TRUE(m_framework.m_bModified);

    // Cancelled: nothing happens.
    m_prompt.PushDialog([&](QDialog* dialog) {
        auto* add = qobject_cast<CAddMultipleDlg*>(dialog);
        if (add)
            pick(add, 0, 1, 7, QStringLiteral("A"));
        dialog->reject();
        return dialog->result();
    });
    m_pPrototype->GetAddAction()->trigger();
    EXPECT_EQ(CCalvexGlobals::Instance().tools.size(), 3);
}

TEST_F(Prototype, AssignDeviceIdsInClientIdOrder)
{
    CCalvexTool* sixteen = AttachedTool(16);
    CCalvexTool* two = AttachedTool(2);
    CCalvexTool* detached = AttachedTool(40);
    detached->SetAttached(false);
    m_framework.SetMode(true);
    m_clock.AdvanceMs(100);

    // Answering No leaves every hardware id unchanged.
    m_prompt.PushButton(QMessageBox::No);
    m_pPrototype->GetAssignAction()->trigger();
    EXPECT_EQ(two->GetHardwareId(), 2);

    m_prompt.PushButton(QMessageBox::Yes);
    m_pPrototype->GetAssignAction()->trigger();
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Assign device IDs"));
    EXPECT_EQ(m_prompt.AskedSoFar().last().text,
              QStringLiteral("This will reset the device IDs of all connected KT7 receivers. Continue?"));
    // Attached tools are numbered from 0 in ascending order of the id they were attached with, not
    // in creation order: 2 gets 0 and 16 gets 1. The detached tool keeps 40.
    EXPECT_EQ(two->GetHardwareId(), 0);
    EXPECT_EQ(sixteen->GetHardwareId(), 1);
    EXPECT_EQ(detached->GetHardwareId(), 40);
    // Only the new id goes out at once. "SET FLASH" is left waiting in the tool's output queue.
    EXPECT_EQ(Sent(2), QStringList{QStringLiteral("SET HARDWARE_ID 0")});
    EXPECT_EQ(two->GetOutputQueue(), QStringList{QStringLiteral("SET FLASH")});
    m_framework.SetMode(false);
}
