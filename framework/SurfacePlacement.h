#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// A free place for a new window of the given size on a control surface that is
// surfaceWidth pixels wide and holds the frames others (in creation order):
// from the top left corner, the candidate moves right of each frame it hits,
// or down to the next row when it would not fit. The search is bounded; when
// it does not settle, the window goes below every frame.
QPoint FindSurfacePosition(const QSize& size, const QList<QRect>& others, int surfaceWidth);
