#pragma once

#include "KelmoratFrequency.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One frequency of an on-air list as a solution file carries it.
class OnAirListLine
{
public:
    KelmoratFrequency frequency;
    QString series;
    QString band;
    QString txPower;
};

// What an import takes from a solution file: the lines the series catalogue
// accepts, in file order, and whether any line was refused.
class OnAirListImport
{
public:
    QList<OnAirListLine> lines;
    bool faulty = false;
};

// Whether an import reads the file as the older three-field form (".sol",
// case ignored); every other name reads as ".sl2".
bool IsThreeFieldSolutionName(const QString& fileName);

// Reads a solution file's bytes (Latin-1, the encoding the files are written
// in) against the process-wide series catalogue under the rule ruleName. A
// line must name a series and band of the catalogue, a frequency the band
// holds and (".sl2") a power the band offers; a ".sol" line takes the band's
// lowest power. Blank lines are skipped; every other refused line marks the
// import faulty.
OnAirListImport ReadOnAirList(const QByteArray& bytes, bool threeFields, const QString& ruleName);

// The ".sl2" text of the lines: "kHz,series,band,power" with CR LF, Latin-1.
QByteArray WriteOnAirList(const QList<OnAirListLine>& lines);
