#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"

#include <gtest/gtest.h>

// The fake stands in for the framework in plug-in tests, so its timer clients
// must keep the reference counts as the framework does.
TEST(FakeFramework, TimerClientsKeepTheReferenceCount)
{
    FakeFramework framework;
    FakeTool tool;
    IZarvoComponent* c = tool.GetComponentInterface();
    framework.AddComponent(c);

    framework.SetTimerClient(c, 500, 2);
    framework.SetTimerClient(c, 250, 0);   // re-timed, kind kept
    EXPECT_EQ(c->m_nRefCount, 1);
    EXPECT_EQ(framework.FindTimerClient(c).intervalMs, 250);
    EXPECT_EQ(framework.FindTimerClient(c).kind, 2);
    framework.TickTimerClients();
    EXPECT_EQ(tool.Calls(QStringLiteral("TimerTick")), 1);

    framework.SetTimerClient(c, 0, 0);
    EXPECT_EQ(c->m_nRefCount, 0);
    EXPECT_EQ(framework.FindTimerClient(c).client, nullptr);
    framework.SetTimerClient(c, 0, 0);   // not registered: nothing
    EXPECT_EQ(c->m_nRefCount, 0);
}

TEST(FakeFramework, FailedInitializationRemovesTheNewTool)
{
    FakeFramework framework;
    bool deleted = false;
    framework.m_createTool = [&deleted](GUID, const QString&, int) -> IZarvoComponent* {
        auto* tool = new FakeTool;
        tool->m_bInitializeResult = false;
        tool->m_pDeleted = &deleted;
        return tool->GetComponentInterface();
    };
    EXPECT_EQ(framework.CreateComponent(GUID{}, QStringLiteral("x"), 0), nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(framework.m_components.isEmpty());
}
