#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CHB440Prototype;

// The hub plug-in: the HB440/HB220 hubs on the serial link and their W6 receivers.
class HB440Plugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    HB440Plugin() = default;
    ~HB440Plugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    // CLSID_HB440Tool alone.
    QList<GUID> GetToolClassIds() override;
    // A new hub tool; it takes its address from the name at initialization.
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CHB440Prototype* m_pPrototype = nullptr;
};
