#include "CBandManagerConnection.h"

#include "CCalvexTool.h"
#include "InterfaceIds.h"

CBandManagerConnection::CBandManagerConnection(CCalvexTool* tool, IBandManager* plan)
    : m_pTool(tool)
    , m_pPlan(plan)
{
}

void CBandManagerConnection::Rebuild()
{
    // The receiver's custom groups are not offered yet: the plan alone.
}

IZarvoComponent* CBandManagerConnection::GetComponent()
{
    return m_pTool->GetComponentInterface();
}

GUID CBandManagerConnection::GetInterfaceId()
{
    return IID_IBandManager;
}
