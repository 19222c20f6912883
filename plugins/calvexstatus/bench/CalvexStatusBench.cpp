// calvexstatus_bench: one paint of the KT7 status view, folded and unfolded,
// at the largest size its window takes (1520 x 1730) and at its first size
// (152 x 173), median of 15 after a warm-up, with meters that change every run
// (and once the frequency too); and whether the skins were loaded once for all
// views. Exits with 1 when a target is missed. Run with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "BenchTiming.h"
#include "CCalvexStatusImages.h"
#include "CCalvexStatusTool.h"
#include "FakeBandManager.h"
#include "FakeCalvexChannel.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>

namespace
{
CCalvexStatusTool* OpenView(FakeFramework& framework, FakeCalvexBox& box, int channel)
{
    auto* tool = new CCalvexStatusTool;
    framework.AddComponent(tool->GetComponentInterface());
    tool->GetComponentInterface()->Initialize(QString());
    tool->GetComponentInterface()->ConnectTo(box.GetComponentInterface(), IID_ICalvexChannel,
                                             QString::number(channel));
    return tool;
}
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    FakeFramework framework;
    FakeBandManager plan;
    plan.m_nFamily = 2;
    FakeTool planOwner;
    planOwner.Provide(IID_IBandManager, &plan);
    framework.AddComponent(planOwner.GetComponentInterface());
    auto* box = new FakeCalvexBox;
    box->AddChannel();
    box->AddChannel();
    framework.AddComponent(box->GetComponentInterface());

    QElapsedTimer loading;
    loading.start();
    CCalvexStatusTool* tool = OpenView(framework, *box, 0);
    const double firstOpenMs = loading.nsecsElapsed() / 1e6;
    const CCalvexStatusImages& images = CCalvexStatusImages::Instance();
    const qint64 backgroundKey = images.Background().cacheKey();
    OpenView(framework, *box, 1);
    const bool loadedOnce = images.IsLoaded() && images.Background().cacheKey() == backgroundKey;

    FakeCalvexChannel* channel = box->Channels().at(0);
    CCalvexChannelInfo& info = channel->m_info;
    info.name = QStringLiteral("Lead Vox");
    info.frequency = 518125;
    info.group = QStringLiteral("3");
    info.channelNumber = QStringLiteral("12");
    info.channelName = QStringLiteral("24");
    info.band = QStringLiteral("A");
    info.txType = QStringLiteral("KT2P");
    info.txBatType = 4;
    info.txBatMins = 125;
    info.antenna = 4;
    info.mute = 0;
    info.frontPanelLock = 1;
    info.squelch = 5;
    info.txGain = 3;
    info.txTrim = 0xFFFE;
    info.txPower = 1;
    info.txLock = 3;
    int step = 0;
    // Every run shows other meter values, as a live channel does.
    const auto nextSnapshot = [&] {
        ++step;
        info.audioLevel = (1 << (step % 9)) - 1;
        info.rssiA = step % 7;
        info.rssiB = (step + 3) % 7;
        framework.TickTimerClients();
    };

    bool met = true;
    std::printf("%-52s %8.2f ms\n", "first view opened (skins loaded)", firstOpenMs);
    std::printf("%-52s %8s   %s\n", "skins loaded once for two views", loadedOnce ? "yes" : "no",
                loadedOnce ? "ok" : "MISSED");
    met &= loadedOnce;

    const struct {
        const char* what;
        QSize size;
        bool expanded;
        double targetMs;
    } cases[] = {
        {"one paint at 1520 x 1730, folded", {1520, 1730}, false, 16.0},
        {"one paint at 1520 x 1730, unfolded", {1520, 1730}, true, 16.0},
        {"one paint at 152 x 173, folded", {152, 173}, false, 1.0},
        {"one paint at 152 x 173, unfolded", {152, 173}, true, 1.0},
    };
    for (const auto& c : cases) {
        tool->GetComponentInterface()->LoadSettings(
            {{QStringLiteral("ToolExpanded"), c.expanded ? QStringLiteral("true") : QStringLiteral("false")}}, 2);
        tool->resize(c.size);
        QImage target(c.size, QImage::Format_ARGB32_Premultiplied);
        const double ms = BenchTiming::MedianMs([&] { tool->render(&target); }, 15, nextSnapshot);
        met &= BenchTiming::Report(c.what, ms, c.targetMs);
    }
    // The rarer paint in which a text changed too (a retune): the texts are drawn anew.
    tool->resize(1520, 1730);
    QImage target(tool->size(), QImage::Format_ARGB32_Premultiplied);
    const double retuneMs = BenchTiming::MedianMs([&] { tool->render(&target); }, 15, [&] {
        info.frequency += 25;
        nextSnapshot();
    });
    met &= BenchTiming::Report("one paint at 1520 x 1730, unfolded, a text changed", retuneMs, 16.0);

    for (IZarvoComponent* component : QList<IZarvoComponent*>(framework.m_components))
        if (component != planOwner.GetComponentInterface() && component != box->GetComponentInterface())
            framework.RemoveComponent(component);
    framework.RemoveComponent(box->GetComponentInterface());
    return met ? 0 : 1;
}
