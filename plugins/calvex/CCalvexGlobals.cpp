#include "CCalvexGlobals.h"

#include <QSettings>

CCalvexGlobals& CCalvexGlobals::Instance()
{
    static CCalvexGlobals globals;
    return globals;
}

bool CCalvexGlobals::ReadRfAutoLogging()
{
    return QSettings().value(QStringLiteral("RF Auto Logging"), false).toBool();
}
