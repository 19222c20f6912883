#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CKelmoratWizardPrototype;

// The frequency-coordination plug-in: no tools, only the prototype that opens
// the coordination and settings wizards.
class KelmoratWizardPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    KelmoratWizardPlugin() = default;
    ~KelmoratWizardPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override { return {}; }
    IZarvoComponent* CreateTool(const QString&, int) override { return nullptr; }

private:
    CKelmoratWizardPrototype* m_pPrototype = nullptr;
};
