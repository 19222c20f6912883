#pragma once

// The simulated device-network daemon as the program starts it itself: a
// world file, free ports and the environment the network link hands on to
// the daemon it starts; the daemon's control port for changing the world.
#include "LoopbackPorts.h"
#include "RavikInteractor.h"
#include "TestWait.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class RavikAutostart
{
public:
    // world: the daemon's world as JSON; bands: the band plan folder it reads.
    RavikAutostart(const QByteArray& world, const QString& bands)
    {
        const quint16 port = FreeLoopbackPort(QAbstractSocket::UdpSocket);
        m_nControlPort = FreeLoopbackPort(QAbstractSocket::TcpSocket);
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), port);
        WriteWorld(world);
        qputenv("ZARVO_SIM_RAVIK_CONFIG", m_dir.filePath(QStringLiteral("world.json")).toLocal8Bit());
        qputenv("ZARVO_SIM_RAVIK_PORT", QByteArray::number(port));
        qputenv("ZARVO_SIM_RAVIK_CONTROL_PORT", QByteArray::number(m_nControlPort));
        qputenv("ZARVO_SIM_RAVIK_BANDS", bands.toLocal8Bit());
        // Autostart: no "-no-ravik-autostart".
        RavikInteractor::SetCommandLine({QStringLiteral("test")});
    }
    ~RavikAutostart()
    {
        RavikInteractor::SetCommandLine({});
        for (const char* name : {"ZARVO_SIM_RAVIK_CONFIG", "ZARVO_SIM_RAVIK_PORT", "ZARVO_SIM_RAVIK_CONTROL_PORT",
                                 "ZARVO_SIM_RAVIK_BANDS"})
            qunsetenv(name);
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
    }

    quint16 ControlPort() const { return m_nControlPort; }

    // The world the daemon starts with from its next start (the program
    // starts one at every trip to live mode).
    void WriteWorld(const QByteArray& world)
    {
        QFile file(m_dir.filePath(QStringLiteral("world.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(world) == world.size());
    }

    // One command to the daemon's control port; the first line of its answer.
    QString Control(const QString& command) const { return Answer(command, false).value(0); }

    // The lines a receiver has received from the program, oldest first.
    QStringList ReceivedLines(int hardwareId) const
    {
        return Answer(QStringLiteral("lines %1").arg(hardwareId), true).mid(1);
    }

private:
    // The answer's lines; with counted, the first line ("OK <n>") tells how
    // many follow.
    QStringList Answer(const QString& command, bool counted) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_nControlPort);
        if (!socket.waitForConnected(5000))
            return {QStringLiteral("no connection")};
        socket.write((command + QLatin1Char('\n')).toUtf8());
        QStringList lines;
        const auto complete = [&lines, counted] {
            if (lines.isEmpty())
                return false;
            return !counted || lines.size() > lines.first().section(QLatin1Char(' '), 1, 1).toInt();
        };
        TestWait::Until([&] {
            while (socket.canReadLine())
                lines.append(QString::fromUtf8(socket.readLine()).trimmed());
            return complete() || (!socket.waitForReadyRead(50) && complete());
        }, 5000);
        return lines;
    }

    QTemporaryDir m_dir;
    quint16 m_nControlPort = 0;
};
