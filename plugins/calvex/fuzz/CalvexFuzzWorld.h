/*
 * TheWorld builds one World on first use and never frees it, so every fuzz input shares the
 * application, clock, framework and sender. The constructor sets the offscreen platform before the
 * QApplication exists, and it installs the manual clock and the band component before any tool can
 * be made. CreateTool goes through the framework's creation hook. RemoveTools drops each KT7 tool
 * and checks that the global tool list is left empty. Check aborts and names the calling line, so
 * a broken invariant shows up as a crash.
 */
#pragma once

// What the KT7 fuzz targets share: an offscreen application, a clock moved by
// hand, a fake framework with a KT7 band plan (the target's folder) and a
// network link that swallows what it is given. Built once per process.
#include "BandManagerCalvexPlugin.h"
#include "CCalvexGlobals.h"
#include "CCalvexPrototype.h"
#include "CCalvexTool.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "IRavikSender.h"
#include "InterfaceIds.h"
#include "ZarvoClock.h"

#include <QApplication>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace CalvexFuzz
{
inline void Check(bool condition, int line = __builtin_LINE())
{
    if (condition)
        return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

inline void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class ManualClock : public IZarvoClock
{
public:
    // Both clocks move together by m_ms from fixed bases, so a target advances time only by adding
    // to m_ms.
    qint64 UtcMsSinceEpoch() const override { return 1577836800000LL + m_ms.load(); }
    qint64 MonotonicMs() const override { return 1000000 + m_ms.load(); }
    std::atomic<qint64> m_ms{0};
};

class Sender : public IRavikSender
{
public:
    IZarvoComponent* GetComponent() override { return nullptr; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikSender; }
    int Send(quint32, const QString& text) override
    {
        // Counts characters only and reports each send as done with 1.
        m_nChars += int(text.size());
        return 1;
    }
    int m_nChars = 0;
};

struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        app = new QApplication(argc, argv);
        // Silences Qt's own messages for every later input.
        qInstallMessageHandler(Quiet);
        ZarvoClock::SetCurrent(&clock);
        framework.m_strBandDirectory = QStringLiteral(CALVEX_FUZZ_BAND_DIR);
        IZarvoComponent* bands = bandPlugin.GetPrototypeComponent();
        framework.AddComponent(bands);
        // The steps are asked for before Initialize, which must succeed or the process aborts.
        bands->GetInitializationSteps(QString());
        Check(bands->Initialize(QString()));
        link = new FakeTool;
        link->Provide(IID_IRavikSender, &sender);
        framework.AddComponent(link->GetComponentInterface());
        framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
            return classId == CLSID_CalvexTool ? (new CCalvexTool)->GetComponentInterface() : nullptr;
        };
    }

    CCalvexTool* CreateTool()
    {
        IZarvoComponent* component = framework.CreateComponent(CLSID_CalvexTool, QString(), 0);
        Check(component != nullptr);
        return qobject_cast<CCalvexTool*>(component->GetWidget());
    }
    void RemoveTools()
    {
        // Iterates over a copy because RemoveComponent changes m_components during the loop.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(framework.m_components))
            if (component->GetDescription()->m_classId == CLSID_CalvexTool)
                framework.RemoveComponent(component);
        Check(CCalvexGlobals::Instance().tools.isEmpty());
    }

    // argc and argv are members because QApplication needs them to stay valid for its whole life.
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app;
    ManualClock clock;
    BandManagerCalvexPlugin bandPlugin;
    FakeFramework framework;
    Sender sender;
    FakeTool* link;
};

inline World& TheWorld()
{
    static World* world = new World;
    return *world;
}
}
