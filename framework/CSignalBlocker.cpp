/*
 * The destructor undoes whichever hold the constructor took: the signal block of one object or one
 * disconnected connection.
 */
#include "CSignalBlocker.h"

#include <QObject>

CSignalBlocker::CSignalBlocker(QObject* object)
    : m_pObject(object)
{
    // blockSignals returns the earlier state, which the destructor restores, so an object that was
    // blocked already stays blocked afterwards.
    if (object)
        m_bWasBlocked = object->blockSignals(true);
}

CSignalBlocker::CSignalBlocker(QObject* sender, const char* signal, QObject* receiver, const char* method)
    : m_pSender(sender)
    , m_pReceiver(receiver)
    , m_Signal(signal)
    , m_Method(method)
{
    // The destructor reconnects only if this call removed a connection, so no connection is made
    // that did not exist.
    if (sender)
        m_bDisconnected = QObject::disconnect(sender, signal, receiver, method);
}

CSignalBlocker::~CSignalBlocker()
{
    if (m_pObject)
        m_pObject->blockSignals(m_bWasBlocked);
    // Either end may have gone while the connection was held off.
    if (m_bDisconnected && m_pSender && m_pReceiver)
        QObject::connect(m_pSender, m_Signal.constData(), m_pReceiver, m_Method.constData());
}
