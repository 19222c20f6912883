/*
 * Paints a line-width choice as a horizontal bar and switches its background to the highlight
 * colour while the mouse is over it.
 */
#include "LineMenuItemWidget.h"

#include <QMenu>
#include <QPainter>

LineMenuItemWidget::LineMenuItemWidget(int width, QMenu* parent)
    : QWidget(parent)
    , m_nWidth(width)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void LineMenuItemWidget::enterEvent(QEnterEvent* event)
{
    setBackgroundRole(QPalette::Highlight);
    QWidget::enterEvent(event);
}

void LineMenuItemWidget::leaveEvent(QEvent* event)
{
    setBackgroundRole(QPalette::Button);
    QWidget::leaveEvent(event);
}

void LineMenuItemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centres the bar: width 3 in a 15 px tall widget starts at y 6, with 7 px margins each side.
    const int top = (height() - m_nWidth) / 2;
    painter.fillRect(QRect(7, top, qMax(0, width() - 14), m_nWidth), palette().brush(QPalette::Text));
}
