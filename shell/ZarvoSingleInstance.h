#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

// Makes sure one instance of the program runs per user: a later start sends
// its message to the running instance over a local socket and ends; the
// running instance emits messageReceived and brings its window to the front.
//
// The socket is named after the application id and the user, in the user's
// runtime folder (XDG_RUNTIME_DIR) when there is one. A lock file held from
// construction until listen() keeps two starts at the same moment from both
// becoming the instance.
class ZarvoSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit ZarvoSingleInstance(const QString& applicationId, QObject* parent = nullptr);
    ~ZarvoSingleInstance() override;

    // Sends message to a running instance; true when it took the message
    // within timeoutMs.
    bool sendMessage(const QString& message, int timeoutMs);
    // Becomes the instance that receives the messages of later starts.
    bool listen();
    bool isListening() const;
    // The window that activateMainWidget brings to the front.
    void setActivationWindow(QWidget* window) { m_pWindow = window; }
    QWidget* activationWindow() const { return m_pWindow; }
    QString serverName() const { return m_strServerName; }

signals:
    void messageReceived(const QString& message);

public slots:
    // Restores the activation window from minimised, raises and activates it.
    void activateMainWidget();

private:
    void OnNewConnection();
    void ReleaseLock();

    QString m_strServerName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_pServer = nullptr;
    QPointer<QWidget> m_pWindow;
};
