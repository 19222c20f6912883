/*
 * Shows the synthesis run's solutions as frequency tables, one solution at a time, and lets the
 * user print, save or export the chosen one. setRun connects the page to a run. The run's results
 * signal fills a numbered solution box, and each choice in that box is passed to the core.
 * buildTables then rebuilds both the HTML in the browser and the plain-text report from the core's
 * selected solution. Saving and exporting set per-solution flags, which validatePage reads on the
 * last page to warn before a solution is left unsaved or unexported.
 */
#include "SynthesizedFrequencyTablesPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratReports.h"
#include "KelmoratRun.h"
#include "SolutionExport.h"
#include "ZarvoPrompt.h"
#include "ui_SynthesizedFrequencyTablesPage.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalBlocker>

#include <algorithm>

namespace
{
// QSettings key for the directory an export starts in; it is read before each export and written
// only after a successful one.
const QString GroupsDirectoryKey = QStringLiteral("Groups Directory");

// One line of the text report: columns of 14, 12, 6 and 6 characters, longer values uncut.
QString ReportLine(const QString& band, const QString& frequency, const QString& group, const QString& channel,
                   const QString& power)
{
    // leftJustified pads with spaces but never cuts, so a 16-character band pushes the later
    // columns right; power is not padded and ends the line.
    return band.leftJustified(14) + frequency.leftJustified(12) + group.leftJustified(6) + channel.leftJustified(6)
           + power + QLatin1Char('\n');
}

// Builds one table row from plain cells, escaping each one; heading rows underline every cell.
QString HtmlRow(const QStringList& cells, bool heading)
{
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        row += heading ? QStringLiteral("<td><u>%1</u></td>").arg(cell.toHtmlEscaped())
                       : QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
    return row + QStringLiteral("</tr>");
}
}

SynthesizedFrequencyTablesPage::SynthesizedFrequencyTablesPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SynthesizedFrequencyTablesPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Synthesized Frequency Tables"));
    connect(m_ui->savePB, &QPushButton::clicked, this, &SynthesizedFrequencyTablesPage::saveResults);
    connect(m_ui->printPB, &QPushButton::clicked, this, &SynthesizedFrequencyTablesPage::printResults);
    connect(m_ui->exportPB, &QPushButton::clicked, this, &SynthesizedFrequencyTablesPage::exportResults);
    connect(m_ui->resultCO, &QComboBox::currentIndexChanged, this,
            &SynthesizedFrequencyTablesPage::selectedResultChanged);
    // Stays disabled until results brings at least one solution.
    m_ui->resultCO->setEnabled(false);
}

SynthesizedFrequencyTablesPage::~SynthesizedFrequencyTablesPage() = default;

void SynthesizedFrequencyTablesPage::setRun(KelmoratRun* run)
{
    // Removes the tables of any earlier run so nothing stale shows before the new results arrive.
    m_ui->resultBrowser->clear();
    m_pRun = run;
    connect(run, &KelmoratRun::results, this, &SynthesizedFrequencyTablesPage::results);
    connect(run, &QObject::destroyed, this, &SynthesizedFrequencyTablesPage::runDestroyed);
}

int SynthesizedFrequencyTablesPage::nextId() const
{
    const QList<KelmoratReceiver>& receivers = m_pCore->receivers();
    const bool programmable = std::any_of(receivers.cbegin(), receivers.cend(),
                                          [](const KelmoratReceiver& receiver) { return receiver.participates; });
    // Returning -1 makes this the last page, so the wizard offers Finish instead of going on to
    // frequency setup.
    return !m_pCore->selectedSolution().isEmpty() && programmable ? KelmoratPageId::FrequencySetup : -1;
}

void SynthesizedFrequencyTablesPage::pageEntry()
{
    setSubTitle(m_pCore->selectedSolution().isEmpty()
                    ? tr("View and print the results from the frequency synthesis. There are no receivers to "
                         "program. Click Finish when done.")
                    : tr("View and print the results from the frequency synthesis. Select the desired result and "
                         "click Next to select receivers to program."));
    SetCurrentPageHelpId(559);
}

bool SynthesizedFrequencyTablesPage::validatePage()
{
    // The warning matters only when leaving ends the wizard; going on to frequency setup keeps the
    // solution.
    if (nextId() != -1)
        return true;
    const int i = m_ui->resultCO->currentIndex();
    // Without solutions there is nothing to lose.
    if (i < 0 || i >= m_savedFlags.size())
        return true;
    // With both flags set, the current solution has been saved and exported, so nothing is asked.
    if (m_savedFlags[i] && m_exportedFlags[i])
        return true;
    const QString question =
        m_exportedFlags[i]
            ? tr("The selected solution is not saved. All data will be lost. Are you sure you want to quit "
                 "without saving?")
            : tr("The selected solution is not saved or exported. All data will be lost. Are you sure you want to "
                 "quit without saving?");
    // Only a Yes answer lets the wizard finish; No keeps the user on this page.
    return ZarvoPrompt::Warning(wizard(), tr("Frequency Compatibility Calculator"), question,
                                QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

// The conflict list is ignored here; only the solutions fill the box.
void SynthesizedFrequencyTablesPage::results(const QList<KelmoratConflict>&, const QList<KelmoratResult>& solutions)
{
    m_results = solutions;
    {
        // Blocks currentIndexChanged while the box is rebuilt, so selectedResultChanged runs once
        // below instead of on every clear and add.
        const QSignalBlocker blocker(m_ui->resultCO);
        m_ui->resultCO->setEnabled(!solutions.isEmpty());
        m_ui->resultCO->clear();
        for (int i = 0; i < solutions.size(); ++i)
            m_ui->resultCO->addItem(QString::number(i + 1), i);
        // New results reset every save and export flag, one flag per solution.
        m_savedFlags.fill(false, solutions.size());
        m_exportedFlags.fill(false, solutions.size());
        m_ui->resultCO->setCurrentIndex(solutions.isEmpty() ? -1 : 0);
    }
    selectedResultChanged(m_ui->resultCO->currentIndex());
}

void SynthesizedFrequencyTablesPage::selectedResultChanged(int index)
{
    // Index -1, when there are no solutions, leaves the core's selection as it was but still
    // rebuilds the tables from it.
    if (index >= 0)
        m_pCore->setSelectedResult(m_ui->resultCO->itemData(index).toInt());
    buildTables();
}

void SynthesizedFrequencyTablesPage::buildTables()
{
    // Both outputs are built from the core's selected solution, not from m_results.
    const QList<KelmoratDeviceResult> solution = m_pCore->selectedSolution();
    const QString title = tr("Available Frequency Summary");
    QString html = QStringLiteral("<html><body><h1>%1</h1>").arg(title.toHtmlEscaped());
    m_strReportText = title + QLatin1Char('\n');
    const QStringList headings{tr("Band"), tr("Frequency"), tr("Group"), tr("Channel"), tr("Transmit Power")};
    const QString none = tr("-");

    // Each series gets one section; an empty solution yields only the title.
    for (const QString& series : SeriesOfDeviceResults(solution)) {
        m_strReportText += QLatin1Char('\n') + series + QStringLiteral("\n\n");
        m_strReportText += ReportLine(headings[0], headings[1], headings[2], headings[3], headings[4]);
        QString table = HtmlRow(headings, true);
        // Each device result of the series gives one row per frequency, so a result with three
        // frequencies gives three rows sharing its band and power.
        for (const KelmoratDeviceResult& entry : FilterDeviceResults(solution, series, QString())) {
            for (const KelmoratFrequency& f : entry.frequencies) {
                // An empty channel or group shows as a dash in both the HTML and the text report.
                const QString channel = f.channel().isEmpty() ? none : f.channel();
                const QString group = f.group().isEmpty() ? none : f.group();
                table += HtmlRow({entry.band, f.toMHzString(), group, channel, entry.txPower}, false);
                m_strReportText += ReportLine(entry.band, f.toMHzString(), group, channel, entry.txPower);
            }
        }
        html += QStringLiteral("<h2>%1</h2><p><table  width=\"50%\">%2</table></p>").arg(series.toHtmlEscaped(), table);
    }
    html += QStringLiteral("</body></html>");
    m_ui->resultBrowser->setHtml(html);
}

void SynthesizedFrequencyTablesPage::printResults()
{
    printReportDocument(m_ui->resultBrowser->document());
}

void SynthesizedFrequencyTablesPage::saveResults()
{
    const int i = m_ui->resultCO->currentIndex();
    // The flag is set only when the save reports success and an item is selected.
    if (saveReportDocument(this, m_ui->resultBrowser->document(), m_strReportText) && i >= 0
        && i < m_savedFlags.size())
        m_savedFlags[i] = true;
}

void SynthesizedFrequencyTablesPage::exportResults()
{
    QSettings settings;
    // Starts from the home directory until an export has stored a directory.
    const QString directory = settings.value(GroupsDirectoryKey, QDir::homePath()).toString();
    const QString chosen = chooseSolutionFolder(this, tr("Export solution"), directory);
    if (chosen.isEmpty())
        return;
    // cleanPath removes trailing separators and dot segments, so dirName below is the folder's own
    // name.
    const QString folder = QDir::cleanPath(chosen);

    const QString title = tr("Frequency Compatibility Calculator");
    const QList<SolutionFolderFile> files =
        SolutionFolderFiles(QDir(folder).dirName(), FilterDeviceResults(m_pCore->selectedSolution(), {}, {}));
    const QStringList failed = WriteSolutionFolder(folder, files);
    // If any write fails, the failures are listed and the solution stays unexported; the stored
    // directory is not updated either.
    if (!failed.isEmpty()) {
        ZarvoPrompt::Critical(this, tr("Write Error"),
                              tr("Could not write to folder %1").arg(QDir::toNativeSeparators(folder))
                                  + QStringLiteral("\n\n") + failed.join(QLatin1Char('\n')));
        return;
    }
    QStringList names;
    for (const SolutionFolderFile& file : files)
        names << file.name;
    ZarvoPrompt::Information(this, title,
                             tr("%1 files:\n\n%2\nHave been exported to: %3")
                                 .arg(QString::number(names.size()), ExportedFilesText(names),
                                      QDir::toNativeSeparators(folder)));
    const int i = m_ui->resultCO->currentIndex();
    if (i >= 0 && i < m_exportedFlags.size())
        m_exportedFlags[i] = true;
    // Stores the exported folder's parent, so the next export starts beside it.
    settings.setValue(GroupsDirectoryKey, QFileInfo(folder).absolutePath());
}

void SynthesizedFrequencyTablesPage::runDestroyed()
{
    m_pRun = nullptr;
}
