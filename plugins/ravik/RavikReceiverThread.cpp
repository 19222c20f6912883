#include "RavikReceiverThread.h"

#include "RavikInteractor.h"

#include <QUdpSocket>

RavikReceiverThread::RavikReceiverThread(RavikInteractor* interactor)
    : m_pInteractor(interactor)
{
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
    if (QUdpSocket* socket = GetSocket())
        socket->connectToHost(address, port);
}

void RavikReceiverThread::closeSocket()
{
    QUdpSocket* socket = m_pSocket.exchange(nullptr);
    if (!socket)
        return;
    socket->disconnect();
    socket->close();
    delete socket;
}
