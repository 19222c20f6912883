/*
 * Keeps a list widget of history sources in step with a vector of entries, one entry per row at
 * the same index, and turns user actions into selectionChanged and tickToggled signals. SetEntries
 * merges a new list in with signals blocked, so only the user's clicks, current-row moves and
 * check changes reach the plot. A check change arrives through itemChanged and is vetted by
 * ToggleCheck, which can set the box back. The context menu edits the shared trace style of the
 * current row's source and reports it through selectionChanged so the plot redraws.
 */
#include "CTunableListBox.h"

#include "CTunableListBoxItemDelegate.h"
#include "LineMenuItemWidget.h"
#include "SourceTraceStyle.h"
#include "ZarvoPrompt.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidgetAction>

#include <algorithm>

CTunableListBox::CTunableListBox(QWidget* parent)
    : QListWidget(parent)
{
    // A mouse click and a keyboard move of the current row both end in slotItemClicked.
    connect(this, &QListWidget::itemClicked, this, &CTunableListBox::slotItemClicked);
    connect(this, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) { slotItemClicked(current); });
    // itemChanged fires when the user flips a check box; ToggleCheck then accepts the new state or
    // sets it back.
    connect(this, &QListWidget::itemChanged, this, &CTunableListBox::slotItemChanged);
    setItemDelegate(new CTunableListBoxItemDelegate(this));
}

// Matches on both hint and component pointer, so the same hint under two components gives two
// rows.
int CTunableListBox::IndexOf(const QString& hint, IZarvoComponent* component) const
{
    for (int row = 0; row < m_entries.size(); ++row)
        if (m_entries[row].hint == hint && m_entries[row].component == component)
            return row;
    return -1;
}

QString CTunableListBox::ItemText(const QString& name)
{
    // Names longer than 14 characters become 11 characters plus three dots, 14 in all; a name of
    // exactly 14 is left whole.
    return name.size() > 14 ? name.left(11) + QStringLiteral("...") : name;
}

void CTunableListBox::ShowEntry(QListWidgetItem* item, const TunableListEntry& entry)
{
    item->setText(ItemText(entry.name));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
}

bool CTunableListBox::SetEntries(const QVector<TunableListEntry>& entries)
{
    // The list changes under the user's eyes, not by the user: nothing of
    // this reaches the plot as a selection.
    const QSignalBlocker blocker(this);
    // The current row is remembered by hint and component, not by index, because the inserts and
    // removals below shift indices.
    const int current = currentRow();
    IZarvoComponent* currentComponent = current >= 0 ? m_entries[current].component : nullptr;
    const QString currentHint = current >= 0 ? m_entries[current].hint : QString();

    bool insertedOrRemoved = false;
    bool touched = false;
    // i walks the old rows and j the incoming entries, and both advance together, so an entry is
    // only compared with the old row at its own index. Example: old [A, B], incoming [B]: A does
    // not match, B is inserted at 0 giving [B, A, B], and the tail loop removes rows 1 and 2,
    // leaving [B] with the incoming check.
    int i = 0;
    int j = 0;
    // Colour number for antenna B of a new style, two ahead of j: entry 0 gets colours 0 and 2,
    // entry 1 gets 1 and 3.
    int c = 2;
    for (; j < entries.size(); ++i, ++j, ++c) {
        const TunableListEntry& incoming = entries[j];
        if (i < m_entries.size() && m_entries[i].component == incoming.component && m_entries[i].hint == incoming.hint) {
            // A matching row changes only when its name or lock differs, and keeps the user's
            // check.
            if (m_entries[i].name != incoming.name || m_entries[i].locked != incoming.locked) {
                TunableListEntry replaced = incoming;
                replaced.checked = m_entries[i].checked;
                m_entries[i] = replaced;
                ShowEntry(item(i), replaced);
                touched = true;
            }
            continue;
        }
        // A style is added only the first time a component and hint are seen, so a source that
        // comes back keeps its colours and widths.
        if (!SourceTraceStyles::Find(incoming.component, incoming.hint))
            SourceTraceStyles::Add(incoming.component, incoming.hint, j, c);
        auto* row = new QListWidgetItem;
        ShowEntry(row, incoming);
        insertItem(i, row);
        m_entries.insert(i, incoming);
        insertedOrRemoved = touched = true;
    }
    while (count() > i) {
        delete takeItem(i);
        m_entries.remove(i);
        insertedOrRemoved = touched = true;
    }
    // The current row is restored only if something changed and its source is still listed; this
    // runs under the blocker, so no selectionChanged is sent.
    if (current >= 0 && touched) {
        const int again = IndexOf(currentHint, currentComponent);
        if (again >= 0)
            setCurrentRow(again);
    }
    return insertedOrRemoved;
}

void CTunableListBox::SetChecked(int row, bool checked)
{
    QListWidgetItem* rowItem = item(row);
    if (!rowItem || row >= m_entries.size())
        return;
    m_entries[row].checked = checked;
    // Blocked so setCheckState does not come back through itemChanged into ToggleCheck.
    const QSignalBlocker blocker(this);
    rowItem->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CTunableListBox::ToggleCheck(int row)
{
    if (!item(row) || row >= m_entries.size())
        return;
    // entry refers into m_entries, so after SetChecked below it holds the new state and both
    // signals carry it.
    const TunableListEntry& entry = m_entries[row];
    // The user's click has already flipped the item; a locked entry is set back to its stored
    // state and nothing is reported.
    if (entry.locked) {
        SetChecked(row, entry.checked);
        return;
    }
    // Only ticking is limited: with MaxChecked entries already checked, a ninth tick is set back
    // and a warning shown.
    if (!entry.checked) {
        const auto checked = std::count_if(m_entries.cbegin(), m_entries.cend(),
                                           [](const TunableListEntry& e) { return e.checked; });
        if (checked >= MaxChecked) {
            SetChecked(row, false);
            ZarvoPrompt::Warning(this, tr("Error"), tr("Maximum number of selected sources is %1").arg(MaxChecked),
                                 QMessageBox::Ok);
            return;
        }
    }
    SetChecked(row, !entry.checked);
    emit tickToggled(entry);
    emit selectionChanged(entry);
    viewport()->update();
}

void CTunableListBox::slotItemClicked(QListWidgetItem* item)
{
    const int row = item ? this->row(item) : -1;
    if (row >= 0 && row < m_entries.size())
        emit selectionChanged(m_entries[row]);
}

void CTunableListBox::slotItemChanged(QListWidgetItem* item)
{
    if (item)
        ToggleCheck(row(item));
}

void CTunableListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Only a mouse request over a row opens this menu; keyboard requests and clicks on empty space
    // go to the base class.
    if (event->reason() != QContextMenuEvent::Mouse || !itemAt(event->pos())) {
        QListWidget::contextMenuEvent(event);
        return;
    }
    ContextMenu()->popup(event->globalPos());
}

QMenu* CTunableListBox::ContextMenu()
{
    if (!m_pMenu) {
        m_pMenu = new QMenu(this);
        BuildSubmenu(m_pMenu, tr("Antenna A"), true);
        BuildSubmenu(m_pMenu, tr("Antenna B"), false);
    }
    return m_pMenu;
}

QMenu* CTunableListBox::BuildSubmenu(QMenu* parent, const QString& title, bool antennaA)
{
    QMenu* menu = parent->addMenu(title);
    menu->addAction(tr("Colors..."), this, antennaA ? &CTunableListBox::slotChangeColorA : &CTunableListBox::slotChangeColorB);
    menu->addSeparator();
    // Widths 1 to 5; each lambda captures its width and antenna, so two slots serve all ten
    // entries.
    for (int width = 1; width <= 5; ++width) {
        auto* action = new QWidgetAction(menu);
        action->setDefaultWidget(new LineMenuItemWidget(width, menu));
        action->setData(width);
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, antennaA, width] {
            if (antennaA)
                slotALineWidthChanged(width);
            else
                slotBLineWidthChanged(width);
        });
    }
    return menu;
}

void CTunableListBox::slotChangeColorA() { ChangeColor(true); }
void CTunableListBox::slotChangeColorB() { ChangeColor(false); }
void CTunableListBox::slotALineWidthChanged(int width) { ChangeWidth(true, width); }
void CTunableListBox::slotBLineWidthChanged(int width) { ChangeWidth(false, width); }

void CTunableListBox::ChangeColor(bool antennaA)
{
    const int row = currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    SourceTraceStyle* style = SourceTraceStyles::Find(m_entries[row].component, m_entries[row].hint);
    if (!style)
        return;
    // The dialog starts from the current colour; an invalid result leaves the style unchanged.
    const QColor chosen = ZarvoPrompt::Instance().Color(antennaA ? style->colorA : style->colorB, this, QString());
    if (!chosen.isValid())
        return;
    (antennaA ? style->colorA : style->colorB) = chosen;
    emit selectionChanged(m_entries[row]);
    viewport()->update();
}

void CTunableListBox::ChangeWidth(bool antennaA, int width)
{
    const int row = currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    SourceTraceStyle* style = SourceTraceStyles::Find(m_entries[row].component, m_entries[row].hint);
    if (!style)
        return;
    (antennaA ? style->widthA : style->widthB) = width;
    emit selectionChanged(m_entries[row]);
}
