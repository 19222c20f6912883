/*
 * Builds the plug-in's prototype on first use and makes FakeTools on request, sharing the
 * plug-in's call log with both. The prototype and each tool take the first tool class id when any
 * are given.
 */
#include "FakePlugin.h"

FakePlugin::FakePlugin(const QString& name, int sortOrder, const QList<GUID>& toolClassIds, QStringList* callLog)
    : m_strName(name)
    , m_nSortOrder(sortOrder)
    , m_toolClassIds(toolClassIds)
    , m_pCallLog(callLog)
{
}

FakePlugin::~FakePlugin() = default;

FakePrototype* FakePlugin::Prototype()
{
    // Later calls return the same prototype, so settings a test makes on it stay.
    if (!m_prototype) {
        m_prototype = std::make_unique<FakePrototype>();
        m_prototype->Description().m_nSortOrder = m_nSortOrder;
        m_prototype->Description().m_strDisplayName = m_strName;
        if (!m_toolClassIds.isEmpty())
            m_prototype->m_toolClassId = m_toolClassIds.first();
        m_prototype->m_pCallLog = m_pCallLog;
        m_prototype->m_strLogName = m_strName;
    }
    return m_prototype.get();
}

IZarvoComponent* FakePlugin::GetPrototypeComponent()
{
    return Prototype()->GetComponentInterface();
}

IZarvoComponent* FakePlugin::CreateTool(const QString& name, int)
{
    // The tool is listed in m_tools but not deleted here; m_prepareTool runs after the defaults
    // are set, so it can change them.
    auto* tool = new FakeTool;
    if (!m_toolClassIds.isEmpty())
        tool->SetClassId(m_toolClassIds.first());
    tool->Description().m_strDisplayName = m_strName + QStringLiteral(" tool");
    tool->m_pCallLog = m_pCallLog;
    // The tool logs under the name the framework passed, while the prototype logs under the
    // plug-in's name.
    tool->m_strLogName = name;
    if (m_prepareTool)
        m_prepareTool(tool);
    m_tools.append(tool);
    return tool->GetComponentInterface();
}
