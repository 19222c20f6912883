// The W6 band file reader and the band name file reader on any bytes: both
// end, and what the band reader accepts is consistent.
#include "CBandManagerHB440Prototype.h"
#include "CHB440Band.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(Quiet);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CHB440Band band;
    if (band.Read(buffer)) {
        if (band.m_nDivider < -1 || band.m_nDivider > band.m_groups.size()
            || band.m_allFrequencies.size() != band.m_frequencyMap.size())
            std::abort();
        int previous = -1;
        for (auto it = band.m_frequencyMap.cbegin(); it != band.m_frequencyMap.cend(); ++it) {
            const CHB440BandGroup& group = band.m_groups.at(it->first);
            if (group.channels.isEmpty() || group.channels.at(it->second).mhz <= 0 || it.key() < previous)
                std::abort();
            previous = it.key();
        }
    }
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CBandManagerHB440Prototype::ReadBandNames(buffer);
    return 0;
}
