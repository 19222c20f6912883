/*
 * Drives the scanner tree through its public slots, its group button and its opened context-menu,
 * drag and drop handlers, then checks the rows, groups, popups and signals that result. Entries
 * live in the static CScannerEntryList and rows hold only their addresses, so the fixture clears
 * that list around every test. It also answers updateList the way the owning tool would,
 * re-placing rows whose group changed, so moves made through the tree show up in the rows.
 * Scanners come from AddScanner, which lists the entry before adding its row, and groups come from
 * clicking the group button, which leaves the new group's row current.
 */
#include "CGroupButton.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "FakeComponents.h"
#include "ScanGraphTunableTreeItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tree with its event handlers open to the test.
class TestTree : public CScanGraphTunableTree
{
public:
    using CScanGraphTunableTree::contextMenuEvent;
    using CScanGraphTunableTree::dragEnterEvent;
    using CScanGraphTunableTree::dragMoveEvent;
    using CScanGraphTunableTree::dropEvent;
};

class CScanGraphTunableTreeTest : public ::testing::Test
{
protected:
    // Cleared first so entries left by another test cannot stand behind rows here; the fixed
    // height keeps EmptySpace below every row the tests add.
    CScanGraphTunableTreeTest()
    {
        CScannerEntryList::Clear();
        m_tree.resize(170, 600);
        m_tree.show();
        // What the tool does on updateList: rows whose group changed move,
        // members first in their group, freed scanners to the top.
        QObject::connect(&m_tree, &CScanGraphTunableTree::updateList, [this] {
            // A row whose stored group differs from its entry's m_pGroup is taken out and added
            // again with the entry as its own predecessor, which puts it first among its new
            // siblings, or at the top level when m_pGroup is null; group rows are skipped.
            for (CScannerEntry* entry : CScannerEntryList::Entries()) {
                auto* row = static_cast<ScanGraphTunableTreeItem*>(m_tree.ItemOfEntry(entry));
                if (row && !entry->IsGroup() && row->m_pGroup != entry->m_pGroup) {
                    m_tree.RemoveEntryItem(entry);
                    m_tree.AddEntryItem(entry, entry);
                }
            }
            // Run once after all moves, so it sees the final placement of every row.
            m_tree.RefreshGroups();
        });
    }
    // Cleared again so the static list is empty for whatever runs next.
    ~CScanGraphTunableTreeTest() override { CScannerEntryList::Clear(); }

    // A busy scanner is also made not groupable and unable to start. A grouped scanner is given
    // itself as predecessor, so its row goes first in its group; a free one is given nullptr,
    // which appends it after the top-level scanner rows and above the holder row (A then B gives
    // rows A, B, holder).
    CScannerEntry* AddScanner(const QString& name, CScannerEntry* group = nullptr, bool busy = false)
    {
        CScannerEntry* entry = CScannerEntryList::CreateScannerEntry(m_device.GetComponentInterface(), name, name);
        entry->m_pGroup = group;
        entry->m_bBusy = busy;
        entry->m_bGroupable = !busy;
        entry->m_bCanStart = !busy;
        CScannerEntryList::Add(entry, false);
        m_tree.AddEntryItem(entry, group ? entry : nullptr);
        return entry;
    }
    // Goes through the button as a user would; the entry is read back from the current row, so
    // this depends on the tree making the new group current.
    CScannerEntry* AddGroup()
    {
        m_tree.GroupButton()->click();
        return m_tree.EntryOfItem(m_tree.currentItem());
    }
    // For a name such as "Scanner Group 4", section 2 on spaces is "4", so this gives 4; a name
    // with no third word gives 0.
    static int GroupNumber(const CScannerEntry* group)
    {
        return group->m_strName.section(QLatin1Char(' '), 2).toInt();
    }
    QPoint RowCentre(CScannerEntry* entry) const
    {
        return m_tree.visualItemRect(m_tree.ItemOfEntry(entry)).center();
    }
    // Five pixels above the viewport's bottom edge, below every row these tests create, so a click
    // or drop here hits no item.
    QPoint EmptySpace() const { return QPoint(50, m_tree.viewport()->height() - 5); }

    // The popup a right click at pos opens, as texts ("Move To..." lists its
    // entries after a ">"); empty when none is shown.
    QStringList Popup(const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, m_tree.viewport()->mapToGlobal(pos));
        m_tree.contextMenuEvent(&event);
        // The menu is found as a child of the tree rather than returned by the handler; a menu
        // that exists but is not visible counts as no popup.
        QMenu* popup = m_tree.findChild<QMenu*>();
        QStringList texts;
        if (!popup || !popup->isVisible())
            return texts;
        for (QAction* action : popup->actions()) {
            texts << action->text();
            if (QMenu* sub = action->menu())
                for (QAction* entry : sub->actions())
                    texts << QStringLiteral("> ") + entry->text();
        }
        // Hidden so the next call starts with no visible menu; the menu object stays, which lets
        // PopupAction find its actions afterwards.
        popup->hide();
        return texts;
    }
    // Must follow a Popup call, because the menu returned by findChild is dereferenced without a
    // null check; top-level actions are searched before the entries of each submenu.
    QAction* PopupAction(const QString& text)
    {
        for (QAction* action : m_tree.findChild<QMenu*>()->actions()) {
            if (action->text() == text)
                return action;
            if (QMenu* sub = action->menu())
                for (QAction* entry : sub->actions())
                    if (entry->text() == text)
                        return entry;
        }
        return nullptr;
    }

    // Adds a source format to the tree's own drag data. The default source is the one the tree
    // accepts, and other source names are used to check rejection.
    static std::unique_ptr<QMimeData> DragOf(const CScannerEntry* entry,
                                             const QString& source = QStringLiteral("x-zarvo/x-scangraphwidget"))
    {
        std::unique_ptr<QMimeData> data(CScanGraphTunableTree::DragDataOfEntry(entry));
        data->setData(QStringLiteral("x-zarvo/x-summarysource"), source.toLatin1());
        return data;
    }
    bool Enter(const QMimeData* data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        m_tree.dragEnterEvent(&event);
        return event.isAccepted();
    }
    bool Move(const QMimeData* data, const QPoint& pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        m_tree.dragMoveEvent(&event);
        return event.isAccepted();
    }
    bool Drop(const QMimeData* data, const QPoint& pos)
    {
        QDropEvent event(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // Set to not accepted first, so the returned value reflects only what dropEvent decided.
        event.setAccepted(false);
        m_tree.dropEvent(&event);
        return event.isAccepted();
    }

    FakeTool m_device;
    // Declared after m_device, so it is destroyed first.
    TestTree m_tree;
};
}

TEST_F(CScanGraphTunableTreeTest, TheHolderRowCarriesTheGroupButton)
{
    ASSERT_EQ(m_tree.topLevelItemCount(), 1);
    EXPECT_EQ(m_tree.topLevelItem(0), m_tree.GroupHolderItem());
    EXPECT_EQ(m_tree.itemWidget(m_tree.GroupHolderItem(), 1), m_tree.GroupButton());
    EXPECT_EQ(m_tree.GroupButton()->text(), QStringLiteral("Create Scanner Group"));
    EXPECT_EQ(m_tree.headerItem()->text(1), QStringLiteral("Scanners"));
    EXPECT_EQ(m_tree.columnCount(), 2);
    EXPECT_EQ(m_tree.EntryOfItem(m_tree.GroupHolderItem()), nullptr);
}

// Only offsets from the first group's number are checked, so the test does not depend on where
// numbering starts.
TEST_F(CScanGraphTunableTreeTest, GroupsAreNumberedInCreationOrderAndAtMostThree)
{
    QSignalSpy updates(&m_tree, &CScanGraphTunableTree::updateList);
    CScannerEntry* first = AddGroup();
    const int number = GroupNumber(first);
    EXPECT_EQ(first->m_strName, QStringLiteral("Scanner Group %1").arg(number));
    EXPECT_TRUE(first->IsGroup());
    CScannerEntry* second = AddGroup();
    // With two groups, a right click on empty space offers only group creation.
    EXPECT_EQ(Popup(EmptySpace()), QStringList{"Create Scanner Group"});
    CScannerEntry* third = AddGroup();
    EXPECT_EQ(GroupNumber(second), number + 1);
    EXPECT_EQ(GroupNumber(third), number + 2);
    // Each of the three creations emitted updateList once.
    EXPECT_EQ(updates.count(), 3);
    EXPECT_EQ(m_tree.GroupHolderItem()->childCount(), 3);
    // The newest group is appended as the holder's last child and made current.
    EXPECT_EQ(m_tree.GroupHolderItem()->child(2), m_tree.currentItem());

    // Three groups: no button, no popup on empty space.
    EXPECT_FALSE(m_tree.GroupButton()->isEnabled());
    EXPECT_TRUE(Popup(EmptySpace()).isEmpty());
    // Calling the slot directly adds nothing either, so the limit of three holds inside the slot
    // and not only through the disabled button.
    m_tree.slotGroupClicked();
    EXPECT_EQ(m_tree.GroupHolderItem()->childCount(), 3);

    // A removed group's number is not given again.
    m_tree.setCurrentItem(m_tree.ItemOfEntry(second));
    m_tree.slotPopupRemove();
    EXPECT_EQ(m_tree.GroupHolderItem()->childCount(), 2);
    EXPECT_TRUE(m_tree.GroupButton()->isEnabled());
    // Numbers are never reused: if the first group is 1, the groups are 1, 2 and 3, and after 2 is
    // removed the next one is 4.
    EXPECT_EQ(GroupNumber(AddGroup()), number + 3);
}

TEST_F(CScanGraphTunableTreeTest, MoveToOffersOnlyGroupsThatTakeTheScanner)
{
    CScannerEntry* full = AddGroup();
    CScannerEntry* busy = AddGroup();
    CScannerEntry* own = AddGroup();
    // Three members make this group refuse any more, as the AcceptsMembers check below shows.
    for (int i = 0; i < 3; ++i)
        AddScanner(QStringLiteral("Full %1").arg(i), full);
    AddScanner(QStringLiteral("Busy"), busy, true);
    CScannerEntry* member = AddScanner(QStringLiteral("Member"), own);
    CScannerEntry* free = AddScanner(QStringLiteral("Free"));
    // Rows were added directly, so groups are refreshed before their state is read.
    m_tree.RefreshGroups();
    m_tree.expandAll();
    EXPECT_FALSE(full->AcceptsMembers());
    EXPECT_TRUE(busy->m_bBusy);
    EXPECT_TRUE(own->AcceptsMembers());

    // Its own group, a full one and a busy one: nothing to move to.
    EXPECT_EQ(Popup(RowCentre(member)), QStringList{"Remove..."});
    // The right click also made the clicked row current.
    EXPECT_EQ(m_tree.currentItem(), m_tree.ItemOfEntry(member));
    EXPECT_EQ(Popup(RowCentre(free)), (QStringList{"Move To...", "> " + own->m_strName}));
    // A busy group's row gets no popup at all.
    EXPECT_TRUE(Popup(RowCentre(busy)).isEmpty());
    EXPECT_EQ(Popup(RowCentre(full)), QStringList{"Remove..."});

    // The menu is rebuilt for the free scanner, so PopupAction finds the group it offers.
    Popup(RowCentre(free));
    PopupAction(own->m_strName)->trigger();
    EXPECT_EQ(free->m_pGroup, own);
    EXPECT_EQ(m_tree.ItemOfEntry(free)->parent(), m_tree.ItemOfEntry(own));
}

// Removing a group frees its members to the top of the list, ahead of other scanners, and leaves
// their saved start, stop and single values as they were.
TEST_F(CScanGraphTunableTreeTest, ARemovedGroupsMembersReturnToTheTopKeepingTheirSchedules)
{
    CScannerEntry* top = AddScanner(QStringLiteral("Top"));
    CScannerEntry* group = AddGroup();
    CScannerEntry* first = AddScanner(QStringLiteral("First"), group);
    CScannerEntry* second = AddScanner(QStringLiteral("Second"), group);
    first->m_nSavedStart = 111;
    first->m_nSavedStop = 222;
    first->m_nSavedSingle = 1;
    m_tree.setCurrentItem(m_tree.ItemOfEntry(group));
    m_tree.slotPopupRemove();

    // The group entry is gone and Top, First and Second remain.
    EXPECT_EQ(CScannerEntryList::Entries().size(), 3);
    EXPECT_EQ(m_tree.GroupHolderItem()->childCount(), 0);
    for (CScannerEntry* member : {first, second}) {
        EXPECT_EQ(member->m_pGroup, nullptr);
        EXPECT_EQ(m_tree.ItemOfEntry(member)->parent(), nullptr);
    }
    // The freed members take indices 0 and 1, which pushes Top to 2.
    EXPECT_EQ(m_tree.indexOfTopLevelItem(m_tree.ItemOfEntry(top)), 2);
    EXPECT_EQ(first->m_nSavedStart, 111);
    EXPECT_EQ(first->m_nSavedStop, 222);
    EXPECT_EQ(first->m_nSavedSingle, 1);
}

TEST_F(CScanGraphTunableTreeTest, RemoveTakesAMemberOutAndLeavesBusyEntriesAlone)
{
    CScannerEntry* group = AddGroup();
    CScannerEntry* member = AddScanner(QStringLiteral("Member"), group);
    CScannerEntry* busy = AddScanner(QStringLiteral("Busy"), group, true);
    CScannerEntry* free = AddScanner(QStringLiteral("Free"));
    m_tree.RefreshGroups();

    QSignalSpy updates(&m_tree, &CScanGraphTunableTree::updateList);
    // A group holding a busy member, a busy scanner and a scanner in no group are each left as
    // they are, and no updateList is emitted.
    for (CScannerEntry* entry : {group, busy, free}) {
        m_tree.setCurrentItem(m_tree.ItemOfEntry(entry));
        m_tree.slotPopupRemove();
    }
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(CScannerEntryList::Entries().size(), 4);

    // The Delete key does what "Remove..." does.
    m_tree.setCurrentItem(m_tree.ItemOfEntry(member));
    QTest::keyClick(&m_tree, Qt::Key_Delete);
    EXPECT_EQ(member->m_pGroup, nullptr);
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(CScanGraphTunableTreeTest, RowsArePlacedAfterTheirPredecessor)
{
    CScannerEntry* a = AddScanner(QStringLiteral("A"));
    CScannerEntry* b = AddScanner(QStringLiteral("B"));
    EXPECT_EQ(m_tree.topLevelItem(0), m_tree.ItemOfEntry(a));
    EXPECT_EQ(m_tree.topLevelItem(1), m_tree.ItemOfEntry(b));
    EXPECT_EQ(m_tree.topLevelItem(2), m_tree.GroupHolderItem());

    CScannerEntry* c = CScannerEntryList::CreateScannerEntry(m_device.GetComponentInterface(), "C", "C");
    CScannerEntryList::Add(c, false);
    // With a as predecessor, c goes directly after a.
    m_tree.AddEntryItem(c, a);
    EXPECT_EQ(m_tree.topLevelItem(1), m_tree.ItemOfEntry(c));
    // Adding a listed entry again moves its row rather than copying it, as the count of four (A,
    // B, C, holder) shows; its own entry as predecessor puts it first.
    m_tree.AddEntryItem(c, c);
    EXPECT_EQ(m_tree.topLevelItem(0), m_tree.ItemOfEntry(c));
    EXPECT_EQ(m_tree.topLevelItemCount(), 4);
    EXPECT_EQ(m_tree.ItemText(c), QStringLiteral("C"));

    CScannerEntry* group = AddGroup();
    CScannerEntry* first = AddScanner(QStringLiteral("First"), group);
    b->m_pGroup = group;
    // b now belongs to the group, so it goes inside the group's row, after First.
    m_tree.AddEntryItem(b, first);
    QTreeWidgetItem* groupRow = m_tree.ItemOfEntry(group);
    ASSERT_EQ(groupRow->childCount(), 2);
    EXPECT_EQ(groupRow->child(1), m_tree.ItemOfEntry(b));
    m_tree.AddEntryItem(b, b);
    EXPECT_EQ(groupRow->child(0), m_tree.ItemOfEntry(b));

    // Once its row is gone, the entry's text reads empty and its bold flag reads false.
    m_tree.RemoveEntryItem(c);
    EXPECT_EQ(m_tree.ItemOfEntry(c), nullptr);
    EXPECT_TRUE(m_tree.ItemText(c).isEmpty());
    EXPECT_FALSE(m_tree.ItemBold(c));
}

TEST_F(CScanGraphTunableTreeTest, CollectsTheCurrentScannerOrTheGroupsMembers)
{
    CScannerEntry* alone = AddScanner(QStringLiteral("Alone"));
    CScannerEntry* group = AddGroup();
    CScannerEntry* first = AddScanner(QStringLiteral("First"), group);
    CScannerEntry* second = AddScanner(QStringLiteral("Second"), group);
    QVector<CScannerEntry*> entries{alone};

    // The holder row gives false and clears the vector it was handed.
    m_tree.setCurrentItem(m_tree.GroupHolderItem());
    EXPECT_FALSE(m_tree.CollectScanners(&entries));
    EXPECT_TRUE(entries.isEmpty());
    m_tree.setCurrentItem(m_tree.ItemOfEntry(alone));
    // A single scanner gives false and leaves only that scanner in the vector; the earlier call
    // had emptied it, so it is not listed twice.
    EXPECT_FALSE(m_tree.CollectScanners(&entries));
    EXPECT_EQ(entries, QVector<CScannerEntry*>{alone});
    m_tree.setCurrentItem(m_tree.ItemOfEntry(group));
    // A group gives true and lists its members. Second was added last and placed first in the
    // group, so it comes before First.
    EXPECT_TRUE(m_tree.CollectScanners(&entries));
    EXPECT_EQ(entries, (QVector<CScannerEntry*>{second, first}));   // members added first, in row order
}

TEST_F(CScanGraphTunableTreeTest, ADoubleClickTogglesAGroupOnce)
{
    CScannerEntry* group = AddGroup();
    AddScanner(QStringLiteral("Member"), group);
    QTreeWidgetItem* row = m_tree.ItemOfEntry(group);
    m_tree.expandAll();
    const QPoint groupRow = RowCentre(group);
    // Each double click toggles the row exactly once; a second toggle from the same click would
    // leave its state unchanged.
    QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier, groupRow);
    EXPECT_FALSE(row->isExpanded());
    QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier, groupRow);
    EXPECT_TRUE(row->isExpanded());
}

TEST_F(CScanGraphTunableTreeTest, DropsJoinOrLeaveGroupsOrDoNothing)
{
    CScannerEntry* full = AddGroup();
    CScannerEntry* open = AddGroup();
    for (int i = 0; i < 3; ++i)
        AddScanner(QStringLiteral("Full %1").arg(i), full);
    CScannerEntry* member = AddScanner(QStringLiteral("Member"), open);
    CScannerEntry* free = AddScanner(QStringLiteral("Free"));
    CScannerEntry* other = AddScanner(QStringLiteral("Other"));
    CScannerEntry* busy = AddScanner(QStringLiteral("Busy"), nullptr, true);
    m_tree.expandAll();
    m_tree.RefreshGroups();

    // A busy scanner cannot be dragged in; foreign data names nothing.
    EXPECT_FALSE(Enter(DragOf(busy).get()));
    auto foreign = DragOf(free, QStringLiteral("x-zarvo/x-notes"));
    EXPECT_FALSE(Enter(foreign.get()));
    auto shortAddress = DragOf(free);
    // An address of four bytes instead of the eight a valid one has is refused.
    shortAddress->setData(QStringLiteral("x-zarvo/x-component"), QByteArray(4, '\0'));
    EXPECT_FALSE(Enter(shortAddress.get()));
    EXPECT_TRUE(Enter(DragOf(free, QStringLiteral("x-zarvo/x-summarysource")).get()));

    auto drag = DragOf(free);
    EXPECT_TRUE(Enter(drag.get()));
    // Over a full group, both the move and the drop are refused.
    EXPECT_FALSE(Move(drag.get(), RowCentre(full)));
    EXPECT_FALSE(Drop(drag.get(), RowCentre(full)));
    EXPECT_FALSE(Drop(drag.get(), RowCentre(other)));   // no group to leave: nothing to do
    EXPECT_EQ(free->m_pGroup, nullptr);
    EXPECT_TRUE(Move(drag.get(), RowCentre(member)));
    QSignalSpy updates(&m_tree, &CScanGraphTunableTree::updateList);
    EXPECT_TRUE(Drop(drag.get(), RowCentre(member)));
    EXPECT_EQ(free->m_pGroup, open);
    EXPECT_EQ(updates.count(), 1);
    // The dropped scanner's row becomes current.
    EXPECT_EQ(m_tree.currentItem(), m_tree.ItemOfEntry(free));

    // Onto its own group: nothing; onto a scanner in no group: it leaves.
    auto again = DragOf(member);
    EXPECT_FALSE(Drop(again.get(), RowCentre(open)));
    // Free joined open above, so dropping Member on it targets Member's own group and does
    // nothing.
    EXPECT_FALSE(Drop(again.get(), RowCentre(free)));
    EXPECT_EQ(member->m_pGroup, open);
    EXPECT_TRUE(Move(again.get(), RowCentre(other)));
    EXPECT_TRUE(Drop(again.get(), RowCentre(other)));
    EXPECT_EQ(member->m_pGroup, nullptr);
    EXPECT_EQ(m_tree.ItemOfEntry(member)->parent(), nullptr);

    // Below the rows the last group is the target.
    EXPECT_TRUE(Drop(DragOf(other).get(), EmptySpace()));
    EXPECT_EQ(other->m_pGroup, open);
}

TEST_F(CScanGraphTunableTreeTest, ScannerSquaresShowTheListColour)
{
    QVector<CScannerEntry*> entries;
    // Eleven scanners: one full round of ten list colours and one more.
    for (int i = 0; i < 11; ++i)
        entries << AddScanner(QString::number(i + 1));
    // The holder is made current, so no scanner row is current when the image is grabbed.
    m_tree.setCurrentItem(m_tree.GroupHolderItem());
    const QImage image = m_tree.viewport()->grab().toImage();
    const auto square = [&](int i) {
        const QRect cell = m_tree.visualRect(m_tree.indexFromItem(m_tree.ItemOfEntry(entries[i]), 1));
        // Samples ten pixels inside the top-left corner of each row's column-1 cell.
        return QColor(image.pixel(cell.topLeft() + QPoint(10, 10)));
    };
    EXPECT_EQ(square(0), QColor(255, 0, 0));
    EXPECT_EQ(square(3), QColor(0, 240, 255));
    EXPECT_EQ(square(7), QColor(0, 0, 0));   // the eighth has no colour
    // The eleventh scanner starts the round again with the first scanner's colour.
    EXPECT_EQ(square(10), QColor(255, 0, 0));
    EXPECT_GE(m_tree.visualItemRect(m_tree.ItemOfEntry(entries[0])).height(), 24);
}

TEST_F(CScanGraphTunableTreeTest, RowDataNamesOnlyLiveEntries)
{
    CScannerEntry* entry = AddScanner(QStringLiteral("A"));
    QTreeWidgetItem* row = m_tree.ItemOfEntry(entry);
    // Column 1 carries the entry's eight-byte address under Qt::UserRole.
    EXPECT_EQ(row->data(1, Qt::UserRole).toByteArray().size(), 8);
    EXPECT_EQ(m_tree.EntryOfItem(row), entry);
    row->setData(1, Qt::UserRole, CScannerEntryList::AddressBytes(entry).left(4));
    // A truncated address names no entry.
    EXPECT_EQ(m_tree.EntryOfItem(row), nullptr);
    row->setData(1, Qt::UserRole, CScannerEntryList::AddressBytes(entry));
    CScannerEntryList::Remove(entry);
    // The address bytes are unchanged, yet an entry that has left the list is no longer found.
    EXPECT_EQ(m_tree.EntryOfItem(row), nullptr);
}
