#pragma once

#include <QString>
#include <QVector>

class IScanner;
class IZarvoComponent;

// One scan target of a scanner: a receiver channel that can scan a band.
// The scanner pointer (not owned) is nulled when its component is removed;
// the component pointer is only ever compared.
class KelmoratBandScanner
{
public:
    QString receiverName;
    QString deviceId;
    IScanner* scanner = nullptr;
    IZarvoComponent* component = nullptr;
    // The band's index in the scanner's own band plan.
    int bandIndex = 0;
    // kHz; empty while the device has not reported them.
    QVector<int> stepSizes;
    int stepIndex = 0;
};

// One entry of the scanner table: the scanners that cover a series and band.
class KelmoratBandScanners
{
public:
    // The position of the first record holding scanner becomes the chosen
    // one; -1 for null or a scanner the entry does not hold.
    void selectScanner(IScanner* scanner);
    // The chosen record's scanner, or null.
    IScanner* chosen() const;

    // Series, then band, in text order, then group index.
    bool operator<(const KelmoratBandScanners& other) const;

    QString series;
    QString band;
    // The group chosen in the scanner selection's group box (0 none chosen).
    int groupIndex = 0;
    QVector<KelmoratBandScanner> scanners;
    // Index into scanners; -1 none.
    int chosenScanner = -1;
    // The catalogue's band the chosen receiver's band matched.
    QString matchedBand;
};
