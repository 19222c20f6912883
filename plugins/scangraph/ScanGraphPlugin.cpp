/*
 * Creates one prototype on first request, reuses it on later requests and destroys it through its
 * component interface with the plug-in. Each CreateTool call makes a new plot tool.
 */
#include "ScanGraphPlugin.h"

#include "CScanGraphPrototype.h"
#include "CScanGraphTool.h"

ScanGraphPlugin::~ScanGraphPlugin()
{
    // Null when no prototype was ever requested.
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* ScanGraphPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CScanGraphPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> ScanGraphPlugin::GetToolClassIds()
{
    return {CLSID_ScanGraphTool};
}

IZarvoComponent* ScanGraphPlugin::CreateTool(const QString&, int)
{
    return (new CScanGraphTool)->GetComponentInterface();
}
