#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for the update tests: GET only, one
// response per connection, unknown paths answered with 404 "Not Found".
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        enum Mode
        {
            Complete,
            // Announces twice the body's length, sends the body and closes.
            Truncated,
            // Announces twice the body's length, sends the body and waits.
            Stalled
        };
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        Mode mode = Complete;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    // "http://127.0.0.1:<port>/"
    QString BaseUrl() const;
    void Set(const QString& path, const Response& response);
    void SetBody(const QString& path, const QByteArray& body);

    // Decoded paths of the requests received, in order.
    QStringList m_requests;

private:
    void OnConnection();
    void OnReadyRead(QTcpSocket* socket);

    QTcpServer* m_pServer;
    QMap<QString, Response> m_responses;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};
