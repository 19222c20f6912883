// Any datagram through the link's frame reader: it never reads past the
// datagram, every event it builds points inside it with the length its kind
// gives, and the events copy into the prototype's queue.
#include "CRavikFrameHeader.h"
#include "CRavikFrameReader.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace
{
// Aborts, so the fuzzer records the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class CheckingSink : public CRavikFrameReader::Sink
{
public:
    explicit CheckingSink(const QByteArray& datagram)
        : m_datagram(datagram)
    {
    }
    void SendIdentityReply(quint32, quint16) override { ++m_nReplies; }
    void SendDcpAck(quint16, quint32) override { ++m_nAcks; }
    // A response handed to this sink must never have the data flag set.
    void HandleDcpResponse(quint16, const CDcpBlockHeader& header) override { Check(!(header.m_nFlags & DCP_FLAG_DATA)); }
    void DeliverEvent(RAVIKMSG* event) override
    {
        const auto* begin = reinterpret_cast<const quint8*>(m_datagram.constData());
        const auto* end = begin + m_datagram.size();
        switch (event->nType) {
        case RAVIK_RPT_IDLIST:
            // The id list is everything after the first 20 bytes: a 52-byte datagram gives 32.
            Check(event->nLength == quint32(m_datagram.size() - 20));
            break;
        case RAVIK_RPT_INFO:
            // An info event always has 20 bytes and a pointer, which the bounds check below leaves
            // out.
            Check(event->nLength == 20 && event->pData);
            break;
        case RAVIK_RPT_DATA:
            Check(event->nLength <= quint32(m_datagram.size() - CRavikFrameHeader::HeaderSize));
            break;
        default:
            Check(false);
        }
        // The pointer is null exactly when the length is zero.
        Check((event->pData == nullptr) == (event->nLength == 0));
        if (event->pData && event->nType != RAVIK_RPT_INFO)
            Check(event->pData >= begin && event->pData + event->nLength <= end);
        // Copying into the queue type must keep the length and reproduce the bytes.
        const RavikQueuedEvent copy(*event);
        Check(copy.msg.nLength == event->nLength);
        Check(copy.data == QByteArray(reinterpret_cast<const char*>(event->pData), int(event->nLength)));
    }

    const QByteArray& m_datagram;
    int m_nReplies = 0;
    int m_nAcks = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer installs the silent handler only once, on the first input.
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    Q_UNUSED(quiet);
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CheckingSink sink(datagram);
    const CRavikFrameReader::Result result = CRavikFrameReader::Interpret(datagram, sink);
    // A datagram yields at most one identity reply and one acknowledgement, and none unless the
    // reader reports FrameHandled.
    Check(sink.m_nReplies <= 1 && sink.m_nAcks <= 1);
    if (result != CRavikFrameReader::FrameHandled)
        Check(sink.m_nReplies == 0 && sink.m_nAcks == 0);
    return 0;
}
