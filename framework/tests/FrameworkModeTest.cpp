/*
 * Tests switching between live and design mode through SetMode. A real change reaches each
 * component once, a busy tool makes the framework ask the user first, and a tool that is not ready
 * keeps a design switch pending until a later check finds it ready or a time-out passes. SetUp
 * loads one plug-in for ClassA and creates one tool, so each test watches that prototype and that
 * tool. Pass and m_clock drive the pending checks.
 */
#include "FrameworkFixture.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
class FrameworkMode : public FrameworkFixture
{
protected:
    void SetUp() override
    {
        m_pPlugin = AddPlugin(QStringLiteral("proto"), 1, {ClassA});
        Load();
        m_pTool = CreateTool(ClassA, QStringLiteral("busy"));
    }

    // ASSERT_TRUE in this void helper ends only the helper on failure, and the calling test goes
    // on.
    void GoLive()
    {
        m_framework->SetMode(true);
        ASSERT_TRUE(m_framework->IsLive());
    }

    FakePrototype* Prototype() { return m_pPlugin->Prototype(); }

    FakePlugin* m_pPlugin = nullptr;
    FakeTool* m_pTool = nullptr;
};
}

TEST_F(FrameworkMode, SwitchingLiveTellsEveryComponentOnce)
{
    GoLive();
    // Asking for live mode while already live tells no component again.
    m_framework->SetMode(true);
    EXPECT_EQ(Prototype()->m_modes, QList<bool>{true});
    EXPECT_EQ(m_pTool->m_modes, QList<bool>{true});
    m_framework->SetMode(false);
    EXPECT_FALSE(m_framework->IsLive());
    EXPECT_EQ(m_pTool->m_modes, (QList<bool>{true, false}));
}

TEST_F(FrameworkMode, DeclinedQuestionKeepsTheProgramLive)
{
    GoLive();
    // The tool now refuses to switch without asking, so the next design switch shows a question.
    m_pTool->m_bCanSwitchWithoutPrompt = false;
    m_mainWindow.setWindowTitle(QStringLiteral("Vantrel - scene"));
    ScriptedPrompt prompt;
    // Answering No keeps the program live, leaves nothing pending and does not tell the tool.
    prompt.PushButton(QMessageBox::No);
    m_framework->SetMode(false);
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    // The question takes the main window's title as its title.
    EXPECT_EQ(prompt.AskedSoFar().first().title, QStringLiteral("Vantrel - scene"));
    EXPECT_EQ(prompt.AskedTexts().first(), QStringLiteral("Vantrel is performing a scan. Switching to design "
                                                          "mode will stop the scan. Are you sure?"));
    EXPECT_TRUE(m_framework->IsLive());
    EXPECT_FALSE(m_framework->IsModeSwitchPending());
    EXPECT_EQ(m_pTool->m_modes, QList<bool>{true});

    // With Yes scripted, the same request switches to design mode.
    prompt.PushButton(QMessageBox::Yes);
    m_framework->SetMode(false);
    EXPECT_FALSE(m_framework->IsLive());
}

// A busy component holds the switch back until a design check (at most every
// 200 ms) finds every component ready.
TEST_F(FrameworkMode, PendingSwitchCompletesWhenComponentsAreReady)
{
    GoLive();
    // While the tool reports it cannot finish, a design switch stays pending and the program stays
    // live.
    m_pTool->m_bCanFinishDesignSwitch = false;
    m_framework->SetMode(false);
    EXPECT_TRUE(m_framework->IsLive());
    EXPECT_TRUE(m_framework->IsModeSwitchPending());
    EXPECT_EQ(m_pTool->m_modes, QList<bool>{true});

    m_framework->SetMode(true);   // ignored while pending
    EXPECT_EQ(m_pTool->m_modes, QList<bool>{true});

    // This first pass checks the tool, and asked records how many checks have run so far.
    Pass();
    const int asked = m_pTool->Calls(QStringLiteral("CanFinishDesignSwitch"));
    m_pTool->m_bCanFinishDesignSwitch = true;
    // Exactly 200 ms after the last check is still too soon, so the tool is not asked again and
    // the switch stays pending.
    m_clock.AdvanceMs(200);
    Pass();   // within 200 ms of the last check: not asked
    EXPECT_EQ(m_pTool->Calls(QStringLiteral("CanFinishDesignSwitch")), asked);
    EXPECT_TRUE(m_framework->IsModeSwitchPending());
    // At 201 ms a check runs, finds the tool ready and completes the switch. Both tool and
    // prototype are told false.
    m_clock.AdvanceMs(1);
    Pass();
    EXPECT_FALSE(m_framework->IsModeSwitchPending());
    EXPECT_FALSE(m_framework->IsLive());
    EXPECT_EQ(m_pTool->m_modes, (QList<bool>{true, false}));
    EXPECT_EQ(Prototype()->m_modes, (QList<bool>{true, false}));
}

TEST_F(FrameworkMode, PendingSwitchCompletesAfterTheTimeOutAnyway)
{
    GoLive();
    m_pTool->m_bCanFinishDesignSwitch = false;
    m_framework->SetMode(false);
    // Passes run at 0, 250 and so on up to 3750 ms, and the clock ends at 4000 ms. The tool is
    // never ready in that time.
    for (int elapsed = 0; elapsed < 4000; elapsed += 250) {
        Pass();
        m_clock.AdvanceMs(250);
    }
    Pass();   // exactly 4000 ms: still pending
    EXPECT_TRUE(m_framework->IsModeSwitchPending());
    // At 4201 ms the time-out has passed and more than 200 ms have gone since the last check, so
    // the switch completes with the tool still not ready.
    m_clock.AdvanceMs(201);
    Pass();
    EXPECT_FALSE(m_framework->IsModeSwitchPending());
    EXPECT_FALSE(m_framework->IsLive());
    EXPECT_EQ(m_pTool->m_modes, (QList<bool>{true, false}));
}
