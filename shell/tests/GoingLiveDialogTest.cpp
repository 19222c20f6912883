/*
 * Tests COnlineDlg. Each of its three buttons ends DoModal with its own result. Return and Escape
 * finish with 0. Help opens a page without closing the dialog. The choice buttons share one width.
 * The ScriptedPrompt answers DoModal through the handler pushed before it: that handler receives
 * the shown dialog and returns its result. The prompt also records each dialog's title and each
 * URL opened.
 */
#include "GoingLiveDialog.h"
#include "QtPrinters.h"
#include "ScriptedPrompt.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(COnlineDlg, EachChoiceEndsTheDialogWithItsResult)
{
    ScriptedPrompt prompt;
    const struct
    {
        const char* button;
        int result;
    } cases[] = {{"sceneToHardwarePB", 2}, {"hardwareToScenePB", 3}, {"cancelPB", 0}};
    for (const auto& c : cases) {
        COnlineDlg dialog;
        // Starting from -1 means that a result of 0 for cancel must come from the click, not from
        // the dialog's initial result.
        dialog.setResult(-1);
        // The handler clicks the button by its object name and returns the dialog's result at that
        // point, which DoModal must pass back.
        prompt.PushDialog([&](QDialog* shown) {
            shown->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            return shown->result();
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
    }
    // The prompt saw the first dialog under this title.
    EXPECT_EQ(prompt.AskedSoFar().first().title, QStringLiteral("Going To Live Mode"));
}

TEST(COnlineDlg, EnterAndEscapeStayInDesignModeAndHelpKeepsItOpen)
{
    ScriptedPrompt prompt;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        COnlineDlg dialog;
        // The dialog is shown so the key clicks reach it.
        dialog.show();
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(&dialog, key);
        ASSERT_EQ(finished.size(), 1) << key;
        // cancelPB is the default button (see the last test), so Return ends the dialog with 0,
        // the same as Escape.
        EXPECT_EQ(finished.first().first().toInt(), 0);
    }

    COnlineDlg dialog;
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Help opens exactly one URL, ending in the scene upload and download help page, and the
    // dialog stays open.
    dialog.helpPB->click();
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_EQ(prompt.openedUrls.size(), 1);
    EXPECT_TRUE(prompt.openedUrls.first().path().endsWith(QLatin1String("/Help/scenes/upload_and_download_scenes.htm")));
}

TEST(COnlineDlg, ChoicesAreEquallyWideAndTheTitleBarHasNoHelpButton)
{
    QWidget parent;
    parent.setWindowIcon(QIcon(QPixmap(16, 16)));
    COnlineDlg dialog(&parent);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("COnlineDlg"));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // The shared width comes from hardwareToScenePB and is at least its size hint; the other two
    // buttons must match it.
    const int width = dialog.hardwareToScenePB->minimumWidth();
    EXPECT_GE(width, dialog.hardwareToScenePB->sizeHint().width());
    EXPECT_EQ(dialog.sceneToHardwarePB->minimumWidth(), width);
    EXPECT_EQ(dialog.cancelPB->minimumWidth(), width);
    EXPECT_TRUE(dialog.cancelPB->isDefault());
}
