/*
 * Keeps a window rectangle visible. The screens are united into one region to test whether they
 * cover the window completely. If they do not, the window is fitted into the screen it overlaps
 * most, by both size and position.
 */
#include "ScreenPlacement.h"

#include <QRegion>

QRect ClampToScreens(const QRect& window, const QList<QRect>& screens)
{
    if (screens.isEmpty() || window.isEmpty())
        return window;
    QRegion visible;
    for (const QRect& screen : screens)
        visible += screen;
    // A window that spans two adjacent screens counts as covered.
    if ((QRegion(window) - visible).isEmpty())
        return window;

    QRect target = screens.first();
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(window);
        // The product is taken in 64 bits. A window that overlaps no screen gives area 0
        // everywhere, so the first screen stays the target.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            target = screen;
        }
    }
    const int width = qMin(window.width(), target.width());
    const int height = qMin(window.height(), target.height());
    // Example: left 2000 and width 900 on a screen from 0 to 1280 gives an upper bound of 1280 -
    // 900 = 380, so left becomes 380.
    const int left = qBound(target.left(), window.left(), target.left() + target.width() - width);
    const int top = qBound(target.top(), window.top(), target.top() + target.height() - height);
    return QRect(left, top, width, height);
}
