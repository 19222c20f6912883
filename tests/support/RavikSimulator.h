#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

// Runs the simulated device-network daemon for a test: on free ports of the
// loopback address, with a world of the test's own, and talks to its control
// port. Stopped (SIGTERM) when it goes.
class RavikSimulator
{
public:
    RavikSimulator();
    ~RavikSimulator();
    RavikSimulator(const RavikSimulator&) = delete;
    RavikSimulator& operator=(const RavikSimulator&) = delete;

    // Starts the daemon with the world in json (none: no world file) and the
    // band files of the source tree; more arguments are appended. False when
    // it did not print its ports.
    bool Start(const QString& json = QString(), const QStringList& arguments = QStringList());
    void Stop();

    quint16 UdpPort() const { return m_nUdpPort; }
    quint16 ControlPort() const { return m_nControlPort; }
    // One control command; the answer's lines, the first "OK ..." or "ERR ...".
    QStringList Control(const QString& command);
    // The first answer line.
    QString Command(const QString& command) { return Control(command).value(0); }
    // The numbers of "stats" for one device: sent, texts, received; -1 when unknown.
    int DeviceCount(int hardwareId, const QString& counter);
    // The client id the daemon gives a receiver now; 0 when unknown.
    quint32 ClientId(int hardwareId);
    // The file of --log, kept in the simulator's folder.
    QString LogPath() const { return m_dir.filePath(QStringLiteral("lines.log")); }
    // The daemon beside the test programs, unless another program is set.
    static QString Program();
    void SetProgram(const QString& program) { m_strProgram = program; }
    static QString BandDirectory();

private:
    QString m_strProgram = Program();
    QTemporaryDir m_dir;
    QProcess m_process;
    QTcpSocket m_control;
    quint16 m_nUdpPort = 0;
    quint16 m_nControlPort = 0;
};
