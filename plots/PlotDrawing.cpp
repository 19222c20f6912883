/*
 * Keeps the switch between fast and plain plot drawing in one file-level flag, and measures text
 * boxes.
 */
#include "PlotDrawing.h"

#include <QPainter>

namespace
{
bool literalDrawing = false;
}

void PlotDrawing::SetLiteral(bool on)
{
    literalDrawing = on;
}

bool PlotDrawing::Literal()
{
    return literalDrawing;
}

QRect PlotDrawing::TextBox(QPainter* painter, const QString& text, int flags)
{
    return painter->boundingRect(QRect(0, 0, 0, 0), flags, text);
}
