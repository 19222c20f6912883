/*
 * Drives CCalvexStatusTool through the fake framework of StatusToolWorld. The plugin hands out the
 * prototype and tools, and each tool must find the KT7 band plan to start. A started tool
 * registers a timer client whose ticks poll the bound channel, and it repaints only when the
 * polled snapshot changes. The arrow folds the settings by asking the framework to grow the tool,
 * and the fold is saved and loaded as ToolExpanded. The context menu offers Properties, a rebuilt
 * list of every KT7 channel, and Close, while reference counts on the plan and channels show what
 * each tool holds and releases.
 */
#include "CCalvexStatusPrototype.h"
#include "CalvexStatusPlugin.h"
#include "CalvexStatusTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Several passes let events posted while handling others, such as a paint after a show, run before
// the checks.
void Flush()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class StatusTool : public ::testing::Test
{
protected:
    StatusTool()
    {
        m_pTool = m_world.AddTool(0);
        m_pChannel = m_world.Channel(0);
        m_pChannel->m_info.name = QStringLiteral("Lead Vox");
    }
    // One test writes the timer interval setting, so removing it keeps the default of 250 for the
    // next test.
    ~StatusTool() override { QSettings().remove(QStringLiteral("KT7 Status Timer Interval")); }

    StatusToolWorld m_world;
    CCalvexStatusTool* m_pTool = nullptr;
    FakeCalvexChannel* m_pChannel = nullptr;
};
}

TEST(CalvexStatusPlugin, PrototypeAndToolDescriptions)
{
    CalvexStatusPlugin plugin;
    ASSERT_EQ(plugin.GetToolClassIds(), QList<GUID>{CLSID_CalvexStatusTool});
    IZarvoComponent* prototype = plugin.GetPrototypeComponent();
    // Repeated calls return the same prototype object.
    EXPECT_EQ(plugin.GetPrototypeComponent(), prototype);
    const CComponentDescription* description = prototype->GetDescription();
    EXPECT_EQ(description->m_classId, CLSID_CalvexStatusPrototype);
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("KT7 Status Display"));
    EXPECT_EQ(description->m_nSortOrder, 5300);
    EXPECT_EQ(description->m_nHelpTopic, 501);
    EXPECT_EQ(description->m_version[0], 5);
    EXPECT_TRUE(prototype->SupportsInterface(IID_IZarvoPrototype, 1));
    auto* proto = dynamic_cast<IZarvoPrototype*>(prototype->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->SupportsInterface(IID_ICalvexChannel, 2));

    IZarvoComponent* tool = plugin.CreateTool(QStringLiteral("x"), 2);
    ASSERT_NE(tool, nullptr);
    const CComponentDescription* toolDescription = tool->GetDescription();
    EXPECT_EQ(toolDescription->m_classId, CLSID_CalvexStatusTool);
    // The tool's size hint and minimum are 152 by 173, and its maximum is ten times that, the
    // largest size the placement tests use.
    EXPECT_EQ(QSize(toolDescription->m_nSizeHintWidth, toolDescription->m_nSizeHintHeight), QSize(152, 173));
    EXPECT_EQ(QSize(toolDescription->m_nMinWidth, toolDescription->m_nMinHeight), QSize(152, 173));
    EXPECT_EQ(QSize(toolDescription->m_nMaxWidth, toolDescription->m_nMaxHeight), QSize(1520, 1730));
    EXPECT_TRUE(tool->SupportsInterface(IID_ICalvexChannel, 2));
    EXPECT_EQ(tool->GetWidget()->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(tool->GetWidget()->sizeHint(), QSize(152, 173));
    // A tool created directly by the plugin is ended with Destroy.
    tool->Destroy();
}

TEST(CalvexStatusToolStart, NeedsTheKt7BandPlan)
{
    StatusToolWorld world;
    // Family 1 is refused, and family 2 is refused too when the plan is not marked as system.
    // AddTool returns nullptr for a tool that does not start.
    world.m_plan.m_nFamily = 1;
    EXPECT_EQ(world.AddTool(0), nullptr);
    world.m_plan.m_nFamily = 2;
    world.m_plan.m_bSystem = false;
    EXPECT_EQ(world.AddTool(0), nullptr);
}

// Each view holds one reference on the KT7 plan while it lives.
TEST_F(StatusTool, HoldsTheKt7PlanWhileItLives)
{
    // The fixture's tool already holds one reference.
    EXPECT_EQ(m_world.m_plan.m_nRefCount, 1);
    for (int round = 0; round < 3; ++round) {
        CCalvexStatusTool* second = m_world.AddTool(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(m_world.m_plan.m_nRefCount, 2);
        // Removing the second view gives its reference back each round, so the count returns to 1
        // instead of creeping up.
        m_world.m_framework.RemoveComponent(second->GetComponentInterface());
    }
    EXPECT_EQ(m_world.m_plan.m_nRefCount, 1);
    m_world.m_framework.RemoveComponent(m_pTool->GetComponentInterface());
    m_pTool = nullptr;
    EXPECT_EQ(m_world.m_plan.m_nRefCount, 0);
}

TEST_F(StatusTool, TimerClientFromTheSettingUntilShutdown)
{
    FakeFramework::TimerClient client = m_world.m_framework.FindTimerClient(m_pTool->GetComponentInterface());
    // Without a stored setting the interval is 250 ms.
    EXPECT_EQ(client.intervalMs, 250);
    EXPECT_EQ(client.kind, 1);

    // The setting is read when a tool starts, so only the tool added afterwards gets 400.
    QSettings().setValue(QStringLiteral("KT7 Status Timer Interval"), 400);
    CCalvexStatusTool* second = m_world.AddTool(1);
    client = m_world.m_framework.FindTimerClient(second->GetComponentInterface());
    EXPECT_EQ(client.intervalMs, 400);
    EXPECT_EQ(client.kind, 1);

    m_world.m_framework.RemoveComponent(second->GetComponentInterface());
    // Removal drops the second tool's timer client and its channel reference, while the first
    // tool's client stays.
    EXPECT_EQ(m_world.m_framework.m_timerClients.size(), 1);
    EXPECT_EQ(m_world.Channel(1)->m_nRefCount, 0);
}

TEST_F(StatusTool, RepaintsOnlyWhenTheSnapshotChanges)
{
    m_pTool->resize(152, 173);
    m_pTool->show();
    Flush();
    // Shown and ticked once, the first poll sets the window title from the channel name.
    m_world.m_framework.TickTimerClients();
    Flush();
    EXPECT_EQ(m_pTool->windowTitle(), QStringLiteral("Lead Vox"));
    EXPECT_EQ(m_pTool->GetSnapshot(), m_pChannel->m_info);
    const int painted = m_pTool->GetPaintCount();
    EXPECT_GT(painted, 0);

    for (int i = 0; i < 5; ++i)
        m_world.m_framework.TickTimerClients();
    Flush();
    EXPECT_EQ(m_pTool->GetPaintCount(), painted);
    // There is one info call per tick, 1 + 5, even though none of the later five changed anything.
    EXPECT_EQ(m_pChannel->m_nInfoCalls, 6);

    // The user's sort key is not shown: no repaint either.
    m_pChannel->m_info.userSortKey = QStringLiteral("b");
    m_world.m_framework.TickTimerClients();
    Flush();
    EXPECT_EQ(m_pTool->GetPaintCount(), painted);

    // A change to shown fields brings exactly one repaint, and the title follows the new name.
    m_pChannel->m_info.name = QStringLiteral("Backing 2");
    m_pChannel->m_info.audioLevel = 3;
    m_world.m_framework.TickTimerClients();
    Flush();
    EXPECT_EQ(m_pTool->windowTitle(), QStringLiteral("Backing 2"));
    EXPECT_EQ(m_pTool->GetPaintCount(), painted + 1);
    m_pTool->hide();
}

TEST_F(StatusTool, ArrowFoldsAndUnfoldsTheSettings)
{
    m_world.m_framework.TickTimerClients();
    m_pTool->resize(152, 173);
    m_pTool->grab();
    const QRect arrow = m_pTool->GetArrowRect();
    ASSERT_FALSE(arrow.isNull());
    const CComponentDescription* description = m_pTool->GetComponentInterface()->GetDescription();

    // Clicking the arrow unfolds, marks the scene modified and asks the framework for 161 more
    // pixels of height, while the minimum height grows by 131 to 304.
    QTest::mouseClick(m_pTool, Qt::LeftButton, {}, arrow.center());
    EXPECT_TRUE(m_pTool->IsExpanded());
    // The scene saves the fold: a change New must ask about.
    EXPECT_TRUE(m_world.m_framework.m_bModified);
    ASSERT_EQ(m_world.m_framework.m_growths.size(), 1);
    EXPECT_EQ(m_world.m_framework.m_growths[0].dw, 0);
    EXPECT_EQ(m_world.m_framework.m_growths[0].dh, 161);
    EXPECT_EQ(description->m_nMinHeight, 173 + 131);

    // Outside the arrow nothing happens.
    QTest::mouseClick(m_pTool, Qt::LeftButton, {}, QPoint(140, 20));
    QTest::mouseClick(m_pTool, Qt::MiddleButton, {}, arrow.center());
    EXPECT_EQ(m_world.m_framework.m_growths.size(), 1);

    // 334 is 173 + 161. Drawing at the grown height places the arrow anew before the second click
    // reads it.
    m_pTool->resize(152, 334);
    m_pTool->grab();
    QTest::mouseClick(m_pTool, Qt::LeftButton, {}, m_pTool->GetArrowRect().center());
    EXPECT_FALSE(m_pTool->IsExpanded());
    ASSERT_EQ(m_world.m_framework.m_growths.size(), 2);
    // Folding asks for the same 161 pixels back and restores the minimum height of 173.
    EXPECT_EQ(m_world.m_framework.m_growths[1].dh, -161);
    EXPECT_EQ(description->m_nMinHeight, 173);
}

TEST_F(StatusTool, ToolExpandedIsSavedAndLoaded)
{
    QList<QPair<QString, QString>> items;
    // Version 2 settings hold a single ToolExpanded pair, written as false or true.
    m_pTool->GetComponentInterface()->SaveSettings(&items, 2);
    EXPECT_EQ(items, (QList<QPair<QString, QString>>{{QStringLiteral("ToolExpanded"), QStringLiteral("false")}}));

    // Unknown keys such as Other are passed over.
    m_pTool->GetComponentInterface()->LoadSettings(
        {{QStringLiteral("Other"), QStringLiteral("x")}, {QStringLiteral("ToolExpanded"), QStringLiteral("true")}}, 2);
    EXPECT_TRUE(m_pTool->IsExpanded());
    items.clear();
    m_pTool->GetComponentInterface()->SaveSettings(&items, 2);
    EXPECT_EQ(items.value(0).second, QStringLiteral("true"));
    // Loading neither resizes nor changes the scene.
    EXPECT_TRUE(m_world.m_framework.m_growths.isEmpty());
    EXPECT_FALSE(m_world.m_framework.m_bModified);
}

TEST_F(StatusTool, PropertiesFromDoubleClickReturnAndMenu)
{
    EXPECT_TRUE(m_pTool->GetPropertiesAction()->isVisible());
    // A left double click, Return, Enter and the action each open the channel's properties once,
    // but a right double click does not.
    QTest::mouseDClick(m_pTool, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(m_pChannel->m_nPropertiesCalls, 1);
    QTest::keyClick(m_pTool, Qt::Key_Return);
    QTest::keyClick(m_pTool, Qt::Key_Enter);
    EXPECT_EQ(m_pChannel->m_nPropertiesCalls, 3);
    m_pTool->GetPropertiesAction()->trigger();
    EXPECT_EQ(m_pChannel->m_nPropertiesCalls, 4);
    QTest::mouseDClick(m_pTool, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(m_pChannel->m_nPropertiesCalls, 4);

    // A tool with no channel hides Properties and ignores those inputs.
    CCalvexStatusTool* bare = m_world.AddTool(-1);
    EXPECT_FALSE(bare->GetPropertiesAction()->isVisible());
    QTest::keyClick(bare, Qt::Key_Return);
    QTest::mouseDClick(bare, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(m_pChannel->m_nPropertiesCalls, 4);
}

// While the channel's dialog would not open, "Properties..." is greyed when
// the menu opens, from the panel or the window's frame, and follows on each
// tick while it stays open; a channel chosen anew brings its own state.
TEST_F(StatusTool, PropertiesIsGreyedWhileTheChannelsDialogCannotOpen)
{
    QAction* properties = m_pTool->GetPropertiesAction();
    QMenu* menu = m_pTool->GetContextMenu();
    QList<bool> shownEnabled;
    // When the menu shows, a zero-delay timer records Properties' enabled state and closes the
    // menu, so each popup ends by itself.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        QTimer::singleShot(0, menu, [&] {
            shownEnabled.append(properties->isEnabled());
            menu->close();
        });
    });
    for (bool can : {false, true}) {
        m_pChannel->m_bCanShowProperties = can;
        // Each pass opens the menu twice, once by a right click on the panel and once by popup,
        // hence four recorded states: two greyed, then two enabled.
        QTest::mouseClick(m_pTool, Qt::RightButton, {}, QPoint(40, 40));
        menu->popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
    EXPECT_EQ(shownEnabled, (QList<bool>{false, false, true, true}));

    // Ticks alone move the enabled state both ways.
    for (bool can : {false, true, false}) {
        m_pChannel->m_bCanShowProperties = can;
        m_world.m_framework.TickTimerClients();
        EXPECT_EQ(properties->isEnabled(), can);
    }
    // Channel 1's properties flag was never lowered, so binding to it enables the action at once.
    ASSERT_TRUE(m_pTool->ConnectToChannel(m_world.m_pBox->GetComponentInterface(), QStringLiteral("1")));
    EXPECT_TRUE(properties->isEnabled());
}

TEST_F(StatusTool, ContextMenuInItsOrder)
{
    const QList<QAction*> actions = m_pTool->GetContextMenu()->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Properties..."));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->menu(), m_pTool->GetOtherChannelsMenu());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Other KT7 Channels..."));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Close"));
}

TEST_F(StatusTool, RightClickRunsTheContextMenu)
{
    QMenu* menu = m_pTool->GetContextMenu();
    QSignalSpy shown(menu, &QMenu::aboutToShow);
    // Closing on the next event loop turn ends the menu's own loop, so mouseClick returns.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { QTimer::singleShot(0, menu, &QMenu::close); });
    QTest::mouseClick(m_pTool, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(StatusTool, OtherChannelsListsEveryKt7ChannelAndRebinds)
{
    // The second box brings one more channel, so the two boxes offer three between them.
    FakeCalvexBox* second = m_world.AddBox(QStringLiteral("KT7 2 - Host"));
    QMenu* menu = m_pTool->GetOtherChannelsMenu();
    // Two rounds show the list is rebuilt on each aboutToShow without duplicates, in box order,
    // with only the bound channel checked.
    for (int round = 0; round < 2; ++round) {
        emit menu->aboutToShow();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("KT7 1 - Lead"));
        EXPECT_EQ(actions[1]->text(), QStringLiteral("KT7 1 - Guitar"));
        EXPECT_EQ(actions[2]->text(), QStringLiteral("KT7 2 - Host"));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(actions[i]->isChecked(), i == 0) << i;
    }

    // The same channel index of another box is another channel.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(m_pTool->GetChannel(), second->Channels().at(0));
    // Rebinding releases the old channel's reference and takes one on the new.
    EXPECT_EQ(m_pChannel->m_nRefCount, 0);
    EXPECT_EQ(second->Channels().at(0)->m_nRefCount, 1);
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    EXPECT_TRUE(menu->actions().at(2)->isChecked());

    // Back on the first box, now its channel 1, the tool's connections list just that channel.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(m_pTool->GetChannel(), m_world.Channel(1));
    QList<IZarvoInterface*> connections = m_pTool->GetComponentInterface()->GetConnections();
    EXPECT_EQ(connections, QList<IZarvoInterface*>{m_world.Channel(1)});
}

// The scene keeps the channel shown: choosing another marks it modified,
// choosing the one shown does not.
TEST_F(StatusTool, AnotherChannelChosenMarksTheScene)
{
    m_world.AddBox(QStringLiteral("KT7 2 - Host"));
    QMenu* menu = m_pTool->GetOtherChannelsMenu();
    const struct
    {
        int action;
        bool modified;
    } cases[] = {{0, false}, {2, true}, {2, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        m_world.m_framework.m_bModified = false;
        emit menu->aboutToShow();
        menu->actions().at(c.action)->trigger();
        EXPECT_EQ(m_world.m_framework.m_bModified, c.modified);
    }
}

TEST_F(StatusTool, AFailedConnectLeavesNoChannel)
{
    EXPECT_EQ(m_pChannel->m_nRefCount, 1);
    // Hint 7 names no channel of the box, and the failed connect still drops the old channel with
    // nothing in its place.
    IZarvoInterface* result = m_pTool->GetComponentInterface()->ConnectTo(m_world.m_pBox->GetComponentInterface(),
                                                                          IID_ICalvexChannel, QStringLiteral("7"));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(m_pTool->GetChannel(), nullptr);
    EXPECT_EQ(m_pChannel->m_nRefCount, 0);
    EXPECT_TRUE(m_pTool->GetComponentInterface()->GetConnections().isEmpty());
    // Another interface id is not taken.
    EXPECT_EQ(m_pTool->GetComponentInterface()->ConnectTo(m_world.m_pBox->GetComponentInterface(), IID_IScanner,
                                                          QStringLiteral("0")),
              nullptr);
    // Nothing is polled without a channel.
    m_world.m_framework.TickTimerClients();
    // This test ticks for the first time only here, with no channel bound, so the old channel sees
    // no info call.
    EXPECT_EQ(m_pChannel->m_nInfoCalls, 0);
}

TEST_F(StatusTool, GoesWithItsChannelOrItsBox)
{
    bool deleted = false;
    QObject::connect(m_pTool, &QObject::destroyed, [&deleted] { deleted = true; });
    // Releasing another channel leaves the tool, while releasing its own channel deletes the tool
    // and drops its reference.
    m_world.m_framework.BroadcastInterfaceReleased(m_world.Channel(1));
    EXPECT_FALSE(deleted);
    m_world.m_framework.BroadcastInterfaceReleased(m_pChannel);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(m_pChannel->m_nRefCount, 0);

    CCalvexStatusTool* other = m_world.AddTool(1);
    bool otherDeleted = false;
    QObject::connect(other, &QObject::destroyed, [&otherDeleted] { otherDeleted = true; });
    FakeCalvexBox* unrelated = m_world.AddBox(QStringLiteral("KT7 2"));
    // Removing a box that no tool uses leaves the other tool, while removing the box of its
    // channel deletes it.
    m_world.m_framework.RemoveComponent(unrelated->GetComponentInterface());
    EXPECT_FALSE(otherDeleted);
    m_world.m_framework.RemoveComponent(m_world.m_pBox->GetComponentInterface());
    EXPECT_TRUE(otherDeleted);
    EXPECT_TRUE(m_world.m_framework.m_components.size() == 1);
}
