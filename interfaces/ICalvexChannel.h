#pragma once

#include "IZarvoInterface.h"

#include <QString>

// A snapshot of one KT7 receiver channel. Unset numbers read -1, 0 or
// 0xFFFFFF as listed; texts are empty. Equality ignores the user sort key, so
// a view repaints only when something it shows changed.
class CCalvexChannelInfo
{
public:
    QString name;
    int audioLevel = -1;
    // RF segments 0-6 of each antenna, -1 without a value.
    int rssiA = -1;
    int rssiB = -1;
    int antenna = 0;
    int mute = -1;
    // 0 none or outside the band, 1 the whole band, 2 two ranges inside it.
    int bandLimitState = 0;
    QString band;
    // "--" when unknown.
    QString group;
    // "--" when unknown.
    QString channelNumber;
    QString channelName;
    int txBat = -1;
    int txBatMins = -1;
    QString txChangeBat;
    int txExtDc = -1;
    // Blink phase of the external-power indicator.
    bool txExtDcPhase = false;
    // kHz.
    int frequency = 0;
    int squelch = 0xFFFFFF;
    int frontPanelLock = -1;
    int txGain = 0xFFFFFF;
    int txTrim = -1;
    int txPower = -1;
    int txLock = -1;
    int txBatType = 0;
    QString userSortKey;
    // Blank for an unknown transmitter.
    QString txType;

    bool operator==(const CCalvexChannelInfo& other) const
    {
        return name == other.name && audioLevel == other.audioLevel && rssiA == other.rssiA &&
               rssiB == other.rssiB && antenna == other.antenna && mute == other.mute &&
               bandLimitState == other.bandLimitState && band == other.band && group == other.group &&
               channelNumber == other.channelNumber && channelName == other.channelName && txBat == other.txBat &&
               txBatMins == other.txBatMins && txChangeBat == other.txChangeBat && txExtDc == other.txExtDc &&
               txExtDcPhase == other.txExtDcPhase && frequency == other.frequency && squelch == other.squelch &&
               frontPanelLock == other.frontPanelLock && txGain == other.txGain && txTrim == other.txTrim &&
               txPower == other.txPower && txLock == other.txLock && txBatType == other.txBatType &&
               txType == other.txType;
    }
    bool operator!=(const CCalvexChannelInfo& other) const { return !(*this == other); }
};

// One channel of a KT7 receiver box, registered under IID_ICalvexChannel; the
// interface name is the channel index ("0" or "1").
class ICalvexChannel : public IZarvoInterface
{
public:
    virtual CCalvexChannelInfo GetChannelInfo() = 0;
    // The channel property dialog (refused while the channel scans).
    virtual void ShowProperties() = 0;
    // Whether ShowProperties opens the dialog now: not while the receiver's
    // values are unknown or it does not answer, when it does nothing.
    virtual bool CanShowProperties() = 0;
};
