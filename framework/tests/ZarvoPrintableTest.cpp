/*
 * Drives ZarvoPrintable's print job into PDF files. Print calls PreparePrinting with the paper
 * rectangle and scales to learn the page count. It may then show the print dialog, answered here
 * by ScriptedPrompt. Next it calls PrintPage for each page in the chosen range, and EndPrinting
 * only when every page succeeded. PdfText reads the written file back for page counts and text,
 * and PrintDialogOpen is checked to be true only while a dialog runs.
 */
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "ZarvoPrintable.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Records the page loop and writes "Page n" on every page it paints.
class RecordingPrintable : public ZarvoPrintable
{
public:
    // pages is the count handed back to the job through PreparePrinting.
    explicit RecordingPrintable(int pages) : m_pages(pages) {}

    // Records what the job passes in. The count written to pageCount sets how many pages are
    // printed and the dialog's highest page.
    void PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount) override
    {
        preparedPaper = paper;
        preparedScales = {xScale, yScale};
        *pageCount = m_pages;
    }
    // Pages are numbered from 1, so the default stopAfter of 0 never stops the job. A page equal
    // to stopAfter returns false, which ends the job there.
    bool PrintPage(QPainter* painter, int page) override
    {
        printedPages << page;
        painter->drawText(QPoint(2000, 2000), QStringLiteral("Page %1").arg(page));
        return page != stopAfter;
    }
    // The job must pass its own printer and a still-active painter.
    void EndPrinting(QPrinter* printer, QPainter* painter) override
    {
        ++endCalls;
        EXPECT_EQ(printer, GetPrinter());
        EXPECT_TRUE(painter && painter->isActive());
    }

    // Page numbers in the order PrintPage received them.
    QList<int> printedPages;
    int endCalls = 0;
    int stopAfter = 0;
    QRect preparedPaper;
    // x and y scales as PreparePrinting received them.
    QPointF preparedScales;

private:
    int m_pages;
};

// Only the end of the job is overridden: the defaults do the rest.
class DefaultPrintable : public ZarvoPrintable
{
public:
    // Leaves PreparePrinting and PrintPage to the base class; the test below shows these produce
    // exactly one page.
    void EndPrinting(QPrinter*, QPainter*) override { ++endCalls; }
    int endCalls = 0;
};

class ZarvoPrintableTest : public ::testing::Test
{
protected:
    // Sends the printable's output to a PDF file in a temporary folder.
    QString PrintToPdf(ZarvoPrintable& printable)
    {
        // Each call gets a new file name (out1.pdf, then out2.pdf), so two printables in one test
        // never share an output file.
        const QString file = m_dir.filePath(QStringLiteral("out%1.pdf").arg(++m_files));
        printable.GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        printable.GetPrinter()->setOutputFileName(file);
        return file;
    }

    QTemporaryDir m_dir;
    // Lives for the whole test, so that every dialog is answered by its queued script.
    ScriptedPrompt m_prompt;
    int m_files = 0;
};
}

TEST(PrintScale, IsAWholeMultipleAndNeverBelowOne)
{
    struct Case
    {
        int printer;
        int screen;
        double scale;
    };
    // 600/96 is 6.25 and gives 6, and 1200/96 is 12.5 and gives 12, so the fraction is dropped.
    // 72/96 falls below one and is raised to 1. A zero on either side also gives 1.
    const Case cases[] = {{600, 96, 6.0}, {1200, 96, 12.0}, {96, 96, 1.0}, {72, 96, 1.0}, {0, 96, 1.0}, {600, 0, 1.0}};
    for (const Case& c : cases)
        EXPECT_EQ(PrintScale(c.printer, c.screen), c.scale) << c.printer << "/" << c.screen;
}

TEST_F(ZarvoPrintableTest, PrinterIsHighResolutionLandscape)
{
    ZarvoPrintable printable;
    EXPECT_EQ(printable.GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(printable.GetPrinter()->resolution(), 96);
}

TEST_F(ZarvoPrintableTest, PrintsTheChosenPageRangeOnly)
{
    RecordingPrintable printable(4);
    const QString file = PrintToPdf(printable);
    // The script returns the dialog result as an int. If the dialog is not a print dialog, the
    // script rejects it so that nothing prints.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_TRUE(PrintDialogOpen);
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        EXPECT_NE(print, nullptr);
        if (!print)
            return int(QDialog::Rejected);
        EXPECT_TRUE(print->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_EQ(print->minPage(), 1);
        EXPECT_EQ(print->maxPage(), 4);
        // Choosing pages 2 to 3 out of 4 must yield a two-page PDF, with page 2 first.
        print->printer()->setPrintRange(QPrinter::PageRange);
        print->printer()->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });

    printable.Print(true);

    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_FALSE(PrintDialogOpen);
    EXPECT_EQ(printable.printedPages, QList<int>({2, 3}));
    EXPECT_EQ(printable.endCalls, 1);
    ASSERT_EQ(PdfText::PageCount(file), 2);
    EXPECT_TRUE(PdfText::Text(file, 1).contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(PdfText::Text(file, 2).contains(QStringLiteral("Page 3")));
}

TEST_F(ZarvoPrintableTest, OnePageOffersNoRangeAndPrintsWithoutDialogWhenAsked)
{
    RecordingPrintable printable(1);
    PrintToPdf(printable);
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        // With a single page there is no range to choose, so the page-range option is off.
        EXPECT_TRUE(print && !print->testOption(QAbstractPrintDialog::PrintPageRange));
        return int(QDialog::Accepted);
    });
    printable.Print(true);
    EXPECT_EQ(printable.printedPages, QList<int>({1}));

    // Without the dialog every page is printed; an unscripted dialog would fail the test.
    RecordingPrintable all(3);
    const QString file = PrintToPdf(all);
    all.Print(false);
    EXPECT_EQ(all.printedPages, QList<int>({1, 2, 3}));
    EXPECT_EQ(all.endCalls, 1);
    EXPECT_EQ(PdfText::PageCount(file), 3);
    // The paper handed to PreparePrinting is the printer's paper rectangle in device pixels.
    EXPECT_EQ(all.preparedPaper, all.GetPrinter()->paperRect(QPrinter::DevicePixel).toRect());
    EXPECT_GE(all.preparedScales.x(), 1.0);
}

TEST_F(ZarvoPrintableTest, DefaultPrintablePrintsOnePageAndEnds)
{
    DefaultPrintable printable;
    const QString file = PrintToPdf(printable);
    printable.Print(false);
    EXPECT_EQ(printable.endCalls, 1);
    EXPECT_EQ(PdfText::PageCount(file), 1);
}

TEST_F(ZarvoPrintableTest, NothingToPrintShowsNoDialog)
{
    // A zero page count ends the job before the dialog, before any page and before EndPrinting,
    // and no PDF file is created.
    RecordingPrintable printable(0);
    const QString file = PrintToPdf(printable);
    printable.Print(true);   // a dialog would be unscripted and fail the test
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
    EXPECT_TRUE(printable.printedPages.isEmpty());
    EXPECT_EQ(printable.endCalls, 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ZarvoPrintableTest, CancelledDialogPrintsNothing)
{
    RecordingPrintable printable(2);
    const QString file = PrintToPdf(printable);
    // Rejecting the dialog prints nothing and writes no file.
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    printable.Print(true);
    EXPECT_FALSE(PrintDialogOpen);
    EXPECT_TRUE(printable.printedPages.isEmpty());
    EXPECT_EQ(printable.endCalls, 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ZarvoPrintableTest, PageThatFailsEndsTheJobWithoutEndPrinting)
{
    RecordingPrintable printable(3);
    PrintToPdf(printable);
    // Page 2 of 3 fails, so page 3 is never asked for and EndPrinting is skipped.
    printable.stopAfter = 2;
    printable.Print(false);
    EXPECT_EQ(printable.printedPages, QList<int>({1, 2}));
    EXPECT_EQ(printable.endCalls, 0);
}

TEST_F(ZarvoPrintableTest, PrinterSetupRunsTheRenamedDialog)
{
    ZarvoPrintable printable;
    // PrinterSetup shows a modal dialog titled "Setup the Printer" and clears PrintDialogOpen once
    // it closes.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_TRUE(PrintDialogOpen);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setup the Printer"));
        EXPECT_TRUE(dialog->isModal());
        return int(QDialog::Accepted);
    });
    printable.PrinterSetup();
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_FALSE(PrintDialogOpen);
}
