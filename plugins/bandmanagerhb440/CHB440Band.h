#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

class QIODevice;

// One channel of a W6 band.
struct CHB440BandChannel
{
    float mhz = 0;
    QString number;
    QString label;
    // Position in its group in file order: the hardware code.
    int code = 0;
};

// One group of a W6 band, channels ascending by MHz.
struct CHB440BandGroup
{
    QString name;
    // Position among the file's groups: the hardware code.
    int code = 0;
    QList<CHB440BandChannel> channels;
    // The first channel wins.
    QMap<QString, int> numberMap;
};

// One band of an HB440/W6 band file ("*.bnd"); its id is its band key.
class CHB440Band
{
public:
    // Reads the file into this fresh band.
    bool Read(const QString& path);
    bool Read(QIODevice& device);

    int m_nId = -1;
    QString m_strName;
    QList<CHB440BandGroup> m_groups;
    // Index of the divider group, -1 when none; groups from it on are of
    // kind 4.
    int m_nDivider = -1;
    // (group, channel) per distinct frequency, ascending.
    QVector<QPair<int, int>> m_allFrequencies;
    // kHz -> (group, channel); the last group holding a frequency names it.
    QMap<int, QPair<int, int>> m_frequencyMap;
    // The first group wins.
    QMap<QString, int> m_groupNameMap;
};
