/*
 * Prints the summary tool's report to PDF files in a temporary folder and reads their text back to
 * check the pages. The fixture fixes the clock so that the footer's printed time is stable, opens
 * the tool through its menu action and scripts the print dialog to be accepted. Fake device
 * sources supply one report entry per row. The tests cover an empty report, entries spread over
 * two pages without any being split, and short, oversize and refused entries.
 */
#include "FakeClock.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "SummaryPluginTestSupport.h"

#include <QAction>
#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace
{
class CSummaryReportTest : public SummaryPluginTest
{
protected:
    // A fixed clock for the footer's timestamp; triggering the menu action creates the tool every
    // test prints from.
    CSummaryReportTest()
        : m_clock(QDateTime(QDate(2008, 3, 7), QTime(14, 5, 9)).toMSecsSinceEpoch())
    {
        Prototype()->MenuAction()->trigger();
    }

    // Prints the Device Manager to a PDF file, accepting the print dialog.
    QString PrintToPdf()
    {
        CSummaryTool* tool = Tool();
        // A new numbered file for each call, so later prints in the same test do not overwrite
        // earlier ones.
        const QString file = m_dir.filePath(QStringLiteral("report%1.pdf").arg(++m_nFiles));
        tool->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        tool->GetPrinter()->setOutputFileName(file);
        // The queued answer checks that the dialog shown is a print dialog and accepts it;
        // AllAnswered later confirms it was used.
        m_prompt.PushDialog([](QDialog* dialog) {
            EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
            return int(QDialog::Accepted);
        });
        tool->Print(true);
        return file;
    }
    static FakeSummarySource::ReportEntry Entry(int i)
    {
        // Two-digit numbering keeps keys in order and names distinct; 7 becomes 07.
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // The last value, end nn, marks an entry's final line and is used to check that an entry
        // is whole on its page.
        return {QStringLiteral("KT7D"), QStringLiteral("Device ") + n, {"Frequency", "Squelch", "Battery"},
                {QStringLiteral("5%1.125 MHz").arg(n), QStringLiteral("-90 dBm"), QStringLiteral("end ") + n}};
    }
    // A source of count device rows in key order, each with its entry.
    FakeSummaryTool* AddDevices(int count)
    {
        QVector<CSummaryRowInfo> rows;
        for (int i = 0; i < count; ++i)
            rows << FakeSummarySource::Row("KT7 Devices", 700, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        FakeSummaryTool* tool = AddSourceTool(rows);
        for (int i = 0; i < count; ++i)
            tool->m_source.m_reportEntries[i] = Entry(i);
        // Refresh so that the list holds the new rows before printing.
        Tool()->List()->Refresh();
        return tool;
    }

    FakeClock m_clock;
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    int m_nFiles = 0;
};
}

TEST_F(CSummaryReportTest, NoDevicesPrintOnePageWithTitleAndFooter)
{
    const QString file = PrintToPdf();
    ASSERT_EQ(PdfText::PageCount(file), 1);
    const QString text = PdfText::Text(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Device Manager Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zarvo Vantrel ") + QChar(0x2122) + QStringLiteral(" Software")));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed 03/07/08 14:05:09"))) << qPrintable(text);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(CSummaryReportTest, APageAndAHalfOfEntriesNeverSplitsOne)
{
    // A first print of 60 entries sets up the report's paging, from which the number of entries on
    // its first page is taken.
    FakeSummaryTool* devices = AddDevices(60);
    PrintToPdf();
    const CSummaryReport& report = Tool()->List()->Report();
    ASSERT_GT(report.PageCount(), 1);
    const int perPage = report.PageEntries(0).size();
    ASSERT_GE(perPage, 4);

    // One and a half pages: with 10 entries per page this gives 15 entries, 10 on the first page
    // and 5 on the second.
    const int count = perPage + perPage / 2;
    // Rows from count on lose their entries, so only the first count entries reach the report.
    for (int i = count; i < 60; ++i)
        devices->m_source.m_reportEntries.remove(i);
    const QString file = PrintToPdf();
    ASSERT_EQ(PdfText::PageCount(file), 2);
    const QString first = PdfText::Text(file, 1);
    const QString second = PdfText::Text(file, 2);
    for (int i = 0; i < count; ++i) {
        const FakeSummarySource::ReportEntry entry = Entry(i);
        const QString& page = i < perPage ? first : second;
        EXPECT_TRUE(page.contains(entry.subtitle)) << i;
        EXPECT_TRUE(page.contains(entry.values.last())) << i << " whole on its page";
        EXPECT_FALSE((i < perPage ? second : first).contains(entry.subtitle)) << i;
    }
    EXPECT_TRUE(second.contains(QStringLiteral("Device Manager Report"))) << "every page has its frame";
    EXPECT_TRUE(second.contains(QStringLiteral("Printed 03/07/08")));
}

TEST_F(CSummaryReportTest, ShortAndOversizeEntriesAreStillPrinted)
{
    FakeSummaryTool* devices = AddDevices(4);
    // A title with no subtitle, and two labels but only one value.
    devices->m_source.m_reportEntries[0] = {"KT7S", "", {"Frequency", "Squelch"}, {"512.000 MHz"}, 0};
    FakeSummarySource::ReportEntry huge = Entry(1);
    huge.labels.clear();
    huge.values.clear();
    // Three hundred label lines, more than one page holds; the entry starts its own page and is
    // cut at the page's bottom.
    for (int i = 0; i < 300; ++i) {
        huge.labels << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
        huge.values << QStringLiteral("value %1").arg(i, 3, 10, QLatin1Char('0'));
    }
    devices->m_source.m_reportEntries[1] = huge;
    // A result of -1 makes the source refuse this entry, which the report leaves out.
    devices->m_source.m_reportEntries[2].result = -1;

    const QString file = PrintToPdf();
    // Entry 0 goes on the first page, the oversize entry on the second and entry 3 on the third.
    ASSERT_EQ(PdfText::PageCount(file), 3);
    const QString first = PdfText::Text(file, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("KT7S"))) << "a title without a subtitle";
    EXPECT_TRUE(first.contains(QStringLiteral("Squelch"))) << "a label without its value";
    const QString second = PdfText::Text(file, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("Device 01")));
    EXPECT_TRUE(second.contains(QStringLiteral("line 000")));
    EXPECT_FALSE(second.contains(QStringLiteral("line 299"))) << "cut at the page's bottom";
    const QString third = PdfText::Text(file, 3);
    EXPECT_TRUE(third.contains(QStringLiteral("Device 03")));
    EXPECT_FALSE(PdfText::Text(file).contains(QStringLiteral("Device 02"))) << "left out by its source";

    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    // PrintPage counts pages from 1: page 3 of 3 prints, and page 4 returns false.
    EXPECT_TRUE(Tool()->PrintPage(&painter, 3));
    EXPECT_FALSE(Tool()->PrintPage(&painter, 4)) << "no such page ends printing";
}
