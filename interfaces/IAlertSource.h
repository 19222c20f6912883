#pragma once

#include "AlertRecords.h"
#include "IZarvoInterface.h"

#include <QList>

// A component's alerts now. Called on the GUI thread; a source whose data
// device threads write locks inside the call.
class IAlertSource : public IZarvoInterface
{
public:
    // Every alert that applies now, each with its type and code set; an alert
    // keeps its type and code for as long as its condition lasts.
    virtual QList<CAlertInfo> GetAlerts() = 0;
};
