// One tick of a scanning WiNRADiO tool that finds a whole 150-1000 MHz sweep
// at 25 kHz (34,001 points) ready: it takes every point, one lock each.
#include "BenchTiming.h"
#include "CWinRadioTool.h"
#include "IScanner.h"
#include "InterfaceIds.h"
#include "ScriptedRadio.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CWinRadioTool tool;
    auto owned = std::make_unique<ScriptedRadio>();
    ScriptedRadio* radio = owned.get();
    tool.AdoptReceiver(std::move(owned));
    auto* scanner = static_cast<IScanner*>(tool.GetComponentInterface()->GetInterface(IID_IScanner));
    if (scanner->SetFreeScan(150.0, 1000.0, 0) != 0 || !scanner->StartScan()) {
        std::fprintf(stderr, "the sweep did not start\n");
        return 1;
    }
    const qint64 last = tool.GetPointsPerSweep() - 1;
    std::printf("points per sweep: %lld\n", last + 1);
    auto waitForSweep = [&] {
        while (radio->GetLastStoredIndex() != last)
            QThread::usleep(100);
    };
    const double ms = BenchTiming::MedianMs([&] { tool.TimerTick(); }, 15, waitForSweep);
    const bool ok = BenchTiming::Report("one tick reading 34,001 points", ms, 10.0);
    scanner->StopScan();
    return ok ? 0 : 1;
}
