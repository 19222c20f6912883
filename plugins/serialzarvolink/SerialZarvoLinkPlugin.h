#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CZarvoLinkPrototype;

// The serial-link plug-in: its prototype manages the computer's serial
// connections, its one tool class is the serial tool of one port.
class SerialZarvoLinkPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    SerialZarvoLinkPlugin() = default;
    ~SerialZarvoLinkPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    // A new serial tool; the framework initialises it with its port name.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CZarvoLinkPrototype* m_pPrototype = nullptr;
};
