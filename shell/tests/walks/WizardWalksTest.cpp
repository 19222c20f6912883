// Walks through the coordination and settings wizards over the whole
// program: the real main window and framework with the linked-in plug-ins,
// a copy of the build's compatibility folder (the real engine and the
// shipped data), every dialog answered by the script.
#include "FCSeriesInfo.h"
#include "WizardWalks.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTreeWidget>

namespace
{
// Types a frequency into page 7's form for the series and band and adds it.
void AddOnAirFrequency(QWizardPage* page, const QString& series, const QString& band, const char* mhz)
{
    // Series and band are picked by their visible text. If findText finds no such entry it returns
    // -1, and setCurrentIndex(-1) leaves the box with no selection instead of failing here.
    auto* seriesBox = WizardWalks::Find<QComboBox>(page, "seriesCB");
    seriesBox->setCurrentIndex(seriesBox->findText(series));
    auto* bandBox = WizardWalks::Find<QComboBox>(page, "bandCB");
    bandBox->setCurrentIndex(bandBox->findText(band));
    auto* frequency = WizardWalks::Find<QLineEdit>(page, "frequencyLE");
    // The field gets focus and its cursor goes to the start, so the typed digits fill it from its
    // first position. The walks type "480000", and the summary later shows it as 480.000.
    frequency->setFocus();
    frequency->setCursorPosition(0);
    QTest::keyClicks(frequency, QString::fromLatin1(mhz));
    WizardWalks::Click(WizardWalks::Find<QPushButton>(page, "manualAddPB"));
}

// Matches the channel number stored as user data in column 0, not the shown text. It returns the
// first match, or null with a non-fatal failure, so callers must check the result.
QTreeWidgetItem* TVChannelItem(QWizardPage* page, int number)
{
    auto* list = WizardWalks::Find<QTreeWidget>(page, "channelList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == number)
            return list->topLevelItem(i);
    ADD_FAILURE() << "no channel " << number;
    return nullptr;
}

// Reads whatever text browser the current page has, so callers read it only once the summary
// page's button is enabled.
QString SummaryText(QWizard* wizard)
{
    return WizardWalks::Find<QTextBrowser>(wizard->currentPage(), "textBrowser")->toPlainText();
}
}

// A series defined in the settings wizard is written to the compatibility
// folder; the coordination wizard opened afterwards offers it and the real
// engine analyses its frequencies.
TEST_F(WizardWalks, ASeriesMadeInTheSettingsReachesTheCoordinationWizard)
{
    // The settings wizard runs modally from the menu action, so its script is queued before the
    // trigger and receives the dialog when it is raised.
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* settings = qobject_cast<QWizard*>(dialog);
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return int(QDialog::Rejected);
        settings->show();
        QTest::mouseClick(Find<QPushButton>(settings, "pushButtonNew"), Qt::LeftButton);
        Find<QLineEdit>(settings, "lineEditNewWirelessSeries")->insert(QStringLiteral("Walked"));
        Find<QLineEdit>(settings, "lineEditNewSeriesBand")->insert(QStringLiteral("W1"));
        Press(settings, QWizard::NextButton);
        QLineEdit* start = Find<QLineEdit>(settings, "lineEditTuningRangeStart");
        // Each range field is cleared first so that the inserted value replaces whatever the page
        // put there.
        start->clear();
        start->insert(QStringLiteral("470.000"));
        QLineEdit* end = Find<QLineEdit>(settings, "lineEditTuningRangeEnd");
        end->clear();
        end->insert(QStringLiteral("520.000"));
        // After the range page, Next is expected to lead back to page 0, from which Finish closes
        // the wizard and writes the new series.
        Press(settings, QWizard::NextButton);
        EXPECT_EQ(settings->currentId(), 0);
        Press(settings, QWizard::FinishButton);
        return settings->result();
    });
    QAction* settingsAction = DevicesAction(QStringLiteral("Frequency Compatibility Settings..."));
    ASSERT_NE(settingsAction, nullptr);
    ASSERT_TRUE(settingsAction->isEnabled());
    settingsAction->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    // The file lands in this walk's own copy of the compatibility folder, so no other walk sees
    // the series.
    QFile written(m_compatibility.filePath(QStringLiteral("FCUserDefined.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("series=Walked"));

    // The engine reads the new series from its folder: an analysis of two of
    // its frequencies ends well.
    bool offered = false;
    QString summary;
    const bool closed = WalkCoordinationWizard([&offered, &summary](KelmoratWizard* wizard) {
        // This is checked while the coordination wizard is shown, after the settings wizard has
        // closed.
        offered = FCSeriesInfo::instance()->series(QStringLiteral("Walked")).hasBand(QStringLiteral("W1"));
        using namespace KelmoratPageId;
        // No mode is picked here, so the walk relies on the first page's default leading through
        // these pages to a summary that ends with Finish.
        NextThrough(wizard,
                    {ScannerSelection, ActiveTVChannelsScan, ActiveTVChannelsManual, OnAirFrequenciesManual});
        // 480.000 and 500.000 are 20.000 apart, and the summary is expected to report no conflicts
        // between them.
        for (const char* mhz : {"480000", "500000"})
            AddOnAirFrequency(wizard->currentPage(), QStringLiteral("Walked"), QStringLiteral("W1"), mhz);
        Next(wizard, Summary);
        // The summary's analysis finishes in its own time; WaitForButton polls until Finish is
        // both visible and enabled.
        ASSERT_TRUE(WaitForButton(wizard, QWizard::FinishButton));
        summary = SummaryText(wizard);
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(summary.contains(QStringLiteral("Walked, W1 - (480.000 500.000)"))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("No Conflicts"))) << qPrintable(summary);
}


// Design mode, analysis: a TV channel ticked by hand and three frequencies
// typed in, two of them too close; the real engine reports their conflict.
TEST_F(WizardWalks, AnAnalysisOfTypedFrequenciesShowsTheEnginesConflict)
{
    using namespace KelmoratPageId;
    QString summary;
    const bool closed = WalkCoordinationWizard([&summary](KelmoratWizard* wizard) {
        // The wizard opens on the mode page, and clicking the radio button sets the model's mode
        // at once.
        ASSERT_EQ(wizard->currentId(), SelectMode);
        Click(Find<QRadioButton>(wizard, "analysisModeRB"));
        ASSERT_EQ(wizard->model()->mode(), KelmoratCore::Analysis);
        Next(wizard, ScannerSelection);
        EXPECT_EQ(wizard->currentPage()->title(), QStringLiteral("Compatibility Properties"));
        auto* country = Find<QComboBox>(wizard->currentPage(), "m_countryCO");
        country->setCurrentIndex(country->findText(QStringLiteral("United States")));
        // This guards against findText missing the country, which would leave the box empty.
        ASSERT_EQ(country->currentText(), QStringLiteral("United States"));

        NextThrough(wizard, {ActiveTVChannelsScan, ActiveTVChannelsManual});
        QTreeWidgetItem* channel = TVChannelItem(wizard->currentPage(), 30);
        ASSERT_NE(channel, nullptr);
        // Column 2 holds the check mark; ticking channel 30 makes the summary list "Digital -
        // (30)".
        channel->setCheckState(2, Qt::Checked);

        Next(wizard, OnAirFrequenciesManual);
        // 480.000 and 480.100 are only 0.100 apart, the pair the engine flags; 500.000 stays far
        // from both.
        for (const char* mhz : {"480000", "480100", "500000"})
            AddOnAirFrequency(wizard->currentPage(), QStringLiteral("QMVN"), QStringLiteral("A"), mhz);
        // Three rows confirm that each manual add went through.
        EXPECT_EQ(Find<QTreeWidget>(wizard->currentPage(), "frequencyList")->topLevelItemCount(), 3);

        Next(wizard, Summary);
        ASSERT_TRUE(WaitForButton(wizard, QWizard::FinishButton));
        // In analysis mode the Finish button reads "Done".
        EXPECT_EQ(wizard->button(QWizard::FinishButton)->text(), QStringLiteral("Done"));
        summary = SummaryText(wizard);
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(summary.contains(QStringLiteral("Digital - (30)"))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("QMVN, A - (480.000,10mW 480.100,10mW 500.000,10mW)")))
        << qPrintable(summary);
    // The engine's finding, and only that one.
    const QString results = summary.mid(summary.indexOf(QStringLiteral("Summary of Results")));
    EXPECT_EQ(results.simplified(), QStringLiteral("Summary of Results Channel to Channel Spacing Conflicts "
                                                   "(QMVN A - 480.100,10mW) with (QMVN A - 480.000,10mW)"))
        << qPrintable(summary);
}

namespace
{
// The channel count is set before the series and band, and all three are read by the add button.
void AddSynthesisRow(QWizardPage* page, const QString& series, const QString& band, int channels)
{
    WizardWalks::Find<QSpinBox>(page, "numChannelsSB")->setValue(channels);
    auto* seriesBox = WizardWalks::Find<QComboBox>(page, "seriesCB");
    seriesBox->setCurrentIndex(seriesBox->findText(series));
    auto* bandBox = WizardWalks::Find<QComboBox>(page, "bandCB");
    bandBox->setCurrentIndex(bandBox->findText(band));
    // Both boxes must show the requested texts, since a failed findText would otherwise add a row
    // with an empty choice.
    ASSERT_EQ(seriesBox->currentText() + QLatin1Char(' ') + bandBox->currentText(), series + QLatin1Char(' ') + band);
    WizardWalks::Click(WizardWalks::Find<QPushButton>(page, "addToListPB"));
}

// An unreadable file gives an empty array, so the checks below fail on its content rather than on
// the open.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Design mode, synthesis: new frequencies for two systems are found by the
// engine, saved as a report and exported; a second wizard imports the
// exported solution and its analysis finds the set clean.
TEST_F(WizardWalks, ASynthesisIsSavedAndExportedAndItsImportAnalysesClean)
{
    using namespace KelmoratPageId;
    // The directory outlives both walks, which is needed because the second walk imports what the
    // first exported.
    QTemporaryDir files;
    const QString report = files.filePath(QStringLiteral("tables.txt"));
    const QString folder = files.filePath(QStringLiteral("Gig"));
    bool closed = WalkCoordinationWizard([this, &report, &folder](KelmoratWizard* wizard) {
        Click(Find<QRadioButton>(wizard, "synthesisModeRB"));
        ASSERT_EQ(wizard->model()->mode(), KelmoratCore::Synthesis);
        NextThrough(wizard,
                    {ScannerSelection, ActiveTVChannelsScan, ActiveTVChannelsManual, OnAirFrequenciesManual});
        Next(wizard, Summary);
        // In synthesis mode the summary leads on with Next instead of Finish.
        ASSERT_TRUE(WaitForButton(wizard, QWizard::NextButton));
        EXPECT_TRUE(SummaryText(wizard).contains(QStringLiteral("No Conflicts")));

        Next(wizard, SystemSynthesisSelection);
        AddSynthesisRow(wizard->currentPage(), QStringLiteral("QMVN"), QStringLiteral("A"), 8);
        // 8 + 4 channels make the 12 frequencies that the later import reports.
        AddSynthesisRow(wizard->currentPage(), QStringLiteral("QMV"), QStringLiteral("L1"), 4);
        EXPECT_EQ(Find<QTreeWidget>(wizard->currentPage(), "synthesisList")->topLevelItemCount(), 2);

        Next(wizard, SynthesisParameter);
        Find<QSpinBox>(wizard->currentPage(), "nExperimentsSB")->setValue(20);
        // Asking for five results gives the five entries checked in resultCO below.
        Find<QSpinBox>(wizard->currentPage(), "nResultsSB")->setValue(5);

        Next(wizard, SynthesisProgress);
        ASSERT_TRUE(WaitForButton(wizard, QWizard::NextButton));
        EXPECT_EQ(Find<QLabel>(wizard->currentPage(), "stateLabel")->text(),
                  QStringLiteral("Synthesis Progress: Done"));

        Next(wizard, SynthesizedFrequencyTables);
        EXPECT_EQ(Find<QComboBox>(wizard->currentPage(), "resultCO")->count(), 5);
        // The save dialog's answer is queued before the click that raises it.
        m_prompt.PushFileName(report);
        Click(Find<QPushButton>(wizard->currentPage(), "savePB"));
        // The export first asks for a folder, then confirms with a message box; both answers are
        // pushed in that order before exportPB is clicked.
        m_prompt.PushDialog([&folder](QDialog* dialog) {
            auto* folders = qobject_cast<QFileDialog*>(dialog);
            EXPECT_NE(folders, nullptr);
            if (!folders)
                return int(QDialog::Rejected);
            folders->selectFile(folder);
            dialog->accept();
            return dialog->result();
        });
        m_prompt.PushButton(QMessageBox::Ok);
        Click(Find<QPushButton>(wizard->currentPage(), "exportPB"));
        ASSERT_TRUE(m_prompt.AllAnswered());
        // Saved and exported: Finish closes without asking.
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);

    // The report's lines end in CR LF, so each series name is matched as a whole line between such
    // endings.
    const QString tables = QString::fromUtf8(ReadFile(report));
    EXPECT_TRUE(tables.startsWith(QStringLiteral("Available Frequency Summary"))) << qPrintable(tables);
    EXPECT_TRUE(tables.contains(QStringLiteral("\r\nQMVN\r\n")) && tables.contains(QStringLiteral("\r\nQMV\r\n")))
        << qPrintable(tables);
    // Lines are split on LF only, which leaves a trailing CR; contains() is unaffected by it.
    const QList<QByteArray> solution = ReadFile(folder + QStringLiteral("/Gig.sl2")).split('\n');
    int qmvn = 0;
    int qmv = 0;
    for (const QByteArray& line : solution) {
        qmvn += line.contains(",QMVN,A,") ? 1 : 0;
        qmv += line.contains(",QMV,L1,") ? 1 : 0;
    }
    // Each synthesised channel gives one line of its series and band, so the counts match the 8
    // and 4 requested.
    EXPECT_EQ(qmvn, 8);
    EXPECT_EQ(qmv, 4);
    // The export writes one .grp file per synthesis row, two here.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.grp")}, QDir::Files).size(), 2);

    QString summary;
    // The same program runs a second coordination wizard, and closed is reused for its result.
    closed = WalkCoordinationWizard([this, &folder, &summary](KelmoratWizard* wizard) {
        Click(Find<QRadioButton>(wizard, "analysisModeRB"));
        ASSERT_EQ(wizard->model()->mode(), KelmoratCore::Analysis);
        NextThrough(wizard,
                    {ScannerSelection, ActiveTVChannelsScan, ActiveTVChannelsManual, OnAirFrequenciesManual});
        // The browse dialog is answered with the exported solution file; fileAddPB then imports it
        // and shows a message answered with Ok.
        m_prompt.PushFileName(folder + QStringLiteral("/Gig.sl2"));
        Click(Find<QPushButton>(wizard->currentPage(), "browsePB"));
        m_prompt.PushButton(QMessageBox::Ok);
        Click(Find<QPushButton>(wizard->currentPage(), "fileAddPB"));
        // The last asked text is the import's message: 12 = 8 + 4 frequencies.
        EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Imported 12 frequencies."));
        EXPECT_EQ(Find<QTreeWidget>(wizard->currentPage(), "frequencyList")->topLevelItemCount(), 12);

        Next(wizard, Summary);
        ASSERT_TRUE(WaitForButton(wizard, QWizard::FinishButton));
        summary = SummaryText(wizard);
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(summary.contains(QStringLiteral("QMVN, A - ("))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("QMV, L1 - ("))) << qPrintable(summary);
    // The engine's own synthesised set analyses without conflicts.
    EXPECT_TRUE(summary.contains(QStringLiteral("No Conflicts"))) << qPrintable(summary);
}
