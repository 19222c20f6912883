/*
 * Gives the host a notes prototype, created on first request, the notes tool's class id and new
 * notes tools, each as its component interface. The prototype lives until the plug-in is
 * destroyed.
 */
#include "NotesPlugin.h"

#include "CNotesPrototype.h"
#include "CNotesTool.h"

NotesPlugin::~NotesPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* NotesPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CNotesPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> NotesPlugin::GetToolClassIds()
{
    return {CLSID_NotesTool};
}

IZarvoComponent* NotesPlugin::CreateTool(const QString&, int)
{
    return (new CNotesTool)->GetComponentInterface();
}
