#pragma once

#include "CPrototypeControl.h"

// {57AA4642-494A-4291-A577-DE601A3F2C1D}
inline constexpr GUID CLSID_HistoryFilePrototype = {0x57AA4642, 0x494A, 0x4291, {0xA5, 0x77, 0xDE, 0x60, 0x1A, 0x3F, 0x2C, 0x1D}};

// "History File": creates history-file tools through the framework; no menus,
// settings or windows of its own. The history graph finds it by what its
// tools provide: a history source and a file object.
class CHistoryFilePrototype : public CPrototypeControl
{
public:
    CHistoryFilePrototype();

    IZarvoComponent* CreateTool(const QString& name, int location) override;
};
