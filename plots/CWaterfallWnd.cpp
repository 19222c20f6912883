/*
 * Paints the tool's waterfall plots side by side and prints one per page. Both paths collect the
 * WaterfallPlot entries with Plots(), run Prepare on a CWaterfallLayout for the device, and hand
 * each plot a rectangle with first, later or last flags. The screen and the paper each keep their
 * own layout.
 */
#include "CWaterfallWnd.h"

#include "CPlotOwner.h"
#include "PlotShares.h"
#include "PrintPageFrame.h"
#include "WaterfallPlot.h"

#include <QPainter>

CWaterfallWnd::CWaterfallWnd(QWidget* parent)
    : QWidget(parent)
    , m_screenLayout(false)
    , m_paperLayout(true)
{
}

std::vector<WaterfallPlot*> CWaterfallWnd::Plots() const
{
    std::vector<WaterfallPlot*> waterfalls;
    if (!m_tool)
        return waterfalls;
    std::vector<CGraph*> plots;
    m_tool->GetPlots(&plots);
    for (CGraph* plot : plots) {
        if (auto* waterfall = dynamic_cast<WaterfallPlot*>(plot))
            waterfalls.push_back(waterfall);
    }
    return waterfalls;
}

void CWaterfallWnd::paintEvent(QPaintEvent*)
{
    const std::vector<WaterfallPlot*> plots = Plots();
    // With no plots nothing is painted, not even the white background.
    if (plots.empty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);

    std::vector<double> spans;
    for (WaterfallPlot* plot : plots) {
        double low = 0;
        double high = 0;
        plot->GetFrequencyRange(&low, &high);
        spans.push_back(high - low);
    }
    const std::vector<double> shares = PlotShares(spans, 0.25);

    QRect area(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    m_screenLayout.Prepare(&painter, &area, plots, m_tool);
    const int m = m_screenLayout.m_margin;
    const int o = m_screenLayout.m_backOffset;
    int x = m;
    // The columns stop short of the right margin, the start-time label width, the legend text
    // width and one back offset.
    const int end = (width() - 1) - 2 * m - m_screenLayout.m_fromBox.width() - m_screenLayout.m_legendTextWidth - o;
    const int W = end - x + 1;
    // A later plot without a column of its own (spans adding up to 0) is left
    // out, and the last plot drawn carries the time labels and the legend.
    std::vector<std::pair<WaterfallPlot*, int>> drawn;
    for (size_t i = 0; i < plots.size(); ++i) {
        const int columns = int(W * shares[i]);
        // The first plot is always drawn, even with zero columns; a later one needs at least one
        // column.
        if (i == 0 || columns > 0)
            drawn.emplace_back(plots[i], columns);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        // Each rectangle extends o pixels past the plot's columns, and the next plot starts at
        // right − o, so neighbouring rectangles overlap by that offset.
        const int right = x + drawn[i].second + o;
        int flags = i == 0 ? WaterfallPlot::FirstPlot : WaterfallPlot::LaterPlot;
        if (i + 1 == drawn.size())
            flags |= WaterfallPlot::LastPlot;
        drawn[i].first->Draw(&painter, QRect(QPoint(x, 0), QPoint(right, height() - 1)), &m_screenLayout, flags);
        x = right - o;
    }
}

bool CWaterfallWnd::PrintPage(QPainter* painter, int page)
{
    const std::vector<WaterfallPlot*> plots = Plots();
    if (page < 1 || page > int(plots.size()))
        return false;
    QRect area = PrintedPlotPage(painter);
    // A null area from PrintedPlotPage means the page has no room, and nothing is drawn.
    if (area.isNull())
        return false;
    WaterfallPlot* plot = plots[size_t(page - 1)];
    painter->save();
    // The frame is drawn first and can shrink the area before Prepare narrows it further; save and
    // restore keep the painter's state for the caller.
    DrawPrintedPageFrame(painter, &area, plot->GetTitle(), plot->GetInfoLines());
    m_paperLayout.Prepare(painter, &area, {plot}, m_tool);
    plot->Draw(painter, area, &m_paperLayout, WaterfallPlot::FirstPlot | WaterfallPlot::LastPlot);
    painter->restore();
    return true;
}
