/*
 * Serves the Device Manager to the framework. It keeps one prototype, created on first request and
 * destroyed through its component interface with the plug-in. Each CreateTool call returns a new
 * parentless CSummaryTool.
 */
#include "SummaryPlugin.h"

#include "CSummaryPrototype.h"
#include "CSummaryTool.h"

SummaryPlugin::~SummaryPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* SummaryPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CSummaryPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> SummaryPlugin::GetToolClassIds()
{
    return {CLSID_SummaryTool};
}

IZarvoComponent* SummaryPlugin::CreateTool(const QString&, int)
{
    return (new CSummaryTool)->GetComponentInterface();
}
