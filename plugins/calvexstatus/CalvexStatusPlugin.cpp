/*
 * Lends the framework a single prototype, made on first request and destroyed with the plug-in,
 * and builds a new status tool for each CreateTool call, ignoring its name and location.
 */
#include "CalvexStatusPlugin.h"

#include "CCalvexStatusPrototype.h"
#include "CCalvexStatusTool.h"

CalvexStatusPlugin::~CalvexStatusPlugin()
{
    // Destroyed through its component interface rather than deleted directly.
    if (m_pPrototype)
        m_pPrototype->GetComponentInterface()->Destroy();
}

IZarvoComponent* CalvexStatusPlugin::GetPrototypeComponent()
{
    if (!m_pPrototype) {
        m_pPrototype = new CCalvexStatusPrototype;
        m_pPrototype->setObjectName(QStringLiteral("CalvexStatusPlugin::s_calvexStatusPrototype"));
    }
    return m_pPrototype->GetComponentInterface();
}

QList<GUID> CalvexStatusPlugin::GetToolClassIds()
{
    return {CLSID_CalvexStatusTool};
}

IZarvoComponent* CalvexStatusPlugin::CreateTool(const QString&, int)
{
    auto* tool = new CCalvexStatusTool;
    tool->setObjectName(QStringLiteral("CalvexStatusPlugin::tool"));
    return tool->GetComponentInterface();
}
