#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

// Where a postal code lies, in radians.
class PostalCodePosition
{
public:
    double latitude = 0;
    double longitude = 0;
};

// A TV transmitter of a country's station list: position in radians, channel
// number and type (0 analog, 1 digital, 2 public safety, as KelmoratTVChannel).
class TVStation
{
public:
    double latitude = 0;
    double longitude = 0;
    int channel = 0;
    int type = 0;
};

// A station the search found: its channel, whole miles away, and type.
class StationHit
{
public:
    bool operator==(const StationHit& other) const
    {
        return channel == other.channel && miles == other.miles && type == other.type;
    }
    int channel = 0;
    int miles = 0;
    int type = 0;
};

// The lines "code,latitude,longitude" of a postal code list (plain text),
// keyed by the code in upper case; a later line of the same code wins.
// Lines of another shape or with a coordinate that is not a number are
// skipped.
QHash<QString, PostalCodePosition> ReadPostalCodes(const QByteArray& bytes);

// The lines "latitude,longitude,channel,"KIND"" of a station list (plain
// text), in file order; kinds "TV", "DT" and "PS" in double quotes. Lines of
// another shape, with a channel below 14 or another kind are skipped.
QList<TVStation> ReadTVStations(const QByteArray& bytes);

// Great-circle miles between the postal code and the station.
double StationDistanceMiles(const PostalCodePosition& from, const TVStation& station);

// The stations closer than radiusMiles, one per channel: the analog before
// the digital before the public safety one, and among equals the nearest;
// sorted by channel.
QVector<StationHit> FindStations(const QList<TVStation>& stations, const PostalCodePosition& from,
                                 double radiusMiles);

// Whole miles shown as whole kilometres, and radius texts converted between
// the units (halves rounded up).
int MilesToKilometres(int miles);
int KilometresToMiles(int kilometres);
