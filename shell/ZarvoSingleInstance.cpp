/*
 * Keeps one running instance per application id and user. The constructor hashes the id and user
 * into a socket name and takes a lock file beside it. A start first tries sendMessage, and if
 * nobody answers it calls listen, which takes over a stale socket if needed, starts the server and
 * releases the lock. Each incoming connection is read as a 32-bit length followed by UTF-8 bytes,
 * answered with one acknowledgement byte and emitted through messageReceived. activateMainWidget
 * restores the window given to setActivationWindow; a QPointer holds it, so a destroyed window is
 * skipped.
 */
#include "ZarvoSingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace
{
// A message is its UTF-8 bytes after a 32-bit length; the receiver answers
// with one acknowledgement byte once it has the whole message.
constexpr char Ack = '\x06';
// More than any message a start sends: a longer length ends the connection.
constexpr quint32 MaxMessageBytes = 64 * 1024;
constexpr int LockWaitMs = 10000;

QString UserKey()
{
#ifdef Q_OS_UNIX
    // On Unix the numeric user id tells users apart; elsewhere the USERNAME environment variable
    // does.
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// A folder only this user can write, so that nobody else can take the name first.
QString SocketFolder()
{
    // The runtime location may be empty or point to a folder that does not exist; then the
    // application's local data folder is created and used instead.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return data;
}
}

ZarvoSingleInstance::ZarvoSingleInstance(const QString& applicationId, QObject* parent)
    : QObject(parent)
{
    // The id may hold any characters; the socket name holds a hash of it.
    const QByteArray key = (applicationId + QLatin1Char('-') + UserKey()).toUtf8();
    // Only the first 16 hex digits of the SHA-1 are kept, so the name is "zarvo-" followed by 16
    // characters whatever the length of the id.
    const QString name = QStringLiteral("zarvo-") +
                         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
#ifdef Q_OS_UNIX
    // On Unix the server name is a full path, which places the socket in the per-user folder;
    // elsewhere the bare name is used as is.
    m_strServerName = SocketFolder() + QLatin1Char('/') + name;
#else
    m_strServerName = name;
#endif
    // The lock file sits in the socket folder on every platform, even where the socket name is
    // bare.
    m_lock = std::make_unique<QLockFile>(SocketFolder() + QLatin1Char('/') + name + QStringLiteral(".lock"));
    // If the lock is still held by someone else after LockWaitMs, the object keeps no lock, and
    // listen goes ahead without one.
    if (!m_lock->tryLock(LockWaitMs))
        m_lock.reset();
}

ZarvoSingleInstance::~ZarvoSingleInstance()
{
    ReleaseLock();
}

void ZarvoSingleInstance::ReleaseLock()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool ZarvoSingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    // One deadline covers connecting, writing and waiting for the answer, so timeoutMs bounds the
    // whole exchange rather than each step.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    const QByteArray bytes = message.toUtf8();
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    // QDataStream writes the length big-endian by default, the same order the receiving
    // QDataStream reads it in.
    out << quint32(bytes.size());
    frame += bytes;
    socket.write(frame);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // Waits until at least the acknowledgement byte has arrived or the deadline runs out.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    char answer = 0;
    // The message counts as delivered only when the first byte back is the acknowledgement; a
    // connection closed without it returns false.
    return socket.getChar(&answer) && answer == Ack;
}

bool ZarvoSingleInstance::listen()
{
    // Calling listen again keeps the existing server.
    if (m_pServer)
        return true;
    auto* server = new QLocalServer(this);
    // UserAccessOption restricts the socket to the current user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(m_strServerName);
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        // Left behind by an instance that ended without cleaning up: no one
        // answered on it (the caller asked first), so it is taken over.
        QLocalServer::removeServer(m_strServerName);
        listening = server->listen(m_strServerName);
    }
    // The lock is released in both outcomes, once the name has been taken or given up.
    ReleaseLock();
    if (!listening) {
        qWarning().noquote() << QStringLiteral("ZarvoSingleInstance: cannot listen on %1: %2")
                                    .arg(m_strServerName, server->errorString());
        delete server;
        return false;
    }
    m_pServer = server;
    connect(m_pServer, &QLocalServer::newConnection, this, &ZarvoSingleInstance::OnNewConnection);
    return true;
}

bool ZarvoSingleInstance::isListening() const
{
    return m_pServer && m_pServer->isListening();
}

void ZarvoSingleInstance::OnNewConnection()
{
    // Drains every pending connection; each socket deletes itself once it disconnects.
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may come with only part of a frame; the length is peeked so nothing is
            // consumed until the whole frame is there. A 5-byte message, for example, waits for 9
            // bytes.
            if (socket->bytesAvailable() < qint64(sizeof(quint32)))
                return;
            QDataStream in(socket->peek(sizeof(quint32)));
            quint32 length = 0;
            in >> length;
            // An oversized length ends the connection before its bytes are awaited, so a sender
            // cannot make the receiver wait on a huge frame.
            if (length > MaxMessageBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(sizeof(quint32) + length))
                return;
            socket->skip(sizeof(quint32));
            const QString message = QString::fromUtf8(socket->read(length));
            socket->putChar(Ack);
            socket->flush();
            // The acknowledgement is flushed before disconnecting, so the sender can read it.
            socket->disconnectFromServer();
            emit messageReceived(message);
        });
    }
}

void ZarvoSingleInstance::activateMainWidget()
{
    QWidget* window = m_pWindow;
    if (!window)
        return;
    // Only the minimised flag is cleared, so a maximised or full-screen state survives.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
