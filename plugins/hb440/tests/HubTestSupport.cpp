/*
 * Builds the band plan, byte messages and fixture that the hub engine tests feed to a CHB440Data.
 * ShippedW6Plan starts the plan from the shipped band files once per process, using the statically
 * linked plugin. The byte helpers build whole replies, and MaskOf supplies the three mask bytes
 * that InquiryReply and ReportBattery embed. HubEngineTest resets the process-wide shared state
 * before it builds its engine. Its helpers then feed that engine through ProcessReply in the order
 * a receiver becomes known: in use, then a battery report, then an inquiry reply.
 */
#include "HubTestSupport.h"

#include "BandManager.h"
#include "BandManagerStart.h"
#include "FakeFramework.h"
#include "IBandManager.h"
#include "IZarvoComponentPlugin.h"
#include "ScriptedPrompt.h"

#include <QPluginLoader>
#include <QtPlugin>

Q_IMPORT_PLUGIN(BandManagerHB440Plugin)

IBandManager* ShippedW6Plan()
{
    // The static local is set up once, on first call, so every test shares one started plan; if
    // the plugin is not found, every call returns nullptr.
    static IBandManager* plan = [] {
        IZarvoComponentPlugin* plugin = nullptr;
        // Looks the plugin up by class name among the static instances; if more than one matches,
        // the last one wins.
        for (QObject* instance : QPluginLoader::staticInstances())
            if (QLatin1String(instance->metaObject()->className()) == QLatin1String("BandManagerHB440Plugin"))
                plugin = qobject_cast<IZarvoComponentPlugin*>(instance);
        // Kept for the whole run, as the program keeps its plans.
        auto* framework = new FakeFramework;
        // The prompt lives only for the StartBandManager call below.
        ScriptedPrompt prompt;
        return plugin ? StartBandManager(*plugin, *framework, ShippedDataDir(QStringLiteral("Bands"))) : nullptr;
    }();
    return plan;
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray array;
    for (int byte : bytes)
        array.append(static_cast<char>(byte));
    return array;
}

QByteArray Report(int addressByte, int command, std::initializer_list<int> mask, std::initializer_list<int> values)
{
    QByteArray report = Bytes({0xF0, 0x00, 0x01, 0x00, addressByte, 0x04, 0x10 | command});
    report += Bytes(mask);
    report += Bytes(values);
    report += Bytes({0xF7});
    return report;
}

QByteArray MaskOf(int channel)
{
    // Exactly one bit is set: channel 0 gives 0x40 and channel 8 gives 0x20 in byte 0, channels 1
    // to 7 go to byte 1 (channel 3: 0x40 >> 2 = 0x10), and channels 9 and up go to byte 2 (channel
    // 15: 0x40 >> 6 = 0x01).
    QByteArray mask(3, 0);
    if (channel == 0)
        mask[0] = 0x40;
    else if (channel == 8)
        mask[0] = 0x20;
    else if (channel < 8)
        mask[1] = static_cast<char>(0x40 >> (channel - 1));
    else
        mask[2] = static_cast<char>(0x40 >> (channel - 9));
    return mask;
}

QByteArray InquiryReply(const InquiryFields& fields)
{
    QByteArray reply = Bytes({0xF0, 0x00, 0x01, 0x00, fields.addressByte, 0x04, 0x16});
    reply += MaskOf(fields.channel);
    reply += Bytes({0x00, fields.groupCode, fields.channelCode, fields.setting});
    // Pads or cuts the name to exactly 8 bytes, which keeps the reply at 7 + 3 + 4 + 8 + 9 = 31
    // bytes.
    reply += fields.name.leftJustified(8, ' ', true);
    reply += Bytes({fields.lock, 0, 0, 0, 0, 0, fields.squelch, fields.band, 0xF7});
    return reply;
}

HubEngineTest::HubEngineTest()
    : m_shared(CHB440SharedState::Instance())
{
    // Resets the singleton before the engine is built, so no state from an earlier test reaches
    // it; m_owner is declared before m_engine, so it outlives the engine that points to it.
    m_shared.Reset();
    m_engine = std::make_unique<CHB440Data>(&m_owner, ShippedW6Plan(), 0, 0);
}

void HubEngineTest::GoLive()
{
    m_owner.m_bLive = true;
    m_shared.m_liveSince = CTimeStamp::Now();
    m_engine->SetLive(true);
}

void HubEngineTest::LiveLongAgo()
{
    GoLive();
    // Moving the fake clock 60 s past the live timestamp is what makes the start of live mode lie
    // in the past.
    m_clock.AdvanceMs(60000);
}

void HubEngineTest::ReportBattery(std::initializer_list<int> channels, int level)
{
    for (int channel : channels) {
        const QByteArray mask = MaskOf(channel);
        QByteArray report = Bytes({0xF0, 0x00, 0x01, 0x00, 0x10, 0x04, 0x15}) + mask + Bytes({level, 0xF7});
        // An ASSERT here ends only this helper, not the calling test.
        ASSERT_EQ(Process(report), 5);
    }
}

void HubEngineTest::LearnReceiver(const InquiryFields& fields)
{
    m_engine->SetReceiverInUse(fields.channel, true);
    ReportBattery({fields.channel});
    // The battery report must come before the reply, so that the channel already counts as present
    // when the reply arrives.
    ASSERT_EQ(Process(InquiryReply(fields)), CHB440Data::InquiryAccepted);
}
