#include "CHistoryGraphTool.h"

#include "CAnnotationDlg.h"
#include "CGenericGraphCtrl.h"
#include "CGraphBarWidget.h"
#include "CTimeStamp.h"
#include "CTunableListBox.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "SourceTraceStyle.h"
#include "ZarvoPrompt.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* const ComponentFormat = "x-zarvo/x-component";
const char* const HintFormat = "x-zarvo/x-component-hint";
constexpr qint64 TicksPerSecond = 10000000;
// A ticked source in the scene: its hint, a tab, its display name.
const QString TickedSourceKey = QStringLiteral("Ticked Source");
const QColor MarkerFill(177, 200, 244);
const QColor MarkerLine(93, 142, 234);

qint64 StartTicks(const QDateTime& dateTime)
{
    CTimeStamp stamp;
    stamp.FromDateTime(dateTime);
    return stamp.GetTicks();
}

// A sample that comes clearly later than its source's usual spacing follows a
// stretch where nothing was measured (a receiver away or silent, the program
// out of live mode), and the trace breaks there. The usual spacing is judged
// around the sample, as the upper median of up to four spacings on either
// side: a lone sample between two silences still sees its neighbours' pace,
// and a source that keeps its older samples thinned (one each 5, 10 or 30 s)
// is judged by the pace of that stretch. Four times that pace lets a late or
// lost report or two pass; no gap up to 2 s breaks a trace.
constexpr int GapNeighbours = 4;
constexpr qint64 GapFactor = 4;
constexpr qint64 ShortestGap = 2 * TicksPerSecond;

bool FollowsGap(const QVector<qint64>& times, qsizetype count, qsizetype k)
{
    const qint64 gap = times[k] - times[k - 1];
    if (gap <= ShortestGap)
        return false;
    qint64 spacings[2 * GapNeighbours];
    int n = 0;
    for (qsizetype i = k - 1; i >= 1 && i >= k - GapNeighbours; --i)
        spacings[n++] = times[i] - times[i - 1];
    for (qsizetype i = k + 1; i < count && i <= k + GapNeighbours; ++i)
        spacings[n++] = times[i] - times[i - 1];
    // Two samples alone tell nothing of their source's pace.
    if (n == 0)
        return false;
    std::nth_element(spacings, spacings + n / 2, spacings + n);
    return gap > GapFactor * spacings[n / 2];
}
}

CHistoryGraphTool::CHistoryGraphTool()
{
    m_description.m_strDisplayName = QStringLiteral("RF History Plot");
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_classId = CLSID_HistoryGraphTool;
    m_description.m_nSizeHintWidth = m_description.m_nMinWidth = 750;
    m_description.m_nSizeHintHeight = m_description.m_nMinHeight = 385;
    m_description.m_nMaxWidth = m_description.m_nMaxHeight = 2000;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {0, 1, 1, 0, 1, 1, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[0] = 1;
    m_description.m_placement[1] = 28;
    m_description.m_placement[2] = 0;
    m_description.m_nSortOrder = 1100;
    m_description.m_nHelpTopic = HelpTopic;
    m_acceptedInterfaces.insert(IID_IHistorySource, nullptr);
}

CHistoryGraphTool::~CHistoryGraphTool()
{
    if (m_bCombined)
        for (IHistorySource* member : m_combined.GetSources())
            m_combined.RemoveSource(member);
}

bool CHistoryGraphTool::Initialize(const QString&)
{
    init();
    return true;
}

void CHistoryGraphTool::Shutdown()
{
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 1);
}

void CHistoryGraphTool::init()
{
    setAcceptDrops(true);
    m_graph.SetAxisMode(GenericGraph::TimeAxis);
    m_graph.SetFrequencyLabelMode(1);
    m_graph.SetAutoScroll(true);
    m_graph.SetTitle(tr("RF History Plot"));
    m_graph.SetXAxisLabel(tr("Time"));
    m_graph.SetYAxisLabel(tr("RF Level"));
    setObjectName(QStringLiteral("dockContents"));

    m_pGraphCtrl = new CGenericGraphCtrl(this);
    m_pGraphCtrl->setObjectName(QStringLiteral("CHistoryGraphTool::m_wndGraphCtrl"));
    m_pGraphCtrl->SetGraph(&m_graph);
    connect(m_pGraphCtrl, &CGenericGraphCtrl::editMarker, this, &CHistoryGraphTool::slotEditMarker);
    connect(m_pGraphCtrl, &CGenericGraphCtrl::deleteMarker, this, &CHistoryGraphTool::slotDeleteMarker);
    connect(m_pGraphCtrl, &CGenericGraphCtrl::moveMarker, this, &CHistoryGraphTool::slotMoveMarker);
    m_markerHandle = QPixmap(QStringLiteral(":/Images/Resources/marker_handle.png"));
    m_pGraphCtrl->SetMarkerHandle(m_markerHandle, this);

    m_pListLabel = new QLabel(tr("Show on Graph:"), this);
    m_pList = new CTunableListBox(this);
    m_pList->setObjectName(QStringLiteral("CHistoryGraphTool::m_wndListTunables"));
    m_pList->setMaximumHeight(180);
    connect(m_pList, &CTunableListBox::selectionChanged, this, &CHistoryGraphTool::slotSelectionChanged);
    // The scene keeps the ticks.
    connect(m_pList, &CTunableListBox::tickToggled, this, [this] {
        if (m_pFramework)
            m_pFramework->SetModified(true);
    });

    m_pBar = new CGraphBarWidget(this, m_pFramework, m_pList, m_pGraphCtrl);
    connect(m_pBar, &CGraphBarWidget::updateGraph, this, &CHistoryGraphTool::slotUpdateGraph);
    connect(m_pBar, &CGraphBarWidget::showListToggled, m_pList, &QWidget::setVisible);
    connect(m_pBar, &CGraphBarWidget::showListToggled, m_pListLabel, &QWidget::setVisible);
    connect(m_pBar, &CGraphBarWidget::markGraph, this, &CHistoryGraphTool::slotMarkGraph);
    connect(m_pBar, &CGraphBarWidget::sourceChanged, this, &CHistoryGraphTool::slotSourceChanged);
    connect(m_pBar, &CGraphBarWidget::print, this, &CHistoryGraphTool::slotPrint);
    connect(m_pBar, &CGraphBarWidget::zoom, this, &CHistoryGraphTool::slotZoom);

    auto* listBox = new QVBoxLayout;
    listBox->addWidget(m_pListLabel);
    listBox->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    row->addLayout(listBox);
    row->addWidget(m_pGraphCtrl, 2);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("CHistoryGraphTool::toplevel"));
    top->addWidget(m_pBar);
    top->addLayout(row);

    m_combined.SetOwner(GetComponentInterface());
    m_nTimerInterval = QSettings().value(QStringLiteral("History Graph Timer Interval"), 1000).toInt();
    UpdateSourceList();

    // A source selected in the Device Manager wins; else the first by name.
    const CConnectionCandidate* chosen = nullptr;
    for (const CConnectionCandidate& candidate : m_candidates) {
        IHistorySource* source = ConnectSource(candidate.m_pComponent, candidate.m_strHint);
        if (!source)
            continue;
        const bool selected = source->IsSelected();
        Release(source);
        if (selected) {
            chosen = &candidate;
            break;
        }
        if (!chosen || candidate.m_strName < chosen->m_strName)
            chosen = &candidate;
    }
    if (chosen) {
        if (IHistorySource* source = ConnectSource(chosen->m_pComponent, chosen->m_strHint)) {
            m_pCurrent = source;
            m_pBar->SetSource(source);
            SetCurrentRow(m_pList->IndexOf(chosen->m_strHint, chosen->m_pComponent));
            Release(source);
        }
        RebuildTraceStyles();
    }
    UpdateGraph(true);
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), m_nTimerInterval, 1);
}

IHistorySource* CHistoryGraphTool::ConnectSource(IZarvoComponent* component, const QString& hint)
{
    if (!component)
        return nullptr;
    IZarvoInterface* object = component->Connect(GetComponentInterface(), IID_IHistorySource, hint);
    auto* source = dynamic_cast<IHistorySource*>(object);
    if (object && !source)
        --object->m_nRefCount;
    return source;
}

void CHistoryGraphTool::Release(IHistorySource* source)
{
    if (source)
        --source->m_nRefCount;
}

void CHistoryGraphTool::SetCurrentRow(int row)
{
    const QSignalBlocker blocker(m_pList);
    m_pList->setCurrentRow(row);
}

void CHistoryGraphTool::TimerTick()
{
    m_pBar->Refresh();
    UpdateSourceList();
    UpdateGraph(false);
}

void CHistoryGraphTool::SetMode(bool live)
{
    if (!live)
        m_combined.StopRecording();
}

void CHistoryGraphTool::ComponentChanged(IZarvoComponent* component)
{
    if (m_pCurrent && m_pBar && m_pCurrent->GetComponent() == component)
        m_pBar->Refresh();
}

void CHistoryGraphTool::ComponentRemoved(IZarvoComponent* component)
{
    // The device left the scene (a mode switch removes none, a scene cleared
    // takes the plot too): its sources go with their ticks for good, also
    // from the next save, and a later tool at its address takes none of them.
    for (IHistorySource* member : m_combined.GetSources())
        if (member->GetComponent() == component)
            m_combined.RemoveSource(member);
    m_pendingTicks.removeIf([component](const CPendingTick& tick) { return tick.component == component; });
    if (m_xAwaySource.m_pComponent == component)
        m_xAwaySource.Set(nullptr, QString());
    if (!m_pBar)
        return;
    // Unticked first: the refresh keeps the ticks of sources that only left the list.
    const QVector<TunableListEntry>& entries = m_pList->GetEntries();
    for (int row = 0; row < entries.size(); ++row)
        if (entries[row].component == component && entries[row].checked)
            m_pList->SetChecked(row, false);
    m_pBar->DropComponent(component);
    // The plotted source goes with its component even when the bar held another.
    if (!m_bCombined && m_pCurrent && m_pCurrent->GetComponent() == component)
        m_pCurrent = nullptr;
    UpdateSourceList();
}

void CHistoryGraphTool::InterfaceReleased(IZarvoInterface* iface)
{
    if (m_bCombined)
        for (IHistorySource* member : m_combined.GetSources())
            m_combined.RemoveSource(member);
    if (m_pBar && iface && iface == m_pBar->GetSource())
        m_pBar->SetSource(nullptr);
    // Not inside the framework's broadcast that brought the news.
    QMetaObject::invokeMethod(this, &CHistoryGraphTool::RemoveSelf, Qt::QueuedConnection);
}

void CHistoryGraphTool::RemoveSelf()
{
    // Removal announces itself to every component, this one included.
    if (m_bRemoving || !m_pFramework)
        return;
    m_bRemoving = true;
    m_pFramework->RemoveComponent(GetComponentInterface());
}

IZarvoInterface* CHistoryGraphTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    if (iid == IID_TickedHistorySource) {
        TakeTickDevice(provider, hint);
        return nullptr;
    }
    if (iid != IID_IHistorySource)
        return nullptr;
    // The scene records the ticks' devices before the plot's source.
    m_bHoldTicks = false;
    UpdateSourceList();
    if (m_pCurrent)
        m_pBar->SetSource(nullptr);
    m_xAwaySource.Set(nullptr, QString());
    // Earlier scenes record a combined plot by its own combined source (the
    // only one it can have): the scene's ticks name the members.
    if (provider == GetComponentInterface()) {
        const QList<IHistorySource*> members = m_combined.GetSources();
        if (members.isEmpty()) {
            // The ticks come back together as their sources are offered.
            ClearPlot();
            UpdateGraph(true);
            return nullptr;
        }
        PlotChosenSource(members.first(), members.first()->GetComponent(), members.first()->GetName());
        return &m_xHistorySource;
    }
    IHistorySource* source = ConnectSource(provider, hint);
    if (!source) {
        // Not offered yet: the plot is on it once it is.
        m_xAwaySource.Set(provider, hint);
        return nullptr;
    }
    PlotChosenSource(source, provider, hint);
    // The scene's connection stays on the plot's record until it is replaced.
    Release(source);
    return source;
}

void CHistoryGraphTool::PlotChosenSource(IHistorySource* source, IZarvoComponent* component, const QString& hint)
{
    const int row = m_pList->IndexOf(hint, component);
    m_bCombined = row >= 0 && m_pList->GetEntries()[row].checked;
    if (m_bCombined) {
        m_combined.AddSource(source);
        m_combined.SetCurrentSource(source);
        m_pCurrent = &m_xHistorySource;
    } else {
        m_pCurrent = source;
    }
    m_pBar->SetSource(source);
    SetCurrentRow(row);
    RebuildTraceStyles();
    UpdateGraph(true);
}

bool CHistoryGraphTool::ClearPlot()
{
    m_bCombined = false;
    m_pBar->SetSource(nullptr);
    {
        const QSignalBlocker blocker(m_pList);
        m_pList->clearSelection();
    }
    const bool hadSource = m_pCurrent != nullptr;
    m_pCurrent = nullptr;
    return hadSource;
}

IHistorySource* CHistoryGraphTool::OwnSource()
{
    IHistorySource* member = m_bCombined ? m_combined.GetCurrentSource() : nullptr;
    return member ? member : m_pCurrent;
}

bool CHistoryGraphTool::CPendingTick::Matches(const TunableListEntry& entry) const
{
    return entry.hint == hint && (component ? entry.component == component : entry.name == name);
}

QString CHistoryGraphTool::CPendingTick::Text() const
{
    return hint + QLatin1Char('\t') + name;
}

bool CHistoryGraphTool::CPendingTick::Read(const QString& text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return false;
    hint = text.left(tab);
    name = text.mid(tab + 1);
    return true;
}

void CHistoryGraphTool::TakeTickDevice(IZarvoComponent* device, const QString& text)
{
    CPendingTick tick;
    if (!device || !tick.Read(text))
        return;
    tick.component = device;
    // The device replaces the match by name; the same source of another
    // device is a tick of its own.
    for (CPendingTick& pending : m_pendingTicks) {
        if (pending.component == device && pending.hint == tick.hint)
            return;
        if (!pending.component && pending.hint == tick.hint && pending.name == tick.name) {
            pending.component = device;
            return;
        }
    }
    m_pendingTicks.append(tick);
}

void CHistoryGraphTool::SceneLoaded()
{
    // A plot on no source: no connection of its own ended the scene's ticks.
    if (!m_bHoldTicks)
        return;
    m_bHoldTicks = false;
    UpdateSourceList();
}

void CHistoryGraphTool::GetConnections(QList<IZarvoInterface*>& connections)
{
    // Each tick by its device first, so that an Open knows every tick's
    // device before it puts the plot on its source. The ticks without a
    // device in the scene are kept by hint and name alone.
    m_tickConnections.clear();
    const auto record = [this](const CPendingTick& tick) {
        const QString text = tick.Text();
        const bool known =
            std::any_of(m_tickConnections.cbegin(), m_tickConnections.cend(), [&](const XRecordedConnection& c) {
                return c.m_pComponent == tick.component && c.m_strHint == text;
            });
        if (tick.component && !known)
            m_tickConnections.emplace_back(IID_TickedHistorySource, tick.component, text);
    };
    if (m_pList)
        for (const TunableListEntry& entry : m_pList->GetEntries())
            if (entry.checked)
                record({entry.component, entry.hint, entry.name});
    for (const CPendingTick& tick : std::as_const(m_pendingTicks))
        record(tick);
    for (XRecordedConnection& connection : m_tickConnections)
        connections.append(&connection);

    // In combined mode the member the plot is on: the scene's ticks bring the
    // others back, and an Open cannot connect to this plot's combined source.
    if (m_xAwaySource.m_pComponent)
        connections.append(&m_xAwaySource);
    else if (IHistorySource* own = OwnSource())
        connections.append(own);
}

bool CHistoryGraphTool::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    if (!settings || !m_pList)
        return true;
    // The file holds what the list shows, once the list is up to date.
    UpdateSourceList();
    // Each hint and name once: the connections tell same-named sources of
    // two devices apart.
    QStringList written;
    const auto write = [&](const CPendingTick& tick) {
        const QString value = tick.Text();
        if (!written.contains(value)) {
            written.append(value);
            settings->append({TickedSourceKey, value});
        }
    };
    for (const TunableListEntry& entry : m_pList->GetEntries())
        if (entry.checked)
            write({entry.component, entry.hint, entry.name});
    // Ticks whose sources are not on offer now stay.
    for (const CPendingTick& tick : std::as_const(m_pendingTicks))
        write(tick);
    return true;
}

bool CHistoryGraphTool::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    m_pendingTicks.clear();
    for (const auto& [key, value] : settings) {
        CPendingTick tick;
        if (key != TickedSourceKey || !tick.Read(value))
            continue;
        const bool known = std::any_of(m_pendingTicks.cbegin(), m_pendingTicks.cend(), [&](const CPendingTick& t) {
            return t.hint == tick.hint && t.name == tick.name;
        });
        if (!known)
            m_pendingTicks.append(tick);
    }
    // The scene's connections, made once every component is there, name the
    // ticks' devices: until then no source takes a tick by its name.
    m_bHoldTicks = true;
    return true;
}

bool CHistoryGraphTool::UpdateSourceList()
{
    if (!m_pFramework || !m_pList)
        return false;
    const QList<CConnectionCandidate> candidates = m_pFramework->GetConnectionCandidates(IID_IHistorySource, 1);
    IHistorySource* barSource = m_pBar->GetSource();
    IZarvoComponent* barComponent = barSource ? barSource->GetComponent() : nullptr;
    const QString barName = barSource ? barSource->GetName() : QString();
    bool barGone = true;
    bool changed = false;
    // The source the plot is on, noted before the refresh can drop it; never
    // the plot's own combined source.
    IHistorySource* own = OwnSource();
    IZarvoComponent* ownComponent = own && own != &m_xHistorySource ? own->GetComponent() : nullptr;
    const QString ownHint = ownComponent ? own->GetName() : QString();
    bool ownOffered = false;
    bool awayOffered = false;

    const QVector<TunableListEntry>& old = m_pList->GetEntries();
    QVector<TunableListEntry> entries;
    QList<QPair<IZarvoComponent*, QString>> returned;
    for (const CConnectionCandidate& candidate : candidates) {
        if (barSource && candidate.m_pComponent == barComponent && candidate.m_strHint == barName)
            barGone = false;
        ownOffered |= candidate.m_pComponent == ownComponent && candidate.m_strHint == ownHint;
        awayOffered |= candidate.m_pComponent == m_xAwaySource.m_pComponent && m_xAwaySource.m_pComponent
                       && candidate.m_strHint == m_xAwaySource.m_strHint;
        const auto found = std::find_if(old.cbegin(), old.cend(), [&](const TunableListEntry& e) {
            return e.component == candidate.m_pComponent && e.hint == candidate.m_strHint
                   && e.name == candidate.m_strName;
        });
        TunableListEntry entry;
        if (found != old.cend()) {
            entry = *found;
        } else {
            entry.component = candidate.m_pComponent;
            entry.hint = candidate.m_strHint;
            entry.name = candidate.m_strName;
            changed = true;
        }
        // Any listed source takes its pending tick: a scene's ticks may be
        // read after the list was filled.
        if (!m_bHoldTicks
            && m_pendingTicks.removeIf([&](const CPendingTick& tick) { return tick.Matches(entry); }) > 0)
            returned.append({entry.component, entry.hint});
        if (IHistorySource* source = ConnectSource(entry.component, entry.hint)) {
            const int state = source->GetRecordingState();
            entry.locked = state == HistoryRecording || state == HistoryAutoLogging || state == HistoryFileData;
            Release(source);
        }
        entries.append(entry);
    }

    if (changed || candidates.size() != m_candidates.size()) {
        for (const CConnectionCandidate& stored : m_candidates) {
            const bool stays = std::any_of(candidates.cbegin(), candidates.cend(), [&](const CConnectionCandidate& c) {
                return c.m_pComponent == stored.m_pComponent && c.m_strHint == stored.m_strHint;
            });
            if (stays)
                continue;
            const auto ticked = std::find_if(old.cbegin(), old.cend(), [&](const TunableListEntry& e) {
                return e.component == stored.m_pComponent && e.hint == stored.m_strHint && e.checked;
            });
            if (ticked != old.cend()
                && std::none_of(m_pendingTicks.cbegin(), m_pendingTicks.cend(),
                                [&](const CPendingTick& tick) { return tick.Matches(*ticked); }))
                m_pendingTicks.append({ticked->component, ticked->hint, ticked->name});
            m_combined.RemoveSource(m_combined.FindSource(stored.m_pComponent, stored.m_strHint));
        }
        m_candidates = candidates;
    }
    {
        // A row the refresh takes away moves the list's current row: no choice of the user's.
        const QScopedValueRollback<bool> refreshing(m_bRefreshingList, true);
        m_pList->SetEntries(entries);
    }
    returned = ShowReturnedTicks(returned);
    // Gone only until its device reports: the plot stays on it. A source
    // the user chose meanwhile replaces it, the refresh's own choices do not.
    if (ownComponent && !ownOffered && !m_xAwaySource.m_pComponent) {
        m_xAwaySource.Set(ownComponent, ownHint);
    }

    // In combined mode the member the plot is on may go while the bar holds
    // another: the first remaining member takes its place, the others stay
    // plotted with it.
    const QList<IHistorySource*> members = m_combined.GetSources();
    const bool memberGone = m_bCombined && !m_combined.GetCurrentSource();
    if (memberGone && !barGone && !members.isEmpty()) {
        m_combined.SetCurrentSource(members.first());
        SetCurrentRow(m_pList->IndexOf(members.first()->GetName(), members.first()->GetComponent()));
    } else if (barGone || memberGone) {
        if (m_bCombined && !members.isEmpty()) {
            IHistorySource* first = members.first();
            m_combined.SetCurrentSource(first);
            m_pBar->SetSource(first);
            m_pCurrent = first;
            SetCurrentRow(m_pList->IndexOf(first->GetName(), first->GetComponent()));
            if (m_combined.GetSources() != m_styledMembers)
                RebuildTraceStyles();
            UpdateGraph(true);
        } else {
            // Without a source every tick would only draw the same empty graph.
            if (ClearPlot() || barSource)
                UpdateGraph(true);
        }
    }
    // Members gone or back: the traces are drawn anew, each member in its own
    // colours.
    const bool tookBack = TakeBackTicks(returned);
    if (awayOffered) {
        IZarvoComponent* component = m_xAwaySource.m_pComponent;
        const QString hint = m_xAwaySource.m_strHint;
        m_xAwaySource.Set(nullptr, QString());
        if (IHistorySource* source = ConnectSource(component, hint)) {
            PlotChosenSource(source, component, hint);
            Release(source);
            return changed;
        }
    }
    if (m_bCombined && (tookBack || m_combined.GetSources() != m_styledMembers)) {
        RebuildTraceStyles();
        UpdateGraph(true);
    }
    return changed;
}

QList<QPair<IZarvoComponent*, QString>>
CHistoryGraphTool::ShowReturnedTicks(QList<QPair<IZarvoComponent*, QString>> returned)
{
    const QVector<TunableListEntry>& entries = m_pList->GetEntries();
    auto ticked = std::count_if(entries.cbegin(), entries.cend(), [](const TunableListEntry& e) { return e.checked; });
    returned.removeIf([&](const QPair<IZarvoComponent*, QString>& key) {
        const int row = m_pList->IndexOf(key.second, key.first);
        if (row < 0)
            return true;
        if (entries[row].checked)
            return false;
        if (ticked >= CTunableListBox::MaxChecked)
            return true;
        m_pList->SetChecked(row, true);
        ++ticked;
        return false;
    });
    return returned;
}

bool CHistoryGraphTool::TakeBackTicks(const QList<QPair<IZarvoComponent*, QString>>& returned)
{
    IHistorySource* first = nullptr;
    for (const auto& [component, hint] : returned) {
        IHistorySource* source = ConnectSource(component, hint);
        if (!source)
            continue;
        m_combined.AddSource(source);
        if (!first)
            first = source;
        Release(source);
    }
    if (!first)
        return false;
    // A plot that lost the sources it showed shows them together again.
    if (!m_bCombined && !m_pCurrent) {
        m_combined.SetCurrentSource(first);
        m_bCombined = true;
        m_pBar->SetSource(first);
        SetCurrentRow(m_pList->IndexOf(first->GetName(), first->GetComponent()));
    }
    if (m_bCombined)
        m_pCurrent = &m_xHistorySource;
    return true;
}

void CHistoryGraphTool::RebuildTraceStyles()
{
    for (std::vector<TracePoint>& buffer : m_traceBuffers)
        buffer.clear();
    m_traceStyles.clear();
    m_styledMembers = m_bCombined ? m_combined.GetSources() : QList<IHistorySource*>();
    auto append = [this](IHistorySource* source, int times) {
        if (SourceTraceStyle* style = SourceTraceStyles::Find(source->GetComponent(), source->GetName()))
            m_traceStyles.insert(m_traceStyles.end(), times, style);
    };
    if (m_bCombined) {
        for (IHistorySource* member : m_combined.GetSources())
            append(member, 1);
    } else if (m_pCurrent) {
        const QList<CHistoryTraceInfo> traces = m_pCurrent->GetTraces();
        if (!traces.isEmpty())
            append(m_pCurrent, qMax(0, traces.first().seriesCount));
    }
}

void CHistoryGraphTool::SetTraceStyle(int trace, const QColor& color, int width)
{
    if (trace < 0 || trace >= GenericGraph::TraceCount)
        return;
    GenericGraphColorScheme scheme = m_graph.GetColorScheme();
    scheme.traceLineColor[trace] = color;
    scheme.traceLineWidth[trace] = width;
    m_graph.SetColorScheme(scheme);
}

void CHistoryGraphTool::UpdateGraph(bool force)
{
    if (!m_pGraphCtrl)
        return;
    if (!m_pCurrent) {
        if (force) {
            m_graph.SetYRange(0, 0);
            m_graph.SetXRange(0, 0);
            m_graph.SetViewRange(0, 0, false);
            m_graph.SetStartTime(QDateTime());
            m_pGraphCtrl->update();
        }
        return;
    }
    const int state = m_pCurrent->GetRecordingState();
    if (!force && state != HistoryRecording && state != HistoryAutoLogging)
        return;

    // A source without a trace shows an empty graph with its names.
    const QList<CHistoryTraceInfo> traces = m_pCurrent->GetTraces();
    const CHistoryTraceInfo first = traces.isEmpty() ? CHistoryTraceInfo() : traces.first();
    for (size_t i = 0; i < m_traceStyles.size(); ++i) {
        const SourceTraceStyle* style = m_traceStyles[i];
        SetTraceStyle(int(2 * i), style->colorA, style->widthA);
        SetTraceStyle(int(2 * i + 1), style->colorB, style->widthB);
    }

    // The plot has 16 trace buffers: a file may claim more series.
    const int seriesCount = std::clamp(first.seriesCount, 0, int(GenericGraph::TraceCount));
    qint64 start = CTimeStamp::Now().GetTicks();
    qint64 end = 0;
    for (int s = 0; s < seriesCount; ++s) {
        QString label;
        m_pCurrent->GetSamples(0, s, 0, 0, &m_times[s], &m_values[s], &label);
        if (!m_times[s].isEmpty()) {
            start = std::min(start, m_times[s].first());
            end = std::max(end, m_times[s].last());
        }
    }
    if (end >= start) {
        start = start / TicksPerSecond * TicksPerSecond;
        end = (end / TicksPerSecond + 1) * TicksPerSecond;
    } else {
        start = end = 0;
    }

    float xmax = 0;
    for (int j = 0; j < GenericGraph::TraceCount; ++j) {
        std::vector<TracePoint>& buffer = m_traceBuffers[j];
        buffer.clear();
        if (j < seriesCount) {
            const QVector<qint64>& times = m_times[j];
            const QVector<float>& values = m_values[j];
            const qsizetype count = std::min(times.size(), values.size());
            buffer.reserve(count);
            for (qsizetype k = 0; k < count; ++k) {
                const float x = float(CTimeStamp::TicksToMs(times[k] - start) * 0.001);
                // The graph breaks the line at a point without a level.
                if (k > 0 && FollowsGap(times, count, k))
                    buffer.push_back({buffer.back().x, std::numeric_limits<float>::quiet_NaN()});
                buffer.push_back({x, values[k]});
            }
            if (!buffer.empty())
                xmax = std::max(xmax, std::floor(buffer.back().x));
        }
        m_graph.SetTraceData(j, &buffer);
    }
    if (start != 0)
        m_graph.SetStartTime(CTimeStamp(start).ToDateTime(true));
    m_graph.SetYRange(first.minimum, first.maximum);
    m_graph.SetXRange(0, xmax);
    m_pGraphCtrl->UpdateScrollBar();

    std::vector<GenericGraphMarker> markers;
    if (start != 0) {
        for (const CHistoryAnnotation& annotation : m_pCurrent->GetAnnotations()) {
            GenericGraphMarker marker;
            marker.position = CTimeStamp::TicksToMs(annotation.time - start) * 0.001;
            marker.width = xmax * 0.02;
            marker.text = annotation.text;
            marker.fillColor = MarkerFill;
            marker.tagColor = MarkerFill;
            marker.lineColor = MarkerLine;
            markers.push_back(marker);
        }
    }
    m_graph.SetMarkers(markers);

    GenericGraphInfoLines info;
    QString sourceName;
    QString fileName;
    m_pCurrent->GetNames(&sourceName, &fileName);
    if (!fileName.isEmpty())
        info.emplace_back(tr("File"), fileName);
    if (!sourceName.isEmpty())
        info.emplace_back(tr("Scanner"), sourceName);
    const QString format = QStringLiteral("MM/dd/yy hh:mm:ss");
    if (start != 0)
        info.emplace_back(tr("Start Time"), CTimeStamp(start).ToString(format));
    if (end != 0)
        info.emplace_back(tr("End Time"), CTimeStamp(end).ToString(format));
    m_graph.SetInfoLines(info);
    m_pGraphCtrl->update();
}

qint64 CHistoryGraphTool::GetMarkTime()
{
    if (!m_pCurrent)
        return 0;
    float xmin = 0;
    float xmax = 0;
    m_graph.GetXRange(xmin, xmax);
    if (xmin == 0 && xmax == 0)
        return 0;
    float from = 0;
    float to = 0;
    bool autoScroll = false;
    m_graph.GetViewRange(&from, &to, &autoScroll);
    const int state = m_pCurrent->GetRecordingState();
    const bool recording = state == HistoryRecording || (state == HistoryAutoLogging && IsLive());
    if (recording && (autoScroll || std::fabs(xmax - to) <= 0.001f)) {
        const qint64 now = CTimeStamp::Now().GetTicks();
        if (now != 0)
            return now;
    }
    // Otherwise the centre of the window shown.
    const double centreSeconds = (double(from) + double(to)) / 2;
    return StartTicks(m_graph.GetStartTime()) + CTimeStamp::MsToTicks(qint64(centreSeconds * 1000));
}

void CHistoryGraphTool::WriteAnnotations(const QList<CHistoryAnnotation>& annotations)
{
    m_pCurrent->SetAnnotations(annotations);
    UpdateGraph(true);
}

void CHistoryGraphTool::slotMarkGraph()
{
    const qint64 time = GetMarkTime();
    if (time == 0)
        return;
    float xmin = 0;
    float xmax = 0;
    m_graph.GetXRange(xmin, xmax);
    CHistoryAnnotation annotation;
    annotation.time = time;
    CAnnotationDlg dialog(&annotation, true, m_pFramework ? m_pFramework->GetMainWindow() : nullptr);
    if (ZarvoPrompt::Instance().ExecDialog(&dialog) != QDialog::Accepted || (xmin == 0 && xmax == 0))
        return;
    // The source may have gone while the dialog was open.
    if (!m_pCurrent)
        return;
    QList<CHistoryAnnotation> annotations = m_pCurrent->GetAnnotations();
    annotations.append(annotation);
    WriteAnnotations(annotations);
}

void CHistoryGraphTool::slotEditMarker(int marker)
{
    if (!m_pCurrent)
        return;
    QList<CHistoryAnnotation> annotations = m_pCurrent->GetAnnotations();
    if (marker >= 0 && marker < annotations.size()) {
        CHistoryAnnotation edited = annotations[marker];
        CAnnotationDlg dialog(&edited, false, m_pFramework ? m_pFramework->GetMainWindow() : nullptr);
        if (ZarvoPrompt::Instance().ExecDialog(&dialog) != QDialog::Accepted || !m_pCurrent)
            return;
        annotations = m_pCurrent->GetAnnotations();
        if (marker < annotations.size())
            annotations[marker] = edited;
    }
    WriteAnnotations(annotations);
}

void CHistoryGraphTool::slotDeleteMarker(int marker)
{
    if (!m_pCurrent)
        return;
    QList<CHistoryAnnotation> annotations = m_pCurrent->GetAnnotations();
    if (marker >= 0 && marker < annotations.size())
        annotations.removeAt(marker);
    WriteAnnotations(annotations);
}

void CHistoryGraphTool::slotMoveMarker(int marker, double x)
{
    if (!m_pCurrent)
        return;
    QList<CHistoryAnnotation> annotations = m_pCurrent->GetAnnotations();
    if (marker >= 0 && marker < annotations.size())
        annotations[marker].time =
            StartTicks(m_graph.GetStartTime()) + CTimeStamp::MsToTicks(static_cast<qint64>(x * 1000));
    WriteAnnotations(annotations);
}

void CHistoryGraphTool::slotUpdateGraph()
{
    UpdateSourceList();
    UpdateGraph(true);
}

std::pair<IZarvoComponent*, QString> CHistoryGraphTool::KeptSource()
{
    if (m_xAwaySource.m_pComponent)
        return {m_xAwaySource.m_pComponent, m_xAwaySource.m_strHint};
    IHistorySource* own = OwnSource();
    return own ? std::pair(own->GetComponent(), own->GetName()) : std::pair<IZarvoComponent*, QString>();
}

void CHistoryGraphTool::MarkSceneOnOtherSource(const std::pair<IZarvoComponent*, QString>& before)
{
    if (!m_bRefreshingList && KeptSource() != before && m_pFramework)
        m_pFramework->SetModified(true);
}

void CHistoryGraphTool::slotSelectionChanged(const TunableListEntry& entry)
{
    // The scene keeps the source the plot is on.
    const auto keep = qScopeGuard([this, before = KeptSource()] { MarkSceneOnOtherSource(before); });
    const int row = m_pList->IndexOf(entry.hint, entry.component);
    if (row < 0 || row >= m_candidates.size())
        return;
    // The user's choice: it replaces a source the plot waits for, and the
    // next save holds this tick as the list shows it.
    m_xAwaySource.Set(nullptr, QString());
    m_pendingTicks.removeIf([&entry](const CPendingTick& tick) { return tick.Matches(entry); });
    const CConnectionCandidate& candidate = m_candidates[row];
    IHistorySource* source = ConnectSource(candidate.m_pComponent, candidate.m_strHint);
    const bool currentRow = row == m_pList->currentRow();
    if (entry.checked) {
        m_combined.AddSource(source);
        if (currentRow && source) {
            m_combined.SetCurrentSource(source);
            m_pCurrent = &m_xHistorySource;
            m_bCombined = true;
        }
    } else {
        m_combined.RemoveSource(source);
        if (currentRow) {
            m_pCurrent = source;
            m_bCombined = false;
        }
    }
    m_pBar->SetSource(source);
    Release(source);
    RebuildTraceStyles();
    UpdateGraph(true);
}

void CHistoryGraphTool::slotSourceChanged(TunableListEntry* entry)
{
    const auto keep = qScopeGuard([this, before = KeptSource()] { MarkSceneOnOtherSource(before); });
    m_xAwaySource.Set(nullptr, QString());
    if (entry) {
        const int row = m_pList->IndexOf(entry->hint, entry->component);
        if (row < 0 || row >= m_candidates.size())
            return;
        IHistorySource* source = ConnectSource(m_candidates[row].m_pComponent, m_candidates[row].m_strHint);
        if (source && source == m_pCurrent) {
            Release(source);
            return;
        }
        m_pBar->SetSource(source);
        if (entry->checked) {
            m_combined.SetCurrentSource(source);
            if (m_pCurrent != &m_xHistorySource) {
                m_bCombined = true;
                m_pCurrent = &m_xHistorySource;
            }
        } else {
            m_bCombined = false;
            m_pCurrent = source;
        }
        Release(source);
    } else {
        m_bCombined = false;
        m_pBar->SetSource(nullptr);
        m_pCurrent = nullptr;
    }
    RebuildTraceStyles();
    UpdateGraph(true);
}

void CHistoryGraphTool::slotPrint()
{
    Print(true);
}

void CHistoryGraphTool::slotZoom(int direction)
{
    if (direction < 0)
        m_pGraphCtrl->slotZoomOut();
    else if (direction > 0)
        m_pGraphCtrl->slotZoomIn();
}

void CHistoryGraphTool::PreparePrinting(const QRect*, double, double, int* pageCount)
{
    // The plot stands still while it is on paper.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 1);
    if (pageCount)
        *pageCount = 1;
}

bool CHistoryGraphTool::PrintPage(QPainter* painter, int)
{
    m_graph.Print(painter);
    return true;
}

void CHistoryGraphTool::EndPrinting(QPrinter*, QPainter*)
{
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), m_nTimerInterval, 1);
}

void CHistoryGraphTool::closeEvent(QCloseEvent* event)
{
    // The framework deletes this window: never inside its own event handler.
    event->ignore();
    QMetaObject::invokeMethod(this, &CHistoryGraphTool::RemoveSelf, Qt::QueuedConnection);
}

void CHistoryGraphTool::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        QMetaObject::invokeMethod(this, &CHistoryGraphTool::RemoveSelf, Qt::QueuedConnection);
        return;
    }
    CToolControl::keyPressEvent(event);
}

QList<int> CHistoryGraphTool::DropRows(const QMimeData* data) const
{
    QList<int> rows;
    const QByteArray address = data->data(QString::fromLatin1(ComponentFormat));
    // Only compared with the listed components, never followed.
    if (address.size() != 8 || !m_pList)
        return rows;
    const quint64 component = qFromLittleEndian<quint64>(address.constData());
    const QString hint = QString::fromLatin1(data->data(QString::fromLatin1(HintFormat)));
    const QVector<TunableListEntry>& entries = m_pList->GetEntries();
    for (int row = 0; row < entries.size(); ++row)
        if (quint64(reinterpret_cast<quintptr>(entries[row].component)) == component && entries[row].hint == hint)
            rows.append(row);
    return rows;
}

void CHistoryGraphTool::dragEnterEvent(QDragEnterEvent* event)
{
    if (DropRows(event->mimeData()).isEmpty())
        event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void CHistoryGraphTool::dropEvent(QDropEvent* event)
{
    for (int row : DropRows(event->mimeData()))
        m_pList->ToggleCheck(row);
    event->accept();
}
