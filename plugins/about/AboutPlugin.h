#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CAboutPrototype;

// The About plug-in: no tools, only the prototype that adds the list of
// registered components to the Help menu.
class AboutPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    AboutPlugin() = default;
    ~AboutPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // One class id, the all-zero GUID.
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CAboutPrototype* m_pPrototype = nullptr;
};
