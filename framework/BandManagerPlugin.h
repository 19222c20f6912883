#pragma once

#include "IZarvoComponentPlugin.h"

class CBandManagerPrototype;

// The plug-in side of the band-manager frame: no tools, one prototype made on
// the first request. Each plug-in's QObject class derives from it and names
// its prototype.
class CBandManagerPlugin : public IZarvoComponentPlugin
{
public:
    CBandManagerPlugin() = default;
    ~CBandManagerPlugin() override;
    CBandManagerPlugin(const CBandManagerPlugin&) = delete;
    CBandManagerPlugin& operator=(const CBandManagerPlugin&) = delete;

    // Null once the framework has removed the prototype.
    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override { return {}; }
    IZarvoComponent* CreateTool(const QString&, int) override { return nullptr; }

protected:
    virtual CBandManagerPrototype* CreatePrototype() = 0;

private:
    CBandManagerPrototype* m_pPrototype = nullptr;
    bool m_bCreated = false;
};
