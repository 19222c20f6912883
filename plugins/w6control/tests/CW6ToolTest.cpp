/*
 * Tests the W6 status view and its prototype against fake framework, band plan and hub components.
 * The fixture registers a band plan provider, a hub with three channels and the prototype. Each
 * test then opens views through the prototype and binds them to one hub channel by a hint string.
 * Polling is driven by ticking the framework's timer clients and processing events, and the tests
 * check titles, snapshots, paint counts, reference counts and the component list.
 * DeferringFramework queues destruction, so a view removed from its own key or menu handler is
 * destroyed only after that handler returns.
 */
#include "CW6Faceplate.h"
#include "CW6Prototype.h"
#include "CW6Tool.h"
#include "W6Ids.h"
#include "W6Plugin.h"

#include "FakeBandManager.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "FakeW6Channel.h"
#include "InterfaceIds.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <memory>

namespace
{
// Pixel colour at the centre of the RF A rectangle while that indicator is lit; the failed-binding
// test compares against it.
constexpr QRgb LitRf = 0xFF00C000;

// Removal as the framework does it: the component leaves the list and its
// timer at once and is destroyed once the handler that asked has returned.
class DeferringFramework : public FakeFramework
{
public:
    // Null and unlisted components are ignored, so removing the same component twice does nothing
    // the second time. Destroy is posted to the application object and runs on the next event
    // pass, which is why tests call sendPostedEvents or processEvents before checking destruction
    // effects.
    void RemoveComponent(IZarvoComponent* component) override
    {
        if (!component || !m_components.contains(component))
            return;
        m_components.removeAll(component);
        SetTimerClient(component, 0, 0);
        m_removed.append(component);
        // The loop runs over a copy because a ComponentRemoved handler may remove further
        // components, such as the views of a removed hub, which changes m_components during the
        // loop.
        for (IZarvoComponent* other : QList<IZarvoComponent*>(m_components))
            other->ComponentRemoved(component);
        QMetaObject::invokeMethod(
            qApp, [component] { component->Destroy(); }, Qt::QueuedConnection);
    }

    QList<IZarvoComponent*> m_removed;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // Returning false lets every paint reach the widget; the filter only counts them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
    int m_nPaints = 0;
};

class W6ToolTest : public ::testing::Test
{
protected:
    W6ToolTest()
    {
        // Family 1 is the only value the shown tests accept; NeedsTheSerialLinkedBandPlan sets
        // family 2 and gets no tool.
        m_plan.m_nFamily = 1;
        m_plan.AddBand(QStringLiteral("L1"));
        m_plan.AddGroup(0, QStringLiteral("G1"), {470.1, 470.5});
        // Info below puts each channel at group 1, channel 2, which is G2's third frequency.
        // Channel 7 has no entry, so the group text test gets "--" for it.
        m_plan.AddGroup(0, QStringLiteral("G2"), {471.0, 471.6, 472.05});
        m_pPlans = new FakeTool;
        // The plan reaches the view only through this FakeTool providing IID_IBandManager, found
        // among the framework's components.
        m_pPlans->Provide(IID_IBandManager, &m_plan);
        m_framework.AddComponent(m_pPlans->GetComponentInterface());
        m_pHub = new FakeW6Hub;
        // The channels are named VOX0 to VOX2; the hint strings "0" to "2" select them by index.
        for (int i = 0; i < 3; ++i)
            m_pHub->AddChannel()->m_info = Info(QStringLiteral("VOX%1").arg(i));
        m_framework.AddComponent(m_pHub->GetComponentInterface());
        m_pPrototype = new CW6Prototype;
        m_framework.AddComponent(m_pPrototype->GetComponentInterface());
        // Only the view's class id yields a tool; every other class id gives null.
        m_framework.m_createTool = [](GUID classId, const QString&, int) -> IZarvoComponent* {
            return classId == CLSID_W6Tool ? (new CW6Tool)->GetComponentInterface() : nullptr;
        };
    }

    // Components are removed newest first, so views go before the hub and plan they hold. The two
    // event calls then run the queued Destroy calls while the fixture's fakes still exist.
    ~W6ToolTest() override
    {
        const QList<IZarvoComponent*> components = m_framework.m_components;
        for (auto it = components.rbegin(); it != components.rend(); ++it)
            m_framework.RemoveComponent(*it);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static CW6ChannelInfo Info(const QString& name)
    {
        CW6ChannelInfo info;
        info.m_strName = name;
        info.m_nGroup = 1;
        info.m_nChannel = 2;
        info.m_meters[CW6ChannelInfo::MeterRfA] = 3;
        return info;
    }

    // A view made through the prototype and bound to the hub's channel.
    CW6Tool* OpenView(const QString& hint = QStringLiteral("0"))
    {
        // Returns null when either creation or binding fails; a null ConnectTo result means the
        // binding failed.
        IZarvoComponent* component = m_pPrototype->CreateTool(QStringLiteral("W6"), 2);
        if (!component)
            return nullptr;
        if (!component->ConnectTo(m_pHub->GetComponentInterface(), IID_IW6Channel, hint))
            return nullptr;
        return dynamic_cast<CW6Tool*>(component->GetWidget());
    }

    bool IsListed(CW6Tool* tool) const { return m_framework.m_components.contains(tool->GetComponentInterface()); }

    FakeW6Channel* Channel(int i) const { return m_pHub->Channels().at(i); }

    void ShowAndSettle(CW6Tool* tool)
    {
        // 152 by 173 is both the view's size hint and its minimum. The one tick after exposure
        // lets the first poll and its paint finish before a test starts counting.
        tool->resize(152, 173);
        tool->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
        m_framework.TickTimerClients();
        QCoreApplication::processEvents();
    }

    DeferringFramework m_framework;
    FakeBandManager m_plan;
    FakeTool* m_pPlans = nullptr;
    FakeW6Hub* m_pHub = nullptr;
    CW6Prototype* m_pPrototype = nullptr;
};
}

TEST(W6PluginTest, PluginAndPrototypeDescribeTheStatusDisplay)
{
    W6Plugin plugin;
    EXPECT_NE(plugin.qt_metacast("W6Plugin"), nullptr);
    EXPECT_NE(plugin.qt_metacast("IZarvoComponentPlugin"), nullptr);
    EXPECT_NE(plugin.qt_metacast("com.zarvo.ZVT.ComponentPlugin/1.0"), nullptr);
    EXPECT_EQ(plugin.GetToolClassIds(), QList<GUID>{CLSID_W6Tool});
    IZarvoComponent* prototype = plugin.GetPrototypeComponent();
    ASSERT_NE(prototype, nullptr);
    // A second call returns the same prototype pointer, not a new one.
    EXPECT_EQ(plugin.GetPrototypeComponent(), prototype);
    ASSERT_NE(plugin.GetPrototype(), nullptr);
    // Only version 2 of the channel interface is accepted.
    EXPECT_TRUE(plugin.GetPrototype()->SupportsInterface(IID_IW6Channel, 2));
    EXPECT_FALSE(plugin.GetPrototype()->SupportsInterface(IID_IW6Channel, 1));

    const CComponentDescription* description = prototype->GetDescription();
    EXPECT_EQ(prototype->GetDisplayName(), QStringLiteral("W6 Status Display"));
    EXPECT_EQ(description->m_classId, CLSID_W6Prototype);
    EXPECT_EQ(description->m_strBuildDate, QStringLiteral("Dec  3 2007"));
    EXPECT_EQ(description->m_nSortOrder, 5200);
    EXPECT_EQ(description->m_nHelpTopic, 702);
    EXPECT_EQ(description->m_version[0], 5);
    EXPECT_EQ(QSize(description->m_nSizeHintWidth, description->m_nSizeHintHeight), QSize(200, 100));
    const quint8 flags[] = {1, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < CComponentDescription::WindowFlagCount; ++i)
        EXPECT_EQ(description->m_windowFlags[i], flags[i]) << i;

    std::unique_ptr<CW6Tool> tool(new CW6Tool);
    const CComponentDescription* toolDescription = tool->GetComponentInterface()->GetDescription();
    EXPECT_EQ(toolDescription->m_classId, CLSID_W6Tool);
    EXPECT_EQ(QSize(toolDescription->m_nSizeHintWidth, toolDescription->m_nSizeHintHeight), QSize(152, 173));
    EXPECT_EQ(QSize(toolDescription->m_nMinWidth, toolDescription->m_nMinHeight), QSize(152, 173));
    // The maximum size is ten times the minimum in each direction.
    EXPECT_EQ(QSize(toolDescription->m_nMaxWidth, toolDescription->m_nMaxHeight), QSize(1520, 1730));
    const quint8 toolFlags[] = {0, 1, 1, 0, 1, 0, 1};
    for (int i = 0; i < CComponentDescription::WindowFlagCount; ++i)
        EXPECT_EQ(toolDescription->m_windowFlags[i], toolFlags[i]) << i;
    EXPECT_TRUE(tool->GetComponentInterface()->SupportsInterface(IID_IW6Channel, 2));
    QStringList menu;
    for (QAction* action : tool->GetContextMenu()->actions())
        menu.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Other tests depend on this order: action 0 is Properties and the last action is Close.
    EXPECT_EQ(menu, QStringList({"Properties...", "-", "Other W6 Channels...", "-", "Close"}));
}

TEST_F(W6ToolTest, NeedsTheSerialLinkedBandPlan)
{
    m_plan.m_nFamily = 2;
    EXPECT_EQ(m_pPrototype->CreateTool(QStringLiteral("W6"), 2), nullptr);
    m_plan.m_nFamily = 1;
    EXPECT_NE(m_pPrototype->CreateTool(QStringLiteral("W6"), 2), nullptr);
}

// Each view holds one reference on the plan while it lives.
TEST_F(W6ToolTest, HoldsTheBandPlanWhileItLives)
{
    // Three rounds show the count drops back to 0 each time and does not build up. processEvents
    // runs the queued Destroy that releases the reference.
    for (int round = 0; round < 3; ++round) {
        CW6Tool* tool = OpenView();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(m_plan.m_nRefCount, 1);
        m_framework.RemoveComponent(tool->GetComponentInterface());
        QCoreApplication::processEvents();
        EXPECT_EQ(m_plan.m_nRefCount, 0);
    }
}

TEST_F(W6ToolTest, PollsAtTheSettingsInterval)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    FakeFramework::TimerClient client = m_framework.FindTimerClient(tool->GetComponentInterface());
    EXPECT_EQ(client.intervalMs, 250);
    EXPECT_EQ(client.kind, 1);

    // The interval is read when a view is created, so removing the key right after OpenView still
    // leaves the slower view at 400. Removing it also keeps it from affecting later tests.
    QSettings().setValue(QStringLiteral("W6 Status Timer Interval"), 400);
    CW6Tool* slower = OpenView();
    QSettings().remove(QStringLiteral("W6 Status Timer Interval"));
    ASSERT_NE(slower, nullptr);
    EXPECT_EQ(m_framework.FindTimerClient(slower->GetComponentInterface()).intervalMs, 400);
}

TEST_F(W6ToolTest, RepaintsOnlyWhenTheSnapshotChanged)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    ShowAndSettle(tool);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("VOX0"));
    // The counter is installed after settling, so it counts only paints caused by the changes
    // below.
    PaintCounter paints(tool);

    // Antennas, texts, frequency and sort key are not part of the comparison.
    CW6ChannelInfo& info = Channel(0)->m_info;
    info.m_meters[CW6ChannelInfo::MeterAntennaA] = 1;
    info.m_meters[CW6ChannelInfo::MeterAntennaB] = 1;
    info.m_strBandName = QStringLiteral("L9");
    info.m_strGroupName = QStringLiteral("X");
    info.m_strChannelName = QStringLiteral("21");
    info.m_strChannelNumber = QStringLiteral("9");
    info.m_fFrequency = 471.6f;
    info.m_strSortKey = QStringLiteral("z");
    m_framework.TickTimerClients();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.m_nPaints, 0);
    // The frequency stays 0 because none of the ignored fields causes a new snapshot to be taken.
    EXPECT_EQ(tool->GetSnapshot().m_fFrequency, 0.0f);

    const struct {
        const char* what;
        std::function<void(CW6ChannelInfo&)> change;
    } changes[] = {{"name", [](CW6ChannelInfo& i) { i.m_strName = QStringLiteral("VOX 3"); }},
                   {"rf b", [](CW6ChannelInfo& i) { i.m_meters[CW6ChannelInfo::MeterRfB] = 4; }},
                   {"battery", [](CW6ChannelInfo& i) { i.m_meters[CW6ChannelInfo::MeterBattery] = -1; }},
                   {"channel", [](CW6ChannelInfo& i) { i.m_nChannel = 0; }},
                   {"locked", [](CW6ChannelInfo& i) { i.m_bLocked = true; }}};
    // Each compared change must cause at least one paint. The second tick then shows the stored
    // snapshot equals the whole info, including the ignored fields set earlier.
    for (const auto& c : changes) {
        const int before = paints.m_nPaints;
        c.change(info);
        m_framework.TickTimerClients();
        QCoreApplication::processEvents();
        EXPECT_GT(paints.m_nPaints, before) << c.what;
        m_framework.TickTimerClients();
        QCoreApplication::processEvents();
        EXPECT_EQ(tool->GetSnapshot(), info) << c.what;
    }
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("VOX 3"));
    // The frequency set earlier was taken in with the first compared change.
    EXPECT_EQ(tool->GetSnapshot().m_fFrequency, 471.6f);
}

TEST_F(W6ToolTest, GroupTextComesFromWhereTheBandPlanPlacesTheChannel)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    m_framework.TickTimerClients();
    // No event processing is needed; the group text is updated within the tick.
    EXPECT_EQ(tool->GetGroupText(), QStringLiteral("G2"));
    Channel(0)->m_info.m_nChannel = 7;
    m_framework.TickTimerClients();
    EXPECT_EQ(tool->GetGroupText(), QStringLiteral("--"));
}

TEST_F(W6ToolTest, ReturnOpensPropertiesAndDeleteRemovesTheView)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    ShowAndSettle(tool);
    QTest::keyClick(tool, Qt::Key_Return);
    QTest::keyClick(tool, Qt::Key_Enter);
    // Return and Enter each open the properties once; the Properties action makes the third call,
    // and an unrelated key changes nothing.
    EXPECT_EQ(Channel(0)->m_nShowProperties, 2);
    tool->GetContextMenu()->actions().at(0)->trigger();
    EXPECT_EQ(Channel(0)->m_nShowProperties, 3);
    QTest::keyClick(tool, Qt::Key_A);
    EXPECT_TRUE(IsListed(tool));

    QTest::keyClick(tool, Qt::Key_Delete);
    // Delete takes the view off the list at once, but the channel reference is released only when
    // the queued Destroy runs.
    EXPECT_FALSE(IsListed(tool));
    // Destroyed, it let go of its channel.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Channel(0)->m_nRefCount, 0);
}

TEST_F(W6ToolTest, CloseAndRightClick)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    ShowAndSettle(tool);
    QTest::mouseClick(tool, Qt::RightButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_TRUE(tool->GetContextMenu()->isVisible());
    // The menu is hidden before Close is triggered so it does not stay open after the view is
    // gone.
    tool->GetContextMenu()->hide();
    tool->GetContextMenu()->actions().last()->trigger();
    EXPECT_FALSE(IsListed(tool));
}

TEST_F(W6ToolTest, OtherChannelsMenuRebinds)
{
    CW6Tool* tool = OpenView(QStringLiteral("1"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Channel(1)->m_nRefCount, 1);
    QMenu* menu = tool->GetOtherChannelsMenu();
    for (int round = 0; round < 2; ++round) {
        emit menu->aboutToShow();
        // Emitting aboutToShow twice still gives three entries, so the menu is rebuilt on each
        // show rather than appended to.
        ASSERT_EQ(menu->actions().size(), 3);
    }
    QStringList texts;
    QList<bool> checked;
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
        checked.append(action->isChecked());
    }
    // Entry texts come from channel indices, not channel names; the bound channel is the checked
    // one.
    EXPECT_EQ(texts, QStringList({"W6 0", "W6 1", "W6 2"}));
    EXPECT_EQ(checked, QList<bool>({false, true, false}));

    // The checked entry binds the same channel again.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(tool->GetChannel(), Channel(1));
    // Rebinding the current channel leaves exactly one reference on it.
    EXPECT_EQ(Channel(1)->m_nRefCount, 1);

    menu->actions().at(2)->trigger();
    EXPECT_EQ(tool->GetChannel(), Channel(2));
    EXPECT_EQ(Channel(1)->m_nRefCount, 0);
    EXPECT_EQ(Channel(2)->m_nRefCount, 1);
    // A switch releases the old channel and leaves the new one as the only connection; the title
    // follows on the next tick.
    EXPECT_EQ(tool->GetComponentInterface()->GetConnections(), QList<IZarvoInterface*>{Channel(2)});
    m_framework.TickTimerClients();
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("VOX2"));
}

TEST_F(W6ToolTest, ViewGoesWithItsChannel)
{
    CW6Tool* kept = OpenView(QStringLiteral("0"));
    CW6Tool* released = OpenView(QStringLiteral("1"));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(released, nullptr);
    auto* other = new FakeW6Hub;
    m_framework.AddComponent(other->GetComponentInterface());

    // Releasing a channel no view uses, and removing an unrelated hub, leave both views listed.
    m_framework.BroadcastInterfaceReleased(Channel(2));
    m_framework.RemoveComponent(other->GetComponentInterface());
    EXPECT_TRUE(IsListed(kept));
    EXPECT_TRUE(IsListed(released));

    m_framework.BroadcastInterfaceReleased(Channel(1));
    EXPECT_FALSE(IsListed(released));
    EXPECT_TRUE(IsListed(kept));

    m_framework.RemoveComponent(m_pHub->GetComponentInterface());
    EXPECT_FALSE(IsListed(kept));
    // Runs the queued Destroy calls before the fixture tears down.
    QCoreApplication::sendPostedEvents();
}

TEST_F(W6ToolTest, FailedBindingLeavesTheViewUnboundWithItsTitle)
{
    CW6Tool* tool = OpenView();
    ASSERT_NE(tool, nullptr);
    ShowAndSettle(tool);
    const QRect rf = CW6Faceplate::Acquire()->Layout().GetRect(CW6Faceplate::RfA, 0);
    EXPECT_EQ(tool->grab().toImage().pixel(rf.center()), LitRf);

    // An out-of-range hint and a wrong interface both fail. Afterwards the view holds no channel
    // at all, so the earlier binding has been released.
    EXPECT_EQ(tool->GetComponentInterface()->ConnectTo(m_pHub->GetComponentInterface(), IID_IW6Channel, "9"),
              nullptr);
    EXPECT_EQ(tool->GetComponentInterface()->ConnectTo(m_pHub->GetComponentInterface(), IID_IBandManager, "0"),
              nullptr);
    EXPECT_EQ(tool->GetChannel(), nullptr);
    EXPECT_EQ(Channel(0)->m_nRefCount, 0);
    m_framework.TickTimerClients();
    // The view keeps its last title after losing the channel, but the RF A indicator is no longer
    // lit.
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("VOX0"));
    EXPECT_NE(tool->grab().toImage().pixel(rf.center()), LitRf);
    EXPECT_TRUE(tool->GetComponentInterface()->GetConnections().isEmpty());
}
