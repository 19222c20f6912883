#pragma once

#include <QByteArray>
#include <QtGlobal>

// The simulator's own reading and writing of the link's datagrams: a 16-byte
// big-endian header whose CRC-16 covers the header alone, and the 11-byte
// block header of binary (DCP) frames. Written apart from the program's codec
// so that a fault on one side cannot hide on the other.
class CSimFrame
{
public:
    enum Kind : quint16
    {
        KindServer = 0,
        KindLinkInfo = 1,
        KindIdentify = 2,
        KindText = 3,
        KindDcp = 4
    };

    static constexpr int HeaderBytes = 16;
    static constexpr int BlockHeaderBytes = 11;

    struct Header
    {
        quint32 destination = 0;
        quint32 source = 0;
        quint16 sequence = 0;
        quint16 kind = 0;
        quint16 length = 0;
        quint16 crc = 0;
    };

    struct Block
    {
        quint8 flags = 0;
        quint16 headerLength = BlockHeaderBytes;
        quint16 number = 0;
        quint16 count = 0;
        quint16 length = 0;
        quint16 crc = 0;
    };

    // CRC-16/USB, bit by bit.
    static quint16 Crc(const char* data, int size);

    static QByteArray Build(quint32 destination, quint32 source, quint16 sequence, quint16 kind,
                            const QByteArray& payload);
    // False for a datagram shorter than a header or with a bad header CRC.
    static bool Parse(const QByteArray& datagram, Header* header, QByteArray* payload);

    static QByteArray BuildBlock(quint8 flags, quint16 number, quint16 count, const QByteArray& data);
    // Reads the block header of a DCP payload and the data after it; false
    // when the payload is too short for either.
    static bool ParseBlock(const QByteArray& payload, Block* block, QByteArray* data);
};
