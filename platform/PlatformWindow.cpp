/*
 * Always answers false; no window is looked up or raised.
 */
#include "PlatformWindow.h"

bool PlatformWindow::RaiseWindowOfClass(const QString& className)
{
    Q_UNUSED(className);
    return false;
}
