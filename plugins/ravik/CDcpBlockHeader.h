#pragma once

#include <QByteArray>
#include <QtGlobal>

class QDataStream;

// Flags of a DCP block header.
enum
{
    DCP_FLAG_ABORT = 0x02,
    DCP_FLAG_ACK_ALT = 0x04,
    DCP_FLAG_ACK = 0x08,
    DCP_FLAG_DATA = 0x10,
    DCP_FLAGS_DATA_BLOCK = 0x30,
    DCP_FLAGS_ACKNOWLEDGE = 0x28
};

// The 11-byte big-endian header of one block of a binary (DCP) message, or of
// a response to one.
class CDcpBlockHeader
{
public:
    static constexpr int HeaderSize = 11;
    // Message bytes per block when a message is cut into blocks.
    static constexpr int MaxBlockPayload = 1013;

    void Read(QDataStream& stream);
    void Write(QDataStream& stream) const;
    // Reads HeaderSize bytes from offset; false when the data ends first.
    bool Read(const QByteArray& data, int offset);

    quint16 ComputeCrc() const;
    void UpdateCrc() { m_nCrc = ComputeCrc(); }
    // The header's HeaderSize bytes.
    QByteArray ToBytes() const;

    // A filled header with its CRC.
    static CDcpBlockHeader Make(quint8 flags, quint16 block, quint16 count, quint16 payloadLength);
    // Number of blocks a message of n bytes is cut into.
    static int BlockCount(int n) { return (n + MaxBlockPayload - 1) / MaxBlockPayload; }

    quint8 m_nFlags;
    quint16 m_nHeaderLength;
    quint16 m_nBlock;
    quint16 m_nBlockCount;
    quint16 m_nPayloadLength;
    quint16 m_nCrc;
};
