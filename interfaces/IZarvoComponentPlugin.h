#pragma once

#include "GUID.h"
#include "IZarvoComponent.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"

#include <QList>
#include <QObject>
#include <QString>

// The second base of every linked-in plug-in object (a QObject).
class IZarvoComponentPlugin
{
public:
    virtual ~IZarvoComponentPlugin() = default;

    // Shared by all plug-ins: the prototype object the prototype component
    // registered; null when any step gives null.
    virtual IZarvoPrototype* GetPrototype()
    {
        IZarvoComponent* component = GetPrototypeComponent();
        if (!component)
            return nullptr;
        return dynamic_cast<IZarvoPrototype*>(component->GetInterface(IID_IZarvoPrototype));
    }
    // The plug-in's prototype, created on the first call and kept for the run.
    virtual IZarvoComponent* GetPrototypeComponent() = 0;
    // The class ids of the tools this plug-in creates.
    virtual QList<GUID> GetToolClassIds() = 0;
    virtual IZarvoComponent* CreateTool(const QString& name, int location) = 0;
};

Q_DECLARE_INTERFACE(IZarvoComponentPlugin, "com.zarvo.ZVT.ComponentPlugin/1.0")
