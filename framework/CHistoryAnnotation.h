#pragma once

#include <QString>
#include <QtGlobal>

// One text note at a point in time of an RF history.
class CHistoryAnnotation
{
public:
    CHistoryAnnotation() = default;

    // CTimeStamp ticks; set by whoever creates the note.
    qint64 time = 0;
    QString text;
};
