#pragma once

#include <QColor>

// The colours and pen settings of one way of drawing a generic graph: on
// screen, on a two-colour printer or on a colour printer.
class GenericGraphColorScheme
{
public:
    static constexpr int TraceCount = 16;

    // The defaults of the three schemes.
    static GenericGraphColorScheme Screen();
    static GenericGraphColorScheme TwoColorPrinter();
    static GenericGraphColorScheme ColorPrinter();

    QColor background;
    QColor gridColor;
    int gridPenStyle = Qt::SolidLine;
    // Widths in points; 0 is one device pixel.
    int gridPenWidth = 0;
    QColor axisColor;
    int axisPenWidth = 0;
    QColor traceLineColor[TraceCount];
    // Used only off the frequency axis, which always draws solid.
    int tracePenStyle[TraceCount];
    QColor traceFillColor[TraceCount];
    int traceLineWidth[TraceCount];
    QColor surroundColor;
    QColor progressColor;
    QColor markerPassColor;

private:
    GenericGraphColorScheme() = default;
};
