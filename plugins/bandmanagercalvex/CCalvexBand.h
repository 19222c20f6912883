#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <set>

class QIODevice;

// One channel of a KT7 band.
struct CCalvexBandChannel
{
    int kHz = 0;
    QString number;
    // The TV channel whose raster holds the frequency; empty when none.
    QString tvChannel;
    int code = 0;
};

// One group of a KT7 band, channels ascending by kHz.
struct CCalvexBandGroup
{
    QString name;
    int code = 0;
    QList<CCalvexBandChannel> channels;
    // The first channel wins in both.
    QMap<QString, int> numberMap;
    QMap<int, int> codeMap;
};

// One "#K," line: count frequencies from start in steps of step (kHz). Band
// and group name are kept only for chunks of a combined tuning range.
struct CCalvexTuningChunk
{
    int start = 0;
    int step = 0;
    int count = 0;
    QString bandName;
    QString groupName;
};

// Range name -> the chunks collected for it over all files, in reading order.
using CCalvexTuningRanges = QMap<QString, QList<CCalvexTuningChunk>>;

// One band of the KT7 plan: read from a "*.kt7" file, or a combined tuning
// range joining the chunks of several bands.
class CCalvexBand
{
public:
    // Most frequencies one band may hold, so that a bad file cannot exhaust
    // memory (a UHF band at 5 kHz holds about 100 000).
    static constexpr int kMaxFrequencies = 1 << 18;

    // Reads the file into this fresh band; the alias list receives the band's
    // other names, and chunks of a combined tuning range go to ranges.
    bool Read(const QString& path, QStringList& aliases, CCalvexTuningRanges& ranges);
    bool Read(QIODevice& device, QStringList& aliases, CCalvexTuningRanges& ranges);
    // Builds the combined tuning range; false when it has no chunk or would be
    // too large.
    bool FromTuningRange(const QString& rangeName, const QList<CCalvexTuningChunk>& chunks);

    bool IsTunable(int kHz) const;

    QString m_strName;
    // Empty for a band from a file; the bands a combined range joins.
    std::set<QString> m_contributingBands;
    QString m_strDescription;
    QList<CCalvexBandGroup> m_groups;
    // Ascending, without repeats.
    QVector<int> m_tunableSet;
    // A file band's tunable set; a combined range's frequencies in the order made.
    QVector<int> m_tunableList;
    QVector<int> m_stepSizes;
    QMap<QString, int> m_groupNameMap;
    QMap<int, int> m_groupCodeMap;
};
