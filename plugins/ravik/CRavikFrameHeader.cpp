/*
 * Reads, writes and checksums the 16-byte frame header on big-endian streams, and builds whole
 * datagrams from it. BuildFrame fills the fields, lets SetPayloadLength refresh the CRC and
 * appends the payload to the serialized header. A received datagram goes through Read and then
 * IsCrcValid.
 */
#include "CRavikFrameHeader.h"

#include "Crc16.h"

#include <QDataStream>
#include <QIODevice>

void CRavikFrameHeader::Read(QDataStream& stream)
{
    stream >> m_nDestination >> m_nSource >> m_nSequence >> m_nKind >> m_nPayloadLength >> m_nCrc;
}

void CRavikFrameHeader::Write(QDataStream& stream) const
{
    stream << m_nDestination << m_nSource << m_nSequence << m_nKind << m_nPayloadLength << m_nCrc;
}

bool CRavikFrameHeader::Read(const QByteArray& datagram)
{
    if (datagram.size() < HeaderSize)
        return false;
    QDataStream stream(datagram);
    stream.setByteOrder(QDataStream::BigEndian);
    Read(stream);
    return true;
}

QByteArray CRavikFrameHeader::CrcBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    Write(stream);
    return bytes;
}

quint16 CRavikFrameHeader::ComputeCrc() const
{
    const QByteArray bytes = CrcBytes();
    // The six fields take 4+4+2+2+2+2 = 16 bytes and the CRC runs over the first 14, so the stored
    // CRC field at the end never feeds into its own value.
    return Crc16(0, reinterpret_cast<const quint8*>(bytes.constData()), HeaderSize - 2);
}

void CRavikFrameHeader::SetPayloadLength(quint16 n)
{
    m_nPayloadLength = n;
    UpdateCrc();
}

QByteArray CRavikFrameHeader::BuildFrame(quint32 destination, quint32 source, quint16 sequence, quint16 kind,
                                         const QByteArray& payload)
{
    CRavikFrameHeader header;
    header.m_nDestination = destination;
    header.m_nSource = source;
    header.m_nSequence = sequence;
    header.m_nKind = kind;
    header.m_nCrc = 0;
    header.SetPayloadLength(static_cast<quint16>(payload.size()));
    header.UpdateCrc();
    QByteArray frame = header.CrcBytes();
    frame.append(payload);
    return frame;
}
