/*
 * Draws one waterfall plot of signal levels over time. Rows stand at points along a slanted floor
 * that runs from a back edge towards the front, and each row shows a bar per sampled column,
 * coloured from the legend's gradient. Draw works out a Geometry from the rectangle and the
 * layout, then draws the label rows, markers, frame and rows, and on the last plot the time texts
 * and legend. Columns take their levels from GetLevelAt, which caches a column-to-channel map in
 * m_columnMap; SetFrequencyRange clears that map. As defined here, the row hooks give no keys, no
 * levels and no progress.
 */
#include "WaterfallPlot.h"

#include "CWaterfallLayout.h"
#include "CalcAxisStep.h"
#include "PlotDrawing.h"
#include "ZarvoClock.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
constexpr double DegreesToRadians = M_PI / 180.0;

// One row ready to draw: its base point on the floor and its bar heights per
// sampled column.
struct BarRow
{
    int x = 0;
    int y = 0;
    std::vector<int> heights;
};

// Writes the bars of the rows straight into a layer image and draws it: each
// pixel gets the colour of the last bar over it, as drawing the bars one by
// one would give. With base points that never move up from one row to the
// next, a newer row covers an older one from the older row's base upwards, so
// going from the newest row back, each column only fills what lies above the
// bars already drawn in it.
void RasterizeRows(QPainter* painter, const std::vector<BarRow>& rows, const QImage& gradient, int q, QImage& layer)
{
    const int F = gradient.height();
    int minX = INT_MAX;
    int maxX = INT_MIN;
    int minY = INT_MAX;
    int maxY = INT_MIN;
    // Screen y grows downwards, so rows whose base y never decreases are rows whose base never
    // moves up, the case the back-to-front fill relies on.
    bool descending = true;
    for (size_t r = 0; r < rows.size(); ++r) {
        const BarRow& row = rows[r];
        if (r > 0 && row.y < rows[r - 1].y)
            descending = false;
        if (row.heights.empty())
            continue;
        minX = std::min(minX, row.x);
        maxX = std::max(maxX, row.x + int(row.heights.size() - 1) * q);
        minY = std::min(minY, row.y - F);
        maxY = std::max(maxY, row.y - 1);
    }
    if (minX > maxX || minY > maxY)
        return;
    const int width = maxX - minX + 1;
    const int height = maxY - minY + 1;
    // The layer is kept between calls and only ever grows, so only the part used this time is
    // cleared.
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || layer.width() < width || layer.height() < height)
        layer = QImage(std::max(width, layer.width()), std::max(height, layer.height()),
                       QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        std::memset(layer.scanLine(y), 0, size_t(width) * sizeof(QRgb));

    std::vector<QRgb> colors(static_cast<size_t>(F));
    // A bar pixel takes the gradient entry F - (base - y): with F 100 and base 500, the pixel at y
    // 499 takes entry 99 and the pixel at y 450 takes entry 50.
    for (int j = 0; j < F; ++j)
        colors[size_t(j)] = reinterpret_cast<const QRgb*>(gradient.constScanLine(j))[0];
    QRgb* bits = reinterpret_cast<QRgb*>(layer.bits());
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto fill = [&](int x, int base, int top, int bottom) {
        QRgb* pixel = bits + (top - minY) * stride + (x - minX);
        for (int y = top; y <= bottom; ++y, pixel += stride)
            *pixel = colors[size_t(F - (base - y))];
    };

    if (descending) {
        // For each column, the highest y already filled by a newer row; INT_MAX means nothing has
        // been filled yet.
        std::vector<int> covered(size_t(width), INT_MAX);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            for (size_t i = 0; i < row->heights.size(); ++i) {
                const int h = row->heights[i];
                if (h <= 0)
                    continue;
                const int x = row->x + int(i) * q;
                int& coveredTop = covered[size_t(x - minX)];
                const int top = row->y - h;
                // A bar is cut off just above the top already filled in its column, so pixels from
                // newer rows stay. Each bar here is one pixel wide.
                const int bottom = std::min(row->y - 1, coveredTop == INT_MAX ? INT_MAX : coveredTop - 1);
                if (top <= bottom)
                    fill(x, row->y, top, bottom);
                coveredTop = std::min(coveredTop, top);
            }
        }
    } else {
        // Oldest first, so later rows overwrite earlier ones just as separate bar drawing would.
        for (const BarRow& row : rows) {
            for (size_t i = 0; i < row.heights.size(); ++i) {
                if (row.heights[i] > 0)
                    fill(row.x + int(i) * q, row.y, row.y - row.heights[i], row.y - 1);
            }
        }
    }
    // Only the used corner of the possibly larger layer is drawn.
    painter->drawImage(QPoint(minX, minY), layer, QRect(0, 0, width, height));
}
}

// Filled by Draw from the plot rectangle and the layout; every drawing helper reads its positions
// from it.
struct WaterfallPlot::Geometry
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int m = 0;
    int t = 0;
    int r = 0;
    int H = 0;
    int yb = 0;
    int F = 0;
    int E = 0;
    int o = 0;
    int I = 0;
    double g = 0;
    int xb = 0;
    int yk = 0;
    int from = 0;
    int to = 0;
    QRect toBox;
    QRect fromBox;
};

WaterfallPlot::WaterfallPlot() = default;
WaterfallPlot::~WaterfallPlot() = default;

// With no keys, DrawRows returns before building any row; GetRow leaves the levels untouched and
// GetProgress of 0 draws no sweep line.
void WaterfallPlot::GetRowKeys(int, int, std::vector<int>* keys)
{
    if (keys)
        keys->clear();
}

void WaterfallPlot::GetRow(int, std::vector<float>*)
{
}

double WaterfallPlot::GetProgress()
{
    return 0;
}

void WaterfallPlot::SetFrequencyRange(double low, double high)
{
    m_lowFrequency = low;
    m_highFrequency = high;
    // The channel map belongs to the old range and is rebuilt on the next GetLevelAt.
    m_columnMap.clear();
}

void WaterfallPlot::GetFrequencyRange(double* low, double* high) const
{
    if (low)
        *low = m_lowFrequency;
    if (high)
        *high = m_highFrequency;
}

double WaterfallPlot::GetLevelAt(int column, int columns, const std::vector<float>& levels)
{
    if (levels.empty() || columns <= 0 || column < 0 || column >= columns)
        return 0;
    if (m_channelized) {
        // The map is rebuilt only when the column count changes. Column k stands for low +
        // k/columns × span: with 100 to 200 over 400 columns, column 100 stands for 125.
        if (int(m_columnMap.size()) != columns) {
            const QVector<float> list = GetFrequencyList();
            m_columnMap.assign(size_t(columns), -1);
            for (int k = 0; k < columns && !list.isEmpty(); ++k) {
                const double f = m_lowFrequency + double(k) / columns * (m_highFrequency - m_lowFrequency);
                int nearest = 0;
                double distance = std::fabs(list[0] - f);
                for (int i = 1; i < list.size(); ++i) {
                    const double d = std::fabs(list[i] - f);
                    if (d < distance) {
                        distance = d;
                        nearest = i;
                    }
                }
                // A column takes its nearest channel only within 0.25 of its frequency; otherwise
                // it stays -1 and shows nothing.
                if (distance <= 0.25)
                    m_columnMap[size_t(k)] = nearest;
            }
        }
        // A row shorter than the channel list (or a map of an older list)
        // leaves the missing channels bare.
        const int i = m_columnMap[size_t(column)];
        return i < 0 || size_t(i) >= levels.size() ? 0 : levels[size_t(i)];
    }

    // Column c shows samples c × n / columns up to the next column's first:
    // every sample falls into exactly one column, the last ones into the last.
    const qint64 n = qint64(levels.size());
    // With 1000 samples over 400 columns, column 1 covers samples 2 to 4. With 3 samples over 10
    // columns, column 4 gets begin 1 and an end raised to 2, so no range is empty. The 64-bit n
    // keeps column × n from overflowing.
    const size_t begin = size_t(column * n / columns);
    const size_t end = std::max(size_t((column + 1) * n / columns), begin + 1);
    return *std::max_element(levels.begin() + long(begin), levels.begin() + long(end));
}

int WaterfallPlot::ColumnX(const Geometry& g, double frequency) const
{
    // The low frequency maps to x0 and the high one to x0 + I + 1: with 100 to 200 and I 399, 150
    // lands at x0 + 200.
    return PlotDrawing::ToPixel((frequency - m_lowFrequency) / (m_highFrequency - m_lowFrequency) * (g.I + 1)) + g.x0;
}

void WaterfallPlot::Draw(QPainter* painter, const QRect& rect, CWaterfallLayout* layout, int flags)
{
    if (!painter || !layout)
        return;
    const bool first = flags & FirstPlot;
    const bool last = flags & LastPlot;
    const QVector<QString> names = GetChannelNames();
    const QVector<float> frequencies = GetFrequencyList();
    const QString strong = QStringLiteral("Strong (%1)").arg(QString::number(-40.0, 'g'));
    const QString average = QStringLiteral("Average (%1)").arg(QString::number(-70.0, 'g'));
    const QString weak = QStringLiteral("Weak (%1)").arg(QString::number(-100.0, 'g'));

    painter->setFont(layout->m_plotFont);
    painter->setPen(QPen(layout->m_textColor, 0));

    Geometry g;
    g.from = layout->m_from;
    g.to = layout->m_to;
    // Without a time range the plot shows the last 300 seconds up to now.
    if (g.from == 0 || g.to == 0) {
        g.to = int(ZarvoClock::Current()->UtcMsSinceEpoch() / 1000);
        g.from = g.to - 300;
    }

    const double slant = layout->m_slant * DegreesToRadians;
    g.x0 = rect.left();
    g.y0 = rect.top();
    g.x1 = rect.right();
    g.y1 = rect.bottom();
    g.m = layout->m_margin;
    g.t = g.y0 + g.m;
    g.r = g.x1 - g.m;
    // The floor's height between the margins, less the two label rows under it; yb is its front
    // line.
    g.H = (g.y1 - g.m) - g.t - 1 - layout->m_rowA - layout->m_rowB;
    g.yb = g.t + g.H - 1;
    // F is the part of that height given to bars, and E is the rest, the floor's depth. o is the
    // floor's horizontal offset from WaterfallBackOffset, and g its slanted length, E /
    // sin(slant).
    g.F = int(g.H * layout->m_barShare);
    g.E = g.H - g.F;
    g.o = WaterfallBackOffset(g.E, layout->m_slant);
    g.I = g.r - g.o - g.x0 + 1;
    g.g = g.E / std::sin(slant);
    // The back-left corner of the floor is (xb, yk), up and to the right of the front-left corner
    // (x0, yb).
    g.xb = g.x0 + g.o;
    g.yk = g.t + g.F;

    // The last plot also needs its from and to boxes to fit in the floor's depth.
    const bool tooSmall = g.I <= 1 || g.r - g.x0 + 1 <= 1 || g.H <= 1
                          || (last ? layout->m_fromBox.height() + layout->m_toBox.height() >= g.E : g.E <= 2);
    if (tooSmall) {
        painter->drawText(QRect(QPoint(g.x0, g.t), QPoint(g.r, g.y1 - g.m)),
                          Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, layout->m_tooSmallText);
        return;
    }

    if (last) {
        g.fromBox = layout->m_fromBox;
        g.fromBox.moveTopLeft(QPoint(g.r + 1, g.yk));
        const int h = layout->m_toBox.height();
        g.toBox = layout->m_toBox;
        // The to box moves right by h / tan(slant) so that it sits along the slanted right edge.
        g.toBox.moveTopLeft(QPoint(g.x0 + g.I + int(h / std::tan(slant)), g.yb + 1 - h));
        painter->drawText(g.fromBox, 0, layout->m_fromText);
        painter->drawText(g.toBox, 0, layout->m_toText);
        const int timeLeft = (g.fromBox.left() + g.toBox.left()) / 2;
        const QRect timeBox(QPoint(timeLeft, g.fromBox.bottom()),
                            QPoint(timeLeft + layout->m_timeBox.width() - 1, g.toBox.top()));
        painter->drawText(timeBox, Qt::AlignVCenter | Qt::TextSingleLine, layout->m_timeText);
    }

    // Mode 1 puts frequencies in row A, 2 channels in row A, 3 frequencies in A and channels in B,
    // 4 channels in A and frequencies in B; other modes draw no label rows.
    const int mode = layout->m_labelMode;
    const int rowATop = g.yb;
    const int rowBTop = g.yb + layout->m_rowA;
    if (mode == 1 || mode == 3)
        DrawFrequencyRow(painter, g, *layout, rowATop, last);
    else if (mode == 4)
        DrawFrequencyRow(painter, g, *layout, rowBTop, last);
    if (mode == 2 || mode == 4)
        DrawChannelRow(painter, g, *layout, rowATop, names, frequencies);
    else if (mode == 3)
        DrawChannelRow(painter, g, *layout, rowBTop, names, frequencies);

    // Without a frequency range there is nowhere to place markers or rows.
    if (m_lowFrequency != 0 && m_highFrequency > m_lowFrequency)
        DrawMarkers(painter, g, *layout);
    DrawFrame(painter, g, flags);
    if (m_lowFrequency != 0)
        DrawRows(painter, g, *layout);

    if (last) {
        // The legend image is turned into a pixmap once and kept in the layout.
        if (layout->m_legendPixmap.isNull())
            layout->m_legendPixmap = QPixmap::fromImage(layout->m_legendImage);
        const int left = g.x1 + layout->m_fromBox.width();
        const QRect bar(QPoint(left, g.t), QPoint(left + layout->m_legendBarWidth, g.y1 - g.m));
        painter->drawPixmap(bar, layout->m_legendPixmap);
        const QRect texts(QPoint(bar.right(), g.t), QPoint(left + g.m + layout->m_legendTextWidth, g.y1 - g.m));
        // The three texts share one rectangle and sit at its top, middle and bottom.
        painter->drawText(texts, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, strong);
        painter->drawText(texts, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, average);
        painter->drawText(texts, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, weak);
    }
}

void WaterfallPlot::DrawFrequencyRow(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout, int top,
                                     bool last)
{
    // The width of a typical label sets how close major ticks may come; decimals follow the step's
    // power of ten, at most 5.
    const QRect templateBox = PlotDrawing::TextBox(painter, QStringLiteral("888.888"), 0);
    const int tw = templateBox.width();
    const int th = templateBox.height();
    const int major = layout.m_majorTickLength;
    int power = 0;
    int mantissa = 0;
    const double step = CalcAxisStep(g.I + 1, m_highFrequency - m_lowFrequency, tw, &power, &mantissa);
    const int decimals = std::min(std::abs(power), 5);
    const int minors = MinorTickIntervals(mantissa);
    const AxisTicks ticks = EnumerateAxisTicks(step, m_lowFrequency, m_highFrequency);
    for (long long k = 0; k < ticks.count; ++k) {
        const double v = ticks.Value(k);
        const int x = ColumnX(g, v);
        // Ticks outside the floor's width are skipped, and a label is drawn only when its whole
        // box fits.
        if (g.x0 <= x && x < g.x0 + g.I) {
            painter->drawLine(x, top + major, x, top);
            // In the row just under the floor, each tick also runs up the floor to its back edge.
            if (top == g.yb)
                painter->drawLine(x, g.yb, x + g.o, g.yk);
            const QRect box(QPoint(x - (tw + 1) / 2, top + major), QPoint(x + (tw + 1) / 2, top + major + th));
            if (box.left() >= g.x0 && box.right() < g.x0 + g.I)
                painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(v, 'f', decimals));
        }
        // minors intervals give minors - 1 minor ticks between two major ones.
        for (int j = 1; j < minors; ++j) {
            const int xm = ColumnX(g, v + j * step / minors);
            if (g.x0 <= xm && xm < g.x0 + g.I)
                painter->drawLine(xm, top, xm, top + layout.m_minorTickLength);
        }
    }
    if (last) {
        const QString unit = QStringLiteral("MHz");
        QRect box = PlotDrawing::TextBox(painter, unit, 0);
        box.moveTopLeft(QPoint(g.x0 + g.I + 2, top + major));
        painter->drawText(box, 0, unit);
    }
}

void WaterfallPlot::DrawChannelRow(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout, int top,
                                   const QVector<QString>& names, const QVector<float>& frequencies)
{
    const int major = layout.m_majorTickLength;
    if (m_highFrequency > m_lowFrequency) {
        int lastTick = 0;
        QRect lastBox;
        bool anyDrawn = false;
        for (int i = 0; i < names.size() && i < frequencies.size(); ++i) {
            const int x = ColumnX(g, frequencies[i]);
            // A channel closer than the spacing to the last drawn tick gets no tick; a label is
            // skipped when it overlaps the last drawn one widened by 2 pixels.
            if (x - lastTick < layout.m_channelTickSpacing)
                continue;
            painter->drawLine(x, top + major, x, top);
            lastTick = x;
            if (top == g.yb)
                painter->drawLine(x, g.yb, x + g.o, g.yk);
            QRect box = PlotDrawing::TextBox(painter, names[i], 0);
            box.moveTopLeft(QPoint(x - box.width() / 2, top + major));
            if (!anyDrawn || !box.intersects(lastBox)) {
                painter->drawText(box, 0, names[i]);
                lastBox = box.translated(2, 0);
                anyDrawn = true;
            }
        }
    }
    // The title is drawn even when there is no frequency range.
    const QString title = QStringLiteral("Channel");
    QRect box = PlotDrawing::TextBox(painter, title, 0);
    box.moveTopLeft(QPoint(g.x0 + g.I + 2, top + major));
    painter->drawText(box, 0, title);
}

void WaterfallPlot::DrawMarkers(QPainter* painter, const Geometry& g, const CWaterfallLayout& layout)
{
    const QFont saved = painter->font();
    const QPen textPen = painter->pen();
    painter->setFont(layout.m_markerFont);
    const double span = m_highFrequency - m_lowFrequency;
    const int ascent = layout.m_ascent;
    const int n = painter->device()->physicalDpiX() / 36;
    for (const GenericGraphMarker& marker : m_markers) {
        const double p = marker.position;
        const double w = marker.width;
        // Marker positions are offsets from the floor's left edge in 0 to I; a marker whose centre
        // falls outside is skipped, and its edges are cut to the floor.
        int xl = PlotDrawing::ToPixel((p - w / 2 - m_lowFrequency) * g.I / span);
        int xr = PlotDrawing::ToPixel((p + w / 2 - m_lowFrequency) * g.I / span);
        const int xc = PlotDrawing::ToPixel((p - m_lowFrequency) * g.I / span);
        if (xc < 0 || xc >= g.I)
            continue;
        xl = std::max(xl, 0);
        xr = std::min(xr, g.I);
        // A marker wider than the ascent is a filled band across the floor and up the back wall; a
        // narrower one is a single line.
        if (xr - xl > ascent) {
            const QBrush savedBrush = painter->brush();
            painter->setPen(QPen(marker.fillColor, 0));
            painter->setBrush(marker.fillColor);
            const QPoint floor[] = {QPoint(g.x0 + xl, g.yb - 1), QPoint(g.xb + xl, g.yk), QPoint(g.xb + xr, g.yk),
                                    QPoint(g.x0 + xr, g.yb - 1)};
            painter->drawPolyline(floor, 4);
            painter->drawRect(QRect(QPoint(g.xb + xl, g.yk - g.F), QPoint(g.xb + xr, g.yk + 1)));
            painter->setPen(textPen);
            painter->setBrush(savedBrush);
        } else {
            const QPoint line[] = {QPoint(g.x0 + xc, g.yb - 1), QPoint(g.xb + xc, g.yk),
                                   QPoint(g.xb + xc, g.yk - g.F)};
            painter->drawPolyline(line, 3);
        }
        painter->save();
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(Qt::white);
        // The text is rotated to read upwards, centred halfway up the back wall, over an opaque
        // white background.
        painter->translate(g.xb + xc + ascent / 2, g.yk - g.F / 2);
        painter->rotate(-90);
        painter->drawText(QPoint(0, 0), marker.text);
        painter->restore();
        // A square tag, one ascent wide, sits dpi/36 pixels below the top of the back wall.
        const QRect tag(QPoint(g.xb + xc - ascent / 2, g.yk - g.F + n),
                        QPoint(g.xb + xc + ascent / 2, g.yk - g.F + n + ascent));
        painter->fillRect(tag, marker.tagColor);
        const QBrush savedBrush = painter->brush();
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(tag);
        painter->setBrush(savedBrush);
    }
    painter->setFont(saved);
}

void WaterfallPlot::DrawFrame(QPainter* painter, const Geometry& g, int flags)
{
    const bool first = flags & FirstPlot;
    const bool last = flags & LastPlot;
    QPainterPath path;
    // Only the first plot draws the left edges and only the last the right edge of the back wall,
    // so plots side by side do not draw their shared edges twice.
    if (first) {
        path.moveTo(g.xb, g.yk);
        path.lineTo(g.xb, g.yk - g.F);
    } else {
        path.moveTo(g.xb, g.yk - g.F);
    }
    path.lineTo(g.xb + g.I, g.yk - g.F);
    if (last)
        path.lineTo(g.xb + g.I, g.yk);
    path.moveTo(g.xb + g.I, g.yk);
    path.lineTo(g.xb, g.yk);
    if (first) {
        path.lineTo(g.x0, g.yb - 1);
        path.lineTo(g.x0, g.yb - 1 - g.F);
        path.lineTo(g.xb, g.yk - g.F);
    }
    path.moveTo(g.xb + g.I, g.yk);
    path.lineTo(g.x0 + g.I, g.yb - 1);
    path.moveTo(g.x0, g.yb - 1);
    // On the last plot the front and back lines run on to the to and from boxes.
    path.lineTo(last ? g.toBox.right() : g.x0 + g.I, g.yb - 1);
    path.moveTo(g.xb + g.I, g.yk);
    path.lineTo(last ? g.fromBox.right() : g.r, g.yk);
    const QBrush savedBrush = painter->brush();
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->setBrush(savedBrush);
}

void WaterfallPlot::DrawRows(QPainter* painter, const Geometry& g, CWaterfallLayout& layout)
{
    const int F = g.F;
    if (F <= 0)
        return;
    const int rx = painter->device()->physicalDpiX();
    // Columns are sampled every q pixels, one point at the device's resolution and at least 1;
    // bars are q wide on paper and one pixel wide on screen.
    const int q = std::max(rx / 72, 1);
    const int barWidth = layout.m_onPaper ? q : 1;
    const double slant = layout.m_slant * DegreesToRadians;
    // The gradient is the legend image's first column scaled to F rows, entry 0 at the top.
    const QImage gradient = layout.m_legendImage.copy(0, 0, 1, 255)
                                .scaled(1, F)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);

    std::vector<int> keys;
    GetRowKeys(g.from, g.to, &keys);
    if (keys.empty())
        return;

    // Every row's base point on the floor and its bar heights.
    std::vector<float> levels;
    std::vector<BarRow> rows;
    rows.reserve(keys.size());
    for (int key : keys) {
        GetRow(key, &levels);
        // phi goes from 0 at the start of the time range to 1 at its end, and d moves the row that
        // far along 95% of the floor: later rows stand further towards the front.
        const double phi = g.to == g.from ? 1.0 : double(key - g.from) / (double(g.to) - g.from);
        const double d = phi * 0.95 * g.g;
        BarRow row;
        row.x = std::max(PlotDrawing::ToPixel(g.xb - d * std::cos(slant)), g.x0);
        // The base point is kept inside the floor, at or right of x0 and above the front line.
        row.y = std::min(PlotDrawing::ToPixel(g.yk + d * std::sin(slant)), g.yb - 1);
        row.heights.reserve(size_t(g.I / q + 1));
        for (int c = 0; c < g.I; c += q)
            row.heights.push_back(std::clamp(int(GetLevelAt(c, g.I, levels) * F), 0, F));
        rows.push_back(std::move(row));
    }
    // The last row is copied before the merge below moves rows away.
    const BarRow newest = rows.back();

    if (PlotDrawing::Literal()) {
        const QPixmap pixmap = QPixmap::fromImage(gradient);
        for (const BarRow& row : rows) {
            for (size_t i = 0; i < row.heights.size(); ++i) {
                const int h = row.heights[i];
                if (h > 0)
                    painter->drawPixmap(QRect(row.x + int(i) * q, row.y - h, barWidth, h), pixmap,
                                        QRect(0, F - h, 1, h));
            }
        }
    } else {
        // Rows standing on one base point cover each other's bars from the
        // same pixel upwards in the same colours: the tallest bar shows.
        std::vector<BarRow> merged;
        // Merged rows have equal height counts because every row samples the same columns.
        for (BarRow& row : rows) {
            if (!merged.empty() && merged.back().x == row.x && merged.back().y == row.y) {
                std::vector<int>& heights = merged.back().heights;
                for (size_t i = 0; i < heights.size(); ++i)
                    heights[i] = std::max(heights[i], row.heights[i]);
            } else {
                merged.push_back(std::move(row));
            }
        }

        const QTransform& transform = painter->transform();
        const bool integralTranslation = transform.type() <= QTransform::TxTranslate
                                         && transform.dx() == std::trunc(transform.dx())
                                         && transform.dy() == std::trunc(transform.dy());
        // The image path writes device pixels directly, so it is used only on screen and when the
        // painter moves by whole pixels without scaling.
        if (layout.m_onPaper || !integralTranslation) {
            const QPixmap pixmap = QPixmap::fromImage(gradient);
            for (const BarRow& row : merged) {
                for (size_t i = 0; i < row.heights.size(); ++i) {
                    const int h = row.heights[i];
                    if (h > 0)
                        painter->drawPixmap(QRect(row.x + int(i) * q, row.y - h, barWidth, h), pixmap,
                                            QRect(0, F - h, 1, h));
                }
            }
        } else {
            RasterizeRows(painter, merged, gradient, q, layout.m_barLayer);
        }
    }

    // The top of the newest row as far as the current sweep has come.
    if (!layout.m_onPaper) {
        const double progress = GetProgress();
        const std::vector<int>& heights = newest.heights;
        QPoint previous(newest.x + q, newest.y - (heights.empty() ? 0 : heights[0]));
        for (size_t i = 1; i < heights.size(); ++i) {
            const int c = int(i) * q;
            // The line goes along the tops of the newest row's bars, column by column, and stops
            // at the first column whose place in the width is not below the progress: 0 draws
            // nothing and 0.5 about half.
            if (!(double(c) / (g.I - 1) < progress))
                break;
            const QPoint top(newest.x + c, newest.y - heights[i]);
            painter->drawLine(previous, top);
            painter->drawLine(top, QPoint(newest.x + c + q, top.y()));
            previous = QPoint(newest.x + c + q, top.y());
        }
    }
}
