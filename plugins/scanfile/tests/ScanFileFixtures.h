#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class FakeBandManager;
class FakeScanner;

// Writes scan files field by field, apart from the program's writer, so that
// the reader is tested on bytes it did not make. Every value goes in
// little-endian at its own size; the end of every field is recorded.
class ScanFileBuilder
{
public:
    ScanFileBuilder& Raw(const QByteArray& bytes);
    ScanFileBuilder& Int32(qint32 value);
    ScanFileBuilder& Int64(qint64 value);
    ScanFileBuilder& Float(float value);
    ScanFileBuilder& Double(double value);
    // The count of UTF-16 units, then the units.
    ScanFileBuilder& String(const QString& text);
    // A string with an arbitrary count and the units given.
    ScanFileBuilder& StringWithCount(qint32 count, const QString& units);

    const QByteArray& Bytes() const { return m_bytes; }
    // The byte offsets where a field ends, the last one the file's size.
    const QList<int>& FieldEnds() const { return m_fieldEnds; }

private:
    ScanFileBuilder& Append(const void* data, int size);

    QByteArray m_bytes;
    QList<int> m_fieldEnds;
};

// The fixture files, by name; each builder also gives its field boundaries.
namespace ScanFileFixtures
{
// 2020-01-01 12:00:00 UTC in 100 ns ticks since 1601.
constexpr qint64 FirstScanTicks = 132223248000000000LL;

// Version 8, a free range 470-480 MHz of PC scanner sweeps with two labels.
ScanFileBuilder V8FreeRangeWithLabels();
// Version 8, band 3 scanned as a whole band (group -1), three channels.
ScanFileBuilder V8WholeBand();
// Version 8, band 2 group 1; channel position 1 was not scanned.
ScanFileBuilder V8GroupWithUnscannedChannel();
// Version 7: band flags, no labels.
ScanFileBuilder V7();
// Version 6: no band flags, no labels; group 0.
ScanFileBuilder V6();
// Version 8 without scans or labels.
ScanFileBuilder NoScans();
// All of the above, by file name.
QList<QPair<QString, ScanFileBuilder>> All();

// The scanner and band plan whose writer output is the golden file
// "writer_golden.sca": band 0 group 0 of a two-group plan, two channels of
// three scanned, the second step size, two scans, two labels, the attenuator on.
void FillGoldenSource(FakeScanner* scanner, FakeBandManager* plan);
}
