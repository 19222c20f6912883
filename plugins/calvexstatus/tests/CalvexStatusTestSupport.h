#pragma once

#include "CCalvexStatusTool.h"
#include "FakeBandManager.h"
#include "FakeCalvexChannel.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"

#include <QList>

// A fake framework that also records how its components asked their windows
// to grow.
class GrowingFramework : public FakeFramework
{
public:
    struct Growth
    {
        int dw;
        int dh;
    };
    void GrowComponentWindow(IZarvoComponent*, int dw, int dh) override { m_growths.append({dw, dh}); }
    QList<Growth> m_growths;
};

// A status tool on one channel of a fake KT7 box, in a fake framework that
// holds the KT7 band plan. Nothing is shown unless a test shows the tool.
class StatusToolWorld
{
public:
    StatusToolWorld()
    {
        m_plan.m_nFamily = 2;
        m_planOwner.Provide(IID_IBandManager, &m_plan);
        m_framework.AddComponent(m_planOwner.GetComponentInterface());
        m_framework.AddComponent(m_pBox->GetComponentInterface());
        m_pBox->AddChannel(QStringLiteral("KT7 1 - Lead"));
        m_pBox->AddChannel(QStringLiteral("KT7 1 - Guitar"));
    }
    ~StatusToolWorld()
    {
        // Every component but the plan's owner was made with new; the views
        // go before the boxes whose channels they hold.
        const QList<IZarvoComponent*> components = m_framework.m_components;
        for (int boxes = 0; boxes < 2; ++boxes)
            for (IZarvoComponent* component : components)
                if (m_framework.m_components.contains(component) && component != m_planOwner.GetComponentInterface() &&
                    (dynamic_cast<FakeCalvexBox*>(component->GetWidget()) != nullptr) == (boxes == 1))
                    m_framework.RemoveComponent(component);
    }

    // A new initialized status tool, connected to channel of the box unless -1.
    CCalvexStatusTool* AddTool(int channel = 0)
    {
        auto* tool = new CCalvexStatusTool;
        m_framework.AddComponent(tool->GetComponentInterface());
        if (!tool->GetComponentInterface()->Initialize(QString()))
            return nullptr;
        if (channel >= 0)
            tool->GetComponentInterface()->ConnectTo(m_pBox->GetComponentInterface(), IID_ICalvexChannel,
                                                     QString::number(channel));
        return tool;
    }
    FakeCalvexChannel* Channel(int index) { return m_pBox->Channels().at(index); }
    // Another box in the framework, with one channel.
    FakeCalvexBox* AddBox(const QString& title)
    {
        auto* box = new FakeCalvexBox;
        box->AddChannel(title);
        m_framework.AddComponent(box->GetComponentInterface());
        return box;
    }

    FakeBandManager m_plan{nullptr};
    FakeTool m_planOwner;
    GrowingFramework m_framework;
    FakeCalvexBox* m_pBox = new FakeCalvexBox;
};
