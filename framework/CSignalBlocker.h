#pragma once

#include <QByteArray>
#include <QPointer>

class QObject;

// Scope guard that either blocks one object's signals or holds one
// connection (SIGNAL()/SLOT() texts) disconnected; the destructor undoes it.
class CSignalBlocker
{
public:
    explicit CSignalBlocker(QObject* object);
    CSignalBlocker(QObject* sender, const char* signal, QObject* receiver, const char* method);
    ~CSignalBlocker();
    CSignalBlocker(const CSignalBlocker&) = delete;
    CSignalBlocker& operator=(const CSignalBlocker&) = delete;

private:
    QPointer<QObject> m_pObject;
    bool m_bWasBlocked = false;

    QPointer<QObject> m_pSender;
    QPointer<QObject> m_pReceiver;
    QByteArray m_Signal;
    QByteArray m_Method;
    bool m_bDisconnected = false;
};
