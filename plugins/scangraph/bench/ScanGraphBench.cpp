// Redraw and paint times of the scan plots with the data of a busy scanner:
// 400 sweeps of a 100 MHz range at 5 kHz steps (20,001 points, 8.0 M levels,
// where the PC scanner's store starts thinning), the newest sweep half done.
// A tool redraws its slots on every tick while its scanners change, and each
// of n open tools ticks every n seconds: one tool's redraw plus paint has to
// fit well inside its share. Median of several runs after a warm-up, on a
// raster image. Prints each figure beside its target and ends with a non-zero
// code when one is missed.
//   cmake --build build --target scangraph_bench && QT_QPA_PLATFORM=offscreen build/bench/scangraph_bench
#include "BenchTiming.h"
#include "CGraphWnd.h"
#include "CScanGraphTool.h"
#include "CScannerEntryList.h"
#include "CWaterfallWnd.h"
#include "FakeBandManager.h"
#include "FakeChannelTool.h"
#include "FakeFramework.h"
#include "FakeScanner.h"
#include "ScanGraphPlugin.h"
#include "ZarvoClock.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <random>

namespace
{
constexpr int Sweeps = 400;
constexpr int Points = 20001;
constexpr double LowMHz = 100.0;
constexpr double HighMHz = 200.0;
constexpr int SweepSeconds = 4;
constexpr int Runs = 11;

// Holds a plot window out of its tool's layout, which would size it, while
// it is measured at a size of its own; it goes back when done.
class Detached
{
public:
    Detached(QWidget* window, int width, int height)
        : m_window(window)
        , m_parent(window->parentWidget())
    {
        window->setParent(nullptr);
        window->resize(width, height);
    }
    ~Detached() { m_window->setParent(m_parent); }

private:
    QWidget* m_window;
    QWidget* m_parent;
};

// A free-range scanner holding the sweeps, the newest one half measured.
void FillScanner(FakeScanner* scanner, FakeBandManager* plan, unsigned seed)
{
    scanner->m_pBandManager = plan;
    scanner->m_nUsableOffline = 1;
    scanner->m_dFreeMinMHz = LowMHz;
    scanner->m_dFreeMaxMHz = HighMHz;
    scanner->m_stepSizes = {0.005f};
    scanner->SetFreeScan(LowMHz, HighMHz, 0);
    scanner->m_dProgress = 0.5;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-105.0f, -85.0f);
    const qint64 nowMs = ZarvoClock::Current()->UtcMsSinceEpoch();
    const qint64 epochTicks = 11644473600LL * 10000000LL;
    for (int sweep = 0; sweep < Sweeps; ++sweep) {
        QVector<float> levels(Points);
        for (int k = 0; k < Points; ++k)
            levels[k] = noise(random) + ((k / 400) % 7 == 0 ? 40.0f : 0.0f);
        if (sweep == Sweeps - 1)
            std::fill(levels.begin() + Points / 2, levels.end(), 0.0f);
        const qint64 ms = nowMs - qint64(Sweeps - 1 - sweep) * SweepSeconds * 1000;
        scanner->AddScan(epochTicks + ms * 10000, levels);
    }
}

// Scan plot tools made by the plug-in in a framework of their own.
class Bench
{
public:
    Bench()
    {
        m_framework.AddComponent(m_plugin.GetPrototypeComponent());
        m_framework.m_createTool = [this](GUID, const QString& name, int location) {
            return m_plugin.CreateTool(name, location);
        };
        m_framework.AddComponent(m_device.GetComponentInterface());
        m_plan.AddBand(QStringLiteral("Wide"), 100000, 200000, {0.005f});
        for (int i = 0; i < 3; ++i)
            FillScanner(m_device.AddScanner(), &m_plan, 7u + unsigned(i));
    }
    ~Bench()
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (qobject_cast<CScanGraphTool*>(component->GetWidget()))
                m_framework.RemoveComponent(component);
        m_framework.m_components.removeAll(m_device.GetComponentInterface());
        CScannerEntryList::Clear();
    }

    CScanGraphTool* Open(const QString& kind, int slotCount)
    {
        IZarvoComponent* component = m_framework.CreateComponent(CLSID_ScanGraphTool, kind, 0);
        auto* tool = component ? qobject_cast<CScanGraphTool*>(component->GetWidget()) : nullptr;
        if (!tool)
            return nullptr;
        const QList<FakeScanner*> scanners = m_device.Scanners();
        for (int i = 0; i < slotCount; ++i)
            tool->Entry(i)->SetSource(scanners[i], &m_plan);
        return tool;
    }

private:
    ScanGraphPlugin m_plugin;
    FakeFramework m_framework;
    FakeChannelTool m_device;
    FakeBandManager m_plan;
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Bench bench;
    bool met = true;

    CScanGraphTool* frequency = bench.Open(QStringLiteral("frequency"), 1);
    CGraphWnd* graphWindow = frequency ? frequency->GraphWindow() : nullptr;
    if (!graphWindow) {
        std::fprintf(stderr, "no frequency plot\n");
        return 1;
    }
    const Detached graphAlone(graphWindow, 1600, 600);
    QImage graphImage(1600, 600, QImage::Format_ARGB32_Premultiplied);
    met = BenchTiming::Report("frequency plot: redraw + paint, 1600 x 600",
                              BenchTiming::MedianMs(
                                  [&] {
                                      frequency->Entry(0)->Update(true);
                                      graphWindow->render(&graphImage);
                                  },
                                  Runs),
                              50) && met;

    CScanGraphTool* waterfall = bench.Open(QStringLiteral("waterfall"), 1);
    CWaterfallWnd* waterfallWindow = waterfall ? waterfall->WaterfallWindow() : nullptr;
    if (!waterfallWindow) {
        std::fprintf(stderr, "no waterfall plot\n");
        return 1;
    }
    const Detached waterfallAlone(waterfallWindow, 1600, 900);
    QImage waterfallImage(1600, 900, QImage::Format_ARGB32_Premultiplied);
    met = BenchTiming::Report("waterfall: redraw + paint, 1600 x 900, 50,000 samples",
                              BenchTiming::MedianMs(
                                  [&] {
                                      waterfall->Entry(0)->Update(true);
                                      waterfallWindow->render(&waterfallImage);
                                  },
                                  Runs),
                              100) && met;

    // A group: three slots redrawn on one tick, within a third of the 1 s tick.
    CScanGraphTool* group = bench.Open(QStringLiteral("waterfall"), 3);
    CWaterfallWnd* groupWindow = group ? group->WaterfallWindow() : nullptr;
    if (!groupWindow) {
        std::fprintf(stderr, "no waterfall group\n");
        return 1;
    }
    const Detached groupAlone(groupWindow, 1600, 900);
    met = BenchTiming::Report("waterfall group of 3: redraw + paint, 1600 x 900",
                              BenchTiming::MedianMs(
                                  [&] {
                                      group->UpdatePlots(true);
                                      groupWindow->render(&waterfallImage);
                                  },
                                  Runs),
                              333) && met;
    if (qEnvironmentVariableIsSet("SCANGRAPH_BENCH_IMAGES")) {
        graphImage.save(QStringLiteral("scangraph_bench_frequency.png"));
        waterfallImage.save(QStringLiteral("scangraph_bench_waterfall.png"));
    }
    return met ? 0 : 1;
}
