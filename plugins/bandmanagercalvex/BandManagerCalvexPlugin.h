/*
 * Qt plug-in object for the KT7 band manager. It registers under the component plug-in interface
 * and overrides CreatePrototype to supply the KT7 prototype.
 */
#pragma once

#include "BandManagerPlugin.h"

#include <QObject>

// The KT7 band manager's plug-in object.
class BandManagerCalvexPlugin : public QObject, public CBandManagerPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.zarvo.ZVT.ComponentPlugin/1.0")
    Q_INTERFACES(IZarvoComponentPlugin)

protected:
    CBandManagerPrototype* CreatePrototype() override;
};
