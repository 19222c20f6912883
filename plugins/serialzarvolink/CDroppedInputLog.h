#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Input the serial link drops (cut-off frames, frames over 32 bytes, ring
// overruns) reaches the debug log as one line per kind and second with the
// count, whatever the traffic log does, so that a flood of bad input never
// floods the log.
class CDroppedInputLog
{
public:
    enum Kind
    {
        Fragment,
        TooLong,
        Overrun,
        KindCount
    };

    ~CDroppedInputLog();

    // Counts dropped input (frames, or bytes for an overrun); writes the
    // kind's line at once when its last line is a second old or more.
    void Note(Kind kind, quint32 count, qint64 nowMs);
    // Writes the counts whose second is over.
    void Flush(qint64 nowMs);

private:
    void Write(Kind kind, qint64 nowMs);

    struct Counter
    {
        quint32 pending = 0;
        qint64 lastLineMs = 0;
        bool written = false;
    };
    std::array<Counter, KindCount> m_counters{};
};
