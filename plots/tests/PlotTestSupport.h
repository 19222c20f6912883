#pragma once

#include "CPlotOwner.h"
#include "GenericGraph.h"
#include "PlotDrawing.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <vector>

// The tool side of the plot windows, filled by the test.
class FakePlotOwner : public CPlotOwner
{
public:
    void GetPlots(std::vector<CGraph*>* out) override { *out = plots; }
    void GetPrintPlots(std::vector<CGraph*>* out) override { *out = printPlots; }
    void GetTimeWindow(int* f, int* t) override
    {
        *f = from;
        *t = to;
    }

    std::vector<CGraph*> plots;
    std::vector<CGraph*> printPlots;
    int from = 0;
    int to = 0;
};

// Switches the plain drawing on while it lives.
class LiteralDrawing
{
public:
    LiteralDrawing() { PlotDrawing::SetLiteral(true); }
    ~LiteralDrawing() { PlotDrawing::SetLiteral(false); }
};

// A raster image of 96 dots per inch filled with one colour.
inline QImage BlankImage(int width, int height, QColor fill = QColor(255, 0, 255))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(fill);
    return image;
}

inline QImage Paint(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QImage image = BlankImage(width, height);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// The plot area of a generic graph drawn into rect on a 96-dpi device.
inline QRect ExpectedPlotArea(const QRect& rect, int labelMode, bool withYLabels = true, double leftMargin = 1.1,
                              int handleHeight = -1)
{
    const int dpi = 96;
    const double bottom = labelMode == 0 ? 0 : labelMode <= 2 ? 0.33 : 0.55;
    QRect plot;
    plot.setLeft(rect.left() + (withYLabels ? int(dpi * leftMargin) : 0));
    plot.setRight(int(rect.right() - 0.1 * dpi));
    plot.setTop(rect.top() + int(0.3 * dpi));
    plot.setBottom(rect.bottom() - int((bottom + 0.1) * dpi) + 1);
    if (handleHeight >= 0)
        plot.setTop(plot.top() + handleHeight + 1);
    return plot;
}

// Pixels of the image inside rect that differ from colour.
inline int CountOther(const QImage& image, const QRect& rect, QColor color)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixelColor(x, y) != color;
    return count;
}

inline int CountColor(const QImage& image, const QRect& rect, QColor color)
{
    const QRect r = rect.intersected(image.rect());
    return r.width() * r.height() - CountOther(image, rect, color);
}
