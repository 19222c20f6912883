// SCAN and RFLEVEL lines and scan tags into a live, ready KT7 tool through
// HandleScanMessage, with starts, stops and device-timer ticks between them.
// Whatever arrives, nothing crashes, stored scans keep the length of their
// setup and levels stay non-positive.
#include "CalvexFuzzWorld.h"

#include "IScanner.h"

using namespace CalvexFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const char first = input.isEmpty() ? 0 : input.at(0);
    world.framework.m_bLive = true;
    CCalvexGlobals::Instance().stationId = QStringLiteral("00000000BEEF");
    CCalvexTool* tool = world.CreateTool();
    const quint32 device = 0x0C000002;
    tool->SetRavikId(static_cast<int>(device));
    tool->SetHardwareId(1, false);
    tool->SetBand(QStringLiteral("A"));
    // Bit 1 of the first byte picks the model, bit 2 fills a custom group, bit 3 sets a band scan
    // and bit 0 sets that scan's third argument; the later bytes are lines.
    tool->SetModelName((first & 2) ? QStringLiteral("KT7D") : QStringLiteral("KT7S"));
    tool->SetAttached(true);
    if (first & 4) {
        std::vector<int> freqs(60, 0);
        // Fills every third channel of group 2: i = 9 gives 480000 + 25 * (9 % 7) = 480050 kHz,
        // and i = 21 wraps back to 480000.
        for (int i = 0; i < 60; i += 3)
            freqs[i] = 480000 + 25 * (i % 7);
        tool->GetReportedStore().SetCustomGroup(2, freqs);
    }
    tool->GetReportedStore().SetFreqBand(QStringLiteral("A"));
    if (first & 8)
        tool->SetBandScan(tool->GetBandIndex(), 0, first & 1 ? 0 : -1, 0, 0, 40);

    const QList<QByteArray> lines = input.mid(1).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith('\x01')) {
            // The line length sets the time step: a 3-byte tick line moves the clock 500 * 4 =
            // 2000 ms.
            world.clock.m_ms += 500 * (line.size() + 1);
            tool->TimerTick();
            continue;
        }
        if (line.startsWith('\x02')) {
            // Whether the line length is odd or even chooses the argument of StartScan and of
            // StopScan.
            tool->StartScan(line.size() & 1);
            continue;
        }
        if (line.startsWith('\x03')) {
            tool->StopScan(line.size() & 1);
            continue;
        }
        const QString text = QString::fromUtf8(line);
        // The same text goes to the message handler, split on single spaces after simplifying, and
        // to the tag parser with every output pointer null.
        tool->HandleScanMessage(text, text.simplified().split(QLatin1Char(' ')));
        tool->ParseScanTag(text, nullptr, nullptr, nullptr, nullptr, nullptr);
        Check(tool->GetOutputQueue().size() < 10000);
    }
    for (int channel = 0; channel < 2; ++channel) {
        const CCalvexScanData* scanData = tool->FindScanData(channel);
        Check(scanData != nullptr);
        for (const CCalvexScan& scan : scanData->scans) {
            // A setup with from above to counts as zero points.
            Check(scan.levels.size() == std::max(0, scanData->to - scanData->from + 1));
            for (float level : scan.levels)
                Check(level <= 0.0f);
        }
    }
    world.RemoveTools();
    return 0;
}
