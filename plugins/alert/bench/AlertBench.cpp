// One alert collection over 257 alert sources (256 receivers with six alerts
// each and the network link), with the Alert Manager open: the steady tick,
// and a tick in which every alert's text changed. Exits with 1 when a target
// is missed. Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "AlertPlugin.h"
#include "CAlertRecord.h"
#include "CAlertTool.h"
#include "FakeAlerts.h"
#include "FakeFramework.h"
#include "GuidText.h"
#include "IZarvoComponent.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int SourceCount = 257;
constexpr int AlertsPerSource = 6;
constexpr double TargetMs = 15.0;

// The median of several timed runs after one warm-up run, in milliseconds;
// prepare runs before each, untimed.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& run, int runs = 51)
{
    prepare();
    run();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool Report(const char* what, double ms)
{
    const bool met = ms < TargetMs;
    std::printf("%-58s %8.2f ms   target < %5.0f ms   %s\n", what, ms, TargetMs, met ? "ok" : "MISSED");
    return met;
}
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The fake sources' debug lines would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    FakeFramework framework;
    AlertPlugin plugin;
    IZarvoComponent* prototype = plugin.GetPrototypeComponent();
    framework.AddComponent(prototype);
    prototype->Initialize(QString());
    framework.m_createTool = [&plugin](GUID classId, const QString& name, int location) -> IZarvoComponent* {
        return classId == CLSID_AlertTool ? plugin.CreateTool(name, location) : nullptr;
    };
    framework.CreateComponent(CLSID_AlertTool, QStringLiteral("AlertTool"), 1);

    std::vector<GUID> types;
    for (int i = 0; i < AlertsPerSource; ++i)
        types.push_back(CreateRandomGUID());
    std::vector<std::unique_ptr<FakeAlertSourceTool>> sources;
    for (int s = 0; s < SourceCount; ++s) {
        sources.push_back(std::make_unique<FakeAlertSourceTool>());
        framework.AddComponent(sources.back()->Component());
        for (int a = 0; a < AlertsPerSource; ++a)
            sources.back()->m_source.m_alerts.append(FakeAlertSource::Alert(
                types[std::size_t(a)], a % 2 == 0 ? a * 65536 + 101 : 4, QStringLiteral("KT7 %1: Low RF level").arg(s)));
    }

    int round = 0;
    auto changeTexts = [&] {
        ++round;
        for (auto& source : sources)
            for (CAlertInfo& alert : source->m_source.m_alerts)
                alert.m_strText = QStringLiteral("KT7 %1: Low battery (%2)").arg(alert.m_nCode).arg(round);
    };
    auto collect = [prototype] { prototype->TimerTick(); };

    bool ok = true;
    ok &= Report("collection over 257 sources, 1,542 alerts, no change", MedianMs([] {}, collect));
    ok &= Report("collection over 257 sources, every text changed", MedianMs(changeTexts, collect));
    const std::size_t collected =
        CAlertRecord::Instance().ActiveAlerts().size() + CAlertRecord::Instance().SuppressedAlerts().size();
    if (collected != std::size_t(SourceCount * AlertsPerSource)) {
        std::printf("collected %zu alerts, expected %d\n", collected, SourceCount * AlertsPerSource);
        ok = false;
    }

    for (auto& source : sources)
        framework.RemoveComponent(source.release()->Component());
    return ok ? 0 : 1;
}
