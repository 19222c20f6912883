#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

// One channel of a generic band.
struct CGenericBandChannel
{
    int kHz = 0;
    QString number;
};

// One group of a generic band; never kept without channels.
struct CGenericBandGroup
{
    QString name;
    QList<CGenericBandChannel> channels;
};

// One band of a generic band file ("*.gen").
class CGenericBand
{
public:
    // Reads the file into this fresh band; the alias list is emptied first and
    // receives the band's other names.
    bool Read(const QString& path, QStringList& aliases);
    // The same from an open text device.
    bool Read(QIODevice& device, QStringList& aliases);

    QString GetDescription() const { return m_strDescription; }

    QString m_strSeries;
    QString m_strName;
    QString m_strDescription;
    QList<CGenericBandGroup> m_groups;
    // kHz -> (group name, channel number); where a frequency stands in several
    // groups the last of them in the file names it.
    QMap<int, QPair<QString, QString>> m_frequencyMap;
    // The keys of the frequency map as MHz, ascending.
    QVector<float> m_allFrequencies;
};
