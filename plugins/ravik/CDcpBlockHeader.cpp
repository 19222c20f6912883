/*
 * Reads and writes the 11-byte big-endian header of a DCP block and computes its CRC-16 over every
 * header byte before the CRC field. Make fills every field and sets the CRC in one call.
 */
#include "CDcpBlockHeader.h"

#include "Crc16.h"

#include <QDataStream>
#include <QIODevice>

void CDcpBlockHeader::Read(QDataStream& stream)
{
    // This field order is the byte layout: flags (1 byte), then header length, block, block count,
    // payload length and CRC (2 bytes each), 11 bytes in all.
    stream >> m_nFlags >> m_nHeaderLength >> m_nBlock >> m_nBlockCount >> m_nPayloadLength >> m_nCrc;
}

void CDcpBlockHeader::Write(QDataStream& stream) const
{
    stream << m_nFlags << m_nHeaderLength << m_nBlock << m_nBlockCount << m_nPayloadLength << m_nCrc;
}

bool CDcpBlockHeader::Read(const QByteArray& data, int offset)
{
    // The data must hold HeaderSize bytes from offset onward. For example, 20 bytes read at offset
    // 10 leave only 10, so the result is false.
    if (offset < 0 || data.size() - offset < HeaderSize)
        return false;
    // Only the header's own bytes are copied, so the stream cannot read past them into the
    // payload.
    const QByteArray bytes = data.mid(offset, HeaderSize);
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::BigEndian);
    Read(stream);
    return true;
}

QByteArray CDcpBlockHeader::ToBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    Write(stream);
    return bytes;
}

quint16 CDcpBlockHeader::ComputeCrc() const
{
    const QByteArray bytes = ToBytes();
    // Covers the first 9 bytes (HeaderSize - 2) with seed 0. The CRC field is excluded, so its
    // current value never changes the result.
    return Crc16(0, reinterpret_cast<const quint8*>(bytes.constData()), HeaderSize - 2);
}

CDcpBlockHeader CDcpBlockHeader::Make(quint8 flags, quint16 block, quint16 count, quint16 payloadLength)
{
    CDcpBlockHeader header;
    header.m_nFlags = flags;
    header.m_nHeaderLength = HeaderSize;
    header.m_nBlock = block;
    header.m_nBlockCount = count;
    header.m_nPayloadLength = payloadLength;
    // Set so that ToBytes inside UpdateCrc reads no uninitialized field. Its value does not enter
    // the CRC.
    header.m_nCrc = 0;
    header.UpdateCrc();
    return header;
}
