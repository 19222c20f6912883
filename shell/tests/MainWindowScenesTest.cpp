/*
 * Covers saving and opening scene files and the File menu's recent-file list. SetUp stores a
 * temporary folder as the Scene Directory before Open, so every file dialog starts there. The
 * helpers queue on m_prompt the file name the dialog returns, plus any answer to a message, then
 * call the window's save and open slots. RecentEntries and RecentAction read the recent-file
 * actions, which are the File menu actions that carry data. The checks cover the suffix rules,
 * replace questions, the four-entry recent list and its stored order, failed opens and writes, and
 * the title.
 */
#include "ShellWindowFixture.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace
{
class MainWindowScenesTest : public ShellWindowFixture
{
protected:
    void SetUp() override
    {
        // Stored before Open so the window's dialogs propose names in this folder, as the first
        // question's text later shows.
        QSettings().setValue(QStringLiteral("Scene Directory"), m_folder.path());
        Open();
    }

    QString Path(const QString& name) const { return m_folder.filePath(name); }

    // Save As with the dialog answering name (relative to the folder), and OK
    // to a message when one is expected.
    bool SaveAs(const QString& name, bool message = false)
    {
        // An empty answer stands for a cancelled dialog.
        m_prompt.PushFileName(name.isEmpty() ? QString() : Path(name));
        if (message)
            m_prompt.PushButton(QMessageBox::Ok);
        return m_window->slotSaveSceneAs();
    }
    // Open Scene with the dialog answering name.
    void OpenFile(const QString& name)
    {
        m_prompt.PushFileName(Path(name));
        m_window->slotOpenSceneFile();
    }

    // The recent-file entries of the File menu, top to bottom.
    QStringList RecentEntries() const
    {
        QStringList entries;
        // Recent entries come above actionMRU_List, so the walk stops there. Data is what sets
        // them apart from the fixed actions.
        for (QAction* action : m_window->GetForm()->menu_File->actions()) {
            if (action == m_window->GetForm()->actionMRU_List)
                break;
            if (action->data().isValid())
                entries << action->text();
        }
        return entries;
    }
    QAction* RecentAction(int index) const
    {
        // index counts actions with data from zero. index-- compares before it decrements, so
        // index 1 skips the first entry and returns the second.
        for (QAction* action : m_window->GetForm()->menu_File->actions())
            if (action->data().isValid() && index-- == 0)
                return action;
        return nullptr;
    }

    QTemporaryDir m_folder;
};
}

TEST_F(MainWindowScenesTest, SaveAsAddsTheSuffixAndRefusesAnyOther)
{
    AddTool(QStringLiteral("graph"));
    const struct
    {
        const char* answer;
        const char* written;   // null: refused
    } cases[] = {{"foo", "foo.scn"}, {"bar.scn", "bar.scn"}, {"up.SCN", nullptr}, {"notes.txt", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const bool saved = SaveAs(QString::fromLatin1(c.answer), c.written == nullptr);
        EXPECT_EQ(saved, c.written != nullptr);
        if (c.written) {
            EXPECT_TRUE(QFile::exists(Path(QString::fromLatin1(c.written))));
            EXPECT_EQ(m_window->GetSceneFile(), Path(QString::fromLatin1(c.written)));
        } else {
            EXPECT_EQ(m_prompt.AskedSoFar().last().text, QStringLiteral("Incorrect File Extension."));
        }
    }
    // Only the two accepted names were written; the refused ones left no file.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), (QStringList{"bar.scn", "foo.scn"}));
    // The first question, the Save As dialog, proposed the untitled name in the scene folder.
    EXPECT_EQ(m_prompt.AskedSoFar().first().text, Path(QStringLiteral("Untitled Scene.scn")));
    EXPECT_TRUE(m_window->windowTitle().startsWith(QLatin1String("bar.scn[*] - ")));
    EXPECT_FALSE(Host()->IsModified());

    // Saving again goes to the same file without a dialog; a cancelled dialog saves nothing.
    const int asked = int(m_prompt.AskedSoFar().size());
    // Once a file is set, Save writes to it without a dialog, so no question is added.
    EXPECT_TRUE(m_window->slotSaveScene());
    EXPECT_EQ(m_prompt.AskedSoFar().size(), asked);
    EXPECT_FALSE(SaveAs(QString()));
}

TEST_F(MainWindowScenesTest, SaveAsNeverReplacesASceneWithoutAsking)
{
    const QByteArray old = "the scene saved before";
    const QString question = ZarvoPrompt::ReplaceQuestion(QStringLiteral("show.scn"));
    // A typed name goes through a dialog that completes the suffix and asks its own replace
    // question. A returned name skips that, so the window must ask. Only Yes saves.
    const struct
    {
        const char* name;
        // Typed into a dialog that completes it as Qt's does; otherwise the
        // dialog returns it as it stands (one that leaves the suffix off).
        bool typed;
        QMessageBox::StandardButton answer;   // NoButton: no question
        const char* written;                  // null: nothing saved
    } cases[] = {
        {"show", true, QMessageBox::No, nullptr},
        {"show.scn", true, QMessageBox::No, nullptr},
        {"show", false, QMessageBox::No, nullptr},
        {"show", true, QMessageBox::Yes, "show.scn"},
        {"show", false, QMessageBox::Yes, "show.scn"},
        {"fresh", true, QMessageBox::NoButton, "fresh.scn"},
        {"other", false, QMessageBox::NoButton, "other.scn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name), c.typed ? "typed" : "returned").toStdString());
        QFile existing(Path(QStringLiteral("show.scn")));
        // show.scn is rewritten with old on each pass, so every case starts from the same existing
        // file.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
        existing.write(old);
        existing.close();
        const QString name = QString::fromLatin1(c.name);
        if (c.typed)
            m_prompt.PushTypedName(name);
        else
            m_prompt.PushFileName(Path(name));
        if (c.answer != QMessageBox::NoButton)
            m_prompt.PushButton(c.answer);
        // No to the dialog's own question leaves it open: the user cancels it.
        if (c.typed && c.answer == QMessageBox::No)
            m_prompt.PushFileName(QString());
        const int asked = int(m_prompt.AskedSoFar().size());

        EXPECT_EQ(m_window->slotSaveSceneAs(), c.written != nullptr);
        EXPECT_TRUE(m_prompt.AllAnswered());
        // Counting the question among this pass's texts shows it is asked once, not again by the
        // window after the dialog already asked it.
        EXPECT_EQ(m_prompt.AskedTexts().mid(asked).count(question), c.answer != QMessageBox::NoButton ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(m_window->GetSceneFile(), Path(QString::fromLatin1(c.written)));
            // A saved scene is larger than old, so a larger size shows the file was replaced.
            EXPECT_TRUE(QFileInfo(Path(QString::fromLatin1(c.written))).size() > old.size());
        } else {
            ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
            EXPECT_EQ(existing.readAll(), old);
            existing.close();
        }
    }
    // The dialog knows the suffix, so that it adds it and names the real file.
    EXPECT_EQ(m_prompt.AskedSoFar().first().kind, QStringLiteral("save"));
    EXPECT_EQ(m_prompt.AskedSoFar().first().defaultSuffix, QStringLiteral("scn"));
    EXPECT_EQ(m_prompt.AskedSoFar().first().filter, QStringLiteral("Scene Files (*.scn)"));
}

TEST_F(MainWindowScenesTest, OpenTellsTheDialogTheSuffix)
{
    ASSERT_TRUE(SaveAs(QStringLiteral("one")));
    // The typed name has no suffix. The dialog completes it to one.scn because the window gave it
    // scn as its default suffix.
    m_prompt.PushTypedName(QStringLiteral("one"));
    m_window->slotOpenSceneFile();
    EXPECT_EQ(m_prompt.AskedSoFar().last().kind, QStringLiteral("open"));
    EXPECT_EQ(m_prompt.AskedSoFar().last().defaultSuffix, QStringLiteral("scn"));
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("one.scn")));
}

TEST_F(MainWindowScenesTest, RecentFilesHoldTheFourNewestNumberedWithoutDuplicates)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        ASSERT_TRUE(SaveAs(QString::fromLatin1(name)));
    // Five saves leave the four newest, newest first and numbered with mnemonics, so a is dropped.
    EXPECT_EQ(RecentEntries(), (QStringList{"&1 e.scn", "&2 d.scn", "&3 c.scn", "&4 b.scn"}));

    OpenFile(QStringLiteral("c.scn"));
    // Opening c moves it to the top instead of adding it a second time.
    EXPECT_EQ(RecentEntries(), (QStringList{"&1 c.scn", "&2 e.scn", "&3 d.scn", "&4 b.scn"}));
    // The stored list runs oldest first, the reverse of the menu.
    EXPECT_EQ(QSettings().value(QStringLiteral("mrulist")).toStringList(),
              (QStringList{Path("b.scn"), Path("d.scn"), Path("e.scn"), Path("c.scn")}));
    EXPECT_EQ(RecentAction(1)->statusTip(), QStringLiteral("Open this document"));

    // An entry opens its scene.
    RecentAction(3)->trigger();
    // RecentAction(3) is the fourth entry, b.scn, which then moves to the top.
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("b.scn")));
    EXPECT_EQ(RecentEntries().first(), QStringLiteral("&1 b.scn"));
}

TEST_F(MainWindowScenesTest, OpeningReplacesTheToolsAndIgnoresTheSuffixCase)
{
    AddTool(QStringLiteral("saved tool"));
    ASSERT_TRUE(SaveAs(QStringLiteral("one")));
    ASSERT_TRUE(QFile::copy(Path("one.scn"), Path("TWO.SCN")));
    AddTool(QStringLiteral("unsaved tool"));
    // With the flag cleared, the open goes ahead without a save question, so none is queued.
    Host()->SetModified(false);
    ASSERT_EQ(ToolCount(), 2);

    // The upper-case suffix is accepted on open, although Save As refuses it.
    OpenFile(QStringLiteral("TWO.SCN"));
    Reap();
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("TWO.SCN")));
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_EQ(QSettings().value(QStringLiteral("Scene Directory")).toString(), m_folder.path());
    EXPECT_TRUE(m_window->menuBar()->isEnabled());

    // Moved elsewhere so the check below shows that a refused open leaves the stored directory
    // alone.
    QSettings().setValue(QStringLiteral("Scene Directory"), QStringLiteral("/elsewhere"));
    m_prompt.PushFileName(Path(QStringLiteral("one.txt")));
    m_prompt.PushButton(QMessageBox::Ok);
    m_window->slotOpenSceneFile();
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, QStringLiteral("Incorrect File Extension."));
    EXPECT_EQ(QSettings().value(QStringLiteral("Scene Directory")).toString(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("TWO.SCN")));
}

TEST_F(MainWindowScenesTest, AFileThatFailsLeavesTheSceneAndDropsItsRecentEntry)
{
    ASSERT_TRUE(SaveAs(QStringLiteral("good")));
    ASSERT_TRUE(SaveAs(QStringLiteral("broken")));
    QFile broken(Path(QStringLiteral("broken.scn")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<ZVTDoc><Components>");
    broken.close();
    // The saves go good, broken, current, so RecentAction(1) below is broken.scn.
    ASSERT_TRUE(SaveAs(QStringLiteral("current")));
    AddTool(QStringLiteral("work in progress"));
    Host()->SetModified(true);

    m_prompt.PushButton(QMessageBox::No);   // do not save the current scene
    m_prompt.PushButton(QMessageBox::Ok);   // the framework's warning
    // The load fails: the scene, its modified flag and its file stay, and broken.scn drops out of
    // the recent list.
    RecentAction(1)->trigger();
    Reap();
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Invalid scene file."));
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_TRUE(Host()->IsModified());
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("current.scn")));
    EXPECT_EQ(RecentEntries(), (QStringList{"&1 current.scn", "&2 good.scn"}));
}

TEST_F(MainWindowScenesTest, NewSceneKeepsTheToolsThatSurviveIt)
{
    AddTool(QStringLiteral("keep me"));
    AddTool(QStringLiteral("scene tool"));
    ASSERT_TRUE(SaveAs(QStringLiteral("scene")));
    Host()->SetModified(true);

    // Saving is chosen but the save-as dialog is cancelled: nothing happens.
    ASSERT_TRUE(QFile::remove(Path("scene.scn")) && QDir(m_folder.path()).rmdir(m_folder.path()));
    // The current file cannot be written: Save As is asked instead.
    m_prompt.PushButton(QMessageBox::Yes);
    // The empty name cancels the Save As dialog, so the new scene is abandoned: both tools and the
    // file stay.
    m_prompt.PushFileName(QString());
    m_window->slotNewSceneFile();
    EXPECT_EQ(ToolCount(), 2);
    EXPECT_EQ(m_window->GetSceneFile(), Path(QStringLiteral("scene.scn")));

    // No discards the changes. One of the two tools survives the new scene, and the file and title
    // go back to Untitled Scene.
    m_prompt.PushButton(QMessageBox::No);
    m_window->GetForm()->action_New_Scene->trigger();
    Reap();
    EXPECT_EQ(ToolCount(), 1);
    EXPECT_TRUE(m_window->GetSceneFile().isEmpty());
    EXPECT_TRUE(m_window->windowTitle().startsWith(QLatin1String("Untitled Scene[*] - ")));
}

TEST_F(MainWindowScenesTest, ASceneThatCannotBeWrittenIsReported)
{
    // The subfolder does not exist, so the write fails. true queues Ok for the message.
    EXPECT_FALSE(SaveAs(QStringLiteral("missing folder/scene"), true));
    EXPECT_EQ(m_prompt.AskedSoFar().last().text, QStringLiteral("The scene file could not be written."));
    EXPECT_TRUE(m_window->GetSceneFile().isEmpty());
    EXPECT_TRUE(RecentEntries().isEmpty());
}

// Qt takes the mark off the main window whenever a control-surface window is
// hidden or destroyed: the title keeps telling whether the scene has unsaved
// changes.
TEST_F(MainWindowScenesTest, ClosingAControlSurfaceWindowLeavesTheTitleMarked)
{
    Open();
    m_window->show();
    PrintableTool* kept = AddTool(QStringLiteral("kept"), 2);
    PrintableTool* closed = AddTool(QStringLiteral("closed"), 2);
    ASSERT_TRUE(kept && closed);
    ASSERT_TRUE(m_window->isWindowModified());
    // Closing one of the two windows leaves the scene modified and the title marked.
    Host()->GetComponentWindow(closed->GetComponentInterface())->close();
    Reap();
    EXPECT_TRUE(Host()->IsModified());
    EXPECT_TRUE(m_window->isWindowModified());

    // With the flag cleared, hiding the other window takes the mark off, so the mark follows the
    // scene's state.
    Host()->SetModified(false);
    Host()->GetComponentWindow(kept->GetComponentInterface())->hide();
    EXPECT_FALSE(m_window->isWindowModified());
}
