#pragma once

#include "CComponentControl.h"
#include "IZarvoComponentPlugin.h"

#include <QObject>

// Plug-ins a test or benchmark owns are deleted one by one, and prototypes
// that hold each other's interfaces (a link and its listeners, say) would
// release into one already gone. Shutting every prototype down first lets
// them all let go while all still exist; deleting them later shuts down again,
// which finds nothing left to release.
inline void ShutdownPrototypes(const QObjectList& plugins)
{
    for (QObject* object : plugins)
        if (auto* plugin = qobject_cast<IZarvoComponentPlugin*>(object))
            if (IZarvoComponent* prototype = plugin->GetPrototypeComponent())
                static_cast<CComponentControl::XZarvoComponent*>(prototype)->m_pOwner->Shutdown();
}
