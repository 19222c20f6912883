/*
 * Prototype of the compatibility calculator: the constructor fills the component description and
 * four Devices menu entries, whose actions open the wizard or its settings dialog modally, and
 * SetOption enables or disables them. Initialize and ComponentAdded fill a map from series name to
 * system band manager, which ComponentRemoved prunes. buildBandScanners connects to every scanner
 * candidate, groups their targets by series and band, then runs an event loop briefly while
 * devices report missing step sizes. During that wait ComponentRemoved can arrive, so it nulls
 * records in every table under construction through m_builds and forwards the removal to each
 * registered KelmoratCore model.
 */
#include "CKelmoratWizardPrototype.h"

#include "IBandManager.h"
#include "IScanner.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "KelmoratWizard.h"
#include "ZarvoPrompt.h"
#include "core/FCSeriesInfo.h"
#include "pages/KelmoratSettings.h"
#include "core/KelmoratCore.h"
#include "core/KelmoratFrequency.h"

#include <QAction>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
// Set by each constructor; cleared only by the destructor of the prototype it still points at.
CKelmoratWizardPrototype* g_pInstance = nullptr;

// How long the table build waits, once for all scanners, for step sizes
// the devices have not reported yet, and how often it asks again meanwhile.
constexpr int StepSizeWaitMs = 1000;
// With the one-second deadline this allows at most about 40 asks.
constexpr int StepSizeAskMs = 25;
}

// The icon lives in the plug-in library's resources, which a static library
// has to register itself (outside any namespace).
static void InitResources()
{
    // The lambda runs once, when the static is initialised, so the resources are registered once
    // however many prototypes are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(KelmoratWizard);
        return true;
    }();
    Q_UNUSED(done);
}

// A scanner table under construction, and the components removed meanwhile.
struct CKelmoratWizardPrototype::TableBuild
{
    QVector<KelmoratBandScanners> table;
    // Checked for each candidate, so a component reported removed after the build registered is
    // not connected.
    QList<IZarvoComponent*> removed;
    // Records (entry, record positions) still without the step sizes their
    // device can report.
    QVector<QPair<int, int>> awaited;
};

CKelmoratWizardPrototype::CKelmoratWizardPrototype()
{
    InitResources();
    // Registered under this name so IScanner* can be carried by queued signals and QVariant.
    qRegisterMetaType<IScanner*>("IScanner*");

    m_strDisplayName = tr("Frequency Compatibility Calculator");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_nHelpTopic = 0;
    m_description.m_classId = CLSID_KelmoratWizardPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    m_description.m_nSortOrder = 4500;

    const QIcon icon(QStringLiteral(":/Images/Resources/bitmap_compatibility.png"));
    const QString menu = tr("&Devices");

    auto* separator = new QAction(this);
    separator->setSeparator(true);

    m_pMenuAction = new QAction(icon, tr("Frequency Compatibility..."), this);
    connect(m_pMenuAction, &QAction::triggered, this, &CKelmoratWizardPrototype::slotKelmorat);

    m_pToolBarAction = new QAction(icon, tr("Compatibility"), this);
    m_pToolBarAction->setToolTip(tr("Frequency Compatibility..."));
    // The toolbar action forwards to the menu action, so both end in slotKelmorat.
    connect(m_pToolBarAction, &QAction::triggered, m_pMenuAction, &QAction::trigger);

    m_pSettingsAction = new QAction(tr("Frequency Compatibility Settings..."), this);
    connect(m_pSettingsAction, &QAction::triggered, this, &CKelmoratWizardPrototype::slotKelmoratSettings);

    m_menuInfo.append(CMenuInfo(menu, separator));
    m_menuInfo.append(CMenuInfo(menu, m_pMenuAction));
    m_menuInfo.append(CMenuInfo(menu, nullptr, m_pToolBarAction));
    m_menuInfo.append(CMenuInfo(menu, m_pSettingsAction));

    g_pInstance = this;
}

CKelmoratWizardPrototype::~CKelmoratWizardPrototype()
{
    if (g_pInstance == this)
        g_pInstance = nullptr;
}

CKelmoratWizardPrototype* CKelmoratWizardPrototype::instance()
{
    return g_pInstance;
}

bool CKelmoratWizardPrototype::SetOption(int option, int value, int)
{
    // A value of 0 or below disables all three actions; any other option is ignored.
    if (option == 4) {
        m_bEditingAllowed = value > 0;
        for (QAction* action : {m_pMenuAction, m_pToolBarAction, m_pSettingsAction})
            action->setEnabled(m_bEditingAllowed);
    }
    return true;
}

bool CKelmoratWizardPrototype::Initialize(const QString&)
{
    if (m_pFramework)
        for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IBandManager, 1))
            ComponentAdded(component);
    return true;
}

void CKelmoratWizardPrototype::ComponentAdded(IZarvoComponent* component)
{
    if (!component || !component->SupportsInterface(IID_IBandManager, 1))
        return;
    // Only the band-manager plug-ins, not the plans of files, receivers or scanners.
    auto* manager = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager));
    if (!manager || !manager->IsSystemBandManager())
        return;
    // The first manager to register a series keeps it: if A lists X and Y and B later lists Y and
    // Z, B is registered only for Z.
    for (const QString& series : manager->GetSeriesNames()) {
        if (m_bandManagers.contains(series))
            continue;
        m_bandManagers.insert(series, manager);
        qDebug() << "adding" << static_cast<void*>(manager) << "for" << series;
    }
}

void CKelmoratWizardPrototype::ComponentRemoved(IZarvoComponent* component)
{
    // A plan that goes away must not be asked again.
    if (IZarvoInterface* manager = component->GetInterface(IID_IBandManager))
        for (auto it = m_bandManagers.begin(); it != m_bandManagers.end();)
            it = it.value() == manager ? m_bandManagers.erase(it) : std::next(it);
    // Records are nulled rather than erased, so the (entry, record) positions in awaited stay
    // valid until the build purges them.
    for (TableBuild* build : m_builds) {
        build->removed.append(component);
        for (KelmoratBandScanners& entry : build->table)
            for (KelmoratBandScanner& record : entry.scanners)
                if (record.component == component)
                    record.scanner = nullptr;
    }
    // A copy is iterated so that a model adding or removing itself during its notice cannot
    // disturb the loop.
    for (KelmoratCore* model : QList<KelmoratCore*>(m_models))
        model->componentRemoved(component);
}

QPair<QString, QString> CKelmoratWizardPrototype::findGroupChannel(const QString& series, const QString& band,
                                                                    const KelmoratFrequency& frequency)
{
    IBandManager* manager = m_bandManagers.value(series, nullptr);
    // With no manager for the series, {} yields two empty strings.
    if (!manager)
        return {};
    QString group;
    QString channel;
    manager->FindGroupChannel(series, BaseBandName(band), frequency.kHz, &group, &channel);
    return {group, channel};
}

QVector<KelmoratBandScanners> CKelmoratWizardPrototype::buildBandScanners()
{
    if (!m_pFramework)
        return {};
    TableBuild build;
    // Registered before any connection so removals during the build reach it; the address of this
    // local is removed again before returning.
    m_builds.append(&build);
    for (const CConnectionCandidate& candidate : m_pFramework->GetConnectionCandidates(IID_IScanner, 1)) {
        IZarvoComponent* component = candidate.m_pComponent;
        if (!component || build.removed.contains(component))
            continue;
        IZarvoInterface* object = component->Connect(nullptr, IID_IScanner, candidate.m_strHint);
        auto* scanner = dynamic_cast<IScanner*>(object);
        if (!scanner) {
            // An object that is not a scanner is not kept, so its reference count is lowered
            // again.
            if (object)
                --object->m_nRefCount;
            continue;
        }
        if (!IsLive()) {
            // In design mode only the scanners that work offline remain.
            int usableOffline = 0;
            double minMHz = 0.0;
            double maxMHz = 0.0;
            // Only the usable-offline flag is read here; the frequency range is not used.
            scanner->GetFreeRangeInfo(&usableOffline, &minMHz, &maxMHz);
            if (!usableOffline) {
                --scanner->m_nRefCount;
                continue;
            }
        }
        addScannerTargets(build, scanner, component);
    }
    awaitStepSizes(build);
    m_builds.removeOne(&build);
    // Nobody holds a position in the new table yet: drop what a removal emptied.
    for (KelmoratBandScanners& entry : build.table)
        entry.scanners.erase(std::remove_if(entry.scanners.begin(), entry.scanners.end(),
                                            [](const KelmoratBandScanner& record) { return !record.scanner; }),
                             entry.scanners.end());
    // Entries whose every record was nulled by a removal are dropped too.
    build.table.erase(std::remove_if(build.table.begin(), build.table.end(),
                                     [](const KelmoratBandScanners& entry) { return entry.scanners.isEmpty(); }),
                      build.table.end());
    return build.table;
}

void CKelmoratWizardPrototype::addScannerTargets(TableBuild& build, IScanner* scanner, IZarvoComponent* component)
{
    const int count = scanner->GetTargetCount();
    IBandManager* plan = scanner->GetBandManager();
    bool kept = false;
    for (int index = 0; index < count; ++index) {
        KelmoratBandScanner record;
        QString series;
        QString band;
        scanner->GetTarget(index, &series, &band, &record.receiverName, &record.deviceId, &record.bandIndex);
        // Targets whose band index needs a firmware upgrade are left out of the table.
        if (plan && plan->NeedsFirmwareUpgrade(record.bandIndex))
            continue;
        for (float mhz : scanner->GetStepSizes())
            record.stepSizes.append(MHzToKHz(mhz));
        record.scanner = scanner;
        record.component = component;

        // Targets are merged by series and band: two scanners with targets in the same series and
        // band share one entry, in discovery order.
        auto entry = std::find_if(build.table.begin(), build.table.end(), [&](const KelmoratBandScanners& e) {
            return e.series == series && e.band == band;
        });
        if (entry == build.table.end()) {
            KelmoratBandScanners added;
            added.series = series;
            added.band = band;
            build.table.append(added);
            // The iterator is taken again after append, because appending can reallocate the
            // table.
            entry = build.table.end() - 1;
        }
        entry->scanners.append(record);
        // A target without a band in its plan has no step sizes to report.
        if (record.stepSizes.isEmpty() && record.bandIndex >= 0)
            build.awaited.append({int(entry - build.table.begin()), int(entry->scanners.size()) - 1});
        kept = true;
    }
    // The plan was looked up once and is done with; the table keeps the scanner's reference.
    if (plan)
        --plan->m_nRefCount;
    // No record refers to this scanner, so its reference count is lowered.
    if (!kept)
        --scanner->m_nRefCount;
}

void CKelmoratWizardPrototype::awaitStepSizes(TableBuild& build)
{
    // Asks every awaited scanner again; true when none is left waiting for.
    const auto askAgain = [&build] {
        const auto answered = [&build](const QPair<int, int>& at) {
            KelmoratBandScanner& record = build.table[at.first].scanners[at.second];
            if (!record.scanner)
                return true; // its component went
            for (float mhz : record.scanner->GetStepSizes())
                record.stepSizes.append(MHzToKHz(mhz));
            // Step sizes are appended to the record; an empty report keeps the record awaited for
            // the next ask.
            return !record.stepSizes.isEmpty();
        };
        build.awaited.erase(std::remove_if(build.awaited.begin(), build.awaited.end(), answered),
                            build.awaited.end());
        return build.awaited.isEmpty();
    };
    // Without anything awaited, no event loop is run at all.
    if (build.awaited.isEmpty())
        return;
    // Devices may still be reporting them: events other than user input run
    // until every one has answered or gone, or time is up.
    QEventLoop wait;
    QTimer ask;
    // The first ask comes one interval after the loop starts; the loop quits as soon as nothing is
    // left awaited.
    connect(&ask, &QTimer::timeout, &wait, [&] {
        if (askAgain())
            wait.quit();
    });
    // The deadline is set once for the whole build, not per scanner; both timers have the loop as
    // context.
    QTimer::singleShot(StepSizeWaitMs, &wait, &QEventLoop::quit);
    ask.start(StepSizeAskMs);
    // Timer, paint and device events still run, so removals and reports arrive, but the user
    // cannot act on other windows meanwhile.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // Records still unanswered at the deadline keep empty step sizes.
    build.awaited.clear();
}

void CKelmoratWizardPrototype::addModel(KelmoratCore* model)
{
    // Adding a model twice keeps one entry, so removeAll drops it in a single call.
    if (!m_models.contains(model))
        m_models.append(model);
}

void CKelmoratWizardPrototype::removeModel(KelmoratCore* model)
{
    m_models.removeAll(model);
}

void CKelmoratWizardPrototype::slotKelmorat()
{
    IZarvoFramework* framework = GetFramework();
    // The wizard lives on the stack, so it is destroyed when ExecDialog returns.
    KelmoratWizard wizard(framework, framework ? framework->GetMainWindow() : nullptr);
    ZarvoPrompt::Instance().ExecDialog(&wizard);
}

void CKelmoratWizardPrototype::slotKelmoratSettings()
{
    IZarvoFramework* framework = GetFramework();
    KelmoratSettings settings(framework, framework ? framework->GetMainWindow() : nullptr);
    ZarvoPrompt::Instance().ExecDialog(&settings);
}
