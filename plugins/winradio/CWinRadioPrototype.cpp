/*
 * Detects the receivers of both families and makes one scanner tool per newly seen receiver,
 * offers an alert master whose settings live in the API singleton's filter, and a band manager
 * that merges the system band plans into one flat list. Start builds that list and loads the
 * libraries; ResetScene clears the registry before detecting, while SceneLoaded and device
 * arrivals only detect. The band manager's band ids are list positions, and each of its queries
 * goes on to the source plan with that plan's own band id. Shutdown unloads the families that
 * loaded and drops the band references.
 */
#include "CWinRadioPrototype.h"

#include "CWinRadioApi.h"
#include "CWinRadioTool.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "WinRadioIds.h"

#include <QSettings>
#include <QtDebug>

#include <set>

namespace
{
// The prototype most recently constructed; cleared only by that same object's destructor.
CWinRadioPrototype* g_instance = nullptr;
}

CWinRadioPrototype* CWinRadioPrototype::Instance()
{
    return g_instance;
}

std::vector<CAlertDefinition> CWinRadioPrototype::AlertDefinitions()
{
    // Each alert type pairs a fixed id with untranslated text; QT_TRANSLATE_NOOP only marks the
    // text, and tr translates it when the definitions are built.
    const struct
    {
        GUID id;
        const char* text;
    } types[] = {
        {ALERT_WinRadioNotAvailable, QT_TRANSLATE_NOOP("CWinRadioPrototype", "WiNRADiO: Not available")},
        {ALERT_WinRadioNotResponding, QT_TRANSLATE_NOOP("CWinRadioPrototype", "WiNRADiO: Not responding")},
        {ALERT_WinRadioInitFailed, QT_TRANSLATE_NOOP("CWinRadioPrototype", "WiNRADiO: Initialization failed")},
    };
    std::vector<CAlertDefinition> definitions;
    for (const auto& type : types) {
        CAlertDefinition definition;
        definition.m_id = type.id;
        definition.m_strText = tr(type.text);
        // Set on every definition, so none of these alerts has a threshold value.
        definition.m_bNoThreshold = true;
        definitions.push_back(definition);
    }
    return definitions;
}

CWinRadioPrototype::CWinRadioPrototype()
{
    g_instance = this;
    m_strDisplayName = QStringLiteral("WiNRADiO Prototype");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_classId = CLSID_WinRadioPrototype;
    m_description.m_nHelpTopic = 501;
    m_description.m_nSortOrder = 6000;
    m_description.m_icon = QIcon(QStringLiteral(":/Images/Resources/Vantrel.png"));
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    SetProgramVersion();

    // The prototype itself provides the alert master and the band manager; its tools are announced
    // as scanners and alert sources.
    m_providedInterfaces.insert(IID_IAlertMaster, &m_xAlertMaster);
    m_providedInterfaces.insert(IID_IBandManager, &m_xBandManager);
    m_toolProvides.append(IID_IScanner);
    m_toolProvides.append(IID_IAlertSource);

    m_alertDefinitions = AlertDefinitions();
    // Each alert type is entered into the filter held by the API singleton with SetItem(id, false,
    // 0); the singleton is never destroyed, so the filter outlives this prototype.
    CAlertFilterMap& filter = CWinRadioApi::Instance().AlertFilter();
    for (const CAlertDefinition& definition : m_alertDefinitions)
        filter.SetItem(definition.m_id, false, 0);
}

CWinRadioPrototype::~CWinRadioPrototype()
{
    if (g_instance == this)
        g_instance = nullptr;
}

bool CWinRadioPrototype::Start()
{
    // Without a band from a system band manager, Start fails before any library is loaded.
    m_xBandManager.Build(m_pFramework);
    if (m_xBandManager.GetBandCount() == 0)
        return false;
    // A nonzero DisableWinRadio setting also turns the plug-in off.
    if (QSettings().value(QStringLiteral("DisableWinRadio"), 0).toInt() != 0)
        return false;
    CWinRadioApi& api = CWinRadioApi::Instance();
    // Both libraries are tried even if the first fails; Start succeeds when either family loads.
    const bool wrApi = api.LoadWrApi();
    const bool g3 = api.LoadG3Api();
    if (g3) {
        // Device notifications serve only the G3 receivers on USB; UniqueConnection keeps a
        // repeated Start from connecting the slot twice.
        m_usbAgent.RegisterDeviceNotification();
        connect(&m_usbAgent, &WRUSBAgentWin::deviceAdded, this, &CWinRadioPrototype::slotAddDevice,
                Qt::UniqueConnection);
    }
    return wrApi || g3;
}

void CWinRadioPrototype::ResetScene()
{
    // A new scene drops the registry and its claims, so every present receiver is seen as new and
    // gets a tool.
    CWinRadioApi::Instance().ClearDevices();
    DetectDevices();
}

void CWinRadioPrototype::SceneLoaded()
{
    // The scene's own tools hold their receivers already: only receivers
    // without a tool get one.
    DetectDevices();
}

void CWinRadioPrototype::slotAddDevice()
{
    // The full detection runs on each arrival; receivers already in the registry get no second
    // tool.
    DetectDevices();
}

void CWinRadioPrototype::Shutdown()
{
    CWinRadioApi& api = CWinRadioApi::Instance();
    // Only the families that loaded are unloaded; an unload waits while a buried receiver of that
    // family remains.
    if (api.IsWrApiAvailable())
        api.UnloadWrApi();
    if (api.IsG3Available()) {
        m_usbAgent.UnregisterDeviceNotification();
        disconnect(&m_usbAgent, &WRUSBAgentWin::deviceAdded, this, &CWinRadioPrototype::slotAddDevice);
        api.UnloadG3Api();
    }
    m_xBandManager.Clear();
}

void CWinRadioPrototype::ComponentRemoved(IZarvoComponent* component)
{
    // The removed component's bands leave the merged list, which shifts the ids of all later
    // bands.
    m_xBandManager.Forget(component);
    // The framework destroys a removed tool later: its receiver is free for
    // the tools of the next scene now.
    if (auto* tool = qobject_cast<CWinRadioTool*>(component->GetWidget()))
        tool->ReleaseReceiver();
}

bool CWinRadioPrototype::CreateDeviceTool(const QString& name)
{
    // The tool is named by the model; without a framework no tool is made.
    return m_pFramework && m_pFramework->CreateComponent(CLSID_WinRadioTool, name, 0);
}

void CWinRadioPrototype::DetectDevices()
{
    CWinRadioApi& api = CWinRadioApi::Instance();
    std::set<QByteArray> seen;
    for (const QString model : {QStringLiteral("WR1000"), QStringLiteral("WRG305")}) {
        for (const QByteArray& serial : api.PresentSerials(model)) {
            // A serial seen for the first time gets an entry and a tool; if the tool is not made,
            // the entry stays but is left out of seen and so is marked absent.
            if (!api.FindDevice(serial)) {
                api.AddDevice(serial, model);
                if (CreateDeviceTool(model))
                    seen.insert(serial);
            } else {
                // A known serial only counts as present; its tool already exists or was made by a
                // scene.
                seen.insert(serial);
            }
        }
    }
    api.MarkPresentDevices(seen);
}

bool CWinRadioPrototype::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    // The settings go to the filter in the API singleton; both calls always report success.
    CWinRadioApi::Instance().AlertFilter().Load(settings);
    return true;
}

bool CWinRadioPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    CWinRadioApi::Instance().AlertFilter().Save(settings);
    return true;
}

IZarvoComponent* CWinRadioPrototype::CreateTool(const QString&, int)
{
    // Tools are made by detection only.
    return nullptr;
}

// Alert master -------------------------------------------------------------

IZarvoComponent* CWinRadioPrototype::XAlertMaster::GetComponent()
{
    return m_pOwner->GetComponentInterface();
}

QString CWinRadioPrototype::XAlertMaster::GetName()
{
    return QStringLiteral("AlertMaster");
}

GUID CWinRadioPrototype::XAlertMaster::GetInterfaceId()
{
    return IID_IAlertMaster;
}

std::vector<CAlertDefinition> CWinRadioPrototype::XAlertMaster::GetAlertDefinitions()
{
    // A copy of the definitions built at construction.
    return m_pOwner->m_alertDefinitions;
}

void CWinRadioPrototype::XAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    CWinRadioApi::Instance().AlertFilter().SetItem(type, off, value);
}

void CWinRadioPrototype::XAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    CAlertFilterMap& filter = CWinRadioApi::Instance().AlertFilter();
    const bool enabled = filter.IsEnabled(type);
    const int threshold = filter.GetValue(type);
    if (off)
        *off = enabled;
    if (value)
        *value = threshold;
}

// Band manager -------------------------------------------------------------

void CWinRadioPrototype::XBandManager::Build(IZarvoFramework* framework)
{
    // Clearing first gives back the references of an earlier build, so each Build counts every
    // entry once.
    Clear();
    if (!framework)
        return;
    for (IZarvoComponent* component : framework->GetComponents(IID_IBandManager, 1)) {
        auto* manager = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager));
        // Only system band managers with a nonzero family id contribute bands.
        if (!manager || !manager->IsSystemBandManager() || manager->GetFamilyId() == 0)
            continue;
        const bool generic = manager->GetFamilyId() == FamilyGeneric;
        const QString family = manager->GetFamilyName();
        for (int band : manager->GetBandIds()) {
            Entry entry;
            const QString bandName = manager->GetBandName(band);
            // A generic family's band keeps its own name; any other is named family name, colon,
            // space, band name, joined as local 8-bit bytes.
            entry.name = generic ? bandName
                                 : QString::fromLocal8Bit(family.toLocal8Bit() + ": " + bandName.toLocal8Bit());
            entry.source = manager;
            entry.band = band;
            // One reference is taken per entry, matching the one Clear gives back per entry.
            ++manager->m_nRefCount;
            m_entries.append(entry);
        }
    }
}

void CWinRadioPrototype::XBandManager::Clear()
{
    for (const Entry& entry : std::as_const(m_entries))
        --entry.source->m_nRefCount;
    m_entries.clear();
}

void CWinRadioPrototype::XBandManager::Forget(IZarvoComponent* component)
{
    // Walked backward so that removing an entry does not skip the one after it.
    for (int i = m_entries.size() - 1; i >= 0; --i)
        if (IsInterfaceOf(component, m_entries[i].source))
            m_entries.remove(i);
}

const CWinRadioPrototype::XBandManager::Entry* CWinRadioPrototype::XBandManager::At(int band) const
{
    // Anything outside 0 to count - 1 gives null, and the callers then return their missing value
    // without asking a source plan.
    return band >= 0 && band < m_entries.size() ? &m_entries[band] : nullptr;
}

IZarvoComponent* CWinRadioPrototype::XBandManager::GetComponent()
{
    return m_pOwner->GetComponentInterface();
}

QString CWinRadioPrototype::XBandManager::GetName()
{
    return QStringLiteral("BandManager");
}

GUID CWinRadioPrototype::XBandManager::GetInterfaceId()
{
    return IID_IBandManager;
}

QStringList CWinRadioPrototype::XBandManager::GetBandNames()
{
    QStringList names;
    for (const Entry& entry : std::as_const(m_entries))
        names.append(entry.name);
    return names;
}

QVector<int> CWinRadioPrototype::XBandManager::GetBandIds()
{
    QVector<int> ids;
    // The ids are positions 0 to count - 1, so they change when Forget removes entries.
    for (int i = 0; i < m_entries.size(); ++i)
        ids.append(i);
    return ids;
}

QString CWinRadioPrototype::XBandManager::GetBandName(int band)
{
    const Entry* entry = At(band);
    return entry ? entry->name : QString();
}

int CWinRadioPrototype::XBandManager::FindBand(const QString& name)
{
    // When names repeat, the first entry with the name wins; -1 when none matches.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return i;
    return -1;
}

int CWinRadioPrototype::XBandManager::GetUpgradeIndex(int band)
{
    const Entry* entry = At(band);
    // Asked of the source plan with its own band id; -1 for an unknown band.
    return entry ? entry->source->GetUpgradeIndex(entry->band) : -1;
}

bool CWinRadioPrototype::XBandManager::NeedsFirmwareUpgrade(int band)
{
    const Entry* entry = At(band);
    // False for an unknown band.
    return entry && entry->source->NeedsFirmwareUpgrade(entry->band);
}

// The forwarded slots: the band's own plan answers with its own band index.
#define WINRADIO_FORWARD(type, call, missing)                                                                          \
    const Entry* entry = At(band);                                                                                     \
    if (!entry)                                                                                                        \
        return missing;                                                                                                \
    return entry->source->call;

QStringList CWinRadioPrototype::XBandManager::GetGroupNames(int band)
{
    // An unknown band gives an empty list and no source plan is asked.
    WINRADIO_FORWARD(QStringList, GetGroupNames(entry->band), QStringList())
}

QVector<float> CWinRadioPrototype::XBandManager::GetFrequencies(int band, int group)
{
    WINRADIO_FORWARD(QVector<float>, GetFrequencies(entry->band, group), QVector<float>())
}

QStringList CWinRadioPrototype::XBandManager::GetChannelNumbers(int band, int group)
{
    WINRADIO_FORWARD(QStringList, GetChannelNumbers(entry->band, group), QStringList())
}

QStringList CWinRadioPrototype::XBandManager::GetChannelNames(int band, int group)
{
    WINRADIO_FORWARD(QStringList, GetChannelNames(entry->band, group), QStringList())
}

int CWinRadioPrototype::XBandManager::GetGroupCount(int band)
{
    WINRADIO_FORWARD(int, GetGroupCount(entry->band), 0)
}

int CWinRadioPrototype::XBandManager::GetChannelCount(int band, int group)
{
    WINRADIO_FORWARD(int, GetChannelCount(entry->band, group), 0)
}

QString CWinRadioPrototype::XBandManager::GetBandDescription(int band)
{
    WINRADIO_FORWARD(QString, GetBandDescription(entry->band), QString())
}

QString CWinRadioPrototype::XBandManager::GetGroupName(int band, int group)
{
    WINRADIO_FORWARD(QString, GetGroupName(entry->band, group), QString())
}

double CWinRadioPrototype::XBandManager::GetFrequency(int band, int group, int channel)
{
    // An unknown band gives 0.0, the same value a plan could return for a real channel.
    WINRADIO_FORWARD(double, GetFrequency(entry->band, group, channel), 0.0)
}

QString CWinRadioPrototype::XBandManager::GetChannelNumber(int band, int group, int channel)
{
    WINRADIO_FORWARD(QString, GetChannelNumber(entry->band, group, channel), QString())
}

QString CWinRadioPrototype::XBandManager::GetChannelName(int band, int group, int channel)
{
    WINRADIO_FORWARD(QString, GetChannelName(entry->band, group, channel), QString())
}

bool CWinRadioPrototype::XBandManager::MapIndex(int band, int group, int n, int* outGroup, int* outChannel)
{
    // For an unknown band the result is false and outGroup and outChannel are left unwritten.
    WINRADIO_FORWARD(bool, MapIndex(entry->band, group, n, outGroup, outChannel), false)
}

QVector<float> CWinRadioPrototype::XBandManager::GetStepSizes(int band)
{
    WINRADIO_FORWARD(QVector<float>, GetStepSizes(entry->band), QVector<float>())
}

int CWinRadioPrototype::XBandManager::GetGroupCode(int band, int group)
{
    // The code and kind lookups give -1 for an unknown band.
    WINRADIO_FORWARD(int, GetGroupCode(entry->band, group), -1)
}

int CWinRadioPrototype::XBandManager::FindGroupByCode(int band, int code)
{
    WINRADIO_FORWARD(int, FindGroupByCode(entry->band, code), -1)
}

int CWinRadioPrototype::XBandManager::GetGroupKind(int band, int group)
{
    WINRADIO_FORWARD(int, GetGroupKind(entry->band, group), -1)
}

int CWinRadioPrototype::XBandManager::GetChannelCode(int band, int group, int channel)
{
    WINRADIO_FORWARD(int, GetChannelCode(entry->band, group, channel), -1)
}

int CWinRadioPrototype::XBandManager::FindChannelByCode(int band, int group, int code)
{
    WINRADIO_FORWARD(int, FindChannelByCode(entry->band, group, code), -1)
}

int CWinRadioPrototype::XBandManager::FindGroup(int band, const QString& name)
{
    // The name lookups also give -1 for an unknown band, matching a name the plan lacks.
    WINRADIO_FORWARD(int, FindGroup(entry->band, name), -1)
}

int CWinRadioPrototype::XBandManager::FindChannel(int band, int group, const QString& number)
{
    WINRADIO_FORWARD(int, FindChannel(entry->band, group, number), -1)
}

#undef WINRADIO_FORWARD
