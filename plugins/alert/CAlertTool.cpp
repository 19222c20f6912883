/*
 * Implements the Alert Manager window: a scroll area holding an AlertListWidget, which is brought
 * into line with the alert record on each timer tick. The list keeps an active header at the top
 * when active alerts exist, with active alerts below it, then a suppressed header followed by the
 * suppressed alerts. UpdateList sets the active header, walks the existing items to drop, move or
 * refresh them, then adds what the record holds but the list lacks. Constructing and destroying a
 * tool counts it in the record, and that count is what lets the prototype collect.
 */
#include "CAlertTool.h"

#include "AlertListWidget.h"
#include "CAlertRecord.h"
#include "IZarvoFramework.h"
#include "ZarvoClock.h"
#include "ZarvoVersion.h"

#include <QCloseEvent>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace
{
// Timer-client kind scaled by the software timer multiplier.
constexpr int SoftwareTimer = 1;
constexpr int DefaultIntervalMs = 250;
// New alerts turn back to the normal font on a repaint at most this far apart.
constexpr qint64 TimedRepaintMs = 1000;
}

CAlertTool::CAlertTool(QWidget* parent)
    : CToolControl(parent)
{
    // Counted at once, so the prototype's next tick collects even before this tool's timer runs.
    CAlertRecord::Instance().AddTool();

    m_strDisplayName = tr("Alert Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_AlertTool;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    const ZarvoVersion version;
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_version[2] = version.GetPart(2);
    m_description.m_version[3] = version.GetPart(3);
    m_description.m_nSortOrder = 300;
    m_description.m_nHelpTopic = 503;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 400;
    m_description.m_nMinWidth = 100;
    m_description.m_nMinHeight = 100;
    m_description.m_nMaxWidth = 400;
    m_description.m_nMaxHeight = 800;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 1, 1, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 19;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 2;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(this);
    // The list takes the scroll area's width, and its height comes from the items' size hints.
    m_pScrollArea->setWidgetResizable(true);
    m_pList = new AlertListWidget(m_pScrollArea);
    m_pList->SetTool(this);
    m_pScrollArea->setWidget(m_pList);
    layout->addWidget(m_pScrollArea);
}

CAlertTool::~CAlertTool()
{
    StopTimer();
    CAlertRecord::Instance().RemoveTool();
}

void CAlertTool::StopTimer()
{
    // Unregisters only once; destruction after Shutdown asks nothing more of the framework.
    if (m_pFramework && m_nPollInterval != -1)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, SoftwareTimer);
    m_nPollInterval = -1;
}

bool CAlertTool::Initialize(const QString& name)
{
    SetName(name);
    // Uses a separate key from the prototype's collection interval, with the same 250 ms default.
    m_nPollInterval = QSettings().value(QStringLiteral("Alert Timer Interval"), DefaultIntervalMs).toInt();
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), m_nPollInterval, SoftwareTimer);
    return true;
}

void CAlertTool::Shutdown()
{
    StopTimer();
}

void CAlertTool::TimerTick()
{
    UpdateList();
}

// Options are ignored but reported as accepted.
bool CAlertTool::SetOption(int, int, int)
{
    return true;
}

int CAlertTool::GetInitializationSteps(const QString&)
{
    return 0;
}

void CAlertTool::ComponentRemoved(IZarvoComponent* component)
{
    // Whoever hears of the removal first purges the record; the list lets the
    // component's alerts go at once, before its address can be reused.
    CAlertRecord::Instance().PurgeComponent(component);
    // The list is brought into line at once, not on the next tick.
    UpdateList();
}

void CAlertTool::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the close.
    emit closed();
    CToolControl::closeEvent(event);
}

void CAlertTool::UpdateList()
{
    // The order of these steps matters: the walk expects any active header at index 0 and tells
    // the sections apart by the suppressed header, and adding missing items relies on the walk
    // having removed stale ones.
    UpdateActiveHeader();
    WalkItems();
    AddMissingItems();
    const qint64 now = ZarvoClock::Current()->MonotonicMs();
    // Refresh lays out and repaints at most once a second, so recent alerts drop back to the
    // normal font.
    if (now - m_nLastRepaintMs > TimedRepaintMs) {
        m_pList->Refresh();
        m_nLastRepaintMs = now;
    }
}

void CAlertTool::UpdateActiveHeader()
{
    const bool haveActive = !CAlertRecord::Instance().ActiveAlerts().empty();
    // A header that is already first stays while active alerts exist and goes when none are left.
    if (m_pList->ItemCount() > 0 && AlertListWidget::IsActiveHeader(m_pList->ItemAlert(0))) {
        if (!haveActive)
            m_pList->RemoveItem(0);
        return;
    }
    if (!haveActive)
        return;
    // Any active header elsewhere is removed before a new one goes in at the top; counting down
    // keeps the indexes of the items not yet checked.
    for (int i = m_pList->ItemCount() - 1; i >= 0; --i)
        if (AlertListWidget::IsActiveHeader(m_pList->ItemAlert(i)))
            m_pList->RemoveItem(i);
    m_pList->InsertItem(AlertListWidget::ActiveHeader(), 0);
}

void CAlertTool::WalkItems()
{
    const CAlertRecord& record = CAlertRecord::Instance();
    const CAlertRecord::AlertSet& active = record.ActiveAlerts();
    const CAlertRecord::AlertSet& suppressed = record.SuppressedAlerts();
    // insertAt holds the suppressed header's index once that header has been seen.
    bool inActiveSection = true;
    int insertAt = -1;
    for (int i = 0; i < m_pList->ItemCount();) {
        const UniqueAlert& item = m_pList->ItemAlert(i);
        if (AlertListWidget::IsActiveHeader(item)) {
            ++i;
            continue;
        }
        if (AlertListWidget::IsSuppressedHeader(item)) {
            inActiveSection = false;
            insertAt = i;
            ++i;
            continue;
        }
        const auto inSuppressed = suppressed.find(item);
        if (inSuppressed != suppressed.end()) {
            if (inActiveSection) {
                // It comes back below the suppressed header.
                m_pList->RemoveItem(i);
                // No ++i here: the removal brings the next item to i.
                continue;
            }
            if (inSuppressed->m_alert.m_strText != item.m_alert.m_strText)
                m_pList->SetItemAlert(i, *inSuppressed);
            ++i;
            continue;
        }
        const auto inActive = active.find(item);
        if (inActive != active.end()) {
            if (inActiveSection) {
                if (inActive->m_alert.m_strText != item.m_alert.m_strText)
                    m_pList->SetItemAlert(i, *inActive);
                ++i;
                continue;
            }
            m_pList->RemoveItem(i);
            // With [A-header, a1, S-header, s1, a2], the active a2 at 4 is removed, then inserted
            // at 2, giving [A-header, a1, a2, S-header, s1]; insertAt becomes 3, the header's new
            // index.
            m_pList->InsertItem(*inActive, insertAt);
            ++insertAt;
            // One out here, one in above: the next item to look at is at i + 1.
            ++i;
            continue;
        }
        // In neither set, so the alert is gone; the next item moves up to i.
        m_pList->RemoveItem(i);
    }
}

void CAlertTool::AddMissingItems()
{
    const CAlertRecord& record = CAlertRecord::Instance();
    CAlertRecord::AlertSet shown;
    int suppressedHeader = -1;
    for (int i = 0; i < m_pList->ItemCount(); ++i) {
        const UniqueAlert& item = m_pList->ItemAlert(i);
        if (AlertListWidget::IsSuppressedHeader(item))
            suppressedHeader = i;
        else if (!AlertListWidget::IsHeader(item))
            shown.insert(item);
    }

    if (!record.SuppressedAlerts().empty()) {
        if (suppressedHeader < 0) {
            m_pList->InsertItem(AlertListWidget::SuppressedHeader(), -1);
            // Appended at the end, after every active item.
            suppressedHeader = m_pList->ItemCount() - 1;
        }
        for (const UniqueAlert& alert : record.SuppressedAlerts())
            if (shown.count(alert) == 0)
                m_pList->InsertItem(alert, -1);
    } else if (suppressedHeader >= 0) {
        // With no suppressed alerts, the header and everything after it go.
        while (m_pList->ItemCount() > suppressedHeader)
            m_pList->RemoveItem(m_pList->ItemCount() - 1);
        suppressedHeader = -1;
    }

    for (const UniqueAlert& alert : record.ActiveAlerts()) {
        if (shown.count(alert) != 0)
            continue;
        if (suppressedHeader >= 0)
            m_pList->InsertItem(alert, suppressedHeader++);
        else
            m_pList->InsertItem(alert, -1);
    }
}
