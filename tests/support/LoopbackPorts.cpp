/*
 * Draws random ports between LowestPort and the start of the ephemeral range, and tests each by
 * binding it briefly on loopback. It gives up after Attempts tries.
 */
#include "LoopbackPorts.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

namespace
{
constexpr int LowestPort = 10000;
constexpr int Attempts = 200;

// The first port the system hands out for port 0.
int FirstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    bool ok = false;
    int first = 0;
    if (range.open(QIODevice::ReadOnly))
        first = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    // The fallback 32768 is used when the file is unreadable or unparsable, or when its first port
    // is not above 11000.
    return ok && first > LowestPort + 1000 ? first : 32768;
}

bool IsFree(QAbstractSocket::SocketType type, quint16 port)
{
    if (type == QAbstractSocket::UdpSocket) {
        QUdpSocket socket;
        return socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
    }
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, port);
}
}

quint16 FreeLoopbackPort(QAbstractSocket::SocketType type)
{
    const int end = FirstEphemeralPort();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // bounded excludes its upper value, so the port lies from 10000 up to one below the
        // ephemeral range.
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(LowestPort, end));
        if (IsFree(type, port))
            return port;
    }
    return 0;
}
