#pragma once

#include <QByteArray>
#include <QtEndian>

// Big-endian fields of the link's datagrams, for tests that build them.
inline QByteArray Be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray Be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}
