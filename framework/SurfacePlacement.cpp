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
