/*
 * The graph model's setters and the mapping between values and pixels. The setters only store
 * values, and the drawing routines read them on the next Draw or Print. ValueToPoint maps a value
 * pair into any plot rectangle through the x view window and the y range. PointToValue, HitTest
 * and ShowMarkerToolTip go the other way: they work against the plot, strip and handle rectangles
 * that the last on-screen draw recorded, so they find nothing useful until a draw has run.
 */
#include "GenericGraph.h"

#include "PlotDrawing.h"

#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// The scheme array is filled in the order Screen, TwoColorPrinter, ColorPrinter, which must match
// the private index enum. The handle offsets start as the empty rectangle (0,0)-(-1,-1) until
// SetMarkerPixmap sets them.
GenericGraph::GenericGraph()
    : m_schemes{GenericGraphColorScheme::Screen(), GenericGraphColorScheme::TwoColorPrinter(),
                GenericGraphColorScheme::ColorPrinter()}
    , m_handleOffsets(QPoint(0, 0), QPoint(-1, -1))
{
}

GenericGraph::~GenericGraph() = default;

void GenericGraph::SetTraceData(int index, const std::vector<TracePoint>* points)
{
    // An out-of-range index is ignored without any error. Only the pointer is stored, so the
    // caller's vector is read again on every draw.
    if (index >= 0 && index < TraceCount)
        m_traces[index] = points;
}

void GenericGraph::SetTraceName(int index, const QString& name)
{
    if (index >= 0 && index < TraceCount)
        m_traceNames[index] = name;
}

void GenericGraph::GetXRange(float& min, float& max) const
{
    min = m_xMin;
    max = m_xMax;
}

void GenericGraph::SetXRange(float min, float max)
{
    // The window counts as showing everything only when it equals the old full range exactly, and
    // that test must run before m_xMin and m_xMax are overwritten below. For example, with range
    // and view both 0..100, SetXRange(0, 150) gives view 0..150. With view 20..50 and auto-scroll
    // on, the width of 30 is kept and the view becomes 120..150. In any other case the view is
    // left as it is.
    if (m_viewFrom == m_xMin && m_viewTo == m_xMax) {
        m_viewFrom = min;
        m_viewTo = max;
        m_viewWidth = max - min;
    } else if (m_autoScroll) {
        const float width = m_viewTo - m_viewFrom;
        m_viewFrom = max - width;
        m_viewTo = max;
        m_viewWidth = m_viewTo - m_viewFrom;
    }
    m_xMin = min;
    m_xMax = max;
}

void GenericGraph::SetYRange(float min, float max)
{
    m_yMin = min;
    m_yMax = max;
}

void GenericGraph::GetYRange(float* min, float* max) const
{
    if (min)
        *min = m_yMin;
    if (max)
        *max = m_yMax;
}

void GenericGraph::GetViewRange(float* from, float* to, bool* autoScroll) const
{
    if (from)
        *from = m_viewFrom;
    if (to)
        *to = m_viewTo;
    if (autoScroll)
        *autoScroll = m_autoScroll;
}

void GenericGraph::SetViewRange(float from, float to, bool autoScroll)
{
    m_viewFrom = from;
    m_viewTo = to;
    m_viewWidth = to - from;
    m_autoScroll = autoScroll;
}

void GenericGraph::SetMarkers(const std::vector<GenericGraphMarker>& markers)
{
    m_markers = markers;
    for (GenericGraphMarker& marker : m_markers)
        marker.handleRect = QRect();
}

void GenericGraph::SetSnapValues(const QList<float>& values)
{
    // The transparent std::less<> lets lower_bound in PointToValue compare the double x directly,
    // without narrowing it to float. Duplicate values collapse into one.
    m_snapValues = std::set<float, std::less<>>(values.begin(), values.end());
}

void GenericGraph::SetColumnColorCallback(ColumnColorCallback callback, void* context)
{
    m_columnColor = callback;
    m_columnColorContext = context;
}

void GenericGraph::SetColorScheme(const GenericGraphColorScheme& scheme)
{
    // The two-colour printer gets the trace pens but always a white fill. Both printer schemes
    // keep their own background, grid, axis and other colours.
    m_schemes[ScreenScheme] = scheme;
    for (int i = 0; i < TraceCount; ++i) {
        GenericGraphColorScheme& mono = m_schemes[TwoColorScheme];
        mono.traceLineColor[i] = scheme.traceLineColor[i];
        mono.tracePenStyle[i] = scheme.tracePenStyle[i];
        mono.traceLineWidth[i] = scheme.traceLineWidth[i];
        mono.traceFillColor[i] = Qt::white;
        GenericGraphColorScheme& colour = m_schemes[ColorPrinterScheme];
        colour.traceLineColor[i] = scheme.traceLineColor[i];
        colour.tracePenStyle[i] = scheme.tracePenStyle[i];
        colour.traceFillColor[i] = scheme.traceFillColor[i];
        colour.traceLineWidth[i] = scheme.traceLineWidth[i];
    }
}

void GenericGraph::SetBackgroundColor(const QColor& color)
{
    m_schemes[ScreenScheme].background = color;
    m_schemes[ColorPrinterScheme].background = color;
}

void GenericGraph::SetGridColor(const QColor& color)
{
    m_schemes[ScreenScheme].gridColor = color;
    m_schemes[ColorPrinterScheme].gridColor = color;
}

void GenericGraph::SetMarkerPixmap(const QColor& key, const QPixmap& pixmap)
{
    m_handleKeyColor = key;
    m_handlePixmap = pixmap;
    // The offsets centre the pixmap on a point. For a 16×12 pixmap the corners are (-8,-6) and
    // (8,6).
    const int left = -pixmap.width() / 2;
    const int top = -pixmap.height() / 2;
    m_handleOffsets = QRect(QPoint(left, top), QPoint(left + pixmap.width(), top + pixmap.height()));
}

QPoint GenericGraph::ValueToPoint(const QRect& plot, float x, float y) const
{
    // x is spread linearly from the view window over the plot's columns, with 0.5 added before
    // ToPixel. For example, with view 0..100 and plot columns 10..209, x = 50 gives 50/100·200 +
    // 10 + 0.5 = 110.5. A degenerate window puts every x at the left edge, and a degenerate y
    // range puts every y on the bottom row.
    int px = plot.left();
    if (m_viewFrom != m_viewTo && m_viewWidth != 0)
        px = PlotDrawing::ToPixel((double(x) - m_viewFrom) / m_viewWidth * (plot.right() - plot.left() + 1) + plot.left()
                             + 0.5);
    int py = plot.bottom();
    if (m_yMax != m_yMin)
        py = PlotDrawing::ToPixel(plot.bottom() - (double(y) - m_yMin) / (double(m_yMax) - m_yMin)
                                                 * (plot.bottom() - plot.top() + 1)
                             + 0.5);
    return QPoint(px, py);
}

int GenericGraph::PixelX(const QRect& plot, double x) const
{
    // Only the x of the mapped point is used. The double is narrowed to float first, so values
    // closer together than float precision share a pixel.
    return ValueToPoint(plot, float(x), m_yMin).x();
}

void GenericGraph::PointToValue(const QPoint& p, double& x, double& y) const
{
    const QRect& plot = m_plotRect;
    // Before the first on-screen draw there is no plot area to measure against.
    if (plot.width() <= 0 || plot.height() <= 0) {
        x = m_xMin;
        y = m_yMin;
        return;
    }
    // This is the inverse of ValueToPoint's linear map, without the 0.5 offset.
    x = m_viewFrom + double(p.x() - plot.left()) / (plot.right() - plot.left() + 1) * (double(m_viewTo) - m_viewFrom);
    y = m_yMin + double(plot.bottom() - p.y()) / (plot.bottom() - plot.top() + 1) * (double(m_yMax) - m_yMin);

    if (!m_snapValues.empty()) {
        // The nearest snap value; at equal distance the upper one.
        const auto upper = m_snapValues.lower_bound(x);
        const bool onValue = upper != m_snapValues.end() && *upper == x;
        if (!onValue) {
            // An x lying exactly on a snap value is kept. For example, with snaps {10, 20}: x = 15
            // is equally far from both and becomes 20, x = 14 becomes 10, x = 25 has no upper
            // value and becomes 20, and x = 5 has no lower value and becomes 10.
            const bool hasUpper = upper != m_snapValues.end();
            const bool hasLower = upper != m_snapValues.begin();
            if (hasUpper && hasLower) {
                const double above = *upper;
                const double below = *std::prev(upper);
                x = above - x <= x - below ? above : below;
            } else if (hasUpper) {
                x = *upper;
            } else {
                x = *std::prev(upper);
            }
        }
    }
    // min and max make the clamp work for reversed ranges too. Only x is snapped; y is just
    // clamped.
    x = std::clamp(x, double(std::min(m_xMin, m_xMax)), double(std::max(m_xMin, m_xMax)));
    y = std::clamp(y, double(std::min(m_yMin, m_yMax)), double(std::max(m_yMin, m_yMax)));
}

int GenericGraph::HitTest(const QPoint& p, int* marker) const
{
    // A degenerate range hides everything. The plot is tested before the strip. Handles are
    // searched in marker order and the first hit wins; a marker whose handle has never been drawn
    // has a null rectangle, which contains nothing.
    if (m_viewFrom == m_viewTo || m_yMin == m_yMax)
        return HitNothing;
    if (m_plotRect.contains(p))
        return HitPlot;
    if (!m_markerStripRect.contains(p))
        return HitNothing;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].handleRect.contains(p)) {
            if (marker)
                *marker = int(i);
            return HitMarkerHandle;
        }
    }
    return HitNothing;
}

void GenericGraph::ShowMarkerToolTip(QHelpEvent* event, QWidget* widget) const
{
    if (!event)
        return;
    for (const GenericGraphMarker& marker : m_markers) {
        // Every marker whose handle holds the point calls showText in turn, so where handles
        // overlap the later marker's text replaces the earlier one.
        if (marker.handleRect.contains(event->pos()))
            QToolTip::showText(event->globalPos(), marker.text, widget, marker.handleRect);
    }
}
