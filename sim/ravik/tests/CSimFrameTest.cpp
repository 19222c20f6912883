/*
 * Checks the link framing in CSimFrame. It covers the checksum on fixed inputs, building a text
 * frame and reading every header field back, and which damage Parse refuses. It also builds and
 * parses a block and refuses blocks that are cut short or whose header claims too much.
 */
#include "CSimFrame.h"

#include <gtest/gtest.h>

TEST(CSimFrame, CrcIsTheUsbCrc16)
{
    // "123456789" is the usual check input for a CRC-16, and an empty input must give 0.
    EXPECT_EQ(CSimFrame::Crc("123456789", 9), 0xB4C8);
    EXPECT_EQ(CSimFrame::Crc("", 0), 0x0000);
}

TEST(CSimFrame, BuildsAndParsesAFrame)
{
    const QByteArray frame = CSimFrame::Build(0x81020304, 0x0C000001, 0x1A0A, CSimFrame::KindText, "* OK *");
    // The frame is 16 bytes ahead of the 6 payload bytes. The first 14 are destination, source and
    // sequence, then the kind and the payload length, each big-endian: 0x1A0A shows as "1a0a" and
    // the length 6 as "0006".
    ASSERT_EQ(frame.size(), 16 + 6);
    EXPECT_EQ(frame.left(14).toHex(), QByteArray("810203040c0000011a0a00030006"));

    CSimFrame::Header header;
    QByteArray payload;
    ASSERT_TRUE(CSimFrame::Parse(frame, &header, &payload));
    EXPECT_EQ(header.destination, 0x81020304u);
    EXPECT_EQ(header.source, 0x0C000001u);
    EXPECT_EQ(header.sequence, 0x1A0A);
    EXPECT_EQ(header.kind, CSimFrame::KindText);
    EXPECT_EQ(payload, QByteArray("* OK *"));
}

TEST(CSimFrame, RefusesShortAndDamagedHeadersButNotDamagedPayloads)
{
    const QByteArray frame = CSimFrame::Build(1, 2, 3, CSimFrame::KindText, "abc");
    CSimFrame::Header header;
    QByteArray payload;
    // One byte short of the 16 bytes ahead of the payload, so Parse must refuse it.
    EXPECT_FALSE(CSimFrame::Parse(frame.left(15), &header, &payload));
    QByteArray badHeader = frame;
    // Byte 3 belongs to the destination. Changing it must fail the header check.
    badHeader[3] = 9;
    EXPECT_FALSE(CSimFrame::Parse(badHeader, &header, &payload));
    QByteArray badPayload = frame;
    // Byte 17 lies in the payload, which the check does not cover, so Parse still succeeds.
    badPayload[17] = 'X';
    EXPECT_TRUE(CSimFrame::Parse(badPayload, &header, &payload));
}

TEST(CSimFrame, BlocksCarryTheirHeaderAndData)
{
    const QByteArray block = CSimFrame::BuildBlock(0x30, 2, 3, "data");
    // The fields are written big-endian after the flags byte: number 2 as "0002", count 3 as
    // "0003" and the data length 4 as "0004".
    EXPECT_EQ(block.left(9).toHex(), QByteArray("30000b000200030004"));
    CSimFrame::Block header;
    QByteArray data;
    ASSERT_TRUE(CSimFrame::ParseBlock(block, &header, &data));
    EXPECT_EQ(header.flags, 0x30);
    EXPECT_EQ(header.number, 2);
    EXPECT_EQ(header.count, 3);
    EXPECT_EQ(data, QByteArray("data"));
    // Ten bytes are too few for the header plus the four data bytes.
    EXPECT_FALSE(CSimFrame::ParseBlock(block.left(10), &header, &data));
    QByteArray longHeader = block;
    // Raising byte 2 makes the header claim more than the block holds.
    longHeader[2] = 40;
    EXPECT_FALSE(CSimFrame::ParseBlock(longHeader, &header, &data));
}
