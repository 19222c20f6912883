/*
 * Tests PrintTextDocument by printing QTextDocuments to a PDF in a temporary directory and reading
 * the result back, through PdfText for text and page count or through pdftotext for word
 * positions. A document without a page size is expected to get a 2 cm margin and, on every page, a
 * footer with the print time; a document with a page size gets no footer. The copies test checks
 * copy count, collation, page range and page order together. The fixture printer prints in high
 * resolution to PDF with zero page margins, so any margin measured comes from PrintTextDocument.
 */
#include "FakeClock.h"
#include "PdfText.h"
#include "ZarvoPrintable.h"

#include <QDateTime>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace
{
class PrintTextDocumentTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary directory and file.
    PrintTextDocumentTest() : m_printer(QPrinter::HighResolution)
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_file);
        m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

    // One paragraph per name, each on a page of its own.
    static void FillPages(QTextDocument* document, const QStringList& names)
    {
        // The first name gets no page break, so n names give n pages.
        QTextCursor cursor(document);
        for (int i = 0; i < names.size(); ++i) {
            QTextBlockFormat format;
            if (i > 0) {
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(format);
            }
            cursor.insertText(names[i]);
        }
    }

    // Declared before m_file, so the directory exists when m_file's initialiser asks it for a
    // path.
    QTemporaryDir m_dir;
    const QString m_file = m_dir.filePath(QStringLiteral("document.pdf"));
    QPrinter m_printer;
};
}

TEST_F(PrintTextDocumentTest, DocumentWithoutPageSizeHasTheFooterOnEveryPage)
{
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    // The footer is expected to show this clock's time rather than the real time.
    FakeClock clock(when.toMSecsSinceEpoch());
    QTextDocument document;
    FillPages(&document, {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});

    PrintTextDocument(&m_printer, &document);

    ASSERT_EQ(PdfText::PageCount(m_file), 3);
    const QLocale locale;
    // Built with the default locale's short formats to match the footer's text.
    const QString printed = QStringLiteral("Printed ") + locale.toString(when.date(), QLocale::ShortFormat)
                            + QLatin1Char(' ') + locale.toString(when.time(), QLocale::ShortFormat);
    const QString names[] = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText::Text(m_file, page);
        EXPECT_TRUE(text.contains(names[page - 1])) << page;
        // The whitespace pattern lets the extracted text put any spaces or a line break between
        // the footer's two parts.
        const QRegularExpression footer(QStringLiteral("Zarvo Vantrel \u2122 Software\\s+")
                                        + QRegularExpression::escape(printed));
        EXPECT_TRUE(text.contains(footer)) << page << text.toStdString();
    }
}

TEST_F(PrintTextDocumentTest, LaysTheTextOutWithTwoCentimetreMargins)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Margin"));
    PrintTextDocument(&m_printer, &document);

    QProcess bbox;
    // pdftotext with -bbox writes each word as an HTML element whose xMin and yMin are in PDF
    // points from the top left.
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_file, QStringLiteral("-")});
    ASSERT_TRUE(bbox.waitForFinished(30000));
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Margin<"));
    const QRegularExpressionMatch match = word.match(html);
    ASSERT_TRUE(match.hasMatch()) << html.toStdString();
    // Two centimetres is 2 / 2.54 * 72, about 56.7 points; 3 points of tolerance allow for the
    // font's side bearing and ascent.
    const double twoCm = 2 / 2.54 * 72;   // in PDF points
    EXPECT_NEAR(match.captured(1).toDouble(), twoCm, 3.0);
    EXPECT_NEAR(match.captured(2).toDouble(), twoCm, 3.0);
}

TEST_F(PrintTextDocumentTest, DocumentWithPageSizeIsPrintedWithoutFooter)
{
    QTextDocument document;
    // Setting a page size is what switches the footer off.
    document.setPageSize(QSizeF(400, 300));
    FillPages(&document, {QStringLiteral("Sized"), QStringLiteral("Second")});
    PrintTextDocument(&m_printer, &document);

    ASSERT_EQ(PdfText::PageCount(m_file), 2);
    const QString text = PdfText::Text(m_file);
    EXPECT_TRUE(text.contains(QStringLiteral("Sized")));
    EXPECT_TRUE(text.contains(QStringLiteral("Second")));
    EXPECT_FALSE(text.contains(QStringLiteral("Printed")));
}

TEST_F(PrintTextDocumentTest, CopiesFollowCollationPageRangeAndOrder)
{
    struct Case
    {
        bool collate;
        int from;
        int to;
        QPrinter::PageOrder order;
        QStringList pages;
    };
    // Two copies of a two-page document: collated gives One Two One Two, uncollated repeats each
    // page, range 2 to 2 gives only Two twice, and last-page-first reverses each copy.
    const Case cases[] = {
        {true, 0, 0, QPrinter::FirstPageFirst, {"One", "Two", "One", "Two"}},
        {false, 0, 0, QPrinter::FirstPageFirst, {"One", "One", "Two", "Two"}},
        {true, 2, 2, QPrinter::FirstPageFirst, {"Two", "Two"}},
        {true, 0, 0, QPrinter::LastPageFirst, {"Two", "One", "Two", "One"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        // A separate file for each case, so page counts do not mix.
        const QString file = m_dir.filePath(QStringLiteral("copies%1.pdf").arg(++run));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setCopyCount(2);
        printer.setCollateCopies(c.collate);
        printer.setPageOrder(c.order);
        // A from of 0 stands for the whole document, so a page range is set only when from is
        // positive.
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        QTextDocument document;
        FillPages(&document, {QStringLiteral("One"), QStringLiteral("Two")});

        PrintTextDocument(&printer, &document);

        ASSERT_EQ(PdfText::PageCount(file), c.pages.size()) << run;
        for (int page = 1; page <= c.pages.size(); ++page)
            EXPECT_TRUE(PdfText::Text(file, page).contains(c.pages[page - 1])) << run << " page " << page;
    }
}
