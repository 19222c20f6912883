/*
 * The static's initializer runs Q_INIT_RESOURCE once, on the first call.
 */
#include "ShellResources.h"

#include <QtGlobal>

void RegisterShellResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(Vantrel);
        return true;
    }();
    Q_UNUSED(done);
}
