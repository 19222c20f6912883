// How a generic graph draws itself: one routine for screen and paper, laid out
// in inches and points of the painter's device.
#include "GenericGraph.h"

#include "CalcAxisStep.h"
#include "PlotDrawing.h"
#include "PrintPageFrame.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// A value row carries numbered ticks from CalcAxisStep; a channel row carries the owner's channel
// names.
enum RowKind { ValueRow, ChannelRow };

// Bottom room for the label rows, inches.
double LabelRowsAllowance(int labelMode)
{
    // Modes 1 and 2 draw one row and modes 3 and 4 draw two (see LabelRows), each row allowed 0.22
    // inch plus 0.11 inch for the bracket line. The two switches must stay in step, or rows are
    // drawn past the room left for them.
    switch (labelMode) {
    case 1:
    case 2:
        return 0.22 + 0.11;
    case 3:
    case 4:
        return 0.44 + 0.11;
    default:
        return 0;
    }
}

std::vector<RowKind> LabelRows(int labelMode)
{
    switch (labelMode) {
    case 1:
        return {ValueRow};
    case 2:
        return {ChannelRow};
    case 3:
        return {ValueRow, ChannelRow};
    case 4:
        return {ChannelRow, ValueRow};
    default:
        return {};
    }
}

// Joining overlapping strokes into one leaves the pixels unchanged only when each stroke fully
// covers what is under it. A translucent or patterned pen would show its overlaps.
bool Opaque(const QPen& pen)
{
    return pen.color().alpha() == 255 && pen.brush().style() == Qt::SolidPattern;
}
}

// Per-draw state. R is the whole drawing rectangle, P the plot area, strip the handle row (set on
// screen only), and H the font's line height; pen widths are already in device pixels.
struct GenericGraph::Context
{
    QPainter* painter = nullptr;
    bool onScreen = true;
    bool withYLabels = true;
    int dpiX = 96;
    int dpiY = 96;
    QRect R;
    QRect P;
    QRect strip;
    const GenericGraphColorScheme* scheme = nullptr;
    QFont plotFont;
    int H = 0;
    QPen axisPen;
    QPen gridPen;
    QPen progressPen;
    QPen tracePens[TraceCount];
    QBrush traceBrushes[TraceCount];

    int InchX(double inches) const { return PlotDrawing::Inches(inches, dpiX); }
    int InchY(double inches) const { return PlotDrawing::Inches(inches, dpiY); }
    // Points use 72 per inch and the vertical DPI with integer division: 2 points at 96 dpi give
    // 192/72 = 2, and 1 point gives 1.
    int Points(int points) const { return points * dpiY / 72; }
};

void GenericGraph::Draw(QPainter* painter, const QRect& rect, bool withYLabels)
{
    // DrawInto reads the DPI from the device, so nothing is drawn without one.
    if (painter && painter->device())
        DrawInto(painter, rect, withYLabels, true);
}

bool GenericGraph::Print(QPainter* painter)
{
    // A null page rectangle ends printing with false before anything is drawn. DrawInto receives
    // page only after DrawPrintedPageFrame has had it by address.
    QRect page = PrintedPlotPage(painter);
    if (page.isNull())
        return false;
    painter->save();
    DrawPrintedPageFrame(painter, &page, m_title, m_infoLines);
    DrawInto(painter, page, true, false);
    painter->restore();
    return true;
}

void GenericGraph::DrawStatusText(QPainter* painter, const QString& text)
{
    if (!painter)
        return;
    painter->save();
    painter->setFont(QFont(QStringLiteral("Tahoma"), 10));
    painter->setBackgroundMode(Qt::TransparentMode);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const QRect box = painter->boundingRect(QRect(0, 0, 0, 0), flags, text);
    QRect area = m_statusRect;
    // A status rectangle narrower than the text is widened by the whole text width. For example,
    // an area 100 pixels wide with text 150 wide becomes 250 wide.
    if (area.width() < box.width())
        area.setRight(area.right() + box.width());
    // The status text shares the legend line with the marker labels: it
    // never paints over them.
    if (!m_markerLabels.isEmpty())
        painter->setClipRegion(QRegion(area).subtracted(m_markerLabels),
                               painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const GenericGraphColorScheme& scheme = m_schemes[ScreenScheme];
    // Filling with the surround colour first erases any earlier status text. The screen scheme is
    // always used here, whatever the last draw used.
    painter->fillRect(area, scheme.surroundColor);
    painter->setPen(scheme.axisColor);
    painter->drawText(area, flags, text);
    painter->restore();
}

void GenericGraph::DrawInto(QPainter* painter, const QRect& rect, bool withYLabels, bool onScreen)
{
    // DrawInto lays out the plot area and records the on-screen rectangles. It then builds pens
    // from the chosen scheme and draws in a fixed order: background, column colours, axes with
    // grid, legend, markers, traces. The traces therefore lie over the grid and the markers.
    Context ctx;
    ctx.painter = painter;
    ctx.onScreen = onScreen;
    ctx.withYLabels = withYLabels;
    ctx.dpiX = painter->device()->logicalDpiX();
    ctx.dpiY = painter->device()->logicalDpiY();
    ctx.R = rect;

    // Layout: the plot area inside the drawing rectangle.
    const int leftMarginPixels = ctx.InchX(m_leftMargin);
    const double bottom = LabelRowsAllowance(m_frequencyLabelMode);
    QRect& P = ctx.P;
    // For example, at 96 dpi with rect 0..799 × 0..599 and label mode 3, the bottom room is (0.55
    // + 0.1)·96 = 62 pixels, so P.bottom() = 599 − 62 + 1 = 538.
    P.setLeft(rect.left() + (withYLabels ? leftMarginPixels : 0));
    P.setRight(int(rect.right() - 0.1 * ctx.dpiX));
    P.setTop(rect.top() + int(0.30000000000000004 * ctx.dpiY));
    P.setBottom(rect.bottom() - int((bottom + 0.1) * ctx.dpiY) + 1);

    if (onScreen) {
        // The strip starts as a one-pixel row on P's top edge. With a handle pixmap it grows to
        // the pixmap height plus one, and P moves down by the same amount, so the strip's bottom
        // row is P's new top row.
        m_markerStripRect = QRect(QPoint(P.left(), P.top()), QPoint(P.right(), P.top()));
        if (!m_handlePixmap.isNull()) {
            m_markerStripRect.setBottom(P.top() + m_handlePixmap.height() + 1);
            P.setTop(P.top() + m_handlePixmap.height() + 1);
        }
        m_plotRect = P;
        // DrawMarkers refills this region on every screen draw; DrawStatusText reads it.
        m_markerLabels = QRegion();
        ctx.strip = m_markerStripRect;
    } else {
        // A printed page leaves no handle strip, so HitTest finds no handles after printing.
        // m_plotRect keeps its on-screen value.
        m_markerStripRect = QRect();
    }

    // Pens of the chosen scheme.
    const int scheme = onScreen ? ScreenScheme : painter->device()->colorCount() == 2 ? TwoColorScheme
                                                                                     : ColorPrinterScheme;
    ctx.scheme = &m_schemes[scheme];
    const GenericGraphColorScheme& s = *ctx.scheme;
    ctx.plotFont = QFont(QStringLiteral("Tahoma"), 10);
    ctx.axisPen = QPen(s.axisColor, ctx.Points(s.axisPenWidth), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    ctx.gridPen = QPen(s.gridColor, ctx.Points(s.gridPenWidth), Qt::PenStyle(s.gridPenStyle), Qt::SquareCap,
                       Qt::BevelJoin);
    ctx.progressPen = QPen(s.progressColor, 0, Qt::SolidLine);
    for (int i = 0; i < TraceCount; ++i) {
        const Qt::PenStyle style = m_axisMode != FrequencyAxis ? Qt::PenStyle(s.tracePenStyle[i]) : Qt::SolidLine;
        ctx.tracePens[i] = QPen(s.traceLineColor[i], ctx.Points(s.traceLineWidth[i]), style, Qt::SquareCap,
                                Qt::BevelJoin);
        ctx.traceBrushes[i] = QBrush(s.traceFillColor[i]);
    }

    painter->save();
    painter->setFont(ctx.plotFont);
    painter->setPen(ctx.axisPen);
    painter->setBrush(Qt::NoBrush);
    painter->setBackgroundMode(Qt::TransparentMode);
    // H sets the y-axis tick spacing, the marker tag size and some label baselines.
    ctx.H = painter->fontMetrics().height();

    const int minimumWidth = (withYLabels ? leftMarginPixels : 0) + ctx.InchX(0.07);
    bool tooSmall = false;
    if (onScreen) {
        painter->fillRect(rect, s.surroundColor);
        // The handles stand on their own background colour.
        if (!m_handlePixmap.isNull() && m_handleKeyColor.isValid())
            painter->fillRect(m_markerStripRect, m_handleKeyColor);
        // Only screen draws can be too small: the width is at most the margin plus 0.07 inch, or
        // the height is under 120 pixels. In that case the plot background, legend, markers and
        // traces are skipped, and the axes are drawn only with y labels. Column colours are still
        // painted.
        tooSmall = rect.width() <= minimumWidth || rect.height() < 120;
    }
    if (!tooSmall)
        painter->fillRect(P, s.background);
    if (m_columnColor)
        DrawColumnColors(ctx);

    if (tooSmall) {
        if (withYLabels) {
            DrawXAxis(ctx);
            DrawYAxis(ctx);
        }
    } else {
        DrawXAxis(ctx);
        DrawYAxis(ctx);
        // On paper this is the only width check before the legend, markers and traces.
        if (rect.width() > minimumWidth) {
            DrawLegend(ctx);
            DrawMarkers(ctx);
            DrawTraces(ctx);
        }
    }
    painter->restore();
}

void GenericGraph::DrawColumnColors(Context& ctx) const
{
    QPainter* painter = ctx.painter;
    const QRect& P = ctx.P;
    const int columns = P.right() - P.left() + 1;
    // A column maps back to a value over the view window. For example, with view 0..10 over 200
    // columns, column 100 gives 5.
    const auto columnValue = [&](int i) { return float(double(i) / P.width() * m_viewWidth + m_viewFrom); };
    if (PlotDrawing::Literal()) {
        for (int i = 0; i < columns; ++i) {
            painter->setPen(QPen(m_columnColor(m_columnColorContext, columnValue(i)), 0));
            painter->drawLine(P.left() + i, P.top(), P.left() + i, P.bottom());
        }
    } else {
        // Neighbouring columns of one colour are filled as one rectangle.
        int runStart = 0;
        QColor runColor;
        // The loop runs one step past the last column with an invalid colour, which flushes the
        // final run. For example, colours A A B fill columns 0..1 with A when i = 2 and column 2
        // with B when i = 3.
        for (int i = 0; i <= columns; ++i) {
            const QColor color = i < columns ? m_columnColor(m_columnColorContext, columnValue(i)) : QColor();
            if (i > 0 && (i == columns || color != runColor))
                painter->fillRect(QRect(QPoint(P.left() + runStart, P.top()), QPoint(P.left() + i - 1, P.bottom())),
                                  runColor);
            if (i == 0 || color != runColor) {
                runStart = i;
                runColor = color;
            }
        }
    }
    // The following axis drawing expects the axis pen.
    painter->setPen(ctx.axisPen);
}

void GenericGraph::DrawXAxis(Context& ctx) const
{
    QPainter* painter = ctx.painter;
    const QRect& P = ctx.P;
    const QRect& R = ctx.R;
    const bool clockLabels = m_startTime.isValid();
    // The label width of a wide template decides tick spacing and whether a label fits, for clock
    // and numeric labels alike.
    const QRect templateBox = PlotDrawing::TextBox(painter, clockLabels ? QStringLiteral(" 88:88:88 ") : QStringLiteral("8888.888"));
    const int W = templateBox.right() - templateBox.left();
    const int rowHeight = int(templateBox.height() + 0.07 * ctx.dpiY);
    const int titleRight = P.left() - ctx.InchX(0.07);

    // The rows under the plot and the bracket line below the last one.
    std::vector<std::pair<RowKind, QRect>> rows;
    // Rows stack from the row below P, each rowHeight tall. y0 is the bottom line of the last row,
    // where range brackets hang.
    int rowTop = P.bottom() + 1;
    for (RowKind kind : LabelRows(m_frequencyLabelMode)) {
        rows.emplace_back(kind, QRect(QPoint(P.left(), rowTop), QPoint(P.right(), rowTop + rowHeight - 1)));
        rowTop += rowHeight;
    }
    const int y0 = rowTop - 1;

    if (m_frequencyLabelMode != 0) {
        // Each bracket drops a from its ends at y0 and runs across at y0 + a. An end cut off by
        // the window runs to the plot edge with no upright stroke. The text goes 2a to 6a below
        // y0, and only when it fits inside the bracket; it uses bold 8 pt, and the plot font is
        // restored afterwards.
        const int a = ctx.InchY(0.04);
        QFont bold(QStringLiteral("Tahoma"), 8);
        bold.setBold(true);
        for (const GenericGraphRangeLabel& label : m_rangeLabels) {
            if (label.to < m_viewFrom || label.from > m_viewTo)
                continue;
            const int x1 = PixelX(P, label.from);
            const int x2 = PixelX(P, label.to);
            const bool clippedLeft = label.from < m_viewFrom;
            const bool clippedRight = label.to > m_viewTo;
            const int bracketLeft = clippedLeft ? P.left() : x1;
            const int bracketRight = clippedRight ? P.right() : x2;
            QPolygon bracket;
            if (!clippedLeft)
                bracket << QPoint(x1, y0);
            bracket << QPoint(bracketLeft, y0 + a) << QPoint(bracketRight, y0 + a);
            if (!clippedRight)
                bracket << QPoint(x2, y0);
            painter->drawPolyline(bracket);

            const QRect box(QPoint(x1, y0 + 2 * a), QPoint(x2 - 1, y0 + 6 * a - 1));
            const int textWidth = PlotDrawing::TextBox(painter, label.text).width();
            const int textLeft = box.left() + (box.width() - textWidth) / 2;
            if (textWidth <= box.width() && textLeft >= bracketLeft && textLeft + textWidth <= bracketRight) {
                painter->setFont(bold);
                painter->drawText(box, Qt::AlignCenter, label.text);
                painter->setFont(ctx.plotFont);
            }
        }
    }

    for (const auto& [kind, row] : rows) {
        const QRect titleCell(QPoint(R.left(), row.top()), QPoint(titleRight, row.bottom()));
        if (kind == ValueRow) {
            int power = 0;
            int mantissa = 1;
            // decimals follows the step's power, capped at 5. For example, a step of 0.02 has
            // power −2 and shows 2 decimals.
            const double step = CalcAxisStep(row.width(), m_viewWidth, W + 1, &power, &mantissa);
            const int decimals = std::min(std::abs(power), 5);
            const int minors = MinorTickIntervals(mantissa);
            const AxisTicks ticks = EnumerateAxisTicks(step, m_viewFrom, m_viewTo);
            for (long long k = 0; k < ticks.count; ++k) {
                const double v = ticks.Value(k);
                const int x = PixelX(P, v);
                if (x >= row.left() && x < row.right()) {
                    painter->drawLine(x, row.top(), x, row.top() + ctx.InchY(0.05) + 1);
                    // The first tick in the window gets a tick mark but no grid line.
                    if (k > 0) {
                        painter->setPen(ctx.gridPen);
                        painter->drawLine(x, P.bottom() - 1, x, P.top());
                        painter->setPen(ctx.axisPen);
                    }
                    // Whether a label fits is judged by the template's box;
                    // the text itself, often shorter, stands centred on its line.
                    const int left = x - (W + 2) / 2;
                    if (left >= row.left() && left + W + 1 < row.right()) {
                        const QString text = clockLabels
                                                 ? m_startTime.addSecs(qRound64(v)).toString(QStringLiteral("hh:mm:ss"))
                                                 : QString::number(v, 'f', decimals);
                        const int width = painter->fontMetrics().horizontalAdvance(text);
                        painter->drawText(QPoint(x - width / 2, row.top() + ctx.InchY(0.07) + ctx.H - 1), text);
                    }
                }
                // Minor ticks follow every major tick, even one that fell outside the row, up to
                // the next step. This includes the stretch after the last major tick if it lies
                // inside the row.
                for (int j = 1; j < minors; ++j) {
                    const int xm = PixelX(P, v + j * step / minors);
                    if (xm >= row.left() && xm < row.right())
                        painter->drawLine(xm, row.top(), xm, row.top() + ctx.InchY(0.025) + 1);
                }
            }
            painter->drawText(titleCell, Qt::AlignRight | Qt::AlignBottom, m_xAxisLabel);
        } else if (m_channelLabels) {
            QRect lastBox;
            bool anyDrawn = false;
            for (const GenericGraphChannelLabel& label : *m_channelLabels) {
                // Names are placed greedily in vector order. Each is checked only against the last
                // name drawn, widened by 3 pixels each side, so overlaps are caught only when
                // labels come in increasing x. The tick mark is drawn for every label inside the
                // row.
                const int x = PixelX(P, label.x);
                if (x < row.left() || x >= row.right())
                    continue;
                painter->drawLine(x, row.top(), x, row.top() + ctx.InchY(0.05) + 1);
                QRect box = PlotDrawing::TextBox(painter, label.name);
                box.moveTo(x - box.width() / 2, row.top() + ctx.InchY(0.07));
                if (box.left() >= row.left() && box.right() < row.right()
                    && (!anyDrawn || !box.intersects(lastBox.adjusted(-3, 0, 3, 0)))) {
                    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, label.name);
                    lastBox = box;
                    anyDrawn = true;
                }
            }
            painter->drawText(titleCell, Qt::AlignRight | Qt::AlignBottom, m_channelAxisLabel);
        }
    }

    painter->drawLine(P.left(), P.bottom(), P.right() + 1, P.bottom());

    if (m_progress > 0) {
        // The progress fraction applies to the full range and is then converted to the share of
        // the window it covers. For example, range 0..100 at 0.5 gives v = 50; with view 40..60
        // that covers half the plot width of the axis line.
        const double v = m_xMin + (double(m_xMax) - m_xMin) * m_progress;
        double covered = 0;
        if (v > m_viewTo)
            covered = 1;
        else if (v > m_viewFrom)
            covered = (v - m_viewFrom) / (double(m_viewTo) - m_viewFrom);
        if (covered > 0) {
            painter->setPen(ctx.progressPen);
            painter->drawLine(P.left(), P.bottom(), P.left() + int(P.width() * covered), P.bottom());
            painter->setPen(ctx.axisPen);
        }
    }
}

void GenericGraph::DrawYAxis(Context& ctx) const
{
    QPainter* painter = ctx.painter;
    const QRect& P = ctx.P;
    const QRect& R = ctx.R;
    const int xa = P.left() - 1;
    if (m_yMax != m_yMin) {
        // The spacing uses the whole drawing height and at least one text line between ticks. A
        // step of 0 or less leaves no ticks and no Strong/Average/Weak texts.
        const double step = CalcAxisStep(R.height(), double(m_yMax) - m_yMin, ctx.H);
        if (step > 0) {
            const AxisTicks ticks = EnumerateAxisTicks(step, m_yMin, m_yMax);
            for (long long k = 0; k < ticks.count; ++k) {
                const double v = ticks.Value(k);
                const int y = ValueToPoint(P, 0, float(v)).y();
                if (y < P.top() || y > P.bottom())
                    continue;
                painter->drawLine(xa, y, int(xa - 0.05 * ctx.dpiX - 1), y);
                if (k > 0) {
                    painter->setPen(ctx.gridPen);
                    painter->drawLine(P.left(), y, P.right(), y);
                    painter->setPen(ctx.axisPen);
                }
                // Only one minor tick is drawn, at half a step, and none after the last major
                // tick.
                if (k < ticks.count - 1) {
                    const int ym = ValueToPoint(P, 0, float(v + step / 2)).y();
                    if (ym >= P.top() && ym <= P.bottom())
                        painter->drawLine(xa, ym, xa - ctx.InchX(0.025) - 1, ym);
                }
            }
            const QRect column(QPoint(R.left(), P.top()), QPoint(xa - ctx.InchX(0.07), P.bottom()));
            // The texts show the y maximum, the midpoint and the minimum with no decimals. For
            // example, the range 0..90 gives Strong (90), Average (45) and Weak (0).
            const auto number = [](double value) { return QString::number(value, 'f', 0); };
            painter->drawText(column, Qt::AlignRight | Qt::AlignTop,
                              QStringLiteral("Strong (%1)").arg(number(m_yMax)));
            painter->drawText(column, Qt::AlignRight | Qt::AlignVCenter,
                              QStringLiteral("Average (%1)").arg(number((double(m_yMin) + m_yMax) / 2)));
            painter->drawText(column, Qt::AlignRight | Qt::AlignBottom,
                              QStringLiteral("Weak (%1)").arg(number(m_yMin)));
        }
    }
    painter->drawLine(xa, P.top(), xa, P.bottom() + 1);
    painter->drawText(QRect(QPoint(R.left(), R.top() + ctx.InchY(0.1)), QPoint(P.left() - ctx.InchX(0.07), P.top())),
                      Qt::AlignRight | Qt::AlignVCenter, m_yAxisLabel);
}

void GenericGraph::DrawLegend(Context& ctx)
{
    QPainter* painter = ctx.painter;
    const QRect& P = ctx.P;
    // The legend line runs from 0.1 inch below the top down to the strip on screen, or to P's top
    // on paper. A header on screen is aligned right, and the line shrinks by its width.
    QRect L(QPoint(P.left(), ctx.R.top() + ctx.InchY(0.1)), QPoint(P.right(), ctx.onScreen ? ctx.strip.top() : P.top()));
    if (ctx.onScreen && !m_headerText.isEmpty()) {
        const int width = PlotDrawing::TextBox(painter, m_headerText).width();
        painter->drawText(L, Qt::AlignRight | Qt::AlignVCenter, m_headerText);
        L.setRight(L.right() - width);
    }

    // The line is split into equal columns, one per trace slot, with each entry centred in its
    // column. For example, a width of 1600 gives c = 100, so an 80-pixel entry for trace 3 starts
    // at L.left() + 310. The frequency axis shows trace 0 only, across the whole width.
    const int columns = m_axisMode == FrequencyAxis ? 1 : TraceCount;
    const int c = L.width() / columns;
    const int sample = ctx.InchX(0.25);
    const int gap = ctx.InchX(0.05);
    int leftmost = L.right();
    for (int i = 0; i < columns; ++i) {
        if (!m_traces[i])
            continue;
        const QRect nameBox = PlotDrawing::TextBox(painter, m_traceNames[i]);
        const int entryWidth = nameBox.width() + sample + gap + 1;
        const int x0 = L.left() + i * c + (c - entryWidth) / 2;
        // Unnamed traces still count for leftmost. The status rectangle covers the free part of
        // the line left of the first present entry, or the whole line when no trace is set.
        leftmost = std::min(leftmost, x0);
        if (m_traceNames[i].isEmpty())
            continue;
        // The baseline sits a fixed 5 pixels below the line's top. The sample stroke goes through
        // the middle of the name's box.
        const int baseline = L.top() + 5;
        painter->drawText(QPoint(x0 + sample + gap + 1, baseline), m_traceNames[i]);
        const int middle = baseline - painter->fontMetrics().ascent() + nameBox.height() / 2;
        painter->setPen(ctx.tracePens[i]);
        painter->drawLine(x0, middle, x0 + sample - 1, middle);
        painter->setPen(ctx.axisPen);
    }
    if (ctx.onScreen)
        m_statusRect = QRect(QPoint(L.left(), L.top()), QPoint(leftmost, L.bottom()));
}

void GenericGraph::DrawMarkers(Context& ctx)
{
    QPainter* painter = ctx.painter;
    const QRect& P = ctx.P;
    const int H = ctx.H;
    const bool handles = ctx.onScreen && !m_handlePixmap.isNull();
    painter->setPen(QPen(ctx.scheme->markerPassColor, 0));
    painter->setBackgroundMode(Qt::OpaqueMode);

    std::vector<std::pair<QString, int>> labels;
    bool anyHandle = false;
    int lastHandleTop = 0;
    for (GenericGraphMarker& marker : m_markers) {
        // The band ends are clamped into P, but the centre is not.
        int xl = std::max(PixelX(P, marker.position - marker.width / 2), P.left());
        int xc = PixelX(P, marker.position);
        int xr = std::min(PixelX(P, marker.position + marker.width / 2), P.right());
        // At the window's end the mapped centre falls on or past P.right() and the test below
        // would skip it, so it is moved inside with its half-width kept.
        if (std::fabs(marker.position - m_viewTo) < 0.001) {
            // A marker at the window's end stays one pixel inside it.
            const int half = xc - xl;
            xc = P.right() - 1;
            xl = xc - half;
            xr = std::min(xc + half, P.right());
        }
        if (xc < P.left() || xc >= P.right())
            continue;
        painter->setPen(QPen(marker.lineColor, 0));
        // Plain style: the band is filled with the centre line on top. Tagged style: the band is
        // filled only when wider than H, otherwise a single line is drawn. The text then runs
        // upward through the centre on a white background (opaque mode is on), and a tag square
        // sits at the top.
        if (marker.fillColor == marker.tagColor) {
            painter->fillRect(QRect(QPoint(std::max(P.left(), std::min(xl, P.right())), P.top()),
                                    QPoint(std::max(P.left(), std::min(xr + 1, P.right())), P.bottom())),
                              marker.fillColor);
            painter->drawLine(xc, P.top(), xc, P.bottom());
        } else {
            if (xr - xl > H)
                painter->fillRect(QRect(QPoint(xl, P.top() + 1), QPoint(xr + 1, P.bottom())), marker.fillColor);
            else
                painter->drawLine(xc, P.top() + 1, xc, P.bottom());
            painter->save();
            painter->setBackground(Qt::white);
            painter->translate(xc + H / 2, (P.top() + P.bottom()) / 2);
            painter->rotate(-90);
            painter->drawText(QPoint(0, 0), marker.text);
            painter->restore();
            const QRect tag(QPoint(xc - H / 2, P.top() + 2), QPoint(xc + H / 2, P.top() + H + 2));
            painter->fillRect(tag, marker.tagColor);
            painter->drawRect(tag);
        }
        if (handles) {
            const QRect& strip = ctx.strip;
            // The handle is centred on the marker in the middle of the strip. At a strip edge only
            // the overhanging side is cut, which narrows it. Its rectangle is kept for HitTest and
            // the tool tip.
            QRect handle = m_handleOffsets.translated(xc, (strip.top() + strip.bottom()) / 2);
            if (handle.left() < strip.left())
                handle.setLeft(strip.left());
            else if (handle.right() > strip.right())
                handle.setRight(strip.right());
            painter->drawPixmap(handle, m_handlePixmap);
            marker.handleRect = handle;
            anyHandle = true;
            // The labels' line is set from the top of the last handle drawn.
            lastHandleTop = handle.top();
        }
        if (!marker.label.isEmpty())
            labels.emplace_back(marker.label, xc);
    }

    // Labels whose boxes overlap are merged, the later text appended.
    const auto box = [painter](const std::pair<QString, int>& label) {
        const int width = PlotDrawing::TextBox(painter, label.first).width();
        return QRect(label.second - width / 2, 0, width, 1);
    };
    const size_t maxMerges = labels.size();
    // Each pass merges the first overlapping pair found, with no separator, at the average
    // position; it stops when no pair overlaps or after as many passes as there were labels. For
    // example, "A" at 100 and "B" at 105 with 10-pixel boxes become "AB" at 102.
    for (size_t merges = 0; merges < maxMerges;) {
        bool merged = false;
        for (size_t i = 0; i < labels.size() && !merged; ++i) {
            for (size_t j = i + 1; j < labels.size() && !merged; ++j) {
                if (box(labels[i]).intersects(box(labels[j]))) {
                    labels[i].first += labels[j].first;
                    labels[i].second = (labels[i].second + labels[j].second) / 2;
                    labels.erase(labels.begin() + long(j));
                    merged = true;
                }
            }
        }
        if (!merged)
            break;
        ++merges;
    }
    painter->setBackgroundMode(Qt::TransparentMode);
    const int labelLine = (anyHandle ? lastHandleTop : P.top()) - 3;
    const QFontMetrics metrics = painter->fontMetrics();
    for (const auto& label : labels) {
        const int left = box(label).left();
        painter->drawText(QPoint(left, labelLine), label.first);
        // These rectangles keep DrawStatusText from painting over the labels.
        if (ctx.onScreen)
            m_markerLabels += QRect(left, labelLine - metrics.ascent(), metrics.horizontalAdvance(label.first) + 1,
                                    metrics.height());
    }
}

void GenericGraph::DrawTraces(Context& ctx) const
{
    QPainter* painter = ctx.painter;
    painter->save();
    // Everything is clipped to the plot. The frequency axis draws only trace 0; the time axis
    // draws lines and the other modes draw bars.
    painter->setClipRect(ctx.P);
    const int traces = m_axisMode == FrequencyAxis ? 1 : TraceCount;
    for (int i = 0; i < traces; ++i) {
        if (!m_traces[i])
            continue;
        painter->setPen(ctx.tracePens[i]);
        painter->setBrush(ctx.traceBrushes[i]);
        if (m_axisMode == TimeAxis)
            DrawTimeTrace(ctx, *m_traces[i]);
        else
            DrawBarTrace(ctx, i, *m_traces[i]);
    }
    painter->restore();
}

void GenericGraph::DrawTimeTrace(Context& ctx, const std::vector<TracePoint>& points) const
{
    if (points.size() < 2)
        return;
    const QRect& P = ctx.P;
    const auto map = [&](const TracePoint& point) {
        QPoint p = ValueToPoint(P, point.x, point.y);
        // Out-of-range levels are pinned to the top or the bottom row of the plot.
        p.setY(std::clamp(p.y(), P.top(), std::max(P.top(), P.bottom() - 1)));
        return p;
    };
    const bool literal = PlotDrawing::Literal();
    // Where many samples in a row fall into one pixel column (a day of
    // samples across a plot), their steps cover just that column from its
    // lowest to its highest pixel: one line per column draws the same pixels
    // with a thin solid opaque pen.
    const QPen& pen = ctx.painter->pen();
    const bool mergeColumns = !literal && Opaque(pen) && pen.style() == Qt::SolidLine && pen.widthF() <= 1;
    std::vector<QLine> lines;
    std::vector<QPoint> dots;
    // The reserve is capped at 65536 lines; a longer trace simply grows the vector.
    if (!literal)
        lines.reserve(std::min<size_t>(points.size(), 1u << 16));
    // A point without a level ends a run of joined points: nothing was
    // measured up to the next one. A run next to such a break that draws no
    // line (a lone sample) shows as a dot.
    bool inRun = false;
    bool runDrew = false;
    bool afterBreak = false;
    QPoint runStart;
    QPoint previous;
    int low = 0;
    int high = 0;
    const auto closeColumn = [&] {
        if (high > low)
            lines.emplace_back(previous.x(), low, previous.x(), high);
    };
    const auto endRun = [&](bool beforeBreak) {
        if (!inRun)
            return;
        if (mergeColumns)
            closeColumn();
        // For example, the levels 5, NaN, 7, NaN give two runs of one point, and each becomes a
        // dot because it touches a break.
        if (!runDrew && (afterBreak || beforeBreak)) {
            if (literal)
                ctx.painter->drawPoint(runStart);
            else
                dots.push_back(runStart);
        }
        inRun = false;
    };
    for (const TracePoint& point : points) {
        if (std::isnan(point.y)) {
            endRun(true);
            afterBreak = true;
            continue;
        }
        const QPoint p = map(point);
        if (!inRun) {
            inRun = true;
            runDrew = false;
            runStart = previous = p;
            low = high = p.y();
            continue;
        }
        // A point mapping to the same pixel as the previous one adds nothing.
        if (p == previous)
            continue;
        runDrew = true;
        if (mergeColumns) {
            // Within one column only the span is widened. On entering a new column the old span is
            // emitted, and then the line from the old column's last point to p.
            if (p.x() == previous.x()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
                previous = p;
                continue;
            }
            closeColumn();
            low = high = p.y();
        }
        // The literal path draws each segment at once; otherwise all segments go out in one
        // drawLines call.
        if (literal)
            ctx.painter->drawLine(previous, p);
        else
            lines.emplace_back(previous, p);
        previous = p;
    }
    endRun(false);
    if (!lines.empty())
        ctx.painter->drawLines(lines.data(), int(lines.size()));
    if (!dots.empty())
        ctx.painter->drawPoints(dots.data(), int(dots.size()));
}

void GenericGraph::DrawBarTrace(Context& ctx, int trace, const std::vector<TracePoint>& points) const
{
    const QRect& P = ctx.P;
    QPainter* painter = ctx.painter;
    // Bars start 0.05 inch on each side. On the frequency axis they shrink to (gap − 1)/2 for the
    // smallest neighbour gap; for example, a 9-pixel gap gives 4, and a 1- or 2-pixel gap gives 0,
    // which means one-pixel lines. Gaps that fail the 1e9 test, such as infinity or NaN, are
    // ignored.
    int v = ctx.InchX(0.05);
    if (m_axisMode == FrequencyAxis && points.size() >= 2 && m_viewWidth != 0) {
        // Bars never overlap their neighbours.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const double distance = std::fabs(double(points[k + 1].x) - points[k].x) / m_viewWidth * P.width();
            if (distance < 1e9)
                v = std::min(v, (int(std::lround(distance)) - 1) / 2);
        }
    }

    // One-pixel bars in one column show only the tallest of them, so each
    // column is drawn once (an opaque pen covers the same pixels either way).
    const bool mergeColumns = v == 0 && !PlotDrawing::Literal() && Opaque(ctx.tracePens[trace])
                              && ctx.tracePens[trace].widthF() <= 1;
    std::vector<int> columnTop;
    if (mergeColumns)
        columnTop.assign(size_t(std::max(P.width(), 0)), INT_MAX);

    for (const TracePoint& point : points) {
        const QPoint p = ValueToPoint(P, point.x, point.y);
        // Bars of no height, at or below the second-to-last row, are skipped, as are bars wholly
        // left or right of the plot.
        if (p.y() >= P.bottom() - 1 || p.x() + v < P.left() || p.x() - v >= P.right())
            continue;
        // A level above the range reaches the top of the plot.
        const int y = std::max(p.y(), P.top());
        if (mergeColumns) {
            // With v = 0 the test above keeps p.x() between P.left() and P.right() − 1, so the
            // index stays inside the vector.
            int& top = columnTop[size_t(p.x() - P.left())];
            top = std::min(top, y);
        } else if (v == 0) {
            painter->drawLine(p.x(), P.bottom() - 1, p.x(), y);
        } else {
            // The bar spans 2v columns, from p.x() − v + 1 to p.x() + v.
            painter->drawRect(QRect(QPoint(p.x() - v + 1, y), QPoint(p.x() + v, P.bottom() - 1)));
        }
    }
    if (mergeColumns) {
        std::vector<QLine> lines;
        for (size_t i = 0; i < columnTop.size(); ++i) {
            // Columns still at INT_MAX received no bar and draw nothing.
            if (columnTop[i] != INT_MAX) {
                const int x = P.left() + int(i);
                lines.emplace_back(x, P.bottom() - 1, x, columnTop[i]);
            }
        }
        if (!lines.empty())
            painter->drawLines(lines.data(), int(lines.size()));
    }
}
