// The buffers the G3 library fills: the radio list and the WR-1000's
// information record. The first input byte picks which, the next four give the
// list's record count; the rest is the buffer, zero-filled to its full size.
#include "CWinRadioApi.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace
{
// The walk's debug lines would slow the run down.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const bool list = (data[0] & 1) == 0;
    ++data;
    --size;
    if (list) {
        qint32 count = 0;
        if (size >= 4) {
            std::memcpy(&count, data, 4);
            data += 4;
            size -= 4;
        }
        QByteArray buffer(CWinRadioApi::RadioListSize, '\0');
        std::memcpy(buffer.data(), data, std::min<size_t>(size, buffer.size()));
        for (const QByteArray& serial : CWinRadioApi::ParseRadioList(buffer.constData(), buffer.size(), count))
            if (serial.size() > buffer.size())
                __builtin_trap();
    } else {
        QByteArray record(CWinRadioApi::InfoRecordSize, '\0');
        std::memcpy(record.data(), data, std::min<size_t>(size, record.size()));
        const int delay = CWinRadioApi::SettleDelayFromInfo(record.constData(), record.size(), 1000);
        if (delay <= 0 || delay > 1020)
            __builtin_trap();
    }
    return 0;
}
