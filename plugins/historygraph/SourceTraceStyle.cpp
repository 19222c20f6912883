/*
 * Keeps trace styles in one function-local deque for the process; Find scans it linearly and Add
 * appends without checking for an existing record, so callers look up first.
 */
#include "SourceTraceStyle.h"

#include <deque>

namespace
{
// A deque: records keep their address as the table grows.
std::deque<SourceTraceStyle>& Table()
{
    static std::deque<SourceTraceStyle> table;
    return table;
}
}

namespace SourceTraceStyles
{
SourceTraceStyle* Find(IZarvoComponent* component, const QString& hint)
{
    for (SourceTraceStyle& style : Table())
        if (style.component == component && style.hint == hint)
            return &style;
    return nullptr;
}

SourceTraceStyle* Add(IZarvoComponent* component, const QString& hint, int a, int b)
{
    SourceTraceStyle style;
    style.component = component;
    style.hint = hint;
    style.colorA = TableColor(a);
    style.colorB = TableColor(b);
    Table().push_back(style);
    return &Table().back();
}

QColor TableColor(int i)
{
    static const QColor colors[7] = {QColor(255, 0, 0),   QColor(216, 0, 255), QColor(30, 0, 255),
                                     QColor(0, 240, 255), QColor(0, 255, 36),  QColor(252, 255, 0),
                                     QColor(255, 138, 0)};
    // The second modulo keeps negative numbers in range: -1 gives 6, 9 gives 2.
    return colors[((i % 7) + 7) % 7];
}

void ResetForTests()
{
    Table().clear();
}
}
