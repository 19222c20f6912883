#include "ScanGraphResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static bool RegisterScanBarResources()
{
    Q_INIT_RESOURCE(ScanBar);
    return true;
}

void InitScanGraphResources()
{
    static const bool done = RegisterScanBarResources();
    Q_UNUSED(done);
}
