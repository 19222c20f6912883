/*
 * Lists the shared scanner entries: each row keeps its entry's address bytes in column 1 under
 * Qt::UserRole, and m_rows maps each entry back to its row, so lookups go both ways. Groups hang
 * under the group holder row, which carries the create button; scanners in no group sit as
 * top-level rows above it. Membership changes are written to the entries' m_pGroup and announced
 * with updateList(), and RefreshGroups() then brings the group rows and their busy state in line
 * with the entry list. Dragging carries the provider's address and the entry's hint as MIME data,
 * which EntryOfDragData resolves back to a listed entry.
 */
#include "CScanGraphTunableTree.h"

#include "CGroupButton.h"
#include "CScanGraphTunableTreeItemDelegate.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "ScanGraphTunableTreeItem.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace
{
// MIME formats of drag data; the summary source format holds ScanGraphWidget, and EntryOfDragData
// also takes the format's own name as a source value.
const QString SummarySourceType = QStringLiteral("x-zarvo/x-summarysource");
const QString ComponentType = QStringLiteral("x-zarvo/x-component");
const QString HintType = QStringLiteral("x-zarvo/x-component-hint");
const QString ScanGraphWidget = QStringLiteral("x-zarvo/x-scangraphwidget");

// The button and the popup's create action are enabled only while the holder has fewer rows than
// this.
constexpr int MaxGroups = 3;
// Members a group takes at most.
constexpr int MaxMembers = 3;

QFont HeaderFont()
{
    return QFont(QStringLiteral("Tahoma"), 10, QFont::Bold);
}
}

// The group holder is the first top-level row added, so scanner rows inserted at its index end up
// above it.
CScanGraphTunableTree::CScanGraphTunableTree(QWidget* parent)
    : QTreeWidget(parent)
{
    m_pGroupButton = new CGroupButton(tr("Create Scanner Group"));
    connect(m_pGroupButton, &QPushButton::clicked, this, &CScanGraphTunableTree::slotGroupClicked);
    connect(this, &QTreeWidget::currentItemChanged, this, &CScanGraphTunableTree::slotItemClicked);
    setItemDelegate(new CScanGraphTunableTreeItemDelegate(this));
    // A double click toggles a group once, in mouseDoubleClickEvent.
    setExpandsOnDoubleClick(false);

    setColumnCount(2);
    // The first column holds nothing: none of its width is kept.
    this->header()->setMinimumSectionSize(0);
    setColumnWidth(0, 0);
    QTreeWidgetItem* header = headerItem();
    header->setText(1, tr("Scanners"));
    header->setTextAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
    header->setFont(1, HeaderFont());
    this->header()->setFont(HeaderFont());
    this->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    this->header()->setSectionsClickable(false);
    this->header()->setEnabled(false);

    m_pGroupHolder = new ScanGraphTunableTreeItem;
    addTopLevelItem(m_pGroupHolder);
    m_pGroupButton->setFont(HeaderFont());
    setItemWidget(m_pGroupHolder, 1, m_pGroupButton);
}

CScanGraphTunableTree::~CScanGraphTunableTree() = default;

// Button hint plus a frame on both sides plus a scroll bar, e.g. 150 + 2×1 + 16 = 168 pixels.
int CScanGraphTunableTree::WidthForGroupButton() const
{
    return m_pGroupButton->sizeHint().width() + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Only column 1 carries the address, so an index of column 0 gives null.
CScannerEntry* CScanGraphTunableTree::EntryOfIndex(const QModelIndex& index) const
{
    quintptr address = 0;
    if (!index.isValid() || !CScannerEntryList::ReadAddress(index.data(Qt::UserRole).toByteArray(), &address))
        return nullptr;
    return CScannerEntryList::FromAddress(address);
}

CScannerEntry* CScanGraphTunableTree::EntryOfItem(QTreeWidgetItem* item) const
{
    quintptr address = 0;
    if (!item || !CScannerEntryList::ReadAddress(item->data(1, Qt::UserRole).toByteArray(), &address))
        return nullptr;
    return CScannerEntryList::FromAddress(address);
}

// An entry without a row gives null.
QTreeWidgetItem* CScanGraphTunableTree::ItemOfEntry(CScannerEntry* entry) const
{
    return m_rows.value(entry, nullptr);
}

QString CScanGraphTunableTree::ItemText(CScannerEntry* entry) const
{
    const QTreeWidgetItem* row = ItemOfEntry(entry);
    return row ? row->text(1) : QString();
}

bool CScanGraphTunableTree::ItemBold(CScannerEntry* entry) const
{
    // The cast holds because every row in m_rows is made by AddEntryItem.
    const auto* row = static_cast<const ScanGraphTunableTreeItem*>(ItemOfEntry(entry));
    return row && row->m_bBold;
}

ScanGraphTunableTreeItem* CScanGraphTunableTree::AddEntryItem(CScannerEntry* entry, CScannerEntry* predecessor)
{
    if (!entry)
        return nullptr;
    // An entry has at most one row; re-adding a group also deletes its member rows.
    RemoveEntryItem(entry);
    auto* row = new ScanGraphTunableTreeItem;
    row->setText(1, entry->m_strName);
    row->setData(1, Qt::UserRole, CScannerEntryList::AddressBytes(entry));
    row->m_bBold = entry->m_bBusy;
    row->m_pGroup = entry->m_pGroup;

    // predecessor equal to entry means "first"; a missing or rowless predecessor gives null and
    // the default place.
    QTreeWidgetItem* predecessorRow = predecessor == entry ? nullptr : ItemOfEntry(predecessor);
    QTreeWidgetItem* groupRow = entry->m_pGroup ? ItemOfEntry(entry->m_pGroup) : nullptr;
    // A group always goes last under the holder, whatever predecessor is.
    if (entry->IsGroup()) {
        m_pGroupHolder->addChild(row);
    } else if (groupRow && groupRow->parent() == m_pGroupHolder) {
        // Default is last in the group.
        int index = groupRow->childCount();
        if (predecessor == entry)
            index = 0;
        else if (predecessorRow && predecessorRow->parent() == groupRow)
            index = groupRow->indexOfChild(predecessorRow) + 1;
        groupRow->insertChild(index, row);
    } else {
        // Inserting at the holder's own index puts the row just above it; a predecessor in a
        // group, or the holder itself, is ignored.
        int index = indexOfTopLevelItem(m_pGroupHolder);
        if (predecessor == entry)
            index = 0;
        else if (predecessorRow && !predecessorRow->parent() && predecessorRow != m_pGroupHolder)
            index = indexOfTopLevelItem(predecessorRow) + 1;
        insertTopLevelItem(index, row);
    }
    m_rows.insert(entry, row);
    return row;
}

// Deleting a row deletes its children too, so every row of the subtree is dropped from m_rows
// first, leaving no dangling pointers; each row costs a full pass over the map.
void CScanGraphTunableTree::ForgetRows(QTreeWidgetItem* row)
{
    for (int i = 0; i < row->childCount(); ++i)
        ForgetRows(row->child(i));
    for (auto it = m_rows.begin(); it != m_rows.end();)
        it = it.value() == row ? m_rows.erase(it) : std::next(it);
}

void CScanGraphTunableTree::RemoveEntryItem(CScannerEntry* entry)
{
    QTreeWidgetItem* row = ItemOfEntry(entry);
    if (!row)
        return;
    // The rows below go with it.
    ForgetRows(row);
    delete row;
}

bool CScanGraphTunableTree::RefreshGroups()
{
    bool changed = false;
    const QVector<CScannerEntry*> entries = CScannerEntryList::Entries();
    for (CScannerEntry* group : entries) {
        if (!group->IsGroup())
            continue;
        QTreeWidgetItem* row = ItemOfEntry(group);
        // A group with an empty name is being removed and gets no new row.
        if (!row && !group->m_strName.isEmpty())
            row = AddEntryItem(group, nullptr);
        int members = 0;
        bool busy = false;
        for (const CScannerEntry* entry : entries)
            if (entry->m_pGroup == group && members < MaxMembers) {
                ++members;
                busy = busy || entry->m_bBusy;
            }
        group->m_bBusy = busy;
        // E.g. two idle members: members 2, busy false, so the group can start; three members, or
        // any busy one, stop it.
        group->m_bCanStart = members < MaxMembers && !busy;
        auto* item = static_cast<ScanGraphTunableTreeItem*>(row);
        // Only a changed bold state repaints and counts as a change.
        if (item && item->m_bBold != group->m_bBusy) {
            item->m_bBold = group->m_bBusy;
            changed = true;
            viewport()->update();
        }
    }
    // Rows of groups being removed (their name is cleared first), or gone.
    for (int i = m_pGroupHolder->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = m_pGroupHolder->child(i);
        CScannerEntry* group = EntryOfItem(row);
        if (!group || group->m_strName.isEmpty()) {
            ForgetRows(row);
            delete row;
        }
    }
    m_pGroupButton->setEnabled(m_pGroupHolder->childCount() < MaxGroups);
    return changed;
}

bool CScanGraphTunableTree::CollectScanners(QVector<CScannerEntry*>* entries) const
{
    // Cleared first, so false with nothing current leaves it empty, while false with a scanner
    // leaves just that one.
    entries->clear();
    QTreeWidgetItem* row = currentItem();
    CScannerEntry* entry = row == m_pGroupHolder ? nullptr : EntryOfItem(row);
    if (!entry)
        return false;
    if (!entry->IsGroup()) {
        entries->append(entry);
        return false;
    }
    // Members whose row no longer names an entry are skipped.
    for (int i = 0; i < row->childCount(); ++i)
        if (CScannerEntry* member = EntryOfItem(row->child(i)))
            entries->append(member);
    return true;
}

QMimeData* CScanGraphTunableTree::DragDataOfEntry(const CScannerEntry* entry)
{
    // The data stores the provider's address, not the entry's; the entry is found again by
    // provider and hint.
    auto* data = new QMimeData;
    data->setData(SummarySourceType, ScanGraphWidget.toLatin1());
    data->setData(ComponentType, CScannerEntryList::AddressBytes(entry->m_pProvider));
    data->setData(HintType, entry->m_strHint.toLatin1());
    return data;
}

CScannerEntry* CScanGraphTunableTree::EntryOfDragData(const QMimeData* data)
{
    if (!data)
        return nullptr;
    // A missing format reads as empty and is refused here.
    const QString source = QString::fromLatin1(data->data(SummarySourceType));
    if (source != ScanGraphWidget && source != SummarySourceType)
        return nullptr;
    quintptr provider = 0;
    if (!CScannerEntryList::ReadAddress(data->data(ComponentType), &provider))
        return nullptr;
    return CScannerEntryList::FindByAddress(provider, QString::fromLatin1(data->data(HintType)));
}

void CScanGraphTunableTree::slotItemClicked()
{
    emit sourceChanged();
}

void CScanGraphTunableTree::slotPopupRemove()
{
    QTreeWidgetItem* row = currentItem();
    CScannerEntry* entry = row == m_pGroupHolder ? nullptr : EntryOfItem(row);
    // Busy entries are never removed.
    if (!entry || entry->m_bBusy)
        return;
    if (entry->IsGroup()) {
        // The nameless group's rows go at the next refresh of every tree;
        // its members return to the top, keeping their saved schedules.
        entry->m_strName.clear();
        // The row text is emptied here, before updateList() is emitted.
        row->setText(1, QString());
        for (int i = 0; i < row->childCount(); ++i)
            if (CScannerEntry* member = EntryOfItem(row->child(i)))
                member->m_pGroup = nullptr;
        // Emitted before the row is removed, so listeners see the members already without a group;
        // if a refresh has deleted the row by then, RemoveEntryItem finds none and does nothing.
        emit updateList();
        RemoveEntryItem(entry);
        CScannerEntryList::Remove(entry);
        m_pGroupButton->setEnabled(m_pGroupHolder->childCount() < MaxGroups);
    } else if (entry->m_pGroup) {
        entry->m_pGroup = nullptr;
        emit updateList();
    }
}

void CScanGraphTunableTree::slotGroupChanged(int index)
{
    CScannerEntry* entry = EntryOfItem(currentItem());
    if (!entry || entry->IsGroup())
        return;
    // An index outside the holder's children takes the scanner out of any group.
    const bool inside = index >= 0 && index < m_pGroupHolder->childCount();
    entry->m_pGroup = inside ? EntryOfItem(m_pGroupHolder->child(index)) : nullptr;
    emit updateList();
}

void CScanGraphTunableTree::slotGroupClicked()
{
    if (m_pGroupHolder->childCount() >= MaxGroups)
        return;
    auto* group = new CScannerEntry;
    // A new group starts with its saved schedule values at zero.
    group->m_nSavedStart = 0;
    group->m_nSavedStop = 0;
    group->m_nSavedSingle = 0;
    group->m_strName = tr("Scanner Group %1").arg(CScannerEntryList::TakeGroupNumber());
    CScannerEntryList::Add(group, false);
    // Making the new row current emits currentItemChanged and so sourceChanged.
    setCurrentItem(AddEntryItem(group, nullptr));
    m_pGroupButton->setEnabled(m_pGroupHolder->childCount() < MaxGroups);
    emit updateList();
}

void CScanGraphTunableTree::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* row = itemAt(event->pos());
    if (!m_pPopup)
        m_pPopup = new QMenu(this);
    // Submenus of the last popup go with its actions.
    qDeleteAll(m_pPopup->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    m_pPopup->clear();

    if (row && row != m_pGroupHolder) {
        setCurrentItem(row);
        CScannerEntry* entry = EntryOfItem(row);
        if (entry && entry->IsGroup()) {
            // A busy group offers no Remove.
            if (!entry->m_bBusy)
                m_pPopup->addAction(tr("Remove..."), this, &CScanGraphTunableTree::slotPopupRemove);
        } else if (entry && entry->m_bGroupable) {
            if (entry->m_pGroup)
                m_pPopup->addAction(tr("Remove..."), this, &CScanGraphTunableTree::slotPopupRemove);
            auto* moveTo = new QMenu(tr("Move To..."), m_pPopup);
            for (int i = 0; i < m_pGroupHolder->childCount(); ++i) {
                const CScannerEntry* group = EntryOfItem(m_pGroupHolder->child(i));
                // Skips busy groups, full ones (more than two members means three), and the
                // entry's own group.
                if (!group || group->m_bBusy || CScannerEntryList::MemberCount(group) > MaxMembers - 1
                    || group == entry->m_pGroup)
                    continue;
                // The lambda keeps the holder index, and slotGroupChanged looks the group up again
                // at that index when it fires.
                moveTo->addAction(group->m_strName, this, [this, i] { slotGroupChanged(i); });
            }
            if (moveTo->isEmpty())
                delete moveTo;
            else
                m_pPopup->addMenu(moveTo);
        }
    } else if (m_pGroupHolder->childCount() < MaxGroups) {
        m_pPopup->addAction(tr("Create Scanner Group"), this, &CScanGraphTunableTree::slotGroupClicked);
    }
    // An empty popup is not shown.
    if (!m_pPopup->isEmpty())
        m_pPopup->popup(event->globalPos());
}

void CScanGraphTunableTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // startDrag finds the dragged row from this position.
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
}

void CScanGraphTunableTree::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // A release overwrites the press position too.
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
}

void CScanGraphTunableTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    // Expansion is switched off on double click, so rows with children are toggled here.
    if (row && row->childCount() > 0)
        row->setExpanded(!row->isExpanded());
}

void CScanGraphTunableTree::keyPressEvent(QKeyEvent* event)
{
    QTreeWidget::keyPressEvent(event);
    // Delete runs the popup's Remove on the current row.
    if (event->matches(QKeySequence::Delete))
        slotPopupRemove();
}

void CScanGraphTunableTree::startDrag(Qt::DropActions supportedActions)
{
    const CScannerEntry* entry = EntryOfItem(itemAt(m_pressPosition));
    // Only groupable entries start a drag.
    if (!entry || !entry->m_bGroupable)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragDataOfEntry(entry));
    drag->exec(supportedActions);
}

void CScanGraphTunableTree::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    const CScannerEntry* entry = EntryOfDragData(event->mimeData());
    // Data that names no listed entry, or a non-groupable one, is refused.
    if (entry && entry->m_bGroupable)
        event->accept();
    else
        event->ignore();
}

QTreeWidgetItem* CScanGraphTunableTree::DropTarget(const QPoint& pos) const
{
    if (QTreeWidgetItem* row = itemAt(pos))
        return row;
    const int groups = m_pGroupHolder->childCount();
    // E.g. a drop below the last row lands in the last group; with no groups there is no target.
    return groups > 0 ? m_pGroupHolder->child(groups - 1) : nullptr;
}

bool CScanGraphTunableTree::AcceptsDrop(const QDropEvent* event) const
{
    const CScannerEntry* entry = EntryOfDragData(event->mimeData());
    const CScannerEntry* target = EntryOfItem(DropTarget(event->position().toPoint()));
    if (!entry || !entry->m_bGroupable || !target)
        return false;
    // Same tests as dropEvent, so the cursor matches what a drop would do.
    if (target->IsGroup())
        return target->AcceptsMembers();
    // Onto a scanner in no group: the dragged one leaves its group.
    return !target->m_pGroup || target->m_pGroup->AcceptsMembers();
}

void CScanGraphTunableTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    if (AcceptsDrop(event))
        event->accept();
    else
        event->ignore();
}

void CScanGraphTunableTree::dropEvent(QDropEvent* event)
{
    // The base dropEvent is not called, so the view's drag state is reset here and no rows are
    // moved by the view; membership changes only through m_pGroup.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();

    CScannerEntry* entry = EntryOfDragData(event->mimeData());
    CScannerEntry* target = EntryOfItem(DropTarget(event->position().toPoint()));
    if (!entry || !target) {
        event->ignore();
        return;
    }
    // Onto a top-level scanner group is null, so the dragged entry leaves its group.
    CScannerEntry* group = target->IsGroup() ? target : target->m_pGroup;
    // E.g. dropping a member onto a sibling in the same group changes nothing and is ignored.
    if (group == entry->m_pGroup || (group && !group->AcceptsMembers())) {
        event->ignore();
        return;
    }
    entry->m_pGroup = group;
    event->accept();
    emit updateList();
    // The row is looked up after updateList(), so it is the one listeners rebuilt.
    if (QTreeWidgetItem* row = ItemOfEntry(entry))
        setCurrentItem(row);
}
