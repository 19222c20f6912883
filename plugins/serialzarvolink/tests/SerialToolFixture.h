#pragma once

#include "CSerialLinkRegistry.h"
#include "CSerialZarvoLinkTool.h"
#include "FakeLinkDevice.h"
#include "FakeSerialLibrary.h"

#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

// Serial tools on a fake framework, a fake driver library and the fake
// clock, with the traffic log on in a temporary folder. Devices are scripted
// FakeLinkDevice objects owned by fake tools or prototypes.
class SerialToolFixture : public ::testing::Test
{
protected:
    SerialToolFixture()
    {
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("Log Serial Traffic"), true);
        settings.setValue(QStringLiteral("Log Directory"), m_dir.path());
        m_library.m_enumText = QStringLiteral("COM1,COM2");
    }

    ~SerialToolFixture() override
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            m_framework.RemoveComponent(component);
        QSettings().clear();
    }

    CSerialZarvoLinkTool* MakeTool(const QString& port = QStringLiteral("COM1"))
    {
        auto* tool = new CSerialZarvoLinkTool;
        m_framework.AddComponent(tool->GetComponentInterface());
        tool->GetComponentInterface()->Initialize(port);
        return tool;
    }

    // A device of a fake tool named owner, connected to tool.
    FakeLinkDevice* AddToolDevice(CSerialZarvoLinkTool* tool, const QString& owner)
    {
        auto* component = new FakeTool;
        FakeLinkDevice* device = &m_devices.emplace_back(component->GetComponentInterface());
        component->SetName(owner);
        component->Provide(IID_IZarvoLinkDevice, device);
        m_framework.AddComponent(component->GetComponentInterface());
        if (tool)
            tool->GetComponentInterface()->ConnectTo(component->GetComponentInterface(), IID_IZarvoLinkDevice, QString());
        return device;
    }

    // A prototype's port poller; tools made afterwards connect it themselves.
    FakeLinkDevice* AddPrototypeDevice(const QString& owner)
    {
        auto* component = new FakePrototype;
        FakeLinkDevice* device = &m_devices.emplace_back(component->GetComponentInterface());
        component->SetName(owner);
        component->Provide(IID_IZarvoLinkDevice, device);
        m_framework.AddComponent(component->GetComponentInterface());
        return device;
    }

    void GoLive() { m_framework.SetMode(true); }

    // A live tool on COM1 with one device (of the fake tool "0"), past its
    // first tick (the identity request).
    FakeLinkDevice* LiveDevice(CSerialZarvoLinkTool** made = nullptr)
    {
        CSerialZarvoLinkTool* tool = MakeTool();
        FakeLinkDevice* device = AddToolDevice(tool, QStringLiteral("0"));
        GoLive();
        Tick(1);
        if (made)
            *made = tool;
        return device;
    }

    // Ticks every 10 ms of the fake clock.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.AdvanceMs(10);
            m_framework.TickTimerClients();
        }
    }

    // Ticks until the identity request was sent and its quiet time is over.
    void PassIdentity()
    {
        Tick(1);
        Tick(61);
    }

    void Deliver(const QByteArray& bytes, const QString& port = QStringLiteral("COM1"))
    {
        m_library.Deliver(port, bytes);
    }

    QList<QByteArray> Written(const QString& port = QStringLiteral("COM1")) const
    {
        return m_library.Written(port);
    }

    QStringList TrafficLog(const QString& port = QStringLiteral("COM1")) const
    {
        QFile file(CSerialZarvoLinkTool::LogFileName(m_dir.path(), port));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    }

    static QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

    FakeClock m_clock;
    QTemporaryDir m_dir;
    std::deque<FakeLinkDevice> m_devices;
    FakeSerialLibrary m_library;
    FakeFramework m_framework;
    LogCapture m_log;
};
