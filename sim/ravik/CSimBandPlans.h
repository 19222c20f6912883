#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The simulated receivers' frequency plans, read from the KT7 band files of a
// folder: the band name of the first line and the group and channel lines.
class CSimBandPlans
{
public:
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
        QList<Channel> channels;
    };
    struct Band
    {
        QString name;
        QList<Group> groups;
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
