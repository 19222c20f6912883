#pragma once

#include "KelmoratFrequency.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class ITunable;
class IScanner;
class IZarvoComponent;

// The value records the coordination model, its pages and the engine client
// exchange. Plain values: copying copies every field.

// One device request of an engine run.
class KelmoratDevice
{
public:
    // The engine rule a request uses.
    enum CompatibilityLevel
    {
        Unspecified = -1,
        MoreRobust = 0,
        Standard = 1,
        MoreFrequencies = 2
    };

    QString series;
    QString band;
    CompatibilityLevel level = Unspecified;
    QList<KelmoratFrequency> existing;
    int requested = 0;
    QString txPower;
};

// "More Robust", "Standard", "More Frequencies"; "Unspecified" for any other value.
QString CompatibilityLevelText(int level);
// "robust", "median", "quantity" (the engine's rule names); empty for any other value.
QString CompatibilityLevelKey(int level);
// -1 when the key or text is none of the three (case matters).
KelmoratDevice::CompatibilityLevel CompatibilityLevelFromKey(const QString& key);
KelmoratDevice::CompatibilityLevel CompatibilityLevelFromText(const QString& text);

// One device entry of a solution; also an entry of the model's current
// device results.
class KelmoratDeviceResult
{
public:
    QString series;
    QString band;
    QString rule;
    QString txPower;
    QList<KelmoratFrequency> frequencies;
    int requested = 0;
};

// One solution: a device entry per request line of the engine's result.
using KelmoratResult = QList<KelmoratDeviceResult>;

// One conflict group of the engine's analysis report.
class KelmoratConflict
{
public:
    QString heading;
    QStringList lines;
};

// A networked receiver channel the wizard may program. The tunable pointer
// (one reference held) is nulled when its component is removed; the
// component pointer is only ever compared.
class KelmoratReceiver
{
public:
    // Equal in every field but the assignment, the flags and the sort key.
    bool operator==(const KelmoratReceiver& other) const;
    bool operator!=(const KelmoratReceiver& other) const { return !(*this == other); }

    QString series;
    QString band;
    QString channelName;
    QString deviceName;
    int kHz = 0;
    QString group;
    QString channel;
    // Position in the frequency setup page's assignments; -1 none.
    int assignment = 0;
    // Takes part in the coordination (the Analyze/Synthesize column).
    bool participates = false;
    // Set when the entry is built; nothing reads it.
    bool secondFlag = false;
    QString sortKey;
    ITunable* tunable = nullptr;
    IZarvoComponent* component = nullptr;
};

// By series name, then by sort key: receivers grouped by series, each series
// in Device Manager order.
bool LessByReceiverSortKey(const KelmoratReceiver& a, const KelmoratReceiver& b);

// A TV channel of the country's plan.
class KelmoratTVChannel
{
public:
    enum Type
    {
        Analog = 0,
        Digital = 1,
        PublicSafety = 2
    };

    int type = Analog;
    // Occupied: only active channels go to the engine.
    bool active = false;
    int number = 0;
    int strength = 0;
    QString firstText;
    QString secondText;
    KelmoratFrequency frequency;
};

// A channel by its frequency and its name or number text.
class KelmoratChannel
{
public:
    bool operator==(const KelmoratChannel& other) const { return kHz == other.kHz && channel == other.channel; }

    int kHz = 0;
    QString channel;
};

// The group scan's result for one group of a band.
class KelmoratGroupResult
{
public:
    // Position of the group in the band plan's group list.
    int groupIndex = 0;
    QString group;
    QString series;
    QString band;
    QVector<KelmoratChannel> channels;
};

// Settings of one row of the system synthesis selection.
class KelmoratSelectionSetting
{
public:
    int row = 0;
    QString txPower;
    // CompatibilityLevelKey of the row's level.
    QString levelKey;
};

// The key under which synthesis rows merge into one device request.
class KelmoratDeviceKey
{
public:
    // Series, then band, then transmit power, each in text order.
    bool operator<(const KelmoratDeviceKey& other) const;
    bool operator==(const KelmoratDeviceKey& other) const;

    QString series;
    QString band;
    QString txPower;
};

// A frequency on the air, entered by hand or found by a scan.
class KelmoratOnAirFrequency
{
public:
    QString series;
    QString band;
    QString txPower;
    KelmoratFrequency frequency;
    int strength = 0;
    // Sent to the engine as an existing frequency of this series, band and power.
    bool avoid = false;
};

// A fixed frequency of the manual on-air page; the frequency's power text is
// the power it was entered with.
class KelmoratFixedFrequency
{
public:
    QString series;
    QString band;
    KelmoratFrequency frequency;
};

// One row of the system synthesis selection.
class KelmoratSynthesisRequest
{
public:
    // "series-band-power-level", substituted in one pass (nothing escaped).
    QString key() const;

    // Kept for the selection page; runs do not read it.
    bool flag = false;
    QString series;
    QString band;
    int channels = 0;
    QString txPower;
    // CompatibilityLevelText of the row's level.
    QString levelText;
};

// One sample of an environment scan.
class KelmoratScanSample
{
public:
    int kHz = 0;
    int level = 0; // whole dBm
};

// The channel scan of one scanner-table entry, written by the scan progress
// page. The scanner pointer is nulled when its component is removed.
class KelmoratChannelScan
{
public:
    QString series;
    QString band;
    // Group index in the scanner's band plan.
    int groupIndex = 0;
    // (channel position in the group, kHz)
    QVector<QPair<int, int>> channels;
    IScanner* scanner = nullptr;
    IZarvoComponent* component = nullptr;
    // Index into channels of the channel found; -1 none.
    int chosenChannel = -1;
};

// The entries of list, in order, of that series (a null series: all, unless a
// band is given) and that band (a null band: any). Null means never assigned;
// an assigned empty text matches only empty names.
QList<KelmoratDeviceResult> FilterDeviceResults(const QList<KelmoratDeviceResult>& list, const QString& series,
                                                const QString& band);
// Every entry holds exactly as many frequencies as it requested.
bool AllDeviceResultsComplete(const QList<KelmoratDeviceResult>& list);
// f joins every entry of the same series, band, power and rule that lacks its
// kHz; when no entry matched, a copy of entry holding f is appended.
void AddFrequencyToDeviceResults(QList<KelmoratDeviceResult>& list, const KelmoratDeviceResult& entry,
                                 const KelmoratFrequency& f);
// Every frequency of f's kHz leaves every entry of the same series and band.
void RemoveFrequencyFromDeviceResults(QList<KelmoratDeviceResult>& list, const KelmoratDeviceResult& entry,
                                      const KelmoratFrequency& f);
// The series names of the entries, each once, in the order they first appear.
QStringList SeriesOfDeviceResults(const QList<KelmoratDeviceResult>& list);

// The meter step 0 to 6 of a level in dBm.
int SignalLevelStep(int level);

Q_DECLARE_METATYPE(KelmoratDevice::CompatibilityLevel)
Q_DECLARE_METATYPE(KelmoratConflict)
Q_DECLARE_METATYPE(KelmoratDeviceResult)
