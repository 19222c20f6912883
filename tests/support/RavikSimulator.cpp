/*
 * Starts the daemon as a child process with port 0 for both sockets, reads the first line it
 * prints to learn the ports it bound, then connects a TCP socket to the control port. Control
 * writes one command line and reads answer lines, and DeviceCount and ClientId parse the "stats"
 * answer. Control returns nothing until Start has connected. Stop, also called by the destructor,
 * drops the control connection and ends the process.
 */
#include "RavikSimulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace
{
// Bounds each single wait while starting and stopping; AnswerMs bounds each wait for a control
// answer line.
constexpr int StartMs = 10000;
constexpr int AnswerMs = 10000;
}

RavikSimulator::RavikSimulator() = default;

RavikSimulator::~RavikSimulator()
{
    Stop();
}

QString RavikSimulator::Program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Ravik");
}

QString RavikSimulator::BandDirectory()
{
    return QStringLiteral(ZARVO_SUPPORT_SOURCE_DIR "/../../data/Bands");
}

bool RavikSimulator::Start(const QString& json, const QStringList& arguments)
{
    // Port 0 lets the daemon choose free ports. The seed is 1 on every start.
    QStringList all = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control-port"),
                       QStringLiteral("0"), QStringLiteral("--bands"), BandDirectory(), QStringLiteral("--log"),
                       LogPath(), QStringLiteral("--seed"), QStringLiteral("1")};
    // The world file goes into the temporary folder; if it cannot be written, Start fails before
    // anything is launched.
    if (!json.isEmpty()) {
        const QString path = m_dir.filePath(QStringLiteral("world.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(json.toUtf8()) < 0)
            return false;
        file.close();
        all << QStringLiteral("--config") << path;
    }
    all += arguments;
    // Separate channels keep the daemon's stderr out of the stdout line that is parsed for the
    // ports.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(m_strProgram, all);
    if (!m_process.waitForStarted(StartMs))
        return false;
    // Each wait lasts up to StartMs, so a daemon that stays silent makes Start fail.
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(StartMs))
            return false;
    const QString line = QString::fromLatin1(m_process.readLine());
    static const QRegularExpression ports(QStringLiteral("udp 127\\.0\\.0\\.1:(\\d+) control 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch match = ports.match(line);
    if (!match.hasMatch())
        return false;
    m_nUdpPort = static_cast<quint16>(match.captured(1).toUInt());
    m_nControlPort = static_cast<quint16>(match.captured(2).toUInt());
    m_control.connectToHost(QStringLiteral("127.0.0.1"), m_nControlPort);
    return m_control.waitForConnected(StartMs);
}

void RavikSimulator::Stop()
{
    // abort drops the connection at once, without flushing.
    m_control.abort();
    // Also covers a daemon that was never started or has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks politely first, then kills if it has not finished within StartMs.
    m_process.terminate();
    if (!m_process.waitForFinished(StartMs)) {
        m_process.kill();
        m_process.waitForFinished(StartMs);
    }
}

QStringList RavikSimulator::Control(const QString& command)
{
    // Not connected gives an empty list, so Command returns an empty string.
    if (m_control.state() != QAbstractSocket::ConnectedState)
        return {};
    m_control.write((command + QLatin1Char('\n')).toUtf8());
    m_control.flush();
    QStringList lines;
    int expected = 1;
    while (lines.size() < expected) {
        while (!m_control.canReadLine())
            if (!m_control.waitForReadyRead(AnswerMs))
                return lines;
        // readLine keeps the newline; chopped(1) removes it.
        lines.append(QString::fromUtf8(m_control.readLine()).chopped(1));
        // "lines" answers with a count of the lines that follow.
        if (lines.size() == 1 && command.startsWith(QLatin1String("lines ")) && lines.first().startsWith(QLatin1String("OK ")))
            expected += lines.first().mid(3).toInt();
    }
    // On a timeout the lines read so far are returned.
    return lines;
}

int RavikSimulator::DeviceCount(int hardwareId, const QString& counter)
{
    const QString stats = Command(QStringLiteral("stats"));
    // For hardwareId 7, "| device 7 client 1a listed yes sent 12 texts 3 received 40" gives sent
    // 12, texts 3, received 40. The space after %1 keeps device 70 from matching.
    const QRegularExpression device(QStringLiteral("\\| device %1 client \\w+ listed \\w+ sent (\\d+) texts (\\d+) received (\\d+)")
                                        .arg(hardwareId));
    const QRegularExpressionMatch match = device.match(stats);
    if (!match.hasMatch())
        return -1;
    // Any counter other than "sent" or "texts" reads the received count.
    const int index = counter == QLatin1String("sent") ? 1 : counter == QLatin1String("texts") ? 2 : 3;
    return match.captured(index).toInt();
}

quint32 RavikSimulator::ClientId(int hardwareId)
{
    const QString stats = Command(QStringLiteral("stats"));
    const QRegularExpression device(QStringLiteral("\\| device %1 client (\\w+) ").arg(hardwareId));
    const QRegularExpressionMatch match = device.match(stats);
    // The client field is read as hex, so "1a" gives 26; text that is not hex also gives 0.
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}
