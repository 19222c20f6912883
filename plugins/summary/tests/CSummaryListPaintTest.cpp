/*
 * Checks what the summary list paints by rendering it into an image that starts black, with fake
 * sources whose paint callback fills a 4 x 4 marker at the painter's origin. Pixel probes against
 * the row rectangles show where content starts (13 pixels in, below any flyout band) and which
 * background each source is given. They also check how a status image frames its row, how headers
 * colour by mode, and that scrolling skips rows out of view. A last test makes sure skin rows keep
 * their frequency text whole at the widest tool size, with or without a vertical bar.
 */
#include "SummaryTestSupport.h"

#include "BitmapLayout.h"
#include "CSummaryTool.h"

#include <QPainter>
#include <QScrollBar>

namespace
{
// Probes compare against this colour; a match shows that the source's own painting reached that
// pixel.
const QColor Marker(10, 200, 30);

class CSummaryListPaintTest : public SummaryListTest
{
protected:
    // Every source paints a 4 x 4 marker at its origin.
    FakeSummaryTool* AddMarkedTool(const QVector<CSummaryRowInfo>& rows)
    {
        FakeSummaryTool* tool = AddTool(rows);
        // The list sets up the painter before calling this, so the marker's place in the rendered
        // image shows where the list moved the painter's origin.
        tool->m_source.m_paint = [](int, QPainter* painter, const QColor&) {
            painter->fillRect(QRect(0, 0, 4, 4), Marker);
        };
        return tool;
    }
};
}

TEST_F(CSummaryListPaintTest, SourcesPaintFromTheIndentedContentTopOnTheRowsBackground)
{
    // Flyout state 2 with a content height of 30; the list adds its flyout band above that, as the
    // height check below shows.
    CSummaryRowInfo flyout = Row("KT7 Channels", 300, "1", 30);
    flyout.m_nFlyoutState = 2;
    FakeSummaryTool* a = AddMarkedTool({Row("KT7 Channels", 300, "0"), flyout});
    m_list.Refresh();
    // Selecting A0 gives it the selected background while A1 keeps white, so both outcomes of the
    // background choice are probed.
    Click(PointOf("A0"));
    const QImage image = Render();

    const QRect plain = m_list.RowRect(Find("A0"));
    // The pixel 13 in holds the marker and the one at 12 holds the selected background, so content
    // begins exactly 13 pixels from the row's left edge.
    EXPECT_EQ(image.pixelColor(plain.left() + 13, plain.top()), Marker);
    EXPECT_EQ(image.pixelColor(plain.left() + 12, plain.top()), QColor(254, 255, 222)) << "selected";
    // The source also records the background it was handed for each row id: the selected colour
    // for row 0, white for row 1.
    EXPECT_EQ(a->m_source.m_paintBackgrounds.value(0), QColor(254, 255, 222));
    EXPECT_EQ(a->m_source.m_paintBackgrounds.value(1), QColor(Qt::white));

    const QRect withHandle = m_list.RowRect(Find("A1"));
    const int hf = m_list.FlyoutHeight();
    EXPECT_EQ(withHandle.height(), 30 + hf);
    // The probe sits one pixel below the flyout band and inside the marker, so the content origin
    // lies below the band.
    EXPECT_EQ(image.pixelColor(withHandle.left() + 13, withHandle.top() + hf + 1), Marker)
        << "content starts below the flyout band";
    const QImage corner(QStringLiteral(":/Images/Resources/flyout_corner.png"));
    const int right = m_list.Viewport().right();
    // The viewport's second-last column matches the corner image's second-last column, so the
    // corner is drawn flush with the viewport's right edge.
    EXPECT_EQ(image.pixelColor(right - 1, withHandle.top() + 2), corner.pixelColor(corner.width() - 2, 2));
    const QImage cap(QStringLiteral(":/Images/Resources/flyout_cap.png"));
    // Forty pixels in, the band shows the cap image's first column.
    EXPECT_EQ(image.pixelColor(withHandle.left() + 40, withHandle.top() + 2), cap.pixelColor(0, 2));

    // Space under the last row is painted white, not left as the black the render started with.
    EXPECT_EQ(image.pixelColor(50, m_list.Viewport().bottom() - 1), QColor(Qt::white)) << "below the last row";
}

TEST_F(CSummaryListPaintTest, AStatusImageDrawsAFramedBandInItsColour)
{
    // A solid 9 x 9 image with one white pixel at its centre (4, 4), so the drawn image's
    // placement can be found from that pixel.
    QImage status(9, 9, QImage::Format_ARGB32);
    status.fill(QColor(204, 0, 0));
    status.setPixelColor(4, 4, Qt::white);
    // The probes below expect the image's own colour both in the band and on every side of the
    // frame.
    CSummaryRowInfo alerting = Row("KT7 Devices", 700, "0", 30);
    alerting.m_imgStatus = status;
    AddMarkedTool({alerting});
    m_list.Refresh();
    const QImage image = Render();
    const QRect rect = m_list.RowRect(Find("A0"));
    const QColor red(204, 0, 0);
    EXPECT_EQ(image.pixelColor(rect.left() + 1, rect.top() + 2), red) << "the band";
    // With the centre pixel at x 4, white at left + 6 on the row's vertical centre puts the
    // image's left edge at left + 2, centred on the row height.
    EXPECT_EQ(image.pixelColor(rect.left() + 6, rect.center().y()), QColor(Qt::white)) << "the image centred";
    EXPECT_EQ(image.pixelColor(rect.left() + 60, rect.top()), red) << "top frame";
    EXPECT_EQ(image.pixelColor(rect.left() + 60, rect.bottom()), red) << "bottom frame";
    EXPECT_EQ(image.pixelColor(m_list.Viewport().right(), rect.center().y()), red) << "right frame";
    EXPECT_EQ(image.pixelColor(rect.left() + 60, rect.top() + 1), QColor(Qt::white)) << "inside the frame";
    // The marker shows at top + 1 but not at top: the source's painting is clipped to inside the
    // one-pixel frame instead of being drawn under it.
    EXPECT_EQ(image.pixelColor(rect.left() + 13, rect.top() + 1), Marker) << "clipped inside the frame";
    EXPECT_NE(image.pixelColor(rect.left() + 13, rect.top()), Marker);
}

TEST_F(CSummaryListPaintTest, HeadersTakeTheModesColoursAndShowHeadings)
{
    FakeSummaryTool* a = AddMarkedTool({Row("KT7 Channels", 300, "0")});
    // Headings Name and Freq; the entry 75 is checked below as a separator line at the content
    // indent 13 plus 75.
    a->m_source.m_columns[0] = {{"Name", "Freq"}, {0, 80}, {75}, 0};
    m_list.Refresh();
    const QRect rect = m_list.RowRect(Find("#KT7 Channels"));
    QImage image = Render();
    // In the default mode these are the header's frame, the gradient's first colour at top + 2
    // and, at top + 19, the last colour repeated past the gradient's length.
    EXPECT_EQ(image.pixelColor(rect.left() + 1, rect.top() + 1), QColor(140, 147, 173));
    EXPECT_EQ(image.pixelColor(rect.right() - 10, rect.top() + 2), QColor(241, 241, 241));
    EXPECT_EQ(image.pixelColor(rect.right() - 10, rect.top() + 19), QColor(201, 201, 201)) << "last colour repeated";
    EXPECT_EQ(image.pixel(rect.left() + 13 + 75, rect.top() + 26), m_list.palette().color(QPalette::Shadow).rgb())
        << "a column separator";

    // Live mode changes the frame and gradient colours; the live gradient holds 11 colours.
    m_list.SetLive(true);
    image = Render();
    EXPECT_EQ(image.pixelColor(rect.left() + 1, rect.top() + 1), QColor(123, 132, 165));
    EXPECT_EQ(image.pixelColor(rect.right() - 10, rect.top() + 3), QColor(221, 230, 248));
    EXPECT_EQ(m_list.HeaderGradient().size(), 11);
}

TEST_F(CSummaryListPaintTest, OnlyRowsInTheViewportArePainted)
{
    QVector<CSummaryRowInfo> rows;
    // Keys are padded to three digits so that text order matches numeric order, 000 to 099.
    for (int i = 0; i < 100; ++i)
        rows << Row("Tools", 900, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), 40);
    FakeSummaryTool* a = AddMarkedTool(rows);
    m_list.Refresh();
    // At 40 pixels per row a 1000-pixel scroll passes 25 row heights; with the category header
    // above, row 24 is expected to be the first still reaching into view.
    m_list.VerticalBar()->setValue(1000);
    Render();
    QStringList painted = a->m_source.m_calls.filter("PaintRow");
    EXPECT_EQ(painted.first(), QStringLiteral("PaintRow(24)")) << "rows above are skipped";
    // A viewport of at most 400 pixels shows 10 rows of 40, or 11 when rows are cut at both edges,
    // so there are no more than 11 paint calls.
    EXPECT_LE(painted.size(), 11);
}

// Receiver channel rows are as wide as the shared row skin and end in its
// frequency column. With the Device Manager at its widest, that text must stay
// whole whether or not a vertical bar takes room from the rows.
TEST_F(CSummaryListPaintTest, SkinRowsShowTheirFrequencyWholeWithAndWithoutTheVerticalBar)
{
    // The skin image lives in a resource library that must be registered before it can be loaded.
    Q_INIT_RESOURCE(ZarvoWidgets);
    BitmapLayout skin;
    ASSERT_TRUE(skin.Load(QImage(QStringLiteral(":/Images/Resources/channel_summary.png"))));
    // Element 0 of the skin gives the row strip's size and element 68 the frequency column's
    // rectangle.
    const QRect strip = skin.GetRect(0, 0);
    const QRect column = skin.GetRect(68, 0);
    // The channel rows' font (a substitute on Linux) and their widest frequency.
    QFont font(QStringLiteral("Tahoma"));
    // Scaled to 0.55 of the font's default point size.
    font.setPointSizeF(font.pointSizeF() * 0.55);
    const auto paint = [&](QPainter* painter, int clipFlag) {
        painter->setFont(font);
        painter->setPen(Qt::black);
        painter->drawText(column, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | clipFlag,
                          QStringLiteral("Freq 999.999 MHz"));
    };
    // The text as it reads when nothing cuts it, with room to run past the row.
    QImage whole(strip.size() + QSize(40, 0), QImage::Format_ARGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        paint(&painter, Qt::TextDontClip);
    }

    CSummaryTool deviceManager;
    // The list takes the summary tool's maximum width, the widest the rows can get.
    m_list.resize(deviceManager.GetComponentInterface()->GetDescription()->m_nMaxWidth, 300);
    QImage status(9, 9, QImage::Format_ARGB32);
    status.fill(QColor(204, 0, 0));
    // Two rows fit without a vertical bar and twelve need one, as the visibility check asserts.
    for (const int count : {2, 12}) {
        SCOPED_TRACE(count);
        QVector<CSummaryRowInfo> rows;
        for (int i = 0; i < count; ++i) {
            rows << Row("W6 Channels", 100, QString::number(i), strip.height());
            rows.last().m_nWidth = strip.width();
            rows.last().m_nFlyoutState = 1;
            rows.last().m_imgStatus = status;
        }
        FakeSummaryTool* tool = AddTool(rows);
        // Without TextDontClip the text is held to the column rectangle, so any cut shows up as
        // lost pixels.
        tool->m_source.m_paint = [&](int, QPainter* painter, const QColor&) { paint(painter, 0); };
        m_list.Refresh();
        EXPECT_EQ(m_list.VerticalBar()->isVisible(), count > 2);

        const QImage image = Render();
        const QRect viewport = m_list.Viewport();
        int checked = 0;
        for (const CSummaryRow* row : m_list.Rows()) {
            const QRect rect = m_list.RowRect(row);
            // Headers and rows only partly inside the viewport are skipped; only whole visible
            // rows are compared.
            if (row->IsHeader() || rect.top() < viewport.top() || rect.bottom() > viewport.bottom())
                continue;
            ++checked;
            // The same content origin as above: 13 pixels in and one below the flyout band.
            const QPoint origin(rect.left() + 13, rect.top() + m_list.FlyoutHeight() + 1);
            int lost = 0;
            for (int y = 0; y < whole.height(); ++y) {
                // Every non-white pixel of the reference text, from the column's left edge
                // rightwards, must appear with the same value in the render; one that falls
                // outside the render counts as lost.
                for (int x = column.left(); x < whole.width(); ++x) {
                    const QPoint at = origin + QPoint(x, y);
                    const QRgb ink = whole.pixel(x, y);
                    if (ink != qRgb(255, 255, 255) && (!image.valid(at) || image.pixel(at) != ink))
                        ++lost;
                }
            }
            EXPECT_EQ(lost, 0) << "pixels of the frequency cut in row " << row->m_nRowId;
        }
        EXPECT_GT(checked, 0);
        // Removing the source leaves the next pass with only its own rows.
        m_list.RemoveSource(tool->Component());
    }
}
