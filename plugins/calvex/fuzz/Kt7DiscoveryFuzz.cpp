// Discovery on the KT7 prototype: device offers with any model and version
// text, discovery answers, losses and timer passes, against a few design
// tools. Whatever arrives, nothing crashes, every device is bound at most
// once, and the records stay within the devices offered.
#include "CalvexFuzzWorld.h"

using namespace CalvexFuzz;

namespace
{
constexpr int DesignIds[] = {1, 2, 2};

// The prototype and the design tools are made once: a tool is a widget with
// a printer, menus and band tables, far too dear to make per input. Every
// input starts from the same design scene: going offline at the end of the
// last one dropped what discovery kept, and the tools get back their design
// state (identity and both property stores; the rest of what discovery
// touches is cleared by detaching).
struct Scene
{
    Scene()
    {
        World& world = TheWorld();
        prototype = new CCalvexPrototype;
        world.framework.AddComponent(prototype->GetComponentInterface());
        Check(prototype->GetComponentInterface()->Initialize(QString()));
        prototype->Start();
        world.framework.m_bLive = false;
        for (int id : DesignIds) {
            CCalvexTool* tool = world.CreateTool();
            tool->SetHardwareId(id, false);
            tool->SetBand(QStringLiteral("A"));
            tool->SetModelName(QStringLiteral("KT7D"));
            tools.append(tool);
            reported.append(tool->GetReportedStore());
            target.append(tool->GetTargetStore());
        }
    }

    void Reset()
    {
        World& world = TheWorld();
        Check(!world.framework.m_bLive);
        for (int i = 0; i < tools.size(); ++i) {
            CCalvexTool* tool = tools.at(i);
            tool->SetAttached(false);
            tool->SetRavikId(-1);
            tool->GetReportedStore() = reported.at(i);
            tool->GetTargetStore() = target.at(i);
            Check(tool->GetHardwareId() == DesignIds[i] && tool->GetBandName() == QLatin1String("A")
                  && tool->GetModelName() == QLatin1String("KT7D"));
        }
        Check(CCalvexGlobals::Instance().tools.size() == tools.size());
    }

    // The tools discovery made for devices it found no design tool for.
    void RemoveDeviceTools()
    {
        World& world = TheWorld();
        for (IZarvoComponent* component : QList<IZarvoComponent*>(world.framework.m_components))
            if (component->GetDescription()->m_classId == CLSID_CalvexTool
                && !tools.contains(qobject_cast<CCalvexTool*>(component->GetWidget())))
                world.framework.RemoveComponent(component);
    }

    CCalvexPrototype* prototype;
    QList<CCalvexTool*> tools;
    QList<CCalvexPropertyStore> reported;
    QList<CCalvexPropertyStore> target;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    static Scene* scene = new Scene;
    scene->Reset();
    CCalvexPrototype* prototype = scene->prototype;
    world.framework.SetMode(true);

    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n');
    int offered = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const quint32 client = 0x0C000000u + static_cast<quint8>(line.at(0)) % 8;
        const QString rest = QString::fromUtf8(line.mid(1));
        switch (static_cast<quint8>(line.at(0)) / 8 % 4) {
        case 0: {
            const int blank = rest.indexOf(QLatin1Char(' '));
            prototype->Activate(client, rest.left(blank), blank < 0 ? QString() : rest.mid(blank + 1));
            ++offered;
            break;
        }
        case 1:
            prototype->OnMessage(client, rest);
            break;
        case 2:
            prototype->ClientLost(client);
            break;
        default:
            world.clock.m_ms += 200 * (line.size() + 1);
            prototype->TimerTick();
            break;
        }
        Check(prototype->GetDiscoveryRecords().size() + prototype->GetPendingRecords().size() <= offered);
    }
    world.clock.m_ms += 3000;
    prototype->TimerTick();

    QList<int> bound;
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools) {
        if (!tool->IsAttached())
            continue;
        Check(!bound.contains(tool->GetRavikId()));
        bound.append(tool->GetRavikId());
    }
    world.framework.SetMode(false);
    Check(prototype->GetDiscoveryRecords().isEmpty() && prototype->GetPendingRecords().isEmpty());
    scene->RemoveDeviceTools();
    // What the input posted is delivered now, as the program's event loop
    // would: left queued it piles up input after input, and the fuzzer, seeing
    // memory kept, would look for a leak after every input.
    QCoreApplication::sendPostedEvents();
    return 0;
}
