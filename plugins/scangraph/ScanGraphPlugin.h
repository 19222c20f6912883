#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CScanGraphPrototype;

// The scan graph plug-in: frequency plots and waterfall plots of scans.
class ScanGraphPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    ScanGraphPlugin() = default;
    ~ScanGraphPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_ScanGraphTool alone.
    QList<GUID> GetToolClassIds() override;
    // A new plot tool; its creation name makes it a frequency plot or a waterfall.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CScanGraphPrototype* m_pPrototype = nullptr;
};
