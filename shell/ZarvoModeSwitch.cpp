/*
 * Draws one of the two checkable design/live mode switches from skin pictures chosen by its state,
 * with its text and a mode icon painted over them. The constructor fixes the switch to the pressed
 * skin's size and picks the icon by mode. BackgroundPath chooses the skin anew on every paint, and
 * the enter and leave handlers only schedule a repaint so that the hover skin follows the cursor.
 * All pictures come through ZarvoToolButton::CachedPixmap.
 */
#include "ZarvoModeSwitch.h"

#include "ShellResources.h"
#include "ZarvoToolButton.h"

#include <QCursor>
#include <QIcon>
#include <QPainter>

namespace
{
const QString ClickedImage = QStringLiteral(":/Images/Resources/toolbar_mode_switch_clicked.png");
const QString PressedImage = QStringLiteral(":/Images/Resources/toolbar_mode_switch_pressed.png");
const QString HoverImage = QStringLiteral(":/Images/Resources/toolbar_mode_switch_hover.png");
const QString ReleasedImage = QStringLiteral(":/Images/Resources/toolbar_mode_switch_released.png");
constexpr int IconSize = 44;
}

ZarvoModeSwitch::ZarvoModeSwitch(bool live, QWidget* parent)
    : QAbstractButton(parent)
    , m_bLive(live)
{
    RegisterShellResources();
    setCheckable(true);
    setAutoExclusive(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(sizeHint());
    setText(live ? tr("Live Mode") : tr("Design Mode"));
    setToolTip(text());
    QIcon icon;
    icon.addPixmap(ZarvoToolButton::CachedPixmap(live ? QStringLiteral(":/Images/Resources/bitmap_live_color.png")
                                                      : QStringLiteral(":/Images/Resources/bitmap_design_color.png")),
                   QIcon::Normal, QIcon::Off);
    setIcon(icon);
}

QSize ZarvoModeSwitch::sizeHint() const
{
    return ZarvoToolButton::CachedPixmap(PressedImage).size();
}

QString ZarvoModeSwitch::BackgroundPath() const
{
    // The order sets priority: being held down beats being checked, and being checked beats hover,
    // so a checked switch under the cursor keeps its pressed skin.
    if (isDown())
        return ClickedImage;
    if (isChecked())
        return PressedImage;
    // Hover is read from the global cursor position at paint time rather than from stored state.
    return rect().contains(mapFromGlobal(QCursor::pos())) ? HoverImage : ReleasedImage;
}

void ZarvoModeSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, ZarvoToolButton::CachedPixmap(BackgroundPath()));
    painter.drawText(QPoint(9, 14), text());
    painter.drawPixmap(87, 3, icon().pixmap(IconSize, IconSize, QIcon::Normal, QIcon::Off));
}

void ZarvoModeSwitch::enterEvent(QEnterEvent* event)
{
    // The skin depends on where the cursor is, so crossing the edge must trigger a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void ZarvoModeSwitch::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}
