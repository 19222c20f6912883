#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CCalvexPrototype;

// The KT7 plug-in: its prototype discovers networked KT7 receivers and each
// receiver box gets a tool.
class CalvexPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    CalvexPlugin() = default;
    ~CalvexPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CCalvexPrototype* m_pPrototype = nullptr;
};
