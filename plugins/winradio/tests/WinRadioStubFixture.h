#pragma once

#include "CWinRadioApi.h"
#include "CWinRadioPlugin.h"
#include "CWinRadioPrototype.h"
#include "FakeBandManager.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "IScanner.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"
#include "WinRadioIds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

// The plug-in on the stub libraries of bin/sim/, in a scene with a KT7, a W6
// and a generic band plan, and a world written by the test.
class WinRadioStubFixture : public ::testing::Test
{
protected:
    static QString StubPath(const char* name) { return QStringLiteral(WINRADIO_SIM_DIR "/") + QLatin1String(name); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        UseLibraries(true, true);
        qunsetenv("ZARVO_SIM_WINRADIO");
        m_framework.m_createTool = [this](GUID, const QString& name, int location) {
            return m_plugin->CreateTool(name, location);
        };
        AddPlan(&m_kt7Tool, &m_kt7, IBandManager::FamilyCalvex, QStringLiteral("KT7"), QStringLiteral("A"), 470.0);
        AddPlan(&m_w6Tool, &m_w6, IBandManager::FamilyHB440, QStringLiteral("W6"), QStringLiteral("L1"), 500.0);
        AddPlan(&m_genericTool, &m_generic, IBandManager::FamilyGeneric, QStringLiteral("Generic"),
                QStringLiteral("TV 21"), 470.0);
    }

    void TearDown() override
    {
        RemoveReceiverTools();
        ReleaseHangs();
        // A receiver left to a hung call goes once the call returned.
        EXPECT_TRUE(TestWait::Until([] { return CWinRadioApi::Instance().BuriedCount() == 0; }));
        if (m_plugin)
            m_framework.m_components.removeAll(m_plugin->GetPrototypeComponent());
        m_plugin.reset();
        CWinRadioApi::Instance().ClearDevices();
        // The filter outlives the prototype; alert types a test read or set
        // would go into every later test's scenes. The next prototype puts
        // its own types in again.
        CWinRadioApi::Instance().AlertFilter() = CAlertFilterMap();
    }

    void AddPlan(FakeTool* tool, FakeBandManager* plan, int family, const QString& familyName, const QString& band,
                 double firstMHz)
    {
        plan->m_nFamily = family;
        plan->m_strFamilyName = familyName;
        const int index = plan->AddBand(band);
        plan->AddGroup(index, QStringLiteral("1"), {firstMHz, firstMHz + 0.5, firstMHz + 1.0});
        tool->Provide(IID_IBandManager, plan);
        m_framework.AddComponent(tool->GetComponentInterface());
    }

    // Absolute paths to the stubs, or to files that do not exist.
    static void UseLibraries(bool wrApi, bool g3)
    {
        qputenv("ZARVO_WRAPI_LIBRARY", (wrApi ? StubPath("libwrapi32.so") : StubPath("missing/libwrapi32.so")).toUtf8());
        qputenv("ZARVO_WRG3_LIBRARY", (g3 ? StubPath("libwrg305api.so") : StubPath("missing/libwrg305api.so")).toUtf8());
    }

    void WriteWorld(const QJsonObject& world)
    {
        const QString path = m_dir.filePath(QStringLiteral("winradio.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(world).toJson());
        file.close();
        qputenv("ZARVO_SIM_WINRADIO", path.toUtf8());
    }

    // The world of most tests: a carrier at 470.5 MHz, quick calls.
    static QJsonObject World(const QJsonObject& wr1000, const QJsonArray& g3)
    {
        QJsonObject world{{"latencyMs", 1},
                          {"spectrum", QJsonObject{{"noiseFloor", -110},
                                                   {"seed", 3},
                                                   {"carriers", QJsonArray{QJsonObject{
                                                                    {"mhz", 470.5}, {"level", -40}, {"widthKHz", 60}}}}}},
                          {"g3", g3}};
        if (!wr1000.isEmpty())
            world.insert(QStringLiteral("wr1000"), wr1000);
        return world;
    }

    // Starts the plug-in as the framework does: prototype, Start, scene reset.
    bool StartPlugin()
    {
        m_plugin = std::make_unique<CWinRadioPlugin>();
        IZarvoComponent* prototype = m_plugin->GetPrototypeComponent();
        m_framework.AddComponent(prototype);
        m_pPrototype = CWinRadioPrototype::Instance();
        const bool started = m_pPrototype->Start();
        if (started)
            m_pPrototype->ResetScene();
        return started;
    }

    QList<IZarvoComponent*> ReceiverTools() { return m_framework.GetComponents(CLSID_WinRadioTool, 3); }

    QStringList ReceiverNames()
    {
        QStringList names;
        for (IZarvoComponent* tool : ReceiverTools()) {
            QString name;
            Scanner(tool)->GetNames(&name, nullptr);
            names.append(name);
        }
        return names;
    }

    static IScanner* Scanner(IZarvoComponent* tool)
    {
        return dynamic_cast<IScanner*>(tool->GetInterface(IID_IScanner));
    }

    void RemoveReceiverTools()
    {
        for (IZarvoComponent* tool : ReceiverTools())
            m_framework.RemoveComponent(tool);
    }

    // A sim-only entry point of a stub, reached without loading or unloading
    // anything (the dynamic loader counts the extra reference on its own).
    template <class Function>
    static bool CallSim(const char* library, const char* entry, Function call)
    {
        void* handle = dlopen(QFile::encodeName(StubPath(library)).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return false;
        if (void* symbol = dlsym(handle, entry))
            call(symbol);
        dlclose(handle);
        return true;
    }

    // Lets every hanging stub call return (both libraries).
    static void ReleaseHangs()
    {
        for (const char* name : {"libwrapi32.so", "libwrg305api.so"})
            CallSim(name, "WinRadioSimReleaseHang", [](void* release) { reinterpret_cast<void (*)()>(release)(); });
    }

    static int HangingCalls(const char* name)
    {
        int calls = 0;
        CallSim(name, "WinRadioSimHangingCalls",
                [&](void* hanging) { calls = reinterpret_cast<int (*)()>(hanging)(); });
        return calls;
    }

    // The handles the stub holds open; -1 when it is not loaded.
    static int OpenHandles(const char* name)
    {
        int handles = -1;
        CallSim(name, "WinRadioSimOpenHandles",
                [&](void* open) { handles = reinterpret_cast<int (*)()>(open)(); });
        return handles;
    }

    // The calls the stub was made since the last take, one a line.
    static QStringList TakeCallLog(const char* name)
    {
        QByteArray text;
        CallSim(name, "WinRadioSimTakeCallLog", [&](void* entry) {
            auto take = reinterpret_cast<int (*)(char*, int)>(entry);
            // A buffer that the log outgrew meanwhile takes nothing: ask again.
            for (;;) {
                const int length = take(nullptr, 0);
                QByteArray buffer(length + 1, '\0');
                const int taken = take(buffer.data(), int(buffer.size()));
                if (taken <= length) {
                    text = buffer.left(taken);
                    break;
                }
            }
        });
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    FakeFramework m_framework;
    ScriptedPrompt m_prompt;
    LogCapture m_log;
    FakeTool m_kt7Tool;
    FakeTool m_w6Tool;
    FakeTool m_genericTool;
    FakeBandManager m_kt7{m_kt7Tool.GetComponentInterface()};
    FakeBandManager m_w6{m_w6Tool.GetComponentInterface()};
    FakeBandManager m_generic{m_genericTool.GetComponentInterface()};
    std::unique_ptr<CWinRadioPlugin> m_plugin;
    CWinRadioPrototype* m_pPrototype = nullptr;
};
