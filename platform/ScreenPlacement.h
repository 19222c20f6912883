#pragma once

#include <QList>
#include <QRect>

// A window rectangle that can be seen: unchanged when it lies within the
// screens' available areas (screens is empty: unchanged too); otherwise moved,
// and shrunk where it is larger, into the screen it overlaps most (the first
// screen when it overlaps none). A rectangle saved on a larger or absent
// monitor would otherwise open the window off-screen.
QRect ClampToScreens(const QRect& window, const QList<QRect>& screens);
