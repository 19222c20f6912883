#pragma once

#include "AlertRecords.h"
#include "IZarvoInterface.h"

#include <vector>

// A device prototype's alert types and the user's thresholds for them (kept
// in the prototype's CAlertFilterMap).
class IAlertMaster : public IZarvoInterface
{
public:
    // In the order the prototype registered them.
    virtual std::vector<CAlertDefinition> GetAlertDefinitions() = 0;
    virtual void SetThreshold(GUID type, bool off, int value) = 0;
    // A type not yet in the map is entered with off false and threshold 0.
    virtual void GetThreshold(GUID type, bool* off, int* value) = 0;
};
