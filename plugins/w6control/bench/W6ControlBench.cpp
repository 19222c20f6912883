// Repaints of the W6 status view after its receiver changed: one view at the
// largest window size, one at the size hint, and the sixteen views of one hub
// on one 250 ms tick. Exits with 1 when a target is missed. Run with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "CW6Prototype.h"
#include "CW6Tool.h"
#include "W6Ids.h"

#include "BenchTiming.h"
#include "FakeBandManager.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "FakeW6Channel.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace
{
// The number of channels on the one hub, and of views bound to them.
constexpr int Channels = 16;

// A receiver whose meters move on every call.
void Move(FakeW6Channel* channel, int step)
{
    // Each step gives a new meter set, so each TimerTick sees a changed snapshot. Audio runs 0 to
    // 7, RF A and RF B run 0 to 5 (B three steps ahead), battery runs -1 to 3, and the lock
    // alternates.
    CW6ChannelInfo& info = channel->m_info;
    info.m_meters[CW6ChannelInfo::MeterAudio] = step % 8;
    info.m_meters[CW6ChannelInfo::MeterRfA] = step % 6;
    info.m_meters[CW6ChannelInfo::MeterRfB] = (step + 3) % 6;
    info.m_meters[CW6ChannelInfo::MeterBattery] = step % 5 - 1;
    info.m_bLocked = step % 2;
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FakeBandManager plan;
    // This is the family number that CW6Tool::Initialize asks FindBandManager for.
    plan.m_nFamily = 1;
    plan.AddBand(QStringLiteral("L1"));
    plan.AddGroup(0, QStringLiteral("G1"), {470.1, 470.5, 471.0, 471.6});
    FakeFramework framework;
    auto* plans = new FakeTool;
    plans->Provide(IID_IBandManager, &plan);
    framework.AddComponent(plans->GetComponentInterface());
    auto* hub = new FakeW6Hub;
    framework.AddComponent(hub->GetComponentInterface());
    auto* prototype = new CW6Prototype;
    framework.AddComponent(prototype->GetComponentInterface());
    // Creation of a tool by class id goes through this factory, which makes a CW6Tool only for
    // CLSID_W6Tool.
    framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
        return classId == CLSID_W6Tool ? (new CW6Tool)->GetComponentInterface() : nullptr;
    };

    QList<CW6Tool*> views;
    for (int i = 0; i < Channels; ++i) {
        FakeW6Channel* channel = hub->AddChannel();
        channel->m_info.m_strName = QStringLiteral("VOX%1").arg(i);
        channel->m_info.m_strBandName = QStringLiteral("L1");
        channel->m_info.m_strChannelNumber = QStringLiteral("3");
        channel->m_info.m_strChannelName = QStringLiteral("21");
        channel->m_info.m_fFrequency = 471.0f;
        IZarvoComponent* view = prototype->CreateTool(QStringLiteral("W6"), 2);
        // The hint is the channel's name, so each view binds to its own channel; any failure ends
        // the run with 1.
        if (!view || !view->ConnectTo(hub->GetComponentInterface(), IID_IW6Channel, channel->GetName())) {
            std::fprintf(stderr, "no view\n");
            return 1;
        }
        views.append(dynamic_cast<CW6Tool*>(view->GetWidget()));
        // 152 x 173 is the tool's minimum size and size hint.
        views.last()->resize(152, 173);
    }

    int step = 0;
    const auto repaint = [&](CW6Tool* view, QImage* image) {
        // Channels were added in the same order as views, so a view's index also finds its
        // channel. The timed work is change detection plus a full render.
        Move(hub->Channels().at(views.indexOf(view)), ++step);
        view->TimerTick();
        view->render(image);
    };

    bool ok = true;
    CW6Tool* large = views.first();
    // The tool's largest allowed size.
    large->resize(1520, 1730);
    QImage largeImage(large->size(), QImage::Format_ARGB32_Premultiplied);
    // Target: median of 16 ms.
    ok &= BenchTiming::Report("repaint at 1520 x 1730", BenchTiming::MedianMs([&] { repaint(large, &largeImage); }),
                              16.0);

    CW6Tool* hint = views.at(1);
    QImage hintImage(hint->size(), QImage::Format_ARGB32_Premultiplied);
    // Target: median of 2 ms at the size hint.
    ok &= BenchTiming::Report("repaint at 152 x 173", BenchTiming::MedianMs([&] { repaint(hint, &hintImage); }), 2.0);

    // Shrunk back so that all sixteen views fit the 152 x 173 hintImage.
    large->resize(152, 173);
    ok &= BenchTiming::Report("16 views of one hub, one tick", BenchTiming::MedianMs([&] {
                                  for (CW6Tool* view : views)
                                      repaint(view, &hintImage);
                              }),
                              250.0 / 8);

    // A copy is iterated so that removals cannot disturb the loop; removal runs in reverse order
    // of addition.
    const QList<IZarvoComponent*> components = framework.m_components;
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        framework.RemoveComponent(*it);
    return ok ? 0 : 1;
}
