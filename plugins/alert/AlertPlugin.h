#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CAlertPrototype;

// The alert plug-in: the Alert Manager window, its prototype (which collects
// the alerts of every source) and the alert threshold dialog.
class AlertPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    AlertPlugin() = default;
    ~AlertPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CAlertPrototype* m_pPrototype = nullptr;
};
