/*
 * Makes the single scan-file prototype on first request and destroys it with the plug-in. Each
 * CreateTool call returns a new tool's component interface.
 */
#include "ScanFilePlugin.h"

#include "CScanFilePrototype.h"
#include "CScanFileTool.h"

ScanFilePlugin::~ScanFilePlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* ScanFilePlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CScanFilePrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> ScanFilePlugin::GetToolClassIds()
{
    return {CLSID_ScanFileTool};
}

IZarvoComponent* ScanFilePlugin::CreateTool(const QString&, int)
{
    return (new CScanFileTool)->GetComponentInterface();
}
