/*
 * Lays out a printed plot page. PrintedPlotPage gives the rectangle inside a one-inch border.
 * DrawPrintedPageFrame then draws a boxed title, a centred two-column table of name and value
 * lines, and a footer with the product name and print time into that rectangle. It shrinks the
 * rectangle to the gap between table and footer, so a caller draws the plot only after the frame.
 * The painter's font is put back before it returns.
 */
#include "PrintPageFrame.h"

#include "PlotDrawing.h"
#include "ZarvoClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace
{
QFont PageFont(int points)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    return font;
}

// Height of one framed line of text in the painter's current font.
int RowPitch(QPainter* painter)
{
    // The height of "Ag" covers ascenders and descenders, and dpi/36 pixels of padding go above
    // and below: at 72 dpi that is 2 pixels each.
    return PlotDrawing::TextBox(painter, QStringLiteral("Ag")).height() + 2 * (painter->device()->logicalDpiY() / 36);
}
}

QRect PrintedPlotPage(QPainter* painter)
{
    if (!painter || !painter->device())
        return QRect();
    const QRect window = painter->window();
    // One inch is logicalDpi device pixels, shifted by the window origin: at 300 dpi with a window
    // at (0, 0) and 2550 wide, the page runs from x 300 to 2250.
    const int ix = painter->device()->logicalDpiX() - window.x();
    const int iy = painter->device()->logicalDpiY() - window.y();
    const QRect page(QPoint(std::max(ix, 0), std::max(iy, 0)),
                     QPoint(std::max(window.width() - ix, 0), std::max(window.height() - iy, 0)));
    return page.isEmpty() ? QRect() : page;
}

void DrawPrintedPageFrame(QPainter* painter, QRect* page, const QString& title,
                          const std::vector<std::pair<QString, QString>>& infoLines)
{
    const int dpiY = painter->device()->logicalDpiY();
    // Twelve points in device pixels, used as the padding around text and between parts: 50 pixels
    // at 300 dpi.
    const int p = 12 * dpiY / 72;
    const QFont saved = painter->font();
    painter->save();
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::NoBrush);

    QFont titleFont = PageFont(16);
    titleFont.setWeight(QFont::DemiBold);
    painter->setFont(titleFont);
    const QRect titleRow(page->left(), page->top(), page->width(), RowPitch(painter));
    painter->drawText(titleRow, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->drawRect(titleRow);

    painter->setFont(PageFont(12));
    const int pitch = RowPitch(painter);
    int nameWidth = 0;
    int valueWidth = 0;
    for (const auto& line : infoLines) {
        nameWidth = std::max(nameWidth, PlotDrawing::TextBox(painter, line.first).width());
        valueWidth = std::max(valueWidth, PlotDrawing::TextBox(painter, line.second).width());
    }
    nameWidth += 2 * p;
    valueWidth += 2 * p;
    // Only the value column gives way when the table is wider than the page; the name column keeps
    // its width.
    valueWidth = std::max(0, std::min(valueWidth, page->width() - nameWidth));
    const int tableLeft = page->left() + (page->width() - nameWidth - valueWidth) / 2;
    int y = titleRow.bottom() + p;
    for (const auto& line : infoLines) {
        const QRect row(tableLeft, y, nameWidth + valueWidth, pitch);
        painter->drawRect(row);
        painter->drawLine(tableLeft + nameWidth, row.top(), tableLeft + nameWidth, row.bottom());
        painter->drawText(QRect(tableLeft + p, y, std::max(nameWidth - 2 * p, 0), pitch),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.first);
        painter->drawText(QRect(tableLeft + nameWidth + p, y, std::max(valueWidth - 2 * p, 0), pitch),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.second);
        y += pitch;
    }

    painter->setFont(PageFont(10));
    const int footerPitch = RowPitch(painter);
    // The footer is one row tall and sits on the page's bottom edge; the +1 is needed because a
    // QRect's bottom is inclusive.
    const QRect footer(QPoint(page->left(), page->bottom() - footerPitch + 1), page->bottomRight());
    const QString product = QCoreApplication::translate("GenericGraph", "Zarvo Vantrel %1 Software").arg(QChar(0x2122));
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(ZarvoClock::Current()->UtcMsSinceEpoch());
    // The print time is the clock's current UTC milliseconds, shown as month/day/year and 24-hour
    // time.
    const QString printed = QCoreApplication::translate("GenericGraph", "Printed %1")
                                .arg(now.toString(QStringLiteral("MM/dd/yy hh:mm:ss")));
    const QRect footerText = footer.adjusted(p, 0, -p, 0);
    // The product name and the time share one rectangle, one aligned left and the other right.
    painter->drawText(footerText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, product);
    painter->drawText(footerText, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, printed);
    painter->drawRect(footer);

    painter->restore();
    painter->setFont(saved);
    // y is already one past the last table row, and the plot's room ends p above the footer.
    page->setTop(y);
    page->setBottom(footer.top() - p);
}
