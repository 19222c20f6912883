/*
 * Connects a CSimNetwork to real loopback sockets. The constructor installs the network's m_send
 * callback and wires the socket and timer signals; Listen must then bind the UDP and control
 * ports, and it starts the timer only once both are bound. Each UDP datagram goes to
 * HandleDatagram, and each control line goes to Control with its answer written back. Every timer
 * tick calls Tick, and all three pass the milliseconds elapsed since construction as the time.
 */
#include "CSimServer.h"

#include "CSimNetwork.h"

#include <QNetworkDatagram>
#include <QTcpSocket>

CSimServer::CSimServer(CSimNetwork* network, QObject* parent)
    : QObject(parent)
    , m_pNetwork(network)
{
    // Starting the clock here makes zero the moment of construction, so every NowMs the network
    // sees is relative to it.
    m_clock.start();
    // Success means the whole datagram was written; an error, which writeDatagram reports as -1,
    // or a short write counts as refused.
    m_pNetwork->m_send = [this](const CSimNetwork::Endpoint& to, const QByteArray& datagram) {
        // Replies leave from the bound port, the only one the program accepts.
        return m_udp.writeDatagram(datagram, QHostAddress(to.address), to.port) == datagram.size();
    };
    connect(&m_udp, &QUdpSocket::readyRead, this, &CSimServer::readDatagrams);
    connect(&m_control, &QTcpServer::newConnection, this, &CSimServer::acceptControl);
    connect(&m_timer, &QTimer::timeout, this, &CSimServer::tick);
    m_timer.setTimerType(Qt::PreciseTimer);
}

bool CSimServer::Listen(quint16 udpPort, quint16 controlPort, QString* error, bool* udpTaken)
{
    *udpTaken = false;
    // Not shared: a second daemon on the same port must fail, not split the traffic.
    if (!m_udp.bind(QHostAddress::LocalHost, udpPort, QAbstractSocket::DontShareAddress)) {
        *udpTaken = true;
        *error = QStringLiteral("udp port %1 is in use (%2)").arg(udpPort).arg(m_udp.errorString());
        return false;
    }
    // Many receivers' tools going live at once send their subscriptions in
    // one burst; the system's default buffer would drop part of it.
    m_udp.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
    if (!m_control.listen(QHostAddress::LocalHost, controlPort)) {
        *error = QStringLiteral("control port %1 is in use (%2)").arg(controlPort).arg(m_control.errorString());
        return false;
    }
    // The timer starts only after both binds succeed, so Tick never runs for a server that failed
    // to listen.
    m_timer.start(TickMs);
    return true;
}

void CSimServer::readDatagrams()
{
    while (m_udp.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp.receiveDatagram();
        if (!datagram.isValid())
            continue;
        bool ok = false;
        CSimNetwork::Endpoint from;
        // Senders that have no IPv4 form clear ok, and their datagrams are dropped without
        // reaching the network.
        from.address = datagram.senderAddress().toIPv4Address(&ok);
        from.port = static_cast<quint16>(datagram.senderPort());
        if (ok)
            m_pNetwork->HandleDatagram(datagram.data(), from, NowMs());
    }
}

void CSimServer::acceptControl()
{
    // One newConnection signal may stand for several queued connections, so the loop drains them
    // all.
    while (QTcpSocket* socket = m_control.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() {
            while (socket->canReadLine()) {
                const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                if (line.isEmpty())
                    continue;
                // Each non-empty trimmed line gets exactly one reply line, in the order the
                // commands arrived.
                socket->write((m_pNetwork->Control(line, NowMs()) + QLatin1Char('\n')).toUtf8());
            }
            // Whatever is left after the loop is a partial line; once it exceeds MaxControlLine (1
            // MiB) with no newline, the connection is closed.
            if (socket->bytesAvailable() > MaxControlLine)
                socket->disconnectFromHost();
        });
    }
}

void CSimServer::tick()
{
    m_pNetwork->Tick(NowMs());
}
