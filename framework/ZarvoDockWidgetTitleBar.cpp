/*
 * Draws a dock window's title bar: a coloured band with the dock's title in bold, and a close
 * button on the right. The button's click calls the dock's close, so the dock's own close handling
 * decides whether it actually closes.
 */
#include "ZarvoDockWidgetTitleBar.h"

#include "ComponentWindowHelpers.h"
#include "ZarvoDockWidgetTitleButton.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>

namespace
{
// The coloured band is rows 0 to 17.
constexpr int BandHeight = 18;
}

ZarvoDockWidgetTitleBar::ZarvoDockWidgetTitleBar(QDockWidget* dock)
    : QWidget(dock)
    , m_pDock(dock)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* button = new ZarvoDockWidgetTitleButton(this);
    button->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    layout->addWidget(button, 0, Qt::AlignRight);
    connect(button, &QAbstractButton::clicked, dock, &QWidget::close);
}

QSize ZarvoDockWidgetTitleBar::sizeHint() const
{
    if (!m_pDock->isFloating())
        return QSize(width(), 20);
    const int frame = style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, m_pDock);
    // Example: a floating dock 200 wide with a frame width of 3 gives a bar 193 wide and 19 high;
    // docked, the bar is 20 high at its own width.
    return QSize(width() - 2 * frame - 1, 19);
}

void ZarvoDockWidgetTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool focus = HasFocusInside(m_pDock);
    const bool floating = m_pDock->isFloating();
    QColor band = QColor(150, 183, 226);
    // Focus inside the dock takes precedence over floating. A docked dock without focus keeps the
    // fixed RGB colour above.
    if (focus)
        band = palette().color(QPalette::Highlight);
    else if (floating)
        band = palette().color(QPalette::Dark);
    painter.fillRect(QRect(0, 0, width(), BandHeight), band);

    const QString title = m_pDock->windowTitle();
    if (title.isEmpty())
        return;
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    style()->drawItemText(&painter, QRect(2, 0, width() - 2, BandHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          palette(), true, title, focus ? QPalette::BrightText : QPalette::Window);
}
