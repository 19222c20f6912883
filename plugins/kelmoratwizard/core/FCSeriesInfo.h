#pragma once

#include "KelmoratFrequency.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The coordination side's view of the engine's series files ("FCSeries.txt",
// "FCUserDefined.txt"): series with their bands (ranges or single
// frequencies) and each band's compatibility rules. Series, bands and rules
// keep the order they were read or added in, so the same catalogue always
// writes the same bytes.
class FCSeriesInfo
{
public:
    class Rule
    {
    public:
        QString name() const { return m_strName; }
        void setName(const QString& name) { m_strName = name; }
        QString power() const { return m_strPower; }
        void setPower(const QString& power) { m_strPower = power; }
        // The power text, "N/A" when it is empty.
        QString txPower() const;
        // Filter selectivity: added to the band's low and high filter edge.
        int edgeLow() const { return m_nEdgeLow; }
        void setEdgeLow(int kHz) { m_nEdgeLow = kHz; }
        int edgeHigh() const { return m_nEdgeHigh; }
        void setEdgeHigh(int kHz) { m_nEdgeHigh = kHz; }
        // Keys (intermodulation order, transmitters): (1, 1) channel spacing,
        // (3, 2), (5, 2), (7, 2), (9, 2) and the three-transmitter (3, 3).
        // 0 for a key without an entry.
        int spacing(int order, int transmitters) const;
        void setSpacing(int kHz, int order, int transmitters);

        // The user-defined file's rule line (no power text).
        QString toText() const;

    private:
        QString m_strName;
        QString m_strPower;
        int m_nEdgeLow = 0;
        int m_nEdgeHigh = 0;
        QMap<QPair<int, int>, int> m_spacings;
    };

    class Band
    {
    public:
        QString name() const { return m_strName; }
        void setName(const QString& name) { m_strName = name; }
        QList<KelmoratFrequency> frequencies() const { return m_frequencies; }
        void setFrequencies(const QList<KelmoratFrequency>& frequencies) { m_frequencies = frequencies; }
        QList<KelmoratFrequencyRange> ranges() const { return m_ranges; }
        void setRanges(const QList<KelmoratFrequencyRange>& ranges) { m_ranges = ranges; }
        int stepSize() const { return m_nStepSize; }
        void setStepSize(int kHz) { m_nStepSize = kHz; }
        // A filter that follows the tuned frequency (false: fixed to the band edges).
        bool tracking() const { return m_bTracking; }
        void setTracking(bool tracking) { m_bTracking = tracking; }

        // Low end of the first range, high end of the last (0 kHz without ranges).
        KelmoratFrequency lowestFrequency() const;
        KelmoratFrequency highestFrequency() const;
        // With single frequencies, whether one has that kHz; otherwise whether
        // a range holds it.
        bool containsFrequency(const KelmoratFrequency& f) const;

        // In the order they were read or added.
        QList<Rule> rules() const { return m_rules; }
        void addRule(const Rule& rule) { m_rules.append(rule); }
        // The power texts of the rules of that name, the most recently added
        // first; only "N/A" when the name is empty or has no rules.
        QStringList transmitPowers(const QString& ruleName) const;
        // The rule of that name with that power; otherwise (no power given, or
        // none has it) the one of the lowest power; an empty rule when the band
        // has no rule of that name.
        Rule rule(const QString& ruleName, const QString& power) const;

        // The user-defined file's band line and its rule lines.
        QString toText() const;

    private:
        QString m_strName;
        QList<KelmoratFrequency> m_frequencies;
        QList<KelmoratFrequencyRange> m_ranges;
        int m_nStepSize = 0;
        bool m_bTracking = false;
        QList<Rule> m_rules;
    };

    // A series whose name is empty stands for a missing one.
    class Series
    {
    public:
        QString name() const { return m_strName; }
        void setName(const QString& name) { m_strName = name; }
        // The band of that name, or an empty band.
        Band band(const QString& name) const;
        bool hasBand(const QString& name) const;
        QList<Band> bands() const { return m_bands; }
        QStringList bandNames() const;
        // Replaces a band of the same name where it stands, else appends.
        void addBand(const Band& band);
        void removeBand(const QString& name);
        // Adds to that band when the series has it.
        void addRule(const QString& bandName, const Rule& rule);

        QString toText() const;

    private:
        int indexOfBand(const QString& name) const;

        QString m_strName;
        QList<Band> m_bands;
    };

    FCSeriesInfo();
    virtual ~FCSeriesInfo();
    FCSeriesInfo(const FCSeriesInfo&) = delete;
    FCSeriesInfo& operator=(const FCSeriesInfo&) = delete;

    // The process-wide catalogue, made on first use.
    static FCSeriesInfo* instance();

    virtual QList<Series> allSeries() const;
    // Read order, each name once.
    virtual QStringList seriesNames() const;
    // The series of that name, or an empty one.
    virtual Series series(const QString& name) const;
    virtual bool hasSeries(const QString& name) const;
    virtual void clear();

    // Adds the series of a series file; an unreadable file adds nothing and
    // malformed lines are skipped. A series or band read again replaces the
    // earlier one.
    void load(const QString& fileName);
    // Writes the catalogue's own series as a user-defined series file, all or
    // nothing: false (old file intact, a warning logged) when the file cannot
    // be written or a name could not be read back by the engine.
    bool save(const QString& fileName) const;

    bool containsFrequency(const QString& series, const QString& band, const KelmoratFrequency& f) const;
    // The first of the band's sub-bands (or the band itself when it has
    // none) that holds f; empty when none does or the series is unknown.
    QString bandFor(const QString& series, const QString& band, const KelmoratFrequency& f) const;

protected:
    // The catalogue's own records, never the combined view of a subclass.
    QStringList ownSeriesNames() const;
    bool ownsSeries(const QString& name) const;
    Series ownSeries(const QString& name) const;
    // Stores the series under its name and appends the name to the order
    // (a name read again stays where it was first read).
    void storeSeries(const Series& series);
    // Replaces the record of a series the catalogue holds; the order stays.
    void replaceSeries(const Series& series);
    void removeSeries(const QString& name);

private:
    QString invalidName() const;

    QHash<QString, Series> m_series;
    QStringList m_names;
};

// The names of the series' bands in FCSeriesInfo::instance that begin with
// band followed by "-", in plain text order.
QStringList SubBandNames(const QString& series, const QString& band);
// The part before the first "-", or the whole name.
QString BaseBandName(const QString& band);
// Lower-cased names in the locale's order.
bool SeriesNameLessThan(const FCSeriesInfo::Series& a, const FCSeriesInfo::Series& b);
bool BandNameLessThan(const FCSeriesInfo::Band& a, const FCSeriesInfo::Band& b);
// By the number before the last two characters of the power texts ("10mW"
// 10, "N/A" 0).
bool PowerLessThan(const FCSeriesInfo::Rule& a, const FCSeriesInfo::Rule& b);

// The settings wizard's slots for the series and bands it passes between its pages.
void SetEditedSeries1(const FCSeriesInfo::Series& series);
FCSeriesInfo::Series EditedSeries1();
void SetEditedSeries2(const FCSeriesInfo::Series& series);
FCSeriesInfo::Series EditedSeries2();
void SetEditedBand1(const FCSeriesInfo::Band& band);
FCSeriesInfo::Band EditedBand1();
void SetEditedBand2(const FCSeriesInfo::Band& band);
FCSeriesInfo::Band EditedBand2();
