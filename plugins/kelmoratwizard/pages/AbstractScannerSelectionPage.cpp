/*
 * Base of the scanner selection page. It fills the compatibility-level, country and user-group
 * boxes and hands each choice to the core, and it leaves the receiver boxes to a subclass.
 * Choosing a country refills the user groups and sets the core's country; choosing a level emits
 * it and makes it the core's default. Step-size boxes left empty are recorded in
 * m_awaitedStepSizes, and a timer polls their scanners until sizes appear. Leaving forward stores
 * the subclass's choice and clears the scan data when no scanner is chosen.
 */
#include "AbstractScannerSelectionPage.h"

#include "IScanner.h"
#include "IZarvoComponent.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "ZarvoPrompt.h"

#include <QComboBox>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace
{
// How often a step box left empty asks its scanner again.
constexpr int StepSizeAskMs = 250;
}

AbstractScannerSelectionPage::AbstractScannerSelectionPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pCore(core)
    , m_pStepSizeTimer(new QTimer(this))
{
    // Only FillStepSizes and fillAwaitedStepSizes start or stop this timer, according to whether
    // any box is still awaited.
    connect(m_pStepSizeTimer, &QTimer::timeout, this, &AbstractScannerSelectionPage::fillAwaitedStepSizes);
    // A receiver that goes is not asked again.
    connect(core, &KelmoratCore::scannersRemoved, this, [this](IZarvoComponent* component) {
        // erase returns the following iterator, so std::next advances only when nothing was
        // removed; every entry of the removed component goes.
        for (auto it = m_awaitedStepSizes.begin(); it != m_awaitedStepSizes.end();)
            it = it->component == component ? m_awaitedStepSizes.erase(it) : std::next(it);
    });

    setTitle(tr("Scanner Selection and Compatibility Properties"));
    setSubTitle(tr("Choose which receiver should scan the spectrum for active TV channels and other wireless "
                   "devices for each series/band. Increase step size for less accurate but faster scan. Select "
                   "the country in which the equipment will be operated. Click Next to begin scan."));
    // setupUi creates the boxes filled below, so it must run first.
    setupUi(this);

    QStringList levels;
    for (int level : {KelmoratDevice::Standard, KelmoratDevice::MoreRobust, KelmoratDevice::MoreFrequencies})
        levels << CompatibilityLevelText(level);
    // The levels are sorted by their display text, so Standard is found by text, not by position.
    levels.sort();
    m_compatLevelCO->addItems(levels);
    // The level box is connected only after this, so the first selection made by addItems and this
    // call reach neither the core nor the signal.
    m_compatLevelCO->setCurrentIndex(m_compatLevelCO->findText(CompatibilityLevelText(KelmoratDevice::Standard)));
    m_userGroupCO->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    connect(m_compatLevelCO, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QString level = m_compatLevelCO->itemText(index);
        emit selectedCompatibilityLevelChanged(level);
        m_pCore->setDefaultCompatibilityLevel(level);
    });
    // This is connected before the box is filled. Filling the empty box then selects the first
    // country and runs countryChanged, and choosing United States below runs it again for that
    // country.
    connect(m_countryCO, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QString country = m_countryCO->itemText(index);
        countryChanged(country);
        emit selectedCountryChanged(country);
    });
    connect(m_userGroupCO, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_pCore->setSelectedUserGroup(m_userGroupCO->itemText(index)); });

    QStringList countries = KelmoratCountryData::instance()->countryNames();
    countries.sort();
    m_countryCO->addItems(countries);
    const int unitedStates = m_countryCO->findText(QStringLiteral("United States"));
    // When United States is absent, the first country in sorted order stays selected.
    if (unitedStates >= 0)
        m_countryCO->setCurrentIndex(unitedStates);

    check_showFreeScan->hide();
}

AbstractScannerSelectionPage::~AbstractScannerSelectionPage() = default;

QString AbstractScannerSelectionPage::selectedCompatibilityLevel() const
{
    return m_compatLevelCO->currentText();
}

QString AbstractScannerSelectionPage::selectedUserGroup() const
{
    return m_userGroupCO->currentText();
}

void AbstractScannerSelectionPage::countryChanged(const QString& country)
{
    // The groups are cleared and refilled on every country change; the user-group connection
    // reports the new current group to the core.
    m_userGroupCO->clear();
    QStringList groups = KelmoratCountryData::instance()->country(country).userGroupNames();
    groups.sort();
    m_userGroupCO->addItems(groups);
    // A country without user groups leaves the box empty and disabled.
    m_userGroupCO->setEnabled(!groups.isEmpty());
    m_pCore->setSelectedCountry(country);
}

void AbstractScannerSelectionPage::doScanningCheck(int index)
{
    // When called directly rather than through a signal, or from something other than a combo box,
    // there is nothing to check.
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    // An item whose data holds no scanner is never refused.
    IScanner* scanner = box->itemData(index).value<IScanner*>();
    if (!scanner || !scanner->IsScanBusy())
        return;
    ZarvoPrompt::Warning(this, tr("Frequency Compatibility Calculator"),
                         tr("The selected scanner is already scanning. To select this scanner please stop the "
                            "current scan."));
    // The reset waits for the event loop instead of changing the box inside its own index-change
    // signal. The QPointer skips a box deleted in the meantime.
    m_pResetBox = box;
    QTimer::singleShot(0, this, &AbstractScannerSelectionPage::delayedComboBoxReset);
}

void AbstractScannerSelectionPage::delayedComboBoxReset()
{
    // Index 0 is the box's first item.
    if (m_pResetBox)
        m_pResetBox->setCurrentIndex(0);
    m_pResetBox = nullptr;
}

void AbstractScannerSelectionPage::leavingForward()
{
    storeScannerSelection();
    m_pCore->setDefaultCompatibilityLevel(KelmoratDevice::Unspecified);
    emit selectedCompatibilityLevelChanged(m_compatLevelCO->currentText());
    if (selectedScanners().isEmpty()) {
        m_pCore->clearTVChannels(false);
        m_pCore->clearOnAirFrequencies(false);
        m_pCore->clearTVChannels(true);
    }
}

// Only the first value reported is used; a positive count means usable offline.
bool AbstractScannerSelectionPage::IsUsableOffline(IScanner* scanner)
{
    int usableOffline = 0;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    scanner->GetFreeRangeInfo(&usableOffline, &minMHz, &maxMHz);
    return usableOffline > 0;
}

void AbstractScannerSelectionPage::FillStepSizes(QComboBox* box, IScanner* scanner)
{
    box->clear();
    if (scanner)
        for (float step : scanner->GetStepSizes())
            box->addItem(tr("%1 MHz").arg(double(step), 0, 'f', 3), double(step));
    // A box with one size or none offers no choice and is disabled.
    box->setEnabled(box->count() > 1);
    // A device may report them later (a receiver that learns its band): the
    // box is filled then, without anyone waiting for it now.
    if (scanner && box->count() == 0)
        m_awaitedStepSizes.insert(box, {box, scanner, scanner->GetComponent()});
    else
        m_awaitedStepSizes.remove(box);
    // The timer runs only while some box is awaited. It is started only when inactive, so repeated
    // calls do not restart the interval.
    if (m_awaitedStepSizes.isEmpty())
        m_pStepSizeTimer->stop();
    else if (!m_pStepSizeTimer->isActive())
        m_pStepSizeTimer->start(StepSizeAskMs);
}

void AbstractScannerSelectionPage::fillAwaitedStepSizes()
{
    // keys() is a copy, so FillStepSizes and remove may change the map inside the loop.
    for (QComboBox* key : m_awaitedStepSizes.keys()) {
        const AwaitedStepSizes awaited = m_awaitedStepSizes.value(key);
        // A box deleted since it was recorded reads as null through the QPointer and is dropped.
        if (!awaited.box)
            m_awaitedStepSizes.remove(key);
        else if (!awaited.scanner->GetStepSizes().isEmpty())
            FillStepSizes(awaited.box, awaited.scanner);
    }
    if (m_awaitedStepSizes.isEmpty())
        m_pStepSizeTimer->stop();
}

// The step index is the box's position in the scanner's size list. An empty box (index -1) or no
// box at all gives 0. Only an entry for this series and band that has a chosen scanner is changed.
void AbstractScannerSelectionPage::storeStepIndex(const QString& series, const QString& band,
                                                  const QComboBox* stepBox)
{
    // The scan sets its sweep up with the step the user chose here.
    for (KelmoratBandScanners& entry : m_pCore->bandScanners())
        if (entry.series == series && entry.band == band && entry.chosenScanner >= 0)
            entry.scanners[entry.chosenScanner].stepIndex = stepBox ? std::max(0, stepBox->currentIndex()) : 0;
}
