/*
 * Rate-limits warnings about dropped serial input. Counts build up per kind, and a kind gets at
 * most one line per second, plus a final line when the log is destroyed.
 */
#include "CDroppedInputLog.h"

#include <QtDebug>

namespace
{
constexpr qint64 LineIntervalMs = 1000;
}

CDroppedInputLog::~CDroppedInputLog()
{
    // Whatever is still counted is written, so no drop goes unreported.
    for (int kind = 0; kind < KindCount; ++kind)
        if (m_counters[kind].pending > 0)
            Write(static_cast<Kind>(kind), 0);
}

void CDroppedInputLog::Note(Kind kind, quint32 count, qint64 nowMs)
{
    if (count == 0)
        return;
    Counter& counter = m_counters[kind];
    counter.pending += count;
    // The first drop of a kind is written at once. Later drops only add up until a second has
    // passed: with Notes at 0, 300 and 900 ms, the line at 0 ms holds the first count, and
    // Flush(1000) writes the sum of the other two.
    if (!counter.written || nowMs - counter.lastLineMs >= LineIntervalMs)
        Write(kind, nowMs);
}

void CDroppedInputLog::Flush(qint64 nowMs)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        const Counter& counter = m_counters[kind];
        if (counter.pending > 0 && nowMs - counter.lastLineMs >= LineIntervalMs)
            Write(static_cast<Kind>(kind), nowMs);
    }
}

void CDroppedInputLog::Write(Kind kind, qint64 nowMs)
{
    Counter& counter = m_counters[kind];
    switch (kind) {
    case Fragment:
        qWarning("Serial receive FRAGMENT: %u cut-off frames dropped", counter.pending);
        break;
    case TooLong:
        qWarning("Serial receive TOO LONG: %u frames over 32 bytes dropped", counter.pending);
        break;
    case Overrun:
        qWarning("Serial receive overrun: %u bytes lost", counter.pending);
        break;
    case KindCount:
        break;
    }
    // Clearing the count and stamping the time start the kind's next one-second window.
    counter.pending = 0;
    counter.lastLineMs = nowMs;
    counter.written = true;
}
