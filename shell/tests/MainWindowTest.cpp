/*
 * Builds MainWindow on its own, without the shell fixture. Open hands the window's Framework a
 * plug-in source that returns the test's menu plug-ins, then toolPlugin. It turns the event loop
 * once so the plug-ins load and the window shows. Tests check menus, toolbar buttons, the title,
 * the status-bar lock labels, release notes, help topics and the control surface. The destructor
 * deletes the window, flushes deferred deletes and removes the settings keys the tests write, so
 * each test starts from the same settings.
 */
#include "FakeKeyboardLocks.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "MainWindow.h"
#include "MenuPlugin.h"
#include "ScriptedPrompt.h"
#include "ZarvoHelpClient.h"
#include "ZarvoMdiWindow.h"
#include "ZarvoModeSwitch.h"
#include "ZarvoPaths.h"
#include "ZarvoToolBar.h"
#include "ZarvoToolButton.h"
#include "ZarvoVersion.h"
#include "ZarvoWorkspace.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace
{
class MainWindowTest : public ::testing::Test
{
protected:
    ~MainWindowTest() override
    {
        // The window may already be gone; data() then returns null and the delete does nothing.
        delete window.data();
        // Runs pending deferred deletions, so objects the window scheduled for deletion go before
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings settings;
        // Removing these keys keeps one test's stored status bar, release-notes version, recent
        // files and access level from reaching the next.
        for (const char* key : {"show status bar", "ReleaseNotesShownForVersion", "mrulist", "Access Level"})
            settings.remove(QLatin1String(key));
    }

    MenuPlugin* AddPlugin(int sortOrder)
    {
        // The fixture owns each plug-in for the whole test, so the raw pointer returned stays
        // valid after Open.
        plugins.push_back(std::make_unique<MenuPlugin>(sortOrder));
        return plugins.back().get();
    }

    // A main window that loads the test's plug-ins on the first turn of the event loop.
    MainWindow* Open()
    {
        window = new MainWindow;
        // The order here is the load order: menu plug-ins as added, then toolPlugin.
        QObjectList sources;
        for (const auto& plugin : plugins)
            sources.append(plugin.get());
        if (toolPlugin)
            sources.append(toolPlugin.get());
        // The lambda holds a copy of the pointer list; the plug-ins it points to live in the
        // fixture.
        window->GetFramework()->SetPluginSource([sources] { return sources; });
        QApplication::processEvents();
        return window;
    }

    static QStringList Entries(QMenu* menu)
    {
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        return entries;
    }

    QLabel* StatusLabel(const QString& text) const
    {
        for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    // Readable: the text colour differs from the label's background.
    bool Readable(const QString& text) const
    {
        QLabel* label = StatusLabel(text);
        // A lock that is off draws its text in the background colour, so a label that is found but
        // unreadable means that lock is off.
        return label && label->palette().color(QPalette::WindowText) != label->palette().color(QPalette::Window);
    }

    QDialog* ReleaseNotes() const
    {
        for (QDialog* dialog : window->findChildren<QDialog*>())
            if (dialog->windowTitle() == QLatin1String("Release Notes") && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    std::list<std::unique_ptr<MenuPlugin>> plugins;
    // Loaded after the menu plug-ins.
    std::unique_ptr<FakePlugin> toolPlugin;
    QPointer<MainWindow> window;
};
}

TEST_F(MainWindowTest, LoadingThePlugInsShowsTheWindowWithItsFixedMenus)
{
    Open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));

    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles << action->menu()->objectName() + QLatin1Char('=') + action->text();
    // Exactly four top-level menus, with their mnemonics, in this order.
    EXPECT_EQ(titles, QStringList({"menu_File=&File", "menu_View=&View", "menu_Devices=&Devices", "menu_Help=&Help"}));

    const Ui_MainWindow* ui = window->GetForm();
    EXPECT_EQ(Entries(ui->menu_File),
              QStringList({"action_New_Scene", "action_Open_Scene", "action_Save_Scene", "actionSave_Scene_As", "|",
                           "actionPrint", "actionPrint_Preview", "actionPrint_Setup", "|", "actionMonitor_Only", "|",
                           "actionMRU_List", "|", "actionExit"}));
    EXPECT_EQ(Entries(ui->menu_View), QStringList({"actionCompact_Tools_on_Control_Surface",
                                                   "actionClear_Control_Surface", "|", "actionStatus_Bar"}));
    EXPECT_EQ(Entries(ui->menu_Devices), QStringList({"actionLive_Mode", "actionRemove_Inactive", "|"}));
    EXPECT_EQ(Entries(ui->menu_Help),
              QStringList({"actionZarvo_Vantrel_Software_Help", "|", "actionAbout_Zarvo_Vantrel_Software",
                           "actionPerformance_Settings", "actionShow_Release_Notes", "|", "actionCheck_For_Updates"}));

    struct Expected
    {
        QAction* action;
        const char* text;
        const char* shortcut;
        bool enabled;
    };
    // Print and Print Preview start disabled because no component has been made the print target
    // yet. Remove Inactive is enabled only in live mode, as the title test shows.
    const Expected expected[] = {
        {ui->action_New_Scene, "&New Scene", "Ctrl+N", true},
        {ui->action_Open_Scene, "&Open Scene...", "Ctrl+O", true},
        {ui->action_Save_Scene, "&Save Scene", "Ctrl+S", true},
        {ui->actionPrint, "&Print...", "Ctrl+P", false},
        {ui->actionPrint_Preview, "Print Pre&view", "", false},
        {ui->actionRemove_Inactive, "&Remove Inactive", "Alt+R", false},
        {ui->actionZarvo_Vantrel_Software_Help, "Zarvo Vantrel Software Help", "F1", true},
        {ui->actionAbout_Zarvo_Vantrel_Software, "&About Zarvo Vantrel\u2122 Software", "", true},
        {ui->actionLive_Mode, "&Live Mode", "Ctrl+L", true},
        {ui->actionMonitor_Only, "&Monitor Only", "Ctrl+M", true},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.action->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(e.action->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut))) << e.text;
        EXPECT_EQ(e.action->isEnabled(), e.enabled) << e.text;
    }
    // ApplicationShortcut makes Ctrl+N work whichever window of the application is active.
    EXPECT_EQ(ui->action_New_Scene->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_EQ(ui->actionCompact_Tools_on_Control_Surface->statusTip(),
              QStringLiteral("Compact the tools on the control surface into the upper left corner"));
    // The recent-file marker itself is never shown; recent entries are placed above it.
    EXPECT_FALSE(ui->actionMRU_List->isVisible());
    EXPECT_TRUE(ui->actionLive_Mode->isCheckable() && ui->actionStatus_Bar->isCheckable());
    // No window on the control surface yet.
    EXPECT_FALSE(ui->actionClear_Control_Surface->isEnabled());
    EXPECT_FALSE(ui->actionCompact_Tools_on_Control_Surface->isEnabled());
}

// The first start has no stored place: the window takes the middle of its
// screen before it shows, so that a dialog opened over it at once (the
// connection dialog) and the window manager agree on where it stands.
TEST_F(MainWindowTest, AFirstStartPutsTheWindowInTheMiddleOfItsScreen)
{
    QTemporaryDir noStateFile;
    // An empty writable directory holds no stored window state, so the first-start placement
    // applies. It is reset right after Open so other tests are not affected.
    ZarvoPaths::SetWritableDirectory(noStateFile.path());
    Open();
    ZarvoPaths::SetWritableDirectory(QString());
    ASSERT_TRUE(window->isVisible());
    const QRect screen = window->screen()->availableGeometry();
    // Up to 2 pixels off is allowed for rounding when odd sizes are halved.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

TEST_F(MainWindowTest, ComponentEntriesAreMergedByMenuTitle)
{
    // The plug-ins are merged in sort order, 100 before 200. Entries join the fixed menu whose
    // title matches exactly, mnemonic included. "Devices" without & and "&Tools", which has no
    // fixed menu, are dropped, and the adjacent separators of the two plug-ins become one.
    MenuPlugin* first = AddPlugin(100);
    first->AddMenuEntry(QStringLiteral("&Devices"), QStringLiteral("A item"));
    first->AddMenuEntry(QStringLiteral("&Devices"), QStringLiteral("-"));
    first->AddMenuEntry(QStringLiteral("&Tools"), QStringLiteral("Nowhere"), true);
    first->AddMenuEntry(QStringLiteral("&Help"), QStringLiteral("A help"), true);
    MenuPlugin* second = AddPlugin(200);
    second->AddMenuEntry(QStringLiteral("&Devices"), QStringLiteral("-"));
    second->AddMenuEntry(QStringLiteral("&Devices"), QStringLiteral("B item"), true);
    second->AddMenuEntry(QStringLiteral("Devices"), QStringLiteral("Almost"));
    Open();

    const Ui_MainWindow* ui = window->GetForm();
    EXPECT_EQ(Entries(ui->menu_Devices),
              QStringList({"actionLive_Mode", "actionRemove_Inactive", "|", "A item", "|", "B item"}));
    EXPECT_EQ(Entries(ui->menu_Help).last(), QStringLiteral("A help"));
    // Entries for an unknown menu add no new top-level menu.
    EXPECT_EQ(window->menuBar()->actions().size(), 4);

    // New, Open, Save, Print, the components' buttons, Clear Control Surface.
    QStringList buttons;
    // Component buttons sit between Print and Clear Control Surface. An entry passed true gets a
    // button only if its menu exists, so Nowhere has none.
    for (ZarvoToolButton* button : window->GetToolBar()->toolButtons())
        buttons << ZarvoToolButton::RemoveMnemonic(button->text());
    EXPECT_EQ(buttons, QStringList({"New Scene", "Open Scene...", "Save Scene", "Print...", "A help button",
                                    "B item button", "Clear Control Surface"}));
    EXPECT_EQ(window->GetToolBar()->toolButtons().last()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(MainWindowTest, TitleShowsSceneNameModifiedMarkerAndMode)
{
    Open();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Untitled Scene[*] - Zarvo Vantrel\u2122 Software (Design Mode)"));
    EXPECT_FALSE(window->isWindowModified());
    // Setting the framework's flag turns on the [*] mark in the title.
    window->GetFramework()->SetModified(true);
    EXPECT_TRUE(window->isWindowModified());

    // Going live with a modified scene: not saved, the scene goes to the hardware.
    ScriptedPrompt prompt;
    prompt.PushButton(QMessageBox::No);
    prompt.PushDialog([](QDialog*) { return 2; });
    window->GetLiveSwitch()->click();
    EXPECT_TRUE(window->GetFramework()->IsLive());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled Scene[*] - Zarvo Vantrel\u2122 Software (Live Mode)"));
    EXPECT_EQ(window->GetToolBar()->mode(), ZarvoToolBar::Live);
    EXPECT_TRUE(window->GetForm()->actionLive_Mode->isChecked());
    // New Scene is disabled in live mode, and Remove Inactive becomes enabled.
    EXPECT_FALSE(window->GetForm()->action_New_Scene->isEnabled());
    EXPECT_TRUE(window->GetForm()->actionRemove_Inactive->isEnabled());

    window->GetDesignSwitch()->click();
    EXPECT_FALSE(window->GetFramework()->IsLive());
    EXPECT_TRUE(window->GetDesignSwitch()->isChecked());
    EXPECT_EQ(window->GetToolBar()->mode(), ZarvoToolBar::Design);
}

TEST_F(MainWindowTest, StatusBarShowsReadyAndTheLockStates)
{
    FakeKeyboardLocks locks;
    // Set before Open so the first reading already sees Num Lock on.
    locks.Set(LockKey::Num, true);
    Open();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Ready"));
    window->statusBar()->showMessage(QStringLiteral("Busy"));
    window->statusBar()->clearMessage();
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Ready"));

    ASSERT_TRUE(StatusLabel(QStringLiteral(" CAP ")) && StatusLabel(QStringLiteral(" SCRL ")));
    EXPECT_FALSE(Readable(QStringLiteral(" CAP ")));
    EXPECT_TRUE(Readable(QStringLiteral(" NUM ")));
    EXPECT_FALSE(Readable(QStringLiteral(" SCRL ")));

    // Caps Lock pressed: the label follows at once, the others stay as they were.
    locks.Set(LockKey::Caps, true);
    locks.Set(LockKey::Num, false);
    // A Caps Lock key event refreshes only the Caps label, so Num still reads as on although it is
    // now off.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    EXPECT_TRUE(Readable(QStringLiteral(" CAP ")));
    EXPECT_TRUE(Readable(QStringLiteral(" NUM ")));
    // Changed elsewhere: on activation, or on the next tick.
    QEvent activate(QEvent::WindowActivate);
    // Activation rereads every lock, so Num now shows off.
    QApplication::sendEvent(window, &activate);
    EXPECT_FALSE(Readable(QStringLiteral(" NUM ")));
    locks.Set(LockKey::Scroll, true);
    // slotTimer rereads the locks as well, catching Scroll Lock changed without a key event.
    window->slotTimer();
    EXPECT_TRUE(Readable(QStringLiteral(" SCRL ")));
}

TEST_F(MainWindowTest, StatusBarVisibilityIsKeptForTheNextStart)
{
    Open();
    // Unchecking hides the bar, and close stores that. The deferred delete must run before the
    // guarded pointer goes null.
    window->GetForm()->actionStatus_Bar->setChecked(false);
    EXPECT_FALSE(window->statusBar()->isVisible());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QSettings().value(QStringLiteral("show status bar")).toBool());

    Open();
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_FALSE(window->GetForm()->actionStatus_Bar->isChecked());
}

TEST_F(MainWindowTest, ReleaseNotesOpenByThemselvesOnlyAfterAnUpdate)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        bool opens;
    };
    // The notes open by themselves only when the stored version is older than the running one.
    // Nothing stored, an equal version or a newer one opens nothing.
    const Case cases[] = {
        {"older version", QStringLiteral("4.9.0.12"), true},
        {"nothing stored", QVariant(), false},
        {"same version", ZarvoVersion().ToString(), false},
        {"newer version", QStringLiteral("5.1.0.0"), false},
    };
    for (const Case& c : cases) {
        QSettings settings;
        if (c.stored.isValid())
            settings.setValue(QStringLiteral("ReleaseNotesShownForVersion"), c.stored);
        else
            settings.remove(QStringLiteral("ReleaseNotesShownForVersion"));
        Open();
        EXPECT_EQ(ReleaseNotes() != nullptr, c.opens) << c.name;
        if (c.opens) {
            // Showing them stores the running version, so they do not open by themselves again.
            EXPECT_EQ(settings.value(QStringLiteral("ReleaseNotesShownForVersion")).toString(),
                      ZarvoVersion().ToString());
            EXPECT_TRUE(ReleaseNotes()->findChild<QTextBrowser*>()->toPlainText().contains(
                QStringLiteral("Release Notes")));
        }
        // Deleted on each pass so the next Open builds a new window that reads the setting again.
        delete window.data();
    }
    // The menu command always opens them, once.
    Open();
    window->GetForm()->actionShow_Release_Notes->trigger();
    // The second trigger opens no second dialog: exactly one stays visible.
    window->GetForm()->actionShow_Release_Notes->trigger();
    ASSERT_NE(ReleaseNotes(), nullptr);
    int open = 0;
    for (QDialog* dialog : window->findChildren<QDialog*>())
        open += dialog->isVisible();
    EXPECT_EQ(open, 1);
}

TEST_F(MainWindowTest, ControlSurfaceIsTheCentralWidget)
{
    Open();
    EXPECT_EQ(window->centralWidget(), window->GetWorkspace());
    EXPECT_EQ(window->GetDesignSwitch()->pos(), QPoint(4, 4));
    EXPECT_EQ(window->GetLiveSwitch()->pos(), QPoint(149, 4));
    EXPECT_TRUE(window->GetDesignSwitch()->isChecked());
}

TEST_F(MainWindowTest, HelpFollowsTheFocusedComponent)
{
    constexpr GUID ToolClass = {0x57AA4642, 0x5E11, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
    toolPlugin = std::make_unique<FakePlugin>(QStringLiteral("Tools"), 50, QList<GUID>{ToolClass});
    // The tool's description gets its own help topic. The check below ensures it opens a different
    // page from the general topic.
    toolPlugin->m_prepareTool = [](FakeTool* tool) { tool->Description().m_nHelpTopic = 521; };
    Open();
    IZarvoComponent* tool = window->GetFramework()->CreateComponent(ToolClass, QStringLiteral("t"), 0);
    ASSERT_NE(tool, nullptr);

    // What the help client opens for a topic, then what F1 opens.
    auto opened = [](const std::function<void()>& ask) {
        // A fresh ScriptedPrompt per call means the URLs returned are only those opened during
        // ask.
        ScriptedPrompt prompt;
        ask();
        return prompt.openedUrls;
    };
    const QList<QUrl> general = opened([] { ZarvoHelpClient::Instance().ShowHelp(501); });
    const QList<QUrl> device = opened([] { ZarvoHelpClient::Instance().ShowHelp(521); });
    // If both topics opened the same page, the checks that follow could not tell them apart.
    ASSERT_NE(general, device);
    QAction* help = window->GetForm()->actionZarvo_Vantrel_Software_Help;
    EXPECT_EQ(opened([help] { help->trigger(); }), general);
    // With a help component set, F1 opens its topic. slotSetHelpComponent() with no argument
    // brings back the general topic.
    window->slotSetHelpComponent(tool);
    EXPECT_EQ(opened([help] { help->trigger(); }), device);
    window->slotSetHelpComponent();
    EXPECT_EQ(opened([help] { help->trigger(); }), general);
}

TEST_F(MainWindowTest, WindowsOnTheControlSurfaceEnableClearingAndCompacting)
{
    constexpr GUID ToolClass = {0x57AA4642, 0x5E11, 0x0002, {0, 0, 0, 0, 0, 0, 0, 2}};
    toolPlugin = std::make_unique<FakePlugin>(QStringLiteral("Tools"), 50, QList<GUID>{ToolClass});
    Open();
    QAction* clear = window->GetForm()->actionClear_Control_Surface;
    QAction* compact = window->GetForm()->actionCompact_Tools_on_Control_Surface;
    ASSERT_FALSE(clear->isEnabled());

    Framework* framework = window->GetFramework();
    // Each component gets its own sub-window on the workspace, as the two frames below show.
    ASSERT_NE(framework->CreateComponent(ToolClass, QStringLiteral("one"), 2), nullptr);
    ASSERT_NE(framework->CreateComponent(ToolClass, QStringLiteral("two"), 2), nullptr);
    // The actions are enabled only once pending events have run.
    QApplication::processEvents();
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(compact->isEnabled());

    // The framework's windows are hooked: a drag near another window snaps to it.
    const QList<QMdiSubWindow*> frames = window->GetWorkspace()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(frames.size(), 2);
    auto* second = qobject_cast<ZarvoMdiWindow*>(frames[1]->widget());
    ASSERT_NE(second, nullptr);
    window->GetWorkspace()->setActiveSubWindow(frames[1]);
    const QRect first = frames[0]->geometry();
    // Away first: the framework may have placed it against the other already.
    emit second->move(QPoint(first.right() + 9, first.top() + 5 + 300));
    EXPECT_NE(frames[1]->pos(), QPoint(first.right() + 1, first.top()));
    // 9 px right of and 5 px below the first window's top-right corner, the window snaps flush: x
    // = first.right() + 1, y = first.top().
    emit second->move(QPoint(first.right() + 9, first.top() + 5));
    EXPECT_EQ(frames[1]->pos(), QPoint(first.right() + 1, first.top()));

    clear->trigger();
    // Clearing deletes the windows later, so deferred deletes and events are flushed before
    // checking that the list is empty and the actions are disabled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(window->GetWorkspace()->subWindowList().isEmpty());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(compact->isEnabled());
}
