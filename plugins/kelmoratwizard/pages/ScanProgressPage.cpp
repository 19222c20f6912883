/*
 * Runs one sweep per band entry that has a chosen scanner. A single-shot timer polls the sweep
 * until it finishes, then moves to the next entry. The order is pageEntry, then delayedInit on the
 * next event-loop turn, then onTimerShot, which calls scanStep; scanStep uses setUpEntry to start
 * sweeps and collectScanResult to gather samples. Before each sweep, setUpEntry saves the
 * scanner's own setup and schedule into the m_saved fields, and the restore helpers put them back
 * afterwards. A single-channel run also narrows each entry's channel list and picks the first
 * channel measured clear. GraphCtrl plots the running sweep.
 */
#include "ScanProgressPage.h"

#include "FCSeriesInfo.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "KelmoratFrequency.h"
#include "KelmoratPages.h"
#include "KelmoratRecords.h"
#include "ZarvoPrompt.h"
#include "ui_ScanProgressPage.h"

#include <QDebug>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QWizard>

#include <algorithm>
#include <cmath>

namespace
{
// QSettings keys: the poll interval while the graph is shown, whether a step file is offered after
// a run, and the last step file name.
const char* const TimerIntervalKey = "Compatibility scan Timer Interval";
const char* const SaveEnableKey = "Compatibility Scan Save Enable";
const char* const SaveDirectoryKey = "Compatibility Scan Save Directory";
// Poll interval while the graph is hidden: nothing is drawn, so poll often.
constexpr int HiddenGraphIntervalMs = 250;
// A level above this (dBm) inside a channel's window makes the channel unusable.
constexpr int ClearChannelLevel = -85;
// The single-channel sweep covers at least this many band positions past its start.
constexpr int MinimumWindowSpan = 5;
// Most frequencies a sweep may have: as many as one band of a receiver's
// band plan may hold. A free range comes from limits the scanner reports.
constexpr qint64 MaxSweepFrequencies = qint64(1) << 18;

QString Title()
{
    return ScanProgressPage::tr("Frequency Compatibility Calculator");
}

// The step-file boxes keep their own spelling of the title.
QString StepFileTitle()
{
    return ScanProgressPage::tr("Frequency Compatibilty Calculator");
}

// Each GetBandManager call in this file is paired with one call here.
void ReleasePlan(IBandManager* plan)
{
    --plan->m_nRefCount;
}

// The band's frequency list from the scanner's band plan (MHz), empty without one.
QVector<float> PlanFrequencies(IScanner* scanner, int band, int group)
{
    // A null scanner or a scanner without a band plan yields an empty list.
    IBandManager* plan = scanner ? scanner->GetBandManager() : nullptr;
    if (!plan)
        return {};
    const QVector<float> frequencies = plan->GetFrequencies(band, group);
    ReleasePlan(plan);
    return frequencies;
}

// Channel-to-channel spacing of a rule, kHz.
int ChannelSpacing(const FCSeriesInfo::Rule& rule)
{
    return rule.spacing(1, 1);
}
} // namespace

int KHzFromMHz(double mhz)
{
    // One conversion for all receiver values: held to +-1000000 MHz, NaN 0.
    return MHzToKHz(mhz);
}

namespace
{
// What IScanner::GetScanSetup reports; band and group start as -1 and -2.
struct ScanSetup
{
    int band = -1;
    int group = -2;
    int stepIndex = 0;
    QVector<int> channels;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    double progress = 0.0;
    int channelized = 0;
};

ScanSetup ReadScanSetup(IScanner* scanner)
{
    ScanSetup setup;
    // All eight out-parameters are filled by the one call.
    scanner->GetScanSetup(&setup.band, &setup.group, &setup.stepIndex, &setup.channels, &setup.minMHz,
                          &setup.maxMHz, &setup.progress, &setup.channelized);
    return setup;
}
} // namespace

// scanStep multiplies this by 100 and adds 100 for each finished band to get the progress bar
// value.
double ScannerProgress(IScanner* scanner)
{
    return ReadScanSetup(scanner).progress;
}

ScanProgressPage::ScanProgressPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::ScanProgressPage>())
    , m_core(core)
    , m_samples(core->scanSamples())
    , m_bandScanners(core->bandScanners())
    , m_channelScans(core->channelScans())
{
    setTitle(tr("Scan Progress"));
    setSubTitle(tr("This step will scan your environment for active TV channels and frequencies of other wireless "
                   "devices on the air."));
    m_ui->setupUi(this);

    // The timer is single-shot: onTimerShot restarts it only while scanStep asks for another poll.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScanProgressPage::onTimerShot);

    m_graph = new GraphCtrl(m_ui->graphParent);
    m_graph->setObjectName(QStringLiteral("scanGraph"));
    // The graph draws only while its scanner is still listed in some band table.
    m_graph->setScannerCheck([this](IScanner* scanner) { return scannerHeld(scanner); });
    auto* graphLayout = new QGridLayout(m_ui->graphParent);
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->addWidget(m_graph, 0, 0);
    connect(m_ui->showGraphCB, &QCheckBox::toggled, m_graph, &QWidget::setVisible);

    // One channel scan per band entry, starting with no channel chosen.
    m_channelScans.clear();
    m_channelScans.resize(m_bandScanners.size());
    for (int i = 0; i < m_bandScanners.size(); ++i) {
        const KelmoratBandScanners& entry = m_bandScanners[i];
        KelmoratChannelScan& scan = m_channelScans[i];
        scan.series = entry.series;
        scan.band = entry.band;
        scan.groupIndex = entry.groupIndex;
        scan.chosenChannel = -1;
        rebuildChannels(i);
    }
}

ScanProgressPage::~ScanProgressPage()
{
    stopScan();
}

void ScanProgressPage::rebuildChannels(int entry)
{
    const KelmoratBandScanners& table = m_bandScanners[entry];
    // Without a valid chosen scanner, the entry keeps its scanner, component and channels
    // unchanged.
    if (table.chosenScanner < 0 || table.chosenScanner >= table.scanners.size())
        return;
    const KelmoratBandScanner& record = table.scanners[table.chosenScanner];
    KelmoratChannelScan& scan = m_channelScans[entry];
    scan.scanner = record.scanner;
    scan.component = record.component;
    scan.channels.clear();
    // Each channel pairs its position in the band plan with its frequency in kHz.
    const QVector<float> frequencies = PlanFrequencies(record.scanner, record.bandIndex, table.groupIndex);
    for (int j = 0; j < frequencies.size(); ++j)
        scan.channels.append({j, KHzFromMHz(frequencies[j])});
}

IScanner* ScanProgressPage::chosenScanner(int entry) const
{
    if (entry < 0 || entry >= m_bandScanners.size())
        return nullptr;
    return m_bandScanners[entry].chosen();
}

QString ScanProgressPage::chosenChannelName(int entry) const
{
    const KelmoratBandScanners& table = m_bandScanners[entry];
    if (table.chosenScanner < 0 || table.chosenScanner >= table.scanners.size())
        return QString();
    return table.scanners[table.chosenScanner].receiverName;
}

// Searches every scanner record of every band entry, not only the chosen ones.
bool ScanProgressPage::scannerHeld(IScanner* scanner) const
{
    for (const KelmoratBandScanners& entry : m_bandScanners)
        for (const KelmoratBandScanner& record : entry.scanners)
            if (record.scanner == scanner)
                return true;
    return false;
}

void ScanProgressPage::pageEntry()
{
    switch (m_core->mode()) {
    case KelmoratCore::SingleChannel:
        m_kind = SingleChannelScan;
        break;
    case KelmoratCore::SingleBandGroup:
        m_kind = GroupScan;
        break;
    default:
        m_kind = EnvironmentScan;
        break;
    }
    SetCurrentPageHelpId(530);

    // The list only grows here; extra channel scans from a longer earlier table stay.
    if (m_channelScans.size() < m_bandScanners.size())
        m_channelScans.resize(m_bandScanners.size());
    for (int i = 0; i < m_bandScanners.size(); ++i) {
        m_channelScans[i].groupIndex = m_bandScanners[i].groupIndex;
        m_channelScans[i].series = m_bandScanners[i].series;
        m_channelScans[i].band = m_bandScanners[i].band;
    }

    m_currentEntry = -1;
    m_startedEntry = -1;
    m_timerInterval = QSettings().value(QLatin1String(TimerIntervalKey), 1000).toInt();

    // Each entry with a chosen scanner adds 100 to the bar's range; with none, the range is 0.
    m_bandsToScan = 0;
    for (int i = 0; i < m_bandScanners.size(); ++i)
        if (m_bandScanners[i].chosenScanner != -1) {
            ++m_bandsToScan;
            // The previous pick stays, so that a new search continues after it.
            rebuildChannels(i);
        }
    m_ui->progressBar->setMinimum(0);
    m_ui->progressBar->setMaximum(m_bandsToScan * 100);
    m_ui->progressBar->setValue(0);

    const bool single = m_kind == SingleChannelScan;
    m_ui->showGraphCB->setVisible(!single);
    // The single-channel scan never shows the graph or its check box.
    m_graph->setVisible(!single && m_ui->showGraphCB->isChecked());

    m_bandsDone = 0;
    m_initPending = true;
    // Deferred to the event loop; stopScan clears m_initPending so that a page left in the
    // meantime starts nothing.
    QTimer::singleShot(0, this, &ScanProgressPage::delayedInit);
}

void ScanProgressPage::leavingBackward()
{
    stopScan();
}

void ScanProgressPage::stopScan()
{
    // Stops the scanner of the entry being swept, if it still exists, and stops the poll timer. It
    // does not restore the scanner's saved setup or schedule.
    m_initPending = false;
    if (m_currentEntry >= 0 && m_currentEntry < m_bandScanners.size()) {
        if (IScanner* scanner = chosenScanner(m_currentEntry))
            scanner->StopScan();
        m_currentEntry = -1;
    }
    m_timer->stop();
}

void ScanProgressPage::delayedInit()
{
    // The page may have been left before this ran.
    if (!m_initPending || (wizard() && wizard()->currentPage() != this))
        return;
    m_initPending = false;
    // Samples from any earlier run are dropped before the first sweep.
    m_samples.clear();
    onTimerShot();
}

void ScanProgressPage::onTimerShot()
{
    // A false result ends polling: the run finished, stopped or went back.
    if (!scanStep())
        return;
    // The configured interval (default 1000 ms) applies only while the graph is drawn.
    m_timer->setInterval(m_ui->showGraphCB->isChecked() ? m_timerInterval : HiddenGraphIntervalMs);
    m_timer->start();
}

// The two forms differ only in the final period.
QString ScanProgressPage::choiceSentence(bool finalPeriod) const
{
    if (m_kind == EnvironmentScan)
        return tr("Choose Cancel to go back, Retry to try again, or Ignore to continue without any scan data for "
                  "this band.");
    return finalPeriod ? tr("Choose Retry to try again or Cancel to go back.")
                       : tr("Choose Retry to try again or Cancel to go back");
}

QMessageBox::StandardButton ScanProgressPage::askRetry(const QString& text)
{
    // Only an environment scan may skip a band; the other kinds must retry or go back.
    QMessageBox::StandardButtons buttons = QMessageBox::Retry | QMessageBox::Cancel;
    if (m_kind == EnvironmentScan)
        buttons |= QMessageBox::Ignore;
    return ZarvoPrompt::Instance().Message(QMessageBox::Warning, this, Title(), text, buttons,
                                           QMessageBox::Retry);
}

void ScanProgressPage::restoreSavedSetup(IScanner* scanner)
{
    // A non-zero channelized flag means the saved setup was a band scan over channels; otherwise
    // it was a free MHz range.
    if (m_savedChannelized != 0) {
        // An empty channel list stands for the whole band.
        const int first = m_savedChannels.isEmpty() ? -1 : m_savedChannels.first();
        const int last = m_savedChannels.isEmpty() ? -1 : m_savedChannels.last();
        scanner->SetBandScan(m_savedBand, m_savedGroup, m_savedStep, first, last);
    } else {
        scanner->SetFreeScan(m_savedMinMHz, m_savedMaxMHz, m_savedStep);
    }
}

void ScanProgressPage::restoreSavedSchedule(IScanner* scanner)
{
    scanner->SetSchedule(m_savedStart, m_savedStop, m_savedSingle);
}

bool ScanProgressPage::scanStep()
{
    // With no band entries there is nothing to scan: no poll, and neither signal is sent.
    if (m_bandScanners.isEmpty())
        return false;
    // again tells onTimerShot to keep polling. advance moves to the next entry; a Retry clears it
    // so the same entry is set up again.
    bool again = true;
    bool advance = true;
    double progress = 0.0;

    // m_currentEntry is -1 before the first sweep, so the first poll goes straight to setting up
    // an entry.
    if (m_currentEntry >= 0 && m_currentEntry < m_bandScanners.size()) {
        // Null once its component was removed: the sweep counts as failed.
        IScanner* scanner = chosenScanner(m_currentEntry);
        bool busy = false;
        if (scanner) {
            busy = scanner->IsScanBusy();
            progress = ScannerProgress(scanner);
        } else if (m_graph->scanner()) {
            m_graph->setScanner(nullptr, {});
        }
        if (m_ui->showGraphCB->isChecked())
            m_graph->repaint();

        bool found = false;
        if (busy) {
            // A running environment or group sweep just updates the bar. A running single-channel
            // sweep is checked on every poll, and a clear channel found early ends the run.
            if (m_kind != SingleChannelScan || !collectScanResult(scanner)) {
                m_ui->progressBar->setValue(m_bandsDone * 100 + static_cast<int>(progress * 100));
                return true;
            }
            restoreSavedSchedule(scanner);
            m_restoreSetup = false;
            again = false;
            found = true;
        }
        if (!found) {
            // A failed collection leaves m_restoreSetup set, so the scanner's own setup is put
            // back below.
            const bool ok = scanner && collectScanResult(scanner);
            m_restoreSetup = !ok;
            // A single-channel entry whose channels were all removed fails without a prompt.
            if (!ok && !(m_kind == SingleChannelScan && m_channelScans[m_currentEntry].channels.isEmpty())) {
                const KelmoratBandScanners& entry = m_bandScanners[m_currentEntry];
                const QString text = tr("Scanning %1 band %2 with \"%3\" failed. The scanner may not be ready.")
                                         .arg(entry.series, entry.band, chosenChannelName(m_currentEntry))
                                     + choiceSentence(true);
                const QMessageBox::StandardButton answer = askRetry(text);
                // The box ran an event loop: the scanner may have gone meanwhile.
                scanner = chosenScanner(m_currentEntry);
                // Retry repeats the same entry, Ignore moves on, and any other answer restores the
                // scanner and asks the wizard to go back.
                if (answer == QMessageBox::Retry) {
                    advance = false;
                } else if (answer != QMessageBox::Ignore) {
                    if (scanner && m_restoreSetup) {
                        restoreSavedSetup(scanner);
                        restoreSavedSchedule(scanner);
                    }
                    m_restoreSetup = false;
                    emit goBackRequested();
                    return false;
                }
            }
            // The schedule is always restored; the setup only after a failure.
            if (scanner) {
                if (m_restoreSetup)
                    restoreSavedSetup(scanner);
                restoreSavedSchedule(scanner);
            }
            m_restoreSetup = false;
        }
    }

    for (;;) {
        if (advance) {
            if (m_currentEntry >= 0) {
                ++m_bandsDone;
                if (IScanner* scanner = chosenScanner(m_currentEntry))
                    scanner->StopScan();
            }
            // Skips entries without a chosen scanner; the loop ends past the last entry.
            do
                ++m_currentEntry;
            while (m_currentEntry < m_bandScanners.size() && m_bandScanners[m_currentEntry].chosenScanner < 0);
        }
        advance = true;
        if (m_currentEntry >= m_bandScanners.size()) {
            again = false;
            break;
        }
        // EntrySkipped goes round again to the next entry; SweepStarted waits for the next poll.
        const SetupResult result = setUpEntry(again);
        if (result == SweepStarted)
            break;
        if (result == StepStopped)
            return false;
    }

    // A finished run with at least one band done shows a full bar.
    if (!again && m_bandsDone > 0)
        m_ui->progressBar->setValue(m_ui->progressBar->maximum());
    else
        m_ui->progressBar->setValue(m_bandsDone * 100 + static_cast<int>(progress * 100));

    if (!again) {
        // A step file is offered only when samples exist and the setting, off by default, is on.
        if (!m_samples.isEmpty() && QSettings().value(QLatin1String(SaveEnableKey), false).toBool())
            saveStepFile();
        // The warning covers a single-channel run with no started entry or with no channel chosen
        // on the entry last started.
        if (m_kind == SingleChannelScan
            && (m_startedEntry < 0 || m_startedEntry >= m_channelScans.size()
                || m_channelScans[m_startedEntry].chosenChannel < 0))
            ZarvoPrompt::Warning(this, Title(),
                                 tr("There are no compatible channels found within this group. Please select another "
                                    "group."));
        emit goNextRequested();
    }
    return again;
}

ScanProgressPage::SetupResult ScanProgressPage::setUpEntry(bool& again)
{
    // Precondition: m_currentEntry is in range and has a chosen scanner of at least 0, which
    // scanStep's skip loop ensures.
    const int entry = m_currentEntry;
    const KelmoratBandScanners& table = m_bandScanners[entry];
    const KelmoratBandScanner& record = table.scanners[table.chosenScanner];
    for (;;) {
        IScanner* scanner = record.scanner;
        m_ui->progressLabel->setText(tr("Scanning Environment Progress:   Scanning: %1, %2 (%3)")
                                         .arg(table.band, table.series, record.receiverName));
        QString text;
        if (scanner) {
            double progress = 0.0;
            // The scanner's current setup and schedule go into the m_saved fields before this
            // sweep changes them.
            scanner->GetScanSetup(&m_savedBand, &m_savedGroup, &m_savedStep, &m_savedChannels, &m_savedMinMHz,
                                  &m_savedMaxMHz, &progress, &m_savedChannelized);
            scanner->GetSchedule(&m_savedStart, &m_savedStop, &m_savedSingle);

            int from = -1;
            int to = -1;
            if (m_kind == SingleChannelScan) {
                // An entry with no channels left counts as done and clears again, so scanStep
                // finishes after this pass.
                if (m_channelScans[entry].channels.isEmpty()) {
                    ++m_bandsDone;
                    again = false;
                    return EntrySkipped;
                }
                singleChannelWindow(scanner, from, to);
                // Both stay -1 when the band is missing from the catalogue or the band plan is
                // empty. The run then stops without going back.
                if (from < 0 || to < 0)
                    return StepStopped;
            }
            int band = record.bandIndex;
            bool mapped = false;
            // Other scans prefer the plan's upgrade index for the band. If the scanner rejects
            // that band, the original index is tried.
            if (m_kind != SingleChannelScan) {
                if (IBandManager* plan = scanner->GetBandManager()) {
                    const int upgrade = plan->GetUpgradeIndex(record.bandIndex);
                    ReleasePlan(plan);
                    if (upgrade >= 0) {
                        band = upgrade;
                        mapped = true;
                    }
                }
            }
            bool accepted = scanner->SetBandScan(band, -1, record.stepIndex, from, to) == 0;
            if (!accepted && mapped)
                accepted = scanner->SetBandScan(record.bandIndex, -1, record.stepIndex, from, to) == 0;

            if (!accepted) {
                text = tr("Cannot set up %1 for scanning.").arg(record.receiverName);
            } else {
                // The schedule is read again after setup, then replaced for the sweep by default
                // stamps with single set.
                scanner->GetSchedule(&m_savedStart, &m_savedStop, &m_savedSingle);
                scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
                m_graph->setScanner(scanner, scanFrequencies(scanner));
                const bool started = scanner->StartScan();
                // These are set even when the start fails. m_sweepSamplesStart marks where this
                // sweep's samples begin in m_samples.
                m_startedEntry = entry;
                m_restoreSetup = true;
                m_sweepSamplesStart = m_samples.size();
                if (started) {
                    qDebug("Scan started\n");
                    return SweepStarted;
                }
                // Give the scanner its own setup back before asking.
                restoreSavedSetup(scanner);
                restoreSavedSchedule(scanner);
                m_restoreSetup = false;
                text = tr("Scanning %1 band %2 with \"%3\" failed.").arg(table.series, table.band, record.receiverName);
            }
        } else {
            text = tr("Cannot set up %1 for scanning.").arg(record.receiverName);
        }

        // Retry re-reads the scanner and tries again. Ignore skips the entry. Any other answer
        // restores only the schedule and asks the wizard to go back.
        text += tr("The scanner may not be ready.") + choiceSentence(false);
        const QMessageBox::StandardButton answer = askRetry(text);
        if (answer == QMessageBox::Retry)
            continue;
        if (answer == QMessageBox::Ignore)
            return EntrySkipped;
        if (IScanner* current = record.scanner)
            restoreSavedSchedule(current);
        emit goBackRequested();
        return StepStopped;
    }
}

bool ScanProgressPage::collectScanResult(IScanner* scanner)
{
    // Only a result with exactly one scan time counts.
    if (scanner->GetScanTimes().size() != 1)
        return false;
    const QVector<float> frequencies = scanFrequencies(scanner);
    const QVector<float> levels = scanner->GetScanLevels(0);
    // Levels are matched to frequencies by position, so the counts must agree.
    if (frequencies.size() != levels.size())
        return false;
    const bool single = m_kind == SingleChannelScan;
    // Each poll of a running single-channel sweep brings its measured part
    // again: it replaces what the previous poll stored.
    if (single)
        m_samples.resize(std::min(m_sweepSamplesStart, static_cast<int>(m_samples.size())));
    for (int i = 0; i < frequencies.size(); ++i) {
        const int level = static_cast<int>(levels[i]);
        // A level of 0 marks a position not yet measured. For example, levels -70, -88, 0, 0 store
        // two samples.
        if (single && level == 0)
            break;
        m_samples.append(KelmoratScanSample{KHzFromMHz(frequencies[i]), level});
    }
    // Other scans count any matching result as success; single-channel success depends on a
    // channel being chosen.
    return single ? selectSingleChannel(scanner) : true;
}

QVector<float> ScanProgressPage::scanFrequencies(IScanner* scanner)
{
    const ScanSetup setup = ReadScanSetup(scanner);
    const double minMHz = setup.minMHz;
    const double maxMHz = setup.maxMHz;
    const int stepIndex = setup.stepIndex;

    QVector<float> frequencies;
    // A channelized setup takes the plan's frequencies. A single-channel sweep trims them to its
    // min..max window.
    if (setup.channelized) {
        frequencies = PlanFrequencies(scanner, setup.band, setup.group);
        if (m_kind == SingleChannelScan) {
            // Compared in kHz: the plan's float MHz and the setup's double MHz
            // of one frequency differ in their last bits.
            const int minKHz = KHzFromMHz(minMHz);
            const int maxKHz = KHzFromMHz(maxMHz);
            const auto below = std::find_if(frequencies.begin(), frequencies.end(),
                                            [minKHz](float f) { return KHzFromMHz(f) >= minKHz; });
            frequencies.erase(frequencies.begin(), below);
            const auto above = std::find_if(frequencies.begin(), frequencies.end(),
                                            [maxKHz](float f) { return KHzFromMHz(f) > maxKHz; });
            frequencies.erase(above, frequencies.end());
        }
        return frequencies;
    }
    // A step index outside the list or a step of 0 gives no sweep at all.
    const QVector<float> steps = scanner->GetStepSizes();
    if (stepIndex < 0 || stepIndex >= steps.size())
        return frequencies;
    const int stepKHz = KHzFromMHz(steps[stepIndex]);
    if (stepKHz <= 0)
        return frequencies;
    // The count is computed in qint64 because the difference of two values near plus and minus
    // 1000000 MHz overflows int in kHz. Example: 470.000 to 470.100 MHz in 0.025 MHz steps gives
    // (470100 - 470000) / 25 + 1 = 5 frequencies.
    const qint64 count = (qint64(KHzFromMHz(maxMHz)) - KHzFromMHz(minMHz)) / stepKHz + 1;
    // A longer sweep than any band is no sweep: it fails as one that does not fit.
    if (count > MaxSweepFrequencies)
        return frequencies;
    for (int i = 0; i < count; ++i)
        frequencies.append(static_cast<float>(minMHz + i * steps[stepIndex]));
    return frequencies;
}

QString ScanProgressPage::singleChannelBand(const KelmoratChannelScan& scan) const
{
    // Precondition: the channel list is not empty; both callers check it.
    const KelmoratFrequency first(scan.channels.first().second);
    FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    // Falls back to the catalogue's bandFor when the entry's own band does not hold the first
    // channel.
    if (catalogue->containsFrequency(scan.series, scan.band, first))
        return scan.band;
    return catalogue->bandFor(scan.series, scan.band, first);
}

bool ScanProgressPage::selectSingleChannel(IScanner* scanner)
{
    KelmoratChannelScan& scan = m_channelScans[m_currentEntry];
    if (scan.channels.isEmpty())
        return false;
    const FCSeriesInfo::Band band = FCSeriesInfo::instance()->series(scan.series).band(singleChannelBand(scan));
    const QString key = CompatibilityLevelKey(m_core->defaultCompatibilityLevel());
    const int spacing = ChannelSpacing(band.rule(key, QString()));

    // Every participating receiver joins the device results as a device with its single frequency.
    QList<KelmoratDeviceResult> devices = FilterDeviceResults(m_core->deviceResults(), QString(), QString());
    for (const KelmoratReceiver& receiver : m_core->receivers())
        if (receiver.participates) {
            KelmoratDeviceResult device;
            device.series = receiver.series;
            device.band = receiver.band;
            device.frequencies.append(KelmoratFrequency(receiver.kHz));
            devices.append(device);
        }

    QList<KelmoratFrequency> userGroup;
    // The frequencies of the selected user group in the selected country; an empty list places no
    // restriction.
    const KelmoratCountry country = KelmoratCountryData::instance()->country(m_core->selectedCountry());
    for (const KelmoratUserGroup& group : country.userGroups)
        if (group.name == m_core->selectedUserGroup()) {
            userGroup = group.frequencies;
            break;
        }
    const auto inUserGroup = [&userGroup](int kHz) {
        return std::any_of(userGroup.begin(), userGroup.end(),
                           [kHz](const KelmoratFrequency& f) { return f.kHz == kHz; });
    };

    // A channel is dropped for each device frequency that is closer than either band's spacing, or
    // when it lies outside a non-empty user group. The chosen channel is renumbered, or reset to
    // -1 if it was dropped. Example: with a 400 kHz spacing, a channel at 470200 is dropped by a
    // device at 470500, because 300 is less than 400.
    for (const KelmoratDeviceResult& device : devices) {
        const FCSeriesInfo::Band deviceBand = FCSeriesInfo::instance()->series(device.series).band(device.band);
        const int deviceSpacing = ChannelSpacing(deviceBand.rule(key, QString()));
        for (const KelmoratFrequency& f : device.frequencies) {
            QVector<QPair<int, int>> kept;
            int chosen = -1;
            for (int i = 0; i < scan.channels.size(); ++i) {
                const int distance = std::abs(f.kHz - scan.channels[i].second);
                const bool removed = distance < spacing || distance < deviceSpacing
                                     || (!userGroup.isEmpty() && !inUserGroup(scan.channels[i].second));
                if (removed)
                    continue;
                if (i == scan.chosenChannel)
                    chosen = kept.size();
                kept.append(scan.channels[i]);
            }
            scan.channels = kept;
            scan.chosenChannel = chosen;
        }
    }
    if (scan.channels.isEmpty())
        return false;

    // Looks for the first channel after the chosen one (or from the start) whose window has
    // measured samples, none above -85 dBm. The window runs from one spacing below the channel,
    // but not below the first sample, to one spacing above it.
    if (!m_samples.isEmpty()) {
        const int first = m_samples.first().kHz;
        const int last = m_samples.last().kHz;
        QVector<int> receivers;
        for (const KelmoratReceiver& receiver : m_core->receivers())
            if (receiver.participates)
                receivers.append(receiver.kHz);
        const int highest = band.highestFrequency().kHz;
        for (int i = std::max(scan.chosenChannel + 1, 0); i < scan.channels.size(); ++i) {
            const int kHz = scan.channels[i].second;
            // A frequency that a participating receiver already uses is never chosen.
            if (receivers.contains(kHz))
                continue;
            const int lo = std::max(kHz - spacing, first);
            // Near the band's top edge, the window ends at the channel itself.
            const int hi = highest >= kHz + spacing ? kHz + spacing : kHz;
            if (last < hi)
                break; // the sweep has not got there yet
            bool measured = false;
            bool rejected = false;
            for (const KelmoratScanSample& sample : m_samples)
                if (sample.kHz >= lo && sample.kHz <= hi) {
                    measured = true;
                    // For example, window samples of -90 and -80 dBm reject the channel, because
                    // -80 is above -85.
                    if (sample.level > ClearChannelLevel) {
                        rejected = true;
                        break;
                    }
                }
            if (measured && !rejected) {
                scan.chosenChannel = i;
                return true;
            }
        }
    }

    // No clear channel yet: while the sweep runs, or with no samples, the result counts as not
    // found.
    if (scanner->IsScanBusy() || m_samples.isEmpty())
        return false;
    // A finished sweep that passed a previously chosen channel without finding another resets the
    // bar's band count and the samples. The search then starts over from the first channel.
    if (scan.chosenChannel >= 0) {
        m_bandsDone = 0;
        m_samples.clear();
    }
    scan.chosenChannel = -1;
    return true;
}

// Turns the channel range into band-plan positions: from the chosen (or first) channel up to the
// last channel plus one spacing, capped at the band's top. The window covers at least
// MinimumWindowSpan positions.
void ScanProgressPage::singleChannelWindow(IScanner* scanner, int& from, int& to)
{
    const KelmoratChannelScan& scan = m_channelScans[m_currentEntry];
    if (scan.channels.isEmpty()) {
        // An empty channel list gives the window 0..0.
        from = to = 0;
        return;
    }
    const FCSeriesInfo::Band band = FCSeriesInfo::instance()->series(scan.series).band(singleChannelBand(scan));
    // An unknown band leaves from and to as the caller set them, -1, and setUpEntry then stops the
    // run.
    if (band.name().isEmpty()) {
        ZarvoPrompt::Critical(this, Title(),
                              tr("Could not find the selected series/band in the FCSeries.txt. It seems to be out "
                                 "of date."));
        return;
    }
    // A band without rules has no spacing to widen the window by.
    const QList<FCSeriesInfo::Rule> rules = band.rules();
    const int spacing = rules.isEmpty() ? 0 : ChannelSpacing(rules.first());
    const KelmoratBandScanners& table = m_bandScanners[m_currentEntry];
    // Group -1 asks for the band's whole plan rather than one group.
    const QVector<float> all = PlanFrequencies(scanner, table.scanners[table.chosenScanner].bandIndex, -1);

    const int low = scan.channels[std::max(scan.chosenChannel, 0)].second;
    const int high = std::min(scan.channels.last().second + spacing, band.highestFrequency().kHz);
    // from becomes the last position at or below low, and to the last position at or below high.
    // The first position above high is included when the one before it was below high. Example:
    // positions 470000, 470025 and 470050 with low 470010 and high 470030 give from 0 and to 2.
    for (int i = 0; i < all.size(); ++i) {
        const int f = KHzFromMHz(all[i]);
        if (f <= low)
            from = i;
        if (f > high) {
            if (i > 0 && KHzFromMHz(all[i - 1]) < high)
                to = i;
            break;
        }
        to = i;
    }
    // A window that starts below every band frequency starts at the first.
    if (from < 0 && to >= 0)
        from = 0;
    const int lastPosition = all.size() - 1;
    // Widens alternately downward and upward until the span reaches 5 or neither end can move.
    // Example: from 3 and to 5 in a 20-position plan become 2 and 6, then 1 and 6.
    while (to - from < MinimumWindowSpan) {
        bool moved = false;
        if (from > 0) {
            --from;
            moved = true;
        }
        if (to - from < MinimumWindowSpan && to < lastPosition) {
            ++to;
            moved = true;
        }
        if (!moved)
            break;
    }
}

void ScanProgressPage::saveStepFile()
{
    QSettings settings;
    // The stored value is the last saved file name, offered as the starting place of the dialog.
    const QString dir = settings.value(QLatin1String(SaveDirectoryKey)).toString();
    const QString name = ZarvoPrompt::Instance().SaveFileName(this, StepFileTitle(), dir,
                                                              tr("Text Step Files (*.stp)"));
    if (name.isEmpty())
        return;
    // A name without the .stp extension is refused, not extended.
    if (!name.endsWith(QLatin1String(".stp"), Qt::CaseInsensitive)) {
        ZarvoPrompt::Warning(this, StepFileTitle(), tr("Incorrect file extension"));
        return;
    }
    // The name is stored even if the write below fails.
    settings.setValue(QLatin1String(SaveDirectoryKey), name);
    QByteArray text;
    for (const KelmoratScanSample& sample : m_samples)
        text += QByteArray::number(sample.kHz) + ' ' + QByteArray::number(-sample.level) + '\n';
    QSaveFile file(name);
    // QSaveFile replaces the target only on a successful commit, so a short or failed write leaves
    // any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        ZarvoPrompt::Warning(this, StepFileTitle(), tr("Could not save file."));
}

ScanProgressPage::GraphCtrl::GraphCtrl(QWidget* parent)
    : QWidget(parent)
{
    // Mouse tracking delivers moves without a pressed button, which the hover readout needs.
    setMouseTracking(true);
}

bool ScanProgressPage::GraphCtrl::scannerUsable() const
{
    // Without a check function, any non-null scanner counts as usable.
    return m_scanner && (!m_scannerCheck || m_scannerCheck(m_scanner));
}

void ScanProgressPage::GraphCtrl::setScanner(IScanner* scanner, const QVector<float>& frequencies)
{
    m_scanner = scanner;
    // A null scanner keeps the old points, but paint and hover stop, because scannerUsable fails.
    if (!scanner)
        return;
    m_points.clear();
    m_plot.SetAxisMode(GenericGraph::FrequencyAxis);
    m_plot.SetYRange(-100, -40);
    m_plot.SetYAxisLabel(tr("dBm  "));
    m_plot.SetXAxisLabel(tr("MHz"));
    m_plot.SetChannelAxisLabel(tr("Channel"));
    m_plot.SetFrequencyLabelMode(1);
    m_plot.SetTraceName(0, tr("RF Level in dBm"));
    // A sweep without frequencies has no range to show.
    if (!frequencies.isEmpty()) {
        m_plot.SetXRange(frequencies.first(), frequencies.last());
        m_plot.SetViewRange(frequencies.first(), frequencies.last(), false);
    }
    m_points.reserve(frequencies.size());
    for (float f : frequencies)
        m_points.push_back(TracePoint{f, -100.0f});
    m_plotted = 0;
    m_plot.SetProgress(0);
    m_plot.SetTraceData(0, &m_points);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ScanProgressPage::GraphCtrl::paintEvent(QPaintEvent* event)
{
    if (!scannerUsable() || m_points.empty())
        return;
    const double progress = ScannerProgress(m_scanner);
    // At zero progress, no levels are read.
    if (progress != 0.0) {
        const QVector<float> levels = m_scanner->GetScanLevels(0);
        const int end = std::min(static_cast<int>(m_points.size()), static_cast<int>(levels.size()));
        // Copies levels from the last plotted point forward, up to the first unmeasured 0.
        // m_plotted only grows during a sweep, so each point is copied once.
        while (m_plotted < end && levels[m_plotted] != 0.0f) {
            m_points[m_plotted].y = levels[m_plotted];
            ++m_plotted;
        }
    }
    m_plot.SetProgress(progress);
    QPainter painter(this);
    m_plot.Draw(&painter, event->rect(), true);
    m_plot.DrawStatusText(&painter, m_hoverText);
}

void ScanProgressPage::GraphCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!scannerUsable())
        return;
    // The hover text is set only over the plot area and appears at the next paint, since this
    // handler does not request one.
    if (m_plot.HitTest(event->pos(), nullptr) == GenericGraph::HitPlot) {
        setCursor(Qt::CrossCursor);
        double x = 0.0;
        double y = 0.0;
        m_plot.PointToValue(event->pos(), x, y);
        m_hoverText = QString::asprintf("%.3f MHz", x);
    } else {
        unsetCursor();
        m_hoverText.clear();
    }
}
