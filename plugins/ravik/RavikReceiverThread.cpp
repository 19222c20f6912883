/*
 * Keeps the link's UDP socket work on this thread. Connects and writes requested elsewhere arrive
 * as signals that the object's own event loop delivers to the slots here, and pending datagrams
 * are handed to the interactor with the socket. The socket pointer is atomic: setters and readers
 * on other threads see one value, and closeSocket's exchange gives only one caller the socket to
 * close and delete.
 */
#include "RavikReceiverThread.h"

#include "RavikInteractor.h"

#include <QUdpSocket>
#include <QVariant>

RavikReceiverThread::RavikReceiverThread(RavikInteractor* interactor)
    : m_pInteractor(interactor)
{
    // Registered so a QHostAddress argument of connectNowToHost can be queued across threads.
    qRegisterMetaType<QHostAddress>("QHostAddress");
    moveToThread(this);
    connect(this, &RavikReceiverThread::writeData, this, &RavikReceiverThread::doWriteData);
    connect(this, &RavikReceiverThread::connectNowToHost, this, &RavikReceiverThread::doConnectToHost);
}

void RavikReceiverThread::run()
{
    exec();
}

void RavikReceiverThread::readPendingDatagrams()
{
    if (QUdpSocket* socket = GetSocket())
        m_pInteractor->ReceiveDatagrams(socket);
}

void RavikReceiverThread::doWriteData(QByteArray data)
{
    if (QUdpSocket* socket = GetSocket())
        socket->write(data);
}

void RavikReceiverThread::doConnectToHost(QHostAddress address, quint16 port)
{
    QUdpSocket* socket = GetSocket();
    if (!socket)
        return;
    // The option is set after connecting; a failed request leaves the system's default buffer
    // size.
    socket->connectToHost(address, port);
    // Room for bursts of device texts while this thread waits for the CPU;
    // the system holds it to its own limit.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(ReceiveBufferBytes));
}

void RavikReceiverThread::closeSocket()
{
    QUdpSocket* socket = m_pSocket.exchange(nullptr);
    if (!socket)
        return;
    // Signal connections are dropped first, so no slot runs while the socket is being closed and
    // freed.
    socket->disconnect();
    socket->close();
    delete socket;
}
