#pragma once

#include "CPrototypeControl.h"

// "Scan File": creates scan-file tools through the framework; no menus,
// settings or windows of its own.
class CScanFilePrototype : public CPrototypeControl
{
public:
    CScanFilePrototype();

    IZarvoComponent* CreateTool(const QString& name, int location) override;
};
