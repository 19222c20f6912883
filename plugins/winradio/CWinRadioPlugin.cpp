/*
 * Gives the framework one prototype, made on first request and destroyed through its component
 * interface with the plug-in, and a fresh scanner tool per CreateTool call, whatever the name and
 * location.
 */
#include "CWinRadioPlugin.h"

#include "CWinRadioPrototype.h"
#include "CWinRadioTool.h"
#include "WinRadioIds.h"

CWinRadioPlugin::~CWinRadioPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* CWinRadioPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype)
        m_pPrototype = new CWinRadioPrototype;
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> CWinRadioPlugin::GetToolClassIds()
{
    return {CLSID_WinRadioTool};
}

IZarvoComponent* CWinRadioPlugin::CreateTool(const QString&, int)
{
    return (new CWinRadioTool)->GetComponentInterface();
}
