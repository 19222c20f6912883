/*
 * Hosts component windows in an MDI area and manages how they are dragged, packed and dropped
 * onto. Each ZarvoMdiWindow inside a frame is connected once, either when its frame is polished or
 * through hookWindows, so that its move requests reach moveWindow, which removes the scroll offset
 * and calls placeWindow. placeWindow moves the active frame, snaps it against every other frame,
 * and keeps scrolling while the cursor stays near an edge and the left button alone is held.
 * compactWindows repositions every frame without any drag, and the drag handlers accept
 * summary-source drags over the whole surface.
 */
#include "ZarvoWorkspace.h"

#include "ZarvoMdiWindow.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QDebug>
#include <QDragEnterEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>

#include <cstdlib>

const QString ZarvoWorkspace::SummarySourceType = QStringLiteral("x-zarvo/x-summarysource");

namespace
{
// Rectangles with inclusive edges: right = left + width - 1.
struct Edges
{
    int left, top, right, bottom;

    static Edges Of(const QRect& rect) { return {rect.left(), rect.top(), rect.right(), rect.bottom()}; }
    void Shift(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
};

// Snaps m against o: first against its edges, then aligns the sides.
void Snap(Edges& m, const Edges& o)
{
    constexpr int d = ZarvoWorkspace::SnapDistance;
    // Each of the four tests pulls m flush against one side of o. It does so when the gap is at
    // most d and the two overlap, or lie within d, along the other axis. For example, with
    // o.bottom 99 and m.top 110 the gap is 11, so m shifts up by 10 and m.top becomes 100.
    if (m.top > o.bottom && m.top - o.bottom <= d && o.left - m.right <= d && m.left - o.right <= d)
        m.Shift(0, o.bottom + 1 - m.top);
    if (m.bottom < o.top && o.top - m.bottom <= d && o.left - m.right <= d && m.left - o.right <= d)
        m.Shift(0, o.top - 1 - m.bottom);
    if (m.left > o.right && m.left - o.right <= d && o.top - m.bottom <= d && m.top - o.bottom <= d)
        m.Shift(o.right + 1 - m.left, 0);
    if (m.right < o.left && o.left - m.right <= d && o.top - m.bottom <= d && m.top - o.bottom <= d)
        m.Shift(o.left - 1 - m.right, 0);
    // Sides are aligned only once m touches o above or below. The right-edge test runs last, so it
    // wins when both edges are within d.
    if (m.top == o.bottom + 1 || m.bottom == o.top - 1) {
        if (std::abs(m.left - o.left) <= d)
            m.Shift(o.left - m.left, 0);
        if (std::abs(o.right - m.right) <= d)
            m.Shift(o.right - m.right, 0);
    }
    // The same applies when m touches o on the left or right: tops are aligned first, then
    // bottoms.
    if (m.left == o.right + 1 || m.right == o.left - 1) {
        if (std::abs(m.top - o.top) <= d)
            m.Shift(0, o.top - m.top);
        if (std::abs(o.bottom - m.bottom) <= d)
            m.Shift(0, o.bottom - m.bottom);
    }
}

QString WindowTitle(const QMdiSubWindow* frame)
{
    return frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
}

// The new value of a scroll bar for a pointer coordinate p in a workspace of extent size.
int AutoScrollValue(int value, int p, int size)
{
    constexpr int margin = ZarvoWorkspace::ScrollMargin;
    // With size 500 the limit is 484. A pointer at 495 lies 11 past it and scrolls on by 11; a
    // pointer at 5 scrolls back by 11, but never below 0.
    if (p > size - margin)
        return value + p - (size - margin);
    if (p < margin)
        return qMax(value + p - margin, 0);
    return value;
}
}

ZarvoWorkspace::ZarvoWorkspace(QWidget* parent)
    : QMdiArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setObjectName(QStringLiteral("horizontal scrollbar"));
    verticalScrollBar()->setObjectName(QStringLiteral("vertical scrollbar"));
    // The workspace itself takes drops, so that a drag source sees it as the target.
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
}

QScrollBar* ZarvoWorkspace::findHorizontalScrollBar() const
{
    return horizontalScrollBar();
}

QScrollBar* ZarvoWorkspace::findVerticalScrollBar() const
{
    return verticalScrollBar();
}

void ZarvoWorkspace::hookWindows()
{
    for (QMdiSubWindow* frame : subWindowList(QMdiArea::CreationOrder))
        HookWindow(frame);
}

void ZarvoWorkspace::HookWindow(QMdiSubWindow* frame)
{
    auto* window = qobject_cast<ZarvoMdiWindow*>(frame->widget());
    // A frame whose widget is not a ZarvoMdiWindow is never hooked, and a frame already in the
    // list is not connected a second time.
    if (!window || m_hookedFrames.contains(QPointer<QMdiSubWindow>(frame)))
        return;
    // Forget frames that are gone, so that a new frame at a reused address is hooked.
    m_hookedFrames.removeAll(QPointer<QMdiSubWindow>());
    m_hookedFrames.append(frame);
    connect(window, &ZarvoMdiWindow::move, this, &ZarvoWorkspace::moveWindow);
}

bool ZarvoWorkspace::viewportEvent(QEvent* event)
{
    // A frame is polished when it is first shown, its window set by then.
    if (event->type() == QEvent::ChildPolished)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            HookWindow(frame);
    return QMdiArea::viewportEvent(event);
}

void ZarvoWorkspace::moveWindow(const QPoint& pos)
{
    auto* window = qobject_cast<ZarvoMdiWindow*>(sender());
    // Only a ZarvoMdiWindow whose parent is a sub-window frame is handled. placeWindow adds the
    // scroll values back.
    if (!window || !qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return;
    placeWindow(pos - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

QPoint ZarvoWorkspace::CursorPosition() const
{
    return mapFromGlobal(QCursor::pos());
}

Qt::MouseButtons ZarvoWorkspace::HeldMouseButtons() const
{
    return QApplication::mouseButtons();
}

void ZarvoWorkspace::placeWindow(const QPoint& target)
{
    QMdiSubWindow* active = activeSubWindow();
    if (!active)
        return;
    QScrollBar* hBar = horizontalScrollBar();
    QScrollBar* vBar = verticalScrollBar();
    // Auto-scrolling goes on to the ends the scroll bars had when it began
    // (the range grows while the dragged window is held beyond the edge).
    const int hEnd = hBar->maximum();
    const int vEnd = vBar->maximum();
    QPoint place = target;
    // Each pass places the frame and then scrolls. The loop repeats only while a bar actually
    // moved and the left button alone is held.
    for (;;) {
        const int hs = hBar->value();
        const int vs = vBar->value();
        // A negative position is kept only where scrolled content to the left or above is still
        // there to reach.
        if (place.x() < 0 && hs == 0)
            place.setX(0);
        if (place.y() < 0 && vs == 0)
            place.setY(0);

        Edges m = Edges::Of(QRect(place + QPoint(hs, vs), active->size()));
        for (QMdiSubWindow* other : subWindowList(QMdiArea::CreationOrder))
            if (other != active)
                Snap(m, Edges::Of(other->geometry()));
        if (QPoint(m.left, m.top) != active->pos())
            active->move(m.left, m.top);

        const QPoint p = CursorPosition();
        // A bar never goes beyond the larger of its starting maximum and its current value.
        hBar->setValue(qMin(AutoScrollValue(hs, p.x(), width()), qMax(hEnd, hs)));
        vBar->setValue(qMin(AutoScrollValue(vs, p.y(), height()), qMax(vEnd, vs)));
        const int newHs = hBar->value();
        const int newVs = vBar->value();
        if ((newHs == hs && newVs == vs) || HeldMouseButtons() != Qt::LeftButton)
            return;
        // The loop never returns to the event loop, so the viewport is repainted here to show each
        // scroll step.
        viewport()->repaint();
        // Moving place by the scroll delta keeps place plus the scroll value unchanged for the
        // next pass.
        place += QPoint(hs - newHs, vs - newVs);
    }
}

void ZarvoWorkspace::compactWindows()
{
    const QList<QMdiSubWindow*> frames = subWindowList(QMdiArea::StackingOrder);
    // Frames are stacked at 0,0 with the view at the origin. The first frame in stacking order
    // then keeps that spot if its right edge is below w; every later frame overlaps it and goes to
    // rest.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    for (QMdiSubWindow* frame : frames) {
        frame->move(0, 0);
        qDebug().noquote() << WindowTitle(frame);
    }
    // The packing width is at least 300 pixels, even in a narrow workspace.
    const int w = qMax(width(), MinimumCompactWidth);

    QList<QRect> placed;
    auto isFree = [&placed, w](const QRect& rect) {
        if (rect.right() >= w)
            return false;
        for (const QRect& other : std::as_const(placed))
            if (rect.intersects(other))
                return false;
        return true;
    };
    QList<QMdiSubWindow*> rest;
    for (QMdiSubWindow* frame : frames) {
        if (isFree(frame->geometry()))
            placed.append(frame->geometry());
        else
            rest.append(frame);
    }
    // Each remaining frame tries the spots right of and below every placed rect and takes the
    // highest free one, the leftmost on ties. Example: a 200x100 rect is placed at 0,0, w is 300,
    // and a 150x50 frame arrives. The spot to the right would end at 349, which is not free, so
    // the frame goes to 0,100.
    for (QMdiSubWindow* frame : std::as_const(rest)) {
        bool found = false;
        QPoint best(32767, 32767);
        for (const QRect& r : std::as_const(placed)) {
            const QRect candidates[] = {QRect(QPoint(r.right() + 1, r.top()), frame->size()),
                                        QRect(QPoint(r.left(), r.bottom() + 1), frame->size())};
            for (const QRect& candidate : candidates) {
                if (!isFree(candidate))
                    continue;
                if (candidate.top() < best.y() || (candidate.top() == best.y() && candidate.left() < best.x())) {
                    best = candidate.topLeft();
                    found = true;
                }
            }
        }
        // With no free candidate, the frame starts a new row at x 0 under the lowest placed rect,
        // or at 0,0 when nothing is placed yet.
        if (!found) {
            int bottom = -1;
            for (const QRect& r : std::as_const(placed))
                bottom = qMax(bottom, r.bottom());
            best = QPoint(0, bottom + 1);
        }
        frame->move(best);
        qDebug().nospace() << "moving \"" << qPrintable(WindowTitle(frame)) << "\" to " << best;
        placed.append(frame->geometry());
    }
}

bool ZarvoWorkspace::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // The scroll area leaves drag events to its viewport; the workspace takes them itself.
        return QWidget::event(event);
    default:
        return QMdiArea::event(event);
    }
}

void ZarvoWorkspace::dragEnterEvent(QDragEnterEvent* event)
{
    const QByteArray typeName = SummarySourceType.toLatin1();
    // A drag is accepted only when a copy is possible and the data stored under SummarySourceType
    // equals that type's own name in Latin-1. Giving the whole widget as the rectangle means Qt
    // need not ask again while the drag moves inside it.
    if ((event->possibleActions() & Qt::CopyAction) && event->mimeData()->data(SummarySourceType) == typeName)
        event->accept(QRect(0, 0, width(), height()));
    else
        event->ignore(QRect(0, 0, width(), height()));
}

void ZarvoWorkspace::dropEvent(QDropEvent* event)
{
    // The drag source opens the dropped row's tool; it learns the target from the drag.
    event->accept();
}
