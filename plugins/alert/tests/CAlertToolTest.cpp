/*
 * Checks the alert window's list as Shown reports it: section headers and item texts in display
 * order. Before each test the fixture opens a window and adds one fake source; a test then sets
 * the source's alerts, calls Tick to collect them, and compares Shown. Suppress and restore go
 * through an item's context menu via Choose. The record changes at once, but the list follows only
 * at the next tick, except when a component is removed.
 */
#include "AlertTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
// Header texts as they appear in Shown.
const QString Active = QStringLiteral("== Active Alerts");
const QString Suppressed = QStringLiteral("== Suppressed Alerts");

class CAlertToolTest : public AlertTest
{
protected:
    CAlertToolTest()
    {
        // Every test starts with a window, so each Tick collects from m_pSource.
        OpenTool();
        m_pSource = &AddSource();
    }

    // Chooses the menu entry of the item showing text, as the context menu does.
    void Choose(const QString& text, const QString& entry)
    {
        // A failed ASSERT here leaves only this helper; the failure is recorded and the test goes
        // on.
        AlertListWidgetItem* item = ItemOf(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // Triggers the first action whose text matches exactly.
        for (QAction* action : item->Menu()->actions())
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        FAIL() << "no entry " << entry.toStdString();
    }

    FakeAlertSource* m_pSource = nullptr;
};
}

TEST_F(CAlertToolTest, SitsAloneInAScrollAreaWithoutMargins)
{
    CAlertTool* tool = Tool();
    ASSERT_NE(tool->ScrollArea(), nullptr);
    EXPECT_TRUE(tool->ScrollArea()->widgetResizable());
    EXPECT_EQ(tool->ScrollArea()->widget(), tool->List());
    EXPECT_EQ(tool->List()->Tool(), tool);
    EXPECT_EQ(tool->layout()->contentsMargins(), QMargins());
    EXPECT_EQ(tool->RecentPeriodMs(), 5000);
}

TEST_F(CAlertToolTest, AnAlertAppearsUnderTheActiveHeaderAndGoesWhenItEnds)
{
    // Headers appear only for sections that have items, so with no alerts nothing is shown at all.
    Tick();
    EXPECT_TRUE(Shown().isEmpty()) << "no alerts, no headers";

    m_pSource->m_alerts = {Alert(1, QStringLiteral("KT7 1: Low RF level"))};
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("KT7 1: Low RF level")}));

    // New alerts join below the existing ones; ended alerts leave at the tick, and the header goes
    // with the last one.
    m_pSource->m_alerts.append(Alert(2, QStringLiteral("KT7 1: Not responding")));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("KT7 1: Low RF level"), QStringLiteral("KT7 1: Not responding")}));

    m_pSource->m_alerts.removeFirst();
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("KT7 1: Not responding")}));
    m_pSource->m_alerts.clear();
    Tick();
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(CAlertToolTest, AChangedTextIsShownByTheSameItemAtTheFirstTime)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("Scanning 1 %"))};
    Tick();
    AlertListWidgetItem* item = ItemOf(QStringLiteral("Scanning 1 %"));
    ASSERT_NE(item, nullptr);
    // The time text is fixed at the first collection; each 2000 ms tick changes only the text, and
    // row 1 (row 0 is the header) stays the same item.
    const QString firstTime = item->TimeText();
    for (int percent = 2; percent <= 4; ++percent) {
        m_pSource->m_alerts[0].m_strText = QStringLiteral("Scanning %1 %").arg(percent);
        Tick(2000);
        ASSERT_EQ(Shown(), (QStringList{Active, m_pSource->m_alerts[0].m_strText}));
        EXPECT_EQ(Tool()->List()->Item(1), item) << "the item stays";
        EXPECT_EQ(item->TimeText(), firstTime);
    }
}

TEST_F(CAlertToolTest, SuppressAndRestoreOneAlertMovesItBetweenTheSections)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    // Choose changes the record right away, but the list updates only at the tick, so until then
    // it looks the same.
    Choose(QStringLiteral("a"), QStringLiteral("Suppress alert"));
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("a"), QStringLiteral("b")})) << "the list follows at its tick";
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("b"), Suppressed, QStringLiteral("a")}));

    // The only active alert suppressed: the active header goes.
    Choose(QStringLiteral("b"), QStringLiteral("Suppress alert"));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Suppressed, QStringLiteral("a"), QStringLiteral("b")}));

    // The last suppressed alert restored: the suppressed header goes.
    Choose(QStringLiteral("a"), QStringLiteral("Restore alert"));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("a"), Suppressed, QStringLiteral("b")}));
    Choose(QStringLiteral("b"), QStringLiteral("Restore alert"));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(CAlertToolTest, SuppressAndRestoreAll)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b")), Alert(3, QStringLiteral("c"))};
    Tick();
    // b is suppressed first, so it heads the suppressed section; Suppress all, chosen from a's
    // menu, then adds a and c after it.
    Choose(QStringLiteral("b"), QStringLiteral("Suppress alert"));
    Tick();
    Choose(QStringLiteral("a"), QStringLiteral("Suppress all"));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Suppressed, QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}))
        << "newly suppressed alerts join at the end";
    EXPECT_TRUE(Record().ActiveAlerts().empty());

    // Restore all, chosen from c's menu, keeps the order b, a, c in the active section.
    Choose(QStringLiteral("c"), QStringLiteral("Restore all"));
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(Record().SuppressedAlerts().empty());
}

TEST_F(CAlertToolTest, ASuppressedAlertThatEndsAndComesBackIsActive)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    Choose(QStringLiteral("a"), QStringLiteral("Suppress alert"));
    Tick();
    // Taking a out ends it at the next tick, which also drops its suppression; once it is put back
    // it shows as active below b.
    const CAlertInfo a = m_pSource->m_alerts.takeFirst();
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("b")}));
    m_pSource->m_alerts.append(a);
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(CAlertToolTest, SuppressionOutlivesClosingAndReopeningTheWindow)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b")), Alert(3, QStringLiteral("c"))};
    Tick();
    Choose(QStringLiteral("a"), QStringLiteral("Suppress alert"));
    Choose(QStringLiteral("b"), QStringLiteral("Suppress alert"));
    CloseTool();

    // While closed, b ends and comes back unnoticed; c ends for good.
    m_pSource->m_alerts = {m_pSource->m_alerts[1]};
    Tick();
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    m_pSource->m_alerts = {Alert(2, QStringLiteral("b"))};

    OpenTool();
    Tick();
    EXPECT_EQ(Shown(), (QStringList{Suppressed, QStringLiteral("b")}));
}

TEST_F(CAlertToolTest, AlertsOfARemovedComponentLeaveTheListAtOnce)
{
    FakeAlertSource& other = AddSource();
    m_pSource->m_alerts = {Alert(1, QStringLiteral("removed, active")), Alert(2, QStringLiteral("removed, suppressed"))};
    other.m_alerts = {Alert(1, QStringLiteral("other"))};
    Tick();
    Choose(QStringLiteral("removed, suppressed"), QStringLiteral("Suppress alert"));
    Tick();
    // Five entries: the active header, two active items, the suppressed header and one suppressed
    // item.
    ASSERT_EQ(Shown().size(), 5);

    // No Tick follows, so the list drops the removed component's items from both sections as part
    // of the removal.
    m_framework.RemoveComponent(m_pSource->GetComponent());
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("other")}));
    EXPECT_EQ(Record().ActiveAlerts().size(), 1u);
    EXPECT_TRUE(Record().SuppressedAlerts().empty());
}

TEST_F(CAlertToolTest, RemovingTheSelectedItemClearsTheSelection)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    AlertListWidget* list = Tool()->List();
    list->SetSelectedItem(ItemOf(QStringLiteral("b")));

    // Replaced in place, the item keeps its selection ...
    m_pSource->m_alerts[1].m_strText = QStringLiteral("b, changed");
    Tick();
    EXPECT_EQ(list->SelectedItem(), ItemOf(QStringLiteral("b, changed")));
    // ... taken out, it leaves none behind.
    m_pSource->m_alerts.removeLast();
    Tick();
    // After the removal the selection is null rather than the item that left, and only a remains.
    EXPECT_EQ(list->SelectedItem(), nullptr);
    EXPECT_EQ(Shown(), (QStringList{Active, QStringLiteral("a")}));
}
