/*
 * Reads postal-code positions and TV station records from comma-separated text and finds the
 * stations near a position. Both readers skip any line with the wrong number of fields or a number
 * that does not parse, and store angles in radians. FindStations measures the great-circle
 * distance to each station and keeps one hit per channel. Two helpers convert between whole miles
 * and kilometres, rounding the result.
 */
#include "TVStationSearch.h"

#include <QStringList>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// 3.14159 / 180: the files' degrees are read with this factor.
constexpr double RadiansPerDegree = 0.01745327777777778;
// The central angle in radians times this radius gives the surface distance in miles.
constexpr double EarthRadiusMiles = 3963.1;

// The trimmed, non-empty lines of a text file, each split at every comma.
QList<QStringList> CsvLines(const QByteArray& bytes)
{
    QList<QStringList> lines;
    QString text = QString::fromUtf8(bytes);
    QTextStream stream(&text, QIODevice::ReadOnly);
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines.append(line.split(QLatin1Char(',')));
    }
    return lines;
}

// Degrees as radians; false when the text is not a finite number.
bool ReadAngle(const QString& text, double* radians)
{
    bool ok = false;
    const double degrees = text.toDouble(&ok);
    // Rejects infinity and NaN as well as text that does not parse.
    if (!ok || !std::isfinite(degrees))
        return false;
    *radians = degrees * RadiansPerDegree;
    return true;
}
}

QHash<QString, PostalCodePosition> ReadPostalCodes(const QByteArray& bytes)
{
    QHash<QString, PostalCodePosition> codes;
    for (const QStringList& fields : CsvLines(bytes)) {
        PostalCodePosition position;
        // A line must be code, latitude and longitude in degrees; any other field count skips the
        // line.
        if (fields.size() != 3 || !ReadAngle(fields[1], &position.latitude)
            || !ReadAngle(fields[2], &position.longitude))
            continue;
        // Codes are stored in upper case, so lookups must be upper case too; a repeated code keeps
        // the later line.
        codes.insert(fields[0].toUpper(), position);
    }
    return codes;
}

QList<TVStation> ReadTVStations(const QByteArray& bytes)
{
    // The type is the index in this list, quotes included, so the field must be exactly "TV", "DT"
    // or "PS" with its double quotes.
    static const QStringList kinds = {QStringLiteral("\"TV\""), QStringLiteral("\"DT\""), QStringLiteral("\"PS\"")};
    QList<TVStation> stations;
    for (const QStringList& fields : CsvLines(bytes)) {
        TVStation station;
        bool channelRead = false;
        if (fields.size() != 4 || !ReadAngle(fields[0], &station.latitude)
            || !ReadAngle(fields[1], &station.longitude))
            continue;
        station.channel = fields[2].toInt(&channelRead);
        station.type = int(kinds.indexOf(fields[3]));
        // Channels below 14 and unknown types are dropped.
        if (!channelRead || station.channel < 14 || station.type < 0)
            continue;
        stations.append(station);
    }
    return stations;
}

double StationDistanceMiles(const PostalCodePosition& from, const TVStation& station)
{
    // The spherical law of cosines on radians gives the cosine of the central angle between the
    // two points.
    const double cosine = std::cos(station.longitude - from.longitude) * std::cos(station.latitude)
                              * std::cos(from.latitude)
                          + std::sin(station.latitude) * std::sin(from.latitude);
    // Rounding can carry the cosine of a zero angle past 1.
    return EarthRadiusMiles * std::acos(std::clamp(cosine, -1.0, 1.0));
}

QVector<StationHit> FindStations(const QList<TVStation>& stations, const PostalCodePosition& from,
                                 double radiusMiles)
{
    QVector<StationHit> hits;
    for (const TVStation& station : stations) {
        const double miles = StationDistanceMiles(from, station);
        // Only stations strictly inside the radius count, and the distance is cut to whole miles.
        if (miles < radiusMiles)
            hits.append({station.channel, int(miles), station.type});
    }
    // Sorting by channel, then type, then miles puts, for each channel, the lowest type first and
    // the nearest station first within that type.
    std::sort(hits.begin(), hits.end(), [](const StationHit& a, const StationHit& b) {
        return std::tie(a.channel, a.type, a.miles) < std::tie(b.channel, b.type, b.miles);
    });
    // unique keeps the first hit of each run of equal channels. Channel 20 as type 1 at 30 miles
    // and as type 0 at 50 miles yields the type-0 hit at 50 miles.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const StationHit& a, const StationHit& b) { return a.channel == b.channel; }),
               hits.end());
    return hits;
}

int MilesToKilometres(int miles)
{
    // Rounds half up: 10 miles gives 16.59, stored as 16.
    return int(miles * 1.60926939169617 + 0.5);
}

int KilometresToMiles(int kilometres)
{
    // Rounds half up the same way: 10 km gives 6.714, stored as 6.
    return int(kilometres * 0.6214 + 0.5);
}
