// The KT7 band file reader on any bytes, followed by the combined tuning
// ranges it collected: both end, stay within their size limit, and what they
// accept is consistent.
#include "CCalvexBand.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(const CCalvexBand& band)
{
    if (band.m_tunableSet.size() > CCalvexBand::kMaxFrequencies || band.m_tunableList.size() < band.m_tunableSet.size())
        std::abort();
    if (std::adjacent_find(band.m_tunableSet.cbegin(), band.m_tunableSet.cend(), std::greater_equal<int>())
        != band.m_tunableSet.cend())
        std::abort();
    for (const CCalvexBandGroup& group : band.m_groups)
        for (const CCalvexBandChannel& channel : group.channels)
            if (!band.IsTunable(channel.kHz))
                std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(Quiet);
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CCalvexBand band;
    QStringList aliases;
    CCalvexTuningRanges ranges;
    if (band.Read(buffer, aliases, ranges)) {
        if (band.m_groups.isEmpty())
            std::abort();
        Check(band);
    }
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        CCalvexBand range;
        if (range.FromTuningRange(it.key(), it.value()))
            Check(range);
    }
    return 0;
}
