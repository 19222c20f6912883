/*
 * Checks a received datagram's header, then dispatches on its frame kind. Client lists, identify
 * requests and replies, texts and DCP blocks become RAVIKMSG events or answers through the sink.
 * The static builders make the payloads the link sends. Events point into the datagram itself,
 * except the identify info, which is assembled in a local buffer that lives only for the
 * DeliverEvent call.
 */
#include "CRavikFrameReader.h"

#include "CRavikFrameHeader.h"
#include "ZarvoVersion.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace
{
// A text cut to width bytes, zero-padded when shorter.
QByteArray Padded(const QByteArray& text, int width)
{
    // Example: a 3-byte text at width 8 gets five zero bytes, and a 10-byte text is cut to its
    // first 8.
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), '\0'));
    return field;
}

bool TooShort(quint16 kind, const QByteArray& datagram)
{
    qWarning().noquote() << QStringLiteral("Received a frame too short for its kind from Ravik! (kind %1, %2 bytes)")
                                .arg(kind)
                                .arg(datagram.size());
    return true;
}
}

CRavikFrameReader::Result CRavikFrameReader::Interpret(const QByteArray& datagram, Sink& sink)
{
    CRavikFrameHeader header;
    if (!header.Read(datagram)) {
        qWarning().noquote()
            << QStringLiteral("Received a datagram too short for a frame from Ravik! (%1 bytes)").arg(datagram.size());
        return FrameTooShort;
    }
    if (!header.IsCrcValid()) {
        qWarning().noquote() << QStringLiteral("Received a frame with an invalid checksum from Ravik!");
        return FrameBadChecksum;
    }

    // The payload is taken as every byte after the header; the header's own length field is not
    // consulted here.
    const int payloadSize = static_cast<int>(datagram.size()) - CRavikFrameHeader::HeaderSize;
    const auto* payload = reinterpret_cast<const quint8*>(datagram.constData()) + CRavikFrameHeader::HeaderSize;
    const quint16 kind = header.GetKind();
    RAVIKMSG event;
    event.nKindSeq = RAVIKMSG::KindSeq(kind, header.GetSequence());

    switch (kind) {
    case RAVIK_FRAME_SERVER:
        if (payloadSize < 4) {
            TooShort(kind, datagram);
            return FrameTooShort;
        }
        // The first four payload bytes are skipped, so a 12-byte payload yields an 8-byte event,
        // which HandleClientList reads as two ids.
        event.nClientId = header.GetDestinationId();
        event.nType = RAVIK_RPT_IDLIST;
        event.nLength = static_cast<quint32>(payloadSize - 4);
        event.pData = event.nLength ? payload + 4 : nullptr;
        sink.DeliverEvent(&event);
        return FrameHandled;

    case RAVIK_FRAME_IDENTIFY: {
        if (payloadSize < 2) {
            TooShort(kind, datagram);
            return FrameTooShort;
        }
        // At most the reply's size is read; a shorter reply reads as zeros.
        quint8 reply[IdentityReplySize] = {};
        std::memcpy(reply, payload, static_cast<size_t>(qMin(payloadSize, IdentityReplySize)));
        // The sub-type is the first two bytes, big-endian; any other sub-type is accepted and
        // ignored.
        const quint16 subType = qFromBigEndian<quint16>(reply);
        if (subType == RAVIK_IDENTIFY_REQUEST) {
            sink.SendIdentityReply(header.GetSourceId(), header.GetSequence());
        } else if (subType == RAVIK_IDENTIFY_REPLY) {
            quint8 info[InfoEventSize];
            const quint32 source = header.GetSourceId();
            // The source id is copied in host byte order, then 16 bytes from offset 2: two 8-byte
            // fields that HandleClientInfo reads at offsets 4 and 12 of the 20-byte event.
            std::memcpy(info, &source, sizeof(source));
            std::memcpy(info + 4, reply + 2, 16);
            event.nClientId = header.GetDestinationId();
            event.nType = RAVIK_RPT_INFO;
            event.nLength = InfoEventSize;
            event.pData = info;
            sink.DeliverEvent(&event);
        }
        return FrameHandled;
    }

    case RAVIK_FRAME_TEXT:
        event.nClientId = header.GetSourceId();
        event.nType = RAVIK_RPT_DATA;
        event.nLength = static_cast<quint32>(payloadSize);
        event.pData = payloadSize ? payload : nullptr;
        sink.DeliverEvent(&event);
        return FrameHandled;

    case RAVIK_FRAME_DCP: {
        CDcpBlockHeader block;
        if (!block.Read(datagram, CRavikFrameHeader::HeaderSize)) {
            TooShort(kind, datagram);
            return FrameTooShort;
        }
        // A block without the data flag is a response in a DCP exchange and carries no event; the
        // frame's sequence is passed as its track.
        if (!(block.m_nFlags & DCP_FLAG_DATA)) {
            sink.HandleDcpResponse(header.GetSequence(), block);
            return FrameHandled;
        }
        if (block.m_nHeaderLength > payloadSize) {
            TooShort(kind, datagram);
            return FrameTooShort;
        }
        const int dataSize = payloadSize - block.m_nHeaderLength;
        // The acknowledgement goes out before the event is delivered, and only once the block
        // header has been found to fit inside the payload.
        sink.SendDcpAck(header.GetSequence(), header.GetSourceId());
        event.nClientId = header.GetSourceId();
        event.nType = RAVIK_RPT_DATA;
        event.nLength = static_cast<quint32>(dataSize);
        event.pData = dataSize ? payload + block.m_nHeaderLength : nullptr;
        sink.DeliverEvent(&event);
        return FrameHandled;
    }

    default:
        qWarning().noquote() << QStringLiteral("Unknown RAVIK frame! %1").arg(kind);
        return FrameUnknownKind;
    }
}

QByteArray CRavikFrameReader::ClientListRequest()
{
    return QByteArray("\x02\x00\x00\x00", 4);
}

QByteArray CRavikFrameReader::LinkInfo(quint32 ownClientId)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    // Eight bytes: two 16-bit words of 1, then the link's own client id, all big-endian.
    stream << quint16(1) << quint16(1) << ownClientId;
    return payload;
}

QByteArray CRavikFrameReader::IdentifyRequest()
{
    return QByteArray("\x00\x01", 2);
}

QByteArray CRavikFrameReader::IdentityReply()
{
    // 2 + 8 + 8 = 18 bytes, which is IdentityReplySize, so a reply built here fills exactly the
    // buffer Interpret reads.
    QByteArray payload("\x80\x01", 2);
    payload.append(Padded("ZVT5", 8));
    payload.append(Padded(ZarvoVersion().ToString().toLatin1(), 8));
    return payload;
}

QByteArray CRavikFrameReader::DcpAck()
{
    return CDcpBlockHeader::Make(DCP_FLAGS_ACKNOWLEDGE, 1, 1, 0).ToBytes();
}
