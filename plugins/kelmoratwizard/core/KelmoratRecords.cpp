/*
 * Implements the level, ordering and result-list helpers declared with the coordination records.
 * The compatibility-level helpers share two tables with the same order, so once IsLevel has
 * checked a level it can be used directly as an index into both tables. The result-list helpers
 * edit or filter lists of device results by matching series, band, power and rule, and the
 * comparison operators order receivers and device keys by series first.
 */
#include "KelmoratRecords.h"

#include <QObject>

namespace
{
// The engine's rule names are data: never translated.
const char* const LevelKeys[] = {"robust", "median", "quantity"};
// QT_TRANSLATE_NOOP only marks these texts for extraction under the "QObject" context and leaves
// them as English here. CompatibilityLevelText translates them at call time through QObject::tr,
// which looks them up in that same context.
const char* const LevelTexts[] = {QT_TRANSLATE_NOOP("QObject", "More Robust"), QT_TRANSLATE_NOOP("QObject", "Standard"),
                                  QT_TRANSLATE_NOOP("QObject", "More Frequencies")};

// Guards both table lookups: only 0, 1 and 2 are valid indexes into LevelKeys and LevelTexts, so
// Unspecified (-1) and every other int fall outside.
bool IsLevel(int level)
{
    return level >= KelmoratDevice::MoreRobust && level <= KelmoratDevice::MoreFrequencies;
}

// The order in which texts and keys are compared.
const KelmoratDevice::CompatibilityLevel LookupOrder[] = {KelmoratDevice::MoreFrequencies, KelmoratDevice::MoreRobust,
                                                          KelmoratDevice::Standard};
}

QString CompatibilityLevelText(int level)
{
    return IsLevel(level) ? QObject::tr(LevelTexts[level]) : QObject::tr("Unspecified");
}

QString CompatibilityLevelKey(int level)
{
    return IsLevel(level) ? QString::fromLatin1(LevelKeys[level]) : QString();
}

// Tries each level in LookupOrder and returns the first whose key matches exactly, so "median"
// gives Standard while "Median" or an empty key gives Unspecified.
KelmoratDevice::CompatibilityLevel CompatibilityLevelFromKey(const QString& key)
{
    for (KelmoratDevice::CompatibilityLevel level : LookupOrder)
        if (key == CompatibilityLevelKey(level))
            return level;
    return KelmoratDevice::Unspecified;
}

// Compares against the translated texts, so a text produced by CompatibilityLevelText in the
// current language maps back to its level.
KelmoratDevice::CompatibilityLevel CompatibilityLevelFromText(const QString& text)
{
    for (KelmoratDevice::CompatibilityLevel level : LookupOrder)
        if (text == CompatibilityLevelText(level))
            return level;
    return KelmoratDevice::Unspecified;
}

bool KelmoratReceiver::operator==(const KelmoratReceiver& other) const
{
    // The tunable and component pointers are left out too, so a receiver stays equal to its copy
    // after its component is removed and the pointers are nulled.
    return series == other.series && band == other.band && channelName == other.channelName
           && deviceName == other.deviceName && kHz == other.kHz && group == other.group && channel == other.channel
           && tunable == other.tunable;
}

bool LessByReceiverSortKey(const KelmoratReceiver& a, const KelmoratReceiver& b)
{
    // Series decides first, so the sort key only orders receivers within one series; both
    // comparisons use QString's case-sensitive ordering.
    if (a.series != b.series)
        return a.series < b.series;
    return a.sortKey < b.sortKey;
}

bool KelmoratDeviceKey::operator<(const KelmoratDeviceKey& other) const
{
    if (series != other.series)
        return series < other.series;
    if (band != other.band)
        return band < other.band;
    return txPower < other.txPower;
}

bool KelmoratDeviceKey::operator==(const KelmoratDeviceKey& other) const
{
    return series == other.series && band == other.band && txPower == other.txPower;
}

QString KelmoratSynthesisRequest::key() const
{
    return QStringLiteral("%1-%2-%3-%4").arg(series, band, txPower, levelText);
}

QList<KelmoratDeviceResult> FilterDeviceResults(const QList<KelmoratDeviceResult>& list, const QString& series,
                                                const QString& band)
{
    // With a null series, the result is the whole list only when the band is null too; a null
    // series with a band given yields nothing.
    if (series.isNull())
        return band.isNull() ? list : QList<KelmoratDeviceResult>();
    QList<KelmoratDeviceResult> found;
    for (const KelmoratDeviceResult& entry : list)
        if (entry.series == series && (band.isNull() || entry.band == band))
            found.append(entry);
    return found;
}

bool AllDeviceResultsComplete(const QList<KelmoratDeviceResult>& list)
{
    for (const KelmoratDeviceResult& entry : list)
        if (entry.frequencies.size() != entry.requested)
            return false;
    return true;
}

void AddFrequencyToDeviceResults(QList<KelmoratDeviceResult>& list, const KelmoratDeviceResult& entry,
                                 const KelmoratFrequency& f)
{
    // Several entries may share the same series, band, power and rule, and f joins each of them; a
    // new entry is appended only when none matched.
    bool matched = false;
    for (KelmoratDeviceResult& candidate : list) {
        if (candidate.series != entry.series || candidate.band != entry.band || candidate.txPower != entry.txPower
            || candidate.rule != entry.rule)
            continue;
        matched = true;
        if (!candidate.frequencies.contains(f))
            candidate.frequencies.append(f);
    }
    if (!matched) {
        KelmoratDeviceResult added = entry;
        added.frequencies.append(f);
        list.append(added);
    }
}

void RemoveFrequencyFromDeviceResults(QList<KelmoratDeviceResult>& list, const KelmoratDeviceResult& entry,
                                      const KelmoratFrequency& f)
{
    // Only series and band are compared, so f leaves the entries of every power and rule in that
    // series and band.
    for (KelmoratDeviceResult& candidate : list)
        if (candidate.series == entry.series && candidate.band == entry.band)
            candidate.frequencies.removeAll(f);
}

QStringList SeriesOfDeviceResults(const QList<KelmoratDeviceResult>& list)
{
    QStringList series;
    for (const KelmoratDeviceResult& entry : list)
        if (!series.contains(entry.series))
            series.append(entry.series);
    return series;
}

int SignalLevelStep(int level)
{
    const int thresholds[] = {-95, -90, -85, -80, -75, -50};
    int step = 0;
    // Counts how many thresholds the level reaches: -87 passes -95 and -90 but not -85, giving
    // step 2; anything below -95 gives 0, and -50 or above gives 6.
    while (step < 6 && level >= thresholds[step])
        ++step;
    return step;
}
