/*
 * Lays out its ZarvoToolButton children in one row from RowLeft, and paints the current mode's
 * head picture with its continuation stretched across the rest of the bar. Each layout pass,
 * started by layout requests, child changes and resizes, first tries to give shrunk buttons their
 * text back. It then shrinks every text-beside-icon button to icon only if the row overflows, and
 * finally places the buttons. m_iconOnly remembers which buttons were shrunk, so only those get
 * their text back, and m_bLayingOut stops a pass from re-entering itself.
 */
#include "ZarvoToolBar.h"

#include "ShellResources.h"
#include "ZarvoToolButton.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>

ZarvoToolBar::ZarvoToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent)
{
    RegisterShellResources();
    m_designHead.load(QStringLiteral(":/Images/Resources/toolbar_design.png"));
    m_designCont.load(QStringLiteral(":/Images/Resources/toolbar_design_cont.png"));
    m_liveHead.load(QStringLiteral(":/Images/Resources/toolbar_live.png"));
    m_liveCont.load(QStringLiteral(":/Images/Resources/toolbar_live_cont.png"));
    setMovable(false);
}

QSize ZarvoToolBar::sizeHint() const
{
    // The bar's size is the current mode's head picture size.
    return (m_mode == Design ? m_designHead : m_liveHead).size();
}

void ZarvoToolBar::setMode(ZarvoToolBar::Mode mode)
{
    // The sizes are compared before m_mode changes, so updateGeometry runs only when the two heads
    // differ in size.
    const bool resized = sizeHint() != (mode == Design ? m_designHead : m_liveHead).size();
    m_mode = mode;
    if (resized)
        updateGeometry();
    repaint();
}

QList<ZarvoToolButton*> ZarvoToolBar::toolButtons() const
{
    return findChildren<ZarvoToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QRect> ZarvoToolBar::computeButtonLayout() const
{
    const QList<ZarvoToolButton*> buttons = toolButtons();
    // Every rectangle gets the tallest button's height, and x steps by width plus 1. For example,
    // widths 40 and 60 start at x 342 and 383.
    int height = 0;
    for (ZarvoToolButton* button : buttons)
        height = qMax(height, button->sizeHint().height());
    QList<QRect> row;
    int x = RowLeft;
    for (ZarvoToolButton* button : buttons) {
        const int width = button->sizeHint().width();
        row.append(QRect(x, RowTop, width, height));
        x += width + 1;
    }
    return row;
}

void ZarvoToolBar::expandToolButtons()
{
    const QRect bar = Bar();
    for (ZarvoToolButton* button : toolButtons()) {
        // Expansion is all or nothing: if any button would not fit with its text back, measured
        // where it stands now, no button is expanded.
        const bool iconOnly = m_iconOnly.contains(QPointer<ZarvoToolButton>(button));
        // The size the button would have with its text back, where it stands now.
        const Qt::ToolButtonStyle saved = button->toolButtonStyle();
        // The style is switched only long enough to read the size hint, then put back.
        button->setToolButtonStyle(iconOnly ? Qt::ToolButtonTextBesideIcon : saved);
        const QSize size = button->sizeHint();
        button->setToolButtonStyle(saved);
        if (!bar.contains(QRect(button->pos(), size)))
            return;
    }
    for (const QPointer<ZarvoToolButton>& button : std::as_const(m_iconOnly))
        if (button)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_iconOnly.clear();
}

void ZarvoToolBar::collapseToolButtons()
{
    const QRect bar = Bar();
    // The whole row must fit inside the bar; one overflowing rectangle is enough to collapse.
    bool fits = true;
    for (const QRect& rect : computeButtonLayout())
        fits = fits && bar.contains(rect);
    if (fits)
        return;
    for (ZarvoToolButton* button : toolButtons()) {
        // Every text-beside-icon button is shrunk, not just the ones that overflow; buttons with
        // other styles are left alone.
        if (button->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
            continue;
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_iconOnly.append(button);
    }
}

void ZarvoToolBar::layoutToolButtons()
{
    const QList<ZarvoToolButton*> buttons = toolButtons();
    const QList<QRect> row = computeButtonLayout();
    // Geometry is set only where it changed. This relies on computeButtonLayout returning one
    // rectangle per button in the same order as toolButtons.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->geometry() != row[i])
            buttons[i]->setGeometry(row[i]);
}

void ZarvoToolBar::updateButtonLayout()
{
    // Placing a button may post another layout request; one pass is enough.
    if (m_bLayingOut)
        return;
    m_bLayingOut = true;
    expandToolButtons();
    collapseToolButtons();
    layoutToolButtons();
    update();
    m_bLayingOut = false;
}

bool ZarvoToolBar::event(QEvent* event)
{
    // The base class handles every event first, and its result is returned unchanged.
    const bool result = QToolBar::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
        updateButtonLayout();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // A new button is not constructed yet here: lay out from the event loop.
        if (qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        break;
    default:
        break;
    }
    return result;
}

void ZarvoToolBar::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    updateButtonLayout();
}

void ZarvoToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& head = m_mode == Design ? m_designHead : m_liveHead;
    const QPixmap& cont = m_mode == Design ? m_designCont : m_liveCont;
    painter.drawPixmap(0, 0, head);
    const QRect bar = Bar();
    // The continuation is stretched from the head's right edge to the bar's right end, at the
    // bar's full height.
    painter.drawPixmap(QRect(head.width(), 0, bar.width() - head.width(), bar.height()), cont);
}
