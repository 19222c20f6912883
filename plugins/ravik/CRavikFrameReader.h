#pragma once

#include "CDcpBlockHeader.h"
#include "RavikMessage.h"

#include <QByteArray>
#include <QtGlobal>

// Interprets one received datagram: checks it, answers what the frame asks of
// the link and turns it into an event. Everything it needs of the link goes
// through the sink, so it runs without sockets too.
class CRavikFrameReader
{
public:
    // Identify sub-types.
    enum
    {
        RAVIK_IDENTIFY_REQUEST = 1,
        RAVIK_IDENTIFY_REPLY = 0x8001
    };
    static constexpr int IdentityReplySize = 18;
    static constexpr int InfoEventSize = 20;

    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void SendIdentityReply(quint32 destination, quint16 sequence) = 0;
        virtual void SendDcpAck(quint16 sequence, quint32 destination) = 0;
        virtual void HandleDcpResponse(quint16 track, const CDcpBlockHeader& header) = 0;
        // The event points into the datagram: the receiver copies what it keeps.
        virtual void DeliverEvent(RAVIKMSG* event) = 0;
    };

    // Result of Interpret.
    enum Result
    {
        FrameHandled,
        FrameBadChecksum,
        FrameTooShort,
        FrameUnknownKind
    };

    // Bad, short and unknown frames are dropped with their log line.
    static Result Interpret(const QByteArray& datagram, Sink& sink);

    // Payloads the link sends.
    static QByteArray ClientListRequest();
    static QByteArray LinkInfo(quint32 ownClientId);
    static QByteArray IdentifyRequest();
    // Sub-type 0x8001, the program tag and the program's version text.
    static QByteArray IdentityReply();
    static QByteArray DcpAck();
};
