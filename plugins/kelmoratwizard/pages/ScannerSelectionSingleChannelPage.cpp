/*
 * Lets the user pick series, band, group and receiver through a ScannerSelectionController and
 * then scan for a channel. A timer polls the current scanner so Find is enabled only while it can
 * start. Find sets m_bScanRequested, which makes nextId the scan page; scanCompleted clears the
 * flag and shows the result. Leaving forward with a result makes it the model's only solution.
 * clearScanResult, reached from receiver, country and level changes, resets the fields and, only
 * while this page is current, restores the device results kept at entry.
 */
#include "ScannerSelectionSingleChannelPage.h"

#include "IScanner.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ScannerSelectionController.h"
#include "SingleChannelSelectionWidget.h"

#include <QGridLayout>
#include <QTimer>

int ScannerSelectionSingleChannelPage::s_nLastPageId = -1;

namespace
{
// Interval, in milliseconds, of the Find button poll.
constexpr int FindButtonCheckMs = 500;
}

ScannerSelectionSingleChannelPage::ScannerSelectionSingleChannelPage(KelmoratCore* core, QWidget* parent)
    : AbstractScannerSelectionPage(core, parent)
    , m_pWidget(new SingleChannelSelectionWidget(selectionParent))
    , m_pTimer(new QTimer(this))
{
    setSubTitle(tr("Choose the series, band and group for which you want to find the best compatible channel, and "
                   "which receiver from this group should scan the spectrum for occupied channels. Select the "
                   "country in which the equipment will be operated. Click Find to begin scan."));
    auto* layout = new QGridLayout(selectionParent);
    layout->addWidget(m_pWidget, 0, 0);
    m_pController = new ScannerSelectionController(m_pWidget->seriesCO, m_pWidget->bandCO, m_pWidget->groupCO,
                                                   m_pWidget->receiverCO, core, m_pWidget);
    connect(m_pController, &ScannerSelectionController::selectedScannerChanged, this,
            &ScannerSelectionSingleChannelPage::scannerChanged);
    connect(m_pWidget->findPB, &QAbstractButton::clicked, this, &ScannerSelectionSingleChannelPage::startScan);
    connect(m_pWidget->receiverCO, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AbstractScannerSelectionPage::doScanningCheck);
    m_pWidget->findPB->setEnabled(false);
    // This runs before the wizard shows the page, so only the fields and the Find button reset;
    // the check in clearScanResult leaves the model's results alone.
    clearScanResult();
    connect(this, &AbstractScannerSelectionPage::selectedCompatibilityLevelChanged, this,
            &ScannerSelectionSingleChannelPage::clearScanResult);
    connect(this, &AbstractScannerSelectionPage::selectedCountryChanged, this,
            &ScannerSelectionSingleChannelPage::clearScanResult);
    // The scanner may become able to start at any time; nothing announces it.
    connect(m_pTimer, &QTimer::timeout, this, &ScannerSelectionSingleChannelPage::enableFindButton);
    m_pTimer->start(FindButtonCheckMs);
}

ScannerSelectionSingleChannelPage::~ScannerSelectionSingleChannelPage() = default;

IScanner* ScannerSelectionSingleChannelPage::currentScanner() const
{
    return m_pWidget->receiverCO->currentData().value<IScanner*>();
}

void ScannerSelectionSingleChannelPage::firstForwardEntry()
{
    // Watching every page switch, not only this page's entry, lets currentIdChanged record where
    // the wizard came from.
    connect(wizard(), &QWizard::currentIdChanged, this, &ScannerSelectionSingleChannelPage::currentIdChanged);
}

void ScannerSelectionSingleChannelPage::currentIdChanged(int id)
{
    if (id == KelmoratPageId::ScannerSelection) {
        m_compatLevelCO->setFocus();
        // Coming back from the existing frequencies page drops the result; returning from any
        // other page, the scan page included, keeps it.
        if (s_nLastPageId == KelmoratPageId::ExistingFrequencies)
            clearScanResult();
    }
    s_nLastPageId = id;
}

void ScannerSelectionSingleChannelPage::pageEntry()
{
    // A snapshot that clearScanResult puts back while this page is current.
    m_keptDeviceResults = m_pCore->deviceResults();
    SetCurrentPageHelpId(573);
}

void ScannerSelectionSingleChannelPage::enableFindButton()
{
    IScanner* scanner = currentScanner();
    // A None choice gives a null scanner and keeps Find disabled.
    m_pWidget->findPB->setEnabled(scanner && scanner->CanStartScan());
}

void ScannerSelectionSingleChannelPage::startScan()
{
    // Set before the request so nextId, read while the wizard moves on, returns the scan page.
    m_bScanRequested = true;
    emit goNextRequested();
}

int ScannerSelectionSingleChannelPage::nextId() const
{
    return m_bScanRequested ? KelmoratPageId::ScanProgress : KelmoratPageId::FrequencySetup;
}

void ScannerSelectionSingleChannelPage::scanCompleted()
{
    // Cleared first so the next Next goes to frequency setup, even when nothing is shown.
    m_bScanRequested = false;
    const KelmoratChannel found = m_pCore->singleChannelResult();
    // A result of zero kHz leaves the fields, and so completeness, as they were.
    if (found.kHz == 0)
        return;
    m_pWidget->channelLE->setText(found.channel);
    m_pWidget->mhzLE->setText(KelmoratFrequency(found.kHz).toMHzString());
    emit completeChanged();
}

void ScannerSelectionSingleChannelPage::clearScanResult()
{
    if (m_bKeepingResult)
        return;
    m_pWidget->deviceIdLabel->setText(m_pCore->deviceIdOfScanner(currentScanner()));
    m_pWidget->channelLE->clear();
    m_pWidget->mhzLE->clear();
    enableFindButton();
    // Without a wizard, or with another page showing, only the widgets reset. Otherwise the kept
    // device results return and each channel scan's chosen channel is set to -1.
    if (wizard() && wizard()->currentPage() == this) {
        m_pCore->setDeviceResults(m_keptDeviceResults);
        for (KelmoratChannelScan& scan : m_pCore->channelScans())
            scan.chosenChannel = -1;
    }
    emit completeChanged();
}

void ScannerSelectionSingleChannelPage::scannerChanged(IScanner*)
{
    clearScanResult();
}

bool ScannerSelectionSingleChannelPage::isComplete() const
{
    return !m_pWidget->channelLE->text().isEmpty() && !m_pWidget->mhzLE->text().isEmpty();
}

QList<IScanner*> ScannerSelectionSingleChannelPage::selectedScanners() const
{
    if (IScanner* scanner = currentScanner())
        return {scanner};
    return {};
}

void ScannerSelectionSingleChannelPage::storeScannerSelection()
{
    const QString series = m_pWidget->seriesCO->currentText();
    const QString band = m_pWidget->bandCO->currentText();
    IScanner* scanner = currentScanner();
    for (KelmoratBandScanners& entry : m_pCore->bandScanners())
        entry.selectScanner(entry.series == series && entry.band == band ? scanner : nullptr);
}

void ScannerSelectionSingleChannelPage::leavingForward()
{
    // A result is taken only when Next is not heading for the scan and both fields are filled.
    const bool takingResult = !m_bScanRequested && isComplete();
    if (takingResult) {
        // The solution is built from the model's result and the current boxes: the found
        // frequency, with its channel and the group box's text, under the series and the whole
        // band text.
        const KelmoratChannel found = m_pCore->singleChannelResult();
        KelmoratFrequency frequency(found.kHz);
        frequency.setChannel(found.channel);
        frequency.setGroup(m_pWidget->groupCO->currentText());
        KelmoratDeviceResult entry;
        entry.series = m_pWidget->seriesCO->currentText();
        entry.band = m_pWidget->bandCO->currentText();
        entry.frequencies.append(frequency);
        m_pCore->setSolutions({KelmoratResult{entry}});
    }
    // The base announces the level once more on leaving. That is no change of
    // level: it must not drop the channel found from the device results, where
    // the frequency setup page offers it.
    m_bKeepingResult = takingResult;
    AbstractScannerSelectionPage::leavingForward();
    m_bKeepingResult = false;
}
