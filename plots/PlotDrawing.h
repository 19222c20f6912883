#pragma once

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
}
