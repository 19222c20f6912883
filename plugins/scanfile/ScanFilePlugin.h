#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CScanFilePrototype;

// The scan-file plug-in: tools that read and write scan files (".sca").
class ScanFilePlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    ScanFilePlugin() = default;
    ~ScanFilePlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_ScanFileTool alone.
    QList<GUID> GetToolClassIds() override;
    // A new tool; the framework sets its name and initializes it.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CScanFilePrototype* m_pPrototype = nullptr;
};
