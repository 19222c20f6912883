#include "SurfacePlacement.h"

#include <algorithm>

QPoint FindSurfacePosition(const QSize& size, const QList<QRect>& others, int surfaceWidth)
{
    QRect candidate(QPoint(0, 0), size);
    QList<QPoint> tried;
    // A candidate only passes each frame a few times in any sane arrangement.
    const int maxSteps = 8 * (others.size() + 1);
    for (int step = 0;; ++step) {
        auto hit = std::find_if(others.begin(), others.end(),
                                [&candidate](const QRect& frame) { return frame.intersects(candidate); });
        if (hit == others.end())
            return candidate.topLeft();
        if (step == maxSteps)
            break;
        tried.append(candidate.topLeft());
        if (hit->right() + size.width() <= surfaceWidth)
            candidate.moveTo(hit->right() + 1, hit->top());
        else if (tried.contains(QPoint(0, hit->bottom() + 1)))
            candidate.moveTo(hit->left(), hit->bottom() + 1);
        else
            candidate.moveTo(0, hit->bottom() + 1);
    }
    int bottom = -1;
    for (const QRect& frame : others)
        bottom = std::max(bottom, frame.bottom());
    return QPoint(0, bottom + 1);
}

QPoint FindFloatingPosition(const QSize& size, const QRect& owner, const QRect& screen, const QList<QRect>& others,
                            int step)
{
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(owner.center());
    // A window larger than the screen keeps its top left corner on it.
    centred.moveLeft(std::max(screen.left(), std::min(centred.left(), screen.right() + 1 - size.width())));
    centred.moveTop(std::max(screen.top(), std::min(centred.top(), screen.bottom() + 1 - size.height())));
    const auto hidesNone = [&others, step](const QRect& candidate) {
        return std::none_of(others.begin(), others.end(), [&candidate, step](const QRect& other) {
            // Any part of another's title band under the new window hides it:
            // a shorter window centred lower covers all but a sliver of it.
            return candidate.intersects(QRect(other.topLeft(), QSize(other.width(), std::min(step, other.height()))));
        });
    };
    if (step <= 0 || hidesNone(centred))
        return centred.topLeft();
    for (const int direction : {1, -1}) {
        for (int k = 1;; ++k) {
            const QRect candidate = centred.translated(direction * k * step, direction * k * step);
            if (!screen.contains(candidate))
                break;
            if (hidesNone(candidate))
                return candidate.topLeft();
        }
    }
    return centred.topLeft();
}
