/*
 * Hands the framework one lazily created CCalvexPrototype through its component interface, reports
 * a single tool class id, and builds a new CCalvexTool on every CreateTool call.
 */
#include "CalvexPlugin.h"

#include "CCalvexPrototype.h"
#include "CCalvexTool.h"

CalvexPlugin::~CalvexPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* CalvexPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CCalvexPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> CalvexPlugin::GetToolClassIds()
{
    return {CLSID_CalvexTool};
}

IZarvoComponent* CalvexPlugin::CreateTool(const QString&, int)
{
    return (new CCalvexTool)->GetComponentInterface();
}
