/*
 * Builds scan files field by field, for reader tests and fuzz seeds, and fills the fake scanner
 * and band plan whose written output is the golden file. Each ScanFileBuilder method turns one
 * value into little-endian bytes and hands them to Append, which records where the field ends; a
 * string, count included, makes a single field. Start writes the common header, and Scans and
 * Channels write the repeated sections. Each fixture function chains these in the order its
 * version's layout needs, and All gathers the fixtures by file name for the generator.
 */
#include "ScanFileFixtures.h"

#include "FakeBandManager.h"
#include "FakeScanner.h"

#include <QtEndian>

#include <cstring>

ScanFileBuilder& ScanFileBuilder::Append(const void* data, int size)
{
    m_bytes.append(static_cast<const char*>(data), size);
    // The offset is recorded after appending, so each entry is the end of its field and the last
    // one equals the byte count.
    m_fieldEnds.append(int(m_bytes.size()));
    return *this;
}

ScanFileBuilder& ScanFileBuilder::Raw(const QByteArray& bytes)
{
    return Append(bytes.constData(), int(bytes.size()));
}

ScanFileBuilder& ScanFileBuilder::Int32(qint32 value)
{
    const qint32 le = qToLittleEndian(value);
    return Append(&le, 4);
}

ScanFileBuilder& ScanFileBuilder::Int64(qint64 value)
{
    const qint64 le = qToLittleEndian(value);
    return Append(&le, 8);
}

ScanFileBuilder& ScanFileBuilder::Float(float value)
{
    quint32 bits = 0;
    // memcpy takes the float's bit pattern without a pointer cast, so the byte swap acts on an
    // integer; on a little-endian host qToLittleEndian leaves the bits unchanged.
    std::memcpy(&bits, &value, 4);
    bits = qToLittleEndian(bits);
    return Append(&bits, 4);
}

ScanFileBuilder& ScanFileBuilder::Double(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, 8);
    bits = qToLittleEndian(bits);
    return Append(&bits, 8);
}

ScanFileBuilder& ScanFileBuilder::String(const QString& text)
{
    // The count is QString::size, in UTF-16 units rather than characters, so a character outside
    // the Basic Multilingual Plane adds 2 units.
    return StringWithCount(qint32(text.size()), text);
}

// The count is written as given and never checked against the units, so a file can claim, for
// example, 5 units while holding 2.
ScanFileBuilder& ScanFileBuilder::StringWithCount(qint32 count, const QString& units)
{
    QByteArray bytes;
    const qint32 le = qToLittleEndian(count);
    // The count and the units are gathered in one array first, so Raw records a single field end
    // for the whole string.
    bytes.append(reinterpret_cast<const char*>(&le), 4);
    for (QChar unit : units) {
        const quint16 u = qToLittleEndian(unit.unicode());
        bytes.append(reinterpret_cast<const char*>(&u), 2);
    }
    return Raw(bytes);
}

namespace ScanFileFixtures
{
namespace
{
// Ten seconds in the 100 ns ticks of FirstScanTicks: 10 s / 100 ns = 100,000,000.
constexpr qint64 TenSeconds = 100000000LL;

ScanFileBuilder Start(qint32 version, const QString& source, qint32 band, qint32 group)
{
    ScanFileBuilder file;
    // The header is the four tag bytes, the version, the source name, then the band and group
    // indices; the free-range and whole-band fixtures pass -1 here.
    file.Raw("SCAN").Int32(version).String(source).Int32(band).Int32(group);
    return file;
}

void Scans(ScanFileBuilder& file, const QList<QList<float>>& scans)
{
    // The scan count, then all timestamps, then one level list per scan, each list with its own
    // count.
    file.Int32(qint32(scans.size()));
    for (int i = 0; i < scans.size(); ++i)
        file.Int64(FirstScanTicks + i * TenSeconds);
    for (const QList<float>& levels : scans) {
        file.Int32(qint32(levels.size()));
        for (float level : levels)
            file.Float(level);
    }
}

// numbers and names need at least as many entries as mhz, since all three are read at the same
// position.
void Channels(ScanFileBuilder& file, const QList<float>& mhz, const QStringList& numbers, const QStringList& names)
{
    file.Int32(qint32(mhz.size()));
    for (int i = 0; i < mhz.size(); ++i)
        file.Float(mhz[i]).String(numbers[i]).String(names[i]);
}
}

ScanFileBuilder V8FreeRangeWithLabels()
{
    ScanFileBuilder file = Start(8, QStringLiteral("PC Scanner"), -1, -1);
    file.Double(470.0).Double(480.0).Int32(1).Int32(0);
    file.Int32(0);                       // no channel indices; no channel list for a free range
    file.Float(0.025f);
    Scans(file, {{-90.5f, -88.0f, -60.25f, -91.0f, -100.0f}, {-89.5f, -87.0f, -61.0f, -92.0f, -99.5f}});
    // The label count, then two doubles and a text per label; the second text has a non-ASCII
    // character, which still takes one UTF-16 unit.
    file.Int32(2);
    file.Double(0.125).Double(472.5).String(QStringLiteral("Rx 1"));
    file.Double(0.2).Double(476.125).String(QStringLiteral("B\u00fchne/Left"));
    return file;
}

ScanFileBuilder V8WholeBand()
{
    ScanFileBuilder file = Start(8, QStringLiteral("Receiver 1"), 3, -1);
    file.String(QStringLiteral("G50")).String(QStringLiteral("uhf"));
    file.Double(470.1).Double(470.9).Int32(0).Int32(1);
    // Indices 0, 1 and 2: every channel in the list was scanned, and the single scan has three
    // levels.
    file.Int32(3).Int32(0).Int32(1).Int32(2);
    Channels(file, {470.1f, 470.5f, 470.9f}, {"1", "2", "3"}, {"A", "B", ""});
    file.Float(0.025f);
    Scans(file, {{-80.0f, -70.0f, -95.5f}});
    file.Int32(0);
    return file;
}

ScanFileBuilder V8GroupWithUnscannedChannel()
{
    ScanFileBuilder file = Start(8, QStringLiteral("Receiver 2"), 2, 1);
    // The flags are written as an empty string with count 0; the group name follows only when the
    // group index is not -1, as in V6 and unlike V8WholeBand.
    file.String(QStringLiteral("G50")).String(QString()).String(QStringLiteral("Group 2"));
    file.Double(471.0).Double(472.0).Int32(0).Int32(1);
    // Only positions 0 and 2 are listed, so the middle channel has no level, and the scan below
    // holds two values.
    file.Int32(2).Int32(0).Int32(2);
    Channels(file, {471.0f, 471.5f, 472.0f}, {"01", "02", "03"}, {"", "", ""});
    file.Float(0.0f);
    Scans(file, {{-75.0f, -85.0f}});
    file.Int32(0);
    return file;
}

ScanFileBuilder V7()
{
    ScanFileBuilder file = Start(7, QStringLiteral("Receiver 3"), 1, -1);
    file.String(QStringLiteral("H5")).String(QStringLiteral("upgrade"));
    file.Double(518.0).Double(518.5).Int32(0).Int32(1);
    file.Int32(2).Int32(0).Int32(1);
    Channels(file, {518.0f, 518.5f}, {"1", "2"}, {"", ""});
    file.Float(0.125f);
    // No label count follows the scans: the version 7 and 6 fixtures end here.
    Scans(file, {{-70.0f, -71.0f}, {-72.0f, -73.0f}});
    return file;
}

ScanFileBuilder V6()
{
    ScanFileBuilder file = Start(6, QStringLiteral("Receiver 4"), 1, 0);
    file.String(QStringLiteral("H5")).String(QStringLiteral("Group 1"));
    file.Double(518.0).Double(518.0).Int32(1).Int32(1);
    file.Int32(1).Int32(0);
    Channels(file, {518.0f}, {"1"}, {"Ch 21"});
    file.Float(0.125f);
    Scans(file, {{-66.0f}});
    return file;
}

ScanFileBuilder NoScans()
{
    ScanFileBuilder file = Start(8, QStringLiteral("PC Scanner"), -1, -1);
    file.Double(150.0).Double(1000.0).Int32(0).Int32(0);
    file.Int32(0);
    file.Float(0.05f);
    // An empty list writes only the count 0, with no timestamps or level lists.
    Scans(file, {});
    file.Int32(0);
    return file;
}

QList<QPair<QString, ScanFileBuilder>> All()
{
    return {{QStringLiteral("v8_free_range_labels.sca"), V8FreeRangeWithLabels()},
            {QStringLiteral("v8_whole_band.sca"), V8WholeBand()},
            {QStringLiteral("v8_group_unscanned.sca"), V8GroupWithUnscannedChannel()},
            {QStringLiteral("v7.sca"), V7()},
            {QStringLiteral("v6.sca"), V6()},
            {QStringLiteral("no_scans.sca"), NoScans()}};
}

void FillGoldenSource(FakeScanner* scanner, FakeBandManager* plan)
{
    // Two step sizes, so step index 1 below selects 0.05, the value the writer test expects.
    const int band = plan->AddBand(QStringLiteral("G50"), 470000, 534000, {0.025f, 0.05f});
    plan->m_bands[band].description = QStringLiteral("uhf");
    const int group = plan->AddGroup(band, QStringLiteral("Group 1"), {470.125, 470.5, 471.0}, {"01", "02", "03"});
    // Group 2's single channel, 480.0, appears only when the whole band is written.
    plan->AddGroup(band, QStringLiteral("Group 2"), {480.0}, {"01"});
    // Only channel 1 of Group 1 gets a name; the writer test reads the other two back as "--".
    plan->m_bands[band].groups[group].channels[1].name = QStringLiteral("TV 21");

    scanner->m_pBandManager = plan;
    scanner->m_strScannerName = QStringLiteral("KT7 Rx 1 A");
    scanner->m_nBand = band;
    scanner->m_nGroup = group;
    scanner->m_nStepIndex = 1;
    scanner->m_stepSizes = {0.025f, 0.05f};
    // Positions 0 and 2 of Group 1, that is 470.125 and 471.0, the ends of the range set below.
    scanner->m_channels = {0, 2};
    scanner->m_dMinMHz = 470.125;
    scanner->m_dMaxMHz = 471.0;
    scanner->m_nChannelized = 1;
    scanner->m_bAttenuatorOn = true;
    // Two scans ten seconds apart, each with one level per scanned channel, so two values each.
    scanner->AddScan(FirstScanTicks, {-81.5f, -77.25f});
    scanner->AddScan(FirstScanTicks + TenSeconds, {-82.0f, -76.0f});
    scanner->m_labels = {CFrequencyLabel(470.5, 0.125, QStringLiteral("Mic 3")),
                         CFrequencyLabel(471.0, 0.125, QStringLiteral("IEM 1"))};
}
}
