/*
 * Backs the process-wide record shared by every tool: one lazily built instance, a
 * change-detecting sort-order setter, a throttled read of one application setting, and the set of
 * hardware ids still free.
 */
#include "CCalvexGlobals.h"

#include "ICalvexTool.h"
#include "ZarvoClock.h"

#include <QSettings>

CCalvexGlobals& CCalvexGlobals::Instance()
{
    static CCalvexGlobals globals;
    return globals;
}

bool CCalvexGlobals::SetSortOrder(int CCalvexGlobals::*order, int value)
{
    if (this->*order == value)
        return false;
    this->*order = value;
    return true;
}

bool CCalvexGlobals::ReadRfAutoLogging()
{
    CCalvexGlobals& globals = Instance();
    const qint64 now = ZarvoClock::Current()->MonotonicMs();
    const qint64 last = globals.rfAutoLoggingReadAt.load();
    // Reread when never read, after RfAutoLoggingReadMs, or when the monotonic clock has stepped
    // back below the last read.
    if (last == 0 || now - last >= RfAutoLoggingReadMs || now < last) {
        globals.rfAutoLogging = QSettings().value(QStringLiteral("RF Auto Logging"), false).toBool();
        // A read at time 0 is stored as 1, so 0 keeps meaning none yet.
        globals.rfAutoLoggingReadAt = now == 0 ? 1 : now;
    }
    return globals.rfAutoLogging.load();
}

QSet<int> CCalvexGlobals::FreeHardwareIds() const
{
    QSet<int> ids;
    for (int id = 0; id < 256; ++id)
        ids.insert(id);
    for (ICalvexTool* tool : tools)
        ids.remove(tool->GetHardwareId());
    return ids;
}
