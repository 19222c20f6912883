#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QThread>

#include <atomic>

class QUdpSocket;
class RavikInteractor;

// The thread that owns the link's UDP socket: the connect, every write and
// every read run here. The object lives in its own thread, so its slots do.
class RavikReceiverThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;

    explicit RavikReceiverThread(RavikInteractor* interactor);

    void SetSocket(QUdpSocket* socket) { m_pSocket.store(socket); }
    QUdpSocket* GetSocket() const { return m_pSocket.load(); }

signals:
    void writeData(QByteArray data);
    void connectNowToHost(QHostAddress address, quint16 port);

public slots:
    void readPendingDatagrams();
    void doWriteData(QByteArray data);
    void doConnectToHost(QHostAddress address, quint16 port);
    // Closes and frees the socket on this thread; the link is going away.
    void closeSocket();

protected:
    void run() override;

private:
    RavikInteractor* m_pInteractor;
    std::atomic<QUdpSocket*> m_pSocket{nullptr};
};
