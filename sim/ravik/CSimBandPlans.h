#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The simulated receivers' frequency plans, read from the KT7 band files of a
// folder: the band name of the first line, the tuning chunks and steps, and
// the group and channel lines.
class CSimBandPlans
{
public:
    // Frequencies one band may tune to; more are not read.
    static constexpr int MaxTunable = 200000;

    struct Channel
    {
        int code = 0;
        QString number;
        int kHz = 0;
    };
    struct Group
    {
        int code = 0;
        QString name;
        // Ascending in frequency, as the program lists them.
        QList<Channel> channels;

        const Channel* FindByCode(int code) const;
        // The position of a channel number; -1 when the group has none.
        int IndexOfNumber(const QString& number) const;
    };
    struct Band
    {
        QString name;
        QList<Group> groups;
        // Every frequency of the tuning chunks, ascending, each once.
        QList<int> tunableKHz;
        QList<int> stepsKHz;

        const Group* FindByCode(int code) const;
        const Group* FindByName(const QString& name) const;
        // The lowest and highest frequency the band tunes to (its channels'
        // when it has no chunks); false when it has neither.
        bool Range(int* lowKHz, int* highKHz) const;
    };

    // Reads every "*.kt7" file of the folder; a missing folder reads as none.
    // Lines the reader does not know are skipped.
    void Load(const QString& directory);
    // Reads one band file's text; false when it names no band.
    bool AddBandFile(const QString& text);

    bool HasBand(const QString& name) const { return m_bands.contains(name); }
    const Band* FindBand(const QString& name) const;
    QStringList BandNames() const { return m_bands.keys(); }

private:
    QMap<QString, Band> m_bands;
};
