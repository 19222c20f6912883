/*
 * Builds the receiver tool as a framework component. The constructor fills the component
 * description, makes both channels' adapters and registers the interface objects. Initialize then
 * binds the tool to the band manager, the link and the prototypes it can open views with.
 * Attachment moves values between three stores: m_reported is what the device said, m_target is
 * what is to be programmed, and m_sceneValues is what stands in until the device reports.
 * SetAttached and DeviceLost shuffle these stores so that edits not yet sent survive a loss. Most
 * entry points lock m_mutex first; the row click handlers release it before removing components or
 * opening a popup.
 */
#include "CCalvexTool.h"

#include "BandManager.h"
#include "CBandManagerConnection.h"
#include "CCalvexChannelAdapters.h"
#include "CCalvexGlobals.h"
#include "CCalvexRowImages.h"
#include "IBandManager.h"
#include "IRavikSender.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "TextConversions.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <iterator>

GUID CCalvexTool::XCalvexTool::GetInterfaceId() { return IID_ICalvexTool; }
GUID CCalvexTool::XRavikListener::GetInterfaceId() { return IID_IRavikListener; }
GUID CCalvexTool::XSummarySource::GetInterfaceId() { return IID_ISummarySource; }
GUID CCalvexTool::XAlertSource::GetInterfaceId() { return IID_IAlertSource; }

QList<CAlertInfo> CCalvexTool::XAlertSource::GetAlerts()
{
    // Locking the owner makes the returned list one consistent snapshot against device lines
    // arriving on the link thread.
    QMutexLocker locker(&m_pOwner->m_mutex);
    QList<CAlertInfo> alerts;
    m_pOwner->BuildAlerts(-1, &alerts);
    return alerts;
}

// Construction and destruction

CCalvexTool::CCalvexTool(QWidget* parent)
    : CToolControl(parent)
{
    m_description.m_classId = CLSID_CalvexTool;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    // Min and max width are both 200, so the width is fixed; the height may range from 100 to 300.
    m_description.m_nMinWidth = 200;
    m_description.m_nMinHeight = 100;
    m_description.m_nMaxWidth = 200;
    m_description.m_nMaxHeight = 300;
    // An initializer longer than WindowFlagCount would not compile, and a shorter one zero-fills
    // the rest of the array.
    const quint8 flags[CComponentDescription::WindowFlagCount] = {0, 0, 1, 1, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    // Both channels get all four adapters up front, whether the model later reports one channel or
    // two.
    for (int channel = 0; channel < 2; ++channel) {
        m_channelConnections[channel] = std::make_unique<CCalvexConnection>(this, channel);
        m_historyConnections[channel] = std::make_unique<CHistoryConnection>(this, channel);
        m_scannerConnections[channel] = std::make_unique<CScannerConnection>(this, channel);
        m_tunerConnections[channel] = std::make_unique<CTunerConnection>(this, channel);
    }
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    // The first channel stands for the box when a component asks whether any
    // receiver channel exists.
    m_providedInterfaces.insert(IID_ICalvexChannel, m_channelConnections[0].get());
    m_providedInterfaces.insert(IID_IRavikListener, &m_xRavikListener);
    m_providedInterfaces.insert(IID_ISummarySource, &m_xSummarySource);
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
    m_providedInterfaces.insert(IID_ICalvexTool, &m_xCalvexTool);

    CreateMenuObjects();
    // Called only for its side effect: the first tool constructed loads the shared row pictures.
    CCalvexRowImages::Instance();
}

CCalvexTool::~CCalvexTool()
{
    QMutexLocker locker(&m_mutex);
    // Gives back the prototype count that GatherViewEntries raised for each view entry.
    ReleaseViewEntries();
    delete m_pBandConnection;
    m_pBandConnection = nullptr;
    // Drops the count that FindBandManager raised in Initialize; a failed lookup left the pointer
    // null and there is nothing to drop.
    if (m_piGenericBandManager) {
        const int count = --m_piGenericBandManager->m_nRefCount;
        qDebug("released m_piGenericBandManager, count %i", count);
        m_piGenericBandManager = nullptr;
    }
}

void CCalvexTool::CreateMenuObjects()
{
    // Each action has the tool as its Qt parent and is connected to exactly one slot.
    const auto action = [this](const QString& text, auto slot) {
        auto* created = new QAction(text, this);
        connect(created, &QAction::triggered, this, slot);
        return created;
    };
    m_pChannelPropertiesAction = action(tr("Properties..."), &CCalvexTool::slotCalvexProperties);
    m_pBoxPropertiesAction = action(tr("Properties..."), &CCalvexTool::ShowCalvexProperties);
    // Both removal entries run the same slot.
    m_pRemoveInactiveAction = action(tr("Remove Inactive"), &CCalvexTool::ConfirmedDestroy);
    m_pRemoveAction = action(tr("Remove"), &CCalvexTool::ConfirmedDestroy);
    m_pFirmwareAction = action(tr("Firmware Upgrade..."), &CCalvexTool::SoftwareDownload);
    m_pRebootAction = action(tr("Reboot..."), &CCalvexTool::Reboot);
    m_pIdentifyAction = action(tr("Identify..."), &CCalvexTool::Identify);
    m_pRefreshAction = action(tr("Refresh..."), &CCalvexTool::Refresh);

    m_pPopupMenu = new QMenu(this);
    m_pShowMenu = new QMenu(tr("Show..."), this);
    connect(m_pShowMenu->addAction(tr("Show All")), &QAction::triggered, this, &CCalvexTool::slotCalvexShowAll);
    connect(m_pShowMenu->addAction(tr("Show None")), &QAction::triggered, this, &CCalvexTool::slotCalvexShowNone);
    m_pShowMenu->addSeparator();
    // Each show entry is checkable, and triggered passes the new checked state to its bool slot.
    // Nothing here sets the initial check marks.
    const auto show = [this](const QString& text, void (CCalvexTool::*slot)(bool)) {
        QAction* item = m_pShowMenu->addAction(text);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, slot);
    };
    show(tr("Show Device Information"), &CCalvexTool::slotCalvexShowDevice);
    show(tr("Show Band/Group/Channel/TV"), &CCalvexTool::slotCalvexShowGroup);
    show(tr("Show Frequency"), &CCalvexTool::slotCalvexShowFreq);
    show(tr("Show Audio Level"), &CCalvexTool::slotCalvexShowAudio);
    show(tr("Show RF Level"), &CCalvexTool::slotCalvexShowRF);
    show(tr("Show Battery Level"), &CCalvexTool::slotCalvexShowBatt);

    // The entries share one exclusive QActionGroup, so checking one unchecks the others. The group
    // is parented to the menu and is deleted with it, and the entries keep the order of the list.
    const auto sortMenu = [this](const QList<QPair<QString, void (CCalvexTool::*)()>>& items) {
        auto* menu = new QMenu(tr("Sort..."), this);
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        for (const auto& item : items) {
            QAction* entry = menu->addAction(item.first);
            entry->setCheckable(true);
            group->addAction(entry);
            connect(entry, &QAction::triggered, this, item.second);
        }
        return menu;
    };
    m_pChannelSortMenu = sortMenu({{tr("Sort Off"), &CCalvexTool::slotCalvexSortChannelUser},
                                   {tr("Hardware ID"), &CCalvexTool::slotCalvexSortChannelDevice},
                                   {tr("Name"), &CCalvexTool::slotCalvexSortChannelName},
                                   {tr("Band/Group/Channel"), &CCalvexTool::slotCalvexSortChannelGroup},
                                   {tr("Frequency"), &CCalvexTool::slotCalvexSortChannelFreq}});
    m_pBoxSortMenu = sortMenu({{tr("Sort Off"), &CCalvexTool::slotKT7BoxSortChannelUser},
                               {tr("Hardware ID"), &CCalvexTool::slotKT7BoxSortChannelDevice},
                               {tr("Band"), &CCalvexTool::slotKT7BoxSortChannelBand}});
}

// Component operations

bool CCalvexTool::Initialize(const QString& name)
{
    QMutexLocker locker(&m_mutex);
    // The tool joins the global list before the band manager lookup, so even a failed Initialize
    // leaves it listed until Shutdown removes it.
    CCalvexGlobals::Instance().tools.append(&m_xCalvexTool);
    SetName(name);

    // Held with the count FindBandManager raised until the tool goes.
    m_piGenericBandManager = FindBandManager(m_pFramework, IBandManager::FamilyCalvex);
    // Without a band manager of this family, Initialize stops here and the caller gets false. In
    // that case no band connection, sender, scan data or view entries exist.
    if (!m_piGenericBandManager)
        return false;

    m_pBandConnection = new CBandManagerConnection(this, m_piGenericBandManager);
    m_pBandConnection->Rebuild();
    // The link asks for our listener in the same exchange: from now on every
    // device line reaches OnMessage.
    m_pSender = dynamic_cast<IRavikSender*>(ConnectToComponent(IID_IRavikSender));
    CreateScanData();
    GatherViewEntries();

    QSettings settings;
    // The defaults are 100 ms for the device timer and 1000 ms for the history interval when the
    // keys are missing. The history interval is kept in ticks, not milliseconds.
    m_nDeviceTimerInterval = settings.value(QStringLiteral("KT7 Device Timer Interval"), 100).toInt();
    m_nHistoryInterval =
        CTimeStamp::MsToTicks(settings.value(QStringLiteral("KT7 History Interval"), 1000).toInt());

    // In live mode SetMode starts the device timer. In design mode the reported store gets
    // defaults instead, so a design receiver has values to show.
    if (IsLive())
        SetMode(true);
    else
        m_reported.SetDefaults();

    m_bRfAutoLogging = IsRfAutoLogging();
    m_bDebugAlerts = settings.value(QStringLiteral("KT7 Debug Alerts"), false).toBool();
    return true;
}

void CCalvexTool::GatherViewEntries()
{
    // The order matches ViewChannel, ViewHistory and ViewScanner, so kinds[kind] fills
    // m_viewEntries[kind].
    static const GUID kinds[ViewKinds] = {IID_ICalvexChannel, IID_IHistorySource, IID_IScanner};
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IZarvoPrototype, 1)) {
        auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
        if (!prototype || prototype->SupportsInterface(IID_IFileObject, 1))
            continue;
        for (int kind = 0; kind < ViewKinds; ++kind) {
            if (!prototype->SupportsInterface(kinds[kind], 2))
                continue;
            const CComponentInfo info = prototype->GetComponentInfo();
            std::vector<CCalvexViewEntry>& entries = m_viewEntries[kind];
            // A prototype without item texts gives one entry under its own name. One with texts
            // gives an entry per text, with the key at the same index, or an empty key when the
            // key list is shorter (QList::value). Every entry raises the count once, so a
            // prototype offering two kinds with three items each is counted six times.
            if (info.m_itemTexts.isEmpty()) {
                entries.push_back({info.m_strName, QString(), prototype});
                ++prototype->m_nRefCount;
                continue;
            }
            for (int i = 0; i < info.m_itemTexts.size(); ++i) {
                entries.push_back({info.m_itemTexts.at(i), info.m_itemKeys.value(i), prototype});
                ++prototype->m_nRefCount;
            }
        }
    }
}

void CCalvexTool::ReleaseViewEntries()
{
    // Lowers each entry's count exactly once and empties the lists, so a second call does nothing.
    for (std::vector<CCalvexViewEntry>& entries : m_viewEntries) {
        for (const CCalvexViewEntry& entry : entries)
            --entry.prototype->m_nRefCount;
        entries.clear();
    }
}

void CCalvexTool::Shutdown()
{
    QMutexLocker locker(&m_mutex);
    // Sets an interval of 0 for the device timer, the same call SetMode(false) makes.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 2);
    CCalvexGlobals::Instance().tools.removeAll(&m_xCalvexTool);
    // The destructor leaves m_pSender alone, so this is where the tool's reference to the sender
    // is given back.
    if (m_pSender) {
        --m_pSender->m_nRefCount;
        m_pSender = nullptr;
    }
}

bool CCalvexTool::SetOption(int option, int value, int)
{
    QMutexLocker locker(&m_mutex);
    // Any other option is accepted and ignored. Editing is allowed only for values of 1 and up.
    if (option == 4)
        m_bEditingAllowed = value > 0;
    return true;
}

void CCalvexTool::ComponentAdded(IZarvoComponent*)
{
    // Takes the mutex and nothing more, which still waits for any entry point running on another
    // thread.
    QMutexLocker locker(&m_mutex);
}

void CCalvexTool::ComponentRemoved(IZarvoComponent*)
{
    QMutexLocker locker(&m_mutex);
}

void CCalvexTool::ComponentChanged(IZarvoComponent*)
{
    QMutexLocker locker(&m_mutex);
    // Refreshes the cached flag whenever some component changes.
    m_bRfAutoLogging = IsRfAutoLogging();
}

void CCalvexTool::SetMode(bool live)
{
    QMutexLocker locker(&m_mutex);
    // Live mode starts the device timer only with a positive interval. Design mode stops the timer
    // and any recording. Either way the upgrading flag is cleared.
    if (live) {
        if (m_pFramework && m_nDeviceTimerInterval > 0)
            m_pFramework->SetTimerClient(GetComponentInterface(), m_nDeviceTimerInterval, 2);
    } else {
        if (m_pFramework)
            m_pFramework->SetTimerClient(GetComponentInterface(), 0, 2);
        StopRecording();
    }
    m_bUpgrading = false;
}

IZarvoInterface* CCalvexTool::Connect(IZarvoComponent*, GUID iid, const QString& hint)
{
    QMutexLocker locker(&m_mutex);
    int channel = -1;
    // The hint is the channel number a candidate offered. Text that is not a number becomes -1,
    // which gets no channel adapter.
    if (!ParseInt(hint, &channel))
        channel = -1;
    IZarvoInterface* object = nullptr;
    if (iid == IID_ICalvexChannel || iid == IID_IHistorySource || iid == IID_IScanner || iid == IID_ITunable) {
        // Only channels 0 and 1 are served; for any other hint the channel interfaces return null.
        if (channel == 0 || channel == 1)
            object = ChannelAdapter(iid, channel);
    } else if (iid == IID_IRavikListener) {
        object = &m_xRavikListener;
    } else if (iid == IID_ISummarySource) {
        object = &m_xSummarySource;
    } else if (iid == IID_IAlertSource) {
        object = &m_xAlertSource;
    } else if (iid == IID_ICalvexTool) {
        object = &m_xCalvexTool;
    }
    // Each returned object has its count raised once, for the caller to give back.
    if (object)
        ++object->m_nRefCount;
    return object;
}

QList<CConnectionCandidate> CCalvexTool::GetConnectionCandidates(GUID iid, int kind)
{
    QMutexLocker locker(&m_mutex);
    QList<CConnectionCandidate> candidates;
    const bool offered =
        iid == IID_ICalvexChannel || iid == IID_IScanner || iid == IID_ITunable || iid == IID_IHistorySource;
    // Candidates are offered only for kind 1 and the four channel interfaces.
    if (kind != 1 || !offered)
        return candidates;
    const int channels = GetChannelCount();
    // The readiness and band tests sit in the loop condition, so if either fails the list is
    // empty. For example, a ready two-channel model with a known band yields the hints "0" and
    // "1".
    for (int channel = 0; channel < channels && IsDeviceReadyByPing() && IsBandKnown(); ++channel) {
        CConnectionCandidate candidate;
        candidate.m_strName = GetChannelTitle(channel);
        candidate.m_strHint = QString::number(channel);
        candidate.m_pComponent = GetComponentInterface();
        candidates.append(candidate);
    }
    return candidates;
}

bool CCalvexTool::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    QMutexLocker locker(&m_mutex);
    // LoadFromPairs has already put the band into m_reported, so SetBand sees it as non-empty and
    // never overwrites the loaded custom groups with the band's lower edge. The band connection is
    // rebuilt last, after the groups may have changed.
    m_reported.LoadFromPairs(settings);
    m_xCalvexTool.SetBand(m_reported.GetFreqBand());
    m_xCalvexTool.SetModelName(m_reported.GetModelNameText());
    m_xCalvexTool.SetHardwareId(m_reported.GetHardwareId(), false);
    if (m_pBandConnection)
        m_pBandConnection->Rebuild();
    return true;
}

bool CCalvexTool::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    QMutexLocker locker(&m_mutex);
    // Saves the scene's merged view rather than m_reported, so values the device has not reported,
    // or not been sent yet, still reach the file.
    SceneStore().SaveToPairs(settings);
    return true;
}

// The tool as its prototype drives it

void CCalvexTool::SetRavikId(int id)
{
    QMutexLocker locker(&m_mutex);
    // Written under the mutex, but GetRavikId reads the atomic without it.
    m_nRavikId = id;
}

bool CCalvexTool::IsAttached()
{
    QMutexLocker locker(&m_mutex);
    return m_bAttached;
}

void CCalvexTool::SetAttached(bool attach)
{
    QMutexLocker locker(&m_mutex);
    if (attach) {
        // Whatever the tool held (design, scene, last device) is programmed
        // into the device once the device's own values are known; after a
        // loss, what had not reached the device before it went.
        const CCalvexPropertyStore unsent = UnsentSceneValues();
        KeepSceneValues();
        // The target becomes the last reported values with the values still to be sent laid over
        // them.
        m_target = m_reported;
        m_target.OverlayFrom(unsent);
        // The tuning sent is the one the scene's group and channel name.
        AgreeTunings(m_target);
        m_followUpChannels.clear();
        // Everything except the identity is dropped, so the device reports it afresh while the box
        // stays recognised.
        m_reported.ClearExceptIdentity();
        for (int channel = 0; channel < GetChannelCount(); ++channel)
            ResetScanState(channel);
        m_attachTime = CTimeStamp::Now();
        m_nTicksSinceAttach = 0;
        // Stays -1 until a device tick completes the properties after this attach.
        m_nReadyTicks = -1;
    } else {
        // A value the device has not reported, or not been sent yet, is
        // unknown to it, not empty: the scene keeps its own.
        m_reported = SceneStore();
        m_sceneValues.Clear();
        m_target.Clear();
        m_followUpChannels.clear();
        m_outputQueue.clear();
        // The kind list runs in step with the queue, so the two lists are cleared together.
        m_outputKinds.clear();
        m_lastSend = CTimeStamp();
        m_lastPing = CTimeStamp();
        m_lastPropertyCheck = CTimeStamp();
        m_requests.clear();
        m_abandonedSets.clear();
        m_sentWhileSilent.clear();
        m_heldNoticeValues.clear();
        m_bStopping = false;
        // Meter levels are not carried into the scene while the device is away.
        m_reported.ClearMeters();
        RemoveScanStates();
        m_attachTime = CTimeStamp();
        // The custom groups are the scene's now, not those the device reported.
        if (m_pBandConnection)
            m_pBandConnection->Rebuild();
    }
    m_lastHeard = CTimeStamp();
    m_bMetered = false;
    // Whether it comes or goes, the device's values are unknown until it has
    // reported them again: nothing offers to edit them meanwhile.
    m_bReady = false;
    m_bAttached = attach;
}

CCalvexPropertyStore CCalvexTool::UnsentSceneValues() const
{
    CCalvexPropertyStore unsent;
    // Starts from a full copy of the target, then blanks each entry a programming pass would not
    // send. That covers properties unknown to the schema, not settable, or not auto-programmed,
    // and a GROUP_CHAN whose channel was left for a follow-up round.
    unsent.CopyValuesFrom(m_target);
    // Only what a programming pass sends: the rest is the device's to report.
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    for (const auto& entry : m_target.GetEntries()) {
        const CCalvexPropertyDef* definition = schema.Find(entry.first.name);
        const bool followUp = entry.first.name == QLatin1String("GROUP_CHAN")
                              && m_followUpChannels.count(entry.first.channel) != 0;
        if (!definition || !definition->settable || !definition->autoProgram || followUp)
            unsent.SetString(entry.first.name, entry.first.channel, QString());
    }
    return unsent;
}

void CCalvexTool::KeepSceneValues()
{
    m_sceneValues = SceneStore();
    // The identity is the tool's own: what the device reports, or none once
    // the prototype dropped an id that tools shared.
    for (const char* name : {"MODEL_NAME", "FREQ_BAND", "HARDWARE_ID"})
        m_sceneValues.SetString(QLatin1String(name), -1, QString());
}

int CCalvexTool::GetHardwareId()
{
    QMutexLocker locker(&m_mutex);
    return m_reported.GetHardwareId();
}

void CCalvexTool::SetHardwareId(int id, bool program)
{
    QMutexLocker locker(&m_mutex);
    if (program) {
        // With program set, the id is sent first and FLASH after it, both untracked. The local
        // value changes at once either way.
        SendCommand(QStringLiteral("SET HARDWARE_ID %1").arg(id), false);
        SendCommand(QStringLiteral("SET FLASH"), false);
    }
    m_reported.SetHardwareId(id);
}

QString CCalvexTool::GetBandName()
{
    QMutexLocker locker(&m_mutex);
    return m_reported.GetFreqBand();
}

void CCalvexTool::SetBand(const QString& band)
{
    QMutexLocker locker(&m_mutex);
    // Read before the new band is stored: only a tool that had no band gets the design defaults
    // below.
    const bool wasEmpty = m_reported.GetFreqBand().isEmpty();
    m_reported.SetFreqBand(band);
    m_nBandIndex = m_piGenericBandManager ? m_piGenericBandManager->FindBand(band) : -1;
    // An unknown band, or no band manager, leaves the index at -1. The name is stored, but there
    // is no scan setup, description or defaults.
    if (m_nBandIndex < 0)
        return;
    for (int channel = 0; channel < 2; ++channel)
        SetBandScan(m_nBandIndex, channel, -1, 0, -1, -1);
    m_strBandDescription = m_piGenericBandManager->GetBandDescription(m_nBandIndex);
    // Defaults apply only in design mode and only to the first band. A live device reports its own
    // values, and a later band change keeps the earlier ones.
    if (IsLive() || !wasEmpty)
        return;
    // A new design receiver starts at the bottom of its band.
    int low = 0;
    int high = 0;
    m_piGenericBandManager->GetBandRange(m_nBandIndex, &low, &high);
    // Holds the low edge, then the high edge three times. For example, a band from 470000 to
    // 542000 gives {470000, 542000, 542000, 542000}.
    const int limits[4] = {low, high, high, high};
    m_reported.SetBandLimits(limits);
    // Custom groups 1 to 6 each get 60 channels at the low edge. The band connection is rebuilt
    // after the groups change, and then both channels tune to the low edge.
    for (int group = 1; group <= 6; ++group)
        m_reported.SetCustomGroup(group, std::vector<int>(60, low));
    if (m_pBandConnection)
        m_pBandConnection->Rebuild();
    for (int channel = 0; channel < 2; ++channel)
        m_reported.SetFrequency(channel, low);
}

QString CCalvexTool::GetModelName()
{
    QMutexLocker locker(&m_mutex);
    return m_reported.GetModelNameText();
}

void CCalvexTool::SetModelName(const QString& model)
{
    QMutexLocker locker(&m_mutex);
    m_reported.SetModelNameText(model);
}

void CCalvexTool::AddIncompatibility(int code)
{
    QMutexLocker locker(&m_mutex);
    m_incompatibilities.insert(code);
}

void CCalvexTool::DeviceLost()
{
    QMutexLocker locker(&m_mutex);
    // Does nothing when detached, so a repeated loss changes nothing.
    if (!m_bAttached)
        return;
    // Until the device reports again the scene keeps its last known values;
    // what had not reached it (unsent, or sent and not taken) goes to it
    // when it comes back.
    CCalvexPropertyStore unsent = UnsentSceneValues();
    unsent.OverlayFrom(PendingSetValues());
    SetAttached(false);
    KeepSceneValues();
    m_target = unsent;
    m_reported.ClearExceptIdentity();
    m_bUpgrading = false;
}

bool CCalvexTool::IsAnyChannelScanning()
{
    QMutexLocker locker(&m_mutex);
    return IsScanBusy(0) || IsScanBusy(1);
}

void CCalvexTool::SetTransmitterType(int channel, const QString& type)
{
    QMutexLocker locker(&m_mutex);
    m_reported.SetTxType(channel, type);
}

QString CCalvexTool::GetTransmitterType(int channel)
{
    QMutexLocker locker(&m_mutex);
    return m_reported.GetTxType(channel);
}

int CCalvexTool::GetChannelCount() const
{
    // Every loop in this file bounded by the channel count runs zero times without a model. That
    // includes the connection candidates and the scan reset on attach.
    return m_reported.GetModelName();
}

void CCalvexTool::Refresh()
{
    QMutexLocker locker(&m_mutex);
    // The device timer asks for everything again; until the answers come,
    // the scene keeps what the device reported last.
    if (m_bAttached)
        KeepSceneValues();
    m_reported.ClearExceptIdentity();
}

// Summary rows: what the tool itself decides

bool CCalvexTool::RowDoubleClicked(int row)
{
    // Rows 0 and 1 are the channels. Any other row opens the box properties without taking the
    // mutex.
    if (row != 0 && row != 1)
        return ShowCalvexProperties();
    {
        QMutexLocker locker(&m_mutex);
        // A channel already shown in a view needs nothing more; the double click is reported as
        // handled.
        if (!ChannelViews(row).isEmpty())
            return true;
        // The popup reads the channel from m_nContextChannel, and the lock is released before it
        // opens.
        m_nContextChannel = row;
    }
    return createCalvexToolPopup(1040);
}

int CCalvexTool::SetUserSortKey(int row, const QString& key)
{
    QMutexLocker locker(&m_mutex);
    m_reported.SetUserSortKey(row, key);
    // A changed sort key marks the scene as modified, so it is saved.
    if (m_pFramework)
        m_pFramework->SetModified(true);
    return 0;
}

int CCalvexTool::RowClicked(int row)
{
    if (row != 0 && row != 1)
        return -1;
    QList<IZarvoComponent*> views;
    {
        QMutexLocker locker(&m_mutex);
        views = ChannelViews(row);
        // With no view open and no prototype to open one, there is nothing to offer, so the click
        // returns -1 without a popup.
        if (views.isEmpty()) {
            if (m_viewEntries[ViewChannel].empty())
                return -1;
            m_nContextChannel = row;
        }
    }
    // A channel without a view gets the popup to open one; for a viewed channel, the click closes
    // every view of it. Both paths return -1.
    if (views.isEmpty()) {
        createCalvexToolPopup(1040);
        return -1;
    }
    // Removing a component waits for the link's deliveries to it: never with
    // the tool mutex held.
    for (IZarvoComponent* view : views)
        m_pFramework->RemoveComponent(view);
    return -1;
}

QList<IZarvoComponent*> CCalvexTool::ChannelViews(int channel)
{
    QList<IZarvoComponent*> views;
    // Views are found by the ICalvexChannel adapter they hold. A channel without an adapter, or a
    // tool without a framework, gives an empty list.
    IZarvoInterface* adapter = ChannelAdapter(IID_ICalvexChannel, channel);
    if (!adapter || !m_pFramework)
        return views;
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_ICalvexChannel, 2))
        if (component->GetConnections().contains(adapter) && !views.contains(component))
            views.append(component);
    return views;
}
