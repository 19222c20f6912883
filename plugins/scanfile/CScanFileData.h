#pragma once

#include "CFrequencyLabel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Everything a scan file holds, field by field. The reader fills a fresh
// record, which the scan-file tool takes over only when the whole file was
// valid. The member names are those of the tool's load log.
class CScanFileData
{
public:
    int m_nVersion = 0;
    QString m_sSourceName;
    // -1: a free frequency range (band), the whole band or no band (group).
    int m_nBand = -1;
    int m_nGroup = -1;
    QString m_sBand;
    QString m_sFlags;
    QString m_sGroup;
    double m_dMinFrequency = 0.0;
    double m_dMaxFrequency = 0.0;
    int m_nAttenuation = 0;
    int m_nChannelizedData = 0;
    // Positions in the channel list below of the channels that were scanned.
    QVector<int> m_vnChannelIndices;
    // The band plan's excerpt, position by position (MHz, number text, name).
    QVector<float> m_vfChannelFrequencies;
    QStringList m_channelNumbers;
    QStringList m_channelNames;
    float m_fStepSize = 0.0f;
    // One time stamp (100 ns ticks since 1601) and one level list (dBm) per scan.
    QVector<qint64> m_scanTimes;
    QVector<QVector<float>> m_scanLevels;
    QList<CFrequencyLabel> m_labels;
};
