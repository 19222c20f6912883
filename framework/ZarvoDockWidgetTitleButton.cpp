/*
 * Draws a flat tool button for the title bar: the style's tool panel with auto-raise, raised on
 * hover, sunken when pressed, with the icon centred on top at the style's small icon size.
 * Entering and leaving repaint it so the hover look follows the mouse.
 */
#include "ZarvoDockWidgetTitleButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

ZarvoDockWidgetTitleButton::ZarvoDockWidgetTitleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize ZarvoDockWidgetTitleButton::sizeHint() const
{
    if (icon().isNull())
        return QSize(4, 4);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QSize actual = icon().actualSize(QSize(iconSize, iconSize));
    // Example: an icon actually 16 by 16 gives a 20 by 20 button, leaving 2 pixels each side.
    const int side = qMax(actual.width(), actual.height()) + 4;
    return QSize(side, side);
}

void ZarvoDockWidgetTitleButton::enterEvent(QEnterEvent* event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void ZarvoDockWidgetTitleButton::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

void ZarvoDockWidgetTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state |= QStyle::State_AutoRaise;
    const bool hovered = underMouse();
    // Raised only while enabled, hovered and neither checked nor pressed; otherwise On or Sunken
    // apply.
    if (isEnabled() && hovered && !isChecked() && !isDown())
        option.state |= QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    QIcon::Mode mode = QIcon::Normal;
    if (!isEnabled())
        mode = QIcon::Disabled;
    else if (hovered)
        mode = QIcon::Active;
    const QPixmap pixmap = icon().pixmap(QSize(iconSize, iconSize), mode, isDown() ? QIcon::On : QIcon::Off);
    QRect target = rect().adjusted(2, 2, -2, -2);
    if (isDown())
        target.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    // The pixmap may hold more device pixels than logical ones. Placing it by its
    // device-independent size draws it at its logical size, centred in the target.
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    QRect placed(QPoint(0, 0), logical);
    placed.moveCenter(target.center());
    painter.drawPixmap(placed, pixmap);
}
