/*
 * Implements the window that frames one component: a frameless widget inside a QMdiArea sub-window
 * that draws its own title bar with grip lines and a close cross, and lays the content widget out
 * below it. The content reaches this window in three ways: its destruction through a destroyed
 * connection, its title changes through an event filter, and its refusal to close through
 * closeEvent. Presses in the title bar start a drag, open the title-bar menu or arm the close box,
 * and releases finish them. A drag is reported through the move signal for the workspace to apply.
 * After a drag or a resize, overlapping sub-windows are pushed down below the frame.
 */
#include "ZarvoMdiWindow.h"

#include "CComponentControl.h"
#include "CComponentDescription.h"
#include "ComponentWindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// The title bar's rightmost pixels that close the window.
constexpr int CloseBoxWidth = 20;

// A function-local static, so the list exists on first use. The constructor appends, the
// destructor removes, and GetAllMdiWindows returns a copy.
QList<ZarvoMdiWindow*>& Registry()
{
    static QList<ZarvoMdiWindow*> registry;
    return registry;
}

// Null when frame is not a QMdiSubWindow or has no area; callers then skip all workspace work.
QMdiArea* WorkspaceOf(QWidget* frame)
{
    auto* subWindow = qobject_cast<QMdiSubWindow*>(frame);
    return subWindow ? subWindow->mdiArea() : nullptr;
}

// One step of PushDownOverlapped. Every move takes one unit of budget: pushed
// windows only go down, but an arrangement of windows that keeps pushing each
// other must still end.
void PushDown(QWidget* frame, const QList<QMdiSubWindow*>& frames, int& budget)
{
    // frames is the snapshot taken once by the caller, so every level of the recursion checks the
    // same windows and their current geometry.
    for (QMdiSubWindow* other : frames) {
        if (other == frame || !other->geometry().intersects(frame->geometry()))
            continue;
        // Post-decrement, and budget is shared by reference across the whole recursion: with
        // budget 1, one move happens and the next check stops.
        if (budget-- <= 0)
            return;
        // bottom() is the frame's last pixel row, so for a frame at y 0 with height 100 the other
        // window moves to y 100.
        other->move(other->x(), frame->geometry().bottom() + 1);
        PushDown(other, frames, budget);
    }
}

// A frame's rectangle without its outer row and column of pixels, so that
// frames that only touch do not count as overlapping.
QRect InnerRect(const QWidget* frame)
{
    // A frame at (10,20) of size 100x50 gives (11,21)-(109,69). The frame at x 0 width 100 has
    // inner x 1..99; one at x 99 has inner x 100.., so frames sharing one pixel column do not
    // intersect.
    return QRect(QPoint(frame->x() + 1, frame->y() + 1),
                 QPoint(frame->x() + frame->width() - 1, frame->y() + frame->height() - 1));
}
}

// focusChanged repaints the title bar, because paintEvent draws it bold or plain by whether focus
// is inside. setAcceptDrops is needed for dragEnterEvent to be called at all.
ZarvoMdiWindow::ZarvoMdiWindow(QWidget* parent)
    : QWidget(parent)
{
    Registry().append(this);
    // moveToToolbar is a signal, so the menu action simply forwards to whoever listens.
    connect(m_menu.addAction(tr("Move to Toolbar")), &QAction::triggered, this, &ZarvoMdiWindow::moveToToolbar);
    // Close asks the component first and tells the framework, like the close box.
    connect(m_menu.addAction(tr("Close")), &QAction::triggered, this, &QWidget::close);
    connect(qApp, &QApplication::focusChanged, this, qOverload<>(&QWidget::update));
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
}

ZarvoMdiWindow::~ZarvoMdiWindow()
{
    Registry().removeAll(this);
    // The content outlives our destructor as a child; its destruction must not
    // call back into this half-destroyed window.
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
}

QList<ZarvoMdiWindow*> ZarvoMdiWindow::GetAllMdiWindows()
{
    return Registry();
}

// An earlier content loses the filter and the destroyed link, but it stays a child. New content
// fills the area under the title bar: at 300x200, with the zero borders, that is (0,20)-(299,199).
// Its destruction then deletes this window and its frame.
void ZarvoMdiWindow::setWidget(QWidget* content)
{
    if (m_content) {
        m_content->removeEventFilter(this);
        disconnect(m_content, &QObject::destroyed, this, nullptr);
    }
    m_content = content;
    // With no content the window stays empty, and both size hints become 100x100.
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(QRect(QPoint(LeftBorder, TitleHeight),
                               QPoint(width() - 1 - RightBorder, height() - 1 - BottomBorder)));
    // setParent hides a widget, so it must be shown again.
    content->show();
    connect(content, &QObject::destroyed, this, &ZarvoMdiWindow::DeleteLater);
    content->installEventFilter(this);
    // An empty content title keeps the window's current title.
    if (!content->windowTitle().isEmpty())
        setWindowTitle(content->windowTitle());
}

// Undoes setWidget's filter and destroyed link before reparenting, so closing or deleting the
// window no longer reaches the content; the caller then owns it.
QWidget* ZarvoMdiWindow::TakeContent()
{
    QWidget* content = m_content;
    if (!content)
        return nullptr;
    content->removeEventFilter(this);
    disconnect(content, &QObject::destroyed, this, nullptr);
    content->setParent(nullptr);
    m_content = nullptr;
    return content;
}

QMenu* ZarvoMdiWindow::GetTitleBarMenu()
{
    // qobject_cast gives null for content that is not a CComponentControl, and the window's own
    // menu is used; an empty component menu falls back the same way.
    CComponentControl* component = qobject_cast<CComponentControl*>(m_content.data());
    if (component && !component->GetContextMenu()->isEmpty())
        return component->GetContextMenu();
    return &m_menu;
}

QSize ZarvoMdiWindow::sizeHint() const
{
    if (!m_content)
        return QSize(100, 100);
    // Only the title height adds to the hint with the current constants: a content hint of 200x150
    // gives 200x170.
    return m_content->sizeHint() + QSize(LeftBorder + RightBorder, TitleHeight + BottomBorder);
}

QSize ZarvoMdiWindow::minimumSizeHint() const
{
    if (!m_content)
        return QSize(100, 100);
    QSize hint = m_content->minimumSizeHint();
    // The description's minimum replaces the content's own. A negative side marks no hint and is
    // returned unpadded.
    if (const CComponentDescription* description = ToolDescription(m_content))
        hint = QSize(description->m_nMinWidth, description->m_nMinHeight);
    if (hint.width() >= 0 && hint.height() >= 0)
        hint += QSize(LeftBorder + RightBorder, TitleHeight + BottomBorder);
    return hint;
}

void ZarvoMdiWindow::PushDownOverlapped(QWidget* frame)
{
    QMdiArea* workspace = WorkspaceOf(frame);
    if (!workspace)
        return;
    const QList<QMdiSubWindow*> frames = workspace->subWindowList(QMdiArea::StackingOrder);
    // The limit grows with the square of the window count: 4 windows allow at most 32 moves.
    int budget = 2 * frames.size() * frames.size();
    PushDown(frame, frames, budget);
}

bool ZarvoMdiWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        // Once the window sits in a workspace sub-window, activation changes repaint the title.
        // UniqueConnection keeps repeated parent changes from stacking connections.
        if (QMdiArea* workspace = WorkspaceOf(parentWidget()))
            connect(workspace, &QMdiArea::subWindowActivated, this, qOverload<>(&QWidget::update),
                    Qt::UniqueConnection);
    }
    return QWidget::event(event);
}

bool ZarvoMdiWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The title bar is painted from windowTitle(), so a content title change is copied over and
    // repainted. The event is still passed on.
    if (watched == m_content && event->type() == QEvent::WindowTitleChange) {
        setWindowTitle(m_content->windowTitle());
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void ZarvoMdiWindow::closeEvent(QCloseEvent* event)
{
    // close() runs the content's own closeEvent; a refusal ignores this event so the window stays.
    if (m_content && !m_content->close()) {
        event->ignore();
        return;
    }
    event->accept();
    hide();
    // Deletion is deferred, so receivers of closed still get a live sender.
    DeleteLater();
    emit closed();
}

void ZarvoMdiWindow::DeleteLater()
{
    QWidget* frame = parentWidget();
    // Deleting the sub-window frame also deletes this window as its child.
    if (qobject_cast<QMdiSubWindow*>(frame)) {
        frame->hide();
        frame->deleteLater();
    } else {
        deleteLater();
    }
}

void ZarvoMdiWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize border(LeftBorder + RightBorder, TitleHeight + BottomBorder);
    if (m_content) {
        QSize max = m_content->maximumSize();
        if (const CComponentDescription* description = ToolDescription(m_content))
            max = QSize(description->m_nMaxWidth, description->m_nMaxHeight);
        // Capping stops the border from pushing an unbounded content maximum past QWIDGETSIZE_MAX.
        setMaximumSize((max + border).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
        m_content->setGeometry(QRect(QPoint(LeftBorder, TitleHeight),
                                     QPoint(width() - 1 - RightBorder, height() - 1 - BottomBorder)));
    }

    QWidget* frame = parentWidget();
    QMdiArea* workspace = WorkspaceOf(frame);
    if (!isVisible() || !workspace)
        return;
    const QRect mine = InnerRect(frame);
    for (QMdiSubWindow* other : workspace->subWindowList(QMdiArea::StackingOrder)) {
        if (other == frame || !InnerRect(other).intersects(mine))
            continue;
        // The other window is placed 8 px below this window's new height: a frame at y 50 resized
        // to 300 high sends it to y 358. It then pushes on in turn.
        other->move(other->x(), frame->y() + event->size().height() + 8);
        PushDownOverlapped(other);
    }
}

void ZarvoMdiWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = HasFocusInside(this);
    const QColor dark = active ? QColor(8, 0, 0) : QColor(128, 128, 128);
    const QColor light = active ? QColor(171, 166, 160) : QColor(195, 192, 185);
    QFont titleFont = font();
    titleFont.setWeight(active ? QFont::Bold : QFont::Normal);
    painter.setFont(titleFont);

    const int w = width();
    // c is the centre and d is half the title width. At w 300 with an 80 px title, the grips run x
    // 4..106 and 194..280, which keeps the right 20 px for the cross.
    const int c = w / 2;
    const int d = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) / 2;
    // Grip lines left and right of the title.
    painter.setPen(dark);
    for (int y : {4, 7}) {
        painter.drawLine(4, y, c - d - 4, y);
        painter.drawLine(c + d + 4, y, w - 20, y);
    }
    painter.setPen(light);
    // The light lines lie one pixel below and right of the dark ones.
    for (int y : {5, 8}) {
        painter.drawLine(5, y, c - d - 3, y);
        painter.drawLine(c + d + 5, y, w - 19, y);
    }
    painter.setPen(Qt::black);
    painter.drawText(c - d, 10, windowTitle());

    // The cross is drawn twice, first with a 2 px pen and then with a 1 px pen, within x w-14..w-8
    // and y 3..9.
    for (int penWidth : {2, 1}) {
        QPen pen(dark, penWidth);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(w - 14, 3, w - 8, 9);
        painter.drawLine(w - 8, 3, w - 14, 9);
    }
}

bool ZarvoMdiWindow::InCloseBox(const QPoint& position) const
{
    // At width 300 this is x 280..299 and y 0..20, so it takes in the title's last row.
    return QRect(width() - CloseBoxWidth, 0, CloseBoxWidth, TitleHeight + 1).contains(position);
}

void ZarvoMdiWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Presses below the title are accepted there, so they go no further.
    if (position.y() > TitleHeight) {
        event->accept();
        return;
    }
    // Tested before the button, so any button arms the close box.
    if (InCloseBox(position)) {
        m_bClosePressed = true;
        update();
    } else if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        m_dragStart = position;
    } else if (event->button() == Qt::RightButton) {
        // exec blocks until the menu closes.
        GetTitleBarMenu()->exec(event->globalPosition().toPoint());
    } else {
        // Other buttons are ignored and so go to the parent.
        event->ignore();
        return;
    }
    event->accept();
}

void ZarvoMdiWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging needs the left button alone.
    if (!m_bDragging || event->buttons() != Qt::LeftButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint framePosition = parentWidget() ? parentWidget()->pos() : pos();
    // The frame at (100,50), pressed at (30,10) and now at (45,12), yields (115,52).
    emit move(framePosition + (event->position().toPoint() - m_dragStart));
    event->accept();
}

void ZarvoMdiWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Closes only when the press and the release both fall in the box; moving out first cancels.
    const bool closeNow = m_bClosePressed && InCloseBox(event->position().toPoint());
    m_bClosePressed = false;
    update();
    if (closeNow) {
        // Through close(), so the component is asked and the framework removes it.
        close();
    } else if (m_bDragging) {
        m_bDragging = false;
        // A finished drag pushes down the windows that the frame now overlaps.
        PushDownOverlapped(parentWidget());
    } else {
        event->ignore();
    }
}

void ZarvoMdiWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken with no action, so nothing can be dropped on a window.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
