#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

class CSimNetwork;

// The simulated daemon's sockets: the UDP port the program talks to and the
// TCP control port, both on the loopback address only, and the clock that
// drives the network.
class CSimServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 5;
    static constexpr int MaxControlLine = 1 << 20;
    static constexpr int ReceiveBufferBytes = 4 << 20;

    explicit CSimServer(CSimNetwork* network, QObject* parent = nullptr);

    // False with a reason when a port cannot be bound; 0 takes a free port.
    bool Listen(quint16 udpPort, quint16 controlPort, QString* error, bool* udpTaken);
    quint16 UdpPort() const { return m_udp.localPort(); }
    quint16 ControlPort() const { return m_control.serverPort(); }
    qint64 NowMs() const { return m_clock.elapsed(); }

private slots:
    void readDatagrams();
    void acceptControl();
    void tick();

private:
    CSimNetwork* m_pNetwork;
    QUdpSocket m_udp;
    QTcpServer m_control;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
