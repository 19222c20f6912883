#pragma once

#include <QDateTime>
#include <QtGlobal>

// The one source of time for the program: wall-clock time for time stamps and a
// monotonic clock for scheduling. Tests install a fake that drives both.
class IZarvoClock
{
public:
    virtual ~IZarvoClock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual qint64 UtcMsSinceEpoch() const = 0;
    // Milliseconds on a clock that never steps backwards.
    virtual qint64 MonotonicMs() const = 0;
};

namespace ZarvoClock
{
// The clock in use; never null. Safe to call from any thread.
IZarvoClock* Current();
// Installs a clock (null restores the system clock). The caller keeps ownership
// and must restore the previous clock before destroying its own.
void SetCurrent(IZarvoClock* clock);
// The clock's present moment as local date and time.
QDateTime Now();
}
