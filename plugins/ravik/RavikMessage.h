#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

// Event types the link builds from frames (and the daemon's error report).
enum
{
    RAVIK_RPT_IDLIST = 0x1001,
    RAVIK_RPT_INFO = 0x1002,
    RAVIK_RPT_DCPSTATUS = 0x2003,
    RAVIK_RPT_DATA = 0x3000,
    RAVIK_RPT_ERROR = 0x7fff
};

// Request types handed to the link.
enum
{
    RAVIK_REQ_PING = 2,
    RAVIK_REQ_DATA = 0x2000,
    RAVIK_REQ_DCP = 0x2001
};

// The link's event and request record. A freshly built event points into the
// datagram it came from; the prototype's intake copies it (RavikQueuedEvent).
struct RAVIKMSG
{
    quint32 nClientId = 0;
    quint32 nType = 0;
    // Frame kind in the upper, sequence in the lower 16 bits; bytes done for a
    // transfer status.
    quint32 nKindSeq = 0;
    // Data bytes; message bytes for a transfer status.
    quint32 nLength = 0;
    const quint8* pData = nullptr;

    quint16 Sequence() const { return static_cast<quint16>(nKindSeq & 0xFFFF); }
    quint16 Kind() const { return static_cast<quint16>(nKindSeq >> 16); }
    static quint32 KindSeq(quint16 kind, quint16 sequence) { return (quint32(kind) << 16) | sequence; }
};
typedef RAVIKMSG* LPRAVIKMSG;

Q_DECLARE_METATYPE(RAVIKMSG)
Q_DECLARE_METATYPE(LPRAVIKMSG)

// An event in the prototype's input queue: a copy that owns its data.
struct RavikQueuedEvent
{
    RavikQueuedEvent() = default;
    explicit RavikQueuedEvent(const RAVIKMSG& event)
        : msg(event)
    {
        if (event.pData && event.nType != RAVIK_RPT_DCPSTATUS)
            data = QByteArray(reinterpret_cast<const char*>(event.pData), static_cast<int>(event.nLength));
        msg.pData = data.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(data.constData());
        if (event.nType != RAVIK_RPT_DCPSTATUS)
            msg.nLength = static_cast<quint32>(data.size());
    }
    RavikQueuedEvent(const RavikQueuedEvent& other) { *this = other; }
    RavikQueuedEvent& operator=(const RavikQueuedEvent& other)
    {
        msg = other.msg;
        data = other.data;
        msg.pData = data.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(data.constData());
        return *this;
    }

    RAVIKMSG msg;
    QByteArray data;
};
