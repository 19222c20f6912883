#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CSummaryPrototype;

// The summary plug-in: the Device Manager tool and its prototype.
class SummaryPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    SummaryPlugin() = default;
    ~SummaryPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    // A Device Manager tool without a parent, whatever the name and location.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CSummaryPrototype* m_pPrototype = nullptr;
};
