// A status view on the hub plug-in, the serial link and the stand-in serial
// library's simulated hub, in a real framework and real time. Every wait is
// bounded by TestWait::LimitMs().
#include "CW6Tool.h"
#include "W6Ids.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "HB440Ids.h"

#include "BandManagerStart.h"
#include "Framework.h"
#include "IBandManager.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "SimSerialControl.h"
#include "TestWait.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <memory>

// These four plug-ins are linked statically; StartLive picks exactly them from
// QPluginLoader::staticInstances.
Q_IMPORT_PLUGIN(BandManagerHB440Plugin)
Q_IMPORT_PLUGIN(SerialZarvoLinkPlugin)
Q_IMPORT_PLUGIN(HB440Plugin)
Q_IMPORT_PLUGIN(W6Plugin)

namespace
{
// The serial link's tool class (its plug-in's headers are its own).
constexpr GUID CLSID_SerialZarvoLinkTool = {0x57AA4642, 0x5E6C, 0x4D80, {0xB9, 0x22, 0x8E, 0x73, 0xEF, 0xDB, 0x34, 0x17}};
// Shared library that SimSerialControl loads; StartLive stops with its error string if the load
// failed.
const QString StubPath = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// One port, SIM1, with a hub at address 0 and receivers on channels 0 and 1. %1 is replaced with
// the shipped band directory, the same one the constructor stores under Band Directory. Receiver
// 1's name, VOX2, is what the test first waits for.
QByteArray HubWorld()
{
    return QStringLiteral(R"({"ports": [{"name": "SIM1", "device": "hub", "bandDirectory": "%1",
        "hubs": [{"address": 0, "receivers": [
            {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 0, "rfA": 50},
            {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 5}]}]}]})")
        .arg(ShippedDataDir(QStringLiteral("Bands")))
        .toUtf8();
}

class W6RealTime : public ::testing::Test
{
protected:
    W6RealTime()
        : m_control(StubPath, m_dir.filePath(QStringLiteral("world.json")))
    {
        // The shared state is reset here and in the destructor so nothing from one test carries
        // into the next.
        CHB440SharedState::Instance().Reset();
        QSettings settings;
        settings.setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        // Turning the connection dialog off means creating the link tool asks nothing.
        settings.setValue(QStringLiteral("Show Connection Dialog"), false);
    }

    ~W6RealTime() override
    {
        // The framework is destroyed first, so its components go while the settings and shared
        // state they read still exist.
        m_framework.reset();
        QSettings().remove(QStringLiteral("Band Directory"));
        QSettings().remove(QStringLiteral("Show Connection Dialog"));
        CHB440SharedState::Instance().Reset();
    }

    void StartLive()
    {
        ASSERT_TRUE(m_control.IsLoaded()) << m_control.ErrorString().toStdString();
        // The world is written before the framework is created, so the link reads it when it opens
        // SIM1.
        m_control.WriteWorld(HubWorld());
        QObjectList plugins;
        for (QObject* instance : QPluginLoader::staticInstances()) {
            const QLatin1String name(instance->metaObject()->className());
            if (name == QLatin1String("BandManagerHB440Plugin") || name == QLatin1String("SerialZarvoLinkPlugin") ||
                name == QLatin1String("HB440Plugin") || name == QLatin1String("W6Plugin"))
                plugins.append(instance);
        }
        ASSERT_EQ(plugins.size(), 4);
        m_framework = std::make_unique<Framework>();
        m_framework->SetPluginSource([plugins] { return plugins; });
        m_framework->LoadPlugins();
        ASSERT_NE(m_framework->CreateComponent(CLSID_SerialZarvoLinkTool, QStringLiteral("SIM1"), 0), nullptr);
        m_framework->SetMode(true);
    }

    // Master passes with real time between them until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        return TestWait::Until([&] {
            // Each poll runs one master timer pass directly on this thread, so components get
            // their timer calls before the condition is checked. Returns false if the condition
            // never holds within the limit.
            QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection);
            return condition();
        });
    }

    CHB440Tool* Hub()
    {
        // Hint "0" is the hub's address; the result is null until the link has found that hub.
        IZarvoComponent* component = m_framework->FindComponent(CLSID_HB440Tool, QStringLiteral("0"), false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    QJsonObject SimReceiver(int channel)
    {
        // Reads the simulator's current state for SIM1. An empty object is returned when no
        // receiver matches, so conditions on it fail and RunUntil keeps waiting.
        const QJsonArray hubs = m_control.PortState(QStringLiteral("SIM1"))
                                    .value(QStringLiteral("device")).toObject()
                                    .value(QStringLiteral("hubs")).toArray();
        for (const QJsonValue& hub : hubs)
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                if (receiver.toObject().value(QStringLiteral("channel")).toInt() == channel)
                    return receiver.toObject();
        return {};
    }

    QTemporaryDir m_dir;
    SimSerialControl m_control;
    ScriptedPrompt m_prompt;
    LogCapture m_log;
    std::unique_ptr<Framework> m_framework;
};
}

TEST_F(W6RealTime, ReceiverEditedFromTheViewShowsItsNewName)
{
    StartLive();
    // Waits until the hub component exists and its engine has read receiver 1's name.
    ASSERT_TRUE(RunUntil([&] { return Hub() && Hub()->GetEngine()->GetReceiverName(1) == QStringLiteral("VOX2"); }));
    CHB440Data* engine = Hub()->GetEngine();

    // The view the hub's popup opens: made by the W6 prototype, bound to channel 1.
    IZarvoComponent* prototypeComponent = m_framework->GetComponents(CLSID_W6Prototype, 3).value(0);
    ASSERT_NE(prototypeComponent, nullptr);
    auto* prototype = dynamic_cast<IZarvoPrototype*>(prototypeComponent->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(prototype, nullptr);
    IZarvoComponent* view = prototype->CreateTool(QStringLiteral("W6 Status Display"), 0);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ConnectTo(Hub()->GetComponentInterface(), IID_IW6Channel, QStringLiteral("1")), nullptr);
    auto* tool = dynamic_cast<CW6Tool*>(view->GetWidget());
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(RunUntil([&] { return tool->windowTitle() == QStringLiteral("VOX2"); }));

    // The edit is made only after startup grace has ended and no transfer is running.
    ASSERT_TRUE(RunUntil([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }));
    const int oldChannel = engine->GetChannel(1);
    // Return in the view opens the receiver's properties: renamed, -5.0 dB, the next channel.
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("m_wndEditName"));
        auto* squelch = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("m_wndEditSquelch"));
        auto* channel = dialog->findChild<QComboBox*>(QStringLiteral("m_wndComboChannel"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okPB"));
        EXPECT_TRUE(name && squelch && channel && ok);
        if (!name || !squelch || !channel || !ok)
            return int(QDialog::Rejected);
        QTest::keyClicks(name, QStringLiteral("vox 3"));
        for (int i = 0; i < 100 && squelch->value() > -5.0; ++i)
            QTest::keyClick(squelch, Qt::Key_Down);
        for (int i = 0; i < 100 && squelch->value() < -5.0; ++i)
            QTest::keyClick(squelch, Qt::Key_Up);
        QTest::keyClick(channel, Qt::Key_Down);
        QTest::mouseClick(ok, Qt::LeftButton);
        return dialog->result();
    });
    QTest::keyClick(tool, Qt::Key_Return);
    // Confirms the dialog was actually shown and the script was used.
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(engine->GetChannel(1), oldChannel + 1);
    IBandManager* plan = engine->GetBandManager();
    // The expected group and channel codes come from the band plan for the receiver's band, group
    // and new channel.
    const int band = engine->GetBandCode(1);
    const int groupCode = plan->GetGroupCode(band, engine->GetGroup(1));
    const int channelCode = plan->GetChannelCode(band, engine->GetGroup(1), oldChannel + 1);
    EXPECT_TRUE(RunUntil([&] {
        const QJsonObject sim = SimReceiver(1);
        // The name typed as "vox 3" arrives upper-cased and padded with spaces to eight
        // characters.
        return sim.value(QStringLiteral("name")).toString() == QStringLiteral("VOX 3   ") &&
               sim.value(QStringLiteral("squelch")).toInt() == 43 &&
               sim.value(QStringLiteral("groupCode")).toInt() == groupCode &&
               sim.value(QStringLiteral("channelCode")).toInt() == channelCode;
    })) << QJsonDocument(SimReceiver(1)).toJson().toStdString();
    EXPECT_TRUE(RunUntil([&] { return tool->windowTitle() == QStringLiteral("VOX 3"); }))
        << tool->windowTitle().toStdString();

    // The hub goes, and its views with it.
    m_framework->RemoveComponent(Hub()->GetComponentInterface());
    EXPECT_TRUE(m_framework->GetComponents(CLSID_W6Tool, 3).isEmpty());
}
