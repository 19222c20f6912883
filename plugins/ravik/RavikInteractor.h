#pragma once

#include "CRavikFrameReader.h"
#include "RavikLink.h"
#include "RavikMessage.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class CRavikRandom;
class QUdpSocket;
class RavikReceiverThread;

// The link to the device-network daemon while the program is live: starts the
// daemon, owns the UDP socket through its receiver thread, sends the periodic
// link information, executes requests and runs acknowledged block transfers.
// Lives in the GUI thread; Request may be called from any thread.
class RavikInteractor : public QObject, public RavikLink, public CRavikFrameReader::Sink
{
    Q_OBJECT

public:
    // Response codes of a block transfer.
    enum
    {
        DF_ACK = 1,
        DF_NACK = 2,
        DF_ABORT = 3,
        DF_OTHER = 42
    };
    // The block counter of a transfer is eight bits wide.
    static constexpr int MaxTransferBlocks = 255;
    static constexpr int ResponseWaitMs = 1000;
    static constexpr int BlockTries = 3;
    // The shortest link-information period: a "Network Timeout" of 0 or less
    // would flood the daemon and keep the GUI thread busy.
    static constexpr int MinLinkIntervalMs = 100;

    // deliver receives every event built from a datagram, on the receiver
    // thread; random gives the own client id (seeded here).
    RavikInteractor(CRavikRandom* random, std::function<void(RAVIKMSG*)> deliver, QObject* parent = nullptr);
    ~RavikInteractor() override;

    void Start() override;
    void Stop();
    bool Request(const RAVIKMSG& request) override;
    quint32 GetOwnClientId() const override { return m_nOwnClientId; }
    // The period of the link information, in milliseconds.
    int GetLinkInterval() const { return m_linkTimer.interval(); }
    void AbortTransfers() override;

    // Builds the frame with the own client id as source and hands it to the
    // receiver thread. Always true.
    bool SendFrame(const QByteArray& payload, quint16 sequence, quint16 kind, quint32 destination);

    // Receiver thread: reads every pending datagram.
    void ReceiveDatagrams(QUdpSocket* socket);
    void HandleFrame(const QByteArray& datagram);

    // Frame reader's sink (receiver thread).
    void SendIdentityReply(quint32 destination, quint16 sequence) override;
    void SendDcpAck(quint16 sequence, quint32 destination) override;
    void HandleDcpResponse(quint16 track, const CDcpBlockHeader& header) override;
    void DeliverEvent(RAVIKMSG* event) override;

    // Blocks sent per track and not yet answered or given up.
    quint16 GetPendingCount(quint16 track) const;
    bool HasPendingEntry(quint16 track) const;

    // The command line looked at for "-no-ravik-autostart"; tests set it.
    // An empty list restores the program's own arguments.
    static void SetCommandLine(const QStringList& arguments);
    static QStringList CommandLine();
    // The daemon program beside this program.
    static QString DaemonProgram();

signals:
    void RavikMessageReceivedAsync(RAVIKMSG message);
    void RavikMessageReceived(LPRAVIKMSG message);
    void RavikError();

public slots:
    void requestClientList();
    void sendLinkInfo();
    void initialRequests();
    void readyRead();
    void slotRavikDaemonStarted();
    void slotRavikDaemonExited(int exitCode, QProcess::ExitStatus status);
    void slotRavikDaemonError(QProcess::ProcessError error);

private:
    void StartDaemon();
    void StopDaemon();
    bool SendIdentifyRequest(quint32 clientId);
    bool SendText(const RAVIKMSG& request);
    bool SendDcp(const RAVIKMSG& request);
    bool SendDcpBlock(const QByteArray& payload, quint16 track, quint32 destination, quint16 block, quint16 count);
    bool SendMessage(const RAVIKMSG& request);
    void CountDown(quint16 track);

    QUdpSocket* m_pSocket;
    RavikReceiverThread* m_pReceiverThread;
    QTimer m_linkTimer;
    std::function<void(RAVIKMSG*)> m_deliver;

    // Guards m_nResponse between a block transfer and the response reader.
    QMutex m_mutex;
    QWaitCondition m_responseSignal;
    quint16 m_nResponse = 0;
    // Only one acknowledged transfer runs at a time: there is one response code.
    QMutex m_transferMutex;
    std::atomic<bool> m_bAbort{false};

    mutable QMutex m_pendingMutex;
    QMap<quint16, quint16> m_pendingRequests;

    quint32 m_nTransferTarget = 0;
    quint32 m_nOwnClientId;
    QProcess* m_pDaemon = nullptr;
    bool m_bStopped = false;
};
