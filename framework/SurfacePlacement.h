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

// Where a new floating window with a frame of the given size opens: centred
// over owner (the main window's frame) and moved into screen, then set off
// diagonally by step, first down and right, then up and left, to the first
// place within screen that covers no part of the top band (step high) of any
// of the others, so that no window hides another. When there is none, the
// centred place.
QPoint FindFloatingPosition(const QSize& size, const QRect& owner, const QRect& screen, const QList<QRect>& others,
                            int step);
