// The station list reader on any bytes: stations from channel 14 on with a
// known type; a search around any of them finds it, keeps one sorted hit per
// channel and never reports a distance below 0.
#include "TVStationSearch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<TVStation> stations = ReadTVStations(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (const TVStation& station : stations)
        if (station.channel < 14 || station.type < 0 || station.type > 2 || !std::isfinite(station.latitude)
            || !std::isfinite(station.longitude))
            std::abort();
    if (stations.isEmpty())
        return 0;
    const PostalCodePosition at{stations.first().latitude, stations.first().longitude};
    const QVector<StationHit> hits = FindStations(stations, at, 70);
    bool found = false;
    for (int i = 0; i < hits.size(); ++i) {
        if (hits[i].miles < 0 || (i > 0 && hits[i - 1].channel >= hits[i].channel))
            std::abort();
        found = found || hits[i].channel == stations.first().channel;
    }
    if (!found)
        std::abort();
    return 0;
}
