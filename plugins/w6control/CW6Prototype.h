#pragma once

#include "CPrototypeControl.h"

// "W6 Status Display": creates the status views; the skins they share live
// as long as it does.
class CW6Prototype : public CPrototypeControl
{
public:
    CW6Prototype();
    ~CW6Prototype() override;

    IZarvoComponent* CreateTool(const QString& name, int location) override;
};
