/*
 * Registers the hub plugin with the framework and holds what all hub tools share. The constructor
 * fills in the component description and the interfaces it provides, seeds the shared alert filter
 * map from the alert definitions, and builds the Devices menu. Start takes a counted band manager
 * and creates the discovery engine; Shutdown and ComponentRemoved give the count back. Connect
 * hands each client a new link poller and keeps replaced ones until DetachComponent finds their
 * count at zero. Display options, sort order, battery state and alert filters live in the shared
 * singleton, and RefreshActions brings the menu back in line after any change to them.
 */
#include "CHB440Prototype.h"

#include "BandManager.h"
#include "CConfigureMultiDialog.h"
#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "CZarvoLinkConnection.h"
#include "HB440Ids.h"
#include "IBandManager.h"
#include "IHB440Tool.h"
#include "IW6Channel.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
// Everything kept across hub tools goes through this one instance rather than into members of the
// prototype.
CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

// The most hub tools the Devices menu adds.
constexpr int MaxHubTools = 32;
// The one option number SetOption acts on; every other option is accepted and ignored.
constexpr int OptionEditing = 4;

// LoadSettings compares against exactly "true", so this spelling is what makes a saved flag read
// back as set.
QString TrueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

CHB440Prototype::CHB440Prototype()
{
    m_strDisplayName = QStringLiteral("HB440 Control");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_nSortOrder = 5000;
    m_description.m_nHelpTopic = 501;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    // The array is sized by WindowFlagCount, so a count below six will not compile and a larger
    // one leaves the extra flags at 0.
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_description.m_classId = CLSID_HB440Prototype;
    SetProgramVersion();

    // The link-device entry has no fixed object because Connect builds a new poller per client;
    // the alert entries point at members whose counts Connect raises.
    m_toolProvides = {IID_IW6Channel, IID_IZarvoLinkDevice};
    m_providedInterfaces.insert(IID_IZarvoLinkDevice, nullptr);
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
    m_providedInterfaces.insert(IID_IAlertMaster, &m_xAlertMaster);

    m_alertDefinitions = AlertDefinitions();
    // Each definition is registered as not off, with its default threshold; LoadSettings later
    // overwrites these with saved values.
    for (const CAlertDefinition& definition : m_alertDefinitions)
        Shared().m_alertFilterMap.SetItem(definition.m_id, false, definition.m_nDefault);

    // Entries appear in the Devices menu in the order they are appended to m_menuInfo.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), separator));
    m_pAddAction = new QAction(tr("Add new HB440/HB220..."), this);
    connect(m_pAddAction, &QAction::triggered, this, &CHB440Prototype::slotAddNewHB440);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pAddAction));
    m_pConfigureMultipleAction = new QAction(tr("Configure Multiple W6 Receivers..."), this);
    connect(m_pConfigureMultipleAction, &QAction::triggered, this, &CHB440Prototype::slotConfigureMultipleW6);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pConfigureMultipleAction));
    m_pBatteryAction = new QAction(tr("Enable W6 Battery Meters"), this);
    m_pBatteryAction->setCheckable(true);
    // Nonzero ticks in the shared battery start mean the meters are on; a zeroed timestamp means
    // off.
    m_pBatteryAction->setChecked(Shared().m_batteryCheckStart.GetTicks() != 0);
    connect(m_pBatteryAction, &QAction::triggered, this, &CHB440Prototype::slotCheckBatteryLevels);
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pBatteryAction));

    // Created without a parent, so the destructor deletes it explicitly.
    m_pSortMenu = new QMenu(tr("Sort W6 Receiver Summaries by..."));
    m_pSortGroup = new QActionGroup(this);
    m_pSortGroup->setExclusive(true);
    // Table order gives m_sortActions its indexes, which must match SortEntryOfOrder: order 0
    // (name) is entry 2, and order 4 (sort off) is entry 0.
    const struct
    {
        const char* text;
        void (CHB440Prototype::*slot)(bool);
    } sorts[] = {{QT_TR_NOOP("Sort off"), &CHB440Prototype::slotSortReceiverOffToggled},
                 {QT_TR_NOOP("Hardware ID"), &CHB440Prototype::slotSortReceiverHardwareIDToggled},
                 {QT_TR_NOOP("Name"), &CHB440Prototype::slotSortReceiverNameToggled},
                 {QT_TR_NOOP("Band/Group/Channel"), &CHB440Prototype::slotSortReceiverBandGroupChannelToggled},
                 {QT_TR_NOOP("Frequency"), &CHB440Prototype::slotSortReceiverFrequencyToggled}};
    for (const auto& sort : sorts) {
        // The texts are only marked by QT_TR_NOOP; translation happens here, when the action is
        // made.
        QAction* action = m_pSortMenu->addAction(tr(sort.text));
        action->setCheckable(true);
        m_pSortGroup->addAction(action);
        // Only the user's choice: the checks that follow the order in force set nothing.
        connect(action, &QAction::triggered, this, sort.slot);
        m_sortActions.append(action);
    }
    m_menuInfo.append(CMenuInfo(QStringLiteral("&Devices"), m_pSortMenu->menuAction()));

    Shared().m_pPrototype = this;
    // Runs last because it touches every action created above; any earlier call would meet null
    // action pointers.
    RefreshActions();
}

// Both active and replaced pollers are owned here and are deleted with the prototype.
CHB440Prototype::~CHB440Prototype()
{
    for (CZarvoLinkConnection* connection : std::as_const(m_connections))
        delete connection;
    m_connections.clear();
    qDeleteAll(m_replacedConnections);
    m_replacedConnections.clear();
    CHB440Tool::ReleaseSharedImages();
    delete m_pSortMenu;
    // The shared pointer is cleared only while it still names this object, so a newer prototype
    // keeps its registration.
    if (Shared().m_pPrototype == this)
        Shared().m_pPrototype = nullptr;
}

std::vector<CAlertDefinition> CHB440Prototype::AlertDefinitions()
{
    // Every definition has minimum 0; entries with no threshold also have maximum and default 0
    // and an empty unit.
    const auto make = [](GUID id, const char* text, bool noThreshold, int maximum, int standard, const char* unit) {
        CAlertDefinition definition;
        definition.m_id = id;
        definition.m_strText = tr(text);
        definition.m_bNoThreshold = noThreshold;
        definition.m_nMinimum = 0;
        definition.m_nMaximum = maximum;
        definition.m_nDefault = standard;
        definition.m_strUnit = tr(unit);
        return definition;
    };
    return {make(ALERT_W6LowRf, QT_TR_NOOP("W6: Low RF level"), false, 7, 2, QT_TR_NOOP("Segments")),
            make(ALERT_W6LowBattery, QT_TR_NOOP("W6: Low battery"), false, 2, 2, QT_TR_NOOP("Segments")),
            make(ALERT_W6IncompatibleBand, QT_TR_NOOP("W6: Incompatible band"), true, 0, 0, ""),
            make(ALERT_W6UnknownBand, QT_TR_NOOP("W6: Unknown band"), true, 0, 0, ""),
            make(ALERT_W6NotResponding, QT_TR_NOOP("W6: Not responding"), true, 0, 0, ""),
            make(ALERT_W6FailedToProgram, QT_TR_NOOP("W6: Failed to program"), true, 0, 0, ""),
            make(ALERT_W6UnsupportedVersion, QT_TR_NOOP("W6: Unsupported W6 version"), true, 0, 0, ""),
            make(ALERT_HubNoLink, QT_TR_NOOP("HB440/HB220: No ZarvoLink connection"), true, 0, 0, "")};
}

IZarvoComponent* CHB440Prototype::CreateTool(const QString& name, int location)
{
    return m_pFramework ? m_pFramework->CreateComponent(CLSID_HB440Tool, name, location) : nullptr;
}

bool CHB440Prototype::Start()
{
    // Held with the count FindBandManager raised until Shutdown drops it.
    m_pBandManager = FindBandManager(m_pFramework, 1);
    // Without a band manager the start fails and no discovery engine is made.
    if (!m_pBandManager)
        return false;
    Shared().m_pFramework = m_pFramework;
    m_pDiscovery = std::make_unique<CHB440Data>(nullptr, m_pBandManager, 0, -1);
    // A missing or non-positive setting reads as 0 and leaves the shared sample lifetime as it
    // was.
    const int lifetime = QSettings().value(QStringLiteral("Vault Lifetime"), 0).toInt();
    if (lifetime > 0) {
        qDebug("Resetting vault lifetime to %d minutes", lifetime);
        Shared().m_nSampleLifetime = lifetime;
    }
    return true;
}

void CHB440Prototype::DropBandManager()
{
    // The pointer is nulled after the count is lowered, so a later Shutdown or removal cannot
    // lower it twice.
    if (!m_pBandManager)
        return;
    const int count = --m_pBandManager->m_nRefCount;
    qDebug("released m_piBandManager, count %i", count);
    m_pBandManager = nullptr;
}

void CHB440Prototype::Shutdown()
{
    DropBandManager();
    m_pDiscovery.reset();
    // The shared framework is cleared only if another prototype has not set its own since.
    if (Shared().m_pFramework == m_pFramework)
        Shared().m_pFramework = nullptr;
}

void CHB440Prototype::SetMode(bool live)
{
    // Link presence is re-read only when going live; out of live mode GetAlerts reports nothing,
    // so the stale value is not shown.
    if (live && m_pFramework)
        Shared().m_bLinkPresent = !m_pFramework->GetConnectionCandidates(IID_IZarvoLinkDevice, 2).isEmpty();
    if (m_pDiscovery)
        m_pDiscovery->SetLive(live);
    RefreshActions();
}

bool CHB440Prototype::CanFinishDesignSwitch()
{
    // Without an engine nothing holds the switch back.
    return m_pDiscovery ? m_pDiscovery->CanFinishDesignSwitch() : true;
}

bool CHB440Prototype::SetOption(int option, int value, int reserved)
{
    if (option == OptionEditing) {
        // Any positive value allows editing; the option is passed on to every hub tool before the
        // menu is refreshed.
        m_bEditingAllowed = value > 0;
        for (IZarvoComponent* tool : HubToolComponents())
            tool->SetOption(OptionEditing, value, reserved);
        RefreshActions();
    }
    return true;
}

void CHB440Prototype::ComponentAdded(IZarvoComponent*)
{
    RefreshActions();
}

void CHB440Prototype::ComponentRemoved(IZarvoComponent* component)
{
    // Removing the band manager's component gives back this plugin's count at once; Shutdown then
    // finds the pointer null.
    if (m_pBandManager && CComponentControl::IsInterfaceOf(component, m_pBandManager))
        DropBandManager();
    // A departing serial tool still holds its poller until it is destroyed;
    // it detaches then (DetachComponent).
    RefreshActions();
}

IZarvoInterface* CHB440Prototype::Connect(IZarvoComponent* client, GUID iid, const QString&)
{
    if (iid == IID_IZarvoLinkDevice) {
        // Each connect makes a new poller; the framework client receives it and the map entry for
        // that client now points to it.
        auto* connection = new CZarvoLinkConnection(client, this);
        // A second connect of the same client replaces its entry; the first
        // poller is still the client's until it drops it.
        if (CZarvoLinkConnection* previous = m_connections.value(client, nullptr))
            m_replacedConnections.append(previous);
        m_connections.insert(client, connection);
        return connection;
    }
    // The alert interfaces are members, so only their counts rise; an unknown interface id gives
    // null.
    if (iid == IID_IAlertSource) {
        ++m_xAlertSource.m_nRefCount;
        return &m_xAlertSource;
    }
    if (iid == IID_IAlertMaster) {
        ++m_xAlertMaster.m_nRefCount;
        return &m_xAlertMaster;
    }
    return nullptr;
}

void CHB440Prototype::ForgetConnection(CZarvoLinkConnection* connection)
{
    // Removes the poller from both containers but does not delete it; deleting is the caller's
    // job.
    m_replacedConnections.removeAll(connection);
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it.value() == connection) {
            m_connections.erase(it);
            return;
        }
    }
}

void CHB440Prototype::DetachComponent(IZarvoComponent* client)
{
    // A serial tool lowers the count of each poller it drops, then detaches
    // from us: a poller whose count is down to 0 is held by nobody and goes.
    QList<CZarvoLinkConnection*> pollers = m_replacedConnections;
    if (CZarvoLinkConnection* current = m_connections.value(client, nullptr))
        pollers.append(current);
    for (CZarvoLinkConnection* poller : std::as_const(pollers)) {
        // Example: a client that connected twice, with its first poller at count 0 and its second
        // at 1, loses only the first.
        if (poller->GetClient() != client || poller->m_nRefCount > 0)
            continue;
        ForgetConnection(poller);
        delete poller;
    }
}

void CHB440Prototype::AdvanceRequestSeen()
{
    // GetAlerts reads the previous interval's flag, so a request seen at any point in the last
    // full interval is still reported after the current flag resets.
    m_bPreviousRequestSeen = m_bRequestSeen;
    m_bRequestSeen = false;
}

QList<IZarvoComponent*> CHB440Prototype::HubToolComponents() const
{
    return m_pFramework ? m_pFramework->GetComponents(CLSID_HB440Tool, 3) : QList<IZarvoComponent*>();
}

bool CHB440Prototype::RemoveInactiveDevices()
{
    bool anyReset = false;
    // Walks a copy of the shared list, so removing a tool's component inside the loop does not
    // change the list being walked.
    for (CHB440Tool* tool : QList<CHB440Tool*>(Shared().m_hubTools)) {
        if (tool->RemoveInactiveReceivers() > 0) {
            if (m_pFramework)
                m_pFramework->SetModified(true);
            anyReset = true;
        }
        // A tool left with no online receivers is removed, but only removed receivers set the
        // return value and the modified flag.
        if (tool->GetEngine() && tool->GetEngine()->CountOnlineReceivers() == 0 && m_pFramework)
            m_pFramework->RemoveComponent(tool->GetComponentInterface());
    }
    return anyReset;
}

bool CHB440Prototype::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    const CHB440SharedState& shared = Shared();
    settings->append({QStringLiteral("ShowDevice"), TrueFalse(shared.m_bShowDevice)});
    settings->append({QStringLiteral("ShowFreq"), TrueFalse(shared.m_bShowFrequency)});
    settings->append({QStringLiteral("ShowGroup"), TrueFalse(shared.m_bShowGroup)});
    settings->append({QStringLiteral("ShowAudio"), TrueFalse(shared.m_bShowAudio)});
    settings->append({QStringLiteral("ShowRF"), TrueFalse(shared.m_bShowRf)});
    settings->append({QStringLiteral("ShowBatt"), TrueFalse(shared.m_bShowBattery)});
    settings->append({QStringLiteral("SortOrder"), QString::number(shared.m_nSortOrder)});
    // Saved as whether the meters are on; the start time itself is not kept.
    settings->append({QStringLiteral("CheckBattery"), TrueFalse(shared.m_batteryCheckStart.GetTicks() != 0)});
    shared.m_alertFilterMap.Save(settings);
    return true;
}

bool CHB440Prototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    CHB440SharedState& shared = Shared();
    const QMap<QString, bool*> shows = {{QStringLiteral("ShowDevice"), &shared.m_bShowDevice},
                                        {QStringLiteral("ShowFreq"), &shared.m_bShowFrequency},
                                        {QStringLiteral("ShowGroup"), &shared.m_bShowGroup},
                                        {QStringLiteral("ShowAudio"), &shared.m_bShowAudio},
                                        {QStringLiteral("ShowRF"), &shared.m_bShowRf},
                                        {QStringLiteral("ShowBatt"), &shared.m_bShowBattery}};
    // Pairs are applied in order, so a repeated key takes its last value; unknown keys are
    // ignored.
    for (const auto& [name, value] : settings) {
        if (bool* show = shows.value(name, nullptr)) {
            *show = value == QLatin1String("true");
        } else if (name == QLatin1String("SortOrder")) {
            // Not a number reads as 0, the name order.
            shared.m_nSortOrder = value.toInt();
            // The menu is refreshed so the check follows the loaded order, or is cleared if the
            // order has no menu entry.
            RefreshActions();
        } else if (name == QLatin1String("CheckBattery")) {
            // A true value restarts the battery start time at the moment of loading.
            SetBatteryMeters(value == QLatin1String("true"));
        }
    }
    shared.m_alertFilterMap.Load(settings);
    return true;
}

void CHB440Prototype::RefreshActions()
{
    const bool design = !IsLive();
    const QList<IZarvoComponent*> tools = HubToolComponents();
    // The limit is checked before adding: with 32 tools the action is still on and a 33rd can be
    // added, and only at 33 does it turn off.
    m_pAddAction->setEnabled(design && m_bEditingAllowed && tools.size() <= MaxHubTools);
    bool anyOnline = false;
    for (CHB440Tool* tool : std::as_const(Shared().m_hubTools))
        anyOnline = anyOnline || (tool->GetEngine() && tool->GetEngine()->CountOnlineReceivers() > 0);
    m_pConfigureMultipleAction->setEnabled(design && m_bEditingAllowed && anyOnline);
    m_pBatteryAction->setChecked(Shared().m_batteryCheckStart.GetTicks() != 0);
    const int sortEntry = CHB440SharedState::SortEntryOfOrder(Shared().m_nSortOrder);
    // A negative entry means the order in force has no menu entry.
    if (sortEntry >= 0) {
        m_sortActions.at(sortEntry)->setChecked(true);
    } else {
        // Exclusivity is lifted while every action is unchecked, then restored.
        m_pSortGroup->setExclusive(false);
        for (QAction* action : std::as_const(m_sortActions))
            action->setChecked(false);
        m_pSortGroup->setExclusive(true);
    }
}

QList<CHB440Prototype::FreeAddresses> CHB440Prototype::ListFreeAddresses(IZarvoFramework* framework)
{
    QList<FreeAddresses> records;
    if (!framework)
        return records;
    for (const CConnectionCandidate& candidate : framework->GetConnectionCandidates(IID_IZarvoLinkDevice, 2)) {
        FreeAddresses record;
        record.connection = candidate;
        // Each connection starts with addresses 0 to 3. Tools on it at 0 and 2 leave {1, 3}; a
        // tool of device type 1 leaves none.
        record.addresses = {0, 1, 2, 3};
        for (CHB440Tool* tool : std::as_const(Shared().m_hubTools)) {
            if (!tool->GetEngine() || tool->GetLinkClient() != candidate.m_pComponent)
                continue;
            if (tool->GetEngine()->GetDeviceType() == 1)
                record.addresses.clear();
            else
                record.addresses.removeAll(tool->GetEngine()->GetAddress());
        }
        records.append(record);
    }
    return records;
}

void CHB440Prototype::slotAddNewHB440()
{
    if (!m_pFramework)
        return;
    IZarvoComponent* client = nullptr;
    int address = 0;
    // Takes the first connection that has a free address, and its lowest one; with none free, the
    // tool is made at address 0 and is not connected.
    for (const FreeAddresses& record : ListFreeAddresses(m_pFramework)) {
        if (!record.addresses.isEmpty()) {
            client = record.connection.m_pComponent;
            address = record.addresses.first();
            break;
        }
    }
    IZarvoComponent* tool = m_pFramework->CreateComponent(CLSID_HB440Tool, QString::number(address), 0);
    if (!tool)
        return;
    m_pFramework->SetModified(true);
    if (client)
        client->ConnectTo(tool, IID_IZarvoLinkDevice, QString());
    auto* hub = dynamic_cast<IHB440Tool*>(tool->GetInterface(IID_IHB440Tool));
    // The new tool is removed again if it has no hub interface or ShowConnectionOptions returns
    // false.
    if (!hub || !hub->ShowConnectionOptions())
        m_pFramework->RemoveComponent(tool);
    else
        RefreshActions();
}

void CHB440Prototype::slotConfigureMultipleW6()
{
    if (!m_pFramework || !m_pBandManager)
        return;
    // Only bands that some receiver in use has.
    QVector<int> bands;
    // Only bands that some hub tool's engine reports in use are offered to the dialog.
    for (const int band : m_pBandManager->GetBandIds()) {
        const auto& hubs = Shared().m_hubTools;
        if (std::any_of(hubs.begin(), hubs.end(),
                        [band](CHB440Tool* hub) { return hub->GetEngine() && hub->GetEngine()->IsBandInUse(band); }))
            bands.append(band);
    }
    CConfigureMultiDialog dialog(m_pFramework->GetMainWindow());
    dialog.SetBands(bands);
    // The dialog lowers the count again when it goes.
    ++m_pBandManager->m_nRefCount;
    dialog.SetBandManager(m_pBandManager);
    dialog.DoModal();
}

void CHB440Prototype::SetBatteryMeters(bool on)
{
    // Turning the meters on always restarts the start time, even if they were already on; turning
    // them off zeroes it.
    Shared().m_batteryCheckStart = on ? CTimeStamp::Now() : CTimeStamp();
    m_pBatteryAction->setChecked(on);
}

// The meters travel with the scene: the user's change marks it modified.
void CHB440Prototype::slotCheckBatteryLevels()
{
    // Zero ticks mean the meters are off, so this turns them on, and the other way round.
    SetBatteryMeters(Shared().m_batteryCheckStart.GetTicks() == 0);
    if (m_pFramework)
        m_pFramework->SetModified(true);
}

void CHB440Prototype::SetSortOrder(int order)
{
    // The numbers the slots below pass: name 0, hardware id 1, band/group/channel 2, frequency 3,
    // sort off 4. The checked argument is ignored.
    Shared().SetSortOrder(order);
}

void CHB440Prototype::slotSortReceiverOffToggled(bool)
{
    SetSortOrder(4);
}

void CHB440Prototype::slotSortReceiverHardwareIDToggled(bool)
{
    SetSortOrder(1);
}

void CHB440Prototype::slotSortReceiverNameToggled(bool)
{
    SetSortOrder(0);
}

void CHB440Prototype::slotSortReceiverBandGroupChannelToggled(bool)
{
    SetSortOrder(2);
}

void CHB440Prototype::slotSortReceiverFrequencyToggled(bool)
{
    SetSortOrder(3);
}

QList<CAlertInfo> CHB440Prototype::GetAlerts()
{
    QList<CAlertInfo> alerts;
    // Outside live mode no alert is reported at all.
    if (!IsLive())
        return alerts;
    // The missing-link alert needs at least one hub tool; with none there is nothing for the link
    // to serve.
    if (!Shared().m_bLinkPresent && !Shared().m_hubTools.isEmpty()) {
        CAlertInfo alert(7, tr("HB440/HB220: No ZarvoLink connection"));
        alert.m_guidType = ALERT_HubNoLink;
        alerts.append(alert);
    }
    // Built from the previous interval's flag, which AdvanceRequestSeen set.
    if (m_bPreviousRequestSeen) {
        CAlertInfo alert(0, tr("No HB440/HB220 on connection"));
        alert.m_guidType = ALERT_HubRequestSeen;
        alerts.append(alert);
    }
    return alerts;
}

// Both nested interface objects forward each call to their owning prototype.
IZarvoComponent* CHB440Prototype::XAlertSource::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Prototype::XAlertSource::GetName() { return m_pOwner->GetName(); }
GUID CHB440Prototype::XAlertSource::GetInterfaceId() { return IID_IAlertSource; }
QList<CAlertInfo> CHB440Prototype::XAlertSource::GetAlerts() { return m_pOwner->GetAlerts(); }

IZarvoComponent* CHB440Prototype::XAlertMaster::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Prototype::XAlertMaster::GetName() { return m_pOwner->GetName(); }
GUID CHB440Prototype::XAlertMaster::GetInterfaceId() { return IID_IAlertMaster; }

std::vector<CAlertDefinition> CHB440Prototype::XAlertMaster::GetAlertDefinitions()
{
    return m_pOwner->m_alertDefinitions;
}

void CHB440Prototype::XAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    // Thresholds go to the shared filter map, so all hub tools use them and SaveSettings writes
    // them out.
    Shared().m_alertFilterMap.SetItem(type, off, value);
}

void CHB440Prototype::XAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    *off = Shared().m_alertFilterMap.IsEnabled(type);
    *value = Shared().m_alertFilterMap.GetValue(type);
}
