/*
 * Serves canned HTTP responses from a TCP server on the loopback address, at a port the system
 * picks. Tests register a Response for each path with Set or SetBody. OnConnection hooks up each
 * accepted socket, and OnReadyRead buffers bytes per socket until the headers end, records the
 * requested path and writes the status line, headers and body. A path with no response gets a 404.
 * Complete announces the body's real length, any other mode announces twice that, and Stalled
 * keeps the connection open.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

LocalHttpServer::LocalHttpServer()
    : m_pServer(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port; BaseUrl reads the port actually bound.
    m_pServer->listen(QHostAddress::LocalHost, 0);
    connect(m_pServer, &QTcpServer::newConnection, this, &LocalHttpServer::OnConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

QString LocalHttpServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_pServer->serverPort());
}

void LocalHttpServer::Set(const QString& path, const Response& response)
{
    // Setting the same path again replaces its earlier response.
    m_responses.insert(path, response);
}

void LocalHttpServer::SetBody(const QString& path, const QByteArray& body)
{
    // Only the body is set; the status, reason and mode keep Response's defaults.
    Response response;
    response.body = body;
    Set(path, response);
}

void LocalHttpServer::OnConnection()
{
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The socket's buffer is dropped so the map keeps no key for a socket that is going
            // away. deleteLater defers deletion until control returns to the event loop, outside
            // this signal.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::OnReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Waits for the blank line that ends the headers; until then, the bytes stay in the buffer for
    // the next read.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // The request line is split on spaces. For example, "GET /a%20b HTTP/1.1" gives the path "/a
    // b" after decoding.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // Any bytes after the headers, such as a request body, are discarded.
    buffer.clear();
    const QString path = requestLine.size() > 1 ? QUrl::fromPercentEncoding(requestLine[1]) : QString();
    m_requests << path;

    Response response;
    response.status = 404;
    response.reason = "Not Found";
    // A path that was never set falls back to the 404 response above.
    response = m_responses.value(path, response);
    // Modes other than Complete announce twice the body's length. For a 10-byte body, the header
    // says 20, so the client receives only half of what it expects.
    const qint64 announced = response.mode == Response::Complete ? response.body.size() : 2 * response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    socket->write(head + response.body);
    // A Stalled reply leaves the socket open, so the client waits for bytes that never arrive.
    if (response.mode != Response::Stalled)
        socket->disconnectFromHost();
}
