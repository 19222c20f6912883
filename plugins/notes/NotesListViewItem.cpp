/*
 * Draws one note as a row: a selected or base background, a focus frame when focused, the bold
 * receiver, at most two lines of the text, and the date and time. The texts go into the enclosing
 * tool's columns, and a rule runs along the bottom. The list sets the selected flag, and focus
 * changes only repaint.
 */
#include "NotesListViewItem.h"

#include "CNotesTool.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

NotesListViewItem::NotesListViewItem(const NoteData& note, QWidget* parent)
    : QWidget(parent)
    , m_note(note)
{
    // The row gets focus by click or by the list's setFocus, never by Tab.
    setFocusPolicy(Qt::ClickFocus);
}

void NotesListViewItem::SetSelected(bool selected)
{
    const bool changed = selected != m_bSelected;
    m_bSelected = selected;
    // Only real changes are signalled, so clearing every row in SelectOnly emits once for each row
    // that was selected.
    if (changed)
        emit selectionChanged();
    update();
}

QSize NotesListViewItem::sizeHint() const
{
    const CNotesTool* tool = CNotesTool::Enclosing(this);
    const QFont bold = tool ? tool->BoldFont() : font();
    const QFont notes = tool ? tool->NotesFont() : font();
    // The row is tall enough for one bold line or two notes lines: bold 16 and notes 14 give 28.
    // The width of 0 leaves the width to the list, which sets it.
    return QSize(0, std::max(QFontMetrics(bold).height(), 2 * QFontMetrics(notes).height()));
}

void NotesListViewItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPen defaultPen = painter.pen();
    const int h = height();
    const QColor background = m_bSelected ? SelectedColor() : palette().color(QPalette::Base);
    painter.fillRect(rect(), background);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The frame ends one pixel short of the bottom so that it stays above the bottom rule.
        option.rect = QRect(0, 0, width(), h - 1);
        option.backgroundColor = background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

    const CNotesTool* tool = CNotesTool::Enclosing(this);
    if (tool) {
        const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
        auto inColumn = [h](const QRect& column) { return QRect(column.left(), 0, column.width(), h); };
        painter.setPen(defaultPen);
        painter.setFont(tool->BoldFont());
        painter.drawText(inColumn(tool->ReceiverColumn()), topLeft, m_note.m_strReceiverName);

        painter.setFont(tool->NotesFont());
        const QString& text = m_note.m_strText;
        const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
        // Only the text up to the second line feed is drawn, so "a\nb\nc" shows "a\nb". With fewer
        // than two line feeds, the whole text is passed.
        const qsizetype secondBreak = firstBreak < 0 ? -1 : text.indexOf(QLatin1Char('\n'), firstBreak + 1);
        painter.drawText(inColumn(tool->NotesColumn()), topLeft, secondBreak < 0 ? text : text.left(secondBreak));
        // The date and the time go on two lines, and their formats pass through tr().
        const QString date = m_note.m_date.toString(tr("MM/dd/yy")) + QLatin1Char('\n')
                             + m_note.m_date.toString(tr("hh:mm:ss"));
        painter.drawText(inColumn(tool->DateColumn()), topLeft, date);
    }

    painter.setPen(defaultPen);
    // A one-pixel rule along the bottom separates this row from the next.
    painter.drawLine(0, h - 1, width() - 1, h - 1);
}

void NotesListViewItem::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repainting makes the focus frame appear or disappear.
    update();
}

void NotesListViewItem::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
