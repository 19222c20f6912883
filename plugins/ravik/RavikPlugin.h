#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CRavikPrototype;

// The network-link plug-in: no tools, only the prototype that runs the link to
// the device-network daemon.
class RavikPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    RavikPlugin() = default;
    ~RavikPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CRavikPrototype* m_pPrototype = nullptr;
};
