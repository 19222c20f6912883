/*
 * Hands the host one prototype component, made on first request and kept; the destructor destroys
 * that prototype through its component interface, and no tools are offered.
 */
#include "RavikPlugin.h"

#include "CRavikPrototype.h"

RavikPlugin::~RavikPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* RavikPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CRavikPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> RavikPlugin::GetToolClassIds()
{
    return {};
}

IZarvoComponent* RavikPlugin::CreateTool(const QString&, int)
{
    return nullptr;
}
