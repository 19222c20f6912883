/*
 * Exposes the About plug-in to the host: it creates the prototype on first request, reuses it
 * afterwards, and destroys it through its component interface when the plug-in goes.
 */
#include "AboutPlugin.h"

#include "CAboutPrototype.h"

AboutPlugin::~AboutPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* AboutPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CAboutPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> AboutPlugin::GetToolClassIds()
{
    return {GUID{}};
}

IZarvoComponent* AboutPlugin::CreateTool(const QString&, int)
{
    return nullptr;
}
