/*
 * Tests the page that shows synthesized frequency solutions as tables. The page lets the user pick
 * a solution, see it as a fixed-column report, save it as text or HTML, print it, export solution
 * and group files, and is asked before Finish if nothing was saved or exported. Each fixture test
 * builds the page over one model and run, delivers solutions through the run's results signal,
 * then presses buttons found by object name. ScriptedPrompt answers the dialogs and message boxes
 * from a queue, in the order they are pushed. The "Groups Directory" setting is removed around
 * each test, because export writes it and later checks depend on its absence.
 */
#include "KelmoratCore.h"
#include "KelmoratRun.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "SolutionExport.h"
#include "SynthesizedFrequencyTablesPage.h"
#include "ZarvoFileDialog.h"

#include "CoordinationScene.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace
{
// Group and channel default to empty, and the report prints those as dashes.
KelmoratFrequency Frequency(int kHz, const QString& power, const QString& group = QString(),
                            const QString& channel = QString())
{
    KelmoratFrequency f(kHz);
    f.setTxPower(power);
    f.setGroup(group);
    f.setChannel(channel);
    return f;
}

// Every frequency takes the entry's power, and the rule is always "median". A negative requested
// count becomes the number of frequencies, so {480000, 481000} gives requested 2.
KelmoratDeviceResult Entry(const QString& series, const QString& band, const QString& power,
                           const QList<int>& kHz, int requested = -1)
{
    KelmoratDeviceResult entry;
    entry.series = series;
    entry.band = band;
    entry.rule = QStringLiteral("median");
    entry.txPower = power;
    for (int k : kHz)
        entry.frequencies << Frequency(k, power);
    entry.requested = requested < 0 ? int(kHz.size()) : requested;
    return entry;
}

// On a failed open this returns the marker "<missing>" rather than empty bytes, so a missing file
// is told apart from an empty one in a failed comparison.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TablesPage : public CoordinationScene
{
protected:
    // m_run and m_page both take &m_model, which works because m_model is declared before them and
    // so is constructed first. The setting is cleared so a value left by an earlier test cannot
    // satisfy or break the checks on it.
    TablesPage()
        : m_run(&m_model, QString())
        , m_page(&m_model, nullptr)
    {
        QSettings().remove(QStringLiteral("Groups Directory"));
        // The run is set before any delivery, since Deliver reaches the page only through this
        // run's signal.
        m_page.setRun(&m_run);
    }
    ~TablesPage() override { QSettings().remove(QStringLiteral("Groups Directory")); }

    // What the run delivers, as the wizard passes it on.
    void Deliver(const QList<KelmoratResult>& solutions)
    {
        // The model is filled before the signal fires, so anything the page reads from the model
        // at that moment already holds these solutions. The first argument of results is left
        // empty.
        m_model.setSolutions(solutions);
        emit m_run.results({}, solutions);
    }
    QComboBox* Selector() { return m_page.findChild<QComboBox*>(QStringLiteral("resultCO")); }
    QTextBrowser* Browser() { return m_page.findChild<QTextBrowser*>(QStringLiteral("resultBrowser")); }
    void Click(const char* name) { m_page.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

    // The export dialog answered with a new folder of that name in m_dir.
    QString PushFolder(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // The queued handler stands in for the dialog's exec. It selects the path, accepts, and
        // returns the dialog's own result. On any other dialog type it returns Rejected, so the
        // export goes no further.
        m_prompt.PushDialog([path](QDialog* dialog) {
            auto* folders = dynamic_cast<ZarvoFileDialog*>(dialog);
            EXPECT_NE(folders, nullptr);
            if (!folders)
                return int(QDialog::Rejected);
            folders->selectFile(path);
            dialog->accept();
            return folders->result();
        });
        return path;
    }

    // One entry of "N/A" merged from two, one of 50mW; names for the first frequency only.
    QList<KelmoratResult> FixtureSolution()
    {
        // Only the first frequency gets names, G1 and channel 3. The solution has three entries:
        // N/A at 470000, 50mW at 480000 and 481000, and N/A at 470500.
        KelmoratDeviceResult first = Entry("Ser", "Bd", "N/A", {470000});
        first.frequencies[0].setGroup(QStringLiteral("G1"));
        first.frequencies[0].setChannel(QStringLiteral("3"));
        return {{first, Entry("Ser", "Bd", "50mW", {480000, 481000}), Entry("Ser", "Bd", "N/A", {470500})}};
    }

    // Declared first, the prompt is destroyed last, after the page that asks it.
    ScriptedPrompt m_prompt;
    KelmoratCore m_model;
    KelmoratRun m_run;
    SynthesizedFrequencyTablesPage m_page;
};
}

// The selector is disabled until a delivery arrives. Its texts count from 1 while its data are
// indices from 0. Changing the index moves the model's selected result and redraws the browser
// with that solution alone.
TEST_F(TablesPage, ThreeSolutionsFillTheSelectorAndTheFirstIsShown)
{
    EXPECT_FALSE(Selector()->isEnabled());
    Deliver({{Entry("A", "B", "N/A", {470000})}, {Entry("A", "B", "N/A", {471000})},
             {Entry("A", "B", "N/A", {472000})}});
    ASSERT_EQ(Selector()->count(), 3);
    EXPECT_TRUE(Selector()->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Selector()->itemText(i), QString::number(i + 1));
        EXPECT_EQ(Selector()->itemData(i).toInt(), i);
    }
    EXPECT_EQ(Selector()->currentIndex(), 0);
    EXPECT_TRUE(Browser()->toPlainText().contains(QStringLiteral("470.000")));

    Selector()->setCurrentIndex(2);
    EXPECT_EQ(m_model.selectedResult(), 2);
    EXPECT_TRUE(Browser()->toPlainText().contains(QStringLiteral("472.000")));
    EXPECT_FALSE(Browser()->toPlainText().contains(QStringLiteral("470.000")));

    // A new run clears the tables until it delivers.
    KelmoratRun next(&m_model, QString());
    m_page.setRun(&next);
    EXPECT_TRUE(Browser()->toPlainText().isEmpty());
}

// Frequencies are printed as kHz / 1000 with three decimals, so 470000 becomes 470.000. The two
// N/A entries of "Ser" fall under one heading.
TEST_F(TablesPage, TheTextReportHasFixedColumnsAndDashesForMissingNames)
{
    KelmoratDeviceResult other = Entry("Other & Co", "LongBandNameOver14", "10mW", {600000});
    Deliver({{FixtureSolution()[0][0], other, FixtureSolution()[0][2]}});
    // The columns are padded to 14, 12, 6 and 6 characters, and power follows with no gap. A band
    // of 18 characters is not cut, so it runs straight into the frequency. The plain text keeps
    // the raw "&".
    EXPECT_EQ(m_page.reportText().toStdString(), std::string("Available Frequency Summary\n"
                                                  "\nSer\n\n"
                                                  "Band          Frequency   Group ChannelTransmit Power\n"
                                                  "Bd            470.000     G1    3     N/A\n"
                                                  "Bd            470.500     -     -     N/A\n"
                                                  "\nOther & Co\n\n"
                                                  "Band          Frequency   Group ChannelTransmit Power\n"
                                                  "LongBandNameOver14600.000     -     -     10mW\n"));
    // The HTML view escapes the series name, so "&" appears as "&amp;".
    const QString html = Browser()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("Other &amp; Co"))) << html.toStdString();
}

TEST_F(TablesPage, ReportsAreSavedAsTextWithCrLfOrAsUtf8Html)
{
    // The name holds a non-ASCII character and an ampersand, to check both the encoding and the
    // HTML escaping.
    Deliver({{Entry(QStringLiteral("S\u00e9rie & 1"), "B", "N/A", {470000})}});
    const QString text = m_dir.filePath(QStringLiteral("report"));
    m_prompt.PushFileName(text, QStringLiteral("Text Files (*.txt)"));
    Click("savePB");
    // The text filter appends ".txt" to the bare name. The é is written as UTF-8 bytes C3 A9, and
    // each line ends in CR LF.
    const QByteArray bytes = Read(text + QStringLiteral(".txt"));
    EXPECT_TRUE(bytes.startsWith("Available Frequency Summary\r\n\r\nS\xc3\xa9rie & 1\r\n")) << bytes.constData();
    // A CR LF blank line contains "\n\r\n", never "\n\n", so any "\n\n" would be a line feed left
    // unconverted.
    EXPECT_FALSE(bytes.contains("\n\n"));

    // An upper-case ".HTM" is kept as given, since the file is read back at exactly that path.
    const QString upper = m_dir.filePath(QStringLiteral("report.HTM"));
    m_prompt.PushFileName(upper, QStringLiteral("HTML files (*.html *.htm)"));
    Click("savePB");
    const QByteArray html = Read(upper);
    EXPECT_TRUE(html.contains("S\xc3\xa9rie &amp; 1")) << html.constData();
    EXPECT_TRUE(html.toLower().contains("utf-8"));

    // With the HTML filter, a name without an extension gets ".html".
    const QString bare = m_dir.filePath(QStringLiteral("web"));
    m_prompt.PushFileName(bare, QStringLiteral("HTML files (*.html *.htm)"));
    Click("savePB");
    EXPECT_TRUE(QFile::exists(bare + QStringLiteral(".html")));

    // A file that cannot be written is reported and flags nothing.
    const QString blocked = m_dir.filePath(QStringLiteral("missing/folder/report.txt"));
    m_prompt.PushFileName(blocked, QStringLiteral("Text Files (*.txt)"));
    // The Ok answer is consumed by the error box. AllAnswered then confirms that no other question
    // was asked.
    m_prompt.PushButton(QMessageBox::Ok);
    Click("savePB");
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Could not write to file ") + blocked);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(TablesPage, ThePrintedDocumentHoldsTheFrequencies)
{
    Deliver(FixtureSolution());
    const QString pdf = m_dir.filePath(QStringLiteral("tables.pdf"));
    // The handler takes over the print dialog. It redirects the printer to a PDF file and reports
    // Accepted without showing anything, so the printed text can be read back.
    m_prompt.PushDialog([pdf](QDialog* dialog) {
        QPrinter* printer = static_cast<QPrintDialog*>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    Click("printPB");
    const QString text = PdfText::Text(pdf);
    for (const char* expected : {"470.000", "470.500", "480.000", "481.000", "Available Frequency Summary"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " in " << text.toStdString();
}

TEST_F(TablesPage, ExportWritesTheSolutionAndOneGroupFilePerSeriesBandAndPower)
{
    // Power "N/A" gives the group name with no power part, "Ser_Bd". "50mW" gives "Ser_Bd_50",
    // with the unit dropped.
    Deliver(FixtureSolution());
    const QString folder = PushFolder(QStringLiteral("Gig"));
    // This answers the summary box that follows a successful export.
    m_prompt.PushButton(QMessageBox::Ok);
    Click("exportPB");
    ASSERT_TRUE(m_prompt.AllAnswered());

    // "N/A" entries merged, their frequencies running on; "Ser_Bd_50" sorts before "Ser_Bd_N/A".
    EXPECT_EQ(Read(folder + QStringLiteral("/Gig.sl2")),
              QByteArray("480000,Ser,Bd,50mW\r\n481000,Ser,Bd,50mW\r\n470000,Ser,Bd,N/A\r\n470500,Ser,Bd,N/A\r\n"));
    // Each group line is "channel, kHz", with channels numbered from 1 in the order the
    // frequencies appear.
    EXPECT_EQ(Read(folder + QStringLiteral("/Ser_Bd_50.grp")), QByteArray("1, 480000\r\n2, 481000\r\n"));
    EXPECT_EQ(Read(folder + QStringLiteral("/Ser_Bd.grp")), QByteArray("1, 470000\r\n2, 470500\r\n"));
    // Only the .sl2 and one group file per series, band and power are written, three in all here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(m_prompt.AskedTexts().last().toStdString(),
              ("3 files:\n\n1. Gig.sl2\n2. Ser_Bd_50.grp\n3. Ser_Bd.grp\n\nHave been exported to: "
               + QDir::toNativeSeparators(folder))
                  .toStdString());
    // The remembered directory is the parent of the exported folder, not the folder itself.
    EXPECT_EQ(QSettings().value(QStringLiteral("Groups Directory")).toString(), m_dir.path());

    // The group lines read back as the custom groups dialog reads them: channel, kHz.
    const QList<QByteArray> lines = Read(folder + QStringLiteral("/Ser_Bd.grp")).split('\n');
    // The lines are parsed as pairs of integers, splitting on the comma and trimming each side. A
    // line without exactly two parts stops the test.
    QList<QPair<int, int>> read;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(',');
        ASSERT_EQ(parts.size(), 2) << line.constData();
        bool channelOk = false;
        bool kHzOk = false;
        read.append({parts[0].trimmed().toInt(&channelOk), parts[1].trimmed().toInt(&kHzOk)});
        EXPECT_TRUE(channelOk && kHzOk) << line.constData();
    }
    EXPECT_EQ(read, (QList<QPair<int, int>>{{1, 470000}, {2, 470500}}));
}

TEST_F(TablesPage, ColligingAndUnsafeNamesGetFilesOfTheirOwn)
{
    const QList<KelmoratDeviceResult> solution{Entry("A_B", "C", "N/A", {470000}), Entry("A", "B_C", "N/A", {480000}),
                                               Entry("x/..", "y:z", "7", {490000})};
    // Names join series, band and power with underscores. "A_B"+"C" and "A"+"B_C" both give
    // "A_B_C", so the second file takes " (2)". "/" and ":" become "_", while ".." stays.
    const QList<SolutionFolderFile> files = SolutionFolderFiles(QStringLiteral("Show"), solution);
    QStringList names;
    for (const SolutionFolderFile& file : files)
        names << file.name;
    EXPECT_EQ(names, QStringList({"Show.sl2", "A_B_C.grp", "A_B_C (2).grp", "x_.._y_z_7.grp"}));
    // The plain "A_B_C.grp" holds the entry from "A"/"B_C", and the numbered one holds "A_B"/"C".
    EXPECT_EQ(files[1].bytes, QByteArray("1, 480000\r\n"));
    EXPECT_EQ(files[2].bytes, QByteArray("1, 470000\r\n"));
    EXPECT_EQ(GroupFileName(Entry("S", "B", "5", {})), QStringLiteral("S_B_5.grp"));
}

TEST_F(TablesPage, AFileThatCannotBeWrittenFailsTheExportAndChangesNothing)
{
    // The blocking directory is made inside the handler, after the folder is chosen, so it already
    // exists when the export writes files.
    Deliver(FixtureSolution());
    // A folder where the first group file should go: it cannot be replaced by a file.
    const QString folder = m_dir.filePath(QStringLiteral("Blocked"));
    m_prompt.PushDialog([folder](QDialog* dialog) {
        auto* folders = static_cast<ZarvoFileDialog*>(dialog);
        folders->selectFile(folder);
        dialog->accept();
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/Ser_Bd_50.grp")));
        return folders->result();
    });
    m_prompt.PushButton(QMessageBox::Ok);
    Click("exportPB");
    // Ok answers this error box. The text names the native folder path and then the file that
    // failed.
    ASSERT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Write Error"));
    EXPECT_EQ(m_prompt.AskedTexts().last(),
              QStringLiteral("Could not write to folder %1\n\nSer_Bd_50.grp").arg(QDir::toNativeSeparators(folder)));
    // A failed export leaves the remembered directory unset.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Groups Directory")));

    // Not exported: Finish asks the full question.
    m_prompt.PushButton(QMessageBox::No);
    EXPECT_FALSE(m_page.validatePage());
    EXPECT_TRUE(m_prompt.AskedTexts().last().startsWith(QStringLiteral("The selected solution is not saved or exported.")));
}

TEST_F(TablesPage, FinishAsksAboutWhatWasNeitherSavedNorExported)
{
    // No solutions: nothing to lose, no question.
    EXPECT_TRUE(m_page.validatePage());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    Deliver(FixtureSolution());
    // Yes lets Finish go on despite the unsaved solution.
    m_prompt.PushButton(QMessageBox::Yes);
    EXPECT_TRUE(m_page.validatePage());
    EXPECT_EQ(m_prompt.AskedTexts().last(),
              QStringLiteral("The selected solution is not saved or exported. All data will be lost. Are you sure "
                             "you want to quit without saving?"));

    // After an export only, the question drops "or exported". Answering No still keeps the page.
    PushFolder(QStringLiteral("Exported"));
    m_prompt.PushButton(QMessageBox::Ok);
    Click("exportPB");
    m_prompt.PushButton(QMessageBox::No);
    EXPECT_FALSE(m_page.validatePage());
    EXPECT_EQ(m_prompt.AskedTexts().last(),
              QStringLiteral("The selected solution is not saved. All data will be lost. Are you sure you want to "
                             "quit without saving?"));

    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("saved.txt")), QStringLiteral("Text Files (*.txt)"));
    Click("savePB");
    // Once the solution is both saved and exported, validatePage passes and no new question is
    // counted.
    const int asked = int(m_prompt.AskedSoFar().size());
    EXPECT_TRUE(m_page.validatePage());
    EXPECT_EQ(m_prompt.AskedSoFar().size(), asked);

    // Saved only (another solution): the full question again.
    Selector()->setCurrentIndex(0);
    // A new delivery of two solutions resets the state, so a save alone brings back the full
    // question.
    Deliver(FixtureSolution() + FixtureSolution());
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("again.txt")), QStringLiteral("Text Files (*.txt)"));
    Click("savePB");
    m_prompt.PushButton(QMessageBox::Yes);
    EXPECT_TRUE(m_page.validatePage());
    EXPECT_TRUE(m_prompt.AskedTexts().last().startsWith(QStringLiteral("The selected solution is not saved or exported.")));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(TablesPage, WithAReceiverToProgramNextGoesOnWithoutAQuestion)
{
    EXPECT_EQ(m_page.nextId(), -1);
    // The catalogue and a tunable receiver are added before a new model and page are built,
    // because the fixture's own were made before them.
    LoadCatalogue("series=Ser\nband={Bd;25;T;;;;;;;470000 534000}\n");
    AddTunable(QStringLiteral("Ser"), QStringLiteral("Bd"), 470.0, QStringLiteral("1"));
    KelmoratCore model;
    KelmoratRun run(&model, QString());
    SynthesizedFrequencyTablesPage page(&model, nullptr);
    page.setRun(&run);
    EXPECT_EQ(page.nextId(), -1);
    model.setSolutions(FixtureSolution());
    emit run.results({}, FixtureSolution());
    // nextId moves off -1 only after solutions are delivered. It then returns 14, and validatePage
    // passes without asking.
    EXPECT_EQ(page.nextId(), 14);
    EXPECT_TRUE(page.validatePage());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}

TEST(SolutionExportText, ListsTwentyNamesThenCountsTheOthers)
{
    // For each count the text has 20 newlines. Above 20 names, the 20 listed names are followed by
    // an unterminated "and N other(s)..." line, singular when N is 1. At exactly 20 names, all are
    // listed and no count is added.
    for (const auto& [count, ending] : {std::pair{25, "and 5 others..."}, std::pair{21, "and 1 other..."},
                                        std::pair{20, "20. f19\n"}}) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("f%1").arg(i);
        const QString text = ExportedFilesText(names);
        EXPECT_EQ(text.count(QLatin1Char('\n')), 20) << count;
        EXPECT_TRUE(text.startsWith(QStringLiteral("1. f0\n2. f1\n"))) << count;
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(ending))) << text.toStdString();
    }
}
