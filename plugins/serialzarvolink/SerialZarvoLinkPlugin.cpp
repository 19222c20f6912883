/*
 * Hands the framework the shared prototype, created on first request, and makes bare serial tools;
 * destroying the plug-in destroys the prototype's component.
 */
#include "SerialZarvoLinkPlugin.h"

#include "CSerialZarvoLinkTool.h"
#include "CZarvoLinkPrototype.h"
#include "SerialLinkIds.h"

SerialZarvoLinkPlugin::~SerialZarvoLinkPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* SerialZarvoLinkPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = CZarvoLinkPrototype::Instance();
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> SerialZarvoLinkPlugin::GetToolClassIds()
{
    return {CLSID_SerialZarvoLinkTool};
}

IZarvoComponent* SerialZarvoLinkPlugin::CreateTool(const QString&, int)
{
    return (new CSerialZarvoLinkTool)->GetComponentInterface();
}
