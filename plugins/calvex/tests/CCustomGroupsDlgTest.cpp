// The KT7 custom groups dialog on a store copy: the frequencies it accepts,
// cell edits, import and export of group files, and the OK check of the
// channels' custom group assignments.
#include "CCalvexPropertyStore.h"
#include "CCustomGroupFile.h"
#include "CCustomGroupsDlg.h"
#include "FakeBandManager.h"
#include "ScriptedPrompt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The title every message box from the dialog is expected to carry.
const QString KT7Control = QStringLiteral("KT7 Control");

// Each test gets fresh settings with the groups directory in a temporary folder. It also gets a
// band plan with one band "A" (470000 to 608000) holding a six-frequency group. The store is set
// to band A, with limits that let only three of those frequencies through.
class CustomGroups : public ::testing::Test
{
protected:
    CustomGroups()
    {
        // Clearing first keeps values left by an earlier test, such as a groups directory, from
        // reaching this one.
        QSettings().clear();
        QSettings().setValue(QStringLiteral("Groups Directory"), m_dir.path());
        const int band = m_bands.AddBand(QStringLiteral("A"), 470000, 608000);
        m_bands.AddGroup(band, QStringLiteral("G"), {470.0, 480.0, 500.0, 520.0, 560.0, 600.0});
        m_store.SetFreqBand(QStringLiteral("A"));
        m_store.SetModelNameText(QStringLiteral("KT7D"));
        // With F1–F2 = 470000–490000 and F3–F4 = 550000–590000, the group's 470, 480 and 560 MHz
        // fall inside. 500, 520 and 600 do not.
        SetLimits(470000, 490000, 550000, 590000);
    }
    ~CustomGroups() override { QSettings().clear(); }

    void SetLimits(int f1, int f2, int f3, int f4)
    {
        const int limits[4] = {f1, f2, f3, f4};
        m_store.SetBandLimits(limits);
    }

    // Runs the dialog; actions play the user, then OK or Cancel closes it.
    int RunDialog(const std::function<void(CCustomGroupsDlg*)>& actions, bool ok = true)
    {
        // The scripted prompt stands in for the modal loop. DoModal hands the dialog to the pushed
        // callback, which plays the actions and clicks OK or Cancel, and the callback's return
        // becomes DoModal's result.
        CCustomGroupsDlg dialog(&m_bands, &m_store);
        m_prompt.PushDialog([&](QDialog*) {
            actions(&dialog);
            Button(&dialog, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"))->click();
            // Returning result() after the click gives Accepted or Rejected as the dialog itself
            // set it, so tests can see whether OK went through.
            return dialog.result();
        });
        return dialog.DoModal();
    }

    // Finds a push button by its exact text. If none matches, it records a test failure and
    // returns null.
    static QPushButton* Button(QDialog* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Reads column 1, the frequency, as displayed. Values are held in kHz and shown in MHz with
    // three decimals, so 480000 appears as "480.000".
    static QString Cell(CCustomGroupsDlg* dialog, int row)
    {
        QTreeView* view = dialog->findChild<QTreeView*>();
        return view->model()->index(row, 1).data().toString();
    }

    // Types text into the frequency cell of a row and presses Return.
    static void Edit(CCustomGroupsDlg* dialog, int row, const QString& text)
    {
        // The dialog has to be shown for the view to open an editor and give it focus.
        dialog->show();
        QTreeView* view = dialog->findChild<QTreeView*>();
        const QModelIndex index = view->model()->index(row, 1);
        view->setCurrentIndex(index);
        view->edit(index);
        // The editor is looked up by focus first and, failing that, among the viewport's children.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
            editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // These checks pin the editor's form: frameless, with a mask of three integer and three
        // decimal digits.
        EXPECT_FALSE(editor->hasFrame());
        EXPECT_TRUE(editor->inputMask().startsWith(QStringLiteral("000.000")));
        editor->selectAll();
        // Deleting the selection leaves only the mask's point, so typed digits fill the mask from
        // its start and "470000" becomes 470.000.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits on a queued call.
        QCoreApplication::processEvents();
    }

    // The combo lists the groups in order, so group n sits at index n − 1 and U1 is at 0.
    static void SelectGroup(CCustomGroupsDlg* dialog, int group)
    {
        dialog->findChild<QComboBox*>()->setCurrentIndex(group - 1);
    }

    QByteArray ReadFile(const QString& name) const
    {
        QFile file(m_dir.filePath(name));
        // A file that cannot be opened reads as "<missing>", which no expected content equals.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Per these tests, an empty vector means the store never received that group.
    std::vector<int> Group(int group) const { return m_store.GetCustomGroup(group); }

    // Same builder as the file test's, with the 60 channels written out.
    static std::vector<int> Values(std::initializer_list<std::pair<int, int>> entries)
    {
        std::vector<int> values(60, 0);
        for (const auto& entry : entries)
            values[entry.first - 1] = entry.second;
        return values;
    }

    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
    FakeBandManager m_bands;
    CCalvexPropertyStore m_store;
};
}

// The allowed set is the group's frequencies inside [F1, F2] or [F3, F4], ends included. Missing
// or malformed BANDLIMITS lifts the limits, and a band the plan does not know gives an empty set.
TEST_F(CustomGroups, BandLimitsShapeTheAllowedSet)
{
    const struct
    {
        const char* name;
        std::function<void()> setUp;
        std::set<int> allowed;
    } cases[] = {
        {"inside [F1, F2] or [F3, F4]", [] {}, {470000, 480000, 560000}},
        {"a limit itself is usable",
         [this] { SetLimits(480000, 500000, 520000, 560000); },
         {480000, 500000, 520000, 560000}},
        {"no limits: the whole band",
         [this] { m_store.SetString(QStringLiteral("BANDLIMITS"), -1, QString()); },
         {470000, 480000, 500000, 520000, 560000, 600000}},
        {"malformed limits: the whole band",
         [this] { m_store.SetString(QStringLiteral("BANDLIMITS"), -1, QStringLiteral("1 x")); },
         {470000, 480000, 500000, 520000, 560000, 600000}},
        {"band unknown to the plan: nothing",
         [this] { m_store.SetFreqBand(QStringLiteral("Q")); },
         {}},
    };
    // Limits and band are reset before every case because the earlier cases change them on the
    // shared fixture.
    for (const auto& c : cases) {
        SetLimits(470000, 490000, 550000, 590000);
        m_store.SetFreqBand(QStringLiteral("A"));
        c.setUp();
        std::set<int> allowed;
        // The set is read while the dialog is open, and the dialog is then cancelled, so nothing
        // is written back.
        RunDialog([&](CCustomGroupsDlg* dialog) { allowed = dialog->GetAllowedFrequencies(); }, false);
        EXPECT_EQ(allowed, c.allowed) << c.name;
    }
}

TEST_F(CustomGroups, ShowsTheGroupsAndWritesEachEditIntoTheStore)
{
    // Only U2 holds values (channels 1 and 60). The combo starting on U1 must therefore show zeros
    // until U2 is selected.
    m_store.SetCustomGroup(2, Values({{1, 480000}, {60, 560000}}));
    EXPECT_EQ(RunDialog([&](CCustomGroupsDlg* dialog) {
                  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("KT7 Custom Groups"));
                  QComboBox* combo = dialog->findChild<QComboBox*>();
                  // Six custom groups, U1 to U6, each carrying its number as item data.
                  ASSERT_EQ(combo->count(), 6);
                  EXPECT_EQ(combo->itemText(0), QStringLiteral("U1"));
                  EXPECT_EQ(combo->itemData(5).toInt(), 6);
                  QTreeView* view = dialog->findChild<QTreeView*>();
                  ASSERT_EQ(view->model()->rowCount(), 60);
                  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Channel"));
                  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Frequency"));
                  EXPECT_EQ(view->model()->index(59, 0).data().toString(), QStringLiteral("60"));
                  // The channel column is read-only; only frequency cells open an editor.
                  EXPECT_FALSE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
                  EXPECT_EQ(Cell(dialog, 0), QStringLiteral("0.000"));

                  SelectGroup(dialog, 2);
                  EXPECT_EQ(Cell(dialog, 0), QStringLiteral("480.000"));
                  EXPECT_EQ(Cell(dialog, 59), QStringLiteral("560.000"));

                  // An accepted edit reaches the store at once, not on OK.
                  Edit(dialog, 4, QStringLiteral("470000"));
                  EXPECT_EQ(Cell(dialog, 4), QStringLiteral("470.000"));
                  EXPECT_EQ(Group(2), Values({{1, 480000}, {5, 470000}, {60, 560000}}));
                  // Only the mask's point left: the cell keeps its value.
                  Edit(dialog, 4, QString());
                  EXPECT_EQ(Cell(dialog, 4), QStringLiteral("470.000"));
                  // 0 empties the channel.
                  Edit(dialog, 0, QStringLiteral("0"));
                  EXPECT_EQ(Cell(dialog, 0), QStringLiteral("0.000"));
                  EXPECT_EQ(Group(2), Values({{5, 470000}, {60, 560000}}));
                  // A band frequency in the gap between F2 and F3 is refused.
                  m_prompt.PushButton(QMessageBox::Ok);
                  // 520000 is in band A but between F2 (490000) and F3 (550000). The refusal box,
                  // answered Ok beforehand, leaves the cell and the store as they were.
                  Edit(dialog, 1, QStringLiteral("520000"));
                  EXPECT_EQ(Cell(dialog, 1), QStringLiteral("0.000"));
                  EXPECT_EQ(Group(2), Values({{5, 470000}, {60, 560000}}));
              }),
              QDialog::Accepted);
    // The first asked entry is the dialog itself, which has no text. The only message after it is
    // the refusal.
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({QString(), QStringLiteral("Band A does not contain that frequency.")}));
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, KT7Control);
    // Showing U1, which the receiver never reported, stored nothing.
    EXPECT_TRUE(Group(1).empty());
    // Viewing a group that holds nothing writes no key for it.
    EXPECT_FALSE(m_store.Has(QStringLiteral("CUSTOM_GROUP_C1"), -1));
}

TEST_F(CustomGroups, ExportWritesTheShownGroup)
{
    // Group 3 holds two channels, and it is the shown group when Export runs.
    m_store.SetCustomGroup(3, Values({{2, 470000}, {60, 560000}}));
    // A directory named like a group file makes the last export's save fail.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.grp"));
    RunDialog([&](CCustomGroupsDlg* dialog) {
        SelectGroup(dialog, 3);
        // Each export queues a file name for the save prompt and an Ok for the box that follows. A
        // name without an extension gets ".grp" added. A wrong extension is refused without
        // writing. A path that cannot be written reports the failure.
        for (const char* name : {"mine.grp", "plain", "mine.txt", "folder.grp"}) {
            m_prompt.PushFileName(m_dir.filePath(QString::fromLatin1(name)));
            m_prompt.PushButton(QMessageBox::Ok);
            Button(dialog, QStringLiteral("Export..."))->click();
        }
    });
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(ReadFile(QStringLiteral("mine.grp")), QByteArray("2,470000\n60,560000\n"));
    EXPECT_EQ(ReadFile(QStringLiteral("plain.grp")), QByteArray("2,470000\n60,560000\n"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("mine.txt"))));
    const QList<ScriptedPrompt::Asked> asked = m_prompt.AskedSoFar();
    // Nine entries: the dialog, then a save prompt and a message for each of the four exports.
    ASSERT_EQ(asked.size(), 9);
    EXPECT_EQ(asked[1].kind, QStringLiteral("save"));
    EXPECT_EQ(asked[1].title, QStringLiteral("Select file to export to..."));
    // The suggested file is named after the shown group and placed in the groups directory.
    EXPECT_EQ(asked[1].text, m_dir.path() + QStringLiteral("/U3.grp"));
    EXPECT_EQ(asked[1].filter, QStringLiteral("Custom Group Files (*.grp)"));
    EXPECT_EQ(asked[2].text, QStringLiteral("Exported 2 frequencies."));
    EXPECT_EQ(asked[2].title, KT7Control);
    EXPECT_EQ(asked[4].text, QStringLiteral("Exported 2 frequencies."));
    EXPECT_EQ(asked[6].text, QStringLiteral("incorrect file extension"));
    EXPECT_EQ(asked[8].text, QStringLiteral("Could not save file."));
}

TEST_F(CustomGroups, ImportReplacesTheShownGroup)
{
    // The coordination wizard's form, a channel twice, lines that count nothing.
    WriteFile(QStringLiteral("wizard.grp"), "3, 470000\r\n3,480000\r\n0, 470000\r\n61, 470000\r\n4, 520000\r\n"
                                            "5, 560000\r\n");
    // Every line here is refused: channels 0 and 61 are out of range and 600000 is outside the
    // limits. The import counts 0.
    WriteFile(QStringLiteral("nothing.grp"), "0,470000\n61,470000\n4,600000\n");
    WriteFile(QStringLiteral("upper.GRP"), "1,470000\n");
    // One byte over MaxFileSize after a valid first line, so only the size makes it unreadable.
    QByteArray big(CCustomGroupFile::MaxFileSize + 1, ' ');
    big.prepend("1,470000\n");
    WriteFile(QStringLiteral("big.grp"), big);
    // Group 4 starts with channels 1 and 9 filled, and both end empty after the wizard import.
    // Group 1 is set only to show that other groups stay as they were.
    m_store.SetCustomGroup(4, Values({{1, 480000}, {9, 480000}}));
    m_store.SetCustomGroup(1, Values({{7, 470000}}));

    RunDialog([&](CCustomGroupsDlg* dialog) {
        SelectGroup(dialog, 4);
        // The order matters. Only wizard.grp changes the group: it accepts 3 lines (channel 3
        // twice, channel 5), while 4,520000 and the out-of-range lines count nothing. The 0-count
        // import, the refused extension, the oversized file and the missing file leave that result
        // in place.
        for (const char* name : {"wizard.grp", "nothing.grp", "upper.GRP", "big.grp", "missing.grp"}) {
            m_prompt.PushFileName(m_dir.filePath(QString::fromLatin1(name)));
            m_prompt.PushButton(QMessageBox::Ok);
            Button(dialog, QStringLiteral("Import..."))->click();
        }
        // Channel 3 keeps the last of its two lines, 480.000. Channel 1, which held 480000 before,
        // is cleared by the replacement.
        EXPECT_EQ(Cell(dialog, 2), QStringLiteral("480.000"));
        EXPECT_EQ(Cell(dialog, 0), QStringLiteral("0.000"));
    });
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(Group(4), Values({{3, 480000}, {5, 560000}}));
    EXPECT_EQ(Group(1), Values({{7, 470000}}));
    const QList<ScriptedPrompt::Asked> asked = m_prompt.AskedSoFar();
    // Eleven entries: the dialog plus an open prompt and a message for each of the five imports.
    ASSERT_EQ(asked.size(), 11);
    EXPECT_EQ(asked[1].kind, QStringLiteral("open"));
    EXPECT_EQ(asked[1].title, QStringLiteral("Open"));
    // The open prompt starts from the groups directory with a "*.grp" pattern appended.
    EXPECT_EQ(asked[1].text, m_dir.path() + QStringLiteral("/*.grp"));
    EXPECT_EQ(asked[1].filter, QStringLiteral("Custom Group Files (*.grp)"));
    EXPECT_EQ(asked[2].text, QStringLiteral("Imported 3 frequencies."));
    EXPECT_EQ(asked[4].text, QStringLiteral("Imported 0 frequencies."));
    // "upper.GRP" is refused, so the extension check on import does not ignore case.
    EXPECT_EQ(asked[6].text, QStringLiteral("Incorrect File Extension"));
    EXPECT_EQ(asked[8].text, QStringLiteral("Could not open file."));
    EXPECT_EQ(asked[10].text, QStringLiteral("Could not open file."));
}

TEST_F(CustomGroups, GroupsDirectoryFollowsTheChosenFile)
{
    // With no saved directory, the prompt starts in "Custom Groups" beside the application, as the
    // check after the dialog shows.
    QSettings().remove(QStringLiteral("Groups Directory"));
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    RunDialog([&](CCustomGroupsDlg* dialog) {
        m_prompt.PushFileName(m_dir.filePath(QStringLiteral("sub/x.txt")));
        m_prompt.PushButton(QMessageBox::Ok);
        Button(dialog, QStringLiteral("Import..."))->click();
    });
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).text,
              QCoreApplication::applicationDirPath() + QStringLiteral("/Custom Groups/*.grp"));
    // Choosing a file, even one refused for its extension, stores its folder as the new groups
    // directory.
    EXPECT_EQ(QSettings().value(QStringLiteral("Groups Directory")).toString(), m_dir.filePath(QStringLiteral("sub")));
}

TEST_F(CustomGroups, OkFreesChannelsOnEmptyCustomEntries)
{
    // Only channel 8 of U2 holds a frequency, so 0-based entry 7 is filled and entry 6 is empty.
    // Per the case names, group 241 is U2 and 244 is U5.
    m_store.SetCustomGroup(2, Values({{8, 480000}}));
    const struct
    {
        const char* name;
        int group;
        int entry;
        int wantGroup;
        int wantEntry;
    } cases[] = {
        {"U2 entry 7 holds a frequency", 241, 7, 241, 7},
        {"U2 entry 6 is empty", 241, 6, -1, -1},
        {"U2 entry 60 does not exist", 241, 60, -1, -1},
        {"U5 is not known: the entry may hold a frequency", 244, 0, 244, 0},
        {"a band group is never touched", 3, 6, 3, 6},
    };
    for (const auto& c : cases) {
        // Receiver channel 0 gets the case's group and entry. Channel 1 always points at U2 entry
        // 7, which holds a frequency, so each case also shows that OK frees only empty entries.
        m_store.SetGroupChan(0, c.group, c.entry);
        m_store.SetGroupChan(1, 241, 7);
        RunDialog([](CCustomGroupsDlg*) {});
        // Group and entry -1 mark a freed channel. Entry 60 is freed because entries run 0 to 59.
        // U5, which the store never received, is left alone, and so is band group 3.
        EXPECT_EQ(m_store.GetGroup(0), c.wantGroup) << c.name;
        EXPECT_EQ(m_store.GetChannel(0), c.wantEntry) << c.name;
        EXPECT_EQ(m_store.GetGroup(1), 241) << c.name;
    }

    // Cancel checks nothing.
    m_store.SetGroupChan(0, 241, 6);
    // Cancel returns Rejected and leaves a channel on an empty entry untouched.
    EXPECT_EQ(RunDialog([](CCustomGroupsDlg*) {}, false), QDialog::Rejected);
    EXPECT_EQ(m_store.GetGroup(0), 241);
}

TEST_F(CustomGroups, HelpOpensItsTopic)
{
    RunDialog([&](CCustomGroupsDlg* dialog) { Button(dialog, QStringLiteral("Help"))->click(); });
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    // Help opens exactly one topic page through the prompt.
    EXPECT_TRUE(m_prompt.openedUrls[0].toString().endsWith(QStringLiteral("kt7_receivers/kt7_custom_groups.htm")));
}
