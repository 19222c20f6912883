/*
 * Binds one serial port to the link devices of other components. Devices come from prototypes at
 * Initialize (their pollers) and from ConnectTo. While live, each timer tick drains the driver's
 * ring, gathers SysEx frames and offers each one to the devices. When the link is free, the tick
 * writes either the identity request or the next message of one device in turn. m_nExclusive and
 * m_nCurrentDevice hold a device's claim on the link, shared by Digest, Send and RemoveDevice.
 * Alerts are derived from the timestamps kept along the way. Teardown runs once, from Shutdown or
 * the destructor.
 */
#include "CSerialZarvoLinkTool.h"

#include "CSerialLinkRegistry.h"
#include "IZarvoFramework.h"
#include "IZarvoLinkDevice.h"
#include "InterfaceIds.h"
#include "SerialLinkIds.h"
#include "ZarvoClock.h"
#include "ZarvoPrompt.h"

#include <QFile>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Every frame runs from this start byte to the end byte below.
constexpr char SysExStart = char(0xF0);
constexpr char SysExEnd = char(0xF7);
// Bytes taken from the ring per read.
constexpr unsigned int ReadChunk = 4;
// Used when the setting is absent or not positive.
constexpr int DefaultTimerInterval = 10;
// Milliseconds: how often to retry the port, how quiet the link must stay after the identity
// request, the reply timeout, the grace after going live, how long bad data shows, and the
// silences behind the Not receiving and No CTS alerts.
constexpr double ReconnectPeriodMs = 5000.0;
constexpr int IdentityQuietMs = 600;
constexpr int ReplyTimeoutMs = 200;
constexpr int BadDataGraceMs = 5000;
constexpr int BadDataShownMs = 5000;
constexpr int NotReceivingMs = 3000;
constexpr int NoCtsMs = 1000;

const QString FragmentTag = QStringLiteral("FRAGMENT ");
const QString TooLongTag = QStringLiteral("TOO LONG ");
const QString UndigestedTag = QStringLiteral("COULD NOT DIGEST m_atWaitForInput %d");

// The hub's command word for a logged frame, or null.
const char* HubCommandWord(const QByteArray& bytes, int length)
{
    static const char* const words[] = {"aud ", "antA", "antB", "ledA", "ledB", "batt", "gen "};
    if (length < 7 || bytes.size() < 7)
        return nullptr;
    const auto byte = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    if (byte(0) != 0xF0 || byte(1) != 0x00 || byte(2) != 0x01 || byte(3) != 0x00 || byte(5) != 0x04)
        return nullptr;
    const int command = byte(6) & 0x0F;
    return command < int(std::size(words)) ? words[command] : nullptr;
}
}

// Written first after every switch to live, before any device is polled.
const QByteArray CSerialZarvoLinkTool::MIDI_IDENTITY_REQUEST = QByteArray::fromHex("f07e7f0601f7");

// Both buffers start at FrameSize, so ReceiveByte can index the frame directly. The No CTS clock
// starts now, so the alert does not show at once.
CSerialZarvoLinkTool::CSerialZarvoLinkTool()
    : m_frame(FrameSize, '\0')
    , m_readScratch(FrameSize, '\0')
    , m_lastClearToSend(CTimeStamp::Now())
{
    m_description.m_classId = CLSID_SerialZarvoLinkTool;
    m_description.m_nSizeHintWidth = m_description.m_nMinWidth = m_description.m_nMaxWidth = 200;
    m_description.m_nSizeHintHeight = m_description.m_nMinHeight = m_description.m_nMaxHeight = 100;
    const quint8 flags[] = {0, 0, 0, 1, 1, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    // Other components may connect to the alert source; link devices are accepted from providers.
    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
    m_acceptedInterfaces.insert(IID_IZarvoLinkDevice, nullptr);
}

CSerialZarvoLinkTool::~CSerialZarvoLinkTool()
{
    Teardown();
}

void CSerialZarvoLinkTool::Shutdown()
{
    Teardown();
}

void CSerialZarvoLinkTool::Teardown()
{
    // The flag lets both Shutdown and the destructor call this while only the first call acts.
    if (m_bTornDown)
        return;
    m_bTornDown = true;
    if (m_pTrafficLog)
        LogTraffic(QStringLiteral("End of log"), QByteArray(), 0, -1);
    CloseTrafficLog();
    SetTimerRegistered(false);
    if (m_bConnected) {
        m_driver.Disconnect();
        m_bConnected = false;
    }
    QList<IZarvoComponent*> prototypes;
    for (const Device& entry : std::as_const(m_devices)) {
        IZarvoComponent* owner = entry.device->GetComponent();
        // Each prototype is collected once, however many of its pollers this tool holds, so it
        // gets a single DetachComponent.
        if (entry.prototypeOwned && owner && !prototypes.contains(owner))
            prototypes.append(owner);
        // Each held device, prototype-owned or not, loses this tool's reference.
        --entry.device->m_nRefCount;
    }
    m_devices.clear();
    // A prototype frees the pollers it made for us once nobody holds them.
    for (IZarvoComponent* prototype : std::as_const(prototypes))
        prototype->DetachComponent(GetComponentInterface());
    if (m_bRegistered)
        CSerialLinkRegistry::Instance().m_tools.removeAll(this);
    m_bRegistered = false;
}

// The component name doubles as the port name. The port itself is opened later, by SetMode or by
// the reconnect in TimerTick, so this succeeds even when the library is unusable.
bool CSerialZarvoLinkTool::Initialize(const QString& name)
{
    SetName(name);
    m_strPortName = name;
    m_driver.Load();

    if (m_pFramework) {
        const QList<IZarvoComponent*> providers = m_pFramework->GetComponents(IID_IZarvoLinkDevice, 1);
        for (IZarvoComponent* provider : providers) {
            // Only prototypes are asked here; other providers are joined through ConnectTo.
            if (!provider->SupportsInterface(IID_IZarvoPrototype, 1))
                continue;
            auto* device = dynamic_cast<IZarvoLinkDevice*>(
                provider->Connect(GetComponentInterface(), IID_IZarvoLinkDevice, QString()));
            if (device)
                AddDevice(device);
        }
    }

    OpenTrafficLog();
    const int interval = QSettings().value(QStringLiteral("ZarvoLink Timer Interval"), DefaultTimerInterval).toInt();
    // 0 would remove the timer client instead of registering it.
    m_nTimerInterval = interval > 0 ? interval : DefaultTimerInterval;

    // Teardown removes the tool only while this flag is set.
    CSerialLinkRegistry::Instance().m_tools.append(this);
    m_bRegistered = true;
    return true;
}

// Any character other than an ASCII letter, digit, '.', '_' or '-' becomes '_', so "/dev/ttyS0"
// gives directory + "/ZVTMidiLog_dev_ttyS0.txt" and a port name cannot add path parts.
QString CSerialZarvoLinkTool::LogFileName(const QString& directory, const QString& portName)
{
    QString safe = portName;
    for (QChar& c : safe) {
        const ushort u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
            || u == '_' || u == '-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return directory + QStringLiteral("/ZVTMidiLog") + safe + QStringLiteral(".txt");
}

// Logs only when the setting is true and a directory is configured; the file is truncated, and a
// failed open warns and leaves logging off.
void CSerialZarvoLinkTool::OpenTrafficLog()
{
    QSettings settings;
    const bool logging = settings.value(QStringLiteral("Log Serial Traffic"), false).toBool();
    const QString directory = settings.value(QStringLiteral("Log Directory"), QString()).toString();
    if (!logging || directory.isEmpty())
        return;
    auto file = std::make_unique<QFile>(LogFileName(directory, m_strPortName));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QWidget* mainWindow = m_pFramework ? m_pFramework->GetMainWindow() : nullptr;
        ZarvoPrompt::Warning(this, mainWindow ? mainWindow->windowTitle() : QString(),
                             tr("Unable to create serial traffic log.\nPath: %1").arg(file->fileName()));
        return;
    }
    m_pTrafficLog = std::move(file);
}

void CSerialZarvoLinkTool::CloseTrafficLog()
{
    if (m_pTrafficLog)
        m_pTrafficLog->close();
    m_pTrafficLog.reset();
}

void CSerialZarvoLinkTool::Rename(const QString& name)
{
    SetName(name);
    // Only the shown name changes when the port name is unchanged.
    if (name == m_strPortName)
        return;
    m_strPortName = name;
    if (m_pTrafficLog) {
        LogTraffic(QStringLiteral("End of log"), QByteArray(), 0, -1);
        CloseTrafficLog();
    }
    OpenTrafficLog();
    // A partial frame from the old port must not be joined to bytes from the new one.
    m_nFramePosition = 0;
    if (m_bConnected) {
        m_driver.Disconnect();
        m_bConnected = m_driver.Connect(m_strPortName);
    }
}

// Interval 0 removes the timer client; the guard skips a call that would change nothing.
void CSerialZarvoLinkTool::SetTimerRegistered(bool registered)
{
    if (registered == m_bTimerRegistered)
        return;
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), registered ? m_nTimerInterval : 0, 2);
    m_bTimerRegistered = registered;
}

// Going live resets every clock and queues the identity request. The timer stays registered even
// when Connect fails, so TimerTick keeps retrying.
void CSerialZarvoLinkTool::SetMode(bool live)
{
    m_bLive = live;
    if (live) {
        if (!m_bConnected)
            m_bConnected = m_driver.Connect(m_strPortName);
        m_liveSince = CTimeStamp::Now();
        m_lastClearToSend = m_liveSince;
        m_lastSend = CTimeStamp();
        m_firstUnansweredSend = CTimeStamp();
        m_identitySent = CTimeStamp();
        m_bIdentityPending = true;
        SetTimerRegistered(true);
    } else {
        if (m_bConnected) {
            m_driver.Disconnect();
            m_bConnected = false;
        }
        m_liveSince = CTimeStamp();
        SetTimerRegistered(false);
    }
}

void CSerialZarvoLinkTool::TimerTick()
{
    ++m_nTickCount;
    m_droppedInput.Flush(ZarvoClock::Current()->MonotonicMs());
    if (!m_bConnected) {
        // About every 5000 ms, whatever the multiplier makes of the interval.
        const double tickMs = GetHardwareTimerMultiplier() * m_nTimerInterval * 0.01;
        const double ticks = tickMs > 0 ? std::round(ReconnectPeriodMs / tickMs) : 1.0;
        const unsigned int period = ticks >= 1.0 ? static_cast<unsigned int>(std::min(ticks, 1.0e9)) : 1u;
        if (m_nTickCount % period == 0)
            m_bConnected = m_driver.Connect(m_strPortName);
        return;
    }
    // Each connected tick counts as clear to send, so No CTS shows only when ticks stop for over a
    // second.
    m_lastClearToSend = CTimeStamp::Now();
    // Send runs only when Receive judges the link free.
    if (Receive())
        Send();
}

bool CSerialZarvoLinkTool::Receive()
{
    int total = 0;
    for (;;) {
        int count = 0;
        // Reads ReadChunk bytes at a time until the ring is empty or the library is unusable.
        if (!m_driver.Read(&m_readScratch, ReadChunk, &count) || count <= 0)
            break;
        if (const quint32 lost = m_driver.TakeLostBytes()) {
            // The bytes before the gap cannot be joined to those after it.
            m_droppedInput.Note(CDroppedInputLog::Overrun, lost, ZarvoClock::Current()->MonotonicMs());
            m_nFramePosition = 0;
        }
        total += count;
        for (int i = 0; i < count; ++i)
            ReceiveByte(m_readScratch.at(i));
    }
    // Counts consecutive ticks that brought no byte.
    m_nIdleTicks = total > 0 ? 0 : m_nIdleTicks + 1;

    // While the identity request is outstanding, this answers true once, after 600 ms; the
    // timestamp is then cleared and polling begins.
    if (m_identitySent.GetTicks() != 0) {
        if (m_identitySent.ElapsedMs() > IdentityQuietMs) {
            m_identitySent = CTimeStamp();
            return true;
        }
        return false;
    }
    // With no reply awaited, the link is free once nothing has arrived for more than two ticks or
    // no frame is half built; otherwise it is free once the reply is over 200 ms late.
    if (m_lastSend.GetTicks() == 0)
        return m_nIdleTicks > 2 || m_nFramePosition == 0;
    return m_lastSend.ElapsedMs() > ReplyTimeoutMs;
}

void CSerialZarvoLinkTool::ReceiveByte(char byte)
{
    // A start byte inside a frame ends the unfinished frame as a fragment; the new byte then
    // begins a fresh frame.
    if (byte == SysExStart && m_nFramePosition > 0) {
        LogTraffic(FragmentTag, m_frame, m_nFramePosition, -1);
        m_droppedInput.Note(CDroppedInputLog::Fragment, 1, ZarvoClock::Current()->MonotonicMs());
        m_nFramePosition = 0;
    } else if (m_nFramePosition >= FrameSize) {
        LogTraffic(TooLongTag, m_frame, FrameSize, -1);
        m_droppedInput.Note(CDroppedInputLog::TooLong, 1, ZarvoClock::Current()->MonotonicMs());
        m_nFramePosition = 0;
        // Overlong frames in the first seconds after going live raise no bad-data alert.
        if (m_liveSince.ElapsedMs() > BadDataGraceMs)
            m_badData = CTimeStamp::Now();
    }
    m_frame[m_nFramePosition] = byte;
    if (byte == SysExEnd) {
        // Example: F0 01 02 F7 arrives with the end byte at position 3, so length is 4.
        const int length = m_nFramePosition + 1;
        m_nFramePosition = 0;
        if (Digest(length)) {
            // A digested frame answers the outstanding send, so Not receiving clears and Receive
            // frees the link on its idle rule.
            m_lastSend = CTimeStamp();
            m_firstUnansweredSend = CTimeStamp();
        }
    } else {
        ++m_nFramePosition;
    }
}

// Tool devices go first. Under a claim only the holder is asked; otherwise each is asked in order
// until one eats the frame or claims the link. Prototype pollers are offered what is left, and the
// first one that eats wins. Returns false when nobody eats.
bool CSerialZarvoLinkTool::Digest(int length)
{
    const bool claimedBefore = m_nExclusive != 0;
    // By index over the live list: a device may connect a new device to this
    // tool while it handles a frame.
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).prototypeOwned || (m_nExclusive && i != m_nCurrentDevice))
            continue;
        int eaten = 0;
        m_devices.at(i).device->ProcessMessage(m_frame, length, &m_nExclusive, &eaten);
        if (m_nExclusive)
            m_nCurrentDevice = i;
        if (!eaten && !m_nExclusive)
            continue;
        // A frame the device holding the link does not take is another
        // device's: on a link shared by hubs, another hub's reply. The other
        // tool devices not yet offered it are offered it; the claim stays.
        for (int other = claimedBefore ? 0 : i + 1; !eaten && other < m_devices.size(); ++other) {
            if (other == i || m_devices.at(other).prototypeOwned)
                continue;
            int theirs = 0;
            int otherEaten = 0;
            m_devices.at(other).device->ProcessMessage(m_frame, length, &theirs, &otherEaten);
            if (otherEaten) {
                LogTraffic(QStringLiteral("Exit digestion"), m_frame, length, other);
                return true;
            }
        }
        QString tag = QStringLiteral("Exit digestion");
        if (!eaten)
            tag += QStringLiteral(" NOT EATEN ");
        if (m_nExclusive)
            tag += QStringLiteral(" EXCLUSIVE ");
        LogTraffic(tag, m_frame, length, i);
        // A claim without eating counts as undigested.
        return eaten != 0;
    }
    // A poller's claim moves the current device only when nobody held the link before.
    for (int i = 0; i < m_devices.size(); ++i) {
        if (!m_devices.at(i).prototypeOwned)
            continue;
        const bool claimed = m_nExclusive != 0;
        int eaten = 0;
        m_devices.at(i).device->ProcessMessage(m_frame, length, &m_nExclusive, &eaten);
        if (!claimed && m_nExclusive)
            m_nCurrentDevice = i;
        if (eaten) {
            LogTraffic(QStringLiteral("Exit digestion"), m_frame, length, i);
            return true;
        }
    }
    LogTraffic(UndigestedTag, m_frame, length, -1);
    return false;
}

// On a failed write the identity request stays pending and is retried on the next free tick.
void CSerialZarvoLinkTool::Send()
{
    const auto sendTag = [this] { return m_nExclusive ? QStringLiteral("Send exclusive") : QStringLiteral("Send"); };
    if (m_bIdentityPending) {
        LogTraffic(sendTag(), MIDI_IDENTITY_REQUEST, MIDI_IDENTITY_REQUEST.size(), -1);
        if (!m_driver.Write(MIDI_IDENTITY_REQUEST, MIDI_IDENTITY_REQUEST.size())) {
            qWarning("Unable to Write to Serial Port!");
            return;
        }
        m_identitySent = CTimeStamp::Now();
        m_bIdentityPending = false;
        return;
    }
    // Each device is asked at most once per call. Unclaimed, the turn moves on, so with three
    // devices and the current one at 2, device 0 is asked first. Under a claim only the holder is
    // asked.
    const int attempts = m_devices.size();
    for (int attempt = 0; attempt < attempts && !m_devices.isEmpty(); ++attempt) {
        if (!m_nExclusive)
            m_nCurrentDevice = (m_nCurrentDevice + 1) % m_devices.size();
        if (m_nCurrentDevice >= m_devices.size())
            return;
        IZarvoLinkDevice* device = m_devices.at(m_nCurrentDevice).device;
        QByteArray message;
        int length = 0;
        device->GetNextMessage(FrameSize, &message, &length, &m_nExclusive);
        if (length > 0) {
            // The device reported more bytes than its array holds, so nothing is written.
            if (length > message.size()) {
                // Never read past the device's array.
                qWarning("Serial ZarvoLink: a frame of %d bytes from %s is longer than its buffer; not sent", length,
                         qPrintable(device->GetComponent() ? device->GetComponent()->GetName() : QString()));
                return;
            }
            LogTraffic(sendTag(), message, length, m_nCurrentDevice);
            if (!m_driver.Write(message, length)) {
                qWarning("Unable to Write to Serial Port!");
                return;
            }
            const CTimeStamp now = CTimeStamp::Now();
            m_lastClearToSend = now;
            m_lastSend = now;
            // Kept from the oldest unanswered send, so Not receiving measures the whole silence,
            // not the latest retry.
            if (m_firstUnansweredSend.GetTicks() == 0)
                m_firstUnansweredSend = now;
            return;
        }
        // The holder keeps the link even when it has nothing to send.
        if (m_nExclusive)
            return;
    }
}

// Example: tag "Send" with bytes f0 01 f7 and no device gives "00000 Send  f0 01 f7". Each line is
// written as Latin-1 and flushed at once, so the file stays complete if the process ends.
void CSerialZarvoLinkTool::LogTraffic(const QString& tag, const QByteArray& bytes, int length, int device)
{
    if (!m_pTrafficLog)
        return;
    // The log has no exact-time source: its time field is always 0.
    qWarning("Not yet implemented: double GetExactTime()");
    QString line = QString::asprintf("%05u ", 0u);
    if (device >= 0 && device < m_devices.size()) {
        IZarvoComponent* owner = m_devices.at(device).device->GetComponent();
        line += (owner ? owner->GetName() : QString()) + QLatin1Char(' ');
    }
    line += tag + QLatin1Char(' ');
    if (const char* word = HubCommandWord(bytes, length))
        line += QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ');
    // Never reads past the array, whatever length says.
    const int shown = std::min<int>(length, bytes.size());
    for (int i = 0; i < shown; ++i)
        line += QString::asprintf(" %02x", static_cast<unsigned char>(bytes.at(i)));
    line += QLatin1Char('\n');
    m_pTrafficLog->write(line.toLatin1());
    m_pTrafficLog->flush();
}

// Only the alert source is offered; each connection adds a reference.
IZarvoInterface* CSerialZarvoLinkTool::Connect(IZarvoComponent*, GUID iid, const QString&)
{
    if (iid != IID_IAlertSource)
        return nullptr;
    ++m_xAlertSource.m_nRefCount;
    return &m_xAlertSource;
}

// The provider's link device joins this tool's list and is also returned to the caller.
IZarvoInterface* CSerialZarvoLinkTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    if (iid != IID_IZarvoLinkDevice || !provider)
        return nullptr;
    auto* device = dynamic_cast<IZarvoLinkDevice*>(provider->Connect(GetComponentInterface(), iid, hint));
    if (!device)
        return nullptr;
    AddDevice(device);
    return device;
}

void CSerialZarvoLinkTool::AddDevice(IZarvoLinkDevice* device)
{
    IZarvoComponent* owner = device->GetComponent();
    // Devices whose owner is a prototype are its pollers; Digest offers them frames only after the
    // other devices.
    m_devices.append({device, owner && owner->SupportsInterface(IID_IZarvoPrototype, 1)});
}

// Drops the first device owned by component. Example: with [a, b, c] and current 2, removing a
// makes current 1, still c. Removing the current device ends its claim and leaves the index on its
// successor, clamped to the last entry.
void CSerialZarvoLinkTool::RemoveDevice(IZarvoComponent* component)
{
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i).device->GetComponent() != component)
            continue;
        const bool prototypeOwned = m_devices.at(i).prototypeOwned;
        --m_devices.at(i).device->m_nRefCount;
        m_devices.removeAt(i);
        // The claim dies with its holder, and the index keeps pointing at the
        // device it pointed at (or stays inside the list).
        if (i == m_nCurrentDevice)
            m_nExclusive = 0;
        else if (i < m_nCurrentDevice)
            --m_nCurrentDevice;
        if (m_nCurrentDevice >= m_devices.size())
            m_nCurrentDevice = std::max(0, int(m_devices.size()) - 1);
        // A prototype frees its poller once nobody holds it.
        if (prototypeOwned)
            component->DetachComponent(GetComponentInterface());
        return;
    }
}

void CSerialZarvoLinkTool::ComponentRemoved(IZarvoComponent* component)
{
    RemoveDevice(component);
}

void CSerialZarvoLinkTool::DetachComponent(IZarvoComponent* component)
{
    RemoveDevice(component);
}

void CSerialZarvoLinkTool::GetConnections(QList<IZarvoInterface*>& connections)
{
    for (const Device& entry : std::as_const(m_devices))
        connections.append(entry.device);
}

QList<CConnectionCandidate> CSerialZarvoLinkTool::GetConnectionCandidates(GUID iid, int kind)
{
    // Only the link-device request of kind 2 gets an answer: one candidate naming this port.
    if (kind != 2 || iid != IID_IZarvoLinkDevice)
        return {};
    CConnectionCandidate candidate;
    candidate.m_strName = tr("Serial Port (%1)").arg(m_strPortName);
    candidate.m_strHint = m_strPortName;
    candidate.m_strDescription = tr("Zarvo equipment is directly connected to serial port (%1).").arg(m_strPortName);
    candidate.m_pComponent = GetComponentInterface();
    return {candidate};
}

QList<CAlertInfo> CSerialZarvoLinkTool::GetAlerts()
{
    QList<CAlertInfo> alerts;
    // Only while live; each alert also has to pass the plug-in's shared filter.
    if (!m_bLive)
        return alerts;
    CAlertFilterMap& filter = CSerialLinkRegistry::Instance().m_alertFilter;
    const auto add = [&](const GUID& type, int code, const QString& text) {
        if (!filter.Passes(type, 0))
            return;
        CAlertInfo alert(code, text.arg(m_strPortName));
        alert.m_guidType = type;
        alerts.append(alert);
    };
    if (!m_bConnected) {
        // A closed port reports only this alert; the others need an open one.
        add(ALERT_SerialNotAvailable, SerialAlertNotAvailable, tr("%1: Not available"));
        return alerts;
    }
    if (m_firstUnansweredSend.GetTicks() != 0 && m_firstUnansweredSend.ElapsedMs() > NotReceivingMs)
        add(ALERT_SerialNotReceiving, SerialAlertNotReceiving, tr("%1: Not receiving data"));
    if (m_badData.GetTicks() != 0 && m_badData.ElapsedMs() < BadDataShownMs)
        add(ALERT_SerialBadData, SerialAlertBadData, tr("%1: Receiving bad data"));
    if (m_lastClearToSend.ElapsedMs() > NoCtsMs)
        add(ALERT_SerialNoCts, SerialAlertNoCts, tr("%1: No CTS"));
    if (!m_driver.IsHardwarePresent())
        add(ALERT_SerialNoHardware, SerialAlertNoHardware, tr("%1: No hardware detected"));
    return alerts;
}

IZarvoComponent* CSerialZarvoLinkTool::XAlertSource::GetComponent()
{
    // The nested interface forwards to the tool that owns it.
    return m_pOwner->GetComponentInterface();
}

QString CSerialZarvoLinkTool::XAlertSource::GetName()
{
    return QStringLiteral("AlertSource");
}

GUID CSerialZarvoLinkTool::XAlertSource::GetInterfaceId()
{
    return IID_IAlertSource;
}

QList<CAlertInfo> CSerialZarvoLinkTool::XAlertSource::GetAlerts()
{
    return m_pOwner->GetAlerts();
}
