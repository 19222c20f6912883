/*
 * Draws the column titles and two divider lines above the notes list. The font, the height and the
 * column rectangles all come from the enclosing notes tool, so the titles line up with the rows
 * below. Without an enclosing tool the header asks for zero height and paints nothing.
 */
#include "NotesHeader.h"

#include "CNotesTool.h"

#include <QPainter>

NotesHeader::NotesHeader(QWidget* parent)
    : QWidget(parent)
{
}

QSize NotesHeader::sizeHint() const
{
    const CNotesTool* tool = CNotesTool::Enclosing(this);
    return QSize(10, tool ? tool->HeaderHeight() : 0);
}

void NotesHeader::paintEvent(QPaintEvent*)
{
    const CNotesTool* tool = CNotesTool::Enclosing(this);
    if (!tool)
        return;
    QPainter painter(this);
    painter.setFont(tool->PlainFont());
    const int h = height();
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    auto columnText = [&](const QRect& column, const QString& text) {
        // Each title spans its column's width and the full header height, so the vertical centring
        // applies to the whole header.
        painter.drawText(QRect(column.left(), 0, column.width(), h), align, text);
    };
    columnText(tool->ReceiverColumn(), tr("Receiver Name"));
    columnText(tool->NotesColumn(), tr("Notes"));
    columnText(tool->DateColumn(), tr("Date"));

    painter.setPen(palette().color(QPalette::Dark));
    const int receiverEdge = tool->ReceiverColumn().right() + 1;
    // The receiver divider sits one pixel right of its column, while the date divider sits 3
    // pixels left of the date column.
    const int dateEdge = tool->DateColumn().left() - 3;
    painter.drawLine(receiverEdge, 0, receiverEdge, h - 1);
    painter.drawLine(dateEdge, 0, dateEdge, h - 1);
}
