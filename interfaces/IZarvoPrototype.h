#pragma once

#include "CComponentInfo.h"
#include "IZarvoInterface.h"

#include <QString>

class IZarvoComponent;

// Marks a component as a plug-in's prototype; registered under
// IID_IZarvoPrototype, named "ZarvoPrototype".
class IZarvoPrototype : public IZarvoInterface
{
public:
    virtual CComponentInfo GetComponentInfo() = 0;
    // Do the plug-in's tools provide (kind bit 0 set) or accept iid?
    virtual bool SupportsInterface(GUID iid, int kind) = 0;
    // One of the plug-in's tools, created through the framework, or null.
    virtual IZarvoComponent* CreateTool(const QString& name, int location) = 0;
    // Called once after all plug-ins are loaded and the main window is shown.
    virtual bool Start() = 0;
};
