/*
 * Pins the byte layouts of the plugin's wire headers and their CRC. Crc16 is checked against fixed
 * values. The 16-byte frame header's CRC covers its first 14 bytes. The DCP block header comes
 * with its block count, and the 22-byte big-endian download header with its word checksum. Each
 * header is written with ToBytes or BuildFrame and read back with Read, which fails when too few
 * bytes are given.
 */
#include "CDcpBlockHeader.h"
#include "CDownloadHeader.h"
#include "CRavikFrameHeader.h"
#include "CRavikFrameReader.h"
#include "Crc16.h"

#include <gtest/gtest.h>

TEST(Crc16, IsTheUsbCrcWithInitZero)
{
    struct Case
    {
        QByteArray data;
        quint16 crc;
    };
    const Case cases[] = {
        {"123456789", 0xB4C8},
        {"", 0x0000},
        {QByteArray("\x00", 1), 0xBF40},
        {"A", 0x8F80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc16(0, c.data), c.crc) << c.data.toHex().constData();
    // The init value is complemented into the register.
    EXPECT_EQ(Crc16(0xFFFF, QByteArray("123456789")), 0x44C2);
}

TEST(CRavikFrameHeader, ClientListRequestFrame)
{
    const QByteArray frame =
        CRavikFrameHeader::BuildFrame(0, 0x81ABCDEF, 0, RAVIK_FRAME_SERVER, CRavikFrameReader::ClientListRequest());
    ASSERT_EQ(frame.size(), 20);
    // The 14 bytes are destination 0, source 81abcdef, sequence 0, kind 0 and payload length 4.
    // The big-endian CRC of those bytes sits at offsets 14 and 15, and the payload follows.
    EXPECT_EQ(frame.left(14).toHex(), QByteArray("0000000081abcdef000000000004"));
    EXPECT_EQ(frame.mid(16).toHex(), QByteArray("02000000"));
    const quint16 crc = static_cast<quint16>((quint8(frame[14]) << 8) | quint8(frame[15]));
    EXPECT_EQ(crc, Crc16(0, frame.left(14)));
}

TEST(CRavikFrameHeader, ReadsWritesAndChecksItsCrc)
{
    const QByteArray frame = CRavikFrameHeader::BuildFrame(0x0C000001, 0x81000002, 0x1A0A, RAVIK_FRAME_TEXT, "* OK *");
    CRavikFrameHeader header;
    ASSERT_TRUE(header.Read(frame));
    EXPECT_EQ(header.GetDestinationId(), 0x0C000001u);
    EXPECT_EQ(header.GetSourceId(), 0x81000002u);
    EXPECT_EQ(header.GetSequence(), 0x1A0A);
    EXPECT_EQ(header.GetKind(), RAVIK_FRAME_TEXT);
    EXPECT_EQ(header.GetPayloadLength(), 6);
    EXPECT_TRUE(header.IsCrcValid());
    // CrcBytes returns the whole 16-byte header, the CRC included.
    EXPECT_EQ(header.CrcBytes(), frame.left(16));

    header.m_nSequence = 1;
    EXPECT_FALSE(header.IsCrcValid());
    // SetPayloadLength recomputes the stored CRC from the current fields, so the changed sequence
    // is covered again.
    header.SetPayloadLength(6);
    EXPECT_TRUE(header.IsCrcValid());
    // 15 bytes is one short of the header.
    EXPECT_FALSE(header.Read(frame.left(15)));
}

TEST(CDcpBlockHeader, CutsMessagesIntoBlocksOf1013Bytes)
{
    // The count rounds up: 1014 bytes need 2 blocks, and 65558 needs 65 because 64 blocks hold
    // only 64832.
    EXPECT_EQ(CDcpBlockHeader::BlockCount(0), 0);
    EXPECT_EQ(CDcpBlockHeader::BlockCount(1013), 1);
    EXPECT_EQ(CDcpBlockHeader::BlockCount(1014), 2);
    EXPECT_EQ(CDcpBlockHeader::BlockCount(2026), 2);
    EXPECT_EQ(CDcpBlockHeader::BlockCount(65558), 65);

    const CDcpBlockHeader ack = CDcpBlockHeader::Make(DCP_FLAGS_ACKNOWLEDGE, 1, 1, 0);
    const QByteArray bytes = ack.ToBytes();
    // Flags 0x28, header length 11, then the Make arguments 1, 1 and 0; the CRC of these 9 bytes
    // follows them.
    EXPECT_EQ(bytes.left(9).toHex(), QByteArray("28000b000100010000"));
    EXPECT_EQ(ack.m_nCrc, Crc16(0, bytes.left(9)));
    CDcpBlockHeader read;
    // The second argument is where the header starts; from offset 1 only 10 of its 11 bytes
    // remain, so that read fails.
    ASSERT_TRUE(read.Read(QByteArray("xx") + bytes, 2));
    EXPECT_EQ(read.m_nFlags, 0x28);
    EXPECT_EQ(read.m_nCrc, ack.m_nCrc);
    EXPECT_FALSE(read.Read(bytes, 1));
}

TEST(CDownloadHeader, WritesTwentyTwoBigEndianBytes)
{
    CDownloadHeader header;
    header.m_nType = 4;
    header.m_nLength = 0x10000;
    header.m_nModel = 4;
    header.m_nImage = 2;
    header.m_nVersion = 0;
    header.m_nSize = 100000;
    header.m_nChecksum = 0x01020304;
    const QByteArray bytes = header.ToBytes();
    // Fields in order: type 2 bytes, length 4, model 2, image 2, version 4, size 4, checksum 4;
    // 000186a0 is 100000.
    EXPECT_EQ(bytes.toHex(), QByteArray("0004000100000004000200000000000186a001020304"));
    CDownloadHeader read;
    ASSERT_TRUE(read.Read(bytes));
    EXPECT_EQ(read.m_nSize, 100000u);
    EXPECT_FALSE(read.Read(bytes.left(21)));
    // Words are summed little-endian; an odd last byte is not a word.
    EXPECT_EQ(CDownloadHeader::Checksum(QByteArray("\x01\x02\x03\x04\x05", 5)), 0x0201u + 0x0403u);
    // Two 0xFFFF words sum to 0x1FFFE, so the sum is not cut to 16 bits.
    EXPECT_EQ(CDownloadHeader::Checksum(QByteArray(4, '\xff')), 0x1FFFEu);
}
