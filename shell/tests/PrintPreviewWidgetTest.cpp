/*
 * Exercises the print preview widget with a printable that only records calls: the paper and scale
 * it was prepared with, each painted page with the painter's window, and how often printing ended.
 * The fixture points the preview at the printable's own printer, shows it at 800 by 600 and goes
 * to the first page. Buttons and page frames are looked up by object name, and Enabled renders the
 * enabled buttons in a fixed order, so a whole button state is one string comparison.
 */
#include "LogCapture.h"
#include "PrintPreviewWidget.h"
#include "QtPrinters.h"
#include "ZarvoPrintable.h"

#include <QFrame>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class CountingPrintable : public ZarvoPrintable
{
public:
    void PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount) override
    {
        preparedPaper = paper;
        preparedScale = {xScale, yScale};
        *pageCount = pages;
    }
    bool PrintPage(QPainter* painter, int page) override
    {
        paintedPages << page;
        windows << painter->window();
        return true;
    }
    void EndPrinting(QPrinter*, QPainter* painter) override
    {
        ++endCalls;
        // Ending must happen while the painter is still active.
        EXPECT_TRUE(painter->isActive());
    }

    int pages = 3;
    QRect preparedPaper;
    QPointF preparedScale;
    QList<int> paintedPages;
    QList<QRect> windows;
    int endCalls = 0;
};

class PrintPreviewWidgetTest : public ::testing::Test
{
protected:
    // A preview of `pages` pages, shown.
    void Show(int pages)
    {
        m_printable.pages = pages;
        // The printer is set before the printable; setting it with no printable logs a warning, as
        // WithoutPrinterOrPrintableNothingIsArranged checks.
        m_preview.setPrinter(m_printable.GetPrinter());
        m_preview.setPrintable(&m_printable);
        m_preview.resize(800, 600);
        m_preview.show();
        m_preview.gotoFirstPage();
    }

    QPushButton* Button(const char* name) const
    {
        return m_preview.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QFrame* Page(const char* name) const { return m_preview.findChild<QFrame*>(QString::fromLatin1(name)); }

    // "printPB nextPB ..." of the enabled buttons.
    QString Enabled() const
    {
        QStringList names;
        // The close button is not in this list, so it never appears in the expectations.
        for (const char* name : {"printPB", "nextPB", "prevPB", "twopagePB", "zoomInPB", "zoomOutPB"}) {
            if (Button(name)->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names.join(QLatin1Char(' '));
    }

    CountingPrintable m_printable;
    PrintPreviewWidget m_preview;
};
}

TEST_F(PrintPreviewWidgetTest, ButtonsFollowThePageCountAndTheCurrentPage)
{
    // Expected states: with no pages, print and two-page are off, yet next stays on; one page adds
    // print only; three pages add next and two-page. Zoom in is on and zoom out and previous are
    // off in every case.
    const struct
    {
        int pages;
        const char* enabled;
    } cases[] = {
        {0, "nextPB zoomInPB"},
        {1, "printPB zoomInPB"},
        {3, "printPB nextPB twopagePB zoomInPB"},
    };
    for (const auto& c : cases) {
        // Hiding first makes each Show a fresh showing, which resets the page, the view and the
        // zoom.
        m_preview.hide();
        Show(c.pages);
        EXPECT_EQ(Enabled(), QString::fromLatin1(c.enabled)) << c.pages;
        EXPECT_EQ(m_preview.currentPage(), 1);
    }

    // Three pages: paging through, then the zoom levels.
    Button("nextPB")->click();
    // Two clicks from page 1 reach page 3, and a third click keeps it there.
    Button("nextPB")->click();
    EXPECT_EQ(m_preview.currentPage(), 3);
    EXPECT_EQ(Enabled(), QStringLiteral("printPB prevPB twopagePB zoomInPB"));
    Button("nextPB")->click();
    EXPECT_EQ(m_preview.currentPage(), 3);

    Button("zoomInPB")->click();
    EXPECT_EQ(m_preview.zoomLevel(), PrintPreviewWidget::FitPaperToViewportWidth);
    // After one zoom step, two-page goes off and zoom out comes on; after a second step, zoom in
    // goes off.
    EXPECT_EQ(Enabled(), QStringLiteral("printPB prevPB zoomInPB zoomOutPB"));
    Button("zoomInPB")->click();
    EXPECT_EQ(Enabled(), QStringLiteral("printPB prevPB zoomOutPB"));

    // A left click on a page there wraps the zoom round to the start.
    QTest::mouseClick(Page("page1"), Qt::LeftButton);
    // The zoom change is waited for with events running rather than read right after the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_preview.zoomLevel() == PrintPreviewWidget::FitPaperToViewportSize; }));
}

TEST_F(PrintPreviewWidgetTest, TwoPageViewShowsTheNextPageAndStepsBackFromTheLast)
{
    Show(3);
    Button("nextPB")->click();
    Button("nextPB")->click();
    // Turning on two pages at page 3 steps back to page 2, so pages 2 and 3 fill the view and next
    // goes off.
    Button("twopagePB")->click();
    EXPECT_TRUE(m_preview.isDoublePage());
    EXPECT_EQ(Button("twopagePB")->text(), QStringLiteral("&One Page"));
    EXPECT_EQ(m_preview.currentPage(), 2);
    EXPECT_FALSE(Page("page2")->isHidden());
    EXPECT_FALSE(Button("nextPB")->isEnabled());

    // A click on the second page makes it the first and zooms in.
    QTest::mouseClick(Page("page2"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_preview.zoomLevel() == PrintPreviewWidget::FitPaperToViewportWidth; }));
    EXPECT_EQ(m_preview.currentPage(), 3);
    EXPECT_TRUE(Page("page2")->isHidden());

    // Showing again resets view and zoom.
    m_preview.hide();
    m_preview.show();
    EXPECT_FALSE(m_preview.isDoublePage());
    EXPECT_EQ(m_preview.zoomLevel(), PrintPreviewWidget::FitPaperToViewportSize);
    EXPECT_EQ(m_preview.currentPage(), 1);
}

TEST_F(PrintPreviewWidgetTest, PagesAreScaledPaperThatThePrintablePaints)
{
    Show(2);
    QApplication::processEvents();
    const QSize viewport = m_preview.findChild<QScrollArea*>(QStringLiteral("scrollArea"))->viewport()->size();
    const QSize page = Page("page1")->size();
    const QSize paper = m_printable.GetPrinter()->paperRect(QPrinter::DevicePixel).toRect().size();
    // The page fits the viewport less a 40-pixel margin: it fills that space in one direction,
    // stays within it in the other and keeps the paper's aspect ratio to within 0.01.
    EXPECT_TRUE(page.width() == viewport.width() - 40 || page.height() == viewport.height() - 40);
    EXPECT_LE(page.width(), viewport.width() - 40);
    EXPECT_LE(page.height(), viewport.height() - 40);
    EXPECT_NEAR(double(page.width()) / page.height(), double(paper.width()) / paper.height(), 0.01);

    // The printable laid out a screen-resolution page and paints into it.
    const double toScreen = double(m_preview.logicalDpiX()) / m_printable.GetPrinter()->logicalDpiX();
    EXPECT_EQ(m_printable.preparedPaper.width(), qRound(paper.width() * toScreen));
    // The scale is 1 because the paper was already converted to screen pixels.
    EXPECT_EQ(m_printable.preparedScale, QPointF(1.0, 1.0));
    m_printable.paintedPages.clear();
    m_printable.windows.clear();
    // Grabbing repaints only the first page frame, which must paint page 1 exactly once.
    Page("page1")->grab();
    ASSERT_EQ(m_printable.paintedPages, QList<int>{1});
    EXPECT_EQ(m_printable.windows.first().size(), m_printable.preparedPaper.size());

    m_preview.hide();
    // Hiding the preview ends printing once.
    EXPECT_EQ(m_printable.endCalls, 1);
}

TEST_F(PrintPreviewWidgetTest, WithoutPrinterOrPrintableNothingIsArranged)
{
    LogCapture log;
    m_preview.gotoFirstPage();
    EXPECT_TRUE(log.HasLine(QStringLiteral("PrintPreviewWidget: no printer set")));
    m_preview.setPrinter(m_printable.GetPrinter());
    EXPECT_TRUE(log.HasLine(QStringLiteral("PrintPreviewWidget: no printable set")));
}

TEST_F(PrintPreviewWidgetTest, PrintCloseAndEscapeOnlySignal)
{
    Show(1);
    QSignalSpy print(&m_preview, &PrintPreviewWidget::printClicked);
    QSignalSpy close(&m_preview, &PrintPreviewWidget::closeClicked);
    Button("printPB")->click();
    EXPECT_EQ(print.size(), 1);
    QTest::keyClick(&m_preview, Qt::Key_Escape);
    // Escape emits closeClicked, with up to 5 s of event processing allowed, yet the preview
    // itself stays visible.
    EXPECT_TRUE(close.wait(5000));
    EXPECT_TRUE(m_preview.isVisible());
}
