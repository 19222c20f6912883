/*
 * Drives a real Framework through FrameworkFixture with fake plug-ins and tools, checking how
 * components are created, listed, removed and destroyed. FrameworkComponents loads one plug-in
 * whose prototype makes ClassA tools; FrameworkBare loads nothing, so a test can add plug-ins and
 * hooks first. Many cases hang callbacks on m_onCall or m_prepareTool to act from inside a
 * framework notification. They check that removals during broadcasts are handled and that deletion
 * waits for Reap, which runs deferred deletions as the event loop would. Other cases cover the
 * scene's modified state, monitor-only mode, status text and the splash screen.
 */
#include "FrameworkFixture.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "ZarvoSplashScreen.h"

#include <QStatusBar>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// An interface id for the provide and accept cases; it differs from every class id the fixture
// defines.
constexpr GUID IID_Provided = {0x57AA4642, 0x2222, 0x0001, {0, 0, 0, 0, 0, 0, 0, 9}};

class FrameworkComponents : public FrameworkFixture
{
protected:
    void SetUp() override
    {
        // One plug-in, sort order 1, whose prototype handles ClassA; SetUp loads it, so every test
        // starts with the prototype in place.
        m_pPlugin = AddPlugin(QStringLiteral("proto"), 1, {ClassA});
        Load();
    }

    FakePlugin* m_pPlugin = nullptr;
};

// Loads nothing by itself.
class FrameworkBare : public FrameworkFixture
{
};

// Returns the first visible splash screen among the top-level widgets, or null when none is shown.
ZarvoSplashScreen* VisibleSplash()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* splash = dynamic_cast<ZarvoSplashScreen*>(widget); splash && splash->isVisible())
            return splash;
    return nullptr;
}
}

TEST_F(FrameworkComponents, CreatedToolIsInitializedAnnouncedAndListedAfterThePrototypes)
{
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("one"));
    ASSERT_NE(tool, nullptr);
    IZarvoComponent* c = tool->GetComponentInterface();
    EXPECT_EQ(tool->GetFramework(), m_framework.get());
    EXPECT_EQ(tool->GetName(), QStringLiteral("one"));
    // The tool is told of its own addition, and the prototype hears of it as its latest notice.
    EXPECT_EQ(tool->m_addedComponents, QList<IZarvoComponent*>{c});
    EXPECT_EQ(m_pPlugin->Prototype()->m_addedComponents.last(), c);
    // Initialization handed the tool one editing-option value, 1.
    EXPECT_EQ(tool->m_editingOptions, QList<int>{1});
    // Kind 1 lists the new tool after the prototype.
    EXPECT_EQ(m_framework->GetComponents(IID_IZarvoComponent, 1).last(), c);
    EXPECT_EQ(m_framework->FindComponent(ClassA, QStringLiteral("one"), false), c);
    // Name lookup is case-sensitive: "One" finds nothing.
    EXPECT_EQ(m_framework->FindComponent(ClassA, QStringLiteral("One"), false), nullptr);
    EXPECT_EQ(m_framework->FindAnyComponentOfClass(ClassA), c);
}

TEST_F(FrameworkComponents, ToolThatFailsToInitializeIsRemovedAndDestroyed)
{
    bool deleted = false;
    m_pPlugin->m_prepareTool = [&deleted](FakeTool* tool) {
        tool->m_bInitializeResult = false;
        tool->m_pDeleted = &deleted;
    };
    // CreateComponent reports the failure as null, but the plug-in still holds the tool it made.
    EXPECT_EQ(CreateTool(ClassA, QStringLiteral("x"), 2), nullptr);
    FakeTool* tool = m_pPlugin->m_tools.first();
    // Told of the removal without having been told of the addition.
    EXPECT_EQ(m_pPlugin->Prototype()->m_removedComponents, QList<IZarvoComponent*>{tool->GetComponentInterface()});
    // The removed tool has no location left: 0.
    EXPECT_EQ(m_framework->GetComponentLocation(tool->GetComponentInterface()), 0);
    // Deletion is deferred until posted deletions run.
    Reap();
    EXPECT_TRUE(deleted);
}

TEST_F(FrameworkComponents, GetComponentsByKind)
{
    FakeTool* provider = CreateTool(ClassA, QStringLiteral("p"));
    FakeTool* acceptor = CreateTool(ClassA, QStringLiteral("a"));
    // provider offers IID_Provided through object; acceptor only accepts it.
    FakeInterface object(provider->GetComponentInterface(), IID_Provided);
    provider->Provide(IID_Provided, &object);
    acceptor->Accept(IID_Provided);

    // Kind 1 selects components that provide the interface, kind 2 those that accept it.
    EXPECT_EQ(m_framework->GetComponents(IID_Provided, 1), QList<IZarvoComponent*>{provider->GetComponentInterface()});
    EXPECT_EQ(m_framework->GetComponents(IID_Provided, 2), QList<IZarvoComponent*>{acceptor->GetComponentInterface()});
    // With a class id and kind 3, both ClassA tools are counted.
    EXPECT_EQ(m_framework->GetComponents(ClassA, 3).size(), 2);
    // Kinds 0 and 4 match nothing.
    EXPECT_TRUE(m_framework->GetComponents(IID_Provided, 0).isEmpty());
    EXPECT_TRUE(m_framework->GetComponents(IID_Provided, 4).isEmpty());
    // Both tools provide the tool marker interface.
    EXPECT_EQ(m_framework->GetComponents(IID_IZarvoTool, 1).size(), 2);
}

// Handlers that remove components (themselves or others) during a broadcast:
// nobody removed is called afterwards, nobody else is skipped, nothing is
// deleted before the event loop runs, and a second removal is harmless.
TEST_F(FrameworkComponents, HandlersMayRemoveComponentsDuringABroadcast)
{
    FakeTool* a = CreateTool(ClassA, QStringLiteral("a"));
    FakeTool* b = CreateTool(ClassA, QStringLiteral("b"));
    FakeTool* c = CreateTool(ClassA, QStringLiteral("c"));
    FakeTool* d = CreateTool(ClassA, QStringLiteral("d"));
    bool bDeleted = false;
    bool aDeleted = false;
    a->m_pDeleted = &aDeleted;
    b->m_pDeleted = &bDeleted;
    // a is called before b's turn; its handler removes b, then itself twice.
    a->m_onCall = [&](const QString& operation) {
        if (operation == QLatin1String("ComponentChanged")) {
            m_framework->RemoveComponent(b->GetComponentInterface());
            m_framework->RemoveComponent(a->GetComponentInterface());
            m_framework->RemoveComponent(a->GetComponentInterface());
        }
    };
    m_framework->BroadcastComponentChanged(nullptr);

    // b was removed before its turn and is never called.
    EXPECT_EQ(b->Calls(QStringLiteral("ComponentChanged")), 0);
    EXPECT_EQ(c->Calls(QStringLiteral("ComponentChanged")), 1);
    EXPECT_EQ(d->Calls(QStringLiteral("ComponentChanged")), 1);
    // d hears each removal once, in order, so the second removal of a sent nothing.
    EXPECT_EQ(d->m_removedComponents,
              (QList<IZarvoComponent*>{b->GetComponentInterface(), a->GetComponentInterface()}));
    // Neither removed tool is deleted before Reap, though a is already gone from the framework.
    EXPECT_FALSE(aDeleted);
    EXPECT_FALSE(bDeleted);
    EXPECT_FALSE(m_framework->HasComponent(a->GetComponentInterface()));
    Reap();
    EXPECT_TRUE(aDeleted);
    EXPECT_TRUE(bDeleted);
}

TEST_F(FrameworkComponents, PrintComponentCannotBeRemoved)
{
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("t"));
    // While a tool is the print component, RemoveComponent leaves it in place; clearing the print
    // component lets the same call succeed.
    m_framework->SetPrintComponent(tool->GetComponentInterface());
    m_framework->RemoveComponent(tool->GetComponentInterface());
    EXPECT_TRUE(m_framework->HasComponent(tool->GetComponentInterface()));
    m_framework->SetPrintComponent(nullptr);
    m_framework->RemoveComponent(tool->GetComponentInterface());
    EXPECT_FALSE(m_framework->HasComponent(tool->GetComponentInterface()));
}

TEST_F(FrameworkComponents, NewSceneKeepsFlaggedToolsAndPrototypes)
{
    m_pPlugin->m_prepareTool = [](FakeTool* tool) {
        // Only the tool named keep gets the survive-new-scene flag.
        if (tool->m_strLogName == QLatin1String("keep"))
            tool->Description().m_windowFlags[CComponentDescription::FlagSurvivesNewScene] = 1;
    };
    FakeTool* keep = CreateTool(ClassA, QStringLiteral("keep"));
    FakeTool* drop = CreateTool(ClassA, QStringLiteral("drop"));
    m_framework->SetModified(true);

    // true keeps flagged tools and prototypes; the kept tool is told to reset once, and the scene
    // counts as untouched and unmodified.
    m_framework->NewScene(true);
    EXPECT_TRUE(m_framework->HasComponent(keep->GetComponentInterface()));
    EXPECT_FALSE(m_framework->HasComponent(drop->GetComponentInterface()));
    EXPECT_TRUE(m_framework->HasComponent(m_pPlugin->GetPrototypeComponent()));
    EXPECT_EQ(keep->Calls(QStringLiteral("ResetScene")), 1);
    EXPECT_FALSE(m_framework->IsModified());
    EXPECT_TRUE(m_framework->IsSceneUntouched());

    // false removes the flagged tool too, leaving one listed component.
    m_framework->NewScene(false);
    EXPECT_FALSE(m_framework->HasComponent(keep->GetComponentInterface()));
    EXPECT_EQ(m_framework->GetComponents(IID_IZarvoComponent, 1).size(), 1);
}

TEST_F(FrameworkComponents, SetModifiedEndsTheUntouchedStateAndMarksTheTitle)
{
    EXPECT_TRUE(m_framework->IsSceneUntouched());
    // Even SetModified(false) ends the untouched state.
    m_framework->SetModified(false);
    EXPECT_FALSE(m_framework->IsSceneUntouched());
    m_framework->SetModified(true);
    // true also marks the main window as modified.
    EXPECT_TRUE(m_mainWindow.isWindowModified());
    EXPECT_TRUE(m_framework->IsModified());
}

// Tools are part of the scene: one added, or removed with its window, is a
// change; the tools that start-up, a new scene or a loaded scene bring are none.
TEST_F(FrameworkBare, ToolsAddedOrRemovedModifyTheScene)
{
    FakePlugin* plugin = AddPlugin(QStringLiteral("proto"), 1, {ClassA});
    // The prototype creates one tool, named after the event, on start-up, a scene reset or a
    // loaded scene.
    plugin->Prototype()->m_onCall = [this](const QString& operation) {
        if (operation == QLatin1String("Start") || operation == QLatin1String("ResetScene")
            || operation == QLatin1String("SceneLoaded"))
            m_framework->CreateComponent(ClassA, operation, 0);
    };
    Load();
    // Load leaves two such tools and no modification.
    EXPECT_EQ(m_framework->GetComponents(ClassA, 3).size(), 2);
    EXPECT_FALSE(m_framework->IsModified());
    EXPECT_TRUE(m_framework->IsSceneUntouched());

    FakeTool* added = CreateTool(ClassA, QStringLiteral("added"), 1);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(m_framework->IsModified());
    EXPECT_TRUE(m_mainWindow.isWindowModified());
    // Saved with three tools; reloaded below.
    ASSERT_TRUE(m_framework->SaveScene(m_stateDirectory.filePath(QStringLiteral("a.scn")), 2));
    // Closing the tool's window removes it, and the scene stays modified.
    m_framework->GetComponentWindow(added->GetComponentInterface())->close();
    EXPECT_FALSE(m_framework->HasComponent(added->GetComponentInterface()));
    EXPECT_TRUE(m_framework->IsModified());

    // A tool that fails to start never was in the scene.
    m_framework->SetModified(false);
    // A tool whose initialization fails leaves the modified flag as it was.
    plugin->m_prepareTool = [](FakeTool* tool) { tool->m_bInitializeResult = false; };
    EXPECT_EQ(CreateTool(ClassA, QStringLiteral("failing")), nullptr);
    EXPECT_FALSE(m_framework->IsModified());
    plugin->m_prepareTool = nullptr;

    m_framework->SetModified(true);
    m_framework->NewScene(false);
    EXPECT_FALSE(m_framework->IsModified());
    // The three saved tools and the one the prototype adds once the scene is loaded.
    ASSERT_TRUE(m_framework->LoadToolGraph(m_stateDirectory.filePath(QStringLiteral("a.scn")), 2));
    EXPECT_EQ(m_framework->GetComponents(ClassA, 3).size(), 4);
    EXPECT_FALSE(m_framework->IsModified());
    // Runs the deletions the removals above deferred.
    Reap();
}

// Three prototypes of which the second refuses monitor-only mode: the first
// goes back, the third is not asked, and the setting keeps the old value.
TEST_F(FrameworkBare, MonitorOnlyRefusalRestoresTheEarlierPrototypes)
{
    // Sort orders 1, 2 and 3 fix the order in which the prototypes are asked.
    FakePlugin* first = AddPlugin(QStringLiteral("1"), 1);
    FakePlugin* second = AddPlugin(QStringLiteral("2"), 2);
    FakePlugin* third = AddPlugin(QStringLiteral("3"), 3);
    Framework& framework = Load();
    second->Prototype()->m_bSetOptionResult = false;

    framework.SetMonitorOnly(true);
    // first got 1 at start, 0 for monitor-only, then 1 again once second refused; third kept only
    // its start-up value.
    EXPECT_EQ(first->Prototype()->m_editingOptions, (QList<int>{1, 0, 1}));
    EXPECT_EQ(third->Prototype()->m_editingOptions, QList<int>{1});
    EXPECT_FALSE(framework.IsMonitorOnly());
    // The stored Access Level stays false after the refusal and becomes true once every prototype
    // accepts.
    EXPECT_EQ(QSettings().value(QStringLiteral("Access Level")), QVariant(false));

    second->Prototype()->m_bSetOptionResult = true;
    framework.SetMonitorOnly(true);
    EXPECT_TRUE(framework.IsMonitorOnly());
    EXPECT_EQ(third->Prototype()->m_editingOptions, (QList<int>{1, 0}));
    EXPECT_EQ(QSettings().value(QStringLiteral("Access Level")), QVariant(true));
}

TEST_F(FrameworkComponents, RemoveInactiveDevicesAsksFirstAndRefetchesAfterARemoval)
{
    FakeTool* a = CreateTool(ClassA, QStringLiteral("a"));
    FakeTool* b = CreateTool(ClassA, QStringLiteral("b"));
    ScriptedPrompt prompt;
    // Answering No skips the removal: no prototype is asked.
    prompt.PushButton(QMessageBox::No);
    m_framework->RemoveInactiveDevices();
    EXPECT_EQ(prompt.AskedSoFar().first().title, QStringLiteral("Confirm Device Remove"));
    EXPECT_EQ(prompt.AskedTexts().first(),
              QStringLiteral("Are you sure you want to remove inactive devices from the scene?"));
    EXPECT_EQ(m_pPlugin->Prototype()->Calls(QStringLiteral("RemoveInactiveDevices")), 0);

    // The prototype removes tool a; the walk goes on over the new list.
    m_pPlugin->Prototype()->m_bRemoveInactiveResult = true;
    m_pPlugin->Prototype()->m_onCall = [&](const QString& operation) {
        if (operation == QLatin1String("RemoveInactiveDevices"))
            m_framework->RemoveComponent(a->GetComponentInterface());
    };
    // Yes lets the removal go ahead, and the prototype is asked before the tools.
    prompt.PushButton(QMessageBox::Yes);
    m_framework->RemoveInactiveDevices();
    EXPECT_EQ(a->Calls(QStringLiteral("RemoveInactiveDevices")), 0);
    EXPECT_EQ(b->Calls(QStringLiteral("RemoveInactiveDevices")), 1);
    // Each scripted answer was used.
    EXPECT_TRUE(prompt.AllAnswered());
}

TEST_F(FrameworkComponents, ComponentRemovingItselfFromItsHandlerIsDeletedOnlyFromTheEventLoop)
{
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("t"), 2);
    bool deleted = false;
    bool deletedDuringHandler = false;
    tool->m_pDeleted = &deleted;
    tool->m_onCall = [&](const QString& operation) {
        if (operation == QLatin1String("ComponentChanged")) {
            m_framework->RemoveComponent(tool->GetComponentInterface());
            // Captured inside the handler, right after the self-removal.
            deletedDuringHandler = deleted;
        }
    };
    m_framework->BroadcastComponentChanged(nullptr);
    EXPECT_FALSE(deletedDuringHandler);
    // The prototype hears of the removal once.
    EXPECT_EQ(m_pPlugin->Prototype()->m_removedComponents.size(), 1);
    Reap();
    EXPECT_TRUE(deleted);
    // The plug-in still holds the same pointer; it is compared here, not dereferenced.
    EXPECT_EQ(tool, m_pPlugin->m_tools.first());
}

TEST_F(FrameworkComponents, DestroyingTheFrameworkDestroysTheToolsAtOnce)
{
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("t"), 1);
    bool deleted = false;
    tool->m_pDeleted = &deleted;
    // Destroying the framework deletes its tools directly, without waiting for the event loop.
    m_framework.reset();
    EXPECT_TRUE(deleted);
}

TEST_F(FrameworkComponents, ToolsStillWaitingAreDestroyedInTheOrderTheyWereRemoved)
{
    // A tool may hold an interface of one removed after it: it goes first.
    QList<FakeTool*> tools;
    for (int i = 0; i < 6; ++i)
        tools.append(CreateTool(ClassA, QString::number(i)));
    // Sorting by address gives a removal order that need not match creation order.
    std::sort(tools.begin(), tools.end(), std::greater<FakeTool*>());
    QList<QObject*> destroyed;
    for (FakeTool* tool : tools) {
        QObject::connect(tool, &QObject::destroyed, [&destroyed](QObject* object) { destroyed.append(object); });
        m_framework->RemoveComponent(tool->GetComponentInterface());
    }
    m_framework.reset();
    // Tools removed but not yet reaped are destroyed in removal order when the framework goes.
    EXPECT_EQ(destroyed, QList<QObject*>(tools.begin(), tools.end()));
}

TEST_F(FrameworkComponents, ToolDestroyedBehindTheFrameworksBackIsDropped)
{
    FakeTool* tool = CreateTool(ClassA, QStringLiteral("t"));
    IZarvoComponent* c = tool->GetComponentInterface();
    // The tool is registered as a timer client before it is deleted, so the master pass below runs
    // with it gone.
    m_framework->SetTimerClient(c, 100, 0);
    delete tool;
    // Deleting the widget directly drops it from the framework at once.
    EXPECT_FALSE(m_framework->HasComponent(c));
    Pass();
    m_framework->BroadcastComponentChanged(nullptr);
    // Only one component is left listed.
    EXPECT_EQ(m_framework->GetComponents(IID_IZarvoComponent, 1).size(), 1);
}

TEST_F(FrameworkComponents, ConnectionCandidatesAndDirectories)
{
    EXPECT_TRUE(m_framework->GetConnectionCandidates(IID_Provided, 1).isEmpty());
    // The band directory is Bands under the application folder; the compatibility directory comes
    // from the settings, which are cleared again so later tests see the default.
    EXPECT_EQ(m_framework->GetBandDirectory(), QCoreApplication::applicationDirPath() + QStringLiteral("/Bands"));
    QSettings().setValue(QStringLiteral("Compatibility Directory"), QStringLiteral("/data/fc"));
    EXPECT_EQ(m_framework->GetCompatibilityDirectory(), QStringLiteral("/data/fc"));
    QSettings().remove(QStringLiteral("Compatibility Directory"));
    EXPECT_EQ(m_framework->GetVersionString(), ZarvoVersion().ToString());
    // The framework casts to IZarvoFramework through Qt's meta-object as well as by static_cast.
    EXPECT_EQ(qobject_cast<IZarvoFramework*>(m_framework.get()), static_cast<IZarvoFramework*>(m_framework.get()));
}

TEST_F(FrameworkBare, StatusTextDoesNothingBeforeTheMainWindowThenStepsTheSplashDuringStartUp)
{
    FakePlugin* plugin = AddPlugin(QStringLiteral("p"), 1);
    Framework& framework = Create();
    // Before SetMainWindow, status text reaches no status bar, even after posted events run.
    framework.SetStatusText(QStringLiteral("too early"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_mainWindow.statusBar()->currentMessage(), QString());

    // The prototype declares one initialization step.
    plugin->Prototype()->m_nInitializationSteps = 1;
    int splashSteps = -1;
    plugin->Prototype()->m_onCall = [&](const QString& operation) {
        if (operation != QLatin1String("Initialize"))
            return;
        // Two texts while the main window is hidden: two steps, beyond the total of 1.
        framework.SetStatusText(QStringLiteral("one"));
        framework.SetStatusText(QStringLiteral("two"));
        if (ZarvoSplashScreen* splash = VisibleSplash())
            splashSteps = splash->GetStep();
    };
    framework.SetMainWindow(&m_mainWindow);
    framework.LoadPlugins();
    // Each status text during start-up advanced the splash one step, reaching 2.
    EXPECT_EQ(splashSteps, 2);
    QCoreApplication::sendPostedEvents();
    // After posted events run, the status bar shows the last text.
    EXPECT_EQ(m_mainWindow.statusBar()->currentMessage(), QStringLiteral("two"));
    // The splash went at the end of start-up and does not come back.
    framework.SetStatusText(QStringLiteral("later"));
    EXPECT_EQ(VisibleSplash(), nullptr);
}

TEST_F(FrameworkComponents, StatusTextFromAnotherThreadReachesTheStatusBar)
{
    // The text is set on a second thread, which is joined and deleted before any posted events are
    // delivered on this one.
    QThread* thread = QThread::create([this] { m_framework->SetStatusText(QStringLiteral("from a link")); });
    thread->start();
    thread->wait();
    delete thread;
    // Two rounds of posted events are delivered before the status bar is checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_mainWindow.statusBar()->currentMessage(), QStringLiteral("from a link"));
}
