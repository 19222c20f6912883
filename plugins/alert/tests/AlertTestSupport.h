#pragma once

#include "AlertListWidget.h"
#include "AlertListWidgetItem.h"
#include "AlertPlugin.h"
#include "CAlertPrototype.h"
#include "CAlertRecord.h"
#include "CAlertTool.h"
#include "FakeAlerts.h"
#include "FakeClock.h"
#include "FakeFramework.h"
#include "IZarvoComponent.h"
#include "ScriptedPrompt.h"

#include <QStringList>

#include <gtest/gtest.h>

// Alert types of the fake sources.
inline constexpr GUID AlertTypeLowRf = {0x57AA4642, 0x0001, 0x0000, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID AlertTypeLowBattery = {0x57AA4642, 0x0002, 0x0000, {0, 0, 0, 0, 0, 0, 0, 2}};

// The alert plug-in's prototype in a fake framework on a fake clock, with
// alert sources the test adds. Every source and Alert Manager window goes
// with the test, which leaves the program's alert record empty again.
class AlertTest : public ::testing::Test
{
protected:
    AlertTest()
    {
        m_pPrototype = m_plugin.GetPrototypeComponent();
        m_framework.AddComponent(m_pPrototype);
        m_pPrototype->Initialize(QString());
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            ++m_nCreated;
            return classId == CLSID_AlertTool && m_bCreateTools ? m_plugin.CreateTool(name, location) : nullptr;
        };
    }
    ~AlertTest() override
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_pPrototype)
                m_framework.RemoveComponent(component);
        EXPECT_TRUE(Record().ActiveAlerts().empty() && Record().SuppressedAlerts().empty())
            << "removing the sources purges their alerts";
        EXPECT_EQ(Record().ToolCount(), 0);
    }

    static CAlertRecord& Record() { return CAlertRecord::Instance(); }
    CAlertPrototype* Prototype()
    {
        return dynamic_cast<CAlertPrototype*>(static_cast<CComponentControl::XZarvoComponent*>(m_pPrototype)->m_pOwner);
    }
    IZarvoComponent* ToolComponent() { return m_framework.FindComponent(CLSID_AlertTool, QString(), true); }
    CAlertTool* Tool()
    {
        IZarvoComponent* component = ToolComponent();
        return component ? qobject_cast<CAlertTool*>(component->GetWidget()) : nullptr;
    }

    // The Alert Manager as the framework makes it, shown at its usual size.
    CAlertTool* OpenTool()
    {
        IZarvoComponent* component = m_framework.CreateComponent(CLSID_AlertTool, QStringLiteral("AlertTool"), 1);
        if (!component)
            return nullptr;
        auto* tool = qobject_cast<CAlertTool*>(component->GetWidget());
        tool->resize(300, 400);
        tool->show();
        return tool;
    }
    void CloseTool() { m_framework.RemoveComponent(ToolComponent()); }

    // A source owned by the framework from now on.
    FakeAlertSource& AddSource()
    {
        auto* tool = new FakeAlertSourceTool;
        m_framework.AddComponent(tool->Component());
        return tool->m_source;
    }
    static CAlertInfo Alert(int code, const QString& text, const GUID& type = AlertTypeLowRf,
                            CTimeStamp time = CTimeStamp())
    {
        return FakeAlertSource::Alert(type, code, text, time);
    }

    // One master-timer pass: the prototype collects, then the tool updates its list.
    void Tick(int ms = 250)
    {
        m_clock.AdvanceMs(ms);
        m_framework.TickTimerClients();
    }

    // The list as text: headers as "== <text>", alerts by text.
    QStringList Shown()
    {
        QStringList lines;
        CAlertTool* tool = Tool();
        if (!tool)
            return lines;
        AlertListWidget* list = tool->List();
        for (int i = 0; i < list->ItemCount(); ++i) {
            const UniqueAlert& alert = list->ItemAlert(i);
            lines << (AlertListWidget::IsHeader(alert) ? QStringLiteral("== ") : QString()) + alert.m_alert.m_strText;
        }
        return lines;
    }
    // The item showing text, or null.
    AlertListWidgetItem* ItemOf(const QString& text)
    {
        AlertListWidget* list = Tool()->List();
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->ItemAlert(i).m_alert.m_strText == text)
                return list->Item(i);
        return nullptr;
    }

    FakeClock m_clock;
    ScriptedPrompt m_prompt;
    // Declared before the plug-in: the prototype leaves the framework's timer on destruction.
    FakeFramework m_framework;
    AlertPlugin m_plugin;
    IZarvoComponent* m_pPrototype = nullptr;
    bool m_bCreateTools = true;
    int m_nCreated = 0;
};
