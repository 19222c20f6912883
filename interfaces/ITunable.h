#pragma once

#include "IZarvoInterface.h"

#include <QString>

// One receiver channel that can be read and tuned. Registered under
// IID_ITunable. Frequencies in MHz except Tune's kHz. The slots keep this order.
class ITunable : public IZarvoInterface
{
public:
    virtual QString GetChannelName() = 0;
    virtual double GetFrequency() = 0;
    // The receiver's channel width in MHz (0.125).
    virtual double GetBandwidth() = 0;
    // Selected in the Device Manager.
    virtual bool IsSelected() = 0;
    // The series as the coordination engine names it.
    virtual QString GetSeriesName() = 0;
    virtual QString GetBandName() = 0;
    virtual void GetGroupChannel(QString* group, QString* channel) = 0;
    // Tunes to kHz, by group and channel where the band plan knows them; a
    // group or channel that is empty or begins with "-" counts as none.
    virtual void Tune(int kHz, const QString& group, const QString& channel) = 0;
    // High power for level 1, normal otherwise (where the receiver has it).
    virtual void SetTransmitterPower(int level) = 0;
    // The name of the receiver box.
    virtual QString GetDeviceName() = 0;
    // The channel's place in the Device Manager order.
    virtual QString GetSortKey() = 0;
};
