#pragma once

#include <QByteArray>
#include <QtGlobal>

// The reflected CRC-16 of polynomial 0x8005 used by the network link's frame
// and block headers; with init 0 it is the published CRC-16/USB.
quint16 Crc16(quint16 init, const quint8* data, int length);
quint16 Crc16(quint16 init, const QByteArray& data);
