// Device lines into a live, attached KT7 tool: dispatch, reports, notes,
// samples, meta-reports and GROUP_CHAN against the shipped band plan, with the
// device timer between them. Whatever the lines, nothing crashes, only schema
// properties are stored, and the request list and queue stay bounded.
#include "CalvexFuzzWorld.h"

using namespace CalvexFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const char first = input.isEmpty() ? 0 : input.at(0);
    world.framework.m_bLive = true;
    CCalvexTool* tool = world.CreateTool();
    const quint32 device = 0x0C000001;
    tool->SetRavikId(static_cast<int>(device));
    tool->SetHardwareId(1, false);
    tool->SetBand((first & 1) ? QStringLiteral("A") : QStringLiteral("Q"));
    tool->SetModelName((first & 2) ? QStringLiteral("KT7D") : QStringLiteral("KT7S"));
    tool->SetAttached(true);

    const QList<QByteArray> lines = input.mid(1).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith('\x01')) {
            // A tick of the device timer after some time.
            world.clock.m_ms += 50 * (line.size() + 1);
            tool->TimerTick();
            continue;
        }
        tool->OnMessage(device, QString::fromUtf8(line));
        Check(tool->GetRequests().size() < 1000);
        Check(tool->GetOutputQueue().size() < 1000);
    }
    const CCalvexPropertySchema& schema = CCalvexGlobals::Instance().schema;
    for (const auto& entry : tool->GetReportedStore().GetEntries()) {
        Check(schema.Find(entry.first.name) != nullptr);
        Check(entry.first.channel >= -1 && entry.first.channel <= 1);
    }
    world.RemoveTools();
    return 0;
}
