#pragma once

#include "FakeClock.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "GUID.h"
#include "ZarvoPaths.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>
#include <memory>

// A framework with a plain main window whose central widget is the control
// surface, on the fake clock, loading only the plug-ins a test adds. Its state
// file lives in a folder of the test's own.
class FrameworkFixture : public ::testing::Test
{
protected:
    static constexpr GUID ClassA = {0x57AA4642, 0x1111, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
    static constexpr GUID ClassB = {0x57AA4642, 0x1111, 0x0002, {0, 0, 0, 0, 0, 0, 0, 2}};
    static constexpr GUID ClassC = {0x57AA4642, 0x1111, 0x0003, {0, 0, 0, 0, 0, 0, 0, 3}};

    FrameworkFixture()
    {
        m_mainWindow.setCentralWidget(m_workspace);
        m_mainWindow.resize(1000, 700);
        ZarvoPaths::SetWritableDirectory(m_stateDirectory.path());
    }

    ~FrameworkFixture() override
    {
        m_framework.reset();
        QSettings settings;
        for (const char* key : {"Software Timer Multiplier", "Hardware Timer Multiplier ",
                                "Auto Software Timer Multiplier", "Access Level", "Context Directory"})
            settings.remove(QLatin1String(key));
        ZarvoPaths::SetWritableDirectory(QString());
    }

    FakePlugin* AddPlugin(const QString& name, int sortOrder, const QList<GUID>& toolClassIds = {})
    {
        m_plugins.emplace_back(std::make_unique<FakePlugin>(name, sortOrder, toolClassIds, &m_calls));
        m_sources.append(m_plugins.back().get());
        return m_plugins.back().get();
    }

    // Creates the framework (after the test wrote its settings) and loads the plug-ins.
    Framework& Load()
    {
        Create();
        m_framework->SetMainWindow(&m_mainWindow);
        m_framework->LoadPlugins();
        return *m_framework;
    }

    Framework& Create()
    {
        if (!m_framework) {
            m_framework = std::make_unique<Framework>();
            const QObjectList sources = m_sources;
            m_framework->SetPluginSource([sources] { return sources; });
        }
        return *m_framework;
    }

    // One master pass, as the master timer runs it.
    void Pass() { QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection); }

    // Runs the deferred deletions, as the event loop would.
    static void Reap() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeTool* CreateTool(const GUID& classId, const QString& name, int location = 0)
    {
        IZarvoComponent* component = m_framework->CreateComponent(classId, name, location);
        return component ? static_cast<FakeTool*>(static_cast<CComponentControl::XZarvoComponent*>(component)->m_pOwner)
                         : nullptr;
    }

    QTemporaryDir m_stateDirectory;
    FakeClock m_clock;
    QStringList m_calls;
    std::list<std::unique_ptr<FakePlugin>> m_plugins;
    QObjectList m_sources;
    QMainWindow m_mainWindow;
    QMdiArea* m_workspace = new QMdiArea;
    std::unique_ptr<Framework> m_framework;
};
