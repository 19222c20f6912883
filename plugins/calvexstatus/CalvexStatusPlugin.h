#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CCalvexStatusPrototype;

// The KT7 status plug-in: front-panel views of single KT7 channels.
class CalvexStatusPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    CalvexStatusPlugin() = default;
    ~CalvexStatusPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_CalvexStatusTool alone.
    QList<GUID> GetToolClassIds() override;
    // A new status view; the framework names, initializes and connects it.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CCalvexStatusPrototype* m_pPrototype = nullptr;
};
