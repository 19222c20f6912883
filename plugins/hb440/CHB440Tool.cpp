/*
 * Presents one hub to the framework as a component that gives out per-channel adapters, a link
 * device, a summary source and an alert source. The CHB440Data engine is created in Initialize and
 * destroyed in Shutdown, and most methods delegate to it or return empty defaults while it is
 * absent. Connect picks the channel adapter from the candidate hint, and the link-device methods
 * pass frames between the serial-link client and the engine. Titles, sort keys, alerts and scene
 * items are derived from engine state, band-manager names and the shared state's sort order,
 * filters and tool list.
 */
#include "CHB440Tool.h"

#include "BandManager.h"
#include "CHB440Data.h"
#include "CHB440Dialog.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "CPropDialog.h"
#include "CSceneChangeCheck.h"
#include "HB440Ids.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

constexpr int OptionEditing = 4;
// Unit letters of the hub channels, two channels a unit.
const char UnitLetters[] = "AEBFCGDH";

// Owned here and shared by every tool. Images builds it lazily and ReleaseSharedImages frees it.
CHB440Tool::SharedImages* g_pImages = nullptr;

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QImage AlertImage(const char* name)
{
    return QImage(QStringLiteral(":/Images/Resources/") + QLatin1String(name));
}

// A band, group or channel item of a scene; one that is no number is no code
// of any plan.
int SceneCode(const QString& value)
{
    // Example: "3" gives 3, while "x" or an empty item gives -1.
    bool ok = false;
    const int code = value.toInt(&ok);
    return ok ? code : -1;
}
}

// Each icon array holds two images: index 0 becomes an alert's icon and index 1 its status picture
// (see GetAlerts).
CHB440Tool::SharedImages& CHB440Tool::Images()
{
    if (!g_pImages) {
        // Registers the ZarvoWidgets resource collection so that the ":/Images/Resources" paths
        // below resolve.
        Q_INIT_RESOURCE(ZarvoWidgets);
        g_pImages = new SharedImages;
        SharedImages& images = *g_pImages;
        images.circle[0] = AlertImage("alert_circle_positive.png");
        images.circle[1] = AlertImage("alert_circle_negative.png");
        images.redDot[0] = AlertImage("alert_red_dot_positive.png");
        images.redDot[1] = AlertImage("alert_red_dot_negative.png");
        images.redBang[0] = AlertImage("alert_red_bang_positive.png");
        images.redBang[1] = AlertImage("alert_red_bang_negative.png");
        images.redAsterisk[0] = AlertImage("alert_red_asterisk_positive.png");
        images.redAsterisk[1] = AlertImage("alert_red_asterisk_negative.png");
        const QString skin = QStringLiteral(":/Images/Resources/channel_summary.png");
        // The layout reads the skin as stored, with its key colours intact. The background below
        // is a recoloured copy of the same file.
        images.layout.Load(QImage(skin));
        // The layout's key colours and the white ground vanish from the pictures.
        QMap<QRgb, QRgb> keys;
        for (QRgb key : {QRgb(0xFFFF00FF), QRgb(0xFF00FFFF), QRgb(0xFF0000FF), QRgb(0xFFFFFF00), QRgb(0xFFFFFFFF)})
            keys.insert(key, 0x00FFFFFF);
        images.background = LoadRecoloredPixmap(skin, keys);
        images.lit = LoadRecoloredPixmap(QStringLiteral(":/Images/Resources/channel_on.png"), keys);
        images.unlit = LoadRecoloredPixmap(QStringLiteral(":/Images/Resources/channel_off.png"), keys);
    }
    return *g_pImages;
}

// Any later call to Images builds a fresh set.
void CHB440Tool::ReleaseSharedImages()
{
    delete g_pImages;
    g_pImages = nullptr;
}

CHB440Tool::CHB440Tool()
{
    m_strDisplayName = QStringLiteral("HB440");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_HB440Tool;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    m_description.m_nMinWidth = 200;
    m_description.m_nMinHeight = 100;
    m_description.m_nMaxWidth = 200;
    m_description.m_nMaxHeight = 300;
    // std::copy writes exactly WindowFlagCount entries from this local array into the description.
    const quint8 flags[CComponentDescription::WindowFlagCount] = {0, 0, 1, 1, 1, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    // The four per-channel interfaces are listed with no object because Connect chooses the
    // channel's adapter from the hint.
    m_providedInterfaces.insert(IID_IHB440Tool, &m_xHB440Tool);
    m_providedInterfaces.insert(IID_IW6Channel, nullptr);
    m_providedInterfaces.insert(IID_IHistorySource, nullptr);
    m_providedInterfaces.insert(IID_IScanner, nullptr);
    m_providedInterfaces.insert(IID_ITunable, nullptr);
    m_providedInterfaces.insert(IID_IZarvoLinkDevice, &m_xZarvoLinkDevice);
    m_providedInterfaces.insert(IID_ISummarySource, &m_xSummarySource);
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);

    // Each adapter is bound to its owner and channel index, so calls through it land on that
    // channel.
    for (int i = 0; i < ChannelCount; ++i) {
        m_w6Adapters[i].Attach(this, i);
        m_historyAdapters[i].Attach(this, i);
        m_scannerAdapters[i].Attach(this, i);
        m_tunerAdapters[i].Attach(this, i);
    }
    std::fill(std::begin(m_lastConnected), std::end(m_lastConnected), -1);
    std::fill(std::begin(m_lastLive), std::end(m_lastLive), -1);
    Images();
    BuildMenus();
}

// Covers tools destroyed without Shutdown; removeAll does nothing when the tool is already gone.
CHB440Tool::~CHB440Tool()
{
    Shared().m_hubTools.removeAll(this);
    delete m_pPopupMenu;
}

// ------------------------------------------------------------ component

bool CHB440Tool::Initialize(const QString& name)
{
    // The name is read as a hub address from 0 to 3. Example: "2" keeps name and address 2, while
    // "7" or "hub" becomes name "0" with address 0.
    bool ok = false;
    int address = name.toInt(&ok);
    QString toolName = name;
    if (!ok || address < 0 || address > 3) {
        toolName = QStringLiteral("0");
        address = 0;
    }
    SetName(toolName);
    // Without a band manager, initialisation fails and no engine is created, so every
    // engine-backed method returns its default.
    m_pBandManager = FindBandManager(m_pFramework, 1);
    if (!m_pBandManager)
        return false;
    m_pEngine = std::make_unique<CHB440Data>(this, m_pBandManager, 0, address);
    UpdateTitle();

    // Prototypes that support IFileObject are skipped. Each other prototype gives one viewer entry
    // per item text, or one entry under its own name when it has none. The entries join every
    // viewer list whose interface the prototype supports.
    const QList<IZarvoComponent*> prototypes =
        m_pFramework ? m_pFramework->GetComponents(IID_IZarvoPrototype, 1) : QList<IZarvoComponent*>();
    for (IZarvoComponent* component : prototypes) {
        auto* prototype = dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
        if (!prototype || prototype->SupportsInterface(IID_IFileObject, 1))
            continue;
        const CComponentInfo info = prototype->GetComponentInfo();
        QList<Viewer> entries;
        if (info.m_itemTexts.isEmpty())
            entries.append({info.m_strName, QString(), prototype});
        for (int k = 0; k < info.m_itemTexts.size(); ++k)
            entries.append({info.m_itemTexts.at(k), info.m_itemKeys.value(k), prototype});
        if (prototype->SupportsInterface(IID_IW6Channel, 2))
            m_w6Viewers += entries;
        if (prototype->SupportsInterface(IID_IHistorySource, 2))
            m_historyViewers += entries;
        if (prototype->SupportsInterface(IID_IScanner, 2))
            m_scanViewers += entries;
    }
    // The check keeps a repeated Initialize from listing the tool twice.
    if (!Shared().m_hubTools.contains(this))
        Shared().m_hubTools.append(this);
    // Defaults to off when the setting is absent. ComponentChanged reads it again.
    m_pEngine->SetRfAutoLogging(QSettings().value(QStringLiteral("RF Auto Logging"), false).toBool());
    return true;
}

// Order: the tool leaves the shared list, the engine is destroyed, the band manager's reference
// count is decremented, and then the prototype's actions are refreshed against the shorter tool
// list.
void CHB440Tool::Shutdown()
{
    Shared().m_hubTools.removeAll(this);
    m_pEngine.reset();
    if (m_pBandManager) {
        --m_pBandManager->m_nRefCount;
        m_pBandManager = nullptr;
    }
    RefreshPrototypeActions();
}

bool CHB440Tool::SetOption(int option, int value, int)
{
    // Any value above zero allows editing. Other options are ignored but still report success.
    if (option == OptionEditing)
        m_bEditingAllowed = value > 0;
    return true;
}

void CHB440Tool::ComponentRemoved(IZarvoComponent* component)
{
    // Forgets the link client so that neither Connect nor DetachLink calls into a removed
    // component.
    if (component == m_pLinkClient)
        m_pLinkClient = nullptr;
}

void CHB440Tool::ComponentChanged(IZarvoComponent*)
{
    if (m_pEngine)
        m_pEngine->SetRfAutoLogging(QSettings().value(QStringLiteral("RF Auto Logging"), false).toBool());
}

void CHB440Tool::SetMode(bool live)
{
    if (m_pEngine)
        m_pEngine->SetLive(live);
}

bool CHB440Tool::CanFinishDesignSwitch()
{
    // Without an engine nothing holds up the switch to design mode.
    return m_pEngine ? m_pEngine->CanFinishDesignSwitch() : true;
}

bool CHB440Tool::IsOnlineWithoutBadBand(int channel)
{
    // This gate is used for connection candidates and for EditReceiver.
    return m_pEngine && m_pEngine->IsReceiverOnline(channel) && !m_pEngine->HasBadCountry(channel, nullptr);
}

QList<CConnectionCandidate> CHB440Tool::GetConnectionCandidates(GUID iid, int kind)
{
    QList<CConnectionCandidate> candidates;
    // Only kind 1 and the four channel interfaces get candidates; anything else yields an empty
    // list.
    if (kind != 1 || !m_pEngine ||
        (iid != IID_IW6Channel && iid != IID_IScanner && iid != IID_ITunable && iid != IID_IHistorySource))
        return candidates;
    for (int i = 0; i < ChannelCount; ++i) {
        if (!IsOnlineWithoutBadBand(i))
            continue;
        CConnectionCandidate candidate;
        candidate.m_strName = GetChannelTitle(i);
        // Connect parses this back. Example: channel 5 gets hint "5", which maps to the adapters
        // at index 5.
        candidate.m_strHint = QString::number(i);
        candidate.m_pComponent = GetComponentInterface();
        candidates.append(candidate);
    }
    return candidates;
}

IZarvoInterface* CHB440Tool::Connect(IZarvoComponent* client, GUID iid, const QString& hint)
{
    IZarvoInterface* result = nullptr;
    // A hint that is not a number from 0 to ChannelCount-1 returns null without touching any
    // reference count.
    if (iid == IID_IW6Channel || iid == IID_IHistorySource || iid == IID_IScanner || iid == IID_ITunable) {
        bool ok = false;
        const int channel = hint.toInt(&ok);
        if (!ok || channel < 0 || channel >= ChannelCount)
            return nullptr;
        if (iid == IID_IW6Channel)
            result = &m_w6Adapters[channel];
        else if (iid == IID_IHistorySource)
            result = &m_historyAdapters[channel];
        else if (iid == IID_IScanner)
            result = &m_scannerAdapters[channel];
        else
            result = &m_tunerAdapters[channel];
    } else if (iid == IID_IZarvoLinkDevice) {
        // Only one link client is kept. A different client detaches the previous one, while the
        // same client reconnecting keeps its link.
        if (m_pLinkClient && m_pLinkClient != client)
            m_pLinkClient->DetachComponent(GetComponentInterface());
        m_pLinkClient = client;
        result = &m_xZarvoLinkDevice;
    } else if (iid == IID_ISummarySource) {
        result = &m_xSummarySource;
    } else if (iid == IID_IAlertSource) {
        result = &m_xAlertSource;
    }
    // Every interface handed out gains one reference; an unknown iid gets null.
    if (result)
        ++result->m_nRefCount;
    return result;
}

// ------------------------------------------------------------ owner side

bool CHB440Tool::IsLive()
{
    return CComponentControl::IsLive();
}

int CHB440Tool::GetHubNumber()
{
    // A name that is not a number gives 0.
    return GetName().toInt();
}

// Uses two letters per unit. Example: channel 0 is "A1", and channel 3 (letter index 1, 'E') is
// "E2" when channel 2 is in use or has an unsupported version, otherwise plain "E". Out-of-range
// channels give an empty string.
QString CHB440Tool::GetChannelLabel(int channel)
{
    if (channel < 0 || channel >= ChannelCount)
        return QString();
    const QChar letter = QLatin1Char(UnitLetters[channel / 2]);
    if (channel % 2 == 0)
        return QString(letter) + QLatin1Char('1');
    // The second channel of a unit carries its digit only beside a first one.
    const int first = channel - 1;
    if (m_pEngine && (m_pEngine->IsInUse(first) || m_pEngine->IsVersionUnsupported(first)))
        return QString(letter) + QLatin1Char('2');
    return QString(letter);
}

void CHB440Tool::AnnounceChannelReleased(int channel)
{
    if (!m_pFramework || channel < 0 || channel >= ChannelCount)
        return;
    // Broadcasts the release of the channel's W6, history and scanner adapters so that connected
    // components can drop them.
    m_pFramework->BroadcastInterfaceReleased(&m_w6Adapters[channel]);
    m_pFramework->BroadcastInterfaceReleased(&m_historyAdapters[channel]);
    m_pFramework->BroadcastInterfaceReleased(&m_scannerAdapters[channel]);
}

// ------------------------------------------------------------ names and texts

void CHB440Tool::SetAddress(int address)
{
    if (m_pEngine)
        m_pEngine->SetAddress(address);
    UpdateTitle();
}

void CHB440Tool::SetDeviceType(int type)
{
    if (m_pEngine)
        m_pEngine->SetDeviceType(type);
    UpdateTitle();
}

void CHB440Tool::UpdateTitle()
{
    if (!m_pEngine)
        return;
    // The name follows the engine address. Example: address 3 with device type 0 gives name "3"
    // and title "HB440: 3"; any other type gives "HB220: 3".
    SetName(QString::number(m_pEngine->GetAddress()));
    const QString kind = m_pEngine->GetDeviceType() == 0 ? QStringLiteral("HB440: ") : QStringLiteral("HB220: ");
    setWindowTitle(kind + GetName());
}

QString CHB440Tool::GetHubIdText()
{
    const QString link = m_pLinkClient ? m_pLinkClient->GetName() : tr("Offline");
    // Example: a link client named "L1" and address 2 give "L1-2". Without an engine the number
    // parsed from the name is used.
    return link + QStringLiteral("-%1").arg(m_pEngine ? m_pEngine->GetAddress() : GetHubNumber());
}

QString CHB440Tool::GetHardwareId(int channel)
{
    // Example: "L1-2" and channel 3 with the label "E2" give "L1-2-E2".
    return GetHubIdText() + QLatin1Char('-') + GetChannelLabel(channel);
}

QString CHB440Tool::GetChannelTitle(int channel)
{
    const QString name = m_pEngine ? m_pEngine->GetReceiverName(channel) : QString();
    // A name that is empty or only whitespace falls back to the hardware id.
    return name.simplified().isEmpty() ? GetHardwareId(channel) : name;
}

CW6ChannelInfo CHB440Tool::GetChannelInfo(int channel)
{
    CW6ChannelInfo info;
    // A missing engine or an out-of-range channel gives a default-constructed info. Names and
    // frequency are filled only when a band manager exists.
    if (!m_pEngine || channel < 0 || channel >= ChannelCount)
        return info;
    info.m_strName = m_pEngine->GetReceiverName(channel);
    for (int p = 0; p < CW6ChannelInfo::MeterCount; ++p)
        info.m_meters[p] = m_pEngine->GetMeterSegments(channel, p);
    info.m_nBand = m_pEngine->GetBandCode(channel);
    info.m_nGroup = m_pEngine->GetGroup(channel);
    info.m_nChannel = m_pEngine->GetChannel(channel);
    if (m_pBandManager) {
        info.m_strBandName = m_pBandManager->GetBandName(info.m_nBand);
        info.m_strGroupName = m_pBandManager->GetGroupName(info.m_nBand, info.m_nGroup);
        info.m_strChannelName = m_pBandManager->GetChannelName(info.m_nBand, info.m_nGroup, info.m_nChannel);
        info.m_strChannelNumber = m_pBandManager->GetChannelNumber(info.m_nBand, info.m_nGroup, info.m_nChannel);
        info.m_fFrequency = float(m_pBandManager->GetFrequency(info.m_nBand, info.m_nGroup, info.m_nChannel));
    }
    info.m_fSquelch = m_pEngine->GetSquelch(channel);
    info.m_bLocked = m_pEngine->IsLocked(channel);
    // Always carries the engine's user-order key, whatever the shared sort order is.
    info.m_strSortKey = m_pEngine->GetSortKey(channel);
    return info;
}

QString CHB440Tool::GetSortKey(int channel)
{
    if (!m_pEngine)
        return QString();
    // The key depends on the shared order, so one setting sorts the rows of every tool.
    const int order = Shared().m_nSortOrder;
    const bool scanning = m_pEngine->IsScanning(channel);
    switch (order) {
    case 0:
        return m_pEngine->GetReceiverName(channel);
    case 1:
        return GetHardwareId(channel);
    case 2: {
        // Orders 2 and 3 give an empty key while the channel scans.
        if (scanning || !m_pBandManager)
            return QString();
        const CW6ChannelInfo info = GetChannelInfo(channel);
        // The padding keeps the fields aligned for string comparison. Example: band "X", group "3"
        // and channel index 0 give "X " + "3" padded to "X 3  ", then "001", making "X 3  001".
        const QString bandGroup = (info.m_strBandName.leftJustified(2) + info.m_strGroupName).leftJustified(5);
        return bandGroup + QString::asprintf("%03d", info.m_nChannel + 1);
    }
    case 3:
        return scanning ? QString() : QString::number(GetChannelInfo(channel).m_fFrequency, 'f', 3);
    case 4:
        return m_pEngine->GetSortKey(channel);
    default:
        return QString();
    }
}

// ------------------------------------------------------------ alerts

QList<CAlertInfo> CHB440Tool::GetAlerts(int only)
{
    QList<CAlertInfo> alerts;
    // No alerts come before live mode, during the engine's startup grace, or when no link was
    // present at the last switch to live mode.
    if (!m_pEngine || !IsLive() || m_pEngine->IsInStartupGrace() || !Shared().m_bLinkPresent)
        return alerts;
    CAlertFilterMap& filter = Shared().m_alertFilterMap;
    const SharedImages& images = Images();
    const auto add = [&](int code, const QString& subject, const QString& text, GUID type, const QImage* pair) {
        // Codes are the channel plus a per-type offset: battery +0, incompatible band +16, not
        // responding +32, failed to program +48, low RF +64, unknown band +80, unsupported version
        // +96. Example: channel 3 not responding gives 35.
        CAlertInfo alert(code, QStringLiteral("%1: %2").arg(subject, text));
        alert.m_guidType = type;
        alert.m_imgIcon = pair[0];
        alert.m_imgStatus = pair[1];
        alerts.append(alert);
    };
    // Each channel yields at most one alert, taken in the order of the checks below. The argument
    // only limits the loop to one channel, and -1 means all channels.
    for (int i = 0; i < ChannelCount; ++i) {
        if (only != -1 && i != only)
            continue;
        // Names come from the receiver; a "%" would read as a placeholder.
        const QString name = m_pEngine->GetReceiverName(i).replace(QLatin1Char('%'), QLatin1Char(' '));
        const bool inUse = m_pEngine->IsInUse(i);
        const bool scanning = m_pEngine->IsScanning(i);
        const bool online = m_pEngine->IsReceiverOnline(i);
        int badBand = -1;
        const bool hasBadBand = m_pEngine->HasBadCountry(i, &badBand);
        // A type is reported only while filter.IsEnabled returns false for it. The version check
        // comes first, so it also covers channels that are unused or scanning.
        if (m_pEngine->IsVersionUnsupported(i) && !filter.IsEnabled(ALERT_W6UnsupportedVersion)) {
            add(i + 96, GetHardwareId(i), tr("Unsupported W6 Version"), ALERT_W6UnsupportedVersion, images.circle);
            continue;
        }
        if (!inUse || scanning)
            continue;
        // When this alert is filtered, an offline receiver still reaches the band check below.
        if (!online && !filter.IsEnabled(ALERT_W6NotResponding)) {
            add(i + 32, name, tr("Not responding"), ALERT_W6NotResponding, images.circle);
            continue;
        }
        if (hasBadBand) {
            // A band is known when the band manager lists groups for its code. Example: a code
            // with zero groups gives "Unknown band (code)".
            const bool known = m_pBandManager && m_pBandManager->GetGroupCount(badBand) != 0;
            if (known && !filter.IsEnabled(ALERT_W6IncompatibleBand)) {
                add(i + 16, name, tr("Incompatible band"), ALERT_W6IncompatibleBand, images.redBang);
                continue;
            }
            if (!known && !filter.IsEnabled(ALERT_W6UnknownBand)) {
                add(i + 80, name, tr("Unknown band (%1)").arg(badBand), ALERT_W6UnknownBand, images.redBang);
                continue;
            }
            // A bad band always ends the checks, even when both of its alerts are filtered.
            continue;
        }
        if (!online)
            continue;
        if (m_pEngine->IsProgrammingFailed(i)) {
            if (!filter.IsEnabled(ALERT_W6FailedToProgram))
                add(i + 48, name, tr("Failed to program"), ALERT_W6FailedToProgram, images.redBang);
            continue;
        }
        // A receiver in use that nothing was heard from in this trip has no
        // levels to judge: it shows that it does not answer.
        if (m_pEngine->IsUnheardThisTrip(i)) {
            if (!filter.IsEnabled(ALERT_W6NotResponding))
                add(i + 32, name, tr("Not responding"), ALERT_W6NotResponding, images.circle);
            continue;
        }
        // RF is judged once both antennas' levels were read in this trip; a
        // slow hub reads them seconds after the receiver answered.
        const int rf = std::max(m_pEngine->GetMeterSegments(i, 1), m_pEngine->GetMeterSegments(i, 2));
        if (m_pEngine->HasRfReading(i) && filter.Passes(ALERT_W6LowRf, rf)) {
            add(i + 64, name, tr("Low RF level"), ALERT_W6LowRf, images.redAsterisk);
            continue;
        }
        // Meter 5 is judged against the battery threshold once HasBatteryReading reports a
        // reading.
        if (m_pEngine->HasBatteryReading(i) && filter.Passes(ALERT_W6LowBattery, m_pEngine->GetMeterSegments(i, 5)))
            add(i, name, tr("Low Battery"), ALERT_W6LowBattery, images.redDot);
    }
    return alerts;
}

// ------------------------------------------------------------ scene items

bool CHB440Tool::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    if (!m_pEngine)
        return true;
    // Writes one Type item, then a block per in-use receiver that begins with its Receiver item.
    // LoadSettings applies the items that follow to that receiver, so the order matters.
    settings->append({QStringLiteral("Type"),
                      m_pEngine->GetDeviceType() == 0 ? QStringLiteral("HB440") : QStringLiteral("HB220")});
    for (int i = 0; i < ChannelCount; ++i) {
        if (!m_pEngine->IsInUse(i))
            continue;
        settings->append({QStringLiteral("Receiver"), QString::number(i)});
        settings->append({QStringLiteral("Name"), m_pEngine->GetReceiverName(i)});
        settings->append({QStringLiteral("Band"), QString::number(m_pEngine->GetBandCode(i))});
        settings->append({QStringLiteral("Group"), QString::number(m_pEngine->GetGroup(i))});
        settings->append({QStringLiteral("Channel"), QString::number(m_pEngine->GetChannel(i))});
        // Uses up to 6 significant digits.
        settings->append({QStringLiteral("Squelch"), QString::number(m_pEngine->GetSquelch(i), 'g', 6)});
        settings->append({QStringLiteral("Lock"), TrueFalse(m_pEngine->IsLocked(i))});
        settings->append({QStringLiteral("UserSort"), m_pEngine->GetSortKey(i)});
    }
    return true;
}

void CHB440Tool::FinishLoadedReceiver(int receiver, const ReceiverSettings& settings, const QString& sortKey)
{
    // Negative means no receiver is pending, as before the first block or after a skipped one.
    if (receiver < 0)
        return;
    ProgramCheckedReceiver(receiver, settings, settings.name, QStringLiteral("scene receiver %1").arg(receiver));
    m_pEngine->SetSortKey(receiver, sortKey);
}

void CHB440Tool::ProgramReceiver(int channel, const ReceiverSettings& settings)
{
    // Live mode programs directly. In design mode, programming is wrapped in a CSceneChangeCheck
    // that calls MarkIfChanged afterwards.
    const auto program = [&] {
        m_pEngine->ProgramReceiver(channel, settings.band, settings.group, settings.channel, settings.squelch,
                                   settings.locked, settings.name);
    };
    if (IsLive()) {
        program();
        return;
    }
    CSceneChangeCheck check(m_pFramework, {GetComponentInterface()});
    program();
    check.MarkIfChanged();
}

void CHB440Tool::ProgramCheckedReceiver(int channel, ReceiverSettings settings, const QString& name,
                                        const QString& origin)
{
    // When the tuning is outside the band plan, the receiver keeps its current band, group and
    // channel, while squelch, lock and name are still applied. A non-numeric Band, Group or
    // Channel item reaches here as -1.
    if (!m_pEngine->IsPlannedTuning(settings.band, settings.group, settings.channel)) {
        qDebug("%s", qPrintable(QStringLiteral("HB440: %1: band %2, group %3, channel %4 is not in the band plan; "
                                               "the receiver keeps its tuning")
                                    .arg(origin)
                                    .arg(settings.band)
                                    .arg(settings.group)
                                    .arg(settings.channel)));
        settings.band = m_pEngine->GetBandCode(channel);
        settings.group = m_pEngine->GetGroup(channel);
        settings.channel = m_pEngine->GetChannel(channel);
    }
    m_pEngine->ProgramReceiver(channel, settings.band, settings.group, settings.channel, settings.squelch,
                               settings.locked, name);
}

bool CHB440Tool::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    if (!m_pEngine)
        return true;
    // current is not cleared between blocks, so a block that lacks an item reuses the previous
    // block's value.
    ReceiverSettings current;
    QString sortKey;
    int receiver = -1;
    // Items of a block whose receiver number is out of range are skipped.
    bool skipping = false;
    for (const auto& [key, value] : settings) {
        if (key == QLatin1String("Type")) {
            // "HB440" selects type 0, and any other value selects type 1.
            m_pEngine->SetDeviceType(value == QLatin1String("HB440") ? 0 : 1);
            UpdateTitle();
        } else if (key == QLatin1String("Receiver")) {
            // Flushes the previous block before the new Receiver starts one. The receiver is
            // marked in use at once, before its items arrive.
            FinishLoadedReceiver(receiver, current, sortKey);
            receiver = -1;
            sortKey.clear();
            bool ok = false;
            const int number = value.toInt(&ok);
            skipping = !ok || number < 0 || number >= ChannelCount;
            if (skipping) {
                qDebug("HB440: scene receiver %s is not a hub channel; its items are ignored",
                       value.toLocal8Bit().constData());
                continue;
            }
            receiver = number;
            m_pEngine->SetReceiverInUse(receiver, true);
        } else if (skipping && key != QLatin1String("Label")) {
            continue;
        } else if (key == QLatin1String("Name")) {
            current.name = value;
        } else if (key == QLatin1String("Band")) {
            current.band = SceneCode(value);
        } else if (key == QLatin1String("Group")) {
            current.group = SceneCode(value);
        } else if (key == QLatin1String("Channel")) {
            current.channel = SceneCode(value);
        } else if (key == QLatin1String("Squelch")) {
            current.squelch = value.toFloat();
        } else if (key == QLatin1String("Lock")) {
            current.locked = value == QLatin1String("true");
        } else if (key == QLatin1String("UserSort")) {
            if (receiver >= 0)
                sortKey = value;
        } else if (key != QLatin1String("Label")) {
            qDebug("Unprocessed key-value item in HB440: key:%s, value:%s", key.toLocal8Bit().constData(),
                   value.toLocal8Bit().constData());
        }
    }
    // The last block has no Receiver item after it, so it is flushed here.
    FinishLoadedReceiver(receiver, current, sortKey);
    return true;
}

// ------------------------------------------------------------ editing and removal

QWidget* CHB440Tool::MainWindow() const
{
    return m_pFramework ? m_pFramework->GetMainWindow() : nullptr;
}

void CHB440Tool::RefreshPrototypeActions()
{
    if (Shared().m_pPrototype)
        Shared().m_pPrototype->RefreshActions();
}

QString CHB440Tool::CleanTypedName(const QString& name)
{
    static const QString kept = QStringLiteral("*_()?-+/b");
    QString cleaned;
    // Keeps at most 8 characters and never pads. Example: "ab-c!" becomes "Ab-C ": 'a' is
    // uppercased, 'b' is in kept and stays lowercase, '-' stays, 'c' is uppercased and '!' turns
    // into a space.
    for (const QChar c : name.left(8)) {
        if (c.category() == QChar::Letter_Uppercase || c.isDigit() || kept.contains(c))
            cleaned += c;
        else if (c.category() == QChar::Letter_Lowercase)
            cleaned += c.toUpper();
        else
            cleaned += QLatin1Char(' ');
    }
    return cleaned;
}

bool CHB440Tool::RunReceiverDialog(ReceiverSettings* settings)
{
    CPropDialog dialog(m_bEditingAllowed, MainWindow());
    dialog.SetBandManager(m_pBandManager);
    dialog.SetBand(settings->band);
    dialog.SetGroup(settings->group);
    dialog.SetChannel(settings->channel);
    dialog.SetName(settings->name);
    dialog.SetLocked(settings->locked);
    dialog.SetSquelch(settings->squelch);
    // A rejected dialog leaves settings untouched. The band is shown but not read back, so the
    // band passed in is the one programmed.
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    settings->name = dialog.GetName();
    settings->group = dialog.GetGroup();
    settings->channel = dialog.GetChannel();
    settings->squelch = float(dialog.GetSquelch());
    settings->locked = dialog.IsLocked();
    return true;
}

void CHB440Tool::EditReceiver(int channel)
{
    if (!m_pEngine || channel < 0 || channel >= ChannelCount || !IsOnlineWithoutBadBand(channel))
        return;
    // Runs both before and after the modal dialog, since scanning can start while the dialog is
    // open.
    const auto refuseWhileScanning = [&] {
        if (!m_pEngine->IsScanning(channel))
            return false;
        ZarvoPrompt::Warning(nullptr, tr("Warning"), tr("Cannot change receiver settings while scanning."));
        return true;
    };
    if (refuseWhileScanning())
        return;
    const CW6ChannelInfo info = GetChannelInfo(channel);
    ReceiverSettings settings{info.m_strName, info.m_nBand, info.m_nGroup, info.m_nChannel, info.m_fSquelch,
                              info.m_bLocked};
    if (!RunReceiverDialog(&settings) || refuseWhileScanning())
        return;
    // The typed name is cleaned before programming, and the scene is marked modified even when
    // nothing changed.
    ProgramCheckedReceiver(channel, settings, CleanTypedName(settings.name),
                           QStringLiteral("receiver %1").arg(channel));
    if (m_pFramework)
        m_pFramework->SetModified(true);
}

bool CHB440Tool::ShowConnectionOptions()
{
    CHB440Dialog dialog(this, m_bEditingAllowed, MainWindow());
    const bool accepted = dialog.DoModal() == QDialog::Accepted;
    // Refreshes the actions whether or not the dialog was accepted.
    RefreshPrototypeActions();
    return accepted;
}

void CHB440Tool::DetachLink()
{
    if (!m_pLinkClient)
        return;
    IZarvoComponent* link = m_pLinkClient;
    // The pointer is cleared first, so anything DetachComponent triggers on this tool already
    // finds no link client.
    m_pLinkClient = nullptr;
    link->DetachComponent(GetComponentInterface());
}

int CHB440Tool::RemoveInactiveReceivers()
{
    if (!m_pEngine)
        return 0;
    int count = 0;
    for (int i = 0; i < ChannelCount; ++i) {
        // A status of 0 keeps the receiver. Any other status recreates it, announces the release
        // of its adapters and closes its views.
        if (m_pEngine->GetReceiverStatus(i) == 0)
            continue;
        m_pEngine->RecreateReceiver(i);
        AnnounceChannelReleased(i);
        CloseChannelViews(i);
        ++count;
    }
    return count;
}

void CHB440Tool::slotHB440Remove()
{
    if (!m_pFramework)
        return;
    if (IsLive()) {
        // In live mode only inactive receivers go, with No as the default answer. The whole tool
        // is removed only when no receiver stays online.
        if (ZarvoPrompt::Question(MainWindow(), tr("Remove inactive devices?"),
                                  tr("Are you sure you want to remove inactive devices?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        if (RemoveInactiveReceivers() > 0)
            m_pFramework->SetModified(true);
        if (m_pEngine && m_pEngine->CountOnlineReceivers() > 0)
            return;
        // The tool may be gone when this returns; its Shutdown refreshed the actions.
        m_pFramework->RemoveComponent(GetComponentInterface());
        return;
    }
    if (ZarvoPrompt::Question(MainWindow(), tr("Confirm Removal of Device"), tr("Delete this device?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_pFramework->SetModified(true);
    // Nothing after RemoveComponent touches the tool's members.
    m_pFramework->RemoveComponent(GetComponentInterface());
}

bool CHB440Tool::IsChannelViewed(int channel)
{
    if (!m_pFramework)
        return false;
    IZarvoInterface* adapter = &m_w6Adapters[channel];
    // A channel counts as viewed when any IW6Channel consumer lists the channel's W6 adapter among
    // its connections.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IW6Channel, 2))
        if (component->GetConnections().contains(adapter))
            return true;
    return false;
}

void CHB440Tool::CloseChannelViews(int channel)
{
    if (!m_pFramework || channel < 0 || channel >= ChannelCount)
        return;
    IZarvoInterface* adapter = &m_w6Adapters[channel];
    // Every such consumer is removed, so more than one view of the channel can close.
    for (IZarvoComponent* component : m_pFramework->GetComponents(IID_IW6Channel, 2))
        if (component->GetConnections().contains(adapter))
            m_pFramework->RemoveComponent(component);
}

// ------------------------------------------------------------ link device

IZarvoComponent* CHB440Tool::XZarvoLinkDevice::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Tool::XZarvoLinkDevice::GetName() { return m_pOwner->GetName(); }
GUID CHB440Tool::XZarvoLinkDevice::GetInterfaceId() { return IID_IZarvoLinkDevice; }

// Without an engine, length is 0 and exclusive is left untouched. Otherwise the buffer is sized to
// maxLength, the engine fills it and returns the bytes used, and exclusive is 1 while a transfer
// is busy.
void CHB440Tool::XZarvoLinkDevice::GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive)
{
    *length = 0;
    CHB440Data* engine = m_pOwner->GetEngine();
    if (!engine)
        return;
    message->resize(maxLength);
    *length = engine->GetNextLinkMessage(*message);
    *exclusive = engine->IsTransferBusy() ? 1 : 0;
}

void CHB440Tool::XZarvoLinkDevice::ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten)
{
    CHB440Data* engine = m_pOwner->GetEngine();
    if (!engine) {
        *eaten = 0;
        return;
    }
    // A frame counts as eaten unless the engine answers NotForUs. Without an engine, eaten is 0
    // and exclusive is left untouched.
    const int result = engine->ProcessReply(frame, length);
    *exclusive = engine->IsTransferBusy() ? 1 : 0;
    *eaten = result != CHB440Data::NotForUs ? 1 : 0;
}

// ------------------------------------------------------------ hub tool and alerts

IZarvoComponent* CHB440Tool::XHB440Tool::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Tool::XHB440Tool::GetName() { return m_pOwner->GetName(); }
GUID CHB440Tool::XHB440Tool::GetInterfaceId() { return IID_IHB440Tool; }
bool CHB440Tool::XHB440Tool::ShowConnectionOptions() { return m_pOwner->ShowConnectionOptions(); }

IZarvoComponent* CHB440Tool::XAlertSource::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Tool::XAlertSource::GetName() { return m_pOwner->GetName(); }
GUID CHB440Tool::XAlertSource::GetInterfaceId() { return IID_IAlertSource; }
// -1 asks for the alerts of all channels.
QList<CAlertInfo> CHB440Tool::XAlertSource::GetAlerts() { return m_pOwner->GetAlerts(-1); }
