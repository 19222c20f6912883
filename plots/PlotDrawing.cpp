#include "PlotDrawing.h"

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
