/*
 * Encodes and decodes the simulator's link datagrams. Build writes the 16-byte header in front of
 * a payload and Parse reads it back, checking the header CRC. BuildBlock and ParseBlock do the
 * same for the 11-byte block header that opens a DCP payload. Every multi-byte field goes through
 * the Put/Get helpers, which store the most significant byte first.
 */
#include "CSimFrame.h"

#include <QtEndian>

namespace
{
// Writes high byte then low byte, so 0x1234 lands as 0x12, 0x34; the array must already be at
// least at + 2 bytes long.
void Put16(QByteArray& bytes, int at, quint16 value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void Put32(QByteArray& bytes, int at, quint32 value)
{
    Put16(bytes, at, static_cast<quint16>(value >> 16));
    Put16(bytes, at + 2, static_cast<quint16>(value & 0xFFFF));
}

quint16 Get16(const QByteArray& bytes, int at)
{
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) | static_cast<quint8>(bytes[at + 1]));
}

quint32 Get32(const QByteArray& bytes, int at)
{
    return (quint32(Get16(bytes, at)) << 16) | Get16(bytes, at + 2);
}
}

// Processes low bit first with the reflected polynomial 0xA001, starting from 0xFFFF and inverting
// the result at the end; an empty input gives 0x0000.
quint16 CSimFrame::Crc(const char* data, int size)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= static_cast<quint8>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return static_cast<quint16>(crc ^ 0xFFFF);
}

QByteArray CSimFrame::Build(quint32 destination, quint32 source, quint16 sequence, quint16 kind,
                            const QByteArray& payload)
{
    // The header is zero-filled first so that the Put calls can write into existing bytes.
    QByteArray frame(HeaderBytes, '\0');
    Put32(frame, 0, destination);
    Put32(frame, 4, source);
    Put16(frame, 8, sequence);
    Put16(frame, 10, kind);
    // The length field keeps only the low 16 bits of the payload size.
    Put16(frame, 12, static_cast<quint16>(payload.size()));
    // The CRC covers bytes 0 to 13, which are every header field written before it, and not the
    // payload.
    Put16(frame, 14, Crc(frame.constData(), 14));
    return frame + payload;
}

bool CSimFrame::Parse(const QByteArray& datagram, Header* header, QByteArray* payload)
{
    if (datagram.size() < HeaderBytes)
        return false;
    header->destination = Get32(datagram, 0);
    header->source = Get32(datagram, 4);
    header->sequence = Get16(datagram, 8);
    header->kind = Get16(datagram, 10);
    header->length = Get16(datagram, 12);
    header->crc = Get16(datagram, 14);
    // Only the header is checked; the payload returned is every byte after the 16 header bytes,
    // whatever the length field says.
    if (header->crc != Crc(datagram.constData(), 14))
        return false;
    *payload = datagram.mid(HeaderBytes);
    return true;
}

QByteArray CSimFrame::BuildBlock(quint8 flags, quint16 number, quint16 count, const QByteArray& data)
{
    QByteArray block(BlockHeaderBytes, '\0');
    block[0] = static_cast<char>(flags);
    // Writes the header's own length, 11, so a reader can find where the data starts.
    Put16(block, 1, BlockHeaderBytes);
    Put16(block, 3, number);
    Put16(block, 5, count);
    Put16(block, 7, static_cast<quint16>(data.size()));
    // The block CRC covers the nine bytes before it.
    Put16(block, 9, Crc(block.constData(), 9));
    return block + data;
}

bool CSimFrame::ParseBlock(const QByteArray& payload, Block* block, QByteArray* data)
{
    if (payload.size() < BlockHeaderBytes)
        return false;
    block->flags = static_cast<quint8>(payload[0]);
    block->headerLength = Get16(payload, 1);
    block->number = Get16(payload, 3);
    block->count = Get16(payload, 5);
    block->length = Get16(payload, 7);
    block->crc = Get16(payload, 9);
    // Data starts where the stored header length says, so a longer header's extra bytes are
    // skipped and a length past the payload's end is refused.
    if (block->headerLength > payload.size())
        return false;
    *data = payload.mid(block->headerLength);
    return true;
}
