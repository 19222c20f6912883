#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CW6Prototype;

// The W6 status plug-in: a status view of one W6 receiver channel.
class W6Plugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    W6Plugin() = default;
    ~W6Plugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_W6Tool alone.
    QList<GUID> GetToolClassIds() override;
    // A new, unbound status view.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CW6Prototype* m_pPrototype = nullptr;
};
