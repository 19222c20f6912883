/*
 * Checks the two replaceable services. A FakeClock becomes ZarvoClock::Current for as long as it
 * lives, then hands back the previous clock. A ScriptedPrompt answers ZarvoPrompt's questions and
 * file dialogs from a queue, in the order they were pushed, and records the text of each question.
 */
#include "FakeClock.h"
#include "ScriptedPrompt.h"
#include "ZarvoClock.h"
#include "ZarvoPrompt.h"

#include <gtest/gtest.h>

TEST(ZarvoSeams, FakeClockIsInstalledWhileItLivesAndDrivesBothClocks)
{
    // Saved so the test can check that the fake's destruction restores it.
    IZarvoClock* system = ZarvoClock::Current();
    {
        // The UTC clock starts at 1000 ms; advancing by 250 gives 1250, and the monotonic clock
        // moves by the same amount.
        FakeClock clock(1000);
        EXPECT_EQ(ZarvoClock::Current(), &clock);
        const qint64 mono = clock.MonotonicMs();
        clock.AdvanceMs(250);
        EXPECT_EQ(clock.UtcMsSinceEpoch(), 1250);
        EXPECT_EQ(clock.MonotonicMs(), mono + 250);
        clock.SetUtcMs(0);   // a wall-clock step leaves the monotonic clock alone
        EXPECT_EQ(clock.MonotonicMs(), mono + 250);
    }
    EXPECT_EQ(ZarvoClock::Current(), system);
}

TEST(ZarvoSeams, ScriptedPromptAnswersInOrderAndRecordsQuestions)
{
    ScriptedPrompt prompt;
    prompt.PushButton(QMessageBox::No);
    prompt.PushFileName(QStringLiteral("/tmp/a.scn"));
    // Question takes the first queued answer (No), and OpenFileName takes the next one, the file
    // name.
    EXPECT_EQ(ZarvoPrompt::Question(nullptr, QStringLiteral("Title"), QStringLiteral("Sure?")), QMessageBox::No);
    EXPECT_EQ(ZarvoPrompt::Instance().OpenFileName(nullptr, QStringLiteral("Open"), QString(), QString()),
              QStringLiteral("/tmp/a.scn"));
    EXPECT_TRUE(prompt.AllAnswered());
    EXPECT_EQ(prompt.AskedTexts().first(), QStringLiteral("Sure?"));
}
