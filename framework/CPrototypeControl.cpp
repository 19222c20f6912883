/*
 * Adds the prototype role to a component. The constructor registers the nested XZarvoPrototype
 * object, which reports component info built from the description and answers interface questions
 * from the tool maps. It forwards CreateTool and Start to virtuals whose defaults return null and
 * true.
 */
#include "CPrototypeControl.h"

#include "InterfaceIds.h"
#include "ZarvoVersion.h"

CPrototypeControl::CPrototypeControl()
{
    m_providedInterfaces.insert(IID_IZarvoPrototype, &m_xZarvoPrototype);
}

CPrototypeControl::~CPrototypeControl() = default;

IZarvoComponent* CPrototypeControl::CreateTool(const QString&, int) { return nullptr; }
bool CPrototypeControl::Start() { return true; }
void CPrototypeControl::AddComponentInfo(CComponentInfo&) {}

IZarvoComponent* CPrototypeControl::XZarvoPrototype::GetComponent()
{
    return m_pPrototype->GetComponentInterface();
}

QString CPrototypeControl::XZarvoPrototype::GetName()
{
    return QStringLiteral("ZarvoPrototype");
}

GUID CPrototypeControl::XZarvoPrototype::GetInterfaceId()
{
    return IID_IZarvoPrototype;
}

CComponentInfo CPrototypeControl::XZarvoPrototype::GetComponentInfo()
{
    const CComponentDescription& description = m_pPrototype->m_description;
    CComponentInfo info;
    info.m_strName = description.m_strDisplayName;
    info.m_strBuildDate = description.m_strBuildDate;
    info.m_version.Parse(QStringLiteral("%1.%2.%3.%4")
                             .arg(description.m_version[0])
                             .arg(description.m_version[1])
                             .arg(description.m_version[2])
                             .arg(description.m_version[3]));
    info.m_nSortOrder = description.m_nSortOrder;
    // Called last, so an override can add to or change any field filled above.
    m_pPrototype->AddComponentInfo(info);
    return info;
}

bool CPrototypeControl::XZarvoPrototype::SupportsInterface(GUID iid, int kind)
{
    // Answers from m_toolProvides and m_toolAccepts, not from the component's own interface maps.
    if (kind & 1)
        return m_pPrototype->m_toolProvides.contains(iid);
    return m_pPrototype->m_toolAccepts.contains(iid);
}

IZarvoComponent* CPrototypeControl::XZarvoPrototype::CreateTool(const QString& name, int location)
{
    return m_pPrototype->CreateTool(name, location);
}

bool CPrototypeControl::XZarvoPrototype::Start()
{
    return m_pPrototype->Start();
}

void CPrototypeControl::SetProgramVersion()
{
    const ZarvoVersion version;
    // The first two parts are fixed and the last two come from ZarvoVersion; until this runs, all
    // four stay 0.
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_version[2] = version.GetPart(2);
    m_description.m_version[3] = version.GetPart(3);
}
