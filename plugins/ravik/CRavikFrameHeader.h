#pragma once

#include <QByteArray>
#include <QtGlobal>

class QDataStream;

// Frame kinds of the network link.
enum
{
    RAVIK_FRAME_SERVER = 0,
    RAVIK_FRAME_LINKINFO = 1,
    RAVIK_FRAME_IDENTIFY = 2,
    RAVIK_FRAME_TEXT = 3,
    RAVIK_FRAME_DCP = 4
};

// The 16-byte big-endian header of every datagram between the program and the
// device-network daemon. Its CRC covers the header alone. Callers fill it.
class CRavikFrameHeader
{
public:
    static constexpr int HeaderSize = 16;

    quint32 GetDestinationId() const { return m_nDestination; }
    quint32 GetSourceId() const { return m_nSource; }
    quint16 GetSequence() const { return m_nSequence; }
    quint16 GetKind() const { return m_nKind; }
    quint16 GetPayloadLength() const { return m_nPayloadLength; }
    quint16 GetCrc() const { return m_nCrc; }

    // Six fields in order on a big-endian stream.
    void Read(QDataStream& stream);
    void Write(QDataStream& stream) const;
    // Reads the first HeaderSize bytes; false when there are fewer.
    bool Read(const QByteArray& datagram);

    QByteArray CrcBytes() const;
    quint16 ComputeCrc() const;
    bool IsCrcValid() const { return m_nCrc == ComputeCrc(); }
    void UpdateCrc() { m_nCrc = ComputeCrc(); }
    // Stores n, then the CRC.
    void SetPayloadLength(quint16 n);

    // One datagram: header with the payload's length and CRC, then the payload.
    static QByteArray BuildFrame(quint32 destination, quint32 source, quint16 sequence, quint16 kind,
                                 const QByteArray& payload);

    quint32 m_nDestination;
    quint32 m_nSource;
    quint16 m_nSequence;
    quint16 m_nKind;
    quint16 m_nPayloadLength;
    quint16 m_nCrc;
};
