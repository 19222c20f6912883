/*
 * Keeps the note rows as child widgets in m_rows, stacked top to bottom by their size hints, and
 * turns mouse presses, drags and keys into selection changes or signals. Each row's own
 * selectionChanged is forwarded as the list's. m_pAnchor is the row that Shift-click and dragging
 * extend from, and it is cleared when its row is removed.
 */
#include "NotesListView.h"

#include "NotesListViewItem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

NotesListView::NotesListView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // In a resizable scroll area the list keeps the height of its rows and scrolls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

int NotesListView::InsertItem(const NoteData& note, int index)
{
    // Child widgets added after their parent is shown stay hidden until show() is called.
    auto* row = new NotesListViewItem(note, this);
    connect(row, &NotesListViewItem::selectionChanged, this, &NotesListView::selectionChanged);
    row->show();
    // With 3 rows, an index of -1 or 5 becomes 3, an append; 3 itself also appends.
    if (index < 0 || index >= m_rows.size())
        index = int(m_rows.size());
    m_rows.insert(index, row);
    // Only the rows from the new position down move, and those above keep their geometry.
    LayoutRows(index);
    // The total height changed, so the enclosing layout must ask sizeHint again.
    updateGeometry();
    return index;
}

void NotesListView::RemoveItem(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    NotesListViewItem* row = m_rows.takeAt(index);
    // The anchor is cleared before deleting, so later Shift-clicks or drags never reach a deleted
    // row.
    if (m_pAnchor == row)
        m_pAnchor = nullptr;
    delete row;
    // The rows below the removed one move up, starting at the freed position.
    LayoutRows(index);
    updateGeometry();
}

NoteData& NotesListView::GetNote(int index)
{
    // index must be a valid row position; unlike Item(), there is no null fallback here.
    return m_rows.at(index)->GetNote();
}

QList<int> NotesListView::GetSelectedIndexes() const
{
    QList<int> selected;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i)->IsSelected())
            selected.append(i);
    return selected;
}

QSize NotesListView::sizeHint() const
{
    // An invalid size leaves an empty list's size to the layout.
    if (m_rows.isEmpty())
        return QSize(-1, -1);
    int width = 0;
    int height = 0;
    for (const NotesListViewItem* row : m_rows) {
        const QSize hint = row->sizeHint();
        width = std::max(width, hint.width());
        height += hint.height();
    }
    // The height is the sum of the row heights less one: three rows of 30 give 89.
    return QSize(width, height - 1);
}

void NotesListView::LayoutRows(int from)
{
    int y = 0;
    // With from = 2 and row 1 at top 30 with height 30, placement starts at y = 60; from 0, a
    // negative value or one past the end starts from the top.
    if (from > 0 && from <= m_rows.size()) {
        const QRect above = m_rows.at(from - 1)->geometry();
        y = above.top() + above.height();
    } else {
        from = 0;
    }
    for (int i = from; i < m_rows.size(); ++i) {
        NotesListViewItem* row = m_rows.at(i);
        const int h = row->sizeHint().height();
        // Every row takes the list's full width, so the tool's column rectangles apply inside each
        // row.
        row->setGeometry(0, y, width(), h);
        y += h;
    }
}

void NotesListView::paintEvent(QPaintEvent*)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
    }
    // Every paint also places all the rows again from the top, so they follow their current size
    // hints.
    LayoutRows();
}

void NotesListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rows are laid out again so they take the new width.
    LayoutRows();
}

NotesListViewItem* NotesListView::RowAt(const QPoint& pos) const
{
    for (NotesListViewItem* row : m_rows)
        if (row->geometry().contains(pos))
            return row;
    return nullptr;
}

void NotesListView::SelectOnly(NotesListViewItem* row)
{
    for (NotesListViewItem* other : m_rows)
        other->SetSelected(false);
    if (row)
        row->SetSelected(true);
}

void NotesListView::SelectRange(NotesListViewItem* from, NotesListViewItem* to)
{
    for (NotesListViewItem* row : m_rows)
        row->SetSelected(false);
    const int a = int(m_rows.indexOf(from));
    const int b = int(m_rows.indexOf(to));
    // Every row is already cleared, so if either end is no longer in the list the selection stays
    // empty.
    if (a < 0 || b < 0)
        return;
    // The range includes both ends in either direction: anchor 4 and row 1 select rows 1 to 4.
    for (int i = std::min(a, b); i <= std::max(a, b); ++i)
        m_rows.at(i)->SetSelected(true);
}

void NotesListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    NotesListViewItem* row = RowAt(event->position().toPoint());
    // A click below the last row acts on the last row but does not move focus to it.
    if (row)
        row->setFocus(Qt::MouseFocusReason);
    else if (!m_rows.isEmpty())
        row = m_rows.last();
    if (!row)
        return;

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Only exactly Ctrl or exactly Shift count; Ctrl+Shift and other combinations act as a plain
    // click.
    if (modifiers == Qt::ControlModifier) {
        row->SetSelected(!row->IsSelected());
        m_pAnchor = row;
    } else if (modifiers == Qt::ShiftModifier && m_pAnchor) {
        // A Shift-click with no anchor falls through to a plain click and sets a new anchor.
        SelectRange(m_pAnchor, row);
    } else {
        SelectOnly(row);
        m_pAnchor = row;
    }
}

void NotesListView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging extends from the anchor only while the left button is held; outside every row,
    // nothing changes.
    if (!(event->buttons() & Qt::LeftButton) || !m_pAnchor)
        return;
    NotesListViewItem* row = RowAt(event->position().toPoint());
    if (!row)
        return;
    row->setFocus(Qt::MouseFocusReason);
    // With Ctrl held, a drag moves focus but keeps the toggled selection.
    if (event->modifiers() != Qt::ControlModifier)
        SelectRange(m_pAnchor, row);
}

void NotesListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (RowAt(event->position().toPoint()))
        emit doubleClicked();
}

void NotesListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Delete)) {
        emit deletePressed();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit returnPressed();
    } else if (event->key() == Qt::Key_Insert) {
        emit insertPressed();
    } else {
        // An ignored key event is passed on by Qt to the parent widget.
        event->ignore();
    }
}
