/*
 * Builds the report page of an analysis run. setRun binds the run, writes the inputs part from the
 * core model and the run's devices, and shows a wait cursor. results then appends the conflicts,
 * and runError reports a failure. The cursor comes off through results, errors, a killed or
 * destroyed run, the destructor, or isComplete finding the run finished. m_bBusyCursorShown keeps
 * each set paired with one restore. Print and Save pass the text browser's document to the report
 * functions.
 */
#include "SummaryPage.h"

#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratReports.h"
#include "KelmoratRun.h"
#include "ui_SummaryPage.h"

#include <QApplication>

#include <algorithm>

namespace
{
// "<p>Analog - (2 5 7)</p>"
QString ChannelLine(const QString& label, QList<int> numbers)
{
    // numbers is a copy, so sorting it leaves the caller's list unchanged; only the label needs
    // escaping.
    std::sort(numbers.begin(), numbers.end());
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return QStringLiteral("<p>%1 - (%2)</p>").arg(label.toHtmlEscaped(), texts.join(QLatin1Char(' ')));
}
}

SummaryPage::SummaryPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SummaryPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Summary of Inputs and Results"));
    connect(m_ui->printPB, &QPushButton::clicked, this, &SummaryPage::printResults);
    connect(m_ui->savePB, &QPushButton::clicked, this, &SummaryPage::saveResults);
}

SummaryPage::~SummaryPage()
{
    removeBusyCursor();
}

void SummaryPage::setRun(KelmoratRun* run)
{
    // An earlier run still going would bring its conflicts over the new inputs.
    if (m_pRun)
        m_pRun->disconnect(this);
    m_pRun = run;
    connect(run, &KelmoratRun::results, this, &SummaryPage::results);
    connect(run, &KelmoratRun::stateChanged, this, &QWizardPage::completeChanged);
    connect(run, &QObject::destroyed, this, &SummaryPage::runDestroyed);
    connect(run, &KelmoratRun::error, this, &SummaryPage::runError);
    // A run stopped before its end leaves no busy cursor behind either.
    connect(run, &KelmoratRun::killed, this, &SummaryPage::removeBusyCursor);
    // Kept so that results can show the inputs again ahead of the conflicts.
    m_strInputsHtml = buildInputsHtml();
    m_ui->textBrowser->setHtml(QStringLiteral("<html><body>%1</body></html>").arg(m_strInputsHtml));
    // Override cursors stack, so a second setRun must not push another one that a single restore
    // would leave behind.
    if (!m_bBusyCursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bBusyCursorShown = true;
    }
    // Asks the wizard to call isComplete again for the new run, which keeps Next off until that
    // run finishes.
    emit completeChanged();
}

int SummaryPage::nextId() const
{
    // -1 ends the wizard.
    return m_pCore->mode() == KelmoratCore::Synthesis ? KelmoratPageId::SystemSynthesisSelection : -1;
}

bool SummaryPage::isComplete() const
{
    // Because this test is const, the busy flag is mutable.
    if (!m_pRun || m_pRun->state() != KelmoratRun::Finished)
        return false;
    removeBusyCursor();
    return true;
}

void SummaryPage::pageEntry()
{
    // Only analysis mode leaves out the sentence about clicking Next.
    setSubTitle(m_pCore->mode() == KelmoratCore::Analysis
                    ? tr("Review the summary of active TV channels and active frequencies AND Conflicts within the "
                         "existing setup are shown below.")
                    : tr("Review the summary of active TV channels and active frequencies AND Conflicts within the "
                         "existing setup are shown below. Click Next to add more channels."));
    SetCurrentPageHelpId(558);
}

QString SummaryPage::buildInputsHtml() const
{
    QString html = tr("<h1>Summary of Inputs and Results</h1>&nbsp;<h2>Summary of Inputs</h2>&nbsp;");
    html += tr("<p><strong>Compatibility Level</strong>: %1</p>")
                .arg(CompatibilityLevelText(m_pCore->defaultCompatibilityLevel()).toHtmlEscaped());

    html += tr("<br><h3>Active TV Channels</h3>&nbsp;");
    QList<int> analog;
    QList<int> digital;
    QList<int> publicSafety;
    // Each channel is sorted by type into one of three lists; channels of any other type appear
    // nowhere.
    for (const KelmoratTVChannel& channel : m_pCore->tvChannels(true)) {
        if (channel.type == KelmoratTVChannel::Analog)
            analog << channel.number;
        else if (channel.type == KelmoratTVChannel::Digital)
            digital << channel.number;
        else if (channel.type == KelmoratTVChannel::PublicSafety)
            publicSafety << channel.number;
    }
    if (!analog.isEmpty())
        html += ChannelLine(tr("Analog"), analog);
    if (!digital.isEmpty())
        html += ChannelLine(tr("Digital"), digital);
    // "None" appears only when there are neither analog nor digital channels; public-safety
    // channels have their own heading below.
    if (analog.isEmpty() && digital.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(tr("None"));

    html += tr("<br><h3>Active Public Safety Channels</h3>&nbsp;");
    html += publicSafety.isEmpty() ? QStringLiteral("<p>%1</p>").arg(tr("None"))
                                   : ChannelLine(tr("Channel Allocations"), publicSafety);

    html += tr("<h3>Other Active Frequencies</h3>");
    bool any = false;
    // Without a run there are no devices, so this part shows "None".
    const QList<KelmoratDevice> devices = m_pRun ? m_pRun->devices() : QList<KelmoratDevice>();
    for (const KelmoratDevice& device : devices) {
        // Devices with no existing frequencies are skipped and do not count toward any.
        if (device.existing.isEmpty())
            continue;
        any = true;
        QList<KelmoratFrequency> existing = device.existing;
        std::sort(existing.begin(), existing.end());
        const FCSeriesInfo::Series series = FCSeriesInfo::instance()->series(device.series);
        // When the series lacks the band, the list is empty and the power is never shown.
        const QStringList powers = series.hasBand(device.band)
                                       ? series.band(device.band).transmitPowers(CompatibilityLevelKey(device.level))
                                       : QStringList();
        QStringList texts;
        for (const KelmoratFrequency& f : existing) {
            QString text = f.toMHzString();
            // The power tells frequencies apart only where the band offers several.
            if (powers.size() > 1)
                text += QLatin1Char(',') + f.txPower();
            // Duplicates are dropped after formatting, so frequencies that differ only in a power
            // that is not shown are listed once.
            if (!texts.contains(text))
                texts << text;
        }
        html += QStringLiteral("<p>%1, %2 - (%3)</p>")
                    .arg(device.series.toHtmlEscaped(), device.band.toHtmlEscaped(),
                         texts.join(QLatin1Char(' ')).toHtmlEscaped());
    }
    if (!any)
        html += QStringLiteral("<p>%1</p>").arg(tr("None"));
    return html;
}

// Only the conflicts are shown; the solutions argument is ignored.
void SummaryPage::results(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>&)
{
    QString text = tr("<br><h2>Summary of Results</h2>&nbsp;");
    if (conflicts.isEmpty())
        text += QStringLiteral("<p><strong>%1</strong></p>").arg(tr("No Conflicts"));
    for (const KelmoratConflict& conflict : conflicts) {
        text += QStringLiteral("<br><h3>%1</h3>&nbsp;").arg(conflict.heading.toHtmlEscaped());
        for (const QString& line : conflict.lines)
            text += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    }
    // Replaces the whole content, with the inputs saved by setRun placed first.
    m_ui->textBrowser->setHtml(QStringLiteral("<html><body>%1%2</body></html>").arg(m_strInputsHtml, text));
    removeBusyCursor();
}

void SummaryPage::runError(int exitCode, const QString& arguments, const QString& output, const QString& errorOutput)
{
    // The cursor is removed first so the error appears with the normal cursor.
    removeBusyCursor();
    ShowKelmorError(this, exitCode, arguments, output, errorOutput);
}

void SummaryPage::printResults()
{
    printReportDocument(m_ui->textBrowser->document());
}

void SummaryPage::saveResults()
{
    saveReportDocument(this, m_ui->textBrowser->document(), QString());
}

void SummaryPage::runDestroyed()
{
    m_pRun = nullptr;
    removeBusyCursor();
}

void SummaryPage::removeBusyCursor() const
{
    // Restoring without a matching set would remove a cursor that some other code pushed.
    if (!m_bBusyCursorShown)
        return;
    QApplication::restoreOverrideCursor();
    m_bBusyCursorShown = false;
}
