/*
 * Runs the link to the device network as a framework component. Going online starts a sender
 * thread and a link whose threads push events into a bounded input queue. A timer thread's tick
 * drains that queue, keeps the client map, offers identified clients to activators and hands texts
 * to listeners, while outgoing texts wait in an output queue for the sender thread. m_inputMutex
 * guards the clients, statistics and input queue, m_outputMutex the output queue and m_tickMutex
 * the tick. Going offline stops the tick before the queues, link and threads it uses go away.
 */
#include "CRavikPrototype.h"

#include "CDownloadHeader.h"
#include "CRavikFrameHeader.h"
#include "DownloaderThread.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "RavikInteractor.h"
#include "RavikLink.h"
#include "RavikPrototypeTimerThread.h"
#include "SenderThread.h"
#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// Alert types of the link; #3 and #4 share one id.
constexpr GUID AlertNoServer = {0x57AA4642, 0xBDB2, 0x4A26, {0xB9, 0x91, 0xCE, 0x6E, 0x94, 0x9D, 0x2F, 0x13}};
constexpr GUID AlertNoDevices = {0x57AA4642, 0x4B96, 0x400B, {0x83, 0xF6, 0xC2, 0xC5, 0xDF, 0x4A, 0x43, 0xE6}};
constexpr GUID AlertSendFailed = {0x57AA4642, 0x9E56, 0x4953, {0x8B, 0x73, 0x69, 0x90, 0xB8, 0x4A, 0x0F, 0x45}};
constexpr GUID AlertUnknown = {0x57AA4642, 0xB1CB, 0x40A8, {0x92, 0x76, 0x6A, 0xDB, 0x65, 0xE9, 0xDA, 0xDA}};
constexpr GUID AlertObsolete = {0x57AA4642, 0xC6FA, 0x4EC5, {0xA7, 0x41, 0x3D, 0x4B, 0xCE, 0xE5, 0x27, 0x59}};
constexpr GUID AlertOffline = {0x57AA4642, 0x3318, 0x4F8B, {0x89, 0xE7, 0xD7, 0x05, 0x37, 0x79, 0xD8, 0xC6}};
constexpr GUID AlertQueue = {0x57AA4642, 0x71D2, 0x4704, {0x8A, 0xC4, 0xB8, 0x5A, 0x82, 0x0F, 0x4D, 0x2A}};

// One factory serves every instance, held in a function-local static; while it is empty, SetOnline
// builds a RavikInteractor instead.
std::function<RavikLink*(CRavikPrototype*)>& LinkFactory()
{
    static std::function<RavikLink*(CRavikPrototype*)> factory;
    return factory;
}

// A client id as the traffic log prints it: hexadecimal, eight places, spaces.
QString Id(quint32 id)
{
    // Example: 0x1A2B prints as "    1a2b", right-aligned with lowercase digits.
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char(' '));
}

QString Plural(int count)
{
    // Example: 1 gives no suffix, while 0 and 2 give "s".
    return count == 1 ? QString() : QStringLiteral("s");
}

// " (a, b)" for the sorted distinct texts, empty for none.
QString TextList(QStringList texts)
{
    // Example: {"B", "A", "B"} gives " (A, B)".
    texts.removeDuplicates();
    std::sort(texts.begin(), texts.end());
    return texts.isEmpty() ? QString() : QStringLiteral(" (") + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A zero-padded text field of an identity reply.
QString Field(const quint8* bytes, int width)
{
    // Stops at the first zero or at width, so eight non-zero bytes give all eight with no
    // terminator needed.
    int length = 0;
    while (length < width && bytes[length])
        ++length;
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes), length);
}

// The text of a text event: its bytes up to the first zero, as Latin-1.
QString TextOf(const RAVIKMSG& event)
{
    if (!event.pData)
        return QString();
    const auto* bytes = reinterpret_cast<const char*>(event.pData);
    // qstrnlen stops at nLength, so a payload without a zero still ends in bounds; example:
    // "hi\0x" with length 4 gives "hi".
    return QString::fromLatin1(bytes, static_cast<qsizetype>(qstrnlen(bytes, event.nLength)));
}

CAlertDefinition Definition(const GUID& id, const QString& text)
{
    CAlertDefinition definition;
    definition.m_id = id;
    definition.m_strText = text;
    definition.m_bNoThreshold = true;
    return definition;
}

CAlertInfo Alert(const GUID& type, int code, const QString& text, CTimeStamp time)
{
    CAlertInfo alert(code, text);
    alert.m_guidType = type;
    alert.m_timeStamp = time;
    return alert;
}
}

// Interface objects

GUID CRavikPrototype::XRavikSender::GetInterfaceId() { return IID_IRavikSender; }
GUID CRavikPrototype::XAlertSource::GetInterfaceId() { return IID_IAlertSource; }
GUID CRavikPrototype::XAlertMaster::GetInterfaceId() { return IID_IAlertMaster; }
GUID CRavikPrototype::XRavikDownloader::GetInterfaceId() { return IID_IRavikDownloader; }

std::vector<CAlertDefinition> CRavikPrototype::XAlertMaster::GetAlertDefinitions()
{
    return m_pOwner->m_alertDefinitions;
}

void CRavikPrototype::XAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    m_pOwner->m_alertFilter.SetItem(type, off, value);
}

void CRavikPrototype::XAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    // Either out-pointer may be null; the other is still filled.
    const bool bit = m_pOwner->m_alertFilter.IsEnabled(type);
    const int threshold = m_pOwner->m_alertFilter.GetValue(type);
    if (off)
        *off = bit;
    if (value)
        *value = threshold;
}

// Construction

CRavikPrototype::CRavikPrototype()
{
    m_strDisplayName = tr("Ravik Network Support");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_RavikPrototype;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    SetProgramVersion();
    m_description.m_nSortOrder = 100;
    m_description.m_nHelpTopic = 501;
    m_description.m_nSizeHintWidth = 200;
    m_description.m_nSizeHintHeight = 100;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {1, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;

    m_providedInterfaces.insert(IID_IAlertSource, &m_xAlertSource);
    m_providedInterfaces.insert(IID_IAlertMaster, &m_xAlertMaster);
    m_providedInterfaces.insert(IID_IRavikSender, &m_xRavikSender);
    m_providedInterfaces.insert(IID_IRavikDownloader, &m_xRavikDownloader);

    m_alertDefinitions = {
        Definition(AlertNoServer, tr("Ravik: No server")),
        Definition(AlertNoDevices, tr("Ravik: No devices")),
        Definition(AlertSendFailed, tr("Ravik: Send failed")),
        Definition(AlertSendFailed, tr("Ravik: Server timeout")),
        Definition(AlertUnknown, tr("Ravik: Unknown device(s)")),
        Definition(AlertObsolete, tr("Ravik: Obsolete device(s)")),
        Definition(AlertOffline, tr("Ravik: Device(s) Offline")),
        Definition(AlertQueue, tr("Ravik: Output queue overflow")),
    };
    // Each alert type starts with off false and its definition's default value; AlertSendFailed,
    // listed twice, is set twice.
    for (const CAlertDefinition& definition : m_alertDefinitions)
        m_alertFilter.SetItem(definition.m_id, false, definition.m_nDefault);

    // The timer thread runs from construction, but until SetOnline(true) sets m_bTicking each
    // TimerTick returns at once.
    m_pTimerThread = new RavikPrototypeTimerThread(this);
    m_pTimerThread->start();
    // Plug-in objects outlive the event loop: the link, its daemon and the
    // threads end while the application still runs.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this]() { Shutdown(); });
}

CRavikPrototype::~CRavikPrototype()
{
    // Shutdown may already have run at aboutToQuit; a second run finds the link offline, the timer
    // thread null and the lists empty, and does nothing more.
    Shutdown();
}

void CRavikPrototype::Shutdown()
{
    // Offline comes first: SetOnline(false) signals the timer thread, so that thread must still
    // exist, and the link and sender stop before anything else ends.
    SetOnline(false);
    if (m_pTimerThread) {
        m_pTimerThread->quit();
        m_pTimerThread->wait();
        delete m_pTimerThread;
        m_pTimerThread = nullptr;
    }
    // TakeAll waits for a delivery in progress to each listener before its reference is given
    // back.
    for (IRavikListener* listener : m_listeners.TakeAll())
        --listener->m_nRefCount;
    ReleaseActivators();
}

void CRavikPrototype::SetLinkFactory(std::function<RavikLink*(CRavikPrototype*)> factory)
{
    LinkFactory() = std::move(factory);
}

void CRavikPrototype::SetTickObserver(std::function<void(qint64, int)> observer)
{
    // TimerTick holds this mutex while it calls the observer, so a swap waits for any tick in
    // progress.
    QMutexLocker tick(&m_tickMutex);
    m_tickObserver = std::move(observer);
}

// Interfaces and component notifications

IZarvoInterface* CRavikPrototype::Connect(IZarvoComponent* client, GUID iid, const QString&)
{
    IZarvoInterface* object = nullptr;
    if (iid == IID_IAlertSource) {
        object = &m_xAlertSource;
    } else if (iid == IID_IRavikDownloader) {
        object = &m_xRavikDownloader;
    } else if (iid == IID_IAlertMaster) {
        // The threshold dialog asks for it like this.
        object = &m_xAlertMaster;
    } else if (iid == IID_IRavikSender) {
        // Only listeners get a sender.
        IZarvoInterface* answer =
            client ? client->Connect(GetComponentInterface(), IID_IRavikListener, QString()) : nullptr;
        // The client's answer arrives with a reference of its own, which is given back when it is
        // not a listener.
        auto* listener = dynamic_cast<IRavikListener*>(answer);
        if (!listener) {
            if (answer)
                --answer->m_nRefCount;
            return nullptr;
        }
        // A listener listed already keeps the one reference it holds.
        if (!m_listeners.Add(listener, client))
            --listener->m_nRefCount;
        object = &m_xRavikSender;
    }
    // Each interface handed out gains one reference, including a sender handed to a listener that
    // is already listed.
    if (object)
        ++object->m_nRefCount;
    return object;
}

void CRavikPrototype::ComponentAdded(IZarvoComponent*)
{
    // While offline, new activator providers are picked up instead by the ListActivators call in
    // SetOnline(true).
    if (IsOnline())
        ListActivators();
}

void CRavikPrototype::ComponentRemoved(IZarvoComponent* component)
{
    // Both wait for a delivery in progress to the component's objects.
    for (IRavikListener* listener :
         m_listeners.Remove([component](IRavikListener*, IZarvoComponent* owner) { return owner == component; }))
        --listener->m_nRefCount;
    for (IRavikActivator* activator :
         m_activators.Remove([component](IRavikActivator*, IZarvoComponent* owner) { return owner == component; }))
        --activator->m_nRefCount;
}

void CRavikPrototype::InterfaceReleased(IZarvoInterface* iface)
{
    // Only listeners are matched here, by their identity as interfaces; activators leave with
    // their component or when the link goes offline.
    for (IRavikListener* listener : m_listeners.Remove(
             [iface](IRavikListener* object, IZarvoComponent*) { return static_cast<IZarvoInterface*>(object) == iface; }))
        --listener->m_nRefCount;
}

void CRavikPrototype::ListActivators()
{
    if (!m_pFramework)
        return;
    // Owners are read once, so a provider already holding an activator is not connected again; Add
    // also rejects an object already listed.
    const QList<IZarvoComponent*> listed = m_activators.Owners();
    for (IZarvoComponent* provider : m_pFramework->GetComponents(IID_IRavikActivator, 1)) {
        if (listed.contains(provider))
            continue;
        auto* activator = dynamic_cast<IRavikActivator*>(
            provider->Connect(GetComponentInterface(), IID_IRavikActivator, QString()));
        if (activator && !m_activators.Add(activator, provider))
            --activator->m_nRefCount;
    }
}

void CRavikPrototype::ReleaseActivators()
{
    for (IRavikActivator* activator : m_activators.TakeAll())
        --activator->m_nRefCount;
}

bool CRavikPrototype::CanFinishDesignSwitch()
{
    {
        QMutexLocker download(&m_downloadMutex);
        if (m_download.m_nState == IRavikDownloader::DOWNLOAD_STATE_BUSY) {
            qDebug().noquote() << QStringLiteral("RAVIK: Refusing to go offline due to download in progress");
            return false;
        }
    }
    // Waits at most 100 ms for the output lock, answering false rather than blocking the switch;
    // the answer is true only when the output queue is empty.
    if (!m_outputMutex.tryLock(100))
        return false;
    const bool empty = m_outputQueue.isEmpty();
    m_outputMutex.unlock();
    return empty;
}

// Going online and offline

void CRavikPrototype::SetOnline(bool live)
{
    // Repeated calls with the current state do nothing, which is what lets Shutdown run twice.
    if (live == IsOnline())
        return;
    if (live) {
        LogTraffic(QStringLiteral("RAVIK: Going online"));
        m_bLive = true;
        // Cleared before the sender thread starts, since StopSender left it set at the end of the
        // previous session.
        m_bStopSender = false;
        m_pSenderThread = new SenderThread(this);
        m_pSenderThread->start();
        {
            QMutexLocker input(&m_inputMutex);
            m_clients.clear();
            m_statistics.clear();
            ClearInputQueue();
        }
        m_bSendFailed = false;
        OpenTrafficLog();
        qWarning().noquote() << QStringLiteral(
            "Sorry, not implemented: Getting framework version in CRavikPrototype::SetOnline()");

        RavikLink* link = nullptr;
        if (LinkFactory()) {
            link = LinkFactory()(this);
        } else {
            // The interactor calls back on its own thread; EnqueueMessage copies the event under
            // m_inputMutex, so the callback needs no other lock.
            auto* interactor = new RavikInteractor(&m_random, [this](RAVIKMSG* event) {
                SlotRavikMessageReceived(event);
            });
            connect(interactor, &RavikInteractor::RavikMessageReceivedAsync, this,
                    &CRavikPrototype::SlotRavikMessageReceivedAsync);
            connect(interactor, &RavikInteractor::RavikError, this, &CRavikPrototype::SlotRavikError);
            link = interactor;
        }
        {
            QMutexLocker input(&m_inputMutex);
            // Stored under m_inputMutex because StatisticsKey reads it there from the link's
            // threads.
            m_nOwnClientId = link->GetOwnClientId();
        }
        // Published before Start, so SendPing and the other senders, which load m_pLink, find it
        // before its first event arrives.
        m_pLink = link;
        link->Start();
        LogTraffic(QStringLiteral("RAVIK (%1): Registration succeeded").arg(Id(link->GetOwnClientId())));
        // Read once per session; the value is 5000 when the setting is missing.
        m_nDownloadTimeoutMs = QSettings().value(QStringLiteral("Software Download Timeout"), 5000).toInt();
        {
            QMutexLocker input(&m_inputMutex);
            m_onlineSince = CTimeStamp::Now();
        }
        ListActivators();
        {
            QMutexLocker tick(&m_tickMutex);
            // Ticking is switched on last, after the clients, link and activators are in place, so
            // the first tick sees a full setup.
            m_bTicking = true;
        }
        emit m_pTimerThread->enableTimer();
        return;
    }

    // Cleared first so that HandleEvent, which reads m_bLive once per event, ignores client lists,
    // infos and data from here on.
    m_bLive = false;
    // A tick in progress ends before anything it uses goes away.
    emit m_pTimerThread->disableTimer();
    {
        // Taking the tick mutex waits for a TimerTick in progress, since a tick holds it until it
        // ends.
        QMutexLocker tick(&m_tickMutex);
        m_bTicking = false;
    }
    {
        QMutexLocker input(&m_inputMutex);
        ClearInputQueue();
    }
    {
        QMutexLocker output(&m_outputMutex);
        m_outputQueue.clear();
    }
    RavikLink* link = m_pLink.load();
    // Transfers are aborted, the sender is stopped and downloaders are joined before the link is
    // deleted, as each of them may still be using it.
    link->AbortTransfers();
    StopSender();
    JoinDownloaders();
    // Cleared before the delete so that a later load of m_pLink sees null, which SendPing,
    // SendQueuedText and SendDcp check, rather than a freed link.
    m_pLink = nullptr;
    delete link;
    {
        // The receiver thread may have queued more before it ended.
        QMutexLocker input(&m_inputMutex);
        ClearInputQueue();
        m_clients.clear();
    }
    m_bSendFailed = false;
    // Written before m_onlineSince is reset and the log is closed, so the report has the session's
    // length and a file to go to.
    WriteStatisticsReport();
    CloseTrafficLog();
    LogTraffic(QStringLiteral("RAVIK: Now offline"));
    {
        QMutexLocker input(&m_inputMutex);
        m_onlineSince = CTimeStamp();
    }
    // Deleted only here, after StopSender has waited for the thread to end.
    delete m_pSenderThread;
    m_pSenderThread = nullptr;
    // ListActivators connects the providers again on the next SetOnline(true).
    ReleaseActivators();
}

void CRavikPrototype::StopSender()
{
    if (!m_pSenderThread)
        return;
    {
        QMutexLocker output(&m_outputMutex);
        // Set under the output mutex and followed by wakeAll, so a sender thread about to wait on
        // the condition cannot miss the stop.
        m_bStopSender = true;
        m_outputCondition.wakeAll();
    }
    // Example: a sender stuck for 7 s is logged after 5 s and then waited for without a limit.
    if (!m_pSenderThread->wait(5000)) {
        qDebug().noquote() << QStringLiteral("RAVIK: Transmit thread failed to stop");
        // A running thread is never freed.
        m_pSenderThread->wait();
    }
}

void CRavikPrototype::WriteStatisticsReport()
{
    if (!Logging())
        return;
    QMap<quint32, TrafficCount> statistics;
    CTimeStamp since;
    {
        QMutexLocker input(&m_inputMutex);
        statistics = m_statistics;
        since = m_onlineSince;
    }
    // Ticks count 10^7 per second; example: 25,000,000 ticks since going online print 2 seconds,
    // and an unset start prints 0.
    const qint64 seconds = since.GetTicks() ? (CTimeStamp::Now().GetTicks() - since.GetTicks()) / 10000000 : 0;
    LogTraffic(QStringLiteral("Online for %1 seconds").arg(seconds));
    LogTraffic(QStringLiteral("ID           Sent Received"));
    qint64 sent = 0;
    qint64 received = 0;
    // Each row is a client id or the shared OtherClientsId key, with both counts right-aligned in
    // 8 places, and the totals follow.
    for (auto entry = statistics.cbegin(); entry != statistics.cend(); ++entry) {
        LogTraffic(QStringLiteral("%1 %2 %3")
                       .arg(Id(entry.key()))
                       .arg(entry.value().sent, 8)
                       .arg(entry.value().received, 8));
        sent += entry.value().sent;
        received += entry.value().received;
    }
    LogTraffic(QStringLiteral("TOTAL    %1 %2").arg(sent, 8).arg(received, 8));
}

// Traffic log

void CRavikPrototype::OpenTrafficLog()
{
    QSettings settings;
    // A missing setting counts as 0, and 0 leaves logging off for the session.
    if (settings.value(QStringLiteral("Log Ravik Traffic"), 0).toInt() == 0)
        return;
    const QString directory = settings.value(QStringLiteral("Log Directory")).toString();
    if (directory.isEmpty())
        return;
    // The directory text and the name run together, as they always have.
    const QString name = directory + QStringLiteral("ZVTRavikLog") + QStringLiteral(".txt");
    auto file = std::make_unique<QFile>(name);
    // Truncate makes each session's log replace the previous one; on failure the user is warned
    // and logging stays off.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ZarvoPrompt::Warning(nullptr, tr("Warning"), tr("Unable to create serial traffic log.\nPath: %1").arg(name));
        return;
    }
    {
        QMutexLocker log(&m_logMutex);
        m_pTrafficLog = std::move(file);
        m_logStart = CTimeStamp::Now();
        // The file is in place before m_bLogOpen is set, under the same mutex LogTraffic takes.
        m_bLogOpen = true;
    }
    LogTraffic(QStringLiteral("Creating new Ravik log"));
}

void CRavikPrototype::CloseTrafficLog()
{
    if (!Logging())
        return;
    // The closing line is written while the log is still open.
    LogTraffic(QStringLiteral("Closing log"));
    QMutexLocker log(&m_logMutex);
    m_bLogOpen = false;
    m_pTrafficLog->close();
    m_pTrafficLog.reset();
}

void CRavikPrototype::LogTraffic(const QString& text)
{
    if (!Logging())
        return;
    QMutexLocker log(&m_logMutex);
    // Logging() is checked without the lock, so the file pointer is checked again under it.
    if (!m_pTrafficLog)
        return;
    // Example: 12,345,678 ticks since the log opened give the prefix "1.23457: ".
    const double seconds = static_cast<double>(CTimeStamp::Now().GetTicks() - m_logStart.GetTicks()) * 1e-7;
    QByteArray line = QString::asprintf("%0.5f: ", seconds).toLatin1();
    line += text.toLatin1();
    line += '\n';
    m_pTrafficLog->write(line);
    // Flushed after each line, so the file holds every line written so far.
    m_pTrafficLog->flush();
}

// Sending

int CRavikPrototype::Send(quint32 clientId, const QString& text)
{
    // Returns 0 offline and 1 once queued; the sending itself happens on the sender thread, and
    // wakeOne rouses one waiting sender.
    if (!IsOnline())
        return 0;
    QMutexLocker output(&m_outputMutex);
    m_outputQueue.append(qMakePair(clientId, text));
    m_outputCondition.wakeOne();
    return 1;
}

quint32 CRavikPrototype::StatisticsKey(quint32 clientId) const
{
    // Callers hold m_inputMutex, since m_clients and m_nOwnClientId are read here; ids that are
    // neither listed nor the link's own share the OtherClientsId row.
    return m_clients.contains(clientId) || clientId == m_nOwnClientId ? clientId : OtherClientsId;
}

void CRavikPrototype::CountSent(quint32 clientId, bool accepted)
{
    // Only the latest send decides the send-failed alert: one success clears it, and failures are
    // not counted as sent.
    m_bSendFailed = !accepted;
    if (!accepted)
        return;
    QMutexLocker input(&m_inputMutex);
    ++m_statistics[StatisticsKey(clientId)].sent;
}

void CRavikPrototype::SendPing(quint32 clientId)
{
    RavikLink* link = m_pLink.load();
    RAVIKMSG request;
    request.nClientId = clientId;
    request.nType = RAVIK_REQ_PING;
    // A missing link counts as a failed send and raises the alert.
    const bool ok = link && link->Request(request);
    CountSent(clientId, ok);
    if (ok)
        LogTraffic(QStringLiteral("SEND PING (ok) %1").arg(Id(clientId)));
    else
        LogTraffic(QStringLiteral("SEND PING (no: %1) %2").arg(Id(666), Id(clientId)));
}

void CRavikPrototype::SendQueuedText(quint32 clientId, const QString& text)
{
    RavikLink* link = m_pLink.load();
    // Without a link nothing is counted and m_bSendFailed keeps its value, unlike in SendPing.
    if (!link)
        return;
    const QByteArray bytes = text.toLatin1();
    RAVIKMSG request;
    request.nClientId = clientId;
    request.nType = RAVIK_REQ_DATA;
    request.nKindSeq = RAVIKMSG::KindSeq(3, TextSequence);
    request.nLength = static_cast<quint32>(bytes.size());
    // pData points into bytes, which lives until Request has returned.
    request.pData = reinterpret_cast<const quint8*>(bytes.constData());
    CountSent(clientId, link->Request(request));
}

bool CRavikPrototype::SendDcp(quint32 clientId, const QByteArray& bytes, int length, quint16 sequence)
{
    RavikLink* link = m_pLink.load();
    if (!link)
        return false;
    LogTraffic(QStringLiteral("SENDING DCP (thread = %1)")
                   .arg(reinterpret_cast<quintptr>(QThread::currentThreadId())));
    RAVIKMSG request;
    request.nClientId = clientId;
    request.nType = RAVIK_REQ_DCP;
    request.nKindSeq = RAVIKMSG::KindSeq(1, sequence);
    // Example: a length of 600 with 512 bytes sends 512, and a negative length sends 0.
    request.nLength = static_cast<quint32>(qBound(0, length, static_cast<int>(bytes.size())));
    request.pData = reinterpret_cast<const quint8*>(bytes.constData());
    const bool ok = link->Request(request);
    CountSent(clientId, ok);
    if (ok)
        LogTraffic(QStringLiteral("SEND DCP (ok) %1: %2 bytes").arg(Id(clientId)).arg(length));
    else
        LogTraffic(QStringLiteral("SEND DCP (no: %1: %2 bytes)").arg(Id(clientId)).arg(length));
    return ok;
}

// Intake

void CRavikPrototype::SlotRavikMessageReceived(LPRAVIKMSG message)
{
    // Runs on the link's thread; the event points into the datagram, so EnqueueMessage copies it
    // before the call returns.
    if (message)
        EnqueueMessage(*message);
}

void CRavikPrototype::SlotRavikMessageReceivedAsync(RAVIKMSG message)
{
    EnqueueMessage(message);
}

void CRavikPrototype::SlotRavikError()
{
    ZarvoPrompt::Warning(m_pFramework ? m_pFramework->GetMainWindow() : nullptr, tr("Warning"),
                         tr("There was an error while communicating with the Ravik server. Going offline."));
    // The framework is asked to leave run mode; without a framework only the warning is shown.
    if (m_pFramework)
        m_pFramework->SetMode(false);
}

void CRavikPrototype::EnqueueMessage(const RAVIKMSG& event)
{
    switch (event.nType) {
    case RAVIK_RPT_IDLIST:
    case RAVIK_RPT_INFO:
    case RAVIK_RPT_DCPSTATUS:
    case RAVIK_RPT_DATA:
    case RAVIK_RPT_ERROR:
        break;
    default:
        // Unknown types are dropped here with a debug line, before they reach the queue or its
        // counts.
        qDebug().noquote() << QString::asprintf("RAVIK: Unknown event 0x%X", event.nType);
        return;
    }
    RavikQueuedEvent copy(event);
    QMutexLocker input(&m_inputMutex);
    // A flood from the device network never grows the queue without bound.
    if (m_inputQueue.size() >= static_cast<size_t>(MaxInputQueue)
        || m_nQueuedBytes + copy.data.size() > MaxInputQueueBytes) {
        ++m_nDroppedEvents;
        return;
    }
    m_nQueuedBytes += copy.data.size();
    m_inputQueue.push_back(std::move(copy));
    m_nQueueHighWater = qMax(m_nQueueHighWater, static_cast<int>(m_inputQueue.size()));
    // The key comes from the clients listed now, so data from an id not yet listed counts under
    // OtherClientsId.
    ++m_statistics[StatisticsKey(event.nClientId)].received;
}

void CRavikPrototype::ClearInputQueue()
{
    // Callers hold m_inputMutex; the byte count is reset with the queue so the byte limit stays in
    // step.
    m_inputQueue.clear();
    m_nQueuedBytes = 0;
}

// The tick

void CRavikPrototype::TimerTick()
{
    QMutexLocker tick(&m_tickMutex);
    if (!m_bTicking)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    std::deque<RavikQueuedEvent> events;
    int dropped = 0;
    {
        QMutexLocker input(&m_inputMutex);
        // Swapping takes the whole queue in one step, so the events are handled without the input
        // lock while the link's threads keep queueing.
        events.swap(m_inputQueue);
        m_nQueuedBytes = 0;
        dropped = m_nDroppedEvents;
        m_nDroppedEvents = 0;
    }
    if (dropped)
        qWarning().noquote() << QStringLiteral("RAVIK: Input queue full, %1 events dropped").arg(dropped);
    const int count = static_cast<int>(events.size());
    for (const RavikQueuedEvent& event : events) {
        // Texts of consecutive data events are batched and flushed before any other event;
        // example: DATA a, DATA b, IDLIST, DATA c flushes a and b before the list, and c at the
        // end.
        if (event.msg.nType != RAVIK_RPT_DATA)
            FlushTexts();
        HandleEvent(event.msg);
    }
    FlushTexts();
    events.clear();
    SuperviseDownload();
    IdentifyPass();
    // The observer gets the tick's nanoseconds and the count of events taken; dropped events are
    // not included.
    if (m_tickObserver)
        m_tickObserver(elapsed.nsecsElapsed(), count);
}

void CRavikPrototype::IdentifyPass()
{
    QList<quint32> due;
    {
        QMutexLocker input(&m_inputMutex);
        for (auto client = m_clients.begin(); client != m_clients.end(); ++client) {
            CRavikClientInfo& info = client.value();
            // A zero last-request time never repeats; a client still without a model is pinged
            // again once more than IdentifyRepeatMs have passed since its last request.
            if (info.m_strModel.isEmpty() && info.m_lastIdentifyRequest.GetTicks()
                && info.m_lastIdentifyRequest.ElapsedMs() > IdentifyRepeatMs) {
                info.m_lastIdentifyRequest = CTimeStamp::Now();
                due.append(client.key());
            }
        }
    }
    // Pings go out after the lock is released, as SendPing counts through CountSent, which takes
    // m_inputMutex again.
    for (quint32 id : due)
        SendPing(id);
}

void CRavikPrototype::HandleEvent(const RAVIKMSG& event)
{
    // Read once, so one event is judged by one state even if the link goes offline meanwhile.
    const bool live = m_bLive;
    switch (event.nType) {
    case RAVIK_RPT_IDLIST:
        if (live)
            HandleClientList(event);
        else
            LogTraffic(QStringLiteral("Received RAVIK_RPT_IDLIST message while offline.  Ignoring."));
        break;
    case RAVIK_RPT_INFO:
        if (live)
            HandleClientInfo(event);
        else
            LogTraffic(QStringLiteral("Received RAVIK_RPT_INFO message while offline.  Ignoring."));
        break;
    case RAVIK_RPT_DCPSTATUS:
        LogTraffic(QStringLiteral("RAVIK: DCP Status (%1/%2)").arg(event.nKindSeq).arg(event.nLength));
        // DCP status reaches HandleDownloadResponse whether or not the link is live.
        HandleDownloadResponse(event);
        break;
    case RAVIK_RPT_DATA:
        if (live) {
            HandleData(event);
        } else if (Logging()) {
            const QString what = event.Kind() == RAVIK_FRAME_TEXT ? TextOf(event)
                                                                  : QStringLiteral("[BINARY, %1 bytes]").arg(event.nLength);
            LogTraffic(QStringLiteral("RAVIK: Ignoring RAVIK_RPT_DATA while offline: %1").arg(what));
        }
        break;
    case RAVIK_RPT_ERROR:
        LogTraffic(QStringLiteral("Receiving an error message from the Ravik Server."));
        break;
    default:
        break;
    }
}

void CRavikPrototype::HandleClientList(const RAVIKMSG& event)
{
    // Ids are 4-byte little-endian, and trailing bytes short of a whole id are ignored, so an
    // nLength of 10 gives two ids.
    const int count = static_cast<int>(event.nLength / 4);
    QList<quint32> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.append(qFromLittleEndian<quint32>(event.pData + 4 * i));
    if (Logging()) {
        QStringList texts;
        for (quint32 id : ids)
            texts.append(QString::number(id, 16).toUpper());
        LogTraffic(QStringLiteral("RECV LIST (") + (texts.isEmpty() ? QStringLiteral("No IDs") : texts.join(QLatin1Char(' ')))
                   + QLatin1Char(')'));
    }

    QList<quint32> added;
    QList<quint32> lost;
    {
        QMutexLocker input(&m_inputMutex);
        const QSet<quint32> listed(ids.cbegin(), ids.cend());
        const CTimeStamp now = CTimeStamp::Now();
        for (quint32 id : ids) {
            // A duplicate id, or one listed already, keeps its entry; only new ones are pinged.
            if (m_clients.contains(id))
                continue;
            CRavikClientInfo info;
            info.m_listed = now;
            info.m_lastIdentifyRequest = now;
            // Each new entry gets a fresh appearance number, so OfferClient can tell a re-listed
            // client from the one it was asked about.
            info.m_nAppearance = m_nNextAppearance++;
            m_clients.insert(id, info);
            added.append(id);
        }
        // Clients missing from the list are removed, and activators are told of them after the
        // lock is released.
        for (auto client = m_clients.begin(); client != m_clients.end();) {
            if (listed.contains(client.key())) {
                ++client;
            } else {
                lost.append(client.key());
                client = m_clients.erase(client);
            }
        }
    }
    for (quint32 id : added)
        SendPing(id);
    for (quint32 id : lost)
        ReportClientLost(id);
}

void CRavikPrototype::HandleClientInfo(const RAVIKMSG& event)
{
    if (event.nLength != 20 || !event.pData) {
        LogTraffic(QString::asprintf("Received RAVIK_RPT_INFO with length %d (expected %d)",
                                     static_cast<int>(event.nLength), 20));
        return;
    }
    quint32 id;
    // The frame reader copied the id in host byte order, so it is copied back the same way.
    std::memcpy(&id, event.pData, sizeof(id));
    const QString model = Field(event.pData + 4, 8);
    const QString version = Field(event.pData + 12, 8);
    LogTraffic(QStringLiteral("RECV INFO (ID %1, Model %2, Version %3)").arg(Id(id), model, version));

    quint64 appearance = 0;
    {
        QMutexLocker input(&m_inputMutex);
        auto client = m_clients.find(id);
        if (client == m_clients.end()) {
            input.unlock();
            LogTraffic(QStringLiteral("Ignored RAVIK_RPT_INFO for ID %1").arg(Id(id)));
            return;
        }
        client->m_strModel = model;
        client->m_strVersion = version;
        // An empty model is stored without an offer, so the client keeps getting identify pings
        // and counts toward the offline alert; m_bOffered makes each entry offered at most once.
        if (model.isEmpty() || client->m_bOffered)
            return;
        client->m_bOffered = true;
        appearance = client->m_nAppearance;
    }
    // Activators are called with no lock held; the appearance number lets OfferClient check the
    // entry afterwards.
    OfferClient(id, model, version, appearance);
}

void CRavikPrototype::HandleData(const RAVIKMSG& event)
{
    const quint16 kind = event.Kind();
    if (kind == RAVIK_FRAME_DCP) {
        LogTraffic(QStringLiteral("RECV %1 (valid): [BINARY, %2 bytes]").arg(Id(event.nClientId)).arg(event.nLength));
        HandleDownloadResponse(event);
        return;
    }
    if (kind != RAVIK_FRAME_TEXT) {
        LogTraffic(QStringLiteral("RECV %1 (protocol %2)").arg(Id(event.nClientId)).arg(kind));
        return;
    }
    const QString text = TextOf(event);
    // Only text framed by '*' counts; example: "*ABC*" delivers "ABC", "**" delivers an empty text
    // and "*" is bogus.
    const bool valid = text.size() >= 2 && text.startsWith(QLatin1Char('*')) && text.endsWith(QLatin1Char('*'));
    if (!valid) {
        LogTraffic(QStringLiteral("RECV %1 (bogus): %2").arg(Id(event.nClientId), text));
        return;
    }
    LogTraffic(QStringLiteral("RECV %1 (valid): %2").arg(Id(event.nClientId), text));
    bool known;
    {
        QMutexLocker input(&m_inputMutex);
        known = m_clients.contains(event.nClientId);
    }
    // Valid text from an id that is not listed is logged and then dropped.
    if (known)
        DeliverText(event.nClientId, text.mid(1, text.size() - 2));
}

void CRavikPrototype::DeliverText(quint32 clientId, const QString& text)
{
    // Texts are only collected here; FlushTexts hands them on within TimerTick.
    m_pendingTexts.emplace_back(clientId, text);
}

void CRavikPrototype::FlushTexts()
{
    if (m_pendingTexts.empty())
        return;
    // Each listener gets the whole batch in order and stops receiving once it is removed, even
    // from inside one of its own calls.
    m_listeners.ForEach([this](IRavikListener* listener, const std::atomic<bool>& listed) {
        for (const auto& text : m_pendingTexts) {
            if (!listed.load())
                break;
            listener->OnMessage(text.first, text.second);
        }
    });
    m_pendingTexts.clear();
}

void CRavikPrototype::OfferClient(quint32 clientId, const QString& model, const QString& version, quint64 appearance)
{
    LogTraffic(QStringLiteral("Found RAVIK Client (ID %1, Model %2, Version %3)").arg(Id(clientId), model, version));
    bool taken = false;
    bool obsolete = false;
    // Every activator is asked, even after one has taken the client, and taken then wins over
    // obsolete.
    m_activators.ForEach([&](IRavikActivator* activator, const std::atomic<bool>&) {
        const int answer = activator->Activate(clientId, model, version);
        if (answer == IRavikActivator::ACTIVATE_TAKEN)
            taken = true;
        else if (answer == IRavikActivator::ACTIVATE_OBSOLETE)
            obsolete = true;
    });
    if (taken)
        return;
    LogTraffic(QStringLiteral("%1 RAVIK Client (ID %2, Model %3, Version %4)")
                   .arg(obsolete ? QStringLiteral("Obsolete") : QStringLiteral("No takers for"), Id(clientId), model,
                        version));
    QMutexLocker input(&m_inputMutex);
    auto client = m_clients.find(clientId);
    // Example: if the client was offered as appearance 7 and was lost and re-listed as 9 during
    // the calls, the new entry gets no flag.
    if (client == m_clients.end() || client->m_nAppearance != appearance)
        return;
    if (obsolete)
        client->m_bObsolete = true;
    else
        client->m_bUnknown = true;
}

void CRavikPrototype::ReportClientLost(quint32 clientId)
{
    LogTraffic(QStringLiteral("Lost RAVIK Client (ID %1)").arg(Id(clientId)));
    // Every activator hears of the loss, whether or not it took the client.
    m_activators.ForEach(
        [clientId](IRavikActivator* activator, const std::atomic<bool>&) { activator->ClientLost(clientId); });
}

// Alerts

QList<CAlertInfo> CRavikPrototype::GetAlerts()
{
    QList<CAlertInfo> alerts;
    if (!IsLive())
        return alerts;
    const CTimeStamp now = CTimeStamp::Now();
    // The send-failed, no-devices and queue alerts carry an empty time stamp; the per-device ones
    // carry now.
    if (m_bSendFailed)
        alerts.append(Alert(AlertSendFailed, 2, tr("Ravik: Send failed"), CTimeStamp()));

    int obsolete = 0;
    int unknown = 0;
    int offline = 0;
    QStringList obsoleteTexts;
    QStringList unknownTexts;
    bool empty;
    {
        QMutexLocker input(&m_inputMutex);
        empty = m_clients.isEmpty();
        for (const CRavikClientInfo& client : std::as_const(m_clients)) {
            if (client.m_bObsolete) {
                ++obsolete;
                // Duplicate texts collapse in TextList; example: two obsolete clients of one model
                // and version give "Ravik: 2 obsolete devices (M v1)".
                obsoleteTexts.append(QStringLiteral("%1 v%2").arg(client.m_strModel, client.m_strVersion));
            }
            if (client.m_bUnknown) {
                ++unknown;
                unknownTexts.append(client.m_strModel.isEmpty() ? QStringLiteral("Unknown") : client.m_strModel);
            }
            // A client still without a model more than OfflineAlertMs after it was listed counts
            // as offline.
            if (client.m_strModel.isEmpty() && client.m_listed.ElapsedMs() > OfflineAlertMs)
                ++offline;
        }
    }
    if (empty)
        alerts.append(Alert(AlertNoDevices, 1, tr("Ravik: No devices"), CTimeStamp()));
    if (obsolete)
        alerts.append(Alert(AlertObsolete, 5,
                            tr("Ravik: %1 obsolete device%2%3").arg(obsolete).arg(Plural(obsolete), TextList(obsoleteTexts)),
                            now));
    if (unknown)
        alerts.append(Alert(AlertUnknown, 4,
                            tr("Ravik: %1 unknown device%2%3").arg(unknown).arg(Plural(unknown), TextList(unknownTexts)),
                            now));
    if (offline)
        alerts.append(Alert(AlertOffline, 6, tr("Ravik: %1 device%2 offline").arg(offline).arg(Plural(offline)), now));
    int queued;
    {
        QMutexLocker output(&m_outputMutex);
        queued = static_cast<int>(m_outputQueue.size());
    }
    if (queued)
        alerts.append(Alert(AlertQueue, 7, tr("RAVIK: Output queue (%1)").arg(queued), CTimeStamp()));
    return alerts;
}

// Read-outs

QMap<quint32, CRavikClientInfo> CRavikPrototype::GetClients() const
{
    QMutexLocker input(&m_inputMutex);
    // Returns a copy taken under the lock, so callers read it without holding m_inputMutex.
    return m_clients;
}

QMap<quint32, CRavikPrototype::TrafficCount> CRavikPrototype::GetTrafficStatistics() const
{
    QMutexLocker input(&m_inputMutex);
    return m_statistics;
}

int CRavikPrototype::GetInputQueueHighWater() const
{
    QMutexLocker input(&m_inputMutex);
    // The largest input queue length seen when an event was queued.
    return m_nQueueHighWater;
}

int CRavikPrototype::GetOutputQueueLength() const
{
    QMutexLocker output(&m_outputMutex);
    return static_cast<int>(m_outputQueue.size());
}
