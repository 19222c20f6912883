/*
 * Hosts one GenericGraph in a widget whose bottom row holds a horizontal scroll bar and, for
 * band-limit graphs, zoom-out and zoom-in buttons. The graph's x range and view window drive
 * everything. UpdateScrollBar maps the window onto the bar after SetGraph and after each zoom,
 * slotScrollBar maps the bar back onto the window, and Zoom resizes the window around its centre.
 * A right press over the plot opens a colour menu. Once SetMarkerHandle has stored an owner,
 * presses on marker handles start drags or open an edit/remove menu, and marker changes only go
 * out as signals.
 */
#include "CGenericGraphCtrl.h"

#include "GenericGraph.h"
#include "ZarvoPrompt.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// The zoom icons live in this library's resources, which a static library has
// to register itself (outside any namespace).
static void InitPlotResources()
{
    // The static local runs the lambda once, on the first constructor call, so the resources are
    // registered a single time however many controls are made.
    static const bool done = [] {
        Q_INIT_RESOURCE(PlotsResources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace
{
// The scroll bar's fixed scale for the union of the full range and the window.
constexpr double ScrollUnits = 32766;
// Each zoom click scales the window width by 1.2 when zooming out or by 1/1.2 when zooming in.
constexpr double ZoomStep = 1.2;
}

CGenericGraphCtrl::CGenericGraphCtrl(QWidget* parent)
    : QWidget(parent)
    , m_scrollBar(new QScrollBar(Qt::Horizontal, this))
    , m_zoomIn(new QPushButton(this))
    , m_zoomOut(new QPushButton(this))
{
    InitPlotResources();
    m_zoomIn->setIcon(QIcon(QStringLiteral(":/Images/Resources/zoom_in.png")));
    m_zoomOut->setIcon(QIcon(QStringLiteral(":/Images/Resources/zoom_out.png")));
    // The buttons stay hidden until SetGraph attaches a band-limit graph.
    m_zoomIn->hide();
    m_zoomOut->hide();
    connect(m_scrollBar, SIGNAL(valueChanged(int)), this, SLOT(slotScrollBar()));
    connect(m_zoomIn, SIGNAL(clicked()), this, SLOT(slotZoomIn()));
    connect(m_zoomOut, SIGNAL(clicked()), this, SLOT(slotZoomOut()));
}

void CGenericGraphCtrl::SetGraph(GenericGraph* graph)
{
    m_graph = graph;
    // Both buttons follow the axis mode together, so the bottom row holds either no buttons or
    // two.
    const bool bandLimits = graph && graph->GetAxisMode() == GenericGraph::BandLimitAxis;
    m_showZoomOut = bandLimits;
    m_showZoomIn = bandLimits;
    m_zoomOut->setVisible(bandLimits);
    m_zoomIn->setVisible(bandLimits);
    // The row is laid out again because the scroll bar's left edge depends on how many buttons are
    // shown.
    LayOutBottomRow();
    UpdateScrollBar();
    update();
}

void CGenericGraphCtrl::SetMarkerHandle(const QPixmap& handle, void* owner)
{
    if (!m_graph)
        return;
    // The handle's top-left pixel becomes the colour passed to the graph with the picture; a null
    // picture passes an invalid colour.
    const QColor key = handle.isNull() ? QColor() : QColor(handle.toImage().pixel(0, 0));
    m_graph->SetMarkerPixmap(key, handle);
    // The owner is only ever tested for null: a non-null owner turns on marker dragging and the
    // marker menu. Without a graph the early return leaves the previous owner in place.
    m_markerOwner = owner;
}

void CGenericGraphCtrl::UpdateScrollBar()
{
    if (!m_graph)
        return;
    float min = 0;
    float max = 0;
    float from = 0;
    float to = 0;
    m_graph->GetXRange(min, max);
    m_graph->GetViewRange(&from, &to, nullptr);
    if (min == max) {
        m_scrollBar->setEnabled(false);
        return;
    }
    // The scale covers the union of the full range and the window, so a window reaching past the
    // data still maps inside the bar. Example: range 0–100 with window 20–40 gives u = 100, width
    // = 20 and page = 20 / 100 × 32766 = 6553.2.
    const double lo = std::min(from, min);
    const double hi = std::max(to, max);
    const double u = hi - lo;
    const double width = double(to) - from;
    const double page = width / u * ScrollUnits;
    int pageStep = int(page);
    // A fractional page is rounded up, so 6553.2 gives a page step of 6554; an exact or negative
    // page keeps its truncated value.
    if (!(std::fabs(page - std::round(page)) < 1e-8 || page < 0))
        ++pageStep;
    // The maximum leaves room for the page: lround(32766 − 1 − 6553.2) = 26212 in the example.
    const int maximum = int(std::lround(ScrollUnits - 1 - page));
    // The value is the window's offset over the free travel: (20 − 0) × 26212 / 80 = 6553. When
    // the window is as wide as the union, the bar sits at its maximum instead of dividing by zero.
    const int value = std::fabs(u - width) < 1e-8 ? maximum : int((from - lo) * maximum / (u - width));

    // The position follows the window here, not the other way round.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(pageStep);
    m_scrollBar->setValue(value);
    // The bar is disabled only when the window equals the full range, and Zoom reads a disabled
    // bar as the whole range already shown.
    m_scrollBar->setEnabled(from != min || to != max);
}

void CGenericGraphCtrl::slotScrollBar()
{
    if (!m_graph)
        return;
    float min = 0;
    float max = 0;
    float from = 0;
    float to = 0;
    m_graph->GetXRange(min, max);
    m_graph->GetViewRange(&from, &to, nullptr);
    const double lo = std::min(from, min);
    const double hi = std::max(to, max);
    const double width = double(to) - from;
    const int value = m_scrollBar->value();
    const int maximum = m_scrollBar->maximum();
    // The value maps back linearly onto the free travel: 6553 of 26212 is 0.25, so newFrom = 0 +
    // 0.25 × 80 = 20 in the example above. A zero maximum counts as the far right end.
    const double fraction = maximum == 0 ? 1.0 : double(value) / maximum;
    const double newFrom = lo + fraction * ((hi - lo) - width);
    // The width is kept, and the third argument becomes true once the bar is past 98% of its
    // range.
    m_graph->SetViewRange(float(newFrom), float(newFrom + width), value > 0.98 * maximum);
    update();
}

void CGenericGraphCtrl::slotZoomOut()
{
    Zoom(ZoomStep);
}

void CGenericGraphCtrl::slotZoomIn()
{
    Zoom(1 / ZoomStep);
}

void CGenericGraphCtrl::Zoom(double factor)
{
    if (!m_graph)
        return;
    // Zooming out stops once the whole range is shown.
    if (factor > 1 && !m_scrollBar->isEnabled())
        return;
    float min = 0;
    float max = 0;
    float from = 0;
    float to = 0;
    bool autoScroll = false;
    m_graph->GetXRange(min, max);
    m_graph->GetViewRange(&from, &to, &autoScroll);
    const double width = (double(to) - from) * factor;
    // Zooming in is refused when the window would fall under 2% of the full range.
    if (factor < 1 && width < 0.02 * (double(max) - min))
        return;
    const double centre = (double(from) + to) / 2;
    // Each side is clamped on its own, so near an edge the window shrinks instead of shifting.
    // Example: range 0–100 with window 0–90 zoomed out gives width 108 about centre 45, which is
    // clamped to 0–99.
    const double newFrom = std::max(centre - width / 2, double(min));
    const double newTo = std::min(centre + width / 2, double(max));
    m_graph->SetViewRange(float(newFrom), float(newTo), autoScroll);
    UpdateScrollBar();
    update();
}

bool CGenericGraphCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_graph)
        m_graph->ShowMarkerToolTip(static_cast<QHelpEvent*>(event), this);
    return QWidget::event(event);
}

void CGenericGraphCtrl::mousePressEvent(QMouseEvent* event)
{
    if (!m_graph) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    int marker = -1;
    if (event->button() == Qt::LeftButton) {
        // A left press starts a drag only on a marker handle and only once an owner is set; the
        // marker index comes from HitTest.
        if (m_markerOwner && m_graph->HitTest(pos, &marker) == GenericGraph::HitMarkerHandle)
            m_draggedMarker = marker;
    } else if (event->button() == Qt::RightButton) {
        const int hit = m_graph->HitTest(pos, &marker);
        // Right presses that hit neither the plot nor, with an owner set, a marker handle open no
        // menu.
        if (hit == GenericGraph::HitPlot)
            ShowColorMenu(event->globalPosition().toPoint());
        else if (hit == GenericGraph::HitMarkerHandle && m_markerOwner)
            ShowMarkerMenu(marker, event->globalPosition().toPoint());
    } else {
        QWidget::mousePressEvent(event);
    }
}

void CGenericGraphCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_graph && m_markerOwner && event->button() == Qt::LeftButton)
        m_draggedMarker = -1;
    QWidget::mouseReleaseEvent(event);
}

void CGenericGraphCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_graph && m_draggedMarker >= 0) {
        double x = 0;
        double y = 0;
        // The pointer is turned into graph values and only x is reported; the marker itself is not
        // moved here.
        m_graph->PointToValue(event->position().toPoint(), x, y);
        emit moveMarker(m_draggedMarker, x);
    }
    QWidget::mouseMoveEvent(event);
}

void CGenericGraphCtrl::ShowColorMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* background = menu.addAction(tr("Background Color..."));
    QAction* grid = menu.addAction(tr("Grid Color..."));
    // menu.exec runs a nested event loop in which this widget can be deleted or its graph
    // detached, so both are checked again after it returns.
    const QPointer<CGenericGraphCtrl> self(this);
    QAction* chosen = menu.exec(globalPos);
    if (!self || !m_graph || !chosen || (chosen != background && chosen != grid))
        return;
    const QColor current = chosen == background ? m_graph->GetBackgroundColor() : m_graph->GetGridColor();
    // The colour prompt also blocks, hence the second round of checks; an invalid colour means the
    // prompt was cancelled.
    const QColor color = ZarvoPrompt::Instance().Color(current, this, QString());
    if (!self || !m_graph || !color.isValid())
        return;
    if (chosen == background)
        m_graph->SetBackgroundColor(color);
    else
        m_graph->SetGridColor(color);
    update();
}

void CGenericGraphCtrl::ShowMarkerMenu(int marker, const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* edit = menu.addAction(tr("Edit"));
    QAction* remove = menu.addAction(tr("Remove"));
    const QPointer<CGenericGraphCtrl> self(this);
    // As with the colour menu, the widget may be gone once exec returns.
    QAction* chosen = menu.exec(globalPos);
    if (!self || !chosen)
        return;
    if (chosen == edit)
        emit editMarker(marker);
    else if (chosen == remove)
        emit deleteMarker(marker);
}

void CGenericGraphCtrl::paintEvent(QPaintEvent*)
{
    if (m_graph) {
        QPainter painter(this);
        // The graph gets the full width and the height above the scroll bar.
        m_graph->Draw(&painter, QRect(0, 0, width(), height() - m_scrollBar->height()), true);
    }
    LayOutBottomRow();
}

void CGenericGraphCtrl::resizeEvent(QResizeEvent* event)
{
    LayOutBottomRow();
    QWidget::resizeEvent(event);
}

void CGenericGraphCtrl::LayOutBottomRow()
{
    // Each button is a square as high as the scroll bar's preferred height, drawn one pixel
    // narrower than its slot. With s = 16, zoom-out spans x 0–14, zoom-in spans 16–30 and the bar
    // starts at 32.
    const int s = m_scrollBar->sizeHint().height();
    const int top = height() - s;
    const QRect first(QPoint(0, top), QPoint(s - 2, height() - 1));
    m_zoomOut->setGeometry(first);
    // With zoom-in hidden, it shares zoom-out's rectangle.
    m_zoomIn->setGeometry(m_showZoomIn ? QRect(QPoint(s, top), QPoint(2 * s - 2, height() - 1)) : first);
    const int buttons = int(m_showZoomOut) + int(m_showZoomIn);
    m_scrollBar->setGeometry(QRect(QPoint(s * buttons, top), QPoint(width() - 1, height() - 1)));
}
