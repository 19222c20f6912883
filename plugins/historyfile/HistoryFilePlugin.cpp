/*
 * The Qt plug-in entry for history files. GetPrototypeComponent makes one prototype on its first
 * call, and the destructor destroys it through its component interface. CreateTool returns a new
 * tool on every call.
 */
#include "HistoryFilePlugin.h"

#include "CHistoryFilePrototype.h"
#include "CHistoryFileTool.h"

HistoryFilePlugin::~HistoryFilePlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* HistoryFilePlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CHistoryFilePrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> HistoryFilePlugin::GetToolClassIds()
{
    return {CLSID_HistoryFileTool};
}

IZarvoComponent* HistoryFilePlugin::CreateTool(const QString&, int)
{
    return (new CHistoryFileTool)->GetComponentInterface();
}
