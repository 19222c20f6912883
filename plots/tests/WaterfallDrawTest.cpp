/*
 * Draws WaterfallPlotEx plots through a prepared CWaterfallLayout. Pixels are checked against
 * positions that Geometry derives from the same layout numbers. The fixture's Draw prepares the
 * layout for one plot and the owner's 300-second window, records Geometry for the area, then calls
 * the plot's Draw with flags. Prepare must run before Geometry and Draw, since both read the
 * layout's margin, row heights and boxes. In the edge test, flags with bit 1 draw the left edges
 * and flags with bit 4 the right edge and legend. Rows pair a time key with levels from 0 to 1.
 */
#include "CWaterfallLayout.h"
#include "CWaterfallWnd.h"
#include "PlotShares.h"
#include "PlotTestSupport.h"
#include "WaterfallPlotEx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int Start = 1577836800;   // 2020-01-01 00:00:00 UTC

// Where the parts of a waterfall drawn into rect lie, after the layout rules.
struct Geometry
{
    Geometry(const QRect& rect, const CWaterfallLayout& layout)
    {
        x0 = rect.left();
        // The margin kept inside the area on top, right and bottom.
        const int m = layout.m_margin;
        t = rect.top() + m;
        r = rect.right() - m;
        // Plot height between the top and bottom margins, less one row and the two label rows
        // under the floor.
        H = (rect.bottom() - m) - t - 1 - layout.m_rowA - layout.m_rowB;
        yb = t + H - 1;
        // F, 40% of the height, is the height of a full-level bar. E, the rest, is the depth of
        // the floor.
        F = int(H * 0.4);
        E = H - F;
        // Horizontal run of the floor's 60° slanted edge: for E = 100, o = int(100 / tan 60°) =
        // 57.
        o = int(E / std::tan(M_PI / 3));
        // Width of a row, from the back base x to the right edge.
        I = r - o - x0 + 1;
        // Length of the slanted edge: for E = 100, g ≈ 115.5.
        g = E / std::sin(M_PI / 3);
        xb = x0 + o;
        // The back base line lies F below the top.
        yk = t + F;
    }

    // The base point of a row standing at this fraction of the time window.
    QPoint Base(double phi) const
    {
        // Walks down-left along the slanted edge by phi × 0.95 × g, clamped to the left edge and
        // above yb. With g = 115.5 and phi = 1, d ≈ 109.7, giving about 54.8 px left and 95 px
        // down from (xb, yk).
        const double d = phi * 0.95 * g;
        return QPoint(std::max(int(xb - d * std::cos(M_PI / 3)), x0), std::min(int(yk + d * std::sin(M_PI / 3)), yb - 1));
    }

    int x0, t, r, H, yb, F, E, o, I, xb, yk;
    double g;
};

bool RedTop(QColor c)
{
    // Loose thresholds accept a range of shades rather than one exact colour.
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool Green(QColor c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
bool Blue(QColor c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 100;
}

// A widget painted by the test, so that it draws with a window's metrics.
class PaintedWidget : public QWidget
{
public:
    explicit PaintedWidget(std::function<void(QPainter&)> paint)
        : m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter&)> m_paint;
};

// Renders onto a magenta image. Passing only DrawChildren leaves out DrawWindowBackground, so
// pixels the widget does not paint stay magenta.
QImage Render(QWidget& widget)
{
    QImage image = BlankImage(widget.width(), widget.height());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class WaterfallDrawTest : public ::testing::Test
{
protected:
    WaterfallDrawTest()
    {
        m_plot.SetFrequencyRange(100, 200);
        m_plot.SetFrequencyLabelMode(1);
        m_owner.plots = {&m_plot};
        m_owner.from = Start;
        m_owner.to = Start + 300;
    }

    // Draws the plot alone into the image, leaving room on the right for the
    // time labels and the legend, and keeps the geometry.
    QImage Draw(int flags, QSize size = QSize(900, 500))
    {
        QImage image = BlankImage(size.width(), size.height(), Qt::white);
        QPainter painter(&image);
        // 250 pixels are left free on the right for the time labels and the legend.
        QRect area(0, 0, size.width() - 250, size.height());
        // Prepare takes the area by pointer, and the geometry is built from it afterwards.
        m_layout.Prepare(&painter, &area, {&m_plot}, &m_owner);
        m_geometry = std::make_unique<Geometry>(area, m_layout);
        m_plot.Draw(&painter, area, &m_layout, flags);
        return image;
    }

    WaterfallPlotEx m_plot;
    FakePlotOwner m_owner;
    CWaterfallLayout m_layout;
    std::unique_ptr<Geometry> m_geometry;
};
}

TEST_F(WaterfallDrawTest, ABarsHeightAndColourGrowWithItsLevel)
{
    // Thirds of the sweep at levels 0, 0.5 and 1; the row stands on the back base line.
    std::vector<float> levels(300, 0);
    std::fill(levels.begin() + 100, levels.begin() + 200, 0.5f);
    std::fill(levels.begin() + 200, levels.end(), 1.0f);
    m_plot.m_rows = {{Start, levels}};
    const QImage image = Draw(5);
    const Geometry& g = *m_geometry;
    // The x of a point at this fraction of the row's width, counted from the back base.
    const auto column = [&](double fraction) { return g.xb + int(fraction * g.I); };

    // 5/6 is the middle of the last third, at level 1.
    const int full = column(5 / 6.0);
    // The full bar's top at yk − F is red and its foot just above yk is blue, with white page
    // above the top.
    EXPECT_TRUE(RedTop(image.pixelColor(full, g.yk - g.F)));
    EXPECT_TRUE(Blue(image.pixelColor(full, g.yk - 1)));
    EXPECT_EQ(image.pixelColor(full, g.yk - g.F - 1), QColor(Qt::white));

    const int half = column(0.5);
    // A level of 0.5 gives half the full height, int(0.5 × F).
    const int h = int(0.5 * g.F);
    EXPECT_TRUE(Green(image.pixelColor(half, g.yk - h))) << image.pixelColor(half, g.yk - h).name().toStdString();
    EXPECT_TRUE(Blue(image.pixelColor(half, g.yk - 1)));
    EXPECT_EQ(image.pixelColor(half, g.yk - h - 1), QColor(Qt::white));

    // Level 0 draws nothing in the middle of the first third.
    EXPECT_EQ(image.pixelColor(column(1 / 6.0), g.yk - 1), QColor(Qt::white));
}

TEST_F(WaterfallDrawTest, ACarrierInTheLastSampleOfASweepShows)
{
    // More samples than columns: the last ones fall into the right-most column.
    for (const int samples : {1000, 1601, 3000}) {
        std::vector<float> levels(size_t(samples), 0);
        levels.back() = 1.0f;
        m_plot.m_rows = {{Start, levels}};
        const QImage image = Draw(5);
        const Geometry& g = *m_geometry;
        int red = 0;
        for (int x = g.xb; x < g.xb + g.I; ++x)
            red += RedTop(image.pixelColor(x, g.yk - g.F));
        EXPECT_EQ(red, 1) << samples << " samples over " << g.I << " columns";
        EXPECT_TRUE(RedTop(image.pixelColor(g.xb + g.I - 1, g.yk - g.F))) << samples;
    }
}

TEST_F(WaterfallDrawTest, RowsStandOnTheFloorByTheirTimeAndOutsideTheWindowNotAtAll)
{
    const QImage empty = Draw(5);
    // Rows at Start − 10 and Start + 310 lie outside the window from Start to Start + 300, and
    // leave the image as empty.
    m_plot.m_rows = {{Start - 10, std::vector<float>(100, 1.0f)}, {Start + 310, std::vector<float>(100, 1.0f)}};
    EXPECT_EQ(Draw(5), empty);

    // A row at the window's to time stands at fraction 1.0, the front end of the slanted edge.
    m_plot.m_rows = {{Start + 300, std::vector<float>(100, 1.0f)}};
    const QImage image = Draw(5);
    const QPoint base = m_geometry->Base(1.0);
    const int x = base.x() + m_geometry->I / 2;
    EXPECT_TRUE(Blue(image.pixelColor(x, base.y() - 1)));
    EXPECT_TRUE(RedTop(image.pixelColor(x, base.y() - m_geometry->F)));
    // The base row itself stays free of the bar's blue foot.
    EXPECT_FALSE(Blue(image.pixelColor(x, base.y())));
}

TEST_F(WaterfallDrawTest, OnlyTheFirstPlotDrawsTheLeftEdgesAndOnlyTheLastTheRightEdgeAndLegend)
{
    struct Case
    {
        int flags;
        bool leftEdge;
        bool rightEdge;
    };
    for (const Case& c : {Case{5, true, true}, Case{1, true, false}, Case{6, false, true}, Case{2, false, false}}) {
        const QImage image = Draw(c.flags);
        const Geometry& g = *m_geometry;
        const QColor text = m_layout.m_textColor;
        const int middle = g.yk - g.F / 2;
        // Left edges are sampled at the middle of the back edge and at the front-left corner.
        EXPECT_EQ(image.pixelColor(g.xb, middle) == text, c.leftEdge) << c.flags;
        EXPECT_EQ(image.pixelColor(g.x0, g.yb - 1 - g.F / 2) == text, c.leftEdge) << c.flags;
        EXPECT_EQ(image.pixelColor(g.xb + g.I, middle) == text, c.rightEdge) << c.flags;
        // The back base line runs on to the from time only beside the last plot.
        EXPECT_EQ(image.pixelColor(g.r + 5, g.yk) == text, c.rightEdge) << c.flags;
        // 649 is the area's right pixel (900 − 250 − 1); the legend's top starts right of the
        // from-time box.
        const QPoint legendTop(649 + m_layout.m_fromBox.width() + 1, g.t);
        EXPECT_EQ(RedTop(image.pixelColor(legendTop)), c.rightEdge) << c.flags;
    }
}

TEST_F(WaterfallDrawTest, TheTimeLabelsMustFitBesideTheFloor)
{
    // The lowest window whose floor is deeper than two but not deeper than the
    // two time labels.
    int height = 0;
    // Finds the lowest height whose floor is deeper than 2 pixels but no deeper than the two time
    // labels stacked.
    for (int h = 40; h < 400 && height == 0; ++h) {
        Draw(1, QSize(900, h));
        const int labels = m_layout.m_fromBox.height() + m_layout.m_toBox.height();
        if (m_geometry->E > 2 && m_geometry->E <= labels)
            height = h;
    }
    ASSERT_GT(height, 0);

    // With flags 5, the time labels do not fit, so the whole drawing is the centred "Window too
    // small." text between x0 and r, from t down to 10 rows above the bottom.
    const QImage tooSmall = Draw(5, QSize(900, height));
    const Geometry& g = *m_geometry;
    QImage expected = BlankImage(900, height, Qt::white);
    QPainter painter(&expected);
    painter.setFont(m_layout.m_plotFont);
    painter.setPen(QPen(m_layout.m_textColor, 0));
    painter.drawText(QRect(QPoint(g.x0, g.t), QPoint(g.r, height - 1 - 10)),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Window too small."));
    painter.end();
    EXPECT_EQ(tooSmall, expected);

    // A plot that carries no time labels still fits.
    EXPECT_NE(Draw(1, QSize(900, height)), expected);
}

TEST_F(WaterfallDrawTest, AnEmptySpanDrawsNeitherChannelRowNorMarkers)
{
    // Mode 2 draws the channel name row under the floor.
    m_plot.SetFrequencyLabelMode(2);
    m_plot.m_frequencyList = {102, 150, 198};
    m_plot.m_channelNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    GenericGraphMarker marker;
    marker.position = 150;
    marker.width = 20;
    marker.fillColor = Qt::green;
    marker.tagColor = Qt::blue;
    m_plot.SetMarkers({marker});

    QImage image = Draw(5);
    // The channel row, between the floor line and the end of rowA.
    QRect row(QPoint(m_geometry->x0, m_geometry->yb + 1),
              QPoint(m_geometry->x0 + m_geometry->I - 1, m_geometry->yb + m_layout.m_rowA - 1));
    EXPECT_GT(CountOther(image, row, Qt::white), 0);
    EXPECT_GT(CountColor(image, image.rect(), Qt::green), 0);

    // A zero span at 150 MHz keeps label mode 2 but draws neither channel names nor the marker.
    m_plot.SetFrequencyRange(150, 150);
    image = Draw(5);
    EXPECT_EQ(m_layout.m_labelMode, 2);
    row = QRect(QPoint(m_geometry->x0, m_geometry->yb + 1),
                QPoint(m_geometry->x0 + m_geometry->I - 1, m_geometry->yb + m_layout.m_rowA - 1));
    EXPECT_EQ(CountOther(image, row, Qt::white), 0);
    EXPECT_EQ(CountColor(image, image.rect(), Qt::green), 0);
}

TEST_F(WaterfallDrawTest, ChannelTicksKeepFivePointsApart)
{
    m_plot.SetFrequencyLabelMode(2);
    m_plot.m_channelNames = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    Draw(5);   // for the geometry
    const Geometry g = *m_geometry;
    ASSERT_EQ(m_layout.m_channelTickSpacing, 6);   // 5 points at 96 dpi
    // Channels 20, 24 and 27 pixels into the row.
    for (int px : {20, 24, 27})
        m_plot.m_frequencyList << float(100 + (px + 0.5) / (g.I + 1) * 100);
    const QImage image = Draw(5);
    const QColor text = m_layout.m_textColor;
    EXPECT_EQ(image.pixelColor(g.x0 + 20, g.yb + 2), text);
    // Pixel 24 is only 4 from the drawn tick at 20, under the 6-pixel spacing, so it is skipped;
    // 27 is 7 away and is drawn.
    EXPECT_EQ(image.pixelColor(g.x0 + 24, g.yb + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(g.x0 + 27, g.yb + 2), text);
}

TEST_F(WaterfallDrawTest, TheLabelModeFollowsWhatTheFirstPlotCanShow)
{
    struct Case
    {
        int mode;
        bool names;
        double low;
        int used;
    };
    // The layout's mode drops what the first plot cannot show: 1 for frequencies only, 2 for
    // channel names only, 3 for both, 0 for nothing.
    const Case cases[] = {
        {3, false, 100, 1},  // no channel names: frequencies only
        {4, true, 0, 2},     // no frequency range: channel names only
        {2, false, 100, 0},  // nothing to show
        {1, false, 0, 0},
        {3, true, 100, 3},
    };
    for (const Case& c : cases) {
        m_plot.SetFrequencyLabelMode(c.mode);
        m_plot.m_channelNames.clear();
        if (c.names)
            m_plot.m_channelNames << QStringLiteral("1");
        m_plot.SetFrequencyRange(c.low, 200);
        Draw(5);
        EXPECT_EQ(m_layout.m_labelMode, c.used) << c.mode;
        // rowA exists whenever labels are shown; rowB exists only when both rows are shown.
        EXPECT_EQ(m_layout.m_rowA > 0, c.used != 0);
        EXPECT_EQ(m_layout.m_rowB > 0, c.used >= 3);
    }
}

TEST(CWaterfallWnd, LaysThePlotsOutByTheirSharesOverlappingByTheBackOffset)
{
    WaterfallPlotEx first;
    first.SetFrequencyRange(100, 200);
    WaterfallPlotEx second;
    second.SetFrequencyRange(300, 305);
    for (WaterfallPlotEx* plot : {&first, &second}) {
        plot->SetFrequencyLabelMode(1);
        plot->m_rows = {{Start + 100, std::vector<float>(50, 0.7f)}};
    }
    FakePlotOwner owner;
    owner.plots = {&first, &second};
    owner.from = Start;
    owner.to = Start + 300;
    CWaterfallWnd wnd;
    wnd.SetTool(&owner);
    wnd.resize(1000, 450);

    PaintedWidget expected([&](QPainter& painter) {
        painter.fillRect(0, 0, 1000, 450, Qt::white);
        CWaterfallLayout layout;
        QRect area(0, 0, 1000, 450);
        layout.Prepare(&painter, &area, {&first, &second}, &owner);
        // Widths are shared by the 100 MHz and 5 MHz spans of the two plots.
        const std::vector<double> shares = PlotShares({100, 5}, 0.25);
        const int m = layout.m_margin;
        const int o = layout.m_backOffset;
        // W is the width left after the margins, the from-time box, the legend text and one back
        // offset.
        const int W = 999 - 2 * m - layout.m_fromBox.width() - layout.m_legendTextWidth - o - m + 1;
        // Each plot's rect reaches o past its share, and the next plot starts o left of that edge,
        // so neighbours overlap by the back offset.
        const int right1 = m + int(W * shares[0]) + o;
        first.Draw(&painter, QRect(QPoint(m, 0), QPoint(right1, 449)), &layout, 1);
        const int right2 = right1 - o + int(W * shares[1]) + o;
        // The last plot draws with flags 6, without the left edges.
        second.Draw(&painter, QRect(QPoint(right1 - o, 0), QPoint(right2, 449)), &layout, 6);
    });
    expected.resize(1000, 450);
    const QImage shown = Render(wnd);
    EXPECT_NE(shown, BlankImage(1000, 450));
    EXPECT_EQ(shown, Render(expected));

    // Nothing to show: nothing drawn.
    owner.plots.clear();
    // With no plots, the window leaves every pixel of the blank image untouched.
    EXPECT_EQ(Render(wnd), BlankImage(1000, 450));
}

TEST(CWaterfallWnd, PrintsOnePlotPerPage)
{
    WaterfallPlotEx plot;
    plot.SetFrequencyRange(100, 200);
    plot.SetTitle(QStringLiteral("Waterfall Plot"));
    plot.m_rows = {{Start + 100, std::vector<float>(50, 0.7f)}};
    FakePlotOwner owner;
    owner.plots = {&plot};
    owner.from = Start;
    owner.to = Start + 300;
    CWaterfallWnd wnd;
    wnd.SetTool(&owner);
    QImage page = BlankImage(1100, 850, Qt::white);
    QPainter painter(&page);
    // There is only one plot, so page 2 prints nothing and returns false.
    EXPECT_FALSE(wnd.PrintPage(&painter, 2));
    EXPECT_TRUE(wnd.PrintPage(&painter, 1));
    painter.end();
    // Paper draws the bars q = 96 / 72 = 1 pixel wide too, without the progress line.
    int barPixels = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            barPixels += Blue(page.pixelColor(x, y));
    EXPECT_GT(barPixels, 0);
}
