/*
 * Provides the plug-in's entry points. The prototype is made on the first request, kept, and
 * destroyed through its component interface when the plug-in is destroyed; CreateTool makes a new,
 * unbound CW6Tool and ignores its name and location.
 */
#include "W6Plugin.h"

#include "CW6Prototype.h"
#include "CW6Tool.h"
#include "W6Ids.h"

W6Plugin::~W6Plugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* W6Plugin::GetPrototypeComponent()
{
    // Later calls return the same prototype.
    if (!m_pPrototype)
        m_pPrototype = new CW6Prototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> W6Plugin::GetToolClassIds()
{
    return {CLSID_W6Tool};
}

IZarvoComponent* W6Plugin::CreateTool(const QString&, int)
{
    return (new CW6Tool)->GetComponentInterface();
}
