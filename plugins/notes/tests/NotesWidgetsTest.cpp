/*
 * Drives the notes list view, the length-capped text edit and the note-editing dialog with
 * simulated mouse and key events, checking selection rules, row layout, command signals and what
 * the store holds after Save or Print. NotesListTest puts five notes in the store before opening a
 * tool, so its list starts with five rows. CEditNoteDlgTest opens a tool and fixes the clock, so
 * dialog dates can be compared exactly. Modal dialogs that the tool opens are answered by
 * callbacks pushed onto the scripted prompt beforehand, in the order they are expected. Receivers
 * come from a fake channel tool that is added to the framework before a dialog is built.
 */
#include "CEditNoteDlg.h"
#include "FakeChannelTool.h"
#include "FakeClock.h"
#include "FakeTunable.h"
#include "NotesTestSupport.h"
#include "NotesTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
class NotesListTest : public NotesTest
{
protected:
    // The notes must be in the store before OpenTool, so the list is built with rows 0 to 4.
    NotesListTest()
    {
        AddNotes({"a", "b", "c", "d", "e"});
        m_pTool = OpenTool();
        m_pTool->show();
        m_pList = m_pTool->List();
    }

    // Item geometry is in the list's own coordinates, so this point can go straight to events sent
    // to the list.
    QPoint RowCentre(int row) const { return m_pList->Item(row)->geometry().center(); }
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_pList, button, modifiers, RowCentre(row));
    }
    void DragTo(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint pos = RowCentre(row);
        // The move reports the left button as held but none as changed, as a drag after a press
        // does. It is sent synchronously, so the selection has been updated by the time DragTo
        // returns.
        QMouseEvent move(QEvent::MouseMove, pos, m_pList->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(m_pList, &move);
    }
    QList<int> Selected() const { return m_pList->GetSelectedIndexes(); }

    CNotesTool* m_pTool = nullptr;
    NotesListView* m_pList = nullptr;
};

class CEditNoteDlgTest : public NotesTest
{
protected:
    CEditNoteDlgTest() { m_pTool = OpenTool(); }

    // A device tool with receivers "0", "1", "2"; the one at `selected` is
    // selected in the Device Manager (none for -1).
    FakeChannelTool* AddReceivers(int selected)
    {
        // Only the tunable whose index equals selected is marked, so -1 leaves all three
        // unselected.
        auto* device = new FakeChannelTool;
        for (int i = 0; i < 3; ++i)
            device->AddTunable()->m_bSelected = i == selected;
        m_framework.AddComponent(device->GetComponentInterface());
        return device;
    }
    static QStringList Entries(const QComboBox* box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        return entries;
    }

    // Starts at the same second as Note's default date: 1577836800 s is 1577836800000 ms, the date
    // a new dialog's note is expected to carry.
    FakeClock m_clock{1577836800000LL};
    CNotesTool* m_pTool = nullptr;
};
}

// Trace: Click(1) gives {1} with anchor 1. Ctrl on 3 gives {1,3}. Ctrl on 1 drops 1 and anchors at
// 1. Shift on 0 spans rows 1 to 0, giving {0,1}. Shift on 4 spans rows 1 to 4, because the anchor
// did not move.
TEST_F(NotesListTest, ClicksSelectOneRowControlTogglesShiftSelectsFromTheAnchor)
{
    QSignalSpy changed(m_pList, &NotesListView::selectionChanged);
    Click(1);
    EXPECT_EQ(Selected(), QList<int>{1});
    // With no active window, for example when running offscreen, no row can take focus, so that
    // case is also accepted.
    EXPECT_TRUE(m_pList->Item(1)->hasFocus() || !QApplication::activeWindow());
    EXPECT_GT(changed.count(), 0);

    Click(3, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<int>{1, 3}));
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(Selected(), QList<int>{3}) << "Ctrl toggles and moves the anchor";

    Click(0, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{0, 1})) << "from the anchor, row 1, to row 0";
    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 3, 4})) << "the anchor stays";

    Click(2, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Selected(), QList<int>{2}) << "other modifier sets select the row alone";

    Click(4, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Selected(), QList<int>{2}) << "only the left button selects";
}

// With no anchor, the first Shift click acts like a plain click on row 3 and anchors there. The
// second then spans rows 3 to 1.
TEST_F(NotesListTest, ShiftWithoutAnAnchorSelectsTheRowAndAnchorsThere)
{
    Click(3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QList<int>{3});
    Click(1, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 3}));

    // The anchor's row removed from the list leaves no anchor behind.
    m_pList->RemoveItem(3);
    // Row 3's anchor went with the removed row, so this Shift click again selects a single row.
    Click(0, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QList<int>{0});
}

TEST_F(NotesListTest, AClickBelowTheLastRowSelectsTheLastRow)
{
    // Making the list 100 px taller than its rows need leaves empty space under row 4. The click 5
    // px above the bottom lands in that space.
    m_pList->resize(m_pList->width(), m_pList->sizeHint().height() + 100);
    QTest::mouseClick(m_pList, Qt::LeftButton, Qt::NoModifier, QPoint(10, m_pList->height() - 5));
    EXPECT_EQ(Selected(), QList<int>{4});
}

// The press anchors at row 1. Each drag replaces the selection with the range from the anchor, so
// moving back to row 0 gives {0,1} rather than extending it. A move with Control held leaves the
// selection unchanged.
TEST_F(NotesListTest, DraggingSelectsTheRangeFromTheAnchorUnlessControlIsHeld)
{
    QTest::mousePress(m_pList, Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    DragTo(3);
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 3}));
    DragTo(0);
    EXPECT_EQ(Selected(), (QList<int>{0, 1}));
    DragTo(4, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<int>{0, 1}));
    QTest::mouseRelease(m_pList, Qt::LeftButton, Qt::NoModifier, RowCentre(0));
}

TEST_F(NotesListTest, KeysAndDoubleClicksBecomeCommands)
{
    QSignalSpy deleted(m_pList, &NotesListView::deletePressed);
    QSignalSpy inserted(m_pList, &NotesListView::insertPressed);
    QSignalSpy returned(m_pList, &NotesListView::returnPressed);
    QSignalSpy doubled(m_pList, &NotesListView::doubleClicked);
    // The tool answers Insert with a new note and a double click with editing.
    for (const char* title : {"New Note", "Edit Note"})
        m_prompt.PushDialog([title](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(title));
            return int(QDialog::Rejected);
        });
    // Delete, Insert, Return, keypad Enter and A are each sent once. Only A maps to no signal.
    QTest::keyClick(m_pList, Qt::Key_Delete);
    QTest::keyClick(m_pList, Qt::Key_Insert);
    QTest::keyClick(m_pList, Qt::Key_Return);
    QTest::keyClick(m_pList, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(m_pList, Qt::Key_A);
    Click(2);
    QTest::mouseDClick(m_pList, Qt::LeftButton, Qt::NoModifier, RowCentre(2));
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // Return and keypad Enter both map to returnPressed, which makes two.
    EXPECT_EQ(returned.count(), 2);
    EXPECT_EQ(doubled.count(), 1);

    // A row's keys reach the list; Insert there opens a new note.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Note"));
        return int(QDialog::Rejected);
    });
    // The key is sent to a row widget rather than the list. It still reaches the tool, which opens
    // the third "New Note" dialog.
    QTest::keyClick(m_pList->Item(0), Qt::Key_Insert);
}

TEST_F(NotesListTest, RowsStackInListOrderAtTheirOwnHeight)
{
    // A row fits one bold line or two notes-font lines, whichever is taller.
    const int rowHeight = m_pList->Item(0)->sizeHint().height();
    EXPECT_EQ(rowHeight, std::max(QFontMetrics(m_pTool->BoldFont()).height(),
                                  2 * QFontMetrics(m_pTool->NotesFont()).height()));
    // Five stacked rows end one pixel short of 5 × rowHeight. For example, with rowHeight 30 the
    // hint is 0 × 149.
    EXPECT_EQ(m_pList->sizeHint(), QSize(0, 5 * rowHeight - 1));
    // InsertItem returns the index it used. After "middle" there are 6 rows, so 99 is clamped to
    // the end (index 6), and -1 also appends, at 7.
    EXPECT_EQ(m_pList->InsertItem(Note("x", "middle"), 2), 2);
    EXPECT_EQ(m_pList->InsertItem(Note("x", "end"), 99), 6);
    EXPECT_EQ(m_pList->InsertItem(Note("x", "end too"), -1), 7);
    for (int i = 0; i < m_pList->count(); ++i)
        EXPECT_EQ(m_pList->Item(i)->geometry(), QRect(0, i * rowHeight, m_pList->width(), rowHeight)) << i;
    // Rows below a removed one move up, so "middle", which was at index 2, is now at 1.
    m_pList->RemoveItem(0);
    EXPECT_EQ(m_pList->Item(0)->geometry().top(), 0);
    EXPECT_EQ(m_pList->GetNote(1).m_strText, QStringLiteral("middle"));

    // A list with no rows gives an invalid size hint.
    NotesListView empty;
    EXPECT_EQ(empty.sizeHint(), QSize(-1, -1));
}

// The limit is 10 and the text is already full. Each typed letter makes it 11 characters, and the
// one excess character just before the cursor, the letter itself, is cut. So the text is unchanged
// and the cursor returns to 4.
TEST(NotesTextEdit, CutsTheExcessJustBeforeTheCursor)
{
    NotesTextEdit edit;
    edit.SetMaxLength(10);
    edit.setPlainText(QStringLiteral("abcdefghij"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(4);
    edit.setTextCursor(cursor);
    QTest::keyClicks(&edit, QStringLiteral("XY"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(edit.textCursor().position(), 4);

    // A paste beyond the limit keeps what fits of it: the excess goes from its end.
    edit.setPlainText(QStringLiteral("abcdefgh"));
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    edit.insertPlainText(QStringLiteral("12345"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab12cdefgh"));
    EXPECT_EQ(edit.textCursor().position(), 4);
}

TEST(NotesTextEdit, ATextSetTooLongLosesTheRestFromItsEnd)
{
    NotesTextEdit edit;
    edit.setPlainText(QStringLiteral("0123456789"));
    // The text is still whole after the limit is set, because it is trimmed only on the next edit.
    // The keystroke then has 6 characters to cut.
    edit.SetMaxLength(5);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key_X);
    // "01X23456789": the X and the two before it, then three from the end.
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("23456"));
    EXPECT_EQ(edit.textCursor().position(), 0);
}

// Compares the texts because the two menus hold different action objects. The size check
// guarantees the three removals are valid.
TEST(NotesTextEdit, ContextMenuDropsItsSecondAndLastTwoEntries)
{
    NotesTextEdit edit;
    std::unique_ptr<QMenu> standard(edit.createStandardContextMenu());
    QList<QAction*> expected = standard->actions();
    ASSERT_GE(expected.size(), 4);
    expected.removeAt(1);
    expected.removeLast();
    expected.removeLast();
    std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
    QStringList texts;
    QStringList expectedTexts;
    for (QAction* action : menu->actions())
        texts << action->text();
    for (QAction* action : expected)
        expectedTexts << action->text();
    EXPECT_EQ(texts, expectedTexts);
}

// Without a device tool, only "General" is offered and the receiver cannot be changed. With
// receivers, their names come before "General", which stays current because none is selected. Each
// receiver is asked once whether it is selected and released afterwards, and the text is capped at
// 400 characters.
TEST_F(CEditNoteDlgTest, ANewNoteStartsOnGeneralWithoutASelectedReceiver)
{
    CEditNoteDlg plain(m_pTool, GUID{});
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("New Note"));
    EXPECT_EQ(Entries(plain.ReceiverBox()), QStringList{"General"});
    EXPECT_FALSE(plain.ReceiverBox()->isEnabled());

    FakeChannelTool* device = AddReceivers(-1);
    CEditNoteDlg dialog(m_pTool, GUID{});
    EXPECT_EQ(Entries(dialog.ReceiverBox()), (QStringList{"0", "1", "2", "General"}));
    EXPECT_EQ(dialog.ReceiverBox()->currentText(), QStringLiteral("General"));
    EXPECT_TRUE(dialog.ReceiverBox()->isEnabled());
    for (FakeTunable* tunable : device->Tunables()) {
        EXPECT_EQ(tunable->Calls(QStringLiteral("IsSelected")), 1);
        EXPECT_EQ(tunable->m_nRefCount.load(), 0) << "every receiver asked is released again";
    }
    EXPECT_EQ(dialog.WorkingNote().m_date.toMSecsSinceEpoch(), 1577836800000LL);
    EXPECT_EQ(dialog.WorkingNote().m_strReceiverName, QStringLiteral("General"));
    EXPECT_TRUE(dialog.WorkingNote().m_strText.isEmpty());
    EXPECT_EQ(dialog.TextBox()->MaxLength(), 400);
}

// Receivers 1 and 2 are both selected. The first one found wins, and receiver 2 is never asked.
TEST_F(CEditNoteDlgTest, ANewNoteStartsOnTheReceiverSelectedInTheDeviceManager)
{
    FakeChannelTool* device = AddReceivers(1);
    device->Tunables()[2]->m_bSelected = true;
    CEditNoteDlg dialog(m_pTool, GUID{});
    EXPECT_EQ(dialog.ReceiverBox()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dialog.WorkingNote().m_strReceiverName, QStringLiteral("1"));
    EXPECT_EQ(device->Tunables()[2]->Calls(QStringLiteral("IsSelected")), 0) << "the search stops at the first";
    for (FakeTunable* tunable : device->Tunables())
        EXPECT_EQ(tunable->m_nRefCount.load(), 0);
}

// Save and Print are disabled while the text is empty. The clock moves 90 s before typing: the
// saved note keeps the opening time 1577836800000, and the next working note is dated
// 1577836800000 + 90000 = 1577836890000. A new-note dialog stays open after Save with a fresh id
// and the same receiver. Close then ends it as Rejected.
TEST_F(CEditNoteDlgTest, SaveStoresTheNoteAndStartsTheNextOnTheSameReceiver)
{
    AddReceivers(2);
    CEditNoteDlg dialog(m_pTool, GUID{});
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());

    m_clock.AdvanceMs(90000);
    QTest::keyClicks(dialog.TextBox(), QStringLiteral("First"));
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    EXPECT_TRUE(dialog.PrintButton()->isEnabled());
    const GUID firstId = dialog.WorkingNote().m_id;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.SaveButton()->click();

    EXPECT_EQ(finished.count(), 0) << "the dialog stays open";
    ASSERT_EQ(CNoteStore::Instance().GetNotes().size(), 1);
    const NoteData saved = CNoteStore::Instance().GetNotes().first();
    EXPECT_TRUE(saved.m_id == firstId);
    EXPECT_EQ(saved.m_strReceiverName, QStringLiteral("2"));
    EXPECT_EQ(saved.m_strText, QStringLiteral("First"));
    EXPECT_EQ(saved.m_date.toMSecsSinceEpoch(), 1577836800000LL) << "the time the dialog opened, not of Save";
    EXPECT_TRUE(m_framework.m_bModified);
    EXPECT_EQ(m_pTool->List()->count(), 1);

    EXPECT_FALSE(dialog.WorkingNote().m_id == firstId);
    EXPECT_EQ(dialog.WorkingNote().m_date.toMSecsSinceEpoch(), 1577836890000LL);
    EXPECT_TRUE(dialog.TextBox()->toPlainText().isEmpty());
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    EXPECT_EQ(dialog.ReceiverBox()->currentText(), QStringLiteral("2"));

    QTest::keyClicks(dialog.TextBox(), QStringLiteral("Second"));
    dialog.SaveButton()->click();
    EXPECT_EQ(CNoteStore::Instance().GetNotes().size(), 2);
    dialog.CloseButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

// For an existing note, the receiver box holds only the note's own receiver and is disabled. The
// stored text, markup-like characters included, is shown as plain text.
TEST_F(CEditNoteDlgTest, AnEditedNoteKeepsItsReceiverAndSaveCloses)
{
    AddReceivers(0);
    const QList<NoteData> notes = AddNotes({QStringLiteral("<b>plain</b>\nsecond"), QStringLiteral("other")});
    CEditNoteDlg dialog(m_pTool, notes[0].m_id);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Note"));
    EXPECT_EQ(Entries(dialog.ReceiverBox()), QStringList{"General"});
    EXPECT_FALSE(dialog.ReceiverBox()->isEnabled());
    EXPECT_EQ(dialog.TextBox()->toPlainText(), notes[0].m_strText) << "a text that looks like markup stays text";

    dialog.TextBox()->selectAll();
    QTest::keyClick(dialog.TextBox(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.SaveButton()->isEnabled()) << "deleting the last character";
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());
    QTest::keyClicks(dialog.TextBox(), QStringLiteral("changed"));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.SaveButton()->click();
    EXPECT_EQ(accepted.count(), 1);
    // Saving replaces the note that has the same id, so the store still holds two and the edited
    // note is still first, with its date unchanged.
    ASSERT_EQ(CNoteStore::Instance().GetNotes().size(), 2);
    const NoteData saved = CNoteStore::Instance().GetNotes().first();
    EXPECT_TRUE(saved.m_id == notes[0].m_id);
    EXPECT_EQ(saved.m_strText, QStringLiteral("changed"));
    EXPECT_EQ(saved.m_date, notes[0].m_date);
    EXPECT_EQ(saved.m_strReceiverName, QStringLiteral("General"));
}

TEST_F(CEditNoteDlgTest, PrintPrintsTheNoteAsShownWithoutSavingIt)
{
    CEditNoteDlg dialog(m_pTool, GUID{});
    QTest::keyClicks(dialog.TextBox(), QStringLiteral("unsaved"));
    // Answers the dialog that printing opens with Rejected. The page text checked below is what
    // the tool built from the unsaved dialog text.
    m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
    dialog.PrintButton()->click();
    ASSERT_EQ(m_pTool->PageTexts().value(0).size(), 2);
    EXPECT_EQ(m_pTool->PageTexts().value(0).at(1), QStringLiteral("<Data>unsaved"));
    EXPECT_TRUE(CNoteStore::Instance().GetNotes().isEmpty());
}

// The "New Note" button runs the dialog modally. The callback saves and then closes it, so the
// result is Rejected but the note is stored. A double click on the selected row then opens the
// edit dialog, where Save alone closes it.
TEST_F(CEditNoteDlgTest, TheToolRunsTheDialogForNewAndEditedNotes)
{
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* edit = qobject_cast<CEditNoteDlg*>(dialog);
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        EXPECT_TRUE(edit->windowModality() == Qt::ApplicationModal);
        EXPECT_FALSE(edit->windowFlags() & Qt::WindowContextHelpButtonHint);
        QTest::keyClicks(edit->TextBox(), QStringLiteral("written"));
        edit->SaveButton()->click();
        edit->CloseButton()->click();
        return edit->result();
    });
    Button(m_pTool, QStringLiteral("New Note"))->click();
    ASSERT_EQ(m_pTool->List()->count(), 1);
    EXPECT_EQ(m_pTool->List()->GetNote(0).m_strText, QStringLiteral("written"));

    m_pTool->List()->Item(0)->SetSelected(true);
    m_prompt.PushDialog([](QDialog* dialog) {
        auto* edit = qobject_cast<CEditNoteDlg*>(dialog);
        edit->TextBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit->TextBox(), QStringLiteral(" again"));
        edit->SaveButton()->click();
        return edit->result();
    });
    QTest::mouseDClick(m_pTool->List(), Qt::LeftButton, Qt::NoModifier,
                       m_pTool->List()->Item(0)->geometry().center());
    EXPECT_EQ(m_pTool->List()->GetNote(0).m_strText, QStringLiteral("written again"));
}
