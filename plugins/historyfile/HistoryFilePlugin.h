#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CHistoryFilePrototype;

// The history-file plug-in: tools that read and write history files (".his").
class HistoryFilePlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    HistoryFilePlugin() = default;
    ~HistoryFilePlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_HistoryFileTool alone.
    QList<GUID> GetToolClassIds() override;
    // A new tool; the framework sets its name and initializes it.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CHistoryFilePrototype* m_pPrototype = nullptr;
};
