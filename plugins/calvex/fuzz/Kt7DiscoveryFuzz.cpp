// Discovery on the KT7 prototype: device offers with any model and version
// text, discovery answers, losses and timer passes, against a few design
// tools. Whatever arrives, nothing crashes, every device is bound at most
// once, and the records stay within the devices offered.
#include "CalvexFuzzWorld.h"

using namespace CalvexFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    auto* prototype = new CCalvexPrototype;
    world.framework.AddComponent(prototype->GetComponentInterface());
    Check(prototype->GetComponentInterface()->Initialize(QString()));
    prototype->Start();
    world.framework.m_bLive = false;
    for (int id : {1, 2, 2}) {
        CCalvexTool* tool = world.CreateTool();
        tool->SetHardwareId(id, false);
        tool->SetBand(QStringLiteral("A"));
        tool->SetModelName(QStringLiteral("KT7D"));
    }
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
    world.RemoveTools();
    // Destroys the prototype.
    world.framework.RemoveComponent(prototype->GetComponentInterface());
    return 0;
}
