/*
 * Puts a single band group selection widget into selectionParent and lets a
 * ScannerSelectionController, given no group box, drive its series, band and receiver boxes. The
 * controller's selectedScannerChanged drives scannerChanged, which shows the device ID, refills
 * the step sizes and has the wizard recheck completeness. The page counts as complete while the
 * receiver box holds a scanner.
 */
#include "ScannerSelectionSingleBandGroupPage.h"

#include "FCSeriesInfo.h"
#include "IScanner.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ScannerSelectionController.h"
#include "SingleBandGroupSelectionWidget.h"

#include <QGridLayout>

ScannerSelectionSingleBandGroupPage::ScannerSelectionSingleBandGroupPage(KelmoratCore* core, QWidget* parent)
    : AbstractScannerSelectionPage(core, parent)
    , m_pWidget(new SingleBandGroupSelectionWidget(selectionParent))
{
    setSubTitle(tr("Choose the series and band for which you want to find the best compatible group, and which "
                   "receiver from this group should scan the spectrum for occupied channels. Select the country in "
                   "which the equipment will be operated. Click Next to begin scan."));
    m_compatLevelLabel->setText(tr("Compatibility Level:"));
    auto* layout = new QGridLayout(selectionParent);
    layout->addWidget(m_pWidget, 0, 0);
    // Because it is parented to the widget, the controller is deleted with it.
    m_pController = new ScannerSelectionController(m_pWidget->seriesCO, m_pWidget->bandCO, nullptr,
                                                   m_pWidget->receiverCO, core, m_pWidget);
    connect(m_pWidget->receiverCO, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AbstractScannerSelectionPage::doScanningCheck);
    connect(m_pController, &ScannerSelectionController::selectedScannerChanged, this,
            &ScannerSelectionSingleBandGroupPage::scannerChanged);
    // Run once by hand so the labels match the receiver already in the box, since the signal only
    // reports later changes.
    scannerChanged(m_pWidget->receiverCO->currentData().value<IScanner*>());
}

ScannerSelectionSingleBandGroupPage::~ScannerSelectionSingleBandGroupPage() = default;

void ScannerSelectionSingleBandGroupPage::scannerChanged(IScanner* scanner)
{
    m_pWidget->deviceIdLabel->setText(m_pCore->deviceIdOfScanner(scanner));
    FillStepSizes(m_pWidget->stepSizeCO, scanner);
    emit completeChanged();
}

bool ScannerSelectionSingleBandGroupPage::isComplete() const
{
    return !selectedScanners().isEmpty();
}

QList<IScanner*> ScannerSelectionSingleBandGroupPage::selectedScanners() const
{
    if (IScanner* scanner = m_pWidget->receiverCO->currentData().value<IScanner*>())
        return {scanner};
    return {};
}

void ScannerSelectionSingleBandGroupPage::storeScannerSelection()
{
    const QString series = m_pWidget->seriesCO->currentText();
    // Cut with BaseBandName so it compares equal to the table's band names, unlike the single
    // channel page, which uses the whole text.
    const QString band = BaseBandName(m_pWidget->bandCO->currentText());
    IScanner* scanner = m_pWidget->receiverCO->currentData().value<IScanner*>();
    for (KelmoratBandScanners& entry : m_pCore->bandScanners())
        entry.selectScanner(entry.series == series && entry.band == band ? scanner : nullptr);
    // The step size is stored under the same series and cut band.
    storeStepIndex(series, band, m_pWidget->stepSizeCO);
}

void ScannerSelectionSingleBandGroupPage::pageEntry()
{
    SetCurrentPageHelpId(539);
}
