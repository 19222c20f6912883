#include "ScanGraphResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static bool RegisterScanBarResources()
{
    Q_INIT_RESOURCE(ScanBar);
    // The expand button's arrows are the framework's list-header arrows.
    Q_INIT_RESOURCE(ListHeaderArrows);
    return true;
}

void InitScanGraphResources()
{
    static const bool done = RegisterScanBarResources();
    Q_UNUSED(done);
}
