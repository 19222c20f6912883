/*
 * The default colours and pen widths of the three drawing schemes, one factory each. Every factory
 * sets every field, and FillTraces gives all 16 traces the same line colour, fill, width and a
 * solid style. The screen scheme uses width 0 (one device pixel) for the grid, axis and traces and
 * a grey surround. Both printer schemes use width 1 for the grid and axis, width 2 for traces and
 * a white surround; they differ only in trace line and fill colours.
 */
#include "GenericGraphColorScheme.h"

namespace
{
// It returns the pointer it was given, and the factories ignore that return value.
GenericGraphColorScheme* FillTraces(GenericGraphColorScheme* scheme, const QColor& line, const QColor& fill, int width)
{
    for (int i = 0; i < GenericGraphColorScheme::TraceCount; ++i) {
        scheme->traceLineColor[i] = line;
        scheme->tracePenStyle[i] = Qt::SolidLine;
        scheme->traceFillColor[i] = fill;
        scheme->traceLineWidth[i] = width;
    }
    return scheme;
}
}

GenericGraphColorScheme GenericGraphColorScheme::Screen()
{
    GenericGraphColorScheme scheme;
    scheme.background = Qt::white;
    scheme.gridColor = QColor(128, 128, 128);
    scheme.gridPenStyle = Qt::SolidLine;
    scheme.gridPenWidth = 0;
    scheme.axisColor = Qt::white;
    scheme.axisPenWidth = 0;
    FillTraces(&scheme, Qt::red, QColor(192, 128, 128), 0);
    scheme.surroundColor = QColor(132, 132, 132);
    scheme.progressColor = Qt::red;
    scheme.markerPassColor = Qt::black;
    return scheme;
}

GenericGraphColorScheme GenericGraphColorScheme::TwoColorPrinter()
{
    GenericGraphColorScheme scheme;
    scheme.background = Qt::white;
    scheme.gridColor = QColor(192, 192, 192);
    scheme.gridPenStyle = Qt::SolidLine;
    scheme.gridPenWidth = 1;
    scheme.axisColor = Qt::black;
    scheme.axisPenWidth = 1;
    FillTraces(&scheme, QColor(64, 64, 64), Qt::white, 2);
    scheme.surroundColor = Qt::white;
    scheme.progressColor = Qt::black;
    scheme.markerPassColor = Qt::black;
    return scheme;
}

GenericGraphColorScheme GenericGraphColorScheme::ColorPrinter()
{
    GenericGraphColorScheme scheme;
    scheme.background = Qt::white;
    scheme.gridColor = QColor(192, 192, 192);
    scheme.gridPenStyle = Qt::SolidLine;
    scheme.gridPenWidth = 1;
    scheme.axisColor = Qt::black;
    scheme.axisPenWidth = 1;
    FillTraces(&scheme, Qt::red, QColor(192, 192, 192), 2);
    scheme.surroundColor = Qt::white;
    scheme.progressColor = Qt::black;
    scheme.markerPassColor = Qt::black;
    return scheme;
}
