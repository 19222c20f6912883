/*
 * Exercises the CNotesTool widget: its description and four text-beside-icon buttons, how the
 * three columns share the width and give way in narrow windows, how a store change refreshes the
 * list while keeping unchanged items and their selection, how commands follow selection and
 * editing rights, the delete question, the edit dialog, and printing, checked both through PDF
 * files and through the per-page line texts the tool records. PrintToPdf points the tool's printer
 * at a new PDF in a temporary folder and queues an accepting answer for the print dialog before
 * running the print call.
 */
#include "CEditNoteDlg.h"
#include "LogCapture.h"
#include "NotesHeader.h"
#include "NotesTestSupport.h"
#include "PdfText.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
class CNotesToolTest : public NotesTest
{
protected:
    // The note texts of the list's rows, in display order.
    static QStringList ListTexts(CNotesTool* tool)
    {
        QStringList texts;
        for (int i = 0; i < tool->List()->count(); ++i)
            texts << tool->List()->GetNote(i).m_strText;
        return texts;
    }
    // Selects exactly the rows given.
    static void Select(CNotesTool* tool, const QList<int>& rows)
    {
        for (int i = 0; i < tool->List()->count(); ++i)
            tool->List()->Item(i)->SetSelected(rows.contains(i));
    }
    // Prints to a PDF file, accepting the print dialog; returns the file.
    QString PrintToPdf(CNotesTool* tool, const std::function<void()>& print)
    {
        // The counter gives each print its own file (notes1.pdf, notes2.pdf, ...) inside the
        // temporary folder.
        const QString file = m_dir.filePath(QStringLiteral("notes%1.pdf").arg(++m_nFiles));
        tool->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        tool->GetPrinter()->setOutputFileName(file);
        // Queued before printing, so the print dialog gets Accepted at once, and the check fails
        // if the dialog shown is not a QPrintDialog.
        m_prompt.PushDialog([](QDialog* dialog) {
            EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
            return int(QDialog::Accepted);
        });
        print();
        return file;
    }
    // The heading line the tool records for a note: the "<Title>" tag, the date as MM/dd/yy
    // hh:mm:ss, a space and the receiver.
    static QString Title(const NoteData& note)
    {
        return QStringLiteral("<Title>") + note.m_date.toString(QStringLiteral("MM/dd/yy hh:mm:ss"))
               + QLatin1Char(' ') + note.m_strReceiverName;
    }

    // QTemporaryDir removes the folder with its PDF files when the fixture is destroyed.
    QTemporaryDir m_dir;
    int m_nFiles = 0;
};
}

TEST_F(CNotesToolTest, BuildsItsWindowAndDescription)
{
    CNotesTool* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    const CComponentDescription* description = tool->GetComponentInterface()->GetDescription();
    EXPECT_TRUE(description->m_classId == CLSID_NotesTool);
    EXPECT_EQ(description->m_strDisplayName, QStringLiteral("Notes Manager"));
    // The size hint is 363 by 400, the same size the bench opens the tool at.
    EXPECT_EQ(tool->sizeHint(), QSize(363, 400));
    EXPECT_EQ(description->m_placement[1], 19);
    EXPECT_EQ(description->m_windowFlags[CComponentDescription::FlagSurvivesNewScene], 1);
    EXPECT_EQ(description->m_windowFlags[CComponentDescription::FlagPrintable], 1);
    for (const char* text : {"New Note", "Edit Note", "Print Note", "Delete"}) {
        QToolButton* button = Button(tool, QString::fromLatin1(text));
        ASSERT_NE(button, nullptr) << text;
        EXPECT_FALSE(button->icon().isNull()) << text;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    // The Delete button is at least as wide as the New Note button's natural width.
    EXPECT_GE(Button(tool, QStringLiteral("Delete"))->minimumWidth(),
              Button(tool, QStringLiteral("New Note"))->sizeHint().width());
    EXPECT_EQ(tool->findChild<NotesHeader*>()->sizeHint().height(), tool->HeaderHeight());

    // Sending a close event emits closed exactly once.
    QSignalSpy closed(tool, &CNotesTool::closed);
    QCloseEvent event;
    QCoreApplication::sendEvent(tool, &event);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(CNotesToolTest, ColumnsShareTheWidthAndNarrowWindowsKeepTheNotesColumn)
{
    CNotesTool* tool = OpenTool();
    // The window's own minimum would keep it wider than the cases below need.
    tool->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    tool->setMinimumSize(0, 0);
    tool->resize(363, 400);
    const QRect receiver = tool->ReceiverColumn();
    const QRect notes = tool->NotesColumn();
    const QRect date = tool->DateColumn();
    // At 363 wide the receiver column starts at 4, columns are 4 apart, and the date column ends
    // 24 short of the last pixel (362 - 24 = 338); all columns take the full height of 400.
    EXPECT_EQ(receiver.left(), 4);
    EXPECT_EQ(notes.left(), receiver.right() + 4);
    EXPECT_EQ(date.right(), 362 - 24);
    EXPECT_EQ(notes.right(), date.left() - 4);
    EXPECT_EQ(receiver.height(), 400);

    // The notes column never gets narrower than the width of "Notes" in the notes font plus 8.
    const int minimum = QFontMetrics(tool->NotesFont()).horizontalAdvance(QStringLiteral("Notes")) + 8;
    // Narrow: the receiver column gives way first, then the date column.
    tool->resize(receiver.width() + date.width() + 40, 400);
    EXPECT_EQ(tool->NotesColumn().width(), minimum);
    EXPECT_EQ(tool->NotesColumn().left(), tool->ReceiverColumn().right() + 4);
    // At 100 wide the receiver column has no width left, the notes column starts at 7 and keeps
    // its minimum, and the date column takes what remains after a gap of 4.
    tool->resize(100, 400);
    EXPECT_EQ(tool->ReceiverColumn().width(), 0);
    EXPECT_EQ(tool->NotesColumn().left(), 7);
    EXPECT_EQ(tool->NotesColumn().width(), minimum);
    EXPECT_EQ(tool->NotesColumn().right(), tool->DateColumn().left() - 4);
}

TEST_F(CNotesToolTest, RefreshKeepsUnchangedItemsAndTheirSelection)
{
    QList<NoteData> notes = AddNotes({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("d"), QStringLiteral("e")});
    CNotesTool* tool = OpenTool();
    ASSERT_EQ(ListTexts(tool), (QStringList{"a", "b", "c", "d", "e"}));
    Select(tool, {0, 1, 3, 4});
    // Row 4 ("e") is kept as a pointer to check that the refresh reuses the item instead of
    // rebuilding it.
    NotesListViewItem* unchanged = tool->List()->Item(4);

    LogCapture log;
    notes[1].m_strText = QStringLiteral("B");
    CNoteStore::Instance().AddOrReplaceNote(notes[1]);
    // Replacing the note at row 1 updates that row in place, as the captured log line shows.
    EXPECT_TRUE(log.HasLine(QStringLiteral("updating existing Note 1")));
    CNoteStore::Instance().DeleteNotes({notes[2].m_id});
    CNoteStore::Instance().AddOrReplaceNote(Note(QStringLiteral("General"), QStringLiteral("f")));

    EXPECT_EQ(ListTexts(tool), (QStringList{"a", "B", "d", "e", "f"}));
    // After "b" is edited, "c" deleted and "f" added, the rows are a, B, d, e, f; a, d and e keep
    // their selection at rows 0, 2 and 3, and B loses it.
    EXPECT_EQ(tool->List()->GetSelectedIndexes(), (QList<int>{0, 2, 3}))
        << "the edited note comes back unselected; the others keep their selection";
    EXPECT_EQ(tool->List()->Item(3), unchanged);

    CNoteStore::Instance().Clear();
    EXPECT_EQ(tool->List()->count(), 0);
}

TEST_F(CNotesToolTest, CommandsFollowSelectionAndEditingRights)
{
    AddNotes({QStringLiteral("a"), QStringLiteral("b")});
    for (bool editing : {true, false}) {
        CNotesTool* tool = OpenTool(editing);
        QToolButton* edit = Button(tool, QStringLiteral("Edit Note"));
        QToolButton* print = Button(tool, QStringLiteral("Print Note"));
        QToolButton* remove = Button(tool, QStringLiteral("Delete"));
        const struct
        {
            QList<int> selected;
            bool edit;
            bool remove;
        } cases[] = {{{}, false, false}, {{1}, true, true}, {{0, 1}, false, true}};
        for (const auto& c : cases) {
            Select(tool, c.selected);
            EXPECT_EQ(edit->isEnabled(), c.edit && editing) << editing << c.selected.size();
            EXPECT_EQ(remove->isEnabled(), c.remove && editing) << editing << c.selected.size();
            EXPECT_TRUE(print->isEnabled());
            EXPECT_TRUE(Button(tool, QStringLiteral("New Note"))->isEnabled());
        }
        // Without rights, the list's keys and double click change nothing either.
        if (!editing) {
            // Called directly, as the list's keys and double click would call them; without rights
            // the store still holds both notes.
            tool->EditNote();
            tool->DeleteNote();
            EXPECT_EQ(CNoteStore::Instance().GetNotes().size(), 2);
        }
        m_framework.RemoveComponent(tool->GetComponentInterface());
    }
    CNoteStore::Instance().Clear();
    CNotesTool* tool = OpenTool();
    // With the store empty, Print Note is disabled.
    EXPECT_FALSE(Button(tool, QStringLiteral("Print Note"))->isEnabled()) << "nothing to print";

    // New Note works without rights too.
    tool->GetComponentInterface()->SetOption(4, 0, 0);
    // The New Note dialog is answered Rejected, so clicking adds nothing; its title is checked.
    m_prompt.PushDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Note"));
        return int(QDialog::Rejected);
    });
    Button(tool, QStringLiteral("New Note"))->click();
}

TEST_F(CNotesToolTest, DeleteAsksForTheNumberOfSelectedNotes)
{
    const QList<NoteData> notes = AddNotes({"a", "b", "c", "d"});
    CNotesTool* tool = OpenTool();

    Select(tool, {});
    tool->DeleteNote();   // nothing selected: no question

    Select(tool, {1});
    // Answering No keeps all four notes and leaves the framework's modified flag unset.
    m_prompt.PushButton(QMessageBox::No);
    Button(tool, QStringLiteral("Delete"))->click();
    EXPECT_EQ(CNoteStore::Instance().GetNotes().size(), 4);
    EXPECT_FALSE(m_framework.m_bModified);

    Select(tool, {0, 2, 3});
    m_prompt.PushButton(QMessageBox::Yes);
    Button(tool, QStringLiteral("Delete"))->click();
    EXPECT_EQ(ListTexts(tool), QStringList{"b"});
    // Answering Yes deletes the three selected notes and marks the framework modified.
    EXPECT_TRUE(m_framework.m_bModified);

    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Notes Manager"));
    // The question names the count of selected notes, singular for one.
    EXPECT_EQ(m_prompt.AskedTexts(), (QStringList{"Delete 1 note?", "Delete 3 notes?"}));
}

TEST_F(CNotesToolTest, EditOpensTheFirstSelectedNote)
{
    const QList<NoteData> notes = AddNotes({"a", "b", "c"});
    CNotesTool* tool = OpenTool();
    Select(tool, {2});
    // Return in the list opens CEditNoteDlg on the selected note at row 2.
    m_prompt.PushDialog([&](QDialog* dialog) {
        auto* edit = qobject_cast<CEditNoteDlg*>(dialog);
        EXPECT_TRUE(edit && edit->WorkingNote().m_id == notes[2].m_id);
        return int(QDialog::Rejected);
    });
    QTest::keyClick(tool->List(), Qt::Key_Return);
}

TEST_F(CNotesToolTest, PrintsEveryNoteOrTheSelectedOnesInListOrder)
{
    const QList<NoteData> notes =
        AddNotes({QStringLiteral("alpha first\nalpha second"), QStringLiteral("bravo"), QStringLiteral("charlie")});
    CNotesTool* tool = OpenTool();

    // The Print Note button prints all three notes here: page 0 records a title line per note
    // followed by one data line per line of its text.
    QString file = PrintToPdf(tool, [&] { Button(tool, QStringLiteral("Print Note"))->click(); });
    EXPECT_EQ(tool->PageTexts().value(0),
              (QStringList{Title(notes[0]), "<Data>alpha first", "<Data>alpha second", Title(notes[1]),
                           "<Data>bravo", Title(notes[2]), "<Data>charlie"}));
    // One PDF page, whose text also holds the "Notes" heading and the "Printed" line.
    ASSERT_EQ(PdfText::PageCount(file), 1);
    QString text = PdfText::Text(file);
    for (const char* expected : {"Notes", "alpha second", "bravo", "charlie", "Printed"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;

    // Selecting rows 2 then 0 still prints in list order, alpha before charlie, and leaves out
    // bravo.
    Select(tool, {2, 0});
    file = PrintToPdf(tool, [&] { tool->PrintSelected(); });
    text = PdfText::Text(file);
    EXPECT_TRUE(text.indexOf(QStringLiteral("alpha")) < text.indexOf(QStringLiteral("charlie")));
    EXPECT_FALSE(text.contains(QStringLiteral("bravo")));
}

TEST_F(CNotesToolTest, AnEmptyListPrintsOneFramedPage)
{
    CNotesTool* tool = OpenTool();
    // An empty list still prints one page with the "Notes" heading, and no lines are recorded.
    const QString file = PrintToPdf(tool, [&] { tool->PrintSelected(); });
    ASSERT_EQ(PdfText::PageCount(file), 1);
    EXPECT_TRUE(PdfText::Text(file).contains(QStringLiteral("Notes")));
    EXPECT_TRUE(tool->PageTexts().isEmpty());
}

TEST_F(CNotesToolTest, ANoteOfLineFeedsPrintsItsTitleOnly)
{
    CNotesTool* tool = OpenTool();
    // A text made only of line feeds yields no data lines, so page 0 records the title alone.
    const NoteData note = Note(QStringLiteral("Ch 9"), QStringLiteral("\n\n\n"));
    const QString file = PrintToPdf(tool, [&] { tool->PrintNote(note); });
    EXPECT_EQ(tool->PageTexts(), (QMap<int, QStringList>{{0, {Title(note)}}}));
    ASSERT_EQ(PdfText::PageCount(file), 1);
    // mid(7) drops the seven-character "<Title>" tag, leaving the date and receiver as printed.
    EXPECT_TRUE(PdfText::Text(file).contains(Title(note).mid(7)));
}

TEST_F(CNotesToolTest, LongReportsGoOnAsManyPagesAsNeeded)
{
    QStringList texts;
    // Sixty two-line notes give 60 × 3 = 180 recorded lines (a title and two data lines each),
    // more than one page holds.
    for (int i = 0; i < 60; ++i)
        texts << QStringLiteral("note %1\nsecond line of note %1").arg(i);
    AddNotes(texts);
    CNotesTool* tool = OpenTool();
    const QString file = PrintToPdf(tool, [&] { tool->PrintSelected(); });

    const int pages = PdfText::PageCount(file);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pages, tool->PageTexts().size());
    QStringList all;
    for (const QStringList& lines : tool->PageTexts())
        all += lines;
    EXPECT_EQ(all.size(), 3 * 60) << "every line on exactly one page";
    EXPECT_EQ(all.first(), Title(CNoteStore::Instance().GetNotes().first()));
    // The last page holds the last note's second line, so nothing is cut off at the end.
    EXPECT_TRUE(PdfText::Text(file, pages).contains(QStringLiteral("second line of note 59")));
}

TEST_F(CNotesToolTest, MeasuresWithTheRealScaleWhenThePrinterIsCoarserThanTheScreen)
{
    AddNotes({QStringLiteral("word ").repeated(400)});
    CNotesTool* tool = OpenTool();
    // The same page is prepared at scales 1.0 and 0.5; the last argument receives the page count,
    // and the first page's lines must break the same way at both scales.
    const QRect page(0, 0, 1100, 850);
    int fine = 0;
    int coarse = 0;
    tool->PreparePrinting(&page, 1.0, 1.0, &fine);
    const QStringList fineLines = tool->PageTexts().value(0);
    tool->PreparePrinting(&page, 0.5, 0.5, &coarse);
    EXPECT_GE(coarse, 1);
    EXPECT_EQ(tool->PageTexts().value(0), fineLines);
}
