/*
 * Acts as the KT7 plugin's prototype component. It hands out its four interface objects and builds
 * the Devices menu entries and the two sort submenus. It defines the alert types and seeds their
 * thresholds, and it sets timing values when going live and clears discovery state when going
 * offline. Most shared state lives in the CCalvexGlobals singleton: the tool list, sort orders,
 * show flags, alert filter and intervals. Menus, scene settings and mode switches all read and
 * write that state. Initialize looks up the band manager and makes a station id, Start connects to
 * the sender, and Shutdown and ComponentRemoved drop the references taken.
 */
#include "CCalvexPrototype.h"
#include "CCalvexRowImages.h"

#include "BandManager.h"
#include "CAddMultipleDlg.h"
#include "CCalvexAlertTypes.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "IBandManager.h"
#include "ICalvexTool.h"
#include "IRavikSender.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "TextConversions.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QUuid>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
// The order here must match the pointer array in ShowFlag. SaveSettings and LoadSettings pair the
// name at index i with the flag at index i, so a new flag goes into both at the same position.
const QString ShowNames[] = {QStringLiteral("ShowFreq"),  QStringLiteral("ShowDevice"), QStringLiteral("ShowBatt"),
                             QStringLiteral("ShowGroup"), QStringLiteral("ShowAudio"),  QStringLiteral("ShowRF")};

// Returns a pointer into the singleton so callers can both read and write the flag. The index must
// lie in 0 to 5, and both callers loop only over std::size(ShowNames).
bool* ShowFlag(CCalvexGlobals& globals, int index)
{
    bool* flags[] = {&globals.showFreq,  &globals.showDevice, &globals.showBatt,
                     &globals.showGroup, &globals.showAudio,  &globals.showRF};
    return flags[index];
}
}

// Each nested interface object reports the same id under which Connect and m_providedInterfaces
// hand it out.
GUID CCalvexPrototype::XRavikActivator::GetInterfaceId() { return IID_IRavikActivator; }
GUID CCalvexPrototype::XRavikListener::GetInterfaceId() { return IID_IRavikListener; }
GUID CCalvexPrototype::XAlertSource::GetInterfaceId() { return IID_IAlertSource; }
GUID CCalvexPrototype::XAlertMaster::GetInterfaceId() { return IID_IAlertMaster; }

// Writes into the shared alert filter, which CreateAlertDefinitions seeds and SaveSettings writes
// into the scene.
void CCalvexPrototype::XAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    CCalvexGlobals::Instance().alertFilter.SetItem(type, off, value);
}

// Either out pointer may be null, and only the non-null ones are written.
void CCalvexPrototype::XAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    CAlertFilterMap& filter = CCalvexGlobals::Instance().alertFilter;
    if (off)
        *off = filter.IsEnabled(type);
    if (value)
        *value = filter.GetValue(type);
}

// Construction

CCalvexPrototype::CCalvexPrototype()
{
    m_strName = tr("P");
    m_strDisplayName = tr("KT7 Control");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_nHelpTopic = 501;
    m_description.m_classId = CLSID_CalvexPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    SetProgramVersion();
    m_description.m_nSortOrder = 6000;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));

    // This map and Connect cover the same four interfaces. m_toolProvides is a separate list of
    // the ids the tool components offer.
    m_providedInterfaces.insert(IID_IRavikActivator, &m_xRavikActivator);
    m_providedInterfaces.insert(IID_IRavikListener, &m_xRavikListener);
    m_providedInterfaces.insert(IID_IAlertMaster, &m_xAlertMaster);
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
    m_toolProvides = {IID_IRavikListener, IID_ICalvexChannel, IID_ICalvexTool, IID_ISummarySource, IID_IAlertSource};

    // CreateMenus must come before UpdateSortChecks, which walks the sort actions it fills.
    // CreateAlertDefinitions fills m_alertDefinitions and puts each default threshold into the
    // shared filter.
    CreateMenus();
    UpdateSortChecks();
    CreateAlertDefinitions();

    // These values hold only until SetMode(true) rereads them from QSettings.
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    globals.meterInterval = 250;
    globals.propertyPersistence = 1000;
    globals.pingInterval = 0;
    globals.messageInterval = 20;
    globals.initializationInterval = 0;
}

CCalvexPrototype::~CCalvexPrototype()
{
    // The sort menus have no QObject parent, so they are deleted here. Actions created with this
    // as parent go with the object.
    delete m_pReceiverSortMenu;
    delete m_pBoxSortMenu;
    CCalvexRowImages::Release();
    // The discovery containers are cleared under the same mutex that SetMode and GetAlerts take.
    QMutexLocker locker(&m_discoveryMutex);
    m_pending.clear();
    m_discovery.clear();
    m_lostClients.clear();
}

void CCalvexPrototype::CreateMenus()
{
    // Every entry is filed under the Devices menu, with a separator first.
    const QString devices = tr("&Devices");
    m_pSeparatorAction = new QAction(this);
    m_pSeparatorAction->setSeparator(true);
    m_menuInfo.append(CMenuInfo(devices, m_pSeparatorAction));

    m_pAddAction = new QAction(tr("Add New KT7 Receiver..."), this);
    connect(m_pAddAction, &QAction::triggered, this, &CCalvexPrototype::slotInsertMultiCalvexs);
    m_menuInfo.append(CMenuInfo(devices, m_pAddAction));

    m_pAssignAction = new QAction(tr("Assign KT7 Device IDs..."), this);
    // Starts disabled; UpdateActions enables it only when live and editing is allowed.
    m_pAssignAction->setEnabled(false);
    connect(m_pAssignAction, &QAction::triggered, this, &CCalvexPrototype::slotAssignDeviceIDs);
    m_menuInfo.append(CMenuInfo(devices, m_pAssignAction));

    struct SortItem
    {
        QString text;
        int code;
        void (CCalvexPrototype::*slot)();
    };
    // Builds an exclusive, checkable group and stores each item's sort code in the action's data,
    // which UpdateSortChecks compares with the globals. The first item is checked until
    // UpdateSortChecks runs, so items must not be empty because first() is called.
    const auto sortMenu = [this](const QString& title, const QList<SortItem>& items, QList<QAction*>* actions) {
        // Without a parent: the destructor deletes it.
        auto* menu = new QMenu(title);
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        for (const SortItem& item : items) {
            QAction* action = menu->addAction(item.text);
            action->setCheckable(true);
            action->setData(item.code);
            group->addAction(action);
            connect(action, &QAction::triggered, this, item.slot);
            actions->append(action);
        }
        actions->first()->setChecked(true);
        return menu;
    };
    // Codes are 0 name, 1 hardware id, 2 band/group/channel, 3 frequency and 4 off. The box menu
    // below offers only 4, 1 and 2.
    m_pReceiverSortMenu = sortMenu(tr("Sort KT7 Receiver Summaries by..."),
                                   {{tr("Sort off"), 4, &CCalvexPrototype::slotSortReceiverOff},
                                    {tr("Hardware ID"), 1, &CCalvexPrototype::slotSortReceiverHardwareID},
                                    {tr("Name"), 0, &CCalvexPrototype::slotSortReceiverName},
                                    {tr("Band/Group/Channel"), 2, &CCalvexPrototype::slotSortReceiverBandGroupChannel},
                                    {tr("Frequency"), 3, &CCalvexPrototype::slotSortReceiverFrequency}},
                                   &m_receiverSortActions);
    m_menuInfo.append(CMenuInfo(devices, m_pReceiverSortMenu->menuAction()));
    m_pBoxSortMenu = sortMenu(tr("Sort KT7 Box Summaries by..."),
                              {{tr("Sort off"), 4, &CCalvexPrototype::slotSortBoxesOff},
                               {tr("Hardware ID"), 1, &CCalvexPrototype::slotSortBoxesHardwareID},
                               {tr("Band/Group/Channel"), 2, &CCalvexPrototype::slotSortBoxesBandGroupChannel}},
                              &m_boxSortActions);
    m_menuInfo.append(CMenuInfo(devices, m_pBoxSortMenu->menuAction()));
}

void CCalvexPrototype::CreateAlertDefinitions()
{
    // The flag goes to m_bNoThreshold. The range is 0 to maximum with the given default, for
    // example Low RF level 0 to 5 segments with a default of 2.
    const auto define = [this](const GUID& id, const QString& text, bool flag, int maximum, int threshold,
                               const QString& unit) {
        CAlertDefinition definition;
        definition.m_id = id;
        definition.m_strText = text;
        definition.m_bNoThreshold = flag;
        definition.m_nMinimum = 0;
        definition.m_nMaximum = maximum;
        definition.m_nDefault = threshold;
        definition.m_strUnit = unit;
        m_alertDefinitions.push_back(definition);
    };
    define(AlertLowRf, tr("KT7: Low RF level"), false, 5, 2, tr("Segments"));
    define(AlertLowBattery, tr("KT7: Low battery"), false, 4, 2, tr("Segments"));
    define(AlertChangeBattery, tr("KT7: Change battery"), false, 0, 0, QString());
    define(AlertIncompatibleModel, tr("KT7: Incompatible model"), true, 0, 0, QString());
    define(AlertIncompatibleBand, tr("KT7: Incompatible band"), true, 0, 0, QString());
    define(AlertUnknownBand, tr("KT7: Unknown band"), true, 0, 0, QString());
    define(AlertDeviceLost, tr("KT7: Device lost"), true, 0, 0, QString());
    define(AlertNotResponding, tr("KT7: Not responding"), true, 0, 0, QString());
    define(AlertFailedToProgram, tr("KT7: Failed to program"), false, 0, 0, QString());
    define(AlertUnsupportedVersion, tr("KT7: Unsupported version"), true, 0, 0, QString());
    define(AlertCannotGetStatus, tr("KT7: Cannot get status"), true, 0, 0, QString());
    define(AlertOutputQueue, tr("KT7: Output queue overflow"), true, 0, 0, QString());
    define(AlertInvalidBandLimit, tr("KT7: Invalid band limit"), true, 0, 0, QString());
    define(AlertMissingProperties, tr("KT7: Missing Properties"), true, 0, 0, QString());
    define(AlertIndeterminateScan, tr("KT7: Indeterminate scan state"), true, 0, 0, QString());
    define(AlertMute, tr("KT7: Mute"), false, 0, 0, QString());
    // Each definition's default threshold is written into the shared filter, replacing whatever
    // value that id held before.
    for (const CAlertDefinition& definition : m_alertDefinitions)
        CCalvexGlobals::Instance().alertFilter.SetItem(definition.m_id, false, definition.m_nDefault);
}

// Component operations

bool CCalvexPrototype::Initialize(const QString&)
{
    // Without a band manager of the Calvex family the component reports failure; the add dialog
    // needs this manager.
    m_pBandManager = FindBandManager(m_pFramework, IBandManager::FamilyCalvex);
    if (!m_pBandManager)
        return false;
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // Only a positive "Vault Lifetime" in QSettings overrides the global value; zero or a missing
    // key leaves it as it is.
    const int lifetime = QSettings().value(QStringLiteral("Vault Lifetime"), 0).toInt();
    if (lifetime > 0) {
        qDebug("Resetting vault lifetime to %d minutes", lifetime);
        globals.vaultLifetimeMinutes = lifetime;
    }
    // Takes the last six bytes of a random UUID as twelve upper-case hex digits, made afresh on
    // each Initialize. For example, the bytes 0A 1B 2C 3D 4E 5F give "0A1B2C3D4E5F".
    const QByteArray uuid = QUuid::createUuid().toRfc4122();
    globals.stationId = QString::fromLatin1(uuid.right(6).toHex().toUpper());
    return true;
}

bool CCalvexPrototype::Start()
{
    // Start fails when no sender component can be connected; the sender is kept for Shutdown to
    // release.
    auto* sender = dynamic_cast<IRavikSender*>(ConnectToComponent(IID_IRavikSender));
    m_pSender = sender;
    return sender != nullptr;
}

void CCalvexPrototype::Shutdown()
{
    // exchange takes the old pointer and leaves null in one step, so the sender's count is dropped
    // at most once even if Shutdown runs twice.
    if (IRavikSender* sender = m_pSender.exchange(nullptr))
        --sender->m_nRefCount;
    if (m_pBandManager) {
        --m_pBandManager->m_nRefCount;
        m_pBandManager = nullptr;
    }
}

void CCalvexPrototype::ComponentRemoved(IZarvoComponent* component)
{
    // A removed tool is destroyed later: it must not be matched meanwhile.
    QList<ICalvexTool*>& tools = CCalvexGlobals::Instance().tools;
    tools.erase(std::remove_if(tools.begin(), tools.end(),
                               [component](ICalvexTool* tool) { return tool->GetComponent() == component; }),
                tools.end());
    // Drops the reference and the pointer once the band manager goes, so later code sees null
    // instead of a removed component.
    if (m_pBandManager && IsInterfaceOf(component, m_pBandManager)) {
        --m_pBandManager->m_nRefCount;
        m_pBandManager = nullptr;
    }
}

// Only option 4 is acted on; any other option returns true with nothing changed. A value above
// zero allows editing, and the same option is passed on to every tool component.
bool CCalvexPrototype::SetOption(int option, int value, int reserved)
{
    if (option != 4)
        return true;
    m_bEditingAllowed = value > 0;
    if (m_pFramework)
        for (IZarvoComponent* tool : m_pFramework->GetComponents(CLSID_CalvexTool, 3))
            tool->SetOption(option, value, reserved);
    UpdateActions();
    return true;
}

void CCalvexPrototype::UpdateActions()
{
    // Receivers can be added only offline and ids assigned only live, and both also need editing
    // to be allowed.
    m_pAddAction->setEnabled(!IsLive() && m_bEditingAllowed);
    m_pAssignAction->setEnabled(IsLive() && m_bEditingAllowed);
}

void CCalvexPrototype::SetMode(bool live)
{
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // Going live restamps liveSince and drops pending discovery. m_bSyncDone becomes true only
    // when no tool has a hardware id other than -1, which includes the case of an empty tool list.
    if (live) {
        globals.liveSince = CTimeStamp::Now();
        {
            QMutexLocker locker(&m_discoveryMutex);
            m_pending.clear();
        }
        m_bSyncDone = std::none_of(globals.tools.cbegin(), globals.tools.cend(),
                                   [](ICalvexTool* tool) { return tool->GetHardwareId() != -1; });
        QSettings settings;
        const auto read = [&settings](const char* key, int fallback) {
            return settings.value(QString::fromLatin1(key), fallback).toInt();
        };
        // Non-zero intervals are raised to a floor, so a meter of 10 becomes 25 and a ping of 100
        // becomes 200, while zero is kept as zero. Message and initialization intervals are only
        // kept from going negative, and persistence is taken as read.
        const int meter = read("KT7 Meter Interval", 250);
        globals.meterInterval = meter == 0 ? 0 : std::max(meter, 25);
        globals.propertyPersistence = read("KT7 Property Persistence", 1000);
        const int ping = read("KT7 Ping Interval", 0);
        globals.pingInterval = ping == 0 ? 0 : std::max(ping, 200);
        globals.messageInterval = std::max(read("KT7 Message Interval", 20), 0);
        globals.initializationInterval = std::max(read("KT7 Initialization Interval", 0), 0);
        m_nDiscoveryTimerInterval = read("KT7 Discovery Timer Interval", 100);
        // The discovery timer runs at the interval read here; leaving live mode sets it back to 0.
        if (m_pFramework)
            m_pFramework->SetTimerClient(GetComponentInterface(), m_nDiscoveryTimerInterval, 2);
    } else {
        // Tools that share a hardware id lose it: none of them can be told
        // apart from the others any more.
        QMap<int, int> counts;
        // For example, hardware ids 3, 3 and 5 give counts {3: 2, 5: 1}, so both tools with 3 get
        // -1 and the 5 stays. The loops walk a copy of the list, so a call that changes
        // globals.tools does not disturb the iteration.
        for (ICalvexTool* tool : globals.tools)
            ++counts[tool->GetHardwareId()];
        for (ICalvexTool* tool : QList<ICalvexTool*>(globals.tools))
            if (counts.value(tool->GetHardwareId()) > 1)
                tool->SetHardwareId(-1, false);
        // Leaving live mode detaches every tool and clears its Ravik id.
        for (ICalvexTool* tool : QList<ICalvexTool*>(globals.tools)) {
            tool->SetRavikId(-1);
            tool->SetAttached(false);
        }
        {
            QMutexLocker locker(&m_discoveryMutex);
            m_discovery.clear();
            m_pending.clear();
            m_lostClients.clear();
            m_nDiscoveryCount = 0;
        }
        if (m_pFramework)
            m_pFramework->SetTimerClient(GetComponentInterface(), 0, 2);
    }
    UpdateActions();
}

// Only the four own interface objects are returned, each with its count raised. Any other id gets
// null and no count changes.
IZarvoInterface* CCalvexPrototype::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    IZarvoInterface* object = nullptr;
    if (iid == IID_IRavikActivator)
        object = &m_xRavikActivator;
    else if (iid == IID_IRavikListener)
        object = &m_xRavikListener;
    else if (iid == IID_IAlertSource)
        object = &m_xAlertSource;
    else if (iid == IID_IAlertMaster)
        object = &m_xAlertMaster;
    if (object)
        ++object->m_nRefCount;
    return object;
}

bool CCalvexPrototype::RemoveInactiveDevices()
{
    bool removed = false;
    // Walks a copy because removing a component can shrink globals.tools. Each unattached tool is
    // removed and the scene is marked modified, and the result tells whether any tool went.
    for (ICalvexTool* tool : QList<ICalvexTool*>(CCalvexGlobals::Instance().tools)) {
        if (tool->IsAttached())
            continue;
        m_pFramework->RemoveComponent(tool->GetComponent());
        m_pFramework->SetModified(true);
        removed = true;
    }
    return removed;
}

// Scene settings

bool CCalvexPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    // Writes the six show flags as "true" or "false", then both sort orders as numbers, then the
    // alert filter's own pairs.
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    for (int i = 0; i < int(std::size(ShowNames)); ++i)
        settings->append({ShowNames[i], *ShowFlag(globals, i) ? QStringLiteral("true") : QStringLiteral("false")});
    settings->append({QStringLiteral("SortOrder"), QString::number(globals.channelSortOrder)});
    settings->append({QStringLiteral("BoxSortOrder"), QString::number(globals.boxSortOrder)});
    globals.alertFilter.Save(settings);
    return true;
}

bool CCalvexPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    for (const auto& item : settings) {
        for (int i = 0; i < int(std::size(ShowNames)); ++i)
            if (item.first == ShowNames[i])
                *ShowFlag(globals, i) = item.second == QLatin1String("true");
        if (item.first == QLatin1String("SortOrder")) {
            globals.channelSortOrder = StringToInt(item.second);
        } else if (item.first == QLatin1String("BoxSortOrder")) {
            const int order = StringToInt(item.second);
            // A box order of 0 becomes 4 (sort off), because the box menu has no action for code
            // 0. The receiver order is kept as read.
            globals.boxSortOrder = order == 0 ? 4 : order;
        }
    }
    globals.alertFilter.Load(settings);
    // Brings the menu checks in line with the loaded orders.
    UpdateSortChecks();
    return true;
}

void CCalvexPrototype::UpdateSortChecks()
{
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // An order that matches no action's code leaves every action in that menu unchecked.
    for (QAction* action : std::as_const(m_receiverSortActions))
        action->setChecked(action->data().toInt() == globals.channelSortOrder);
    for (QAction* action : std::as_const(m_boxSortActions))
        action->setChecked(action->data().toInt() == globals.boxSortOrder);
}

// Menu commands

void CCalvexPrototype::slotInsertMultiCalvexs()
{
    // The dialog receives the free ids and fills rows. Rows of type 0 are skipped, type 1 becomes
    // KT7S and any other type becomes KT7D.
    QSet<int> freeIds = CCalvexGlobals::Instance().FreeHardwareIds();
    QList<CNewReceiverInfo> rows;
    QWidget* parent = m_pFramework ? m_pFramework->GetMainWindow() : nullptr;
    CAddMultipleDlg dialog(m_pBandManager, &freeIds, &rows, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    for (const CNewReceiverInfo& row : std::as_const(rows)) {
        if (row.type == 0)
            continue;
        IZarvoComponent* component = m_pFramework->CreateComponent(CLSID_CalvexTool, QString(), 0);
        // A failed creation stops the loop, and tools created for earlier rows stay.
        if (!component) {
            qDebug("Could not create new Calvex tool");
            return;
        }
        auto* tool = dynamic_cast<ICalvexTool*>(component->GetInterface(IID_ICalvexTool));
        if (!tool) {
            m_pFramework->RemoveComponent(component);
            return;
        }
        tool->SetHardwareId(row.hardwareId, false);
        tool->SetBand(row.band);
        tool->SetModelName(row.type == 1 ? tr("KT7S") : tr("KT7D"));
        m_pFramework->SetModified(true);
    }
}

void CCalvexPrototype::slotAssignDeviceIDs()
{
    // Confirms first, then numbers attached tools that have a Ravik id as 0, 1, 2 and so on in
    // ascending unsigned Ravik id order. For example, Ravik ids 9, 4 and 7 get hardware ids 2, 0
    // and 1, and stable_sort keeps list order for equal ids.
    if (!IsLive())
        return;
    QWidget* parent = m_pFramework->GetMainWindow();
    if (ZarvoPrompt::Question(parent, tr("Assign device IDs"),
                              tr("This will reset the device IDs of all connected KT7 receivers. Continue?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<QPair<quint32, ICalvexTool*>> attached;
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
        if (tool->IsAttached() && tool->GetRavikId() != -1)
            attached.append({static_cast<quint32>(tool->GetRavikId()), tool});
    std::stable_sort(attached.begin(), attached.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < attached.size(); ++i)
        attached.at(i).second->SetHardwareId(i, true);
}

// The order travels with the scene: another one marks it modified.
void CCalvexPrototype::SetSortOrder(int CCalvexGlobals::*order, int value)
{
    // Only a change reported by the globals marks the scene modified; choosing the current order
    // again leaves it unmodified.
    if (CCalvexGlobals::Instance().SetSortOrder(order, value) && m_pFramework)
        m_pFramework->SetModified(true);
}

// These codes match the data stored on the menu actions, which UpdateSortChecks relies on.
void CCalvexPrototype::slotSortReceiverOff() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 4); }
void CCalvexPrototype::slotSortReceiverHardwareID() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 1); }
void CCalvexPrototype::slotSortReceiverName() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 0); }
void CCalvexPrototype::slotSortReceiverBandGroupChannel() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 2); }
void CCalvexPrototype::slotSortReceiverFrequency() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 3); }
void CCalvexPrototype::slotSortBoxesOff() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 4); }
void CCalvexPrototype::slotSortBoxesHardwareID() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 1); }
void CCalvexPrototype::slotSortBoxesBandGroupChannel() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 2); }

// Alerts

QList<CAlertInfo> CCalvexPrototype::GetAlerts()
{
    // Collects, under the mutex, the client ids of discovery records older than DiscoveryAlertMs
    // as upper-case hex. The alert is built after the lock is released.
    QStringList ids;
    {
        QMutexLocker locker(&m_discoveryMutex);
        for (const CCalvexDiscoveryRecord& record : std::as_const(m_discovery))
            if (record.firstSeen.ElapsedMs() > DiscoveryAlertMs)
                ids.append(QString::number(record.clientId, 16).toUpper());
    }
    // With no overdue record there is no alert at all.
    if (ids.isEmpty())
        return {};
    // All overdue ids share one alert, so client ids 0x1a and 0x2b give "KT7: Discovery failed [1A
    // 2B]".
    CAlertInfo alert(10, tr("KT7: Discovery failed%1").arg(QStringLiteral(" [") + ids.join(QLatin1Char(' ')) + QLatin1Char(']')));
    alert.m_guidType = AlertCalvexDiscoveryFailed;
    alert.m_timeStamp = CTimeStamp::Now();
    return {alert};
}
