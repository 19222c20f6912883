#pragma once

#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

class QPainter;

// The plots draw through fast paths that give exactly the pixels of the plain
// drawing. Tests switch the plain drawing on to compare the two.
namespace PlotDrawing
{
void SetLiteral(bool on);
bool Literal();

// A length in inches of the device, truncated to whole pixels.
inline int Inches(double inches, int dpi)
{
    return int(inches * dpi);
}

// A computed pixel position truncated toward zero; positions far outside any
// device stay representable.
inline int ToPixel(double value)
{
    return std::isnan(value) ? 0 : int(std::clamp(value, -1e9, 1e9));
}

// The box a text needs in the painter's font, at (0, 0).
QRect TextBox(QPainter* painter, const QString& text, int flags = Qt::AlignLeft | Qt::AlignTop);
}
