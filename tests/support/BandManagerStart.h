#pragma once

#include "FakeFramework.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#ifdef ZARVO_SOURCE_DIR
// A fixture of the including test's folder (tests/fixtures/<name>).
inline QString Fixture(const char* name)
{
    return QStringLiteral(ZARVO_SOURCE_DIR "/tests/fixtures/") + QString::fromLatin1(name);
}
#endif

class IBandManager;
class IZarvoComponentPlugin;

// Starts a band-manager plug-in as the framework does: its prototype joins
// framework, reads directory and is removed again when its initialization
// fails. Returns the prototype's band manager, or null once removed.
IBandManager* StartBandManager(IZarvoComponentPlugin& plugin, FakeFramework& framework, const QString& directory);

// Starts plugin on an empty band directory: expects the one "Missing Band
// Files" warning with text (%1 the directory), and no plan of family after it.
void ExpectMissingBandFiles(IZarvoComponentPlugin& plugin, int family, const QString& text);

// A band-manager plug-in of type Plugin started by Start; a message box fails
// the test, and the debug log is captured.
template <class Plugin>
class StartedBandManager : public ::testing::Test
{
protected:
    void Start(const QString& directory)
    {
        m_pManager = StartBandManager(m_plugin, m_framework, directory);
        ASSERT_NE(m_pManager, nullptr);
    }

    Plugin m_plugin;
    FakeFramework m_framework;
    ScriptedPrompt m_prompt;
    LogCapture m_log;
    IBandManager* m_pManager = nullptr;
};

// The shipped data folder of the source tree, such as "Bands".
QString ShippedDataDir(const QString& folder);

// Series name -> band names in file order, from an engine series file.
QMap<QString, QStringList> ReadSeriesBands(const QString& path);
