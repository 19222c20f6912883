/*
 * Checks the alert plugin's prototype from the outside through the AlertTest fixture: the
 * descriptions of the prototype and its window, the two View menu entries, the timer intervals
 * read from QSettings, how the show entry follows the window, the Show item in the saved state,
 * and the alert record that Tick fills from fake sources. OpenTool and CloseTool make and drop the
 * window, and Tick lets the timers run. The record is filled at a tick only while a window exists,
 * so most tests open the window before they add sources and tick.
 */
#include "AlertTestSupport.h"
#include "GuidText.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"

#include <QAction>
#include <QDialog>
#include <QSettings>

namespace
{
using Items = QList<QPair<QString, QString>>;

// Adds shortcuts to the prototype's show entry and to Start, plus a helper that picks the single
// alert out of a set.
class CAlertPrototypeTest : public AlertTest
{
protected:
    QAction* ShowAction() { return Prototype()->ShowAction(); }
    bool Start() { return m_plugin.GetPrototype()->Start(); }
    // The one alert in a set, or null.
    static const UniqueAlert* Only(const CAlertRecord::AlertSet& set)
    {
        // Returns null for an empty set and for two or more alerts alike, so callers that need
        // exactly one assert on the pointer before they use it.
        return set.size() == 1 ? &*set.begin() : nullptr;
    }
};
}

// Fixed descriptions are compared field by field; the window's description is read only after
// OpenTool, because ToolComponent is null while no window exists.
TEST_F(CAlertPrototypeTest, DescribesItselfAndItsWindowAndOffersTwoViewEntries)
{
    EXPECT_EQ(m_plugin.GetToolClassIds(), QList<GUID>{CLSID_AlertTool});
    for (const char* name : {"AlertPlugin", "IZarvoComponentPlugin", "com.zarvo.ZVT.ComponentPlugin/1.0"})
        EXPECT_NE(m_plugin.qt_metacast(name), nullptr) << name;

    const CComponentDescription* prototype = m_pPrototype->GetDescription();
    EXPECT_EQ(GUIDToString(prototype->m_classId), QStringLiteral("{57AA4642-5308-479D-BD58-21713627C452}"));
    EXPECT_EQ(prototype->m_strDisplayName, QStringLiteral("Alert Manager"));
    EXPECT_EQ(prototype->m_nHelpTopic, 505);
    EXPECT_EQ(prototype->m_nSortOrder, 300);
    EXPECT_EQ(prototype->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(QSize(prototype->m_nSizeHintWidth, prototype->m_nSizeHintHeight), QSize(200, 100));
    EXPECT_EQ(QList<int>(prototype->m_placement, prototype->m_placement + 3), (QList<int>{1, 31, 1}));
    // The flag bytes are compared raw as seven bytes, so any change in their layout shows up here.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(prototype->m_windowFlags), 7), QByteArray("\1\0\0\1\0\0\0", 7));
    EXPECT_EQ(prototype->m_version[0], 5);

    CAlertTool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    const CComponentDescription* window = ToolComponent()->GetDescription();
    EXPECT_EQ(GUIDToString(window->m_classId), QStringLiteral("{57AA4642-BA26-46B7-9925-818F272031E6}"));
    EXPECT_EQ(window->m_strDisplayName, QStringLiteral("Alert Manager"));
    EXPECT_EQ(window->m_nHelpTopic, 503);
    EXPECT_EQ(window->m_nSortOrder, 300);
    EXPECT_EQ(QSize(window->m_nSizeHintWidth, window->m_nSizeHintHeight), QSize(200, 400));
    EXPECT_EQ(QSize(window->m_nMinWidth, window->m_nMinHeight), QSize(100, 100));
    EXPECT_EQ(QSize(window->m_nMaxWidth, window->m_nMaxHeight), QSize(400, 800));
    EXPECT_EQ(QList<int>(window->m_placement, window->m_placement + 3), (QList<int>{1, 19, 2}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->m_windowFlags), 7), QByteArray("\1\1\1\1\0\0\0", 7));
    // SetOption with these arguments must report success, and the window asks for no
    // initialization steps for an empty name.
    EXPECT_TRUE(ToolComponent()->SetOption(4, 1, 0));
    EXPECT_EQ(ToolComponent()->GetInitializationSteps(QString()), 0);

    const QList<CMenuInfo> menus = m_pPrototype->GetMenuInfo();
    // Exactly two entries, both under View and neither on a toolbar; only the first, the one that
    // shows the window, is checkable.
    ASSERT_EQ(menus.size(), 2);
    struct Entry
    {
        const char* text;
        const char* tip;
        bool checkable;
    };
    const Entry entries[] = {
        {"&Alert Manager", "Show or hide the Alert Manager", true},
        {"Set Alert Thresholds...", " Enable, disable, or set the thresholds for various alert types", false},
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(menus[i].m_strMenu, QStringLiteral("&View"));
        EXPECT_EQ(menus[i].m_pToolBarAction, nullptr);
        ASSERT_NE(menus[i].m_pMenuAction, nullptr);
        EXPECT_EQ(menus[i].m_pMenuAction->text(), QString::fromLatin1(entries[i].text));
        EXPECT_EQ(menus[i].m_pMenuAction->statusTip(), QString::fromLatin1(entries[i].tip));
        EXPECT_EQ(menus[i].m_pMenuAction->isCheckable(), entries[i].checkable);
    }
}

TEST_F(CAlertPrototypeTest, BothTimersFollowTheirSettings)
{
    // Before any setting is written, the prototype and the window both poll every 250 ms and are
    // registered with the fake framework's timer as kind 1.
    EXPECT_EQ(Prototype()->PollInterval(), 250);
    FakeFramework::TimerClient client = m_framework.FindTimerClient(m_pPrototype);
    EXPECT_EQ(client.intervalMs, 250);
    EXPECT_EQ(client.kind, 1);
    OpenTool();
    client = m_framework.FindTimerClient(ToolComponent());
    EXPECT_EQ(client.intervalMs, 250);
    EXPECT_EQ(client.kind, 1);
    CloseTool();

    // The prototype rereads its key on Initialize and the window reads its own key when it is
    // made, so 500 applies after Initialize and 750 after the next OpenTool.
    QSettings().setValue(QStringLiteral("Alert Management Timer Interval"), 500);
    QSettings().setValue(QStringLiteral("Alert Timer Interval"), 750);
    m_pPrototype->Initialize(QString());
    EXPECT_EQ(m_framework.FindTimerClient(m_pPrototype).intervalMs, 500);
    OpenTool();
    EXPECT_EQ(m_framework.FindTimerClient(ToolComponent()).intervalMs, 750);
    EXPECT_EQ(Tool()->PollInterval(), 750);
    // QSettings values can outlast this test, so both keys are removed to give later tests the 250
    // ms default again.
    QSettings().remove(QStringLiteral("Alert Management Timer Interval"));
    QSettings().remove(QStringLiteral("Alert Timer Interval"));

    // Leaving the framework takes the window off the timer.
    IZarvoComponent* tool = ToolComponent();
    // After Destroy and removal from the framework's component list, the window no longer has a
    // timer client.
    tool->Destroy();
    m_framework.m_components.removeAll(tool);
    EXPECT_EQ(m_framework.FindTimerClient(tool).client, nullptr);
}

TEST_F(CAlertPrototypeTest, MenuEntryOpensAndClosesTheWindowAndFollowsIt)
{
    // Each trigger toggles: the first makes a window, with an empty name unlike the one Start
    // makes, and checks the entry; the second drops the window and clears the check.
    ShowAction()->trigger();
    ASSERT_NE(ToolComponent(), nullptr);
    EXPECT_TRUE(ShowAction()->isChecked());
    EXPECT_TRUE(ToolComponent()->GetName().isEmpty());

    ShowAction()->trigger();
    EXPECT_EQ(ToolComponent(), nullptr);
    EXPECT_FALSE(ShowAction()->isChecked());

    // The check follows whether a window exists, not only the entry's own triggers.
    OpenTool();
    EXPECT_TRUE(ShowAction()->isChecked()) << "a window that comes any other way checks the entry";
    CloseTool();
    EXPECT_FALSE(ShowAction()->isChecked());

    // With m_bCreateTools false the fixture makes no windows, so the trigger shows nothing and the
    // check stays off.
    m_bCreateTools = false;
    ShowAction()->trigger();
    EXPECT_EQ(ToolComponent(), nullptr);
    EXPECT_FALSE(ShowAction()->isChecked()) << "a window that could not be made leaves the entry unchecked";
}

TEST_F(CAlertPrototypeTest, ShowInTheStateFileDecidesWhetherStartOpensTheWindow)
{
    // ShowFlag starts true, so Start opens a window, and that window is named AlertTool.
    EXPECT_TRUE(Prototype()->ShowFlag()) << "open at start by default";
    ASSERT_TRUE(Start());
    ASSERT_NE(ToolComponent(), nullptr);
    EXPECT_EQ(ToolComponent()->GetName(), QStringLiteral("AlertTool"));

    Items state;
    // Only kind 1, the state file, carries Show; kind 2, the scene, saves nothing here.
    ASSERT_TRUE(m_pPrototype->SaveSettings(&state, 1));
    EXPECT_EQ(state, (Items{{QStringLiteral("Show"), QStringLiteral("true")}}));
    Items scene;
    ASSERT_TRUE(m_pPrototype->SaveSettings(&scene, 2));
    EXPECT_TRUE(scene.isEmpty()) << "scenes do not carry it";

    // Show is written from whether a window exists at save time, so after CloseTool the same save
    // gives false.
    CloseTool();
    state.clear();
    m_pPrototype->SaveSettings(&state, 1);
    EXPECT_EQ(state, (Items{{QStringLiteral("Show"), QStringLiteral("false")}}));

    // After these loads ShowFlag is false, and Start then creates nothing, as the unchanged
    // m_nCreated count shows.
    m_pPrototype->LoadSettings({{QStringLiteral("Show"), QStringLiteral("true")}}, 2);
    m_pPrototype->LoadSettings({{QStringLiteral("Show"), QStringLiteral("false")}}, 1);
    EXPECT_FALSE(Prototype()->ShowFlag());
    const int created = m_nCreated;
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_nCreated, created);
    EXPECT_EQ(ToolComponent(), nullptr);

    // Loading true with kind 1 sets ShowFlag again; CreateTool with the name x and 1 still returns
    // null.
    m_pPrototype->LoadSettings({{QStringLiteral("Show"), QStringLiteral("true")}}, 1);
    EXPECT_TRUE(Prototype()->ShowFlag());
    EXPECT_EQ(m_plugin.GetPrototype()->CreateTool(QStringLiteral("x"), 1), nullptr);
}

TEST_F(CAlertPrototypeTest, CollectsOnlyWhileAWindowExistsAndReleasesEachSource)
{
    // The source has its alert from the start, but with no window the tick never calls the source
    // and the record stays empty.
    FakeAlertSource& source = AddSource();
    source.m_alerts = {Alert(101, QStringLiteral("KT7 1: Low RF level"))};
    Tick();
    EXPECT_EQ(source.m_nCalls, 0) << "nobody looks while the Alert Manager is closed";
    EXPECT_TRUE(Record().ActiveAlerts().empty());

    OpenTool();
    Tick();
    // One tick makes one call; a reference count back at 0 shows that the collection released
    // every connection it took to the source.
    EXPECT_EQ(source.m_nCalls, 1);
    EXPECT_EQ(source.m_nRefCount.load(), 0) << "every connection is given back";
    const UniqueAlert* alert = Only(Record().ActiveAlerts());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->m_pSource, &source);
    EXPECT_EQ(alert->m_alert.m_strText, QStringLiteral("KT7 1: Low RF level"));

    // Closed, the record stands still: the ended alert is not noticed ...
    CloseTool();
    // Clearing the source ends the alert, but the tick that follows has no window and does not
    // collect, so the record keeps the alert.
    source.m_alerts.clear();
    Tick();
    EXPECT_EQ(Record().ActiveAlerts().size(), 1u);
    // ... until the window is back.
    OpenTool();
    // The first tick with the window back calls the source a second time and drops the ended
    // alert.
    Tick();
    EXPECT_TRUE(Record().ActiveAlerts().empty());
    EXPECT_EQ(source.m_nCalls, 2);
}

TEST_F(CAlertPrototypeTest, AlertsAreToldApartBySourceTypeAndCodeAndKeepTheirFirstTime)
{
    OpenTool();
    FakeAlertSource& first = AddSource();
    FakeAlertSource& second = AddSource();
    // A time 60000 ms before now, given to the second source's alert so that an alert's own time
    // can be told apart from the collection time.
    const CTimeStamp own(CTimeStamp::Now().GetTicks() - CTimeStamp::MsToTicks(60000));
    // The record key is source, type and code. "a" and "same again" share a source, the default
    // type and code 1, so they merge. "b" differs in type, "c" in code, and "d" comes from another
    // source, which gives 4 alerts.
    first.m_alerts = {Alert(1, QStringLiteral("a")), Alert(1, QStringLiteral("same again")),
                      Alert(1, QStringLiteral("b"), AlertTypeLowBattery), Alert(2, QStringLiteral("c"))};
    second.m_alerts = {Alert(1, QStringLiteral("d"), AlertTypeLowRf, own)};
    Tick();
    // Taken right after the tick, this matches the time stamped on alerts made without a time; the
    // alert given its own time keeps that time.
    const CTimeStamp firstSeen = CTimeStamp::Now();
    const CAlertRecord::AlertSet& active = Record().ActiveAlerts();
    ASSERT_EQ(active.size(), 4u) << "the same type and code from one source is one alert";
    for (const UniqueAlert& alert : active)
        EXPECT_EQ(alert.m_time, alert.m_pSource == &second ? own : firstSeen) << alert.m_alert.m_strText.toStdString();

    // A new text is taken over; the time stays that of the first collection.
    first.m_alerts[0].m_strText = QStringLiteral("a, changed");
    // The lookup key has an empty text and an empty time stamp yet still finds the alert, so
    // comparison ignores both; after a later tick the text is the new one and the time is still
    // that of the first collection.
    Tick(1000);
    const auto found = active.find(UniqueAlert(Alert(1, QString()), &first, CTimeStamp()));
    ASSERT_NE(found, active.end());
    EXPECT_EQ(found->m_alert.m_strText, QStringLiteral("a, changed"));
    EXPECT_EQ(found->m_time, firstSeen);
}

TEST_F(CAlertPrototypeTest, SuppressionLastsWhileTheAlertLasts)
{
    OpenTool();
    FakeAlertSource& source = AddSource();
    source.m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    // Takes the first alert in set order by copy, so it stays usable after it moves to the
    // suppressed set.
    const UniqueAlert a = *Record().ActiveAlerts().begin();
    // Suppressing moves the alert out of the active set, leaving 1 there; a second suppression
    // adds no duplicate.
    Record().SuppressAlert(a);
    EXPECT_TRUE(Record().IsAlertSuppressed(a));
    EXPECT_EQ(Record().ActiveAlerts().size(), 1u);
    Record().SuppressAlert(a);
    EXPECT_EQ(Record().SuppressedAlerts().size(), 1u) << "suppressing twice changes nothing";

    // A text change from the source also reaches an alert that is suppressed.
    source.m_alerts[0].m_strText = QStringLiteral("a, changed");
    Tick();
    ASSERT_NE(Only(Record().SuppressedAlerts()), nullptr);
    EXPECT_EQ(Only(Record().SuppressedAlerts())->m_alert.m_strText, QStringLiteral("a, changed"));

    // SuppressAllAlerts moves both alerts, RestoreAlert takes one back and RestoreAllAlerts takes
    // the rest, which empties the suppressed set.
    Record().SuppressAllAlerts();
    EXPECT_TRUE(Record().ActiveAlerts().empty());
    EXPECT_EQ(Record().SuppressedAlerts().size(), 2u);
    Record().RestoreAlert(a);
    EXPECT_FALSE(Record().IsAlertSuppressed(a));
    Record().RestoreAllAlerts();
    EXPECT_EQ(Record().ActiveAlerts().size(), 2u);
    EXPECT_TRUE(Record().SuppressedAlerts().empty());

    // An alert that ends and comes back is active again.
    Record().SuppressAlert(a);
    // Once the source stops reporting it, the suppressed alert is dropped at the tick; when it is
    // reported again it comes back as active, giving 2.
    source.m_alerts.removeFirst();
    Tick();
    EXPECT_TRUE(Record().SuppressedAlerts().empty());
    source.m_alerts.prepend(Alert(1, QStringLiteral("a")));
    Tick();
    EXPECT_EQ(Record().ActiveAlerts().size(), 2u);
}

TEST_F(CAlertPrototypeTest, AlertsOfARemovedComponentAreForgotten)
{
    OpenTool();
    FakeAlertSource& gone = AddSource();
    FakeAlertSource& stays = AddSource();
    gone.m_alerts = {Alert(1, QStringLiteral("gone active")), Alert(2, QStringLiteral("gone suppressed"))};
    stays.m_alerts = {Alert(1, QStringLiteral("stays"))};
    Tick();
    // The loop walks a copy because SuppressAlert changes ActiveAlerts during the loop.
    for (const UniqueAlert& alert : CAlertRecord::AlertSet(Record().ActiveAlerts()))
        if (alert.m_alert.m_nCode == 2)
            Record().SuppressAlert(alert);
    ASSERT_EQ(Record().SuppressedAlerts().size(), 1u);

    // Whatever comes next at the same address must start without a suppression.
    CloseTool();
    // The window is closed and no tick follows, so the removal itself drops both alerts of the
    // removed component, the suppressed one included, and keeps the other source's alert.
    m_framework.RemoveComponent(gone.GetComponent());
    EXPECT_TRUE(Record().SuppressedAlerts().empty());
    ASSERT_NE(Only(Record().ActiveAlerts()), nullptr);
    EXPECT_EQ(Only(Record().ActiveAlerts())->m_pSource, &stays);
}

TEST_F(CAlertPrototypeTest, ThresholdEntryRunsTheDialogOverTheMainWindow)
{
    QWidget mainWindow;
    // m_prompt passes the dialog to the pushed lambda instead of waiting for a user, records it,
    // and takes the returned Rejected as its result.
    m_framework.SetMainWindow(&mainWindow);
    QWidget* parent = nullptr;
    m_prompt.PushDialog([&parent](QDialog* dialog) {
        parent = dialog->parentWidget();
        return int(QDialog::Rejected);
    });
    Prototype()->ThresholdAction()->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Alert Thresholds"));
    EXPECT_EQ(parent, &mainWindow);
}
