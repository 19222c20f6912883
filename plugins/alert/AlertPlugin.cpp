/*
 * Exposes the alert plug-in to the framework: one prototype, made on first request and destroyed
 * with the plug-in, and a new Alert Manager tool each time one is asked for.
 */
#include "AlertPlugin.h"

#include "CAlertPrototype.h"
#include "CAlertTool.h"

AlertPlugin::~AlertPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* AlertPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CAlertPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> AlertPlugin::GetToolClassIds()
{
    return {CLSID_AlertTool};
}

IZarvoComponent* AlertPlugin::CreateTool(const QString&, int)
{
    return (new CAlertTool)->GetComponentInterface();
}
