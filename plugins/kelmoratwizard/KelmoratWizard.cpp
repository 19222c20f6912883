/*
 * Frequency compatibility wizard: the constructor reloads the series catalogue and country data
 * from the framework's compatibility directory, creates the shared KelmoratCore model and places
 * each page under its KelmoratPageId. nextId routes between pages by the selected mode and by
 * whether scanners were chosen, and the scanner selection page is rebuilt whenever the model's
 * mode changes. onIdChange keeps the unsaved-data flag and starts a run when Summary or
 * SynthesisProgress is entered forwards; buildRun turns fixed frequencies, avoided on-air
 * frequencies and synthesis rows into device requests. Two globals outlive each wizard: the help
 * topic per page id and a cache of title widths that resizeEvent uses to keep a minimum width.
 */
#include "KelmoratWizard.h"

#include "IZarvoFramework.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"
#include "core/FCSeriesInfo.h"
#include "core/KelmoratCountryData.h"
#include "core/KelmoratRun.h"
#include "pages/AbstractScannerSelectionPage.h"
#include "pages/ActiveTVChannelsManualPage.h"
#include "pages/ActiveTVChannelsScanPage.h"
#include "pages/AvailableFrequenciesByGroupPage.h"
#include "pages/ExistingFrequenciesPage.h"
#include "pages/FinishPage.h"
#include "pages/FrequencySetupPage.h"
#include "pages/FrequencySetupProgressPage.h"
#include "pages/KelmoratPages.h"
#include "pages/OnAirFrequenciesManualPage.h"
#include "pages/OnAirFrequenciesScanPage.h"
#include "pages/ScanProgressPage.h"
#include "pages/ScannerSelectionDefaultPage.h"
#include "pages/ScannerSelectionSingleBandGroupPage.h"
#include "pages/ScannerSelectionSingleChannelPage.h"
#include "pages/SelectModePage.h"
#include "pages/SummaryPage.h"
#include "pages/SynthesisParameterPage.h"
#include "pages/SynthesisProgressPage.h"
#include "pages/SynthesizedFrequencyTablesPage.h"
#include "pages/SystemSynthesisSelectionPage.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMap>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>
#include <set>

namespace
{
// The most recently constructed wizard; only that wizard's destructor clears it.
KelmoratWizard* g_pCurrent = nullptr;
// Page id to help topic, for every wizard of the run.
QMap<int, int> g_helpTopics;
// Page title to half its width; kept for the run, so the wizard never shrinks
// below a title once seen.
QMap<QString, int> PageTitleWidthCache;

// Returned by pageHelpId for any page id with no recorded topic.
constexpr int DefaultHelpTopic = 501;

// A device request for existing frequencies alone: no new channels, the
// power of the first frequency, else the band's first power for the level.
KelmoratDevice ExistingFrequenciesDevice(const KelmoratDeviceKey& key, const QList<KelmoratFrequency>& frequencies,
                                         KelmoratDevice::CompatibilityLevel level)
{
    KelmoratDevice device;
    device.series = key.series;
    device.band = key.band;
    device.level = level;
    device.requested = 0;
    device.existing = frequencies;
    // With no existing frequency, or one with no power, the catalogue's first power for the band
    // and level is used, and "N/A" if that list is empty too.
    device.txPower = frequencies.isEmpty() ? QString() : frequencies.first().txPower();
    if (device.txPower.isEmpty()) {
        const QStringList powers =
            FCSeriesInfo::instance()->series(key.series).band(key.band).transmitPowers(CompatibilityLevelKey(level));
        device.txPower = powers.isEmpty() ? QStringLiteral("N/A") : powers.first();
    }
    return device;
}

template <class Page>
Page* Place(KitWizard* wizard, int id, Page* page, const char* name)
{
    // The name is set before setPage; the page is returned so the caller can assign and place it
    // in one statement.
    page->setObjectName(QString::fromLatin1(name));
    wizard->setPage(id, page);
    return page;
}
}

void SetCurrentPageHelpId(int topic)
{
    // No-op without a current wizard; the topic is stored under the current page id for all later
    // wizards as well.
    if (g_pCurrent)
        g_helpTopics.insert(g_pCurrent->currentId(), topic);
}

KelmoratWizard::KelmoratWizard(IZarvoFramework* framework, QWidget* parent)
    : KitWizard(parent)
{
    g_pCurrent = this;
    setWindowModality(Qt::ApplicationModal);

    // The model's constructor reads both already.
    const QString directory = framework ? framework->GetCompatibilityDirectory() : QString();
    FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    // Cleared first so that only this directory's files are in the catalogue; FCSeries.txt is
    // loaded before FCUserDefined.txt.
    catalogue->clear();
    catalogue->load(directory + QStringLiteral("/FCSeries.txt"));
    catalogue->load(directory + QStringLiteral("/FCUserDefined.txt"));
    KelmoratCountryData::instance()->clear();
    KelmoratCountryData::instance()->load(directory + QStringLiteral("/FCContinents.txt"));

    // Created after the loads because the model reads the catalogue and country data as it is
    // constructed.
    m_pCore = new KelmoratCore(this);
    m_pCore->setFramework(framework);

    setWindowFlags(windowFlags() | Qt::Dialog);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HelpButtonOnRight, true);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::NoCancelButton, false);
    setOption(QWizard::CancelButtonOnLeft, false);
    // With independent pages, QWizard does not clean up a page on going back and initialises each
    // page only once.
    setOption(QWizard::IndependentPages, true);
    setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton,
                     QWizard::CancelButton, QWizard::HelpButton});
    setButtonText(QWizard::NextButton, tr("Next >"));
    setButtonText(QWizard::HelpButton, tr("Help"));
    setButtonText(QWizard::BackButton, tr("< Back"));
    setButtonText(QWizard::FinishButton, tr("Finish"));
    setObjectName(QStringLiteral("kelmoratWizard"));

    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":/ZVT/KelmoratWizard/logo.png")));
    setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":/ZVT/KelmoratWizard/watermark.png")));
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QStringLiteral(":/ZVT/KelmoratWizard/background.png")));
    setPixmap(QWizard::BannerPixmap, QPixmap(QStringLiteral(":/ZVT/KelmoratWizard/banner.png")));

    using namespace KelmoratPageId;
    m_pSelectModePage = Place(this, SelectMode, new SelectModePage(m_pCore, this), "m_selectModePage");
    m_pExistingFrequenciesPage = Place(this, ExistingFrequencies, new ExistingFrequenciesPage(this, m_pCore),
                                       "m_existingFrequenciesPage");
    m_pScanProgressPage = Place(this, ScanProgress, new ScanProgressPage(m_pCore, this), "m_scanProgressPage");
    m_pActiveTVChannelsScanPage = Place(this, ActiveTVChannelsScan, new ActiveTVChannelsScanPage(m_pCore, this),
                                        "m_activeTVChannelsScanPage");
    m_pActiveTVChannelsManualPage = Place(this, ActiveTVChannelsManual,
                                          new ActiveTVChannelsManualPage(m_pCore, this), "m_activeTVChannelsManualPage");
    m_pOnAirFrequenciesScanPage = Place(this, OnAirFrequenciesScan, new OnAirFrequenciesScanPage(this, m_pCore),
                                        "m_onAirFrequenciesScanPage");
    m_pOnAirFrequenciesManualPage = Place(this, OnAirFrequenciesManual,
                                          new OnAirFrequenciesManualPage(m_pCore, this), "m_onAirFrequenciesManualPage");
    m_pSummaryPage = Place(this, Summary, new SummaryPage(m_pCore, this), "m_summaryPage");
    m_pAvailableFrequenciesByGroupPage =
        Place(this, AvailableFrequenciesByGroup, new AvailableFrequenciesByGroupPage(m_pCore, this),
              "m_availableFrequenciesByGroupPage");
    m_pSystemSynthesisSelectionPage = Place(this, SystemSynthesisSelection,
                                            new SystemSynthesisSelectionPage(m_pCore, this), "m_systemSynthesisSelection");
    m_pSynthesisParameterPage =
        Place(this, SynthesisParameter, new SynthesisParameterPage(this), "m_synthesisParameterPage");
    m_pSynthesisProgressPage =
        Place(this, SynthesisProgress, new SynthesisProgressPage(m_pCore, this), "m_synthesisProgressPage");
    m_pSynthesizedFrequencyTablesPage =
        Place(this, SynthesizedFrequencyTables, new SynthesizedFrequencyTablesPage(m_pCore, this),
              "m_synthesizedFrequencyTablesPage");
    m_pFrequencySetupPage = Place(this, FrequencySetup, new FrequencySetupPage(this, m_pCore), "m_frequencySetupPage");
    m_pFrequencySetupProgressPage = Place(this, FrequencySetupProgress,
                                          new FrequencySetupProgressPage(this, m_pCore), "m_frequencySetupProgressPage");
    m_pFinishPage = Place(this, Finish, new FinishPage(m_pCore, this), "m_finishPage");

    connect(m_pScanProgressPage, &ScanProgressPage::goBackRequested, this, &KelmoratWizard::scanDialogGoBackRequest);
    connect(m_pScanProgressPage, &ScanProgressPage::goNextRequested, this, &KelmoratWizard::scanDialogGoNextRequest);
    connect(m_pSynthesisProgressPage, &SynthesisProgressPage::synthesisStartRequested, this,
            &KelmoratWizard::doSynthesisRun);

    connect(this, &QWizard::currentIdChanged, this, &KelmoratWizard::onIdChange);
    connect(m_pCore, &KelmoratCore::modeChanged, this, &KelmoratWizard::onModeChange);
    // Called once directly, because the connection only sees later changes; this creates the first
    // scanner selection page.
    onModeChange(m_pCore->mode());
    connect(this, &QWizard::helpRequested, this, &KelmoratWizard::help);

    button(QWizard::HelpButton)->setShortcut(QKeySequence::HelpContents);
    // Sets the initial minimum width from the page titles before the wizard is shown.
    sendResize();
}

KelmoratWizard::~KelmoratWizard()
{
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

KelmoratWizard* KelmoratWizard::current()
{
    return g_pCurrent;
}

int KelmoratWizard::pageHelpId(int id)
{
    return g_helpTopics.value(id, DefaultHelpTopic);
}

void KelmoratWizard::resetRunStateForTests()
{
    g_helpTopics.clear();
    PageTitleWidthCache.clear();
}

void KelmoratWizard::onModeChange(KelmoratCore::Mode mode)
{
    // The old page is removed and deleted, so its connections go with it; the new page is
    // connected afresh below.
    if (m_pScannerSelectionPage) {
        removePage(KelmoratPageId::ScannerSelection);
        delete m_pScannerSelectionPage;
        m_pScannerSelectionPage = nullptr;
    }
    switch (mode) {
    case KelmoratCore::SingleChannel:
        m_pScannerSelectionPage = new ScannerSelectionSingleChannelPage(m_pCore, this);
        break;
    case KelmoratCore::SingleBandGroup:
        m_pScannerSelectionPage = new ScannerSelectionSingleBandGroupPage(m_pCore, this);
        break;
    default:
        m_pScannerSelectionPage = new ScannerSelectionDefaultPage(m_pCore, this);
        break;
    }
    // In analysis mode the finish button reads "Done".
    setButtonText(QWizard::FinishButton, mode == KelmoratCore::Analysis ? tr("Done") : tr("Finish"));
    Place(this, KelmoratPageId::ScannerSelection, m_pScannerSelectionPage, "m_scannerSelectionPage");
    connect(m_pScannerSelectionPage, &AbstractScannerSelectionPage::goNextRequested, this, &QWizard::next);
    connect(m_pScannerSelectionPage, &AbstractScannerSelectionPage::selectedCompatibilityLevelChanged, m_pCore,
            qOverload<const QString&>(&KelmoratCore::setDefaultCompatibilityLevel));
}

int KelmoratWizard::nextId() const
{
    using namespace KelmoratPageId;
    // The mode comes from the select-mode page, not from the model, so routing follows the current
    // choice.
    const int mode = m_pSelectModePage->selectedMode();
    const bool scanners = m_pScannerSelectionPage && !m_pScannerSelectionPage->selectedScanners().isEmpty();
    // Without scanners, a default-mode run with receivers goes SelectMode, ExistingFrequencies,
    // ScannerSelection, ActiveTVChannelsScan, ActiveTVChannelsManual, OnAirFrequenciesManual,
    // Summary; with scanners, ScanProgress follows ScannerSelection and OnAirFrequenciesScan comes
    // before OnAirFrequenciesManual.
    switch (currentId()) {
    case SelectMode:
        // A single band group goes ScannerSelection, ScanProgress, AvailableFrequenciesByGroup,
        // FrequencySetup.
        if (mode == KelmoratCore::SingleBandGroup)
            return ScannerSelection;
        if (mode == KelmoratCore::Backup)
            return FrequencySetup;
        return m_pCore->receivers().isEmpty() ? ScannerSelection : ExistingFrequencies;
    case ExistingFrequencies:
        return ScannerSelection;
    case ScannerSelection:
        if (mode == KelmoratCore::SingleChannel)
            return KitWizard::nextId();
        if (mode == KelmoratCore::SingleBandGroup)
            return ScanProgress;
        return scanners ? ScanProgress : ActiveTVChannelsScan;
    case ScanProgress:
        // In single-channel mode each scan returns to scanner selection.
        if (mode == KelmoratCore::SingleChannel)
            return ScannerSelection;
        if (mode == KelmoratCore::SingleBandGroup)
            return AvailableFrequenciesByGroup;
        return ActiveTVChannelsScan;
    case AvailableFrequenciesByGroup:
        return FrequencySetup;
    case ActiveTVChannelsManual:
        return scanners ? OnAirFrequenciesScan : OnAirFrequenciesManual;
    case ActiveTVChannelsScan:
        return ActiveTVChannelsManual;
    case OnAirFrequenciesManual:
        return Summary;
    case OnAirFrequenciesScan:
        return OnAirFrequenciesManual;
    default:
        return KitWizard::nextId();
    }
}

void KelmoratWizard::onIdChange(int id)
{
    using namespace KelmoratPageId;
    switch (id) {
    case SelectMode:
    case FrequencySetupProgress:
        // The start page and the setup progress page both clear the unsaved-data flag.
        m_pCore->setUnsavedData(false);
        break;
    case ScanProgress:
        if (m_pCore->mode() != KelmoratCore::SingleChannel)
            m_pCore->setUnsavedData(true);
        // Moving backwards skips the scan page: it would scan again.
        if (m_nPreviousId > ScanProgress)
            back();
        break;
    case ActiveTVChannelsManual:
    case ActiveTVChannelsScan:
        m_pCore->setUnsavedData(true);
        break;
    case Summary:
        // A run starts only when Summary is entered from OnAirFrequenciesManual, not when coming
        // back from a later page.
        if (m_nPreviousId == OnAirFrequenciesManual) {
            KelmoratRun* run = newRun();
            buildRun(run, true);
            m_pSummaryPage->setRun(run);
            // The run is cleared before its results are connected and it is started.
            run->clear();
            connect(run, &KelmoratRun::results, m_pCore, &KelmoratCore::runResults);
            run->start();
        }
        break;
    case SynthesisProgress:
        // Only a forward step from the parameter page starts a run here; otherwise the page's
        // start request calls doSynthesisRun.
        if (m_nPreviousId == SynthesisParameter)
            doSynthesisRun();
        break;
    default:
        break;
    }
    // Updated after the switch, so each case above sees the page the wizard came from.
    m_nPreviousId = id;
    sendResize();
}

void KelmoratWizard::doSynthesisRun()
{
    // Both synthesis pages get the same run, so progress and tables come from one calculation.
    KelmoratRun* run = newRun();
    buildRun(run, false);
    connect(run, &KelmoratRun::results, m_pCore, &KelmoratCore::runResults);
    m_pSynthesisProgressPage->setRun(run);
    m_pSynthesizedFrequencyTablesPage->setRun(run);
    run->start();
}

KelmoratRun* KelmoratWizard::newRun()
{
    IZarvoFramework* framework = m_pCore->framework();
    // Every run stays a child of the wizard until the wizard goes.
    return new KelmoratRun(m_pCore, framework ? framework->GetCompatibilityDirectory() : QString(), this);
}

void KelmoratWizard::buildRun(KelmoratRun* run, bool analysis)
{
    // -1 stays for all three when neither mode radio button is checked; analysis sets them to 0.
    int experiments = -1;
    int results = -1;
    int seed = -1;
    if (field(QStringLiteral("analysisModeRB")).toBool()) {
        experiments = results = seed = 0;
    } else if (field(QStringLiteral("synthesisModeRB")).toBool()) {
        experiments = field(QStringLiteral("nExperimentsSB")).toInt();
        results = field(QStringLiteral("nResultsSB")).toInt();
        seed = field(QStringLiteral("randomSeedSB")).toInt();
    }
    const KelmoratDevice::CompatibilityLevel defaultLevel =
        CompatibilityLevelFromText(m_pScannerSelectionPage->selectedCompatibilityLevel());

    // The frequencies the engine has to respect, by series, band and power.
    QMap<KelmoratDeviceKey, QList<KelmoratFrequency>> existing;
    for (const KelmoratFixedFrequency& fixed : m_pCore->fixedFrequencies())
        existing[KelmoratDeviceKey{fixed.series, fixed.band, fixed.frequency.txPower()}].append(fixed.frequency);
    const auto addAvoided = [&existing](const QList<KelmoratOnAirFrequency>& list) {
        for (const KelmoratOnAirFrequency& onAir : list)
            // A scan-found entry the user gave no series or band is no series the engine knows.
            if (onAir.avoid && !onAir.series.isEmpty() && !onAir.band.isEmpty())
                existing[KelmoratDeviceKey{onAir.series, onAir.band, onAir.txPower}].append(onAir.frequency);
    };
    // Both lists from onAirFrequencies, called with true and with false, feed the same map.
    addAvoided(m_pCore->onAirFrequencies(true));
    addAvoided(m_pCore->onAirFrequencies(false));

    QList<KelmoratDevice> devices;
    std::set<KelmoratDeviceKey> requested;
    if (!analysis) {
        for (const KelmoratSynthesisRequest& row : m_pCore->synthesisRequests()) {
            // The key uses the row's power as written, so a row with no power only picks up
            // existing frequencies that also have no power.
            const KelmoratDeviceKey key{row.series, row.band, row.txPower};
            KelmoratDevice device;
            device.series = row.series;
            device.band = row.band;
            device.requested = row.channels;
            device.level = row.levelText.isEmpty() ? defaultLevel : CompatibilityLevelFromText(row.levelText);
            // "N/A" stands in only for the request's power, not for the key.
            device.txPower = row.txPower.isEmpty() ? QStringLiteral("N/A") : row.txPower;
            device.existing = existing.value(key);
            devices.append(device);
            requested.insert(key);
        }
    }
    // In a synthesis, an existing frequency that no row takes still has to be
    // kept clear of the new set: it goes as a request for no channels.
    for (auto it = existing.cbegin(); it != existing.cend(); ++it)
        if (!requested.count(it.key()))
            devices.append(ExistingFrequenciesDevice(it.key(), it.value(), defaultLevel));

    run->setTVChannels(m_pCore->allTVChannels());
    run->setExperimentCount(experiments);
    run->setResultCount(results);
    run->setSeed(seed);
    run->setUserGroup(m_pScannerSelectionPage->selectedUserGroup());
    run->setCountry(m_pCore->selectedCountry());
    run->setDevices(devices);
}

void KelmoratWizard::scanDialogGoBackRequest()
{
    // In single-channel mode the selection page is told the scan is done before the wizard goes
    // back to it.
    if (m_pCore->mode() == KelmoratCore::SingleChannel)
        if (auto* page = qobject_cast<ScannerSelectionSingleChannelPage*>(m_pScannerSelectionPage))
            page->scanCompleted();
    back();
}

void KelmoratWizard::scanDialogGoNextRequest()
{
    // Results are processed before moving on, so the next page sees them.
    m_pCore->processScanResults();
    if (m_pCore->mode() != KelmoratCore::SingleChannel) {
        next();
        return;
    }
    // Single-channel mode returns to the selection page instead of going forward, and notifies it
    // after arriving.
    back();
    if (auto* page = qobject_cast<ScannerSelectionSingleChannelPage*>(m_pScannerSelectionPage))
        page->scanCompleted();
}

void KelmoratWizard::help()
{
    ZarvoHelpClient::Instance().ShowHelp(pageHelpId(currentId()));
}

void KelmoratWizard::reject()
{
    // Cancel and Escape go through close, so the unsaved-data question applies; the dialog is
    // rejected only if the close was accepted.
    if (close())
        KitWizard::reject();
}

void KelmoratWizard::closeEvent(QCloseEvent* event)
{
    // The question is asked only while the model holds unsaved data; any answer but Yes keeps the
    // wizard open.
    if (m_pCore->hasUnsavedData()
        && ZarvoPrompt::Question(this, tr("Frequency Compatibility Calculator"),
                                 tr("Are you sure? All data will be lost."))
               != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // A running scan is stopped before the close is accepted.
    m_pScanProgressPage->stopScan();
    event->accept();
}

void KelmoratWizard::sendResize()
{
    // Old and new sizes are equal; the event only makes resizeEvent recompute the minimum width.
    QResizeEvent event(size(), size());
    QCoreApplication::sendEvent(this, &event);
}

void KelmoratWizard::resizeEvent(QResizeEvent* event)
{
    // setMinimumSize and resize below send resize events of their own; those pass straight to the
    // base class.
    if (m_bInResize) {
        KitWizard::resizeEvent(event);
        return;
    }
    m_bInResize = true;
    int widest = 0;
    // Titles seen in earlier wizards of the run still count, so the minimum never drops below
    // them.
    for (int width : std::as_const(PageTitleWidthCache))
        widest = std::max(widest, width);
    const QFontMetrics metrics(font());
    // Pages are counted from id 0 up to the first id without a page.
    for (int id = 0; page(id); ++id) {
        const QString title = page(id)->title();
        auto cached = PageTitleWidthCache.find(title);
        if (cached == PageTitleWidthCache.end())
            cached = PageTitleWidthCache.insert(title, metrics.horizontalAdvance(title) / 2);
        widest = std::max(widest, cached.value());
    }
    // Setting a minimum ends QWizard's own, which keeps the header, the page
    // and the buttons whole: that one counts too. QWizard lays them out in
    // a child widget of its own.
    int wanted = widest + 100;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            wanted = std::max(wanted, child->minimumSizeHint().width());
    setMinimumSize(wanted, sizeHint().height());
    if (width() < wanted)
        resize(wanted, height());
    // The event is rebuilt with the current size, because resize above may have changed it.
    QResizeEvent passed(size(), event->oldSize());
    KitWizard::resizeEvent(&passed);
    m_bInResize = false;
}
