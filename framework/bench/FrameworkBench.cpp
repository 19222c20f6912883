// Benchmarks of the framework host. Run with QT_QPA_PLATFORM=offscreen where
// there is no display.
#include "CPrototypeControl.h"
#include "CToolControl.h"
#include "Framework.h"
#include "IZarvoComponentPlugin.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QMetaMethod>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr GUID BenchToolClass = {0x57AA4642, 0xBE0C, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};

class BenchPlugin : public IZarvoComponentPlugin
{
public:
    IZarvoComponent* GetPrototypeComponent() override { return m_prototype.GetComponentInterface(); }
    QList<GUID> GetToolClassIds() override { return {BenchToolClass}; }
    IZarvoComponent* CreateTool(const QString&, int) override
    {
        auto* tool = new CToolControl;
        return tool->GetComponentInterface();
    }

private:
    CPrototypeControl m_prototype;
};

// One master pass over 1,000 timer clients of which none is due.
void MasterPassWithIdleClients(benchmark::State& state)
{
    Framework framework;
    std::vector<std::unique_ptr<CComponentControl>> clients;
    for (int i = 0; i < 1000; ++i) {
        clients.push_back(std::make_unique<CComponentControl>());
        framework.SetTimerClient(clients.back()->GetComponentInterface(), 3600 * 1000, i % 3);
    }
    const int method = framework.metaObject()->indexOfSlot("slotMasterTimerTimeout()");
    const QMetaMethod pass = framework.metaObject()->method(method);
    pass.invoke(&framework, Qt::DirectConnection);   // schedules every client
    for (auto _ : state)
        pass.invoke(&framework, Qt::DirectConnection);
    for (const auto& client : clients)
        framework.SetTimerClient(client->GetComponentInterface(), 0, 0);
}
BENCHMARK(MasterPassWithIdleClients)->Unit(benchmark::kMicrosecond);

// GetComponents over a prototype and 499 tools, asking for an interface none
// of them provides (the whole list is walked) and for a class id.
void GetComponentsOver500Components(benchmark::State& state)
{
    BenchPlugin plugin;
    Framework framework;
    framework.RegisterPlugin(&plugin);
    for (int i = 0; i < 499; ++i)
        framework.CreateComponent(BenchToolClass, QString::number(i), 0);
    const int kind = int(state.range(0));
    const GUID id = kind == 3 ? BenchToolClass : IID_IScanner;
    for (auto _ : state)
        benchmark::DoNotOptimize(framework.GetComponents(id, kind));
}
BENCHMARK(GetComponentsOver500Components)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
