#include "CCalvexGlobals.h"

#include "ICalvexTool.h"
#include "ZarvoClock.h"

#include <QSettings>

CCalvexGlobals& CCalvexGlobals::Instance()
{
    static CCalvexGlobals globals;
    return globals;
}

bool CCalvexGlobals::ReadRfAutoLogging()
{
    static std::atomic<qint64> readAt{0};
    static std::atomic<bool> value{false};
    const qint64 now = ZarvoClock::Current()->MonotonicMs();
    const qint64 last = readAt.load();
    if (last == 0 || now - last >= RfAutoLoggingReadMs || now < last) {
        value = QSettings().value(QStringLiteral("RF Auto Logging"), false).toBool();
        readAt = now == 0 ? 1 : now;
    }
    return value.load();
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
