/*
 * Tests the TV station search helpers. ReadPostalCodes and ReadTVStations turn CSV text into
 * positions scaled by Degree. StationDistanceMiles and FindStations measure and pick stations
 * within a radius of a postal code. The unit converters round radii between miles and kilometres.
 * The last test reads the country files shipped with the build and checks a known search against
 * them.
 */
#include "TVStationSearch.h"

#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

namespace
{
// The factor the readers apply to the degrees in the files, so expected latitudes and longitudes
// are written as multiples of it.
constexpr double Degree = 0.01745327777777778;

// A file that fails to open is recorded as a failed expectation without stopping the test, and
// then yields empty bytes.
QByteArray CountryFile(const char* country, const char* name)
{
    QFile file(QStringLiteral(ZARVO_BIN_DIR "/Compatibility/Country/%1/%2")
                   .arg(QString::fromLatin1(country), QString::fromLatin1(name)));
    // The streamed file name shows in the failure message, so a missing country file is easy to
    // spot.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}
}

// The input parses to two keys. The first line is trimmed and upper-cased to AB12C. The blank
// line, the four-field line, the non-numeric line, the line with an empty third field and the NaN
// line are all dropped. D1 and d1 fold into D1, which keeps the second line's latitude of 3.
TEST(TVStationSearch, ReadsPostalCodesOfThreeNumericFieldsInUpperCase)
{
    const QHash<QString, PostalCodePosition> codes =
        ReadPostalCodes("  ab12c,45,-90  \n"
                        "\n"
                        "X1,10,20,30\n"   // four fields
                        "X2,ten,20\n"     // not a number
                        "X3,10,\n"        // empty field kept, not a number
                        "X4,nan,20\n"
                        "D1,1,2\n"
                        "d1,3,4\n");      // a later line of the same code wins
    EXPECT_EQ(codes.keys().size(), 2);
    ASSERT_TRUE(codes.contains(QStringLiteral("AB12C")));
    EXPECT_DOUBLE_EQ(codes.value(QStringLiteral("AB12C")).latitude, 45 * Degree);
    EXPECT_DOUBLE_EQ(codes.value(QStringLiteral("AB12C")).longitude, -90 * Degree);
    EXPECT_DOUBLE_EQ(codes.value(QStringLiteral("D1")).latitude, 3 * Degree);
}

TEST(TVStationSearch, ReadsStationsOfQuotedKindsFromChannelFourteenOn)
{
    // Only three lines survive: channel 14 "TV", the tab-led CRLF line on channel 52, and "PS" on
    // the last line, which has no newline. Channel 13, the unquoted kind, the lower-case kind,
    // 30.5, the fifth field and the non-numeric latitude are all rejected. The kinds map to types
    // 0, 1 and 2.
    const QList<TVStation> stations = ReadTVStations("40,-80,14,\"TV\"\n"
                                                     "40,-80,13,\"DT\"\n"   // below 14
                                                     "40,-80,30,DT\n"       // kind without quotes
                                                     "40,-80,30,\"dt\"\n"
                                                     "40,-80,30.5,\"DT\"\n" // not an integer
                                                     "40,-80,31,\"DT\",x\n"
                                                     "north,-80,31,\"DT\"\n"
                                                     "\t41,-81,52,\"DT\"\r\n"
                                                     "42,-82,16,\"PS\"");
    ASSERT_EQ(stations.size(), 3);
    EXPECT_EQ(stations[0].channel, 14);
    EXPECT_EQ(stations[0].type, 0);
    EXPECT_EQ(stations[1].channel, 52);
    EXPECT_EQ(stations[1].type, 1);
    EXPECT_DOUBLE_EQ(stations[1].latitude, 41 * Degree);
    EXPECT_EQ(stations[2].type, 2);
}

TEST(TVStationSearch, AStationAtTheCodesOwnPositionIsZeroMilesAway)
{
    // At this latitude the cosine of the zero angle rounds past 1.
    const PostalCodePosition here{39.9795 * Degree, -83.0048 * Degree};
    const TVStation station{here.latitude, here.longitude, 22, 1};
    // The cosine sum exceeds 1 at this latitude, outside the domain of acos, yet the distance must
    // still come out as exactly zero miles.
    EXPECT_GT(std::cos(0.0) * std::cos(here.latitude) * std::cos(here.latitude)
                  + std::sin(here.latitude) * std::sin(here.latitude),
              1.0);
    EXPECT_EQ(StationDistanceMiles(here, station), 0.0);
    EXPECT_EQ(FindStations({station}, here, 1), QVector<StationHit>({{22, 0, 1}}));
}

TEST(TVStationSearch, KeepsOneHitPerChannelAnalogFirstThenNearestAndNoneAtTheRadius)
{
    const PostalCodePosition here{40 * Degree, -80 * Degree};
    const auto north = [&](double degrees, int channel, int type) {
        return TVStation{here.latitude + degrees * Degree, here.longitude, channel, type};
    };
    // All stations lie within 50 miles. On channel 30, the type-0 station at 0.3 degrees beats the
    // nearer type-1 one at 0.15 and the farther type-0 one at 0.59. On channel 16, the type-1
    // station at 0.2 beats the nearer type-2 one at 0.1.
    const QList<TVStation> stations = {north(0.15, 30, 1), north(0.59, 30, 0), north(0.3, 30, 0),
                                       north(0.1, 16, 2),  north(0.2, 16, 1),  north(0.05, 25, 1)};
    const QVector<StationHit> hits = FindStations(stations, here, 50);
    // One hit per channel, sorted by channel: 16, 25, 30.
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].channel, 16);
    EXPECT_EQ(hits[0].type, 1);
    EXPECT_EQ(hits[1].channel, 25);
    EXPECT_EQ(hits[2].channel, 30);
    EXPECT_EQ(hits[2].type, 0);
    // Miles in a hit are the distance truncated to an int.
    EXPECT_EQ(hits[2].miles, int(StationDistanceMiles(here, stations[2])));

    // A station exactly at the radius is excluded, and the next larger double includes it, so the
    // comparison is strictly less than.
    const double edge = StationDistanceMiles(here, stations[1]);
    EXPECT_EQ(FindStations({stations[1]}, here, edge).size(), 0);
    EXPECT_EQ(FindStations({stations[1]}, here, std::nextafter(edge, 100.0)).size(), 1);
}

TEST(TVStationSearch, ConvertsRadiiBetweenTheUnits)
{
    // Conversions round to the nearest whole unit. For example, 40 miles is 64.37 km, giving 64,
    // and 64 km is 39.77 miles, giving 40.
    EXPECT_EQ(MilesToKilometres(40), 64);
    EXPECT_EQ(KilometresToMiles(64), 40);
    EXPECT_EQ(KilometresToMiles(113), 70);
    EXPECT_EQ(MilesToKilometres(70), 113);
}

TEST(TVStationSearch, TheShippedFilesHoldTheirCountriesCodesAndStations)
{
    // Every shipped country must hold at least 12 postal codes, each five characters long, and at
    // least 30 stations.
    for (const char* country : {"United States", "Germany", "France"}) {
        const QHash<QString, PostalCodePosition> codes = ReadPostalCodes(CountryFile(country, "ZipCode.csv"));
        const QList<TVStation> stations = ReadTVStations(CountryFile(country, "TVChannels.csv"));
        EXPECT_GE(codes.size(), 12) << country;
        EXPECT_GE(stations.size(), 30) << country;
        for (auto it = codes.cbegin(); it != codes.cend(); ++it)
            EXPECT_EQ(it.key().size(), 5) << country;
    }
    const QHash<QString, PostalCodePosition> codes = ReadPostalCodes(CountryFile("United States", "ZipCode.csv"));
    const QList<TVStation> stations = ReadTVStations(CountryFile("United States", "TVChannels.csv"));
    // Hits around code 43201 within 50 miles, as channel, miles, type: channel 16 at 20 miles of
    // type 2, channel 22 at 0 miles of type 1, and channel 30 at 40 miles of type 0.
    EXPECT_EQ(FindStations(stations, codes.value(QStringLiteral("43201")), 50),
              QVector<StationHit>({{16, 20, 2}, {22, 0, 1}, {30, 40, 0}}));
}
