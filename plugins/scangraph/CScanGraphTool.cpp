/*
 * Shows scans from the scanners the framework offers, as a frequency graph or as a waterfall
 * depending on the kind named to Initialize. A list in the scan bar mirrors the shared scanner
 * entry list and the framework's offered candidates. Each timer tick rebuilds that list, restores
 * any scan kept from a loaded scene, redraws the plot slots and refreshes the bar. Choosing rows
 * fills the slots from slot 0 up by connecting to each selected scanner and its band manager, and
 * the reference counts are dropped once the pointers are handed on. Scene save and load keep one
 * scanner's scan setup, which is applied once that scanner is shown and can start a scan and is
 * forgotten when the user picks or regroups something else; while live, a grace period keeps
 * vanished scanners listed.
 */
#include "CScanGraphTool.h"

#include "CGraphWnd.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "CWaterfallWnd.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "ITunable.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ScanBarWidget.h"
#include "ScanSetup.h"
#include "ScanGraphTunableTreeItem.h"
#include "ZarvoClock.h"
#include "ZarvoPrompt.h"
#include "ZarvoVersion.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace
{
// The two kinds Initialize accepts; any other name makes it fail.
const QString FrequencyKind = QStringLiteral("frequency");
const QString WaterfallKind = QStringLiteral("waterfall");
// User settings read once in Initialize, with the defaults below when absent; the interval is in
// milliseconds per tool, before RegisterTimer scales it.
const QString TimerIntervalKey = QStringLiteral("Scan Graph Timer Interval");
const QString WaterfallSamplesKey = QStringLiteral("Scan Graph Waterfall Samples");
constexpr int DefaultTimerInterval = 1000;
constexpr int DefaultWaterfallSamples = 50000;
// Help topic stored in the description for each kind.
constexpr int FrequencyHelpTopic = 508;
constexpr int WaterfallHelpTopic = 509;
// Scanners that vanish right after going live stay listed this long.
constexpr int GraceMs = 2000;
// Timer clients scaled by the software timer multiplier.
constexpr int SoftwareTimer = 1;
// Fill colour of every receiver marker, whether live or stored in a scan file.
const QColor MarkerFill(192, 192, 192);

// Seconds from the clock's UTC milliseconds, truncated by the integer division: 12,345 ms gives 12
// s.
qint64 NowSeconds()
{
    return ZarvoClock::Current()->UtcMsSinceEpoch() / 1000;
}

// Narrows a 64-bit time to int by clamping, so 3,000,000,000 becomes INT_MAX instead of wrapping.
int ToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// True when the scanner reports its free range as usable offline; the range bounds read alongside
// are discarded.
bool UsableOffline(IScanner* scanner)
{
    int usableOffline = 0;
    double low = 0.0;
    double high = 0.0;
    scanner->GetFreeRangeInfo(&usableOffline, &low, &high);
    return usableOffline != 0;
}

// The scanner a candidate hands out, count raised; null when it has none.
IScanner* ConnectCandidate(IZarvoComponent* client, const CConnectionCandidate& candidate)
{
    // A candidate without a component yields no connection and no count to drop.
    if (!candidate.m_pComponent)
        return nullptr;
    IZarvoInterface* object = candidate.m_pComponent->Connect(client, IID_IScanner, candidate.m_strHint);
    // The connected object may not be a scanner: then its count is dropped here, so the caller
    // owns a count only on a non-null result.
    auto* scanner = dynamic_cast<IScanner*>(object);
    if (!scanner && object)
        --object->m_nRefCount;
    return scanner;
}

// Identifies a scanner by its component and name, the same pair the entry list and the candidates
// use as provider and hint.
bool SameScanner(IScanner* scanner, IZarvoComponent* provider, const QString& hint)
{
    return scanner && scanner->GetComponent() == provider && scanner->GetName() == hint;
}

// Scene items of the scanner a plot shows.
const QString ScannerKey = QStringLiteral("Scanner");
const QString ScannerHintKey = QStringLiteral("ScannerHint");
const QString BandKey = QStringLiteral("Band");
const QString BandNameKey = QStringLiteral("BandName");
const QString GroupKey = QStringLiteral("Group");
const QString StepSizeKey = QStringLiteral("StepSize");
const QString FromKey = QStringLiteral("From");
const QString ToKey = QStringLiteral("To");
// Every key the plot writes into a scene.
const QStringList SceneKeys{ScannerKey, ScannerHintKey, BandKey, BandNameKey, GroupKey, StepSizeKey, FromKey, ToKey};

// The plan's name of a band; empty for a band it does not list. Bands are
// known by their ids: not every plan lists their names.
QString BandNameOf(IBandManager* plan, int band)
{
    return plan->GetBandIds().contains(band) ? plan->GetBandName(band) : QString();
}

}

// Describes the tool to the framework with frequency-plot defaults; Initialize switches the help
// topic for a waterfall.
CScanGraphTool::CScanGraphTool()
{
    m_strDisplayName = tr("Frequency Plot");
    m_description.m_classId = CLSID_ScanGraphTool;
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    const ZarvoVersion version;
    // The first two version parts are fixed for this tool; the last two come from the build's
    // version.
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_version[2] = version.GetPart(2);
    m_description.m_version[3] = version.GetPart(3);
    m_description.m_nSortOrder = 1100;
    m_description.m_nHelpTopic = FrequencyHelpTopic;
    m_description.m_nSizeHintWidth = 750;
    m_description.m_nSizeHintHeight = 440;
    m_description.m_nMinWidth = 750;
    m_description.m_nMinHeight = 440;
    m_description.m_nMaxWidth = 2000;
    m_description.m_nMaxHeight = 2000;
    const quint8 flags[] = {0, 1, 1, 0, 1, 1};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 28;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 0;
    // Registers the scanner interface as one this tool accepts, with no value attached.
    m_acceptedInterfaces.insert(IID_IScanner, nullptr);
    setAcceptDrops(true);
}

CScanGraphTool::~CScanGraphTool()
{
    // The bar and its list go first, while this tool can still take their
    // last signals; the slots then release their scanners.
    if (m_pScanBar) {
        disconnect(m_pList, nullptr, this, nullptr);
        disconnect(m_pScanBar, nullptr, this, nullptr);
        disconnect(m_pScanBar->sliderTime, nullptr, this, nullptr);
        disconnect(m_pScanBar->comboBoxIntervals, nullptr, this, nullptr);
        if (m_pGraphWnd)
            disconnect(m_pGraphWnd, nullptr, this, nullptr);
        // Deleting the bar also takes the plot window parented under its frame.
        delete m_pScanBar;
    }
}

QString CScanGraphTool::KindTitle() const
{
    // Title for prompts, matching the kind picked in Initialize.
    return m_bFrequencyPlot ? tr("Frequency Plot") : tr("Waterfall Plot");
}

// Start-up and the framework's calls.

bool CScanGraphTool::Initialize(const QString& name)
{
    // The name picks the kind; an unknown name fails before any widget is built, leaving
    // m_bInitialized false so later calls return early.
    if (name == FrequencyKind) {
        m_bFrequencyPlot = true;
        m_description.m_nHelpTopic = FrequencyHelpTopic;
    } else if (name == WaterfallKind) {
        m_bFrequencyPlot = false;
        m_description.m_nHelpTopic = WaterfallHelpTopic;
    } else {
        return false;
    }
    SetName(name);

    const QSettings settings;
    // The sample count goes only to the slots' initialization below.
    const int samples = settings.value(WaterfallSamplesKey, DefaultWaterfallSamples).toInt();
    m_nTimerInterval = settings.value(TimerIntervalKey, DefaultTimerInterval).toInt();
    // The slots are ready before the bar, which asks for their label mode as it is built.
    for (CScanGraphToolEntry& entry : m_entries)
        entry.Initialize(this, m_bFrequencyPlot, samples);

    auto* topLevel = new QVBoxLayout(this);
    topLevel->setObjectName(QStringLiteral("CScanGraphTool::toplevel"));
    m_pScanBar = new ScanBarWidget(m_pFramework, this, !m_bFrequencyPlot, this);
    // The list is the bar's own tree; the tool keeps a pointer to it for row lookups.
    m_pList = m_pScanBar->tunablesList;
    // Before the other plots hear of it: the rows still show the groups as they were.
    connect(m_pList, &CScanGraphTunableTree::updateList, this, &CScanGraphTool::ForgetSavedScanOnGrouping);
    connect(m_pScanBar, &ScanBarWidget::sourceChanged, this, &CScanGraphTool::ForgetSavedScanOnGrouping);
    // Slots run in the order they are connected, so the grouping check above sees the rows before
    // slotUpdateList tells the other plots, and slotSourceChanged fills the slots before
    // ForgetSavedScanOnChoice reads the current row.
    connect(m_pList, &CScanGraphTunableTree::updateList, this, &CScanGraphTool::slotUpdateList);
    connect(m_pList, &CScanGraphTunableTree::sourceChanged, this, &CScanGraphTool::slotSourceChanged);
    connect(m_pList, &CScanGraphTunableTree::sourceChanged, this, &CScanGraphTool::ForgetSavedScanOnChoice);
    connect(m_pScanBar, &ScanBarWidget::scanChosen, this, &CScanGraphTool::ForgetSavedScan);
    // A drop on the bar takes a scanner out of its group, as a drop on the list does.
    connect(m_pScanBar, &ScanBarWidget::sourceChanged, this, &CScanGraphTool::slotUpdateList);
    connect(m_pScanBar, &ScanBarWidget::print, this, &CScanGraphTool::slotPrint);
    connect(m_pScanBar, &ScanBarWidget::zoom, this, &CScanGraphTool::slotZoom);
    connect(m_pScanBar->sliderTime, &QSlider::valueChanged, this, &CScanGraphTool::slotTimeSliderChanged);
    connect(m_pScanBar->comboBoxIntervals, &QComboBox::activated, this, &CScanGraphTool::slotIntervalChanged);
    // User-driven changes are also reported to NoteUserChange, which marks the scene modified once
    // their effect has settled.
    for (auto signal : {&ScanBarWidget::scanChosen, &ScanBarWidget::sourceChanged})
        connect(m_pScanBar, signal, this, &CScanGraphTool::NoteUserChange);
    for (auto signal : {&CScanGraphTunableTree::sourceChanged, &CScanGraphTunableTree::updateList})
        connect(m_pList, signal, this, &CScanGraphTool::NoteUserChange);

    auto* plotLayout = new QVBoxLayout(m_pScanBar->framePlot);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* window = nullptr;
    if (m_bFrequencyPlot) {
        // Only one plot window exists per tool: the graph for a frequency plot, the waterfall
        // otherwise; the other pointer stays null.
        m_pGraphWnd = new CGraphWnd(m_pScanBar->framePlot);
        m_pGraphWnd->setObjectName(QStringLiteral("CScanGraphTool::m_wndGraph"));
        m_pGraphWnd->SetTool(this);
        connect(m_pGraphWnd, &CGraphWnd::sourceAttrChanged, this, &CScanGraphTool::slotGraphAttrChanged);
        window = m_pGraphWnd;
    } else {
        m_pWaterfallWnd = new CWaterfallWnd(m_pScanBar->framePlot);
        m_pWaterfallWnd->setObjectName(QStringLiteral("CScanGraphTool::m_wndWaterfall"));
        m_pWaterfallWnd->SetTool(this);
        window = m_pWaterfallWnd;
    }
    plotLayout->addWidget(window, 2);
    // A taller window gives its height to the list and the plot; the choice
    // rows keep theirs.
    m_pScanBar->mainLayout->setStretchFactor(m_pScanBar->listLayout, 1);
    window->show();
    auto* controlLayout = new QHBoxLayout(window);
    controlLayout->setObjectName(QStringLiteral("CScanGraphTool::controlLayout"));
    topLevel->addWidget(m_pScanBar, 0);
    // Set before the list is filled, because UpdateList and most methods return early while it is
    // false.
    m_bInitialized = true;

    // Group rows, then scanner rows, are built before the default source is looked for, since that
    // search walks the m_candidates filled by UpdateList.
    m_pList->RefreshGroups();
    UpdateList();
    m_pList->expandAll();

    // The default source: a channel selected in the Device Manager; else a
    // free-sweep scanner (the PC scanner); else the smallest name.
    int chosen = -1;
    int freeSweep = -1;
    int smallest = -1;
    // Example: channelized scanners named b and a plus one free-sweep scanner, none selected, give
    // the free-sweep one; without it, a wins by the case-sensitive compare.
    for (int i = 0; i < m_candidates.size(); ++i) {
        CConnectionCandidate candidate;
        candidate.m_pComponent = m_candidates[i].provider;
        candidate.m_strHint = m_candidates[i].hint;
        IScanner* scanner = ConnectCandidate(GetComponentInterface(), candidate);
        if (!scanner)
            continue;
        const bool selected = scanner->IsSelected();
        // Channelization is read only for unselected scanners, since a selected one ends the
        // search.
        const int channelized = selected ? 0 : ScanSetup::Of(scanner).channelized;
        // The probe's count is dropped before deciding; only the chosen candidate is connected
        // again below.
        --scanner->m_nRefCount;
        if (selected) {
            chosen = i;
            break;
        }
        if (channelized == 0)
            freeSweep = i;
        else if (smallest < 0 || QString::compare(m_candidates[i].name, m_candidates[smallest].name) < 0)
            smallest = i;
    }
    if (chosen < 0)
        chosen = freeSweep >= 0 ? freeSweep : smallest;

    // With no source both ends sit at now, giving an empty time range.
    m_nTimeStart = m_nTimeEnd = NowSeconds();
    if (chosen >= 0) {
        const Candidate source = m_candidates[chosen];
        // Slot 0 and the bar get the source only when both the scanner and its band manager were
        // obtained.
        const auto [scanner, bandManager] = ConnectScanner(source.provider, source.hint);
        if (scanner && bandManager) {
            m_entries[0].SetSource(scanner, bandManager);
            m_pScanBar->SetSource(scanner, bandManager);
            if (QTreeWidgetItem* row = m_pList->ItemOfEntry(CScannerEntryList::Find(source.provider, source.hint))) {
                // The rollback marks the selection as placed by the tool, so NoteUserChange and
                // ForgetSavedScanOnChoice ignore it; the flag returns to its old value at scope
                // end.
                const QScopedValueRollback<bool> placing(m_bPlacingRow, true);
                m_pList->setCurrentItem(row);
            }
        }
        // Each count obtained through ConnectScanner is dropped once the slot and the bar have the
        // pointers.
        if (scanner)
            --scanner->m_nRefCount;
        if (bandManager)
            --bandManager->m_nRefCount;
    }

    // The tool joins the timer and draws once, even with no source.
    RegisterTimer();
    UpdatePlots(true);
    return true;
}

int CScanGraphTool::ToolCount() const
{
    // Counts the components of this class the framework reports; zero with no framework.
    return m_pFramework ? int(m_pFramework->GetComponents(CLSID_ScanGraphTool, 3).size()) : 0;
}

void CScanGraphTool::RegisterTimer()
{
    // Each of n tools ticks every n intervals: the load stays the same.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), std::max(1, ToolCount()) * m_nTimerInterval,
                                     SoftwareTimer);
}

void CScanGraphTool::Shutdown()
{
    // An interval of zero takes the tool off the timer; PreparePrinting makes the same call.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, SoftwareTimer);
}

void CScanGraphTool::SetMode(bool live)
{
    // Going live stamps the start of the grace period; leaving live clears the stamp, and a zero
    // stamp means no grace in UpdateList.
    m_graceStamp = live ? CTimeStamp::Now() : CTimeStamp();
}

void CScanGraphTool::TimerTick()
{
    // Order matters: the list is rebuilt first so RestoreSavedScan can find the kept scanner's
    // row, then the plots are drawn unforced, the bar refreshed and the interval recomputed for
    // the current tool count.
    if (!m_bInitialized)
        return;
    UpdateList();
    RestoreSavedScan();
    UpdatePlots(false);
    m_pScanBar->UpdateFromSource();
    RegisterTimer();
}

void CScanGraphTool::ComponentChanged(IZarvoComponent* component)
{
    // Another scan graph tool changed the shared list (a group, a loaded file).
    const CComponentDescription* description = component ? component->GetDescription() : nullptr;
    // Only changes broadcast by components of this class are acted on; the forced redraw follows
    // only when the rebuild dropped a slot's scanner.
    if (!m_bInitialized || !description || description->m_classId != CLSID_ScanGraphTool)
        return;
    if (UpdateList())
        UpdatePlots(true);
}

void CScanGraphTool::ComponentRemoved(IZarvoComponent* component)
{
    if (!m_bInitialized || !component)
        return;
    bool lostCurrent = false;
    // Iterates a copy of the shared entry list; putting RemoveRow before || keeps it running for
    // every entry once the flag is set.
    for (CScannerEntry* entry : QVector<CScannerEntry*>(CScannerEntryList::Entries()))
        if (entry->m_pProvider == component)
            lostCurrent = RemoveRow(entry) || lostCurrent;

    bool emptied = false;
    // A slot is emptied when the removed component provides either its scanner or its band
    // manager; the bar lets go of the scanner first.
    for (CScanGraphToolEntry& slot : m_entries) {
        if (!IsInterfaceOf(component, slot.GetScanner()) && !IsInterfaceOf(component, slot.GetBandManager()))
            continue;
        m_pScanBar->InterfaceReleased(slot.GetScanner());
        slot.SetSource(nullptr, nullptr);
        emptied = true;
    }
    // The bar may hold a scanner no slot shows (a half lookup keeps it).
    if (IsInterfaceOf(component, m_pScanBar->GetScanner()))
        m_pScanBar->InterfaceReleased(m_pScanBar->GetScanner());
    else if (IsInterfaceOf(component, m_pScanBar->GetBandManager()))
        m_pScanBar->InterfaceReleased(m_pScanBar->GetBandManager());

    // The kept scan survives without its provider and can still be matched by name through its
    // entry.
    if (m_savedScan && m_savedScan->provider == component)
        m_savedScan->provider = nullptr;
    // Dropping the component's candidates means ConnectScanner and ScanMinimum no longer reach it.
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [component](const Candidate& candidate) {
                                          return candidate.provider == component;
                                      }),
                       m_candidates.end());
    // The slots fill again from the selection that is left, from slot 0 up:
    // a group's remaining members close up instead of following an empty plot.
    if (lostCurrent || emptied)
        slotSourceChanged();
}

IZarvoInterface* CScanGraphTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    // Only scanner connections after initialization are handled; the tool always returns null and
    // acts through its list instead.
    if (iid != IID_IScanner || !m_bInitialized)
        return nullptr;
    // A scene may list the scanner's component after this tool.
    if (!m_pList->ItemOfEntry(CScannerEntryList::Find(provider, hint)))
        UpdateList();
    // The scene's own connection is the scanner its kept scan belongs to.
    if (m_savedScan && m_savedScan->hint == hint)
        m_savedScan->provider = provider;
    // Selecting the scanner's row is marked as placed, not a user choice, so the kept scan
    // survives it.
    if (QTreeWidgetItem* row = m_pList->ItemOfEntry(CScannerEntryList::Find(provider, hint))) {
        const QScopedValueRollback<bool> placing(m_bPlacingRow, true);
        m_pList->setCurrentItem(row);
    }
    UpdatePlots(true);
    return nullptr;
}

bool CScanGraphTool::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    // An uninitialized tool writes nothing but still reports success.
    if (!m_bInitialized || !settings)
        return true;
    // The items written become the baseline NoteUserChange compares against.
    m_sceneSettings = SceneSettings();
    *settings += m_sceneSettings;
    return true;
}

QList<QPair<QString, QString>> CScanGraphTool::SceneSettings()
{
    QList<QPair<QString, QString>> items;
    // One scanner shown on its own: a group's members keep no scan of the plot's.
    QVector<CScannerEntry*> selected;
    const bool group = m_pList->CollectScanners(&selected);
    IScanner* scanner = m_entries[0].GetScanner();
    IBandManager* plan = m_entries[0].GetBandManager();
    // Nothing is kept for a group, for anything but exactly one selected scanner, when slot 0 does
    // not show that scanner yet, or when it has no band manager.
    if (group || selected.size() != 1 || !SameScanner(scanner, selected[0]->m_pProvider, selected[0]->m_strHint)
        || !plan)
        return items;
    const ScanSetup setup = ScanSetup::Of(scanner);
    double from = setup.minMHz;
    double to = setup.maxMHz;
    // For a band scan From and To are the first and last channel positions, -1 each with no
    // positions; a free scan keeps its MHz limits.
    if (setup.band != -1) {
        from = setup.positions.isEmpty() ? -1 : setup.positions.first();
        to = setup.positions.isEmpty() ? -1 : setup.positions.last();
    }
    items.append({ScannerKey, selected[0]->m_strName});
    items.append({ScannerHintKey, selected[0]->m_strHint});
    items.append({BandKey, QString::number(setup.band)});
    // The band's name is stored so a restore can check the plan still gives that id the same name.
    items.append({BandNameKey, setup.band == -1 ? QString() : BandNameOf(plan, setup.band)});
    items.append({GroupKey, QString::number(setup.group)});
    items.append({StepSizeKey, QString::number(setup.stepIndex)});
    // Twelve significant digits carry MHz limits through the text round trip.
    items.append({FromKey, QString::number(from, 'g', 12)});
    items.append({ToKey, QString::number(to, 'g', 12)});
    return items;
}

void CScanGraphTool::NoteUserChange()
{
    // Rows the tool places itself are not user changes.
    if (!m_bInitialized || m_bPlacingRow)
        return;
    // The bar tells of a choice before it takes it: the plot looks once it
    // has. Only a change of what the scene keeps of the plot is a change of
    // the scene.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A plot a New or an Open has taken out of the scene meanwhile
            // changes no scene.
            if (!m_pFramework || !m_pFramework->GetComponents(CLSID_ScanGraphTool, 3).contains(GetComponentInterface()))
                return;
            // Compared item by item and in order, so a loaded scene whose items match what
            // SceneSettings writes counts as unchanged.
            const QList<QPair<QString, QString>> now = SceneSettings();
            if (now == m_sceneSettings)
                return;
            m_sceneSettings = now;
            m_pFramework->SetModified(true);
        },
        Qt::QueuedConnection);
}

bool CScanGraphTool::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    // Items are read one by one; unknown keys are skipped and a later duplicate key overrides an
    // earlier one.
    SavedScan saved;
    bool named = false;
    bool complete = true;
    // number turns unreadable, infinite or NaN text into 0.0 and clears complete; whole does the
    // same for integers, so "abc" for Band makes the whole scan unusable.
    const auto number = [&complete](const QString& text) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        complete = complete && ok && qIsFinite(value);
        return ok && qIsFinite(value) ? value : 0.0;
    };
    const auto whole = [&complete](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        complete = complete && ok;
        return value;
    };
    for (const auto& [key, value] : settings) {
        if (key == ScannerKey) {
            saved.name = value;
            named = true;
        } else if (key == ScannerHintKey) {
            saved.hint = value;
        } else if (key == BandKey) {
            saved.band = whole(value);
        } else if (key == BandNameKey) {
            saved.bandName = value;
        } else if (key == GroupKey) {
            saved.group = whole(value);
        } else if (key == StepSizeKey) {
            saved.stepIndex = whole(value);
        } else if (key == FromKey) {
            saved.from = number(value);
        } else if (key == ToKey) {
            saved.to = number(value);
        }
    }
    // Only the plot's own keys are kept, in the scene's order, as the baseline for NoteUserChange.
    m_sceneSettings.clear();
    for (const auto& item : settings)
        if (SceneKeys.contains(item.first))
            m_sceneSettings.append(item);
    // Items that do not read are no scan to restore.
    if (named && complete)
        m_savedScan = saved;
    else
        m_savedScan.reset();
    return true;
}

void CScanGraphTool::SceneLoaded()
{
    if (!m_savedScan || !m_bInitialized)
        return;
    // The scene's connection shows the scanner when its component came back
    // with the scene; one found again by the devices is known by its name.
    UpdateList();
    RestoreSavedScan();
}

// An entry matches the kept scan by hint and current name; groups never match.
bool CScanGraphTool::IsSavedEntry(const CScannerEntry* entry) const
{
    return m_savedScan && entry && !entry->IsGroup() && entry->m_strHint == m_savedScan->hint
           && entry->m_strName == m_savedScan->name;
}

bool CScanGraphTool::IsSavedScanner(IZarvoComponent* provider, const QString& hint) const
{
    if (!m_savedScan || !provider || hint != m_savedScan->hint)
        return false;
    // Either the entry under this provider still has the kept name, or the provider is the one
    // ConnectTo recorded for that hint.
    return IsSavedEntry(CScannerEntryList::Find(provider, hint)) || provider == m_savedScan->provider;
}

bool CScanGraphTool::IsSavedScanner(IScanner* scanner) const
{
    return scanner && IsSavedScanner(scanner->GetComponent(), scanner->GetName());
}

void CScanGraphTool::ShowSavedScanner()
{
    // When slot 0 already shows the kept scanner nothing changes; otherwise the first matching
    // entry with a row becomes current, marked as placed.
    IScanner* shown = m_entries[0].GetScanner();
    if (shown && IsSavedEntry(CScannerEntryList::Find(shown->GetComponent(), shown->GetName())))
        return;
    for (CScannerEntry* entry : CScannerEntryList::Entries()) {
        QTreeWidgetItem* row = m_pList->ItemOfEntry(entry);
        if (row && IsSavedEntry(entry)) {
            const QScopedValueRollback<bool> placing(m_bPlacingRow, true);
            m_pList->setCurrentItem(row);
            return;
        }
    }
}

void CScanGraphTool::ForgetSavedScanOnChoice()
{
    // Ignored while the tool itself places a row.
    if (!m_savedScan || m_bPlacingRow)
        return;
    // Another scanner, a group, the group holder row or no row at all: the
    // user's choice, which the scene's scan must not take back.
    const CScannerEntry* current = m_pList->EntryOfItem(m_pList->currentItem());
    if (!current || !IsSavedScanner(current->m_pProvider, current->m_strHint))
        ForgetSavedScan();
}

void CScanGraphTool::ForgetSavedScanOnGrouping()
{
    if (!m_savedScan)
        return;
    // The user moved the kept scanner into a group, or out of one, here.
    for (CScannerEntry* entry : CScannerEntryList::Entries()) {
        // A row filed under a group other than its entry's means the entry was regrouped before
        // RefreshGroups updated the rows, which is why this runs ahead of slotUpdateList.
        const auto* row = static_cast<ScanGraphTunableTreeItem*>(m_pList->ItemOfEntry(entry));
        if (row && row->m_pGroup != entry->m_pGroup && IsSavedScanner(entry->m_pProvider, entry->m_strHint)) {
            ForgetSavedScan();
            return;
        }
    }
}

void CScanGraphTool::ForgetSavedScan()
{
    m_savedScan.reset();
}

void CScanGraphTool::RestoreSavedScan()
{
    if (!m_savedScan || !m_bInitialized)
        return;
    ShowSavedScanner();
    IScanner* scanner = m_entries[0].GetScanner();
    IBandManager* plan = m_entries[0].GetBandManager();
    // Kept until the scanner is shown and can take a scan: a receiver does
    // not before it is live and reachable, nor while it scans, nor while its
    // row is kept with its device away (whatever the scanner answers).
    if (!plan || !IsSavedScanner(scanner) || !scanner->CanStartScan() || CScannerEntryList::IsAway(scanner))
        return;
    // The kept scan is copied and cleared before applying, so it is tried once; a setup that does
    // not fit is dropped, not retried.
    const SavedScan saved = *m_savedScan;
    m_savedScan.reset();

    // The scan it had when the scene was saved, unless it has that already;
    // items that name no step, band, group or channel of it set nothing.
    const ScanSetup setup = ScanSetup::Of(scanner);
    // A step index outside the scanner's step list blocks both kinds of restore.
    if (saved.stepIndex < 0 || saved.stepIndex >= scanner->GetStepSizes().size()) {
        // No step of this scanner.
    } else if (saved.band == -1) {
        int usableOffline = 0;
        double low = 0.0;
        double high = 0.0;
        scanner->GetFreeRangeInfo(&usableOffline, &low, &high);
        const bool same = setup.band == -1 && setup.minMHz == saved.from && setup.maxMHz == saved.to
                          && setup.stepIndex == saved.stepIndex;
        // A free range is set only when the scanner can sweep offline and the saved range fits its
        // limits: limits 25 to 1300 with saved 88 to 108 apply, saved 20 to 108 does not.
        if (!same && usableOffline && low <= saved.from && saved.from <= saved.to && saved.to <= high)
            scanner->SetFreeScan(saved.from, saved.to, saved.stepIndex);
    } else if (!BandNameOf(plan, saved.band).isEmpty() && BandNameOf(plan, saved.band) == saved.bandName
               && saved.group >= -1 && saved.group < plan->GetGroupCount(saved.band)) {
        const int channels = plan->GetChannelCount(saved.band, saved.group);
        const bool whole = saved.from == -1.0 && saved.to == -1.0;
        // Limits must be whole channels within the group: with 10 channels, 2 to 5 scans those
        // channels, 2.5 or 10 sets nothing, and -1 for both scans the whole group.
        const bool within = saved.from >= 0.0 && saved.from <= saved.to && saved.to < channels
                            && saved.from == std::floor(saved.from) && saved.to == std::floor(saved.to);
        const int from = whole || !within ? -1 : int(saved.from);
        const int to = whole || !within ? -1 : int(saved.to);
        // A setup identical to the current one is not set again.
        const bool same = setup.band == saved.band && setup.group == saved.group
                          && setup.stepIndex == saved.stepIndex && setup.positions.value(0, -1) == from
                          && (setup.positions.isEmpty() ? -1 : setup.positions.last()) == to;
        if (!same && (whole || within))
            scanner->SetBandScan(saved.band, saved.group, saved.stepIndex, from, to);
    }
    // The bar, band labels and plots are refreshed even when nothing was set.
    m_pScanBar->Refresh();
    UpdateBandLabels(scanner, plan);
    UpdatePlots(true);
}

void CScanGraphTool::GetConnections(QList<IZarvoInterface*>& connections)
{
    // Reports each slot's scanner as a connection, without raising its count.
    for (const CScanGraphToolEntry& slot : m_entries)
        if (slot.GetScanner())
            connections.append(slot.GetScanner());
}

bool CScanGraphTool::CanSwitchWithoutPrompt()
{
    if (!m_pFramework)
        return true;
    bool scanning = false;
    // False while any offered scanner that cannot work offline is busy scanning; each probe's
    // count is dropped.
    for (const CConnectionCandidate& candidate : m_pFramework->GetConnectionCandidates(IID_IScanner, 1)) {
        IScanner* scanner = ConnectCandidate(GetComponentInterface(), candidate);
        if (!scanner)
            continue;
        scanning = scanning || (!UsableOffline(scanner) && scanner->IsScanBusy());
        --scanner->m_nRefCount;
    }
    return !scanning;
}

// The scanner list.

int CScanGraphTool::IndexOfCandidate(const QVector<Candidate>& candidates, IZarvoComponent* provider,
                                     const QString& hint) const
{
    for (int i = 0; i < candidates.size(); ++i)
        if (candidates[i].provider == provider && candidates[i].hint == hint)
            return i;
    return -1;
}

std::pair<IScanner*, IBandManager*> CScanGraphTool::ConnectScanner(IZarvoComponent* provider, const QString& hint)
{
    // Only a listed candidate: its provider is known to be alive.
    const int index = IndexOfCandidate(m_candidates, provider, hint);
    if (index < 0)
        return {nullptr, nullptr};
    CConnectionCandidate candidate;
    candidate.m_pComponent = provider;
    candidate.m_strHint = hint;
    IScanner* scanner = ConnectCandidate(GetComponentInterface(), candidate);
    // The band manager comes from the scanner; callers drop one count from each non-null pointer
    // they receive.
    return {scanner, scanner ? scanner->GetBandManager() : nullptr};
}

double CScanGraphTool::ScanMinimum(CScannerEntry* entry)
{
    CConnectionCandidate candidate;
    candidate.m_pComponent = entry->m_pProvider;
    candidate.m_strHint = entry->m_strHint;
    // Entries of vanished scanners are not asked.
    if (IndexOfCandidate(m_candidates, entry->m_pProvider, entry->m_strHint) < 0)
        return 0.0;
    IScanner* scanner = ConnectCandidate(GetComponentInterface(), candidate);
    if (!scanner)
        return 0.0;
    // The lower MHz limit of the scanner's current setup; 0.0 when it cannot be reached.
    const double low = ScanSetup::Of(scanner).minMHz;
    --scanner->m_nRefCount;
    return low;
}

CScannerEntry* CScanGraphTool::EntryPredecessor(CScannerEntry* entry)
{
    // Groups and null entries have no predecessor, so AddEntryItem gets null for them.
    if (!entry || entry->IsGroup())
        return nullptr;
    const QVector<CScannerEntry*>& entries = CScannerEntryList::Entries();
    if (!entry->m_pGroup) {
        // After the last scanner above it in the shared list that has a row here.
        CScannerEntry* last = nullptr;
        for (CScannerEntry* other : entries) {
            if (other->IsGroup() || other->m_pGroup)
                continue;
            if (other == entry)
                return last ? last : entry;
            if (m_pList->ItemOfEntry(other))
                last = other;
        }
        return last ? last : entry;
    }
    // Members stand in the order of the frequencies they scan.
    const double own = ScanMinimum(entry);
    CScannerEntry* candidate = nullptr;
    double best = 0.0;
    bool met = false;
    // The member with the largest minimum below this one wins, and an equal minimum wins only when
    // listed earlier: own 100 MHz with members at 50, 80 and 120 gives the 80 MHz one. best starts
    // at 0.0, so members reporting 0.0 never win.
    for (CScannerEntry* other : entries) {
        if (other == entry) {
            met = true;
            if (!candidate)
                candidate = entry;
            continue;
        }
        if (other->m_pGroup != entry->m_pGroup)
            continue;
        const auto* row = static_cast<ScanGraphTunableTreeItem*>(m_pList->ItemOfEntry(other));
        // Members whose row is not yet under this group are skipped.
        if (!row || row->m_pGroup != entry->m_pGroup)
            continue;
        const double minimum = ScanMinimum(other);
        if (minimum < own && minimum > best) {
            candidate = other;
            best = minimum;
        } else if (minimum == own && !met) {
            candidate = other;
        }
    }
    return candidate;
}

bool CScanGraphTool::RemoveRow(CScannerEntry* entry)
{
    QTreeWidgetItem* row = m_pList->ItemOfEntry(entry);
    if (!row)
        return false;
    // Reports whether the row was current so the caller can refill the slots or reselect.
    const bool wasCurrent = m_pList->currentItem() == row;
    // The caller decides what the loss of the current row means.
    const QSignalBlocker blocker(m_pList);
    if (wasCurrent)
        m_pList->setCurrentItem(nullptr);
    m_pList->RemoveEntryItem(entry);
    return wasCurrent;
}

void CScanGraphTool::MoveRow(CScannerEntry* entry)
{
    // The row is removed and added again after its predecessor; a row that was current is
    // reselected as placed, not as a user choice.
    const bool wasCurrent = RemoveRow(entry);
    ScanGraphTunableTreeItem* row = m_pList->AddEntryItem(entry, EntryPredecessor(entry));
    if (wasCurrent) {
        const QScopedValueRollback<bool> placing(m_bPlacingRow, true);
        m_pList->setCurrentItem(row);
    }
}

void CScanGraphTool::ForgetEntry(CScannerEntry* entry)
{
    // A current row lost this way refills the slots.
    if (m_bInitialized && RemoveRow(entry))
        slotSourceChanged();
}

bool CScanGraphTool::Shows(CScannerEntry* entry) const
{
    QVector<CScannerEntry*> shown;
    // An uninitialized tool shows nothing.
    if (m_bInitialized)
        m_pList->CollectScanners(&shown);
    return shown.contains(entry);
}

bool CScanGraphTool::ShownByAPlot(CScannerEntry* entry) const
{
    if (!m_pFramework)
        return false;
    // Asks each plot of this class, this one included, whether its selection contains the entry.
    for (IZarvoComponent* component : m_pFramework->GetComponents(CLSID_ScanGraphTool, 3)) {
        const auto* plot = qobject_cast<const CScanGraphTool*>(component->GetWidget());
        if (plot && plot->Shows(entry))
            return true;
    }
    return false;
}

bool CScanGraphTool::UpdateList()
{
    if (!m_bInitialized || !m_pFramework)
        return false;
    // Group rows first, so that members placed below find their group's row.
    for (CScannerEntry* group : CScannerEntryList::Entries())
        if (group->IsGroup() && !group->m_strName.isEmpty() && !m_pList->ItemOfEntry(group))
            m_pList->AddEntryItem(group, nullptr);
    // Offers are matched against the previous list; matched ones are removed from it, so what
    // remains afterwards has vanished.
    const QList<CConnectionCandidate> offered = m_pFramework->GetConnectionCandidates(IID_IScanner, 1);
    QVector<Candidate> previous;
    previous.swap(m_candidates);
    bool listChanged = false;
    bool dropped = false;
    bool lostCurrent = false;

    for (const CConnectionCandidate& offer : offered) {
        IScanner* scanner = ConnectCandidate(GetComponentInterface(), offer);
        if (!scanner)
            continue;
        // Busy, startable and offline states are read once per tick and copied onto the entry.
        const bool busy = scanner->IsScanBusy();
        const bool canStart = scanner->CanStartScan();
        const bool usableOffline = UsableOffline(scanner);
        // Each connectable offer becomes a candidate again, with its current busy state.
        m_candidates.append({offer.m_pComponent, offer.m_strName, offer.m_strHint, busy});

        const int known = IndexOfCandidate(previous, offer.m_pComponent, offer.m_strHint);
        CScannerEntry* entry = CScannerEntryList::Find(offer.m_pComponent, offer.m_strHint);
        // Offered again, so no longer away.
        if (entry)
            entry->m_bAway = false;
        if (known >= 0 && entry) {
            entry->m_bCanStart = canStart;
            entry->m_bBusy = busy;
            // Only a scanner that cannot work offline and is not scanning can join a group.
            entry->m_bGroupable = !usableOffline && !busy;
            entry->m_strName = offer.m_strName;
            auto* row = static_cast<ScanGraphTunableTreeItem*>(m_pList->ItemOfEntry(entry));
            if (!row) {
                // Its row went with a removed group.
                m_pList->AddEntryItem(entry, EntryPredecessor(entry));
                listChanged = true;
            } else if (row->text(1) != entry->m_strName || row->m_bBold != busy) {
                row->setText(1, entry->m_strName);
                row->m_bBold = busy;
                listChanged = true;
            }
            bool left = false;
            if (entry->m_pGroup && entry->m_pGroup->m_bBusy && !entry->m_bBusy) {
                // The group's scan ended for this member: its own schedule returns.
                if (entry->m_nSavedStart != -1 || entry->m_nSavedStop != -1 || entry->m_nSavedSingle != -1) {
                    scanner->SetSchedule(CTimeStamp(entry->m_nSavedStart), CTimeStamp(entry->m_nSavedStop),
                                         entry->m_nSavedSingle != 0);
                    entry->m_nSavedStart = entry->m_nSavedStop = -1;
                    entry->m_nSavedSingle = -1;
                }
            } else if (entry->m_pGroup && !entry->m_pGroup->m_bBusy && entry->m_bBusy && !scanner->CanStopScan()) {
                // Someone else scans with it: it cannot stay in a group.
                entry->m_pGroup = nullptr;
                left = true;
            }
            // The row is looked up again since it may have been added above; a row filed under the
            // wrong group is moved.
            row = static_cast<ScanGraphTunableTreeItem*>(m_pList->ItemOfEntry(entry));
            if (left || (row && row->m_pGroup != entry->m_pGroup)) {
                MoveRow(entry);
                listChanged = true;
            }
            previous.removeAt(known);
        } else {
            // An offer not known last tick: a known entry coming back restarts an active grace
            // period, while a new scanner gets an entry added to the shared list.
            if (entry) {
                if (m_graceStamp.GetTicks() != 0)
                    m_graceStamp = CTimeStamp::Now();
            } else {
                entry = CScannerEntryList::CreateScannerEntry(offer.m_pComponent, offer.m_strHint, offer.m_strName);
                entry->m_bCanStart = canStart;
                entry->m_bBusy = busy;
                entry->m_bGroupable = !usableOffline && !busy;
                // The second argument of Add is true only for scanners that can start and work
                // offline.
                CScannerEntryList::Add(entry, canStart && usableOffline);
            }
            if (!m_pList->ItemOfEntry(entry)) {
                m_pList->AddEntryItem(entry, EntryPredecessor(entry));
                listChanged = true;
            }
            if (known >= 0)
                previous.removeAt(known);
        }
        // The probe count is dropped; the rebuild keeps no connection.
        --scanner->m_nRefCount;
    }

    // Scanners no longer offered. In live mode the ones the plot is on stay
    // while their devices are in the scene: a receiver is offered only while
    // its device is attached and ready, which after going live or a
    // reconnection can take longer than the grace period.
    const bool live = IsLive();
    for (const Candidate& gone : previous) {
        CScannerEntry* entry = CScannerEntryList::Find(gone.provider, gone.hint);
        if (entry)
            entry->m_bAway = true;
        // A vanished scanner is dropped only outside the grace period and unless, while live, this
        // plot shows it; dropping empties the slots showing it and removes its row.
        const bool away = live && entry && Shows(entry);
        if (m_graceStamp.GetTicks() == 0 && !away) {
            for (CScanGraphToolEntry& slot : m_entries) {
                if (!SameScanner(slot.GetScanner(), gone.provider, gone.hint))
                    continue;
                m_pScanBar->InterfaceReleased(slot.GetScanner());
                slot.SetSource(nullptr, nullptr);
                dropped = true;
            }
            if (entry) {
                lostCurrent = RemoveRow(entry) || lostCurrent;
                // A group another plot is on keeps its members while they are away.
                if (!live || !ShownByAPlot(entry))
                    entry->m_pGroup = nullptr;
                entry->m_bGroupable = false;
                entry->m_bCanStart = false;
                listChanged = true;
            }
        } else {
            // A kept scanner stays a candidate with its old data, so ConnectScanner still tries
            // it.
            m_candidates.append(gone);
            if (m_graceStamp.GetTicks() == 0 && entry) {
                // Nothing can be started with it or grouped until it is offered again.
                entry->m_bCanStart = false;
                entry->m_bGroupable = false;
            }
            const auto* row = static_cast<ScanGraphTunableTreeItem*>(m_pList->ItemOfEntry(entry));
            if (entry && row && row->m_pGroup != entry->m_pGroup) {
                MoveRow(entry);
                listChanged = true;
            }
        }
    }
    // Grace ends once more than GraceMs has passed since the last stamp.
    if (m_graceStamp.GetTicks() != 0 && m_graceStamp.ElapsedMs() > GraceMs)
        m_graceStamp = CTimeStamp();

    const bool groupsChanged = m_pList->RefreshGroups();
    if ((groupsChanged || listChanged) && m_pList->isVisible()) {
        m_pList->hide();
        m_pList->show();
    }
    // Losing a slot's scanner or the current row refills the slots from the selection that is
    // left; the return value reports only dropped slots.
    if (dropped || lostCurrent)
        slotSourceChanged();
    return dropped;
}

// Showing the selection.

void CScanGraphTool::slotSourceChanged()
{
    if (!m_bInitialized)
        return;
    QVector<CScannerEntry*> selected;
    // CollectScanners returns true for a group selection; the bar then shows no single source.
    const bool group = m_pList->CollectScanners(&selected);
    if (selected.isEmpty() || group)
        m_pScanBar->SetSource(nullptr, nullptr);
    for (int i = 0; i < SlotCount; ++i) {
        // Slots past the selection are emptied and their band labels cleared.
        if (i >= selected.size()) {
            m_entries[i].SetSource(nullptr, nullptr);
            UpdateBandLabels(nullptr, nullptr);
            continue;
        }
        const auto [scanner, bandManager] = ConnectScanner(selected[i]->m_pProvider, selected[i]->m_strHint);
        // A scanner that cannot be connected leaves its slot as it was.
        if (scanner && bandManager) {
            m_entries[i].SetSource(scanner, bandManager);
            if (group)
                m_pScanBar->SetSource(nullptr, nullptr);
            else
                m_pScanBar->SetSource(scanner, bandManager);
        }
        UpdateBandLabels(scanner, bandManager);
        if (scanner)
            --scanner->m_nRefCount;
        if (bandManager)
            --bandManager->m_nRefCount;
    }

    // Until the first scan is shown the range is empty: that scan sets both ends.
    const qint64 now = NowSeconds();
    if (m_entries[0].GetScanner()) {
        m_nTimeEnd = 0;
        // now + now/10 lies past any real scan time, so ExtendTimeRange's min and max take both
        // ends from the first scan: with now 1,000,000 the range starts as 1,100,000 to 0, and a
        // scan covering 999,000 to 999,500 makes it exactly that.
        m_nTimeStart = now + now / 10;
    } else {
        m_nTimeStart = m_nTimeEnd = now;
    }

    // Channel labels need a single scanner on one group; the redraw below follows.
    const int mode = GetFrequencyLabelMode();
    // Modes other than 0 and 1 fall back to 1 for a group or a free-sweep scan, with no redraw of
    // their own.
    if (mode != 0 && mode != 1) {
        if (group) {
            AdoptFrequencyLabelMode(1);
        } else if (IScanner* scanner = m_entries[0].GetScanner()) {
            if (ScanSetup::Of(scanner).band == -1)
                AdoptFrequencyLabelMode(1);
        }
    }
    m_pScanBar->SetTimeLabels(QDateTime(), QDateTime());
    // The time of the scan shown before belongs to the old source.
    SetHeaderText(QString());
    UpdatePlots(true);
}

void CScanGraphTool::slotUpdateList()
{
    // Tells every scan graph tool, through ComponentChanged, that the shared list changed.
    if (m_pFramework)
        m_pFramework->BroadcastComponentChanged(GetComponentInterface());
}

void CScanGraphTool::slotTimeSliderChanged()
{
    UpdatePlots(true);
}

void CScanGraphTool::slotIntervalChanged()
{
    UpdatePlots(true);
}

void CScanGraphTool::slotPrint()
{
    Print(true);
}

void CScanGraphTool::slotZoom(int step)
{
    if (m_pGraphWnd)
        m_pGraphWnd->Zoom(step);
}

void CScanGraphTool::slotGraphAttrChanged(GenericGraph* graph)
{
    // Colours chosen in the graph are stored on the scanner's entry for each slot showing that
    // graph.
    for (CScanGraphToolEntry& slot : m_entries) {
        if (slot.GetGraph() != graph || !slot.GetScanner())
            continue;
        IScanner* scanner = slot.GetScanner();
        if (CScannerEntry* entry = CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName())) {
            const GenericGraphColorScheme scheme = graph->GetColorScheme();
            entry->m_backgroundColour = scheme.background;
            entry->m_traceColour = scheme.traceLineColor[0];
            entry->m_gridColour = scheme.gridColor;
        }
    }
    UpdatePlots(true);
}

// Drawing.

void CScanGraphTool::UpdatePlots(bool force)
{
    if (!m_bInitialized)
        return;
    // Markers are rebuilt before drawing so a forced redraw shows the current receivers.
    if (m_bShowReceivers)
        UpdateMarkers();
    bool redrew = false;
    // Slot 0 is updated even when empty, the others only with a scanner; putting Update before ||
    // keeps it running for each of them.
    for (int i = 0; i < SlotCount; ++i)
        if (i == 0 || m_entries[i].GetScanner())
            redrew = m_entries[i].Update(force) || redrew;
    if (redrew)
        RepaintPlots();
}

void CScanGraphTool::RepaintPlots()
{
    if (m_pGraphWnd)
        m_pGraphWnd->update();
    if (m_pWaterfallWnd)
        m_pWaterfallWnd->update();
}

void CScanGraphTool::UpdateMarkers()
{
    if (!m_pFramework)
        return;
    struct Receiver
    {
        double frequency;
        double width;
        IZarvoComponent* provider;
        QString hint;
        QString name;
    };
    std::vector<Receiver> receivers;
    for (const CConnectionCandidate& candidate : m_pFramework->GetConnectionCandidates(IID_ITunable, 1)) {
        if (!candidate.m_pComponent)
            continue;
        IZarvoInterface* object =
            candidate.m_pComponent->Connect(GetComponentInterface(), IID_ITunable, candidate.m_strHint);
        auto* tunable = dynamic_cast<ITunable*>(object);
        if (tunable)
            receivers.push_back({tunable->GetFrequency(), tunable->GetBandwidth(), candidate.m_pComponent,
                                 candidate.m_strHint, candidate.m_strName});
        // Each probe count is dropped whether or not the object was a tunable.
        if (object)
            --object->m_nRefCount;
    }
    // A stable sort keeps the offer order among receivers on the same frequency.
    std::stable_sort(receivers.begin(), receivers.end(),
                     [](const Receiver& a, const Receiver& b) { return a.frequency < b.frequency; });

    for (CScanGraphToolEntry& slot : m_entries) {
        IScanner* scanner = slot.GetScanner();
        if (!scanner)
            continue;
        const ScanSetup setup = ScanSetup::Of(scanner);
        const double low = setup.minMHz;
        const double high = setup.maxMHz;

        std::vector<GenericGraphMarker> markers;
        QList<CFrequencyLabel> labels;
        for (const Receiver& receiver : receivers) {
            // Receivers outside the slot's scan limits, inclusive, are left out, as are those
            // without a scanner entry to give their tag colour.
            if (receiver.frequency < low || receiver.frequency > high)
                continue;
            const CScannerEntry* entry = CScannerEntryList::Find(receiver.provider, receiver.hint);
            if (!entry)
                continue;
            GenericGraphMarker marker;
            marker.position = receiver.frequency;
            marker.width = receiver.width;
            marker.text = receiver.name;
            marker.fillColor = MarkerFill;
            marker.tagColor = entry->m_listColour;
            marker.lineColor = Qt::black;
            markers.push_back(marker);
            labels.append(CFrequencyLabel(receiver.frequency, receiver.width, receiver.name));
        }
        // A scan file shows the receivers that were on the air when it was taken.
        IZarvoComponent* owner = scanner->GetComponent();
        if (owner && owner->SupportsInterface(IID_IFileObject, 1)) {
            const CScannerEntry* own = CScannerEntryList::Find(owner, scanner->GetName());
            for (const CFrequencyLabel& label : scanner->GetFrequencyLabels()) {
                GenericGraphMarker marker;
                marker.position = label.m_dFrequency;
                marker.width = label.m_dWidth;
                marker.text = label.m_strText;
                marker.fillColor = MarkerFill;
                // A stored label whose scanner has no entry gets a white tag.
                marker.tagColor = own ? own->m_listColour : QColor(Qt::white);
                marker.lineColor = Qt::black;
                markers.push_back(marker);
            }
        }
        std::sort(markers.begin(), markers.end());
        if (m_bFrequencyPlot)
            slot.GetGraph()->SetMarkers(markers);
        else
            slot.GetWaterfall()->SetMarkers(markers);
        // A scan saved later carries the receivers that were on the air.
        scanner->SetFrequencyLabels(labels);
    }
}

void CScanGraphTool::UpdateBandLabels(IScanner* scanner, IBandManager* bandManager)
{
    // Labels stay empty unless the scan covers a whole band, group -1, that needs a firmware
    // upgrade; then each group not named with EMPTY gets a label from its first to its last
    // frequency.
    std::vector<GenericGraphRangeLabel> labels;
    if (scanner && bandManager) {
        const ScanSetup setup = ScanSetup::Of(scanner);
        const int band = setup.band;
        const int group = setup.group;
        // A band reached by a firmware upgrade spans the bands it joins.
        if (group == -1 && bandManager->NeedsFirmwareUpgrade(band)) {
            const int groups = bandManager->GetGroupCount(band);
            for (int g = 0; g < groups; ++g) {
                const QString name = bandManager->GetGroupName(band, g);
                if (name.contains(QLatin1String("EMPTY"), Qt::CaseInsensitive))
                    continue;
                const QVector<float> frequencies = bandManager->GetFrequencies(band, g);
                if (!frequencies.isEmpty())
                    labels.push_back({name + tr(" Band"), frequencies.first(), frequencies.last()});
            }
        }
    }
    // A waterfall draws no range labels.
    if (!m_bFrequencyPlot)
        return;
    // Each slot showing this scanner gets the labels; a null scanner clears the labels of the
    // empty slots.
    for (CScanGraphToolEntry& slot : m_entries)
        if (slot.GetScanner() == scanner)
            slot.SetRangeLabels(labels);
}

void CScanGraphTool::SetFrequencyLabelMode(int mode)
{
    // Redraws only on a change; AdoptFrequencyLabelMode just sets the mode, for callers that
    // redraw anyway.
    const int previous = GetFrequencyLabelMode();
    AdoptFrequencyLabelMode(mode);
    if (mode != previous)
        UpdatePlots(true);
}

void CScanGraphTool::AdoptFrequencyLabelMode(int mode)
{
    for (CScanGraphToolEntry& slot : m_entries) {
        if (m_bFrequencyPlot)
            slot.GetGraph()->SetFrequencyLabelMode(mode);
        else
            slot.GetWaterfall()->SetFrequencyLabelMode(mode);
    }
}

int CScanGraphTool::GetFrequencyLabelMode()
{
    // Slot 0's mode stands for all slots, since AdoptFrequencyLabelMode sets them together.
    if (m_bFrequencyPlot)
        return m_entries[0].GetGraph()->GetFrequencyLabelMode();
    return m_entries[0].GetWaterfall()->GetFrequencyLabelMode();
}

void CScanGraphTool::ShowReceivers(bool on)
{
    // Switching off clears markers on both kinds of plot; switching on lets UpdatePlots rebuild
    // them.
    if (!on)
        for (CScanGraphToolEntry& slot : m_entries) {
            slot.GetGraph()->SetMarkers({});
            slot.GetWaterfall()->SetMarkers({});
        }
    m_bShowReceivers = on;
    UpdatePlots(true);
}

int CScanGraphTool::GetHelpTopic()
{
    return m_description.m_nHelpTopic;
}

int CScanGraphTool::SlotsWithScanner() const
{
    int count = 0;
    for (const CScanGraphToolEntry& slot : m_entries)
        if (slot.GetScanner())
            ++count;
    return count;
}

void CScanGraphTool::GetPlots(std::vector<CGraph*>* plots)
{
    if (!plots)
        return;
    plots->clear();
    // Returns the plots of the first max(1, n) slots, where n counts slots with a scanner.
    const int shown = std::max(1, SlotsWithScanner());
    for (int i = 0; i < shown; ++i)
        plots->push_back(m_entries[i].GetPlot());
}

void CScanGraphTool::GetPrintPlots(std::vector<CGraph*>* plots)
{
    // The list captured by PreparePrinting.
    if (plots)
        *plots = m_plotList;
}

void CScanGraphTool::GetTimeWindow(int* from, int* to)
{
    const qint64 slider = GetTimeSliderValue();
    // The slider is read in thousandths of the range back from its end: range 1000 to 2000 with
    // slider 250 ends at 1750, and an interval of 300 starts it at 1450.
    const qint64 end = m_nTimeEnd - qint64(std::floor(slider * 0.001 * double(m_nTimeEnd - m_nTimeStart)));
    // Without a bar the interval is zero, making the window empty.
    const qint64 interval = m_pScanBar ? m_pScanBar->GetInterval() : 0;
    if (to)
        *to = ToInt(end);
    if (from)
        *from = ToInt(end - interval);
}

void CScanGraphTool::ExtendTimeRange(int first, int last)
{
    // The range only grows; the time labels are set once it spans more than one instant.
    m_nTimeEnd = std::max<qint64>(m_nTimeEnd, last);
    m_nTimeStart = std::min<qint64>(m_nTimeStart, first);
    if (first != last && m_pScanBar)
        m_pScanBar->SetTimeLabels(QDateTime::fromSecsSinceEpoch(m_nTimeStart),
                                  QDateTime::fromSecsSinceEpoch(m_nTimeEnd));
}

int CScanGraphTool::GetTimeSliderValue() const
{
    return m_pScanBar ? m_pScanBar->GetTimeSliderValue() : 0;
}

void CScanGraphTool::SetTitle(const QString& title)
{
    m_strDisplayName = title;
    // The window title is set only when it differs.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CScanGraphTool::SetHeaderText(const QString& text)
{
    if (m_pGraphWnd)
        m_pGraphWnd->SetHeaderText(text);
}

QString CScanGraphTool::GetHeaderText() const
{
    return m_pGraphWnd ? m_pGraphWnd->GetHeaderText() : QString();
}

// Scans.

void CScanGraphTool::StartScans()
{
    if (!m_bInitialized)
        return;
    CScannerEntry* current = m_pList->EntryOfItem(m_pList->currentItem());
    // A selected group only marks itself busy; the slots showing its members are started below.
    if (current && current->IsGroup()) {
        current->m_bBusy = true;
    } else if (m_pScanBar->GetCurrentBand() == -1) {
        double low = 0.0;
        double high = 0.0;
        if (!m_pScanBar->GetFreeRange(&low, &high))
            return;
        if (IScanner* scanner = m_entries[0].GetScanner())
            scanner->SetFreeScan(low, high, m_pScanBar->GetStepIndex());
    }
    const QPointer<CScanGraphTool> self(this);
    for (CScanGraphToolEntry& slot : m_entries) {
        IScanner* scanner = slot.GetScanner();
        if (!scanner || scanner->IsScanBusy())
            continue;
        // A started scanner is flagged to save its result; a failed start clears the entry's busy
        // flag and warns with its name.
        if (scanner->StartScan()) {
            scanner->SetSavePending(true);
            continue;
        }
        CScannerEntry* entry = CScannerEntryList::Find(scanner->GetComponent(), scanner->GetName());
        QString name;
        if (entry) {
            entry->m_bBusy = false;
            name = entry->m_strName;
        } else {
            scanner->GetNames(&name, nullptr);
        }
        ZarvoPrompt::Warning(m_pFramework ? m_pFramework->GetMainWindow() : nullptr, KindTitle(),
                             tr("The %1 is not available.").arg(name), QMessageBox::Ok);
        // The box let events run: the tool may be gone.
        if (!self)
            return;
    }
}

void CScanGraphTool::StopScans()
{
    if (!m_bInitialized)
        return;
    // Every slot's scanner is told to stop, then a selected group is no longer busy.
    for (CScanGraphToolEntry& slot : m_entries)
        if (IScanner* scanner = slot.GetScanner())
            scanner->StopScan();
    CScannerEntry* current = m_pList->EntryOfItem(m_pList->currentItem());
    if (current && current->IsGroup())
        current->m_bBusy = false;
}

// Printing: one page per slot with a scanner.

void CScanGraphTool::PreparePrinting(const QRect*, double, double, int* pageCount)
{
    // The plots are captured once, before any page is drawn.
    m_plotList.clear();
    GetPlots(&m_plotList);
    if (pageCount)
        *pageCount += SlotsWithScanner();
    // Nothing changes while the pages are drawn.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, SoftwareTimer);
}

bool CScanGraphTool::PrintPage(QPainter* painter, int page)
{
    if (!m_bInitialized)
        return true;
    m_pScanBar->update();
    UpdatePlots(true);
    // The page goes to whichever plot window this kind has.
    if (m_pGraphWnd)
        m_pGraphWnd->PrintPage(painter, page);
    else
        m_pWaterfallWnd->PrintPage(painter, page);
    return true;
}

void CScanGraphTool::EndPrinting(QPrinter*, QPainter*)
{
    // Puts back the timer PreparePrinting took off.
    RegisterTimer();
}

// Keys and closing.

void CScanGraphTool::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Removed once this handler has returned.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_pFramework)
                    m_pFramework->RemoveComponent(GetComponentInterface());
            },
            Qt::QueuedConnection);
        return;
    }
    // Plain = and - zoom in and out; slotZoom does nothing for a waterfall.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Equal || event->key() == Qt::Key_Minus)) {
        slotZoom(event->key() == Qt::Key_Equal ? 1 : -1);
        return;
    }
    // Other keys go to the base control.
    CToolControl::keyPressEvent(event);
}

void CScanGraphTool::closeEvent(QCloseEvent* event)
{
    // A pending save is checked before the window closes; the close is accepted regardless.
    if (m_pScanBar)
        m_pScanBar->CheckSavePending();
    event->accept();
}
