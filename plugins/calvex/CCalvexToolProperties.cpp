// The property dialogs of a receiver and its maintenance commands. Until the
// dialogs exist nothing opens and nothing is sent.
#include "CCalvexTool.h"

bool CCalvexTool::ShowCalvexProperties()
{
    return false;
}

void CCalvexTool::slotCalvexProperties() {}
void CCalvexTool::SoftwareDownload() {}
void CCalvexTool::Reboot() {}
void CCalvexTool::Identify() {}
