/*
 * Declares the Qt plug-in object that the host reaches through IZarvoComponentPlugin to get the
 * notes tool and its prototype.
 */
#pragma once

#include "IZarvoComponentPlugin.h"

#include <QObject>

class CNotesPrototype;

// The notes plug-in: the Notes Manager tool and its prototype.
class NotesPlugin : public QObject, public IZarvoComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

public:
    NotesPlugin() = default;
    ~NotesPlugin() override;

    IZarvoComponent* GetPrototypeComponent() override;
    QList<GUID> GetToolClassIds() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;

private:
    // Created by the first GetPrototypeComponent call and null until then.
    CNotesPrototype* m_pPrototype = nullptr;
};
