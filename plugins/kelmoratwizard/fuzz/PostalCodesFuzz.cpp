// The postal code list reader on any bytes: codes come out in upper case with
// finite positions.
#include "TVStationSearch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QHash<QString, PostalCodePosition> codes =
        ReadPostalCodes(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        if (it.key() != it.key().toUpper() || it.key().contains(QLatin1Char(','))
            || !std::isfinite(it->latitude) || !std::isfinite(it->longitude))
            std::abort();
        const double miles = StationDistanceMiles(*it, TVStation{0.7, -1.4, 14, 0});
        if (!(miles >= 0))
            std::abort();
    }
    return 0;
}
