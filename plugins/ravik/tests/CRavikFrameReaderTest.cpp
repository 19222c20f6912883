/*
 * Feeds whole datagrams built with CRavikFrameHeader::BuildFrame to CRavikFrameReader::Interpret.
 * Through a Sink it records what the reader did with them: events delivered, identity replies and
 * DCP acks sent, and DCP responses handed on. The tests go through each frame kind the reader
 * handles and its answers to identify requests and data blocks. They also cover the frames it
 * drops, each with a result code and a log line and with the sink left untouched.
 */
#include "CRavikFrameHeader.h"
#include "CRavikFrameReader.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr quint32 Own = 0x81000001;
constexpr quint32 Device = 0x0C000002;

// What the reader asked of the link.
class RecordingSink : public CRavikFrameReader::Sink
{
public:
    // hasData records whether the event had a data pointer at all, so an event without data is
    // told apart from one with empty data.
    struct Event
    {
        quint32 clientId;
        quint32 type;
        quint32 kindSeq;
        quint32 length;
        bool hasData;
        QByteArray data;
    };

    void SendIdentityReply(quint32 destination, quint16 sequence) override
    {
        m_replies.append(qMakePair(destination, sequence));
    }
    void SendDcpAck(quint16 sequence, quint32 destination) override { m_acks.append(qMakePair(destination, sequence)); }
    void HandleDcpResponse(quint16 track, const CDcpBlockHeader& header) override
    {
        m_responses.append(qMakePair(track, header.m_nFlags));
    }
    void DeliverEvent(RAVIKMSG* event) override
    {
        // Copies nLength bytes during the call, and only when pData is set.
        m_events.append({event->nClientId, event->nType, event->nKindSeq, event->nLength, event->pData != nullptr,
                         event->pData ? QByteArray(reinterpret_cast<const char*>(event->pData), int(event->nLength))
                                      : QByteArray()});
    }

    QList<QPair<quint32, quint16>> m_replies;
    QList<QPair<quint32, quint16>> m_acks;
    QList<QPair<quint16, quint8>> m_responses;
    QList<Event> m_events;
};

// Addressed to Own from Device by default, with sequence 7, so each test can see which of the two
// ids an event carries.
QByteArray Frame(quint16 kind, const QByteArray& payload, quint16 sequence = 7, quint32 source = Device)
{
    return CRavikFrameHeader::BuildFrame(Own, source, sequence, kind, payload);
}
}

TEST(CRavikFrameReader, TurnsFramesIntoEvents)
{
    RecordingSink sink;
    // The payload's first 4 bytes come before the id list; the event carries the remaining 8, two
    // ids stored little-endian.
    EXPECT_EQ(CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_SERVER, QByteArray("\x02\0\0\0\x01\0\0\x0c\x02\0\0\x0c", 12)),
                                           sink),
              CRavikFrameReader::FrameHandled);
    EXPECT_EQ(CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_SERVER, QByteArray(4, '\0')), sink),
              CRavikFrameReader::FrameHandled);
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_TEXT, "*OK*", 0x1A0A), sink);
    ASSERT_EQ(sink.m_events.size(), 3);

    const RecordingSink::Event& list = sink.m_events.at(0);
    EXPECT_EQ(list.type, quint32(RAVIK_RPT_IDLIST));
    // List events carry the frame's destination id, while text events below carry its source id.
    EXPECT_EQ(list.clientId, Own) << "the destination field";
    EXPECT_EQ(list.kindSeq, 7u);
    EXPECT_EQ(list.length, 8u);
    EXPECT_EQ(list.data.toHex(), QByteArray("0100000c0200000c"));
    EXPECT_EQ(sink.m_events.at(1).length, 0u) << "a list of four bytes is empty";

    const RecordingSink::Event& text = sink.m_events.at(2);
    EXPECT_EQ(text.type, quint32(RAVIK_RPT_DATA));
    EXPECT_EQ(text.clientId, Device) << "the source field";
    // Kind 3 in the high 16 bits, the frame's sequence in the low 16.
    EXPECT_EQ(text.kindSeq, (3u << 16) | 0x1A0A);
    EXPECT_EQ(text.data, QByteArray("*OK*"));
}

TEST(CRavikFrameReader, AnswersIdentifyRequestsAndReportsIdentities)
{
    RecordingSink sink;
    // Sub-type 00 01 is a request: the reader answers the sender with the request's own sequence
    // and delivers nothing.
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_IDENTIFY, QByteArray("\x00\x01", 2), 33), sink);
    ASSERT_EQ(sink.m_replies.size(), 1);
    EXPECT_EQ(sink.m_replies.first(), qMakePair(Device, quint16(33)));
    EXPECT_TRUE(sink.m_events.isEmpty());

    const QByteArray reply = QByteArray("\x80\x01", 2) + QByteArray("KT7D\0\0\0\0", 8) + QByteArray("1.147\0\0\0", 8);
    // Sub-type 80 01 is a reply: 8 bytes of model and 8 of version, with the bytes after them
    // ignored.
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_IDENTIFY, reply + "trailing"), sink);
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_IDENTIFY, QByteArray("\x00\x05", 2)), sink);
    ASSERT_EQ(sink.m_events.size(), 1) << "an unknown sub-type gives nothing";
    const RecordingSink::Event& info = sink.m_events.first();
    EXPECT_EQ(info.type, quint32(RAVIK_RPT_INFO));
    EXPECT_EQ(info.clientId, Own);
    // 20 bytes: the source id in native byte order, then the 16 reply bytes.
    ASSERT_EQ(info.length, 20u);
    quint32 device;
    memcpy(&device, info.data.constData(), 4);
    EXPECT_EQ(device, Device);
    EXPECT_EQ(info.data.mid(4), reply.mid(2));
    EXPECT_EQ(sink.m_replies.size(), 1);

    // A short reply reads as zeros past its end.
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_IDENTIFY, QByteArray("\x80\x01KT", 4)), sink);
    EXPECT_EQ(sink.m_events.last().data.mid(4), QByteArray("KT") + QByteArray(14, '\0'));
}

TEST(CRavikFrameReader, IdentityReplyNamesTheProgram)
{
    // The same sub-type and 8-plus-8 layout as the identity replies the reader parses.
    EXPECT_EQ(CRavikFrameReader::IdentityReply(),
              QByteArray("\x80\x01", 2) + QByteArray("ZVT5\0\0\0\0", 8) + QByteArray("5.0.0.65"));
}

TEST(CRavikFrameReader, AcknowledgesDataBlocksAndPassesResponsesOn)
{
    RecordingSink sink;
    const QByteArray empty = CDcpBlockHeader::Make(DCP_FLAGS_DATA_BLOCK, 1, 1, 0).ToBytes();
    // A data block is acknowledged to its sender with the frame's sequence; an empty one gives an
    // event with length 0 and no data pointer.
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_DCP, empty, 99), sink);
    ASSERT_EQ(sink.m_events.size(), 1);
    EXPECT_EQ(sink.m_events.first().length, 0u);
    EXPECT_FALSE(sink.m_events.first().hasData);
    EXPECT_EQ(sink.m_acks, (QList<QPair<quint32, quint16>>{qMakePair(Device, quint16(99))}));

    // The data starts where the block header says it ends.
    CDcpBlockHeader longer = CDcpBlockHeader::Make(DCP_FLAGS_DATA_BLOCK, 1, 1, 3);
    // The default header is 11 bytes; declaring 13 makes the reader skip the two dots.
    longer.m_nHeaderLength = 13;
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_DCP, longer.ToBytes() + "..abc", 100), sink);
    EXPECT_EQ(sink.m_events.last().data, QByteArray("abc"));

    // A block with flags 0x08 goes to HandleDcpResponse with the frame's sequence as track, and
    // gets neither an event nor an ack.
    CRavikFrameReader::Interpret(Frame(RAVIK_FRAME_DCP, CDcpBlockHeader::Make(0x08, 1, 1, 0).ToBytes(), 5), sink);
    EXPECT_EQ(sink.m_responses, (QList<QPair<quint16, quint8>>{qMakePair(quint16(5), quint8(0x08))}));
    EXPECT_EQ(sink.m_events.size(), 2);
    EXPECT_EQ(sink.m_acks.size(), 2);
}

TEST(CRavikFrameReader, DropsBadShortAndUnknownFramesWithALogLine)
{
    struct Case
    {
        const char* name;
        QByteArray datagram;
        CRavikFrameReader::Result result;
        const char* line;
    };
    QByteArray badCrc = Frame(RAVIK_FRAME_TEXT, "*OK*");
    // Flips a bit in the CRC's low byte, at offset 15.
    badCrc[15] = static_cast<char>(badCrc[15] ^ 1);
    CDcpBlockHeader tooLong = CDcpBlockHeader::Make(DCP_FLAGS_DATA_BLOCK, 1, 1, 0);
    // One byte more than ToBytes writes, so the declared header runs past the end of the frame.
    tooLong.m_nHeaderLength = 12;
    // The sizes in the log lines count the whole datagram, the 16-byte header plus the payload: 16
    // + 3 for the short list, 16 + 11 for the block header past the end.
    const Case cases[] = {
        {"no header", Frame(RAVIK_FRAME_TEXT, "").left(15), CRavikFrameReader::FrameTooShort,
         "Received a datagram too short for a frame from Ravik! (15 bytes)"},
        {"bad crc", badCrc, CRavikFrameReader::FrameBadChecksum, "Received a frame with an invalid checksum from Ravik!"},
        {"short list", Frame(RAVIK_FRAME_SERVER, "abc"), CRavikFrameReader::FrameTooShort,
         "Received a frame too short for its kind from Ravik! (kind 0, 19 bytes)"},
        {"short identify", Frame(RAVIK_FRAME_IDENTIFY, "a"), CRavikFrameReader::FrameTooShort,
         "Received a frame too short for its kind from Ravik! (kind 2, 17 bytes)"},
        {"short block", Frame(RAVIK_FRAME_DCP, QByteArray(10, '\x30')), CRavikFrameReader::FrameTooShort,
         "Received a frame too short for its kind from Ravik! (kind 4, 26 bytes)"},
        {"block header past the end", Frame(RAVIK_FRAME_DCP, tooLong.ToBytes()), CRavikFrameReader::FrameTooShort,
         "Received a frame too short for its kind from Ravik! (kind 4, 27 bytes)"},
        {"link info", Frame(RAVIK_FRAME_LINKINFO, QByteArray(8, '\0')), CRavikFrameReader::FrameUnknownKind,
         "Unknown RAVIK frame! 1"},
        {"kind 9", Frame(9, "x"), CRavikFrameReader::FrameUnknownKind, "Unknown RAVIK frame! 9"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        RecordingSink sink;
        EXPECT_EQ(CRavikFrameReader::Interpret(c.datagram, sink), c.result) << c.name;
        EXPECT_TRUE(log.HasLine(QString::fromLatin1(c.line))) << c.name << ": " << qPrintable(log.Lines().join('|'));
        EXPECT_TRUE(sink.m_events.isEmpty() && sink.m_acks.isEmpty() && sink.m_responses.isEmpty()) << c.name;
    }
    // A damaged payload under an intact header is still read.
    QByteArray badPayload = Frame(RAVIK_FRAME_TEXT, "*OK*");
    // Offset 17 is the payload's second byte. The CRC covers only the header, so the frame is
    // still handled and the damaged text is delivered.
    badPayload[17] = 'X';
    RecordingSink sink;
    EXPECT_EQ(CRavikFrameReader::Interpret(badPayload, sink), CRavikFrameReader::FrameHandled);
    EXPECT_EQ(sink.m_events.first().data, QByteArray("*XK*"));
}
