#pragma once

#include "CPrototypeControl.h"

#include <QObject>

// {57AA4642-3D30-4464-A0FA-45E60C175D88}
inline constexpr GUID CLSID_CalvexStatusPrototype = {0x57AA4642, 0x3D30, 0x4464, {0xA0, 0xFA, 0x45, 0xE6, 0x0C, 0x17, 0x5D, 0x88}};

// "KT7 Status Display": its tools show one KT7 channel each. No menus,
// settings or timer: the KT7 tools open the views.
class CCalvexStatusPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CCalvexStatusPrototype();

protected:
    IZarvoComponent* CreateTool(const QString& name, int location) override;
};
