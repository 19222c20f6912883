#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CWinRadioPrototype;

// The WiNRADiO plug-in: its prototype detects the receivers, its one tool
// class is the scanner of one receiver.
class CWinRadioPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    CWinRadioPlugin() = default;
    ~CWinRadioPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    CWinRadioPrototype* m_pPrototype = nullptr;
};
