#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CHistoryGraphPrototype;

// The history-graph plug-in: RF history plots.
class HistoryGraphPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    HistoryGraphPlugin() = default;
    ~HistoryGraphPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_HistoryGraphTool alone.
    QList<GUID> GetToolClassIds() override;
    // A new plot; the framework sets its name and initializes it.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CHistoryGraphPrototype* m_pPrototype = nullptr;
};
