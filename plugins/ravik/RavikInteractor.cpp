/*
 * Runs the link to the device-network daemon: the constructor picks the own client id and gives
 * the UDP socket to a receiver thread; Start optionally launches the daemon, connects to the
 * configured localhost port and starts the periodic link information. Every outgoing frame passes
 * through SendFrame. Incoming datagrams are read on the receiver thread and parsed by
 * CRavikFrameReader, which calls back into the sink methods here. SendMessage sends one block at a
 * time and sleeps on m_responseSignal until HandleDcpResponse stores a response code under
 * m_mutex, while m_pendingRequests counts blocks sent per track. Stop, also run by the destructor,
 * aborts transfers and closes the socket.
 */
#include "RavikInteractor.h"

#include "CDcpBlockHeader.h"
#include "CRavikDaemonReaper.h"
#include "CRavikFrameHeader.h"
#include "CRavikRandom.h"
#include "RavikReceiverThread.h"
#include "ZarvoClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QHostAddress>
#include <QSettings>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>

namespace
{
QStringList& CommandLineOverride()
{
    static QStringList arguments;
    return arguments;
}

QMutex& CommandLineMutex()
{
    static QMutex mutex;
    return mutex;
}

// The largest single block that still fits one datagram.
constexpr int MaxSingleBlock = 65507 - CRavikFrameHeader::HeaderSize - CDcpBlockHeader::HeaderSize;
}

RavikInteractor::RavikInteractor(CRavikRandom* random, std::function<void(RAVIKMSG*)> deliver, QObject* parent)
    : QObject(parent)
    , m_pSocket(new QUdpSocket)
    , m_pReceiverThread(new RavikReceiverThread(this))
    , m_deliver(std::move(deliver))
{
    // Registration lets RAVIKMSG values and pointers travel through queued signal connections
    // between threads.
    qRegisterMetaType<RAVIKMSG>("RAVIKMSG");
    qRegisterMetaType<LPRAVIKMSG>("LPRAVIKMSG");
    // Seeding with whole seconds means two interactors created within the same second get the same
    // client id.
    random->Seed(static_cast<quint32>(ZarvoClock::Current()->UtcMsSinceEpoch() / 1000));
    m_nOwnClientId = random->MakeClientId();

    // The socket is moved before the thread starts, so its events are handled by that thread's
    // event loop from the outset.
    m_pSocket->moveToThread(m_pReceiverThread);
    m_pReceiverThread->SetSocket(m_pSocket);
    m_pReceiverThread->start();
}

RavikInteractor::~RavikInteractor()
{
    Stop();
    // A transfer running on another thread has been told to abort; it still
    // holds the transfer lock until it has left, and must not wake up on
    // members that are gone.
    { QMutexLocker transfer(&m_transferMutex); }
    if (m_pDaemon)
        StopDaemon();
    // Quitting and waiting before the delete makes sure the thread's event loop has stopped before
    // its object is freed.
    m_pReceiverThread->quit();
    m_pReceiverThread->wait();
    delete m_pReceiverThread;
}

void RavikInteractor::SetCommandLine(const QStringList& arguments)
{
    // The override list is a function-local static shared by all instances; this mutex serialises
    // setting and reading it.
    QMutexLocker locker(&CommandLineMutex());
    CommandLineOverride() = arguments;
}

QStringList RavikInteractor::CommandLine()
{
    QMutexLocker locker(&CommandLineMutex());
    // An empty override falls back to the real arguments, so setting an empty list restores the
    // default behaviour.
    return CommandLineOverride().isEmpty() ? QCoreApplication::arguments() : CommandLineOverride();
}

QString RavikInteractor::DaemonProgram()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Ravik.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Ravik");
#endif
}

void RavikInteractor::Start()
{
    QSettings ravik(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"));
    const int port = ravik.value(QStringLiteral("Local UDP port"), 2200).toInt();
    // Example: a stored timeout of 0 or 50 becomes 100 ms; an unset value gives 1500 ms.
    const int timeout = std::max(MinLinkIntervalMs, ravik.value(QStringLiteral("Network Timeout"), 1500).toInt());

    if (!CommandLine().contains(QStringLiteral("-no-ravik-autostart")))
        StartDaemon();

    // Disconnecting first means a repeated Start leaves exactly one readyRead connection, not one
    // extra per call.
    disconnect(m_pSocket, &QUdpSocket::readyRead, m_pReceiverThread, &RavikReceiverThread::readPendingDatagrams);
    connect(m_pSocket, &QUdpSocket::readyRead, m_pReceiverThread, &RavikReceiverThread::readPendingDatagrams);
    m_pReceiverThread->SetSocket(m_pSocket);

    emit m_pReceiverThread->connectNowToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));

    connect(&m_linkTimer, &QTimer::timeout, this, &RavikInteractor::sendLinkInfo);
    m_linkTimer.start(timeout);
    // The first link information and client-list request go out after 100 ms rather than a full
    // timer period; initialRequests skips them if Stop ran in between.
    QTimer::singleShot(100, this, &RavikInteractor::initialRequests);
}

void RavikInteractor::Stop()
{
    // The guard makes the destructor's call harmless after an explicit Stop.
    if (m_bStopped)
        return;
    m_bStopped = true;
    m_linkTimer.disconnect();
    m_linkTimer.stop();
    // Aborting before closing the socket wakes a transfer waiting for a block response so it can
    // leave.
    AbortTransfers();
    // The socket belongs to the receiver thread: it is closed and freed there.
    if (m_pReceiverThread->isRunning())
        QMetaObject::invokeMethod(m_pReceiverThread, &RavikReceiverThread::closeSocket, Qt::BlockingQueuedConnection);
    else
        m_pReceiverThread->closeSocket();
    // The blocking invocation has returned only after closeSocket ran, so the pointer is cleared
    // once the socket is gone; SendFrame does not use it.
    m_pSocket = nullptr;
}

void RavikInteractor::StartDaemon()
{
    // A daemon asked to end that still runs holds the port the new one needs.
    CRavikDaemonReaper::EndAll();
    m_pDaemon = new QProcess;
    // Merged channels let readyRead log the daemon's error output along with its standard output.
    m_pDaemon->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_pDaemon, &QProcess::errorOccurred, this, &RavikInteractor::slotRavikDaemonError);
    connect(m_pDaemon, &QProcess::started, this, &RavikInteractor::slotRavikDaemonStarted);
    connect(m_pDaemon, &QProcess::finished, this, &RavikInteractor::slotRavikDaemonExited);
    connect(m_pDaemon, &QProcess::readyReadStandardOutput, this, &RavikInteractor::readyRead);
    // The two waits bound the startup delay to about two seconds; their results are not checked,
    // and start failures arrive through errorOccurred.
    m_pDaemon->start(DaemonProgram(), QStringList(), QIODevice::ReadWrite);
    if (m_pDaemon->waitForStarted(1000))
        m_pDaemon->waitForReadyRead(1000);
}

void RavikInteractor::StopDaemon()
{
    // The polite request; waiting for the daemon, and the kill of one that
    // ignores it, happen off the GUI thread, or at the program's exit.
    disconnect(m_pDaemon, nullptr, this, nullptr);
    // Ownership passes to the reaper; the disconnect above keeps its later signals from reaching
    // this object, which may already be gone.
    CRavikDaemonReaper::Adopt(m_pDaemon);
    m_pDaemon = nullptr;
}

void RavikInteractor::readyRead()
{
    if (!m_pDaemon)
        return;
    const QByteArray output = m_pDaemon->readAllStandardOutput();
    if (!output.isEmpty())
        qDebug().noquote() << QLatin1Char('"') + QString::fromLocal8Bit(output) + QLatin1Char('"');
}

void RavikInteractor::slotRavikDaemonStarted()
{
    qDebug().noquote() << QStringLiteral("Ravik started!");
}

void RavikInteractor::slotRavikDaemonExited(int, QProcess::ExitStatus)
{
    qDebug().noquote() << QStringLiteral("RAVIK exited!");
}

void RavikInteractor::slotRavikDaemonError(QProcess::ProcessError error)
{
    qDebug().noquote() << QStringLiteral("RAVIK error: %1").arg(static_cast<int>(error));
}

bool RavikInteractor::SendFrame(const QByteArray& payload, quint16 sequence, quint16 kind, quint32 destination)
{
    const QByteArray frame = CRavikFrameHeader::BuildFrame(destination, m_nOwnClientId, sequence, kind, payload);
    // Frames built on the receiver thread, such as replies from the frame reader, are written at
    // once; other threads emit writeData for the receiver thread to write.
    if (QThread::currentThread() == m_pReceiverThread)
        m_pReceiverThread->doWriteData(frame);
    else
        emit m_pReceiverThread->writeData(frame);
    // No write outcome is reported, so a lost datagram cannot be detected here.
    return true;
}

void RavikInteractor::requestClientList()
{
    SendFrame(CRavikFrameReader::ClientListRequest(), 0, RAVIK_FRAME_SERVER, 0);
}

void RavikInteractor::sendLinkInfo()
{
    SendFrame(CRavikFrameReader::LinkInfo(m_nOwnClientId), 0, RAVIK_FRAME_LINKINFO, 0);
}

void RavikInteractor::initialRequests()
{
    // A Stop within the 100 ms before the single shot fires cancels the first requests.
    if (m_bStopped)
        return;
    sendLinkInfo();
    requestClientList();
}

void RavikInteractor::ReceiveDatagrams(QUdpSocket* socket)
{
    while (socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        // qMax turns a size of -1, returned when the size is unknown, into an empty buffer rather
        // than a negative length.
        QByteArray datagram(qMax<qint64>(size, 0), Qt::Uninitialized);
        const qint64 read = socket->readDatagram(datagram.data(), datagram.size());
        if (read < 0) {
            qWarning().noquote() << QStringLiteral("Failed to read datagram: \"%1\"").arg(socket->errorString());
            // A datagram that cannot be read is gone; one that stays would loop.
            if (size < 0)
                break;
            continue;
        }
        // The datagram may be shorter than the reported size; trimming keeps uninitialised bytes
        // out of the frame.
        datagram.resize(read);
        // A bad frame is dropped alone; reading goes on.
        HandleFrame(datagram);
    }
}

void RavikInteractor::HandleFrame(const QByteArray& datagram)
{
    // Interpret parses the frame and calls back into the sink methods here for replies, DCP
    // responses and events, on the receiver thread.
    CRavikFrameReader::Interpret(datagram, *this);
}

void RavikInteractor::SendIdentityReply(quint32 destination, quint16 sequence)
{
    SendFrame(CRavikFrameReader::IdentityReply(), sequence, RAVIK_FRAME_IDENTIFY, destination);
}

void RavikInteractor::SendDcpAck(quint16 sequence, quint32 destination)
{
    SendFrame(CRavikFrameReader::DcpAck(), sequence, RAVIK_FRAME_DCP, destination);
    qDebug().noquote() << QStringLiteral("Sent DCP ACK to: %1").arg(destination);
}

void RavikInteractor::DeliverEvent(RAVIKMSG* event)
{
    // An empty deliver function drops the event.
    if (m_deliver)
        m_deliver(event);
}

bool RavikInteractor::Request(const RAVIKMSG& request)
{
    // Unknown request types return false without sending anything.
    switch (request.nType) {
    case RAVIK_REQ_PING:
        return SendIdentifyRequest(request.nClientId);
    case RAVIK_REQ_DATA:
        return SendText(request);
    case RAVIK_REQ_DCP:
        return SendDcp(request);
    default:
        return false;
    }
}

bool RavikInteractor::SendIdentifyRequest(quint32 clientId)
{
    return SendFrame(CRavikFrameReader::IdentifyRequest(), 0, RAVIK_FRAME_IDENTIFY, clientId);
}

bool RavikInteractor::SendText(const RAVIKMSG& request)
{
    // A null pData sends an empty text frame and nLength is ignored.
    const QByteArray text(reinterpret_cast<const char*>(request.pData), request.pData ? static_cast<int>(request.nLength) : 0);
    return SendFrame(text, request.Sequence(), RAVIK_FRAME_TEXT, request.nClientId);
}

bool RavikInteractor::SendDcp(const RAVIKMSG& request)
{
    // Fewer than two bytes leave no room for the 16-bit type at the start of the payload.
    if (request.nLength < 2 || !request.pData) {
        qDebug().noquote() << QStringLiteral("Unknown DCP message type! Discarding.");
        return false;
    }
    // The first two bytes, big-endian, select the DCP type; bytes 00 04 give type 4 and start an
    // acknowledged transfer.
    const quint16 type = qFromBigEndian<quint16>(request.pData);
    switch (type) {
    case 1:
        qDebug().noquote() << QStringLiteral("DCP start message!");
        Q_FALLTHROUGH();
    case 7: {
        // Types 1 and 7 go out unacknowledged as block 1 of 1; MaxSingleBlock is 65507, the
        // largest UDP payload over IPv4, minus both headers.
        if (request.nLength > static_cast<quint32>(MaxSingleBlock)) {
            qDebug().noquote() << QStringLiteral("DCP message too large for one block! Discarding.");
            return false;
        }
        const QByteArray message(reinterpret_cast<const char*>(request.pData), static_cast<int>(request.nLength));
        return SendDcpBlock(message, request.Sequence(), request.nClientId, 1, 1);
    }
    case 4:
        return SendMessage(request);
    case 2:
    case 3:
    case 5:
    case 6:
        qDebug().noquote() << QStringLiteral("Unexpected DCP message type! Discarding.");
        return false;
    default:
        qDebug().noquote() << QStringLiteral("Unknown DCP message type! Discarding.");
        return false;
    }
}

bool RavikInteractor::SendDcpBlock(const QByteArray& payload, quint16 track, quint32 destination, quint16 block,
                                   quint16 count)
{
    const CDcpBlockHeader header =
        CDcpBlockHeader::Make(DCP_FLAGS_DATA_BLOCK, block, count, static_cast<quint16>(payload.size()));
    // Counted before it leaves: the response may come back before this thread runs on.
    quint16 pending;
    {
        QMutexLocker locker(&m_pendingMutex);
        // operator[] creates the track's entry at 0 on its first block before incrementing; three
        // unanswered sends on one track leave it at 3.
        pending = ++m_pendingRequests[track];
    }
    SendFrame(header.ToBytes() + payload, track, RAVIK_FRAME_DCP, destination);
    qDebug().noquote() << QStringLiteral("TRACK: %1 sent: %2").arg(track).arg(pending);
    return true;
}

void RavikInteractor::CountDown(quint16 track)
{
    QMutexLocker locker(&m_pendingMutex);
    // If HandleDcpResponse already erased the entry, operator[] inserts it again at 0 rather than
    // letting the count wrap below zero.
    quint16& count = m_pendingRequests[track];
    // An entry that gave up every try stays at 0 for a late response.
    if (count > 0)
        --count;
}

bool RavikInteractor::SendMessage(const RAVIKMSG& request)
{
    // Held for the whole transfer, so a second SendMessage waits; the destructor takes the same
    // lock to wait for a running transfer to leave.
    QMutexLocker transfer(&m_transferMutex);
    qDebug().noquote() << QStringLiteral("DCP transfer message!");
    const quint32 target = request.nClientId;
    const quint16 track = request.Sequence();
    const int n = static_cast<int>(request.nLength);
    const int blocks = CDcpBlockHeader::BlockCount(n);
    qDebug().noquote() << QStringLiteral("BLOCKS: %1").arg(blocks);
    qDebug().noquote() << QStringLiteral("BLOCKS: %1").arg(n);
    qDebug().noquote() << QStringLiteral("%1 %2").arg(blocks * CDcpBlockHeader::MaxBlockPayload).arg(n);
    // A block count of 0 returns true without sending anything.
    if (blocks == 0) {
        qDebug().noquote() << QStringLiteral("BUSY");
        return true;
    }
    // With the limit of 255, a message needing 256 blocks is refused before any block is sent.
    if (blocks > MaxTransferBlocks) {
        qDebug().noquote() << QStringLiteral("DCP message of %1 blocks is too large! Discarding.").arg(blocks);
        return false;
    }
    if (m_bAbort)
        return false;

    m_nTransferTarget = target;
    const QByteArray message(reinterpret_cast<const char*>(request.pData), n);
    qint64 acknowledged = 0;
    bool failed = false;
    int block = 1;
    for (; block <= blocks; ++block) {
        // Block k starts at (k-1) times MaxBlockPayload; mid clips the last block to the bytes
        // that remain.
        const QByteArray bytes =
            message.mid((block - 1) * CDcpBlockHeader::MaxBlockPayload, CDcpBlockHeader::MaxBlockPayload);
        int tries = BlockTries;
        bool done = false;
        bool blockFailed = false;
        bool aborted = false;
        // Each try holds m_mutex from clearing m_nResponse until reading it, releasing it only
        // inside wait; HandleDcpResponse takes the same mutex, so a response cannot slip in
        // between the send and the wait.
        do {
            QMutexLocker locker(&m_mutex);
            if (m_bAbort) {
                aborted = true;
                break;
            }
            m_nResponse = 0;
            SendDcpBlock(bytes, track, target, static_cast<quint16>(block), static_cast<quint16>(blocks));
            // One deadline covers every spurious wakeup of this try, so the total wait stays at
            // ResponseWaitMs, 1000 ms.
            QDeadlineTimer deadline(ResponseWaitMs);
            bool woken = true;
            while (m_nResponse == 0 && !m_bAbort) {
                if (!m_responseSignal.wait(&m_mutex, deadline)) {
                    // On a timeout, a response that arrived right at the deadline still counts.
                    woken = m_nResponse != 0;
                    break;
                }
            }
            if (m_bAbort) {
                aborted = true;
                break;
            }
            if (woken) {
                if (m_nResponse == DF_ACK) {
                    done = true;
                    acknowledged += bytes.size();
                    qDebug().noquote() << QStringLiteral("::SendMessage - m_nResponse == DF_ACK. Block %1 of %2")
                                              .arg(block)
                                              .arg(blocks);
                } else if (m_nResponse == DF_ABORT) {
                    aborted = true;
                    break;
                } else if (m_nResponse == DF_NACK) {
                    --tries;
                    qDebug().noquote() << QStringLiteral("::SendMessage - m_nResponse == DF_NACK. Block %1 of %2")
                                              .arg(block)
                                              .arg(blocks);
                    if (tries == 0)
                        blockFailed = true;
                } else {
                    // Any code other than ACK, ABORT or NACK, such as DF_OTHER, also counts the
                    // block as delivered.
                    done = true;
                    acknowledged += bytes.size();
                }
            } else {
                // A timeout uses up a try and takes back the pending count that SendDcpBlock
                // raised; with three tries, three timeouts leave the track at 0 and fail the
                // block.
                --tries;
                CountDown(track);
                if (tries == 0)
                    blockFailed = true;
            }
        } while (!done && !blockFailed && tries > 0);

        // An abort discards progress: acknowledged is reset and the transfer returns false.
        if (aborted) {
            qDebug().noquote() << QStringLiteral("ABORT");
            acknowledged = 0;
            failed = true;
            break;
        }
        // After each delivered block a status report carries the running byte count in nKindSeq,
        // capped at the message length by qMin, and the total length in nLength.
        if (!bytes.isEmpty() && !blockFailed) {
            RAVIKMSG status;
            status.nClientId = target;
            status.nType = RAVIK_RPT_DCPSTATUS;
            status.nKindSeq = static_cast<quint32>(qMin<qint64>(acknowledged, n));
            status.nLength = static_cast<quint32>(n);
            emit RavikMessageReceivedAsync(status);
        }
        if (blockFailed) {
            failed = true;
            break;
        }
    }
    // After a full run block is one past the last block; after a failure it is the failing block.
    qDebug().noquote() << QStringLiteral("Done downloading after %1 blocks and %2 bytes.").arg(block).arg(acknowledged);
    return !failed;
}

void RavikInteractor::HandleDcpResponse(quint16 track, const CDcpBlockHeader& header)
{
    {
        QMutexLocker locker(&m_pendingMutex);
        auto entry = m_pendingRequests.find(track);
        // An unknown track means no block is outstanding on it, so the response is dropped before
        // m_nResponse is touched.
        if (entry == m_pendingRequests.end()) {
            qDebug().noquote() << QStringLiteral(
                "DCP response for an unkown Track number, not for us, discarding.");
            return;
        }
        // The last outstanding block removes the entry; an entry at 0, left after timeouts, stays
        // at 0, and its late response still wakes the transfer.
        if (entry.value() == 1) {
            m_pendingRequests.erase(entry);
            qDebug().noquote() << QStringLiteral("Last pending reqeust done: %1").arg(track);
        } else {
            if (entry.value() > 0)
                --entry.value();
            qDebug().noquote() << QStringLiteral("Pending requests for: %1 now %2").arg(track).arg(entry.value());
        }
    }
    // The pending lock has been released before m_mutex is taken, so this method never holds both
    // at once.
    QMutexLocker locker(&m_mutex);
    // Either ACK flag counts as ACK, and ACK wins when the ABORT flag is also set.
    if (header.m_nFlags & (DCP_FLAG_ACK | DCP_FLAG_ACK_ALT))
        m_nResponse = DF_ACK;
    else if (header.m_nFlags & DCP_FLAG_ABORT)
        m_nResponse = DF_ABORT;
    else
        m_nResponse = DF_OTHER;
    m_responseSignal.wakeAll();
}

void RavikInteractor::AbortTransfers()
{
    // The atomic flag is set before the lock; taking m_mutex before wakeAll means a transfer is
    // either already waiting and woken, or sees the flag before it waits.
    m_bAbort = true;
    QMutexLocker locker(&m_mutex);
    m_responseSignal.wakeAll();
}

quint16 RavikInteractor::GetPendingCount(quint16 track) const
{
    QMutexLocker locker(&m_pendingMutex);
    // A missing track reads as 0, the same as an entry kept at 0; HasPendingEntry tells the two
    // apart.
    return m_pendingRequests.value(track, 0);
}

bool RavikInteractor::HasPendingEntry(quint16 track) const
{
    QMutexLocker locker(&m_pendingMutex);
    return m_pendingRequests.contains(track);
}
