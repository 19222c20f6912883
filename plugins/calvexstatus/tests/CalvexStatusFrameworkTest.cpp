// The status view in the real framework: windows, deferred removal and scenes.
#include "CCalvexStatusTool.h"
#include "CalvexStatusPlugin.h"
#include "FakeBandManager.h"
#include "FakeCalvexChannel.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "PluginShutdown.h"
#include "ScriptedPrompt.h"
#include "ZarvoPaths.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr GUID BoxClass = {0x57AA4642, 0x2222, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};

// Makes KT7 boxes of two channels; its prototype holds the KT7 band plan.
class BoxPlugin : public FakePlugin
{
public:
    // Family 2 is the plan the status tool needs. The plugin's prototype provides it under
    // IID_IBandManager.
    BoxPlugin()
        : FakePlugin(QStringLiteral("Box"), 10, {BoxClass})
    {
        m_plan.m_nFamily = 2;
        Prototype()->Provide(IID_IBandManager, &m_plan);
    }

    IZarvoComponent* CreateTool(const QString& name, int) override
    {
        // Each box has two channels named after the box, so the tests connect with hints 0 and 1.
        auto* box = new FakeCalvexBox;
        box->SetClassId(BoxClass);
        box->AddChannel(QStringLiteral("KT7 %1 - 1").arg(name));
        box->AddChannel(QStringLiteral("KT7 %1 - 2").arg(name));
        return box->GetComponentInterface();
    }

    FakeBandManager m_plan{nullptr};
};

class StatusInFramework : public ::testing::Test
{
protected:
    StatusInFramework()
    {
        m_mainWindow.setCentralWidget(m_workspace);
        m_mainWindow.resize(1000, 700);
        // Writable files, such as the saved scene, go to the temporary directory.
        ZarvoPaths::SetWritableDirectory(m_dir.path());
        m_framework = std::make_unique<Framework>();
        // The framework loads just these two plugins, the boxes first.
        m_framework->SetPluginSource([this] { return QObjectList{&m_boxes, &m_status}; });
        m_framework->SetMainWindow(&m_mainWindow);
        m_framework->LoadPlugins();
    }
    ~StatusInFramework() override
    {
        // The framework goes first so its components are gone before the two plugins' prototypes
        // are shut down, and the writable directory is cleared last.
        m_framework.reset();
        ShutdownPrototypes({&m_boxes, &m_status});
        ZarvoPaths::SetWritableDirectory(QString());
    }

    // Runs pending deleteLater deletions now, so a QPointer read afterwards shows whether the tool
    // was destroyed.
    static void Reap() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    IZarvoComponent* Box(const QString& name) { return m_framework->CreateComponent(BoxClass, name, 0); }
    // A status view on the control surface, on the box's channel.
    CCalvexStatusTool* Open(IZarvoComponent* box, const QString& hint)
    {
        // Created at location 2, which the delete test reads back. A null component means the tool
        // refused to start.
        IZarvoComponent* component = m_framework->CreateComponent(CLSID_CalvexStatusTool, QString(), 2);
        if (!component)
            return nullptr;
        // The connect's result is not checked, so a returned tool may still lack a channel.
        component->ConnectTo(box, IID_ICalvexChannel, hint);
        return qobject_cast<CCalvexStatusTool*>(component->GetWidget());
    }
    CCalvexStatusTool* FindStatus()
    {
        IZarvoComponent* component = m_framework->FindComponent(CLSID_CalvexStatusTool, QString(), true);
        return component ? qobject_cast<CCalvexStatusTool*>(component->GetWidget()) : nullptr;
    }

    LogCapture m_log;
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    QMainWindow m_mainWindow;
    // The main window owns it once it is set as the central widget.
    QMdiArea* m_workspace = new QMdiArea;
    BoxPlugin m_boxes;
    CalvexStatusPlugin m_status;
    std::unique_ptr<Framework> m_framework;
};
}

TEST_F(StatusInFramework, DeleteKeyRemovesWithoutAQuestion)
{
    IZarvoComponent* box = Box(QStringLiteral("1"));
    QPointer<CCalvexStatusTool> tool = Open(box, QStringLiteral("1"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(m_framework->GetComponentLocation(tool->GetComponentInterface()), 2);
    // Delete takes the tool out of the framework at once, and the widget itself goes only when
    // deferred deletions run.
    QTest::keyClick(tool, Qt::Key_Delete);
    EXPECT_FALSE(m_framework->HasComponent(tool->GetComponentInterface()));
    Reap();
    EXPECT_FALSE(tool);
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
    // This Connect takes its own reference, so a count of 1 shows the removed tool released the
    // one it held.
    auto* channel = dynamic_cast<FakeCalvexChannel*>(box->Connect(box, IID_ICalvexChannel, QStringLiteral("1")));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->m_nRefCount, 1);
}

TEST_F(StatusInFramework, CloseActionRemoves)
{
    QPointer<CCalvexStatusTool> tool = Open(Box(QStringLiteral("1")), QStringLiteral("0"));
    ASSERT_TRUE(tool);
    // The last menu entry is Close.
    tool->GetContextMenu()->actions().last()->trigger();
    Reap();
    EXPECT_FALSE(tool);
}

TEST_F(StatusInFramework, GoesWhenItsBoxGoes)
{
    IZarvoComponent* box = Box(QStringLiteral("1"));
    IZarvoComponent* other = Box(QStringLiteral("2"));
    QPointer<CCalvexStatusTool> first = Open(box, QStringLiteral("0"));
    QPointer<CCalvexStatusTool> second = Open(box, QStringLiteral("1"));
    QPointer<CCalvexStatusTool> third = Open(other, QStringLiteral("0"));
    ASSERT_TRUE(first && second && third);
    m_framework->RemoveComponent(box);
    // Ticks before the deferred deletion find nothing to poll.
    QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection);
    Reap();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(third);
    // The view on the other box survives and stays bound to it.
    EXPECT_EQ(third->GetChannel()->GetComponent(), other);
}

TEST_F(StatusInFramework, NoKt7BandPlanNoView)
{
    // Family 4 is not the KT7 plan, so no view starts and nothing is left once deferred deletions
    // run.
    m_boxes.m_plan.m_nFamily = 4;
    EXPECT_EQ(Open(Box(QStringLiteral("1")), QStringLiteral("0")), nullptr);
    Reap();
    EXPECT_EQ(FindStatus(), nullptr);
}

TEST_F(StatusInFramework, ToolExpandedAndTheChannelComeBackWithTheScene)
{
    CCalvexStatusTool* tool = Open(Box(QStringLiteral("1")), QStringLiteral("1"));
    ASSERT_NE(tool, nullptr);
    tool->GetComponentInterface()->LoadSettings({{QStringLiteral("ToolExpanded"), QStringLiteral("true")}}, 2);
    const QString path = m_dir.filePath(QStringLiteral("scene.scn"));
    ASSERT_TRUE(m_framework->SaveScene(path, 2));
    // A new scene, once its deletions run, leaves no status view.
    m_framework->NewScene(false);
    Reap();
    ASSERT_EQ(FindStatus(), nullptr);

    // Loading brings back the fold and a channel named 1 on a box of BoxClass.
    ASSERT_TRUE(m_framework->LoadToolGraph(path, 2));
    CCalvexStatusTool* loaded = FindStatus();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsExpanded());
    ASSERT_NE(loaded->GetChannel(), nullptr);
    EXPECT_EQ(loaded->GetChannel()->GetName(), QStringLiteral("1"));
    EXPECT_EQ(loaded->GetChannel()->GetComponent()->GetDescription()->m_classId, BoxClass);

    // Folded again and saved over the same file, the view loads back folded.
    loaded->GetComponentInterface()->LoadSettings({{QStringLiteral("ToolExpanded"), QStringLiteral("false")}}, 2);
    ASSERT_TRUE(m_framework->SaveScene(path, 2));
    ASSERT_TRUE(m_framework->LoadToolGraph(path, 2));
    Reap();
    ASSERT_NE(FindStatus(), nullptr);
    EXPECT_FALSE(FindStatus()->IsExpanded());
}
