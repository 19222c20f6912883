#pragma once

#include "IZarvoInterface.h"

// An HB440/HB220 hub tool.
class IHB440Tool : public IZarvoInterface
{
public:
    // Runs the hub's settings dialog modally; true when it was accepted.
    virtual bool ShowConnectionOptions() = 0;
};
