/*
 * Drives the main window's design and live mode switches through ShellWindowFixture. Each test
 * opens a window, adds tools and queues on m_prompt the answers to the window's questions, in the
 * order they will be asked. It then calls the window's slots directly and checks the host's state,
 * the title, the switches and the questions asked. Pending switches are moved on by hand: m_clock
 * is advanced, Pass runs one master-timer pass, and slotTimer lets the window retry a close that
 * was waiting for the switch.
 */
#include "FakeClock.h"
#include "GoingLiveDialog.h"
#include "ShellWindowFixture.h"
#include "ZarvoModeSwitch.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

namespace
{
// The exact save question for a scene with no file, compared to tell it apart from the mode and
// scan questions.
const QString kSaveQuestion = QStringLiteral("Save changes to Untitled Scene?");

class MainWindowModesTest : public ShellWindowFixture
{
protected:
    // One master pass, as the framework's timer runs it.
    void Pass() { QMetaObject::invokeMethod(Host(), "slotMasterTimerTimeout", Qt::DirectConnection); }

    // A tool added changed the scene: going live asks to save it (no) and how
    // to go live (with the scene as it is).
    void GoLiveAfterAddingTools()
    {
        // Answers are used in the order pushed: first No to the save question, then the going-live
        // dialog's choice. AllAnswered fails if fewer questions came than were queued.
        m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog([](QDialog*) { return int(COnlineDlg::CopySceneToHardware); });
        m_window->slotSetLiveMode(true);
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(Host()->IsLive());
    }

    // Moved forward with AdvanceMs before each Pass, so the timed steps of a pending switch go on
    // without real waiting.
    FakeClock m_clock;
};
}

TEST_F(MainWindowModesTest, AnUntouchedSceneGoesLiveWithoutQuestions)
{
    Open();
    ASSERT_TRUE(Host()->IsSceneUntouched());
    m_window->slotSetLiveMode(true);
    EXPECT_TRUE(Host()->IsLive());
    EXPECT_TRUE(Host()->IsModified());
    EXPECT_TRUE(m_window->windowTitle().endsWith(QLatin1String(" (Live Mode)")));
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    m_window->slotSetDesignMode(true);
    EXPECT_FALSE(Host()->IsLive());
    EXPECT_EQ(m_window->statusBar()->currentMessage(), QStringLiteral("Ready"));
}

TEST_F(MainWindowModesTest, ATouchedSceneAsksToSaveThenHowToGoLive)
{
    // A cancelled save question stops before the mode dialog, and StayInDesignMode keeps design
    // mode. Of the two live choices, only CopyHardwareToScene ends with one of the two tools
    // added.
    const struct
    {
        const char* what;
        bool modified;
        QMessageBox::StandardButton save;   // NoButton: not asked
        int choice;                         // -1: not asked
        bool live;
        int tools;
    } cases[] = {
        {"save question cancelled", true, QMessageBox::Cancel, -1, false, 2},
        {"stay in design mode", true, QMessageBox::No, COnlineDlg::StayInDesignMode, false, 2},
        {"copy scene to hardware", false, QMessageBox::NoButton, COnlineDlg::CopySceneToHardware, true, 2},
        {"copy hardware to scene", false, QMessageBox::NoButton, COnlineDlg::CopyHardwareToScene, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        AddTool(QStringLiteral("keep me"));
        AddTool(QStringLiteral("scene tool"));
        // Set to true first, so that c.modified is always reached by a change away from true,
        // whatever AddTool left.
        Host()->SetModified(true);
        Host()->SetModified(c.modified);
        // Questions from earlier passes stay in the list, so before indexes the first question of
        // this pass, which must be the save question when one is expected.
        const int before = int(m_prompt.AskedSoFar().size());
        if (c.save != QMessageBox::NoButton)
            m_prompt.PushButton(c.save);
        if (c.choice >= 0)
            m_prompt.PushDialog([&c](QDialog*) { return c.choice; });

        m_window->slotSetLiveMode(true);
        EXPECT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(Host()->IsLive(), c.live);
        EXPECT_EQ(ToolCount(), c.tools);
        EXPECT_EQ(m_window->GetForm()->actionLive_Mode->isChecked(), c.live);
        if (c.save != QMessageBox::NoButton)
            EXPECT_EQ(m_prompt.AskedSoFar().at(before).text, kSaveQuestion);
        if (c.choice >= 0)
            EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Going To Live Mode"));
        if (c.live)
            EXPECT_TRUE(Host()->IsModified());

        // Returns to design mode with the flag cleared before the window is deleted, so the next
        // pass's Open starts from the same state.
        if (Host()->IsLive()) {
            Host()->SetModified(false);
            m_window->slotSetLiveMode(false);
        }
        delete m_window.data();
        Reap();
    }
}

TEST_F(MainWindowModesTest, LeavingLiveModeCanBeRefusedByAScanThatMustStop)
{
    Open();
    PrintableTool* tool = AddTool(QStringLiteral("scanner"));
    ASSERT_NO_FATAL_FAILURE(GoLiveAfterAddingTools());
    // With this flag cleared, leaving live mode asks about stopping the scan. No refuses it, so
    // the host stays live and the live switch stays checked.
    tool->m_bCanSwitchWithoutPrompt = false;
    m_prompt.PushButton(QMessageBox::No);
    m_window->slotSetDesignMode(true);
    EXPECT_TRUE(Host()->IsLive());
    EXPECT_TRUE(m_window->GetLiveSwitch()->isChecked());
    EXPECT_TRUE(m_prompt.AskedSoFar().last().text.contains(QLatin1String("Switching to design mode will stop the scan")));
}

TEST_F(MainWindowModesTest, ClosingInDesignModeAsksToSaveAModifiedScene)
{
    Open();
    Host()->SetModified(true);
    // Cancel to the save question makes close() return false, and the window survives Reap. No
    // then closes it without saving, and the guarded pointer goes null.
    m_prompt.PushButton(QMessageBox::Cancel);
    EXPECT_FALSE(m_window->close());
    Reap();
    ASSERT_FALSE(m_window.isNull());
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, MainWindow::ProductTitle());
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, kSaveQuestion);

    m_prompt.PushButton(QMessageBox::No);
    EXPECT_TRUE(m_window->close());
    Reap();
    EXPECT_TRUE(m_window.isNull());
}

// Removing the tools as the window goes moves the focus from one tool window
// to the next; the window, its form already gone, must not follow it.
TEST_F(MainWindowModesTest, DeletedWhileAToolWindowHasTheFocus)
{
    Open();
    m_window->show();
    m_window->activateWindow();
    // The focus can only be given inside the active window, so the test waits for activation
    // before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    QList<PrintableTool*> tools{AddTool(QStringLiteral("first"), 1), AddTool(QStringLiteral("second"), 1)};
    for (PrintableTool* tool : tools) {
        ASSERT_NE(tool, nullptr);
        // StrongFocus makes each tool a place the focus can move to when the focused one is
        // removed.
        tool->setFocusPolicy(Qt::StrongFocus);
    }
    tools.first()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tools.first()->hasFocus());

    // Passing means the deletion completes and the guarded pointer is null afterwards.
    delete m_window.data();
    Reap();
    EXPECT_TRUE(m_window.isNull());
}

TEST_F(MainWindowModesTest, ClosingInLiveModeFirstLeavesLiveMode)
{
    Open();
    // The first close only leaves live mode: it returns false and asks nothing. The second close
    // then asks about the scene that the switch modified.
    m_window->slotSetLiveMode(true);
    EXPECT_FALSE(m_window->close());
    Reap();
    ASSERT_FALSE(m_window.isNull());
    EXPECT_FALSE(Host()->IsLive());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());

    // The switch left the scene modified.
    m_prompt.PushButton(QMessageBox::No);
    EXPECT_TRUE(m_window->close());
    Reap();
    EXPECT_TRUE(m_window.isNull());
}

TEST_F(MainWindowModesTest, ACloseWaitingForThePendingSwitchCompletesByItself)
{
    Open();
    PrintableTool* tool = AddTool(QStringLiteral("scanner"));
    ASSERT_NO_FATAL_FAILURE(GoLiveAfterAddingTools());
    // The tool cannot finish, so close() starts the design switch and returns false, leaving the
    // switch pending and the wait cursor shown.
    tool->m_bCanFinishDesignSwitch = false;
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(Host()->IsModeSwitchPending());
    EXPECT_EQ(m_window->cursor().shape(), Qt::WaitCursor);

    // Still busy: the window waits.
    m_clock.AdvanceMs(1000);
    Pass();
    m_window->slotTimer();
    Reap();
    ASSERT_FALSE(m_window.isNull());

    tool->m_bCanFinishDesignSwitch = true;
    // Pass runs first so the switch completes. The slotTimer that follows retries the waiting
    // close, which asks the save question and closes on No.
    m_clock.AdvanceMs(1000);
    Pass();
    ASSERT_FALSE(Host()->IsLive());
    m_prompt.PushButton(QMessageBox::No);
    m_window->slotTimer();
    Reap();
    EXPECT_TRUE(m_window.isNull());
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, kSaveQuestion);
}

TEST_F(MainWindowModesTest, ARefusedPendingCloseKeepsTheWindowAndItsCursor)
{
    Open();
    PrintableTool* tool = AddTool(QStringLiteral("scanner"));
    ASSERT_NO_FATAL_FAILURE(GoLiveAfterAddingTools());
    tool->m_bCanFinishDesignSwitch = false;
    // Counted before the close, so the last check sees exactly one new question: the save question
    // answered with Cancel.
    const qsizetype asked = m_prompt.AskedSoFar().size();
    m_window->close();
    tool->m_bCanFinishDesignSwitch = true;
    m_clock.AdvanceMs(1000);
    Pass();
    m_prompt.PushButton(QMessageBox::Cancel);
    // Cancel ends the waiting close: the window stays and the wait cursor goes. A further
    // slotTimer asks nothing more.
    m_window->slotTimer();
    Reap();
    ASSERT_FALSE(m_window.isNull());
    EXPECT_NE(m_window->cursor().shape(), Qt::WaitCursor);

    // No close waits any more.
    m_window->slotTimer();
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(m_prompt.AskedSoFar().size(), asked + 1);
}
