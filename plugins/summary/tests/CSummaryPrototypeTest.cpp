/*
 * Tests the summary plug-in's prototype and the summary tool it creates inside a fake framework.
 * The checks cover the metadata both of them describe and the checkable View menu action, which
 * creates and removes the tool and also follows removals and creations done elsewhere. They also
 * cover the Show setting, written only to the state file and read back strictly, and how a running
 * tool picks up sources, polls them on a framework timer, follows the mode and drops its sources
 * on shutdown.
 */
#include "GuidText.h"
#include "IZarvoPrototype.h"
#include "SummaryPluginTestSupport.h"

#include <QAction>
#include <QSettings>

namespace
{
using Items = QList<QPair<QString, QString>>;

class CSummaryPrototypeTest : public SummaryPluginTest
{
protected:
    // The checkable menu action the prototype registers, which shows or hides the tool.
    QAction* Action() { return Prototype()->MenuAction(); }
    bool Start() { return m_plugin.GetPrototype()->Start(); }
};
}

TEST_F(CSummaryPrototypeTest, DescribesThePlugInPrototypeAndTool)
{
    EXPECT_NE(m_plugin.qt_metacast("SummaryPlugin"), nullptr);
    EXPECT_NE(m_plugin.qt_metacast("com.zarvo.ZVT.ComponentPlugin/1.0"), nullptr);
    EXPECT_EQ(m_plugin.GetToolClassIds(), QList<GUID>{CLSID_SummaryTool});
    // Each call returns the prototype the fixture already registered.
    EXPECT_EQ(m_plugin.GetPrototypeComponent(), m_pPrototype) << "one prototype for the run";

    const CComponentDescription* prototype = m_pPrototype->GetDescription();
    EXPECT_EQ(GUIDToString(prototype->m_classId), QStringLiteral("{57AA4642-49E6-472F-A558-BEA34A6C1787}"));
    EXPECT_EQ(prototype->m_strDisplayName, QStringLiteral("Device Manager"));
    EXPECT_EQ(prototype->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(prototype->m_nHelpTopic, 521);
    EXPECT_EQ(prototype->m_nSortOrder, 200);
    EXPECT_EQ(prototype->m_version[0], 5);
    EXPECT_EQ(QSize(prototype->m_nSizeHintWidth, prototype->m_nSizeHintHeight), QSize(200, 100));
    // Seven flag bytes compared one by one against the description's array.
    const quint8 prototypeFlags[] = {1, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(prototypeFlags), std::end(prototypeFlags), prototype->m_windowFlags));
    EXPECT_EQ(QList<int>(prototype->m_placement, prototype->m_placement + 3), QList<int>({1, 19, 1}));

    const QList<CMenuInfo> menus = m_pPrototype->GetMenuInfo();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0].m_strMenu, QStringLiteral("&View"));
    EXPECT_EQ(menus[0].m_pMenuAction, Action());
    EXPECT_EQ(menus[0].m_pToolBarAction, nullptr);
    EXPECT_EQ(Action()->text(), QStringLiteral("&Device Manager"));
    EXPECT_EQ(Action()->statusTip(), QStringLiteral("Show or hide the Device Manager"));
    EXPECT_TRUE(Action()->isCheckable());

    // The prototype interface creates no tool here; only the plug-in's CreateTool builds one,
    // whatever name and location it is given.
    EXPECT_EQ(m_plugin.GetPrototype()->CreateTool(QStringLiteral("x"), 1), nullptr);
    // The widget comes back without a parent, so the test owns and deletes it.
    std::unique_ptr<QWidget> made(m_plugin.CreateTool(QStringLiteral("any"), 7)->GetWidget());
    auto* tool = qobject_cast<CSummaryTool*>(made.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->parentWidget(), nullptr);
    const CComponentDescription* description = tool->GetComponentInterface()->GetDescription();
    EXPECT_EQ(GUIDToString(description->m_classId), QStringLiteral("{57AA4642-013C-45E9-B22A-BEF1D1EF97EC}"));
    EXPECT_EQ(description->m_version[0], 1);
    EXPECT_EQ(description->m_version[1], 0);
    EXPECT_EQ(QSize(description->m_nSizeHintWidth, description->m_nSizeHintHeight), QSize(368, 400));
    EXPECT_EQ(QSize(description->m_nMinWidth, description->m_nMinHeight), QSize(100, 100));
    EXPECT_EQ(QSize(description->m_nMaxWidth, description->m_nMaxHeight), QSize(400, 800));
    const quint8 toolFlags[] = {1, 1, 1, 1, 0, 1, 0};
    EXPECT_TRUE(std::equal(std::begin(toolFlags), std::end(toolFlags), description->m_windowFlags));
    EXPECT_EQ(tool->sizeHint(), QSize(368, 400));
}

TEST_F(CSummaryPrototypeTest, TheMenuEntryOpensAndClosesTheDeviceManager)
{
    // Each trigger creates or removes the tool and sets the check mark to match.
    Action()->trigger();
    ASSERT_NE(Tool(), nullptr);
    EXPECT_TRUE(Action()->isChecked());
    Action()->trigger();
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_FALSE(Action()->isChecked());

    // Removed by other means (closing, a new scene): the entry follows.
    Action()->trigger();
    // The check mark follows removals and creations done by the framework, not only its own
    // triggers.
    m_framework.RemoveComponent(ToolComponent());
    EXPECT_FALSE(Action()->isChecked());
    m_framework.CreateComponent(CLSID_SummaryTool, QString(), 1);
    EXPECT_TRUE(Action()->isChecked());
}

TEST_F(CSummaryPrototypeTest, OpensAtStartUnlessTheStateFileSaysNot)
{
    // Start creates the tool because Show starts true; the framework then holds the prototype and
    // the tool.
    EXPECT_TRUE(Start());
    ASSERT_NE(ToolComponent(), nullptr) << "the show flag starts true";
    EXPECT_EQ(m_framework.m_components.size(), 2);

    Items saved;
    // As the messages tell, a second argument of 1 is the state file and 2 a scene file; Show is
    // written only for the first.
    m_pPrototype->SaveSettings(&saved, 1);
    EXPECT_EQ(saved, Items({{"Show", "true"}}));
    saved.clear();
    m_pPrototype->SaveSettings(&saved, 2);
    EXPECT_TRUE(saved.isEmpty()) << "nothing in scene files";
    m_framework.RemoveComponent(ToolComponent());
    // Saving records whether the tool exists at that moment, so after removing it the value is
    // false.
    m_pPrototype->SaveSettings(&saved, 1);
    EXPECT_EQ(saved, Items({{"Show", "false"}}));

    // Loading ignores scene files and missing pairs, and only the exact text true turns start-up
    // display on; a false value then keeps Start from creating the tool.
    m_pPrototype->LoadSettings({{"Show", "false"}}, 2);
    EXPECT_TRUE(Prototype()->ShowsAtStart()) << "scene files do not carry it";
    m_pPrototype->LoadSettings({{"Other", "x"}}, 1);
    EXPECT_TRUE(Prototype()->ShowsAtStart()) << "a missing pair leaves it";
    m_pPrototype->LoadSettings({{"Show", "false"}}, 1);
    EXPECT_FALSE(Prototype()->ShowsAtStart());
    Start();
    EXPECT_EQ(ToolComponent(), nullptr);
    m_pPrototype->LoadSettings({{"Show", "TRUE"}}, 1);
    EXPECT_FALSE(Prototype()->ShowsAtStart()) << "only \"true\" is true";
}

TEST_F(CSummaryPrototypeTest, TheToolFollowsTheSceneOnItsTimer)
{
    // A source that exists before the tool and is never announced; the tool still finds it when it
    // starts.
    FakeSummaryTool* before = AddSourceTool({FakeSummarySource::Row("KT7 Devices", 700, "1")}, false);
    // The interval is set only around the tool's creation, so it is read when the tool starts.
    QSettings().setValue(QStringLiteral("Summary Timer Interval"), 1000);
    Action()->trigger();
    CSummaryTool* tool = Tool();
    ASSERT_NE(tool, nullptr);
    QSettings().remove(QStringLiteral("Summary Timer Interval"));
    EXPECT_EQ(tool->List()->Sources().size(), 1) << "what was there at its start";
    const FakeFramework::TimerClient client = m_framework.FindTimerClient(ToolComponent());
    EXPECT_EQ(client.intervalMs, 1000);
    // The timer registration keeps the interval and a kind of 1, which the message ties to the
    // software timer multiplier.
    EXPECT_EQ(client.kind, 1) << "scaled by the software timer multiplier";

    // This source is announced through ComponentAdded, so the running tool adds it.
    FakeSummaryTool* after = AddSourceTool({FakeSummarySource::Row("KT7 Channels", 300, "1")});
    EXPECT_EQ(tool->List()->Sources().size(), 2);
    after->m_source.m_calls.clear();
    // One tick asks the new source for its row info exactly once.
    m_framework.TickTimerClients();
    EXPECT_EQ(after->m_source.Calls("GetRowInfo(0)"), 1);

    // The header gradient's first colour changes with the framework mode.
    m_framework.SetMode(true);
    EXPECT_EQ(tool->List()->HeaderGradient().first(), QColor(230, 236, 250));
    m_framework.SetMode(false);
    EXPECT_EQ(tool->List()->HeaderGradient().first(), QColor(241, 241, 241));

    // Ownership passes to the framework, which destroys the components it removes; keeping it in
    // m_sources would delete it twice.
    m_sources.back().release();   // the framework destroys what it removes
    m_sources.pop_back();
    m_framework.RemoveComponent(after->Component());
    EXPECT_EQ(tool->List()->Sources().size(), 1);

    // Option 4 is accepted before removal; removal then takes the tool off the timer and releases
    // its sources, leaving the first source's reference count at 0.
    IZarvoComponent* component = ToolComponent();
    EXPECT_TRUE(component->SetOption(4, 0, 0));
    m_framework.RemoveComponent(component);
    EXPECT_EQ(m_framework.m_timerClients.size(), 0) << "left the timer at its shutdown";
    EXPECT_EQ(before->m_source.m_nRefCount, 0) << "the list dropped its sources";
}

TEST_F(CSummaryPrototypeTest, TheDefaultIntervalIsAQuarterSecondAndStartsInTheCurrentMode)
{
    // Live mode is set before the tool exists, so it starts with the live gradient and, with no
    // interval setting, polls every 250 ms.
    m_framework.m_bLive = true;
    Action()->trigger();
    EXPECT_EQ(m_framework.FindTimerClient(ToolComponent()).intervalMs, 250);
    EXPECT_EQ(Tool()->List()->HeaderGradient().first(), QColor(230, 236, 250));
}
