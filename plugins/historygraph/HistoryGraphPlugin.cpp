/*
 * Creates the plug-in's prototype on first request and destroys it through its component interface
 * when the plug-in goes, and makes a new history-graph tool on each CreateTool call.
 */
#include "HistoryGraphPlugin.h"

#include "CHistoryGraphPrototype.h"
#include "CHistoryGraphTool.h"

HistoryGraphPlugin::~HistoryGraphPlugin()
{
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* HistoryGraphPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype) {
        m_pPrototype = new CHistoryGraphPrototype;
        m_pPrototype->setObjectName(QStringLiteral("HistoryGraphPlugin::s_historyGraphProtoType"));
    }
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> HistoryGraphPlugin::GetToolClassIds()
{
    return {CLSID_HistoryGraphTool};
}

// Name and location are not used here.
IZarvoComponent* HistoryGraphPlugin::CreateTool(const QString&, int)
{
    auto* tool = new CHistoryGraphTool;
    tool->setObjectName(QStringLiteral("HistoryGraphPlugin::tool"));
    return tool->GetComponentInterface();
}
