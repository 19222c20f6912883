#pragma once

#include <QString>

namespace PlatformWindow
{
// Looks for a top-level window of the given window class (of any program);
// when there is one it is restored if minimised and brought to the
// foreground, and the answer is true. Only Windows has window classes: on
// other platforms there is never such a window.
bool RaiseWindowOfClass(const QString& className);
}
