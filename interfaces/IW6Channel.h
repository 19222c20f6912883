#pragma once

#include "IZarvoInterface.h"

#include <QString>

// A snapshot of one W6 receiver channel of a hub, for status views and rows.
class CW6ChannelInfo
{
public:
    // Indices of m_meters: the lit segments of the hub's meter parameters.
    enum
    {
        MeterAudio = 0,
        MeterRfA = 1,
        MeterRfB = 2,
        MeterAntennaA = 3,
        MeterAntennaB = 4,
        MeterBattery = 5, // -1 without a battery reading
        MeterCount = 6
    };

    // Equal when what a status view shows of the receiver is: the antenna
    // indicators, the band plan's texts, the frequency and the user sort key
    // do not count.
    bool operator==(const CW6ChannelInfo& other) const
    {
        return m_strName == other.m_strName && m_meters[MeterAudio] == other.m_meters[MeterAudio] &&
               m_meters[MeterRfA] == other.m_meters[MeterRfA] && m_meters[MeterRfB] == other.m_meters[MeterRfB] &&
               m_meters[MeterBattery] == other.m_meters[MeterBattery] && m_nBand == other.m_nBand &&
               m_nGroup == other.m_nGroup && m_nChannel == other.m_nChannel && m_fSquelch == other.m_fSquelch &&
               m_bLocked == other.m_bLocked;
    }
    bool operator!=(const CW6ChannelInfo& other) const { return !(*this == other); }

    QString m_strName;
    int m_meters[MeterCount] = {};
    // Band code (hub parameter 21), group and channel indices.
    int m_nBand = 0;
    int m_nGroup = 0;
    int m_nChannel = 0;
    // The band plan's names; empty where it has none.
    QString m_strBandName;
    QString m_strGroupName;
    QString m_strChannelName; // such as a TV channel
    QString m_strChannelNumber;
    float m_fFrequency = 0.0f; // MHz; 0 where the plan has none
    float m_fSquelch = 0.0f;   // dB
    bool m_bLocked = false;
    QString m_strSortKey; // the receiver's user sort key
};

// One W6 receiver channel of a hub tool, for the W6 status view. The name
// is the hub channel, "0" to "15".
class IW6Channel : public IZarvoInterface
{
public:
    virtual void GetChannelInfo(CW6ChannelInfo* out) = 0;
    // Opens the receiver's properties dialog (and programs what it accepts).
    virtual void ShowProperties() = 0;
    // An empty text.
    virtual QString GetExtraText(int index) = 0;
};
