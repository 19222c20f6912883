/*
 * Serializes and parses the 22-byte big-endian firmware-download header and sums a firmware image
 * into the 32-bit checksum. The header fields take 2+4+2+2+4+4+4 bytes.
 */
#include "CDownloadHeader.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

QByteArray CDownloadHeader::ToBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << m_nType << m_nLength << m_nModel << m_nImage << m_nVersion << m_nSize << m_nChecksum;
    return bytes;
}

bool CDownloadHeader::Read(const QByteArray& data)
{
    // Only the length is checked. Bytes beyond HeaderSize are ignored.
    if (data.size() < HeaderSize)
        return false;
    QDataStream stream(data);
    stream.setByteOrder(QDataStream::BigEndian);
    stream >> m_nType >> m_nLength >> m_nModel >> m_nImage >> m_nVersion >> m_nSize >> m_nChecksum;
    return true;
}

quint32 CDownloadHeader::Checksum(const QByteArray& image)
{
    quint32 sum = 0;
    const auto* bytes = reinterpret_cast<const uchar*>(image.constData());
    // The words are little-endian even though the header is big-endian. A trailing odd byte is
    // never added: a 5-byte image sums only the words at offsets 0 and 2. The unsigned sum wraps
    // modulo 2^32.
    for (qsizetype i = 0; i + 1 < image.size(); i += 2)
        sum += qFromLittleEndian<quint16>(bytes + i);
    return sum;
}
