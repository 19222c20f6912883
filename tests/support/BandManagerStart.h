#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class FakeFramework;
class IBandManager;
class IZarvoComponentPlugin;

// Starts a band-manager plug-in as the framework does: its prototype joins
// framework, reads directory and is removed again when its initialization
// fails. Returns the prototype's band manager, or null once removed.
IBandManager* StartBandManager(IZarvoComponentPlugin& plugin, FakeFramework& framework, const QString& directory);

// The shipped data folder of the source tree, such as "Bands".
QString ShippedDataDir(const QString& folder);

// Series name -> band names in file order, from an engine series file.
QMap<QString, QStringList> ReadSeriesBands(const QString& path);
