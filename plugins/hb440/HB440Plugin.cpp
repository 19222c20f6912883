/*
 * Creates the hub prototype on first request and destroys it through its component interface with
 * the plug-in; every tool request builds a new hub tool.
 */
#include "HB440Plugin.h"

#include "CHB440Prototype.h"
#include "CHB440Tool.h"
#include "HB440Ids.h"

HB440Plugin::~HB440Plugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* HB440Plugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CHB440Prototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> HB440Plugin::GetToolClassIds()
{
    return {CLSID_HB440Tool};
}

IZarvoComponent* HB440Plugin::CreateTool(const QString&, int)
{
    return (new CHB440Tool)->GetComponentInterface();
}
