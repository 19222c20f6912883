#pragma once

#include <QColor>
#include <QString>

class IZarvoComponent;

// The look of one history source's two traces, kept for the whole run in one
// process-wide table, so a source looks the same in every plot and when it
// comes back.
class SourceTraceStyle
{
public:
    // With hint, the key of the record.
    IZarvoComponent* component = nullptr;
    QString hint;
    QColor colorA;
    QColor colorB;
    // Line widths in points; 0 is the thinnest line.
    int widthA = 0;
    int widthB = 0;
};

// The table: records are added and changed, never removed, and never move, so
// plots may keep pointers to them.
namespace SourceTraceStyles
{
// The first record of that component and hint, or null.
SourceTraceStyle* Find(IZarvoComponent* component, const QString& hint);
// A new record with colours number a and b of the seven new records take.
SourceTraceStyle* Add(IZarvoComponent* component, const QString& hint, int a, int b);
// Colour number i (taken modulo 7): red, purple, blue, cyan, green, yellow, orange.
QColor TableColor(int i);
// Forgets every record; only for tests, while no plot exists.
void ResetForTests();
}
