// The generic band file reader on any bytes: it ends, and what it accepts is
// a consistent band.
#include "CGenericBand.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
// Drops every Qt message so the reader's debug lines do not flood the fuzzer's output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Installing the same handler on each input is harmless.
    qInstallMessageHandler(Quiet);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CGenericBand band;
    QStringList aliases;
    // A refused input is fine; only an accepted band is checked.
    if (!band.Read(buffer, aliases))
        return 0;
    // An abort marks the input as a finding: no group, or a MHz list out of step with the map.
    if (band.m_groups.isEmpty() || band.m_allFrequencies.size() != band.m_frequencyMap.size())
        std::abort();
    for (const CGenericBandGroup& group : band.m_groups)
        if (group.channels.isEmpty())
            std::abort();
    // The MHz list must be ascending as the map's key order gives it.
    if (!std::is_sorted(band.m_allFrequencies.cbegin(), band.m_allFrequencies.cend()))
        std::abort();
    return 0;
}
