/*
 * Lays the tool's GenericGraph plots side by side on one horizontal strip and paints the part of
 * the strip that the scroll bar shows. The strip is the y-label margin plus the plot columns
 * stretched by the zoom factor. UpdateScrollBar and paintEvent both measure it with MarginPixels
 * and ZoomFactor, so the bar's range matches what is painted. Each paint gives every plot a column
 * width from its x span, sets the plot's view range to the frequencies of its visible columns and
 * draws it. Pointer moves fill the per-plot status texts that paint draws, and right presses open
 * a colour menu for the plot under the pointer.
 */
#include "CGraphWnd.h"

#include "CPlotOwner.h"
#include "GenericGraph.h"
#include "PlotShares.h"
#include "ZarvoPrompt.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace
{
// Width of the y-label column, inches.
constexpr double LabelMargin = 1.1;

// Keeps only the entries that are GenericGraph objects, in their original order; any other kind of
// plot in the tool's list is dropped.
std::vector<GenericGraph*> Graphs(const std::vector<CGraph*>& plots)
{
    std::vector<GenericGraph*> graphs;
    for (CGraph* plot : plots) {
        if (auto* graph = dynamic_cast<GenericGraph*>(plot))
            graphs.push_back(graph);
    }
    return graphs;
}
}

CGraphWnd::CGraphWnd(QWidget* parent)
    : QWidget(parent)
    , m_scrollBar(new QScrollBar(Qt::Horizontal, this))
{
    m_scrollBar->hide();
    connect(m_scrollBar, SIGNAL(valueChanged(int)), this, SLOT(slotScrollBar()));
    // Tracking makes mouseMoveEvent run without a pressed button, so the frequency read-out
    // follows the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

void CGraphWnd::SetTool(CPlotOwner* tool)
{
    m_tool = tool;
    m_zoomLevel = 0;
    UpdateScrollBar();
}

void CGraphWnd::Zoom(int delta)
{
    m_zoomLevel += delta;
    // Only the side the step moves toward is clamped: +3 from 9 stops at 10, and −3 from 1 stops
    // at 0.
    if (delta >= 1)
        m_zoomLevel = std::min(m_zoomLevel, MaxZoomLevel);
    else
        m_zoomLevel = std::max(m_zoomLevel, 0);
    UpdateScrollBar();
    update();
}

bool CGraphWnd::PrintPage(QPainter* painter, int page)
{
    if (!m_tool)
        return false;
    std::vector<CGraph*> plots;
    m_tool->GetPrintPlots(&plots);
    const std::vector<GenericGraph*> graphs = Graphs(plots);
    if (graphs.empty() || page < 1 || page > int(graphs.size()))
        return false;
    // Pages count from 1, so page 1 prints the first GenericGraph of the print list; entries of
    // other kinds take no page.
    return graphs[size_t(page - 1)]->Print(painter);
}

void CGraphWnd::SetStatusText(int plot, const QString& text)
{
    if (plot < 0)
        return;
    // The list grows to reach the index. mouseMoveEvent rewrites every entry, and paintEvent trims
    // the list to the number of shown plots.
    if (plot >= m_statusTexts.size())
        m_statusTexts.resize(plot + 1);
    m_statusTexts[plot] = text;
}

void CGraphWnd::slotScrollBar()
{
    update();
}

// The scroll range and the painting measure the strip with the same margin,
// so the strip's last columns can be scrolled into view.
int CGraphWnd::MarginPixels() const
{
    // At 96 logical dots per inch the margin is int(105.6) = 105 pixels.
    return int(logicalDpiX() * LabelMargin);
}

double CGraphWnd::ZoomFactor() const
{
    // The factor grows linearly with the level: level 1 is 1.2, level 2 is 2.4 and level 10 is 12.
    return m_zoomLevel == 0 ? 1.0 : 1.2 * m_zoomLevel;
}

std::vector<GenericGraph*> CGraphWnd::ShownPlots() const
{
    if (!m_tool)
        return {};
    std::vector<CGraph*> plots;
    m_tool->GetPlots(&plots);
    return Graphs(plots);
}

void CGraphWnd::UpdateScrollBar()
{
    const int w = width();
    const int m = MarginPixels();
    // Only the plot columns are stretched. With width 800 and margin 105 at level 2, the strip is
    // 105 + int(2.4 × 695) = 1773 pixels, so the bar runs 0–973 with an 800-pixel page. At level 0
    // the strip equals the width and the bar hides.
    const int strip = m + int(ZoomFactor() * (w - m));
    m_scrollBar->setRange(0, strip - w);
    m_scrollBar->setPageStep(w);
    m_scrollBar->setVisible(strip != w);
}

void CGraphWnd::resizeEvent(QResizeEvent* event)
{
    UpdateScrollBar();
    const int h = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(0, height() - h, width(), h);
    QWidget::resizeEvent(event);
}

void CGraphWnd::paintEvent(QPaintEvent* event)
{
    const int W = width() - 1;
    // The plots stop above the scroll bar while it is shown.
    const int H = (m_scrollBar->isVisible() ? m_scrollBar->y() : height()) - 1;
    const std::vector<GenericGraph*> plots = ShownPlots();

    std::vector<double> spans;
    for (GenericGraph* plot : plots) {
        float low = 0;
        float high = 0;
        plot->GetXRange(low, high);
        spans.push_back(double(high) - low);
    }
    const std::vector<double> shares = PlotShares(spans, 0.1);

    const int m = MarginPixels();
    const int p = W - m + 1;
    // p is the width right of the margin, and c is that width stretched to this zoom: the strip's
    // plot columns.
    const int c = int(ZoomFactor() * p);

    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(132, 132, 132));

    const int u = m_scrollBar->value();
    // Resizing to the plot count keeps m_statusTexts[i] valid for every plot drawn below.
    m_statusTexts.resize(int(plots.size()));
    // A plot left without a pixel column has no window to show; the header
    // goes to the last plot that has one.
    std::vector<int> widths;
    // Stays at plot 0 when no plot gets a positive width.
    size_t headerPlot = 0;
    for (size_t i = 0; i < plots.size(); ++i) {
        // Each plot's width is c times its share from PlotShares of the x spans, truncated.
        widths.push_back(int(c * shares[i]));
        if (widths.back() > 0)
            headerPlot = i;
    }
    int x = 0;
    // Until the first plot is drawn, the visible plot area is m pixels narrower, because that plot
    // will be widened by the margin; afterwards margin is 0.
    int margin = m;
    bool first = true;
    for (size_t i = 0; i < plots.size(); ++i) {
        GenericGraph* plot = plots[i];
        const int w = widths[i];
        int end = x + w;
        // visibleRight is the strip column at the right edge of what is shown, given the scroll
        // offset u.
        const int visibleRight = W - margin + u + 1;
        if (w > 0 && x <= visibleRight && u <= end) {
            const int k = std::max(u, x);
            const int e = std::min(visibleRight, end);
            float low = 0;
            float high = 0;
            plot->GetXRange(low, high);
            const double span = double(high) - low;
            // The visible columns k..e of the plot's segment x..end map back linearly from its
            // high end. Example: x = 0, w = 1000, range 100–200, u = 250 and visibleRight = 945
            // give k = 250, e = 945 and a view of 125–194.5.
            plot->SetViewRange(float(high - span * (end - k) / w), float(high - span * (end - e) / w), false);
            QRect rect(QPoint(k - u, 0), QPoint(e - u, H));
            if (first) {
                // The first plot drawn carries the y-label margin.
                rect.setRight(rect.right() + m);
                // Later plots move right by the margin that the first drawn plot took.
                end += m;
                margin = 0;
            }
            // Only one plot gets the header text; the others get an empty string, so a header left
            // from an earlier paint is cleared.
            plot->SetHeaderText(i == headerPlot ? m_headerText : QString());
            plot->Draw(&painter, rect, first);
            first = false;
            plot->DrawStatusText(&painter, m_statusTexts[int(i)]);
        }
        x = end;
    }
}

void CGraphWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const std::vector<GenericGraph*> plots = ShownPlots();
    m_statusTexts.resize(int(plots.size()));
    bool overPlot = false;
    for (size_t i = 0; i < plots.size(); ++i) {
        if (plots[i]->HitTest(pos, nullptr) == GenericGraph::HitPlot) {
            double x = 0;
            double y = 0;
            plots[i]->PointToValue(pos, x, y);
            // x from PointToValue is shown as MHz with three decimals; plots not under the pointer
            // lose their text.
            m_statusTexts[int(i)] = QString::asprintf("%.3f MHz", x);
            overPlot = true;
        } else {
            m_statusTexts[int(i)].clear();
        }
    }
    setCursor(overPlot ? Qt::CrossCursor : Qt::ArrowCursor);
    // A repaint on every move redraws the status texts.
    update();
    QWidget::mouseMoveEvent(event);
}

void CGraphWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QPointer<CGraphWnd> self(this);
        const QPoint pos = event->position().toPoint();
        // Plots under the pointer are tried in order: a dismissed menu moves on to the next one,
        // and a choice ends the search.
        for (GenericGraph* plot : ShownPlots()) {
            if (plot->HitTest(pos, nullptr) != GenericGraph::HitPlot)
                continue;
            const bool chosen = ChooseColor(plot, event->globalPosition().toPoint());
            // The menu and the colour prompt run nested event loops, so the window may already be
            // deleted here.
            if (!self)
                return;
            if (chosen)
                break;
        }
    }
    QWidget::mousePressEvent(event);
}

// Offers the colour menu for one plot; false when it was dismissed.
bool CGraphWnd::ChooseColor(GenericGraph* graph, const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* background = menu.addAction(tr("Background Color..."));
    QAction* grid = menu.addAction(tr("Grid Color..."));
    QAction* line = menu.addAction(tr("Line Color..."));
    const QPointer<CGraphWnd> self(this);
    QAction* chosen = menu.exec(globalPos);
    if (!self || !chosen)
        return false;
    GenericGraphColorScheme scheme = graph->GetColorScheme();
    const QColor current = chosen == background ? scheme.background
                           : chosen == grid     ? scheme.gridColor
                                                : scheme.traceLineColor[0];
    const QColor color = ZarvoPrompt::Instance().Color(current, this, QString());
    // A cancelled prompt still returns true because an item was chosen, so mousePressEvent offers
    // no further menu.
    if (!self || !color.isValid())
        return true;
    if (chosen == background) {
        scheme.background = color;
    } else if (chosen == grid) {
        scheme.gridColor = color;
    } else if (chosen == line) {
        scheme.traceLineColor[0] = color;
        // The line colour also becomes the progress colour.
        scheme.progressColor = color;
    }
    graph->SetColorScheme(scheme);
    // Listeners hear of the change only after the scheme is stored in the graph.
    emit sourceAttrChanged(graph);
    update();
    return true;
}
