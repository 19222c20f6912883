#pragma once

#include "IZarvoInterface.h"

#include <QString>

// One KT7 receiver box as the KT7 prototype drives it during discovery,
// matching and mode switches. Every operation takes the tool's own lock for
// its whole run; none may be called while a network listener delivery waits
// on the caller.
class ICalvexTool : public IZarvoInterface
{
public:
    // The box property dialog; true when the user accepted it.
    virtual bool ShowProperties() = 0;
    // The network client id of the device; -1 for none.
    virtual int GetRavikId() = 0;
    virtual void SetRavikId(int id) = 0;
    virtual bool IsAttached() = 0;
    virtual void SetAttached(bool attach) = 0;
    // HARDWARE_ID as reported; -1 when absent or bad.
    virtual int GetHardwareId() = 0;
    // With program set the id is also sent to the device, followed by a flash.
    virtual void SetHardwareId(int id, bool program) = 0;
    virtual QString GetBandName() = 0;
    virtual void SetBand(const QString& band) = 0;
    virtual QString GetModelName() = 0;
    virtual void SetModelName(const QString& model) = 0;
    // 1 incompatible model, 2 incompatible band.
    virtual void AddIncompatibility(int code) = 0;
    // The device left: detached, keeping only its identity.
    virtual void DeviceLost() = 0;
    virtual bool IsAnyChannelScanning() = 0;
    virtual void SetTransmitterType(int channel, const QString& type) = 0;
    // A blank in place of "UNKNOWN".
    virtual QString GetTransmitterType(int channel) = 0;
};
