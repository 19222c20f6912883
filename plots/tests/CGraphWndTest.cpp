/*
 * Tests a window that lays several frequency plots side by side in one horizontally scrollable
 * strip, and the PlotShares function that sizes them. The fixture builds the graphs, hands them to
 * a fake owner as both on-screen and printed plots, and shows the window. Grabbing the window runs
 * its paint, which gives each graph its plot rectangle and view range. The tests then check zoom
 * and scroll-bar limits, how the strip is divided and where the label margin falls, the header,
 * the pointer readout, the context-menu colours and print paging.
 */
#include "CGraphWnd.h"
#include "GenericGraph.h"
#include "MenuDriver.h"
#include "PlotShares.h"
#include "PlotTestSupport.h"
#include "ScriptedPrompt.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Frequency plots of the given ranges shown side by side in an 800 × 400 window.
class CGraphWndTest : public ::testing::Test
{
protected:
    // Builds one graph per range on a -100 to -40 Y range and registers it with the owner as both
    // a plot and a print plot; the owner holds raw pointers while m_graphs keeps ownership.
    // SetTool comes after the lists are filled, and it also returns the window to zoom level 0.
    void Show(const std::vector<std::pair<float, float>>& ranges)
    {
        for (const auto& range : ranges) {
            auto graph = std::make_unique<GenericGraph>();
            graph->SetAxisMode(GenericGraph::FrequencyAxis);
            graph->SetYRange(-100, -40);
            graph->SetXRange(range.first, range.second);
            m_owner.plots.push_back(graph.get());
            m_owner.printPlots.push_back(graph.get());
            m_graphs.push_back(std::move(graph));
        }
        m_wnd.SetTool(&m_owner);
        m_wnd.resize(800, 400);
        m_wnd.show();
    }

    // grab renders the widget through its paint, so plot rectangles and view ranges are laid out
    // before a test reads them.
    void Repaint() { m_wnd.grab(); }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton)
    {
        // The same value is passed as the button and the held buttons, so a move with NoButton
        // carries none; sendEvent delivers the event at once, so the next check already sees its
        // effect.
        QMouseEvent event(type, pos, m_wnd.mapToGlobal(pos), button, button, Qt::NoModifier);
        QApplication::sendEvent(&m_wnd, &event);
    }

    static constexpr int Margin = 105;   // 1.1 inch at 96 dpi

    FakePlotOwner m_owner;
    std::vector<std::unique_ptr<GenericGraph>> m_graphs;
    // Members are destroyed in reverse order, so the window goes before the graphs and the owner
    // its tool points at.
    CGraphWnd m_wnd;
};
}

TEST(PlotShares, SmallSpansAreRaisedToTheMinimumShare)
{
    // With a 0.1 floor the 5-unit span ends up with about 0.208 of the strip, and the first plot
    // keeps the rest.
    std::vector<double> shares = PlotShares({100, 5}, 0.1);
    EXPECT_NEAR(shares[0], 100 / 126.26, 1e-9);
    EXPECT_NEAR(shares[1], 26.26 / 126.26, 1e-9);

    shares = PlotShares({100, 5}, 0.25);
    EXPECT_NEAR(shares[0], 0.75, 0.001);
    EXPECT_NEAR(shares[1], 0.25, 0.001);
    EXPECT_GE(shares[1], 0.25);

    shares = PlotShares({60, 30, 10}, 0.1);   // nothing to raise
    EXPECT_DOUBLE_EQ(shares[2], 0.1);

    // Both tiny spans must reach the 0.25 floor while the three shares still sum to 1.
    shares = PlotShares({100, 1, 1}, 0.25);
    EXPECT_GE(shares[1], 0.25);
    EXPECT_GE(shares[2], 0.25);
    EXPECT_NEAR(shares[0] + shares[1] + shares[2], 1, 1e-9);
}

TEST(PlotShares, NegativeSpansCountAsZeroAndAZeroTotalGoesToTheFirstPlot)
{
    std::vector<double> shares = PlotShares({100, -20}, 0.1);
    EXPECT_NEAR(shares[1], 25.01 / 125.01, 1e-9);
    // With nothing to share out, everything goes to the first plot, even when the only nonzero
    // span is negative.
    shares = PlotShares({0, 0, 0}, 0.25);
    EXPECT_EQ(shares, std::vector<double>({1, 0, 0}));
    shares = PlotShares({-5, 0}, 0.1);
    EXPECT_EQ(shares, std::vector<double>({1, 0}));
    EXPECT_TRUE(PlotShares({}, 0.1).empty());
}

TEST_F(CGraphWndTest, ZoomRunsFromZeroToTenWithTheScrollBarAboveZero)
{
    Show({{100, 200}});
    EXPECT_TRUE(m_wnd.ScrollBar()->isHidden());
    m_wnd.Zoom(+1);
    EXPECT_EQ(m_wnd.GetZoomLevel(), 1);
    EXPECT_FALSE(m_wnd.ScrollBar()->isHidden());
    // The strip is the label margin plus the zoomed plot width.
    const int strip = Margin + int(1.2 * (800 - Margin));
    // At zoom 1 the strip is 105 + int(1.2 × 695) = 939 px, so the bar scrolls 139 px with an 800
    // px page.
    EXPECT_EQ(m_wnd.ScrollBar()->maximum(), strip - 800);
    EXPECT_EQ(m_wnd.ScrollBar()->pageStep(), 800);

    // Fifteen steps stop at level 10, where the strip is 105 + 12 × 695 = 8445 px and the bar's
    // maximum is 7645.
    for (int i = 0; i < 15; ++i)
        m_wnd.Zoom(+1);
    EXPECT_EQ(m_wnd.GetZoomLevel(), 10);
    EXPECT_EQ(m_wnd.ScrollBar()->maximum(), Margin + int(12.0 * (800 - Margin)) - 800);
    for (int i = 0; i < 15; ++i)
        m_wnd.Zoom(-1);
    EXPECT_EQ(m_wnd.GetZoomLevel(), 0);
    EXPECT_TRUE(m_wnd.ScrollBar()->isHidden());

    m_wnd.Zoom(+1);
    m_wnd.SetTool(&m_owner);   // a new tool starts unzoomed
    EXPECT_EQ(m_wnd.GetZoomLevel(), 0);
}

TEST_F(CGraphWndTest, TheLastSampleCanBeScrolledIntoViewAtEveryZoom)
{
    // Runs once with a single plot and once with two, so the last plot is tried both alone and
    // after another.
    for (const std::vector<std::pair<float, float>>& ranges :
         {std::vector<std::pair<float, float>>{{100, 200}}, {{100, 200}, {300, 350}}}) {
        Show(ranges);
        GenericGraph& last = *m_graphs.back();
        const float high = ranges.back().second;
        // A strong sample just inside the top of the last plot's range.
        const std::vector<TracePoint> trace{{ranges.back().first, -99}, {high - 0.05f, -45}};
        last.SetTraceData(0, &trace);
        const QColor fill = last.GetColorScheme().traceFillColor[0];
        // Show's SetTool has reset the zoom to 0, so the while loop climbs one level per pass; at
        // each level the bar goes to its end, and the view must end exactly on high with the fill
        // colour inside the last plot.
        for (int zoom = 0; zoom <= CGraphWnd::MaxZoomLevel; ++zoom) {
            while (m_wnd.GetZoomLevel() < zoom)
                m_wnd.Zoom(+1);
            m_wnd.ScrollBar()->setValue(m_wnd.ScrollBar()->maximum());
            const QImage image = m_wnd.grab().toImage();
            float from = 0;
            float to = 0;
            last.GetViewRange(&from, &to, nullptr);
            EXPECT_FLOAT_EQ(to, high) << ranges.size() << " plots, zoom " << zoom;
            EXPECT_GT(CountColor(image, last.GetPlotRect(), fill), 0) << ranges.size() << " plots, zoom " << zoom;
        }
        // The trace is detached and the owner's lists are cleared before the graphs go, so the
        // next Show starts from an empty tool.
        last.SetTraceData(0, nullptr);
        m_owner.plots.clear();
        m_owner.printPlots.clear();
        m_graphs.clear();
    }
}

TEST_F(CGraphWndTest, PlotsShareTheStripByTheirSpans)
{
    Show({{100, 200}, {300, 305}});
    Repaint();
    const std::vector<double> shares = PlotShares({100, 5}, 0.1);
    // W is the window's last column; c = 799 - 105 + 1 = 695 is the strip after the margin. With
    // shares of about 0.792 and 0.208, w1 = 550 and w2 = 144, so the plots span columns 0–655 and
    // 655–799.
    const int W = 799;
    const int c = W - int(96 * 1.1) + 1;
    const int w1 = int(c * shares[0]);
    const int w2 = int(c * shares[1]);
    // The first plot carries the label margin; the second starts after it.
    EXPECT_EQ(m_graphs[0]->GetPlotRect().left(), Margin);
    EXPECT_EQ(m_graphs[0]->GetPlotRect(), ExpectedPlotArea(QRect(QPoint(0, 0), QPoint(w1 + Margin, 399)), 0));
    EXPECT_EQ(m_graphs[1]->GetPlotRect(),
              ExpectedPlotArea(QRect(QPoint(w1 + Margin, 0), QPoint(w1 + Margin + w2, 399)), 0, false));
    float from = 0;
    float to = 0;
    m_graphs[1]->GetViewRange(&from, &to, nullptr);
    EXPECT_FLOAT_EQ(from, 300);
    EXPECT_FLOAT_EQ(to, 305);
}

TEST_F(CGraphWndTest, AZeroTotalDrawsTheFirstPlotAlone)
{
    // Both spans are 0, so the shares are {1, 0}: the first plot takes 105 + 695 = 800 columns and
    // the second gets a null rect.
    Show({{100, 100}, {200, 200}});
    Repaint();
    // The whole strip plus the margin: one column past the window's edge.
    EXPECT_EQ(m_graphs[0]->GetPlotRect(), ExpectedPlotArea(QRect(QPoint(0, 0), QPoint(800, 399)), 0));
    EXPECT_TRUE(m_graphs[1]->GetPlotRect().isNull());
}

TEST_F(CGraphWndTest, TheLabelMarginGoesToTheFirstPlotDrawn)
{
    Show({{100, 200}, {300, 400}});
    // Ten steps reach the top zoom, and scrolling to the end pushes the first plot wholly out of
    // view.
    for (int i = 0; i < 10; ++i)
        m_wnd.Zoom(+1);
    m_wnd.ScrollBar()->setValue(m_wnd.ScrollBar()->maximum());
    Repaint();
    EXPECT_TRUE(m_graphs[0]->GetPlotRect().isNull());   // scrolled out of view
    EXPECT_EQ(m_graphs[1]->GetPlotRect().left(), Margin);
    float from = 0;
    float to = 0;
    m_graphs[1]->GetViewRange(&from, &to, nullptr);
    // At zoom 10 the second plot is int(12 × 695 × 0.5) = 4170 px over 100 MHz, so the 695 visible
    // columns show about 16.67 MHz.
    EXPECT_GT(to, 399);
    EXPECT_NEAR(to - from, 100.0 * (799 - Margin + 1) / int(12 * (799 - Margin + 1) * PlotShares({100, 100}, 0.1)[1]),
                0.01);
}

TEST_F(CGraphWndTest, OnlyTheLastPlotShowsTheHeader)
{
    Show({{100, 200}, {300, 350}});
    m_wnd.SetHeaderText(QStringLiteral("01/01/20 10:00:00"));
    Repaint();
    EXPECT_EQ(m_graphs[0]->GetHeaderText(), QString());
    EXPECT_EQ(m_graphs[1]->GetHeaderText(), QStringLiteral("01/01/20 10:00:00"));
}

TEST_F(CGraphWndTest, ThePointerOverAPlotReadsOutItsFrequency)
{
    Show({{100, 200}, {300, 350}});
    Repaint();
    const QPoint over = m_graphs[1]->GetPlotRect().center();
    Mouse(QEvent::MouseMove, over);
    double x = 0;
    double y = 0;
    m_graphs[1]->PointToValue(over, x, y);
    // One status slot per plot: the first stays empty, the second shows three decimals with an MHz
    // suffix.
    ASSERT_EQ(m_wnd.GetStatusTexts().size(), 2);
    EXPECT_EQ(m_wnd.GetStatusTexts()[0], QString());
    EXPECT_EQ(m_wnd.GetStatusTexts()[1], QString::asprintf("%.3f MHz", x));
    EXPECT_TRUE(m_wnd.GetStatusTexts()[1].endsWith(QStringLiteral(" MHz")));
    EXPECT_EQ(m_wnd.cursor().shape(), Qt::CrossCursor);

    // (5, 5) lies in the label margin, left of every plot, so the readout clears.
    Mouse(QEvent::MouseMove, QPoint(5, 5));
    EXPECT_EQ(m_wnd.GetStatusTexts()[1], QString());
    EXPECT_EQ(m_wnd.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CGraphWndTest, AChosenColourGoesIntoThePlotsSchemeACancelledOneNowhere)
{
    Show({{100, 200}, {300, 350}});
    Repaint();
    // Each PushColor queues the answer for the next colour prompt; each MenuDriver picks its named
    // entry when the context menu opens.
    ScriptedPrompt prompt;
    std::vector<GenericGraph*> changed;
    QObject::connect(&m_wnd, &CGraphWnd::sourceAttrChanged, [&](GenericGraph* graph) { changed.push_back(graph); });
    const QPoint over = m_graphs[1]->GetPlotRect().center();

    // An invalid QColor stands for a cancelled dialog: no signal, and the default red line stays.
    prompt.PushColor(QColor());
    MenuDriver cancelled(QStringLiteral("Line Color..."));
    Mouse(QEvent::MouseButtonPress, over, Qt::RightButton);
    EXPECT_EQ(cancelled.Entries(), QStringList({QStringLiteral("Background Color..."), QStringLiteral("Grid Color..."),
                                                QStringLiteral("Line Color...")}));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(m_graphs[1]->GetColorScheme().traceLineColor[0], QColor(Qt::red));

    // A chosen colour sets that plot's line and progress colours and emits sourceAttrChanged once
    // with that graph; the other plot stays red.
    prompt.PushColor(Qt::darkGreen);
    MenuDriver line(QStringLiteral("Line Color..."));
    Mouse(QEvent::MouseButtonPress, over, Qt::RightButton);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], m_graphs[1].get());
    EXPECT_EQ(m_graphs[1]->GetColorScheme().traceLineColor[0], QColor(Qt::darkGreen));
    EXPECT_EQ(m_graphs[1]->GetColorScheme().progressColor, QColor(Qt::darkGreen));
    EXPECT_EQ(m_graphs[0]->GetColorScheme().traceLineColor[0], QColor(Qt::red));

    prompt.PushColor(Qt::black);
    MenuDriver background(QStringLiteral("Background Color..."));
    Mouse(QEvent::MouseButtonPress, m_graphs[0]->GetPlotRect().center(), Qt::RightButton);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(m_graphs[0]->GetBackgroundColor(), QColor(Qt::black));
}

TEST_F(CGraphWndTest, PrintsOnePlotPerPage)
{
    Show({{100, 200}, {300, 350}});
    // Pages count from 1, one per print plot: with two, page 2 prints but 3 and 0 do not; with
    // none, even page 1 fails.
    QImage page = BlankImage(1100, 850, Qt::white);
    QPainter painter(&page);
    EXPECT_TRUE(m_wnd.PrintPage(&painter, 2));
    EXPECT_FALSE(m_wnd.PrintPage(&painter, 3));
    EXPECT_FALSE(m_wnd.PrintPage(&painter, 0));
    m_owner.printPlots.clear();
    EXPECT_FALSE(m_wnd.PrintPage(&painter, 1));
}
