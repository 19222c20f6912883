/*
 * Builds the serial-link prototype on a fake framework with a fake driver library listing COM1 and
 * COM2, then tears it all down. The members are constructed before the constructor body, so the
 * fake library is already installed as the loader when the prototype is created. Settings are
 * cleared both at start and at end, so each test begins with no stored keys.
 */
#pragma once

#include "CSerialLinkRegistry.h"
#include "CSerialZarvoLinkTool.h"
#include "CZarvoLinkPrototype.h"
#include "FakeSerialLibrary.h"
#include "SerialLinkIds.h"

#include "FakeFramework.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"

#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

// The serial-link prototype on a fake framework that makes real serial tools,
// a fake driver library listing COM1 and COM2, scripted dialogs and a main
// window titled "Vantrel".
class LinkPrototypeFixture : public ::testing::Test
{
protected:
    LinkPrototypeFixture()
    {
        QSettings().clear();
        m_library.m_enumText = QStringLiteral("COM1,COM2");
        m_mainWindow.setWindowTitle(QStringLiteral("Vantrel"));
        m_framework.m_pMainWindow = &m_mainWindow;
        // Creates real serial tools only for the serial tool class; it returns null for any other
        // class or when m_bRefuseTools is set.
        m_framework.m_createTool = [this](GUID classId, const QString&, int) -> IZarvoComponent* {
            if (classId != CLSID_SerialZarvoLinkTool || m_bRefuseTools)
                return nullptr;
            return (new CSerialZarvoLinkTool)->GetComponentInterface();
        };
        m_pPrototype = new CZarvoLinkPrototype;
        m_framework.AddComponent(m_pPrototype->GetComponentInterface());
    }

    ~LinkPrototypeFixture() override
    {
        // Loops over a copy of the component list, so the removals do not run over the container
        // being iterated.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            m_framework.RemoveComponent(component);
        QSettings().clear();
    }

    IZarvoComponent* Prototype() { return m_pPrototype->GetComponentInterface(); }

    IZarvoComponent* MakeTool(const QString& port)
    {
        // Goes through the framework the way a real creation does, so the creation hook and the
        // tool registry both take part.
        return m_framework.CreateComponent(CLSID_SerialZarvoLinkTool, port, 0);
    }

    // The names of the serial tools, in the registry's order.
    static QStringList ToolNames()
    {
        QStringList names;
        // The registry is a shared instance, so this sees every serial tool that is alive.
        for (CSerialZarvoLinkTool* tool : CSerialLinkRegistry::Instance().m_tools)
            names << tool->GetName();
        return names;
    }

    QStringList RememberedNames() const
    {
        QStringList names;
        for (const CLinkToolRecord& record : m_pPrototype->GetRememberedConnections())
            names << record.m_strToolName;
        return names;
    }

    // Feeds "Tool" entries through LoadSettings, so the remembered connections go through the
    // prototype's own parsing.
    void Remember(const QStringList& ports)
    {
        QList<QPair<QString, QString>> items;
        for (const QString& port : ports)
            items.append({QStringLiteral("Tool"), QStringLiteral("{57AA4642-5E6C-4D80-B922-8E73EFDB3417},") + port});
        Prototype()->LoadSettings(items, 1);
    }

    FakeSerialLibrary m_library;
    QWidget m_mainWindow;
    FakeFramework m_framework;
    CZarvoLinkPrototype* m_pPrototype = nullptr;
    bool m_bRefuseTools = false;
    LogCapture m_log;
    ScriptedPrompt m_prompt;
};
