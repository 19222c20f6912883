// GetRowInfo and PaintRow of 512 W6 rows (32 hubs, the most the Devices menu
// adds, of 16 receivers each), live with every receiver online and its meters
// lit, as the Device Manager asks every 250 ms. Exits with 1 when the target
// is missed. Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "FakeBandManager.h"
#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "HB440Ids.h"
#include "InterfaceIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Each hub contributes CHB440Tool::ChannelCount rows, and the run only passes when all HubCount
// times that many rows were painted.
constexpr int HubCount = 32;
// Compared with the median time of one tick, not with the total of all runs.
constexpr double TargetMs = 30.0;

// Each int is appended as a single char, so 0xF0 and 0xF7 keep their bit pattern in the byte.
QByteArray Frame(std::initializer_list<int> bytes)
{
    QByteArray frame;
    for (int byte : bytes)
        frame.append(char(byte));
    return frame;
}

// Sets a single bit in a three-byte mask. Channel 0 sets 0x40 in byte 0 and channel 8 sets 0x20
// there; channels 1 to 7 shift 0x40 down in byte 1 (channel 3 gives 0x10); channels 9 and up do
// the same in byte 2 (channel 15 gives 0x01).
QByteArray MaskOf(int channel)
{
    QByteArray mask(3, 0);
    if (channel == 0)
        mask[0] = 0x40;
    else if (channel == 8)
        mask[0] = 0x20;
    else if (channel < 8)
        mask[1] = char(0x40 >> (channel - 1));
    else
        mask[2] = char(0x40 >> (channel - 9));
    return mask;
}

// Every receiver of the hub reports its meters and answers an inquiry.
void FeedHub(CHB440Data* engine)
{
    // The frame's address byte is 0x10 plus the hub address, so a hub at address 2 is addressed as
    // 0x12.
    const int address = 0x10 + engine->GetAddress();
    for (int channel = 0; channel < CHB440Data::ChannelCount; ++channel) {
        engine->SetReceiverInUse(channel, true);
        // Value i is sent with command byte 0x10 | i, one frame per meter command 0 to 5.
        const int values[] = {30, 45, 38, 40, 40, 9};
        for (int command = 0; command <= 5; ++command)
            engine->ProcessReply(Frame({0xF0, 0x00, 0x01, 0x00, address, 0x04, 0x10 | command}) + MaskOf(channel) +
                                 Frame({values[command], 0xF7}));
        // leftJustified with truncation makes the name exactly 8 bytes.
        QByteArray name = QByteArray("VOX") + QByteArray::number(channel);
        engine->ProcessReply(Frame({0xF0, 0x00, 0x01, 0x00, address, 0x04, 0x16}) + MaskOf(channel) +
                             Frame({0x00, 0, channel % 4, 0}) + name.leftJustified(8, ' ', true) +
                             Frame({1, 0, 0, 0, 0, 0, 33, 1, 0xF7}));
    }
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Discards all Qt messages, so the result line is the only output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    FakeClock clock;
    CHB440SharedState::Instance().Reset();
    FakeBandManager plan;
    plan.m_nFamily = 1;
    plan.AddBand(QStringLiteral("K1"));
    plan.AddBand(QStringLiteral("L1"));
    plan.AddGroup(1, QStringLiteral("01"), {470.1, 470.5, 471.0, 471.6});
    FakeFramework framework;
    auto* plans = new FakeTool;
    plans->Provide(IID_IBandManager, &plan);
    framework.AddComponent(plans->GetComponentInterface());
    auto* prototype = new CHB440Prototype;
    framework.AddComponent(prototype->GetComponentInterface());
    // Exit code 2 marks a setup failure, apart from the 1 of a missed target.
    if (!prototype->Start())
        return 2;
    // From here on, every CreateComponent call builds a fresh CHB440Tool.
    framework.m_createTool = [](GUID, const QString&, int) { return (new CHB440Tool)->GetComponentInterface(); };
    std::vector<CHB440Tool*> hubs;
    for (int i = 0; i < HubCount; ++i) {
        // The hint string cycles through 0 to 3 across the 32 hubs.
        IZarvoComponent* component = framework.CreateComponent(CLSID_HB440Tool, QString::number(i % 4), 0);
        hubs.push_back(dynamic_cast<CHB440Tool*>(component->GetWidget()));
    }
    framework.SetMode(true);
    CHB440SharedState::Instance().m_bLinkPresent = true;
    clock.AdvanceMs(60000);
    for (CHB440Tool* hub : hubs)
        FeedHub(hub->GetEngine());

    // One canvas is shared by all rows. Each row opens its own QPainter, which ends when it goes
    // out of scope at the end of the iteration.
    QImage canvas(400, 40, QImage::Format_ARGB32_Premultiplied);
    const QColor background(Qt::white);
    int painted = 0;
    const auto tick = [&] {
        for (CHB440Tool* hub : hubs) {
            ISummarySource* source = hub->GetSummarySource();
            for (int row = 0; row < CHB440Tool::ChannelCount; ++row) {
                const CSummaryRowInfo info = source->GetRowInfo(row);
                if (!info.m_bVisible)
                    continue;
                QPainter painter(&canvas);
                source->PaintRow(row, &painter, &background);
                ++painted;
            }
        }
    };
    // This first tick is not timed, so one-off setup cost stays out of the measurement.
    tick();
    std::vector<double> times;
    // The 21 sorted times put the median at index 10.
    for (int run = 0; run < 21; ++run) {
        painted = 0;
        QElapsedTimer timer;
        timer.start();
        tick();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double ms = times[times.size() / 2];
    // Painting too few rows fails the run even when it is fast.
    const bool met = ms < TargetMs && painted == HubCount * CHB440Tool::ChannelCount;
    std::printf("%-58s %8.2f ms   target < %5.0f ms   %s\n", "GetRowInfo + PaintRow of 512 W6 rows (median of 21)", ms,
                TargetMs, met ? "ok" : "MISSED");
    if (painted != HubCount * CHB440Tool::ChannelCount)
        std::printf("only %d rows were present\n", painted);
    const QList<IZarvoComponent*> components = framework.m_components;
    // Components are removed newest first, so the hubs go before the prototype and the band plan
    // tool that were added ahead of them.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        framework.RemoveComponent(*it);
    return met ? 0 : 1;
}
