/*
 * Fixture placing the summary plug-in's prototype in a fake framework whose tool requests go to
 * the plug-in. Helpers find the running summary tool and add fake source tools owned by the
 * fixture, optionally announcing them to every component. Teardown removes every component except
 * the prototype and those sources, and member order keeps the sources alive until the framework's
 * tools are gone.
 */
#pragma once

#include "CSummaryList.h"
#include "CSummaryPrototype.h"
#include "CSummaryTool.h"
#include "FakeFramework.h"
#include "FakeSummarySource.h"
#include "IZarvoComponent.h"
#include "SummaryPlugin.h"

#include <gtest/gtest.h>

#include <memory>

// The summary plug-in's prototype and tools in a fake framework.
class SummaryPluginTest : public ::testing::Test
{
protected:
    SummaryPluginTest()
    {
        m_pPrototype = m_plugin.GetPrototypeComponent();
        m_framework.AddComponent(m_pPrototype);
        // Only the summary tool's class id is built; any other id gets null.
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            return classId == CLSID_SummaryTool ? m_plugin.CreateTool(name, location) : nullptr;
        };
    }
    ~SummaryPluginTest() override
    {
        // Iterates over a copy because RemoveComponent changes the framework's list; sources stay,
        // since m_sources owns them.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_pPrototype && !IsSource(component))
                m_framework.RemoveComponent(component);
    }

    CSummaryPrototype* Prototype()
    {
        // Reaches the prototype object through the owner pointer of the component interface it
        // exposes.
        return dynamic_cast<CSummaryPrototype*>(
            static_cast<CComponentControl::XZarvoComponent*>(m_pPrototype)->m_pOwner);
    }
    IZarvoComponent* ToolComponent() { return m_framework.FindComponent(CLSID_SummaryTool, QString(), true); }
    CSummaryTool* Tool()
    {
        IZarvoComponent* component = ToolComponent();
        return component ? qobject_cast<CSummaryTool*>(component->GetWidget()) : nullptr;
    }
    // A source tool in the framework, announced as the framework announces new components.
    FakeSummaryTool* AddSourceTool(const QVector<CSummaryRowInfo>& rows, bool announce = true)
    {
        // The fixture owns each source; the framework holds only its component pointer.
        m_sources.push_back(std::make_unique<FakeSummaryTool>());
        FakeSummaryTool* tool = m_sources.back().get();
        tool->m_source.m_rows = rows;
        m_framework.AddComponent(tool->Component());
        // Without the announcement the source is simply there, as if it had existed before the
        // tool started.
        if (announce)
            for (IZarvoComponent* other : QList<IZarvoComponent*>(m_framework.m_components))
                other->ComponentAdded(tool->Component());
        return tool;
    }
    bool IsSource(IZarvoComponent* component) const
    {
        for (const auto& source : m_sources)
            if (source->Component() == component)
                return true;
        return false;
    }

    // Declared first: destroyed after the framework's tools.
    std::vector<std::unique_ptr<FakeSummaryTool>> m_sources;
    SummaryPlugin m_plugin;
    FakeFramework m_framework;
    IZarvoComponent* m_pPrototype = nullptr;
};
