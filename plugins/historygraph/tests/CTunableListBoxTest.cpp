/*
 * Tests CTunableListBox together with the SourceTraceStyles registry, which holds each source's
 * trace colours and widths by device component and hint. SetEntries merges a new entry list into
 * the rows. Styles, check states and the current row survive that merge, and a source that leaves
 * and returns keeps its colours. ScriptedPrompt holds queued answers for the error boxes and
 * colour pickers the list opens, so each answer must be queued before the step that asks for it.
 * The file also checks the annotation dialog's trimming and one painted swatch pixel.
 */
#include "CAnnotationDlg.h"
#include "CHistoryAnnotation.h"
#include "CTunableListBox.h"
#include "FakeComponents.h"
#include "ScriptedPrompt.h"
#include "SourceTraceStyle.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class CTunableListBoxTest : public ::testing::Test
{
protected:
    // SourceTraceStyles is reached only through static calls, so its styles outlive a fixture;
    // resetting it makes colour assignment start from the first palette slot in every test.
    CTunableListBoxTest() { SourceTraceStyles::ResetForTests(); }

    // Hints run from "from" to from+count-1 and all entries share the one fake device, so Style(i)
    // finds entry i's style; e.g. Entries(2, 1) gives hints "1" and "2", named "Rx 1" and "Rx 2".
    QVector<TunableListEntry> Entries(int count, int from = 0)
    {
        QVector<TunableListEntry> entries;
        for (int i = from; i < from + count; ++i) {
            TunableListEntry entry;
            entry.component = m_device.GetComponentInterface();
            entry.hint = QString::number(i);
            entry.name = QStringLiteral("Rx %1").arg(i);
            entries.append(entry);
        }
        return entries;
    }
    SourceTraceStyle* Style(int i) { return SourceTraceStyles::Find(m_device.GetComponentInterface(), QString::number(i)); }

    ScriptedPrompt m_prompt;
    FakeTool m_device;
    CTunableListBox m_list;
};

// Antenna B of each source takes the colour antenna A gets two sources later, e.g. b[0] equals
// a[2]. Both widths sum to zero for new sources.
TEST_F(CTunableListBoxTest, NewSourcesTakeColoursAntennaBTwoPlacesOnFromA)
{
    EXPECT_TRUE(m_list.SetEntries(Entries(3)));
    const QList<QColor> a{QColor(255, 0, 0), QColor(216, 0, 255), QColor(30, 0, 255)};
    const QList<QColor> b{QColor(30, 0, 255), QColor(0, 240, 255), QColor(0, 255, 36)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(Style(i), nullptr);
        EXPECT_EQ(Style(i)->colorA, a[i]) << i;
        EXPECT_EQ(Style(i)->colorB, b[i]) << i;
        EXPECT_EQ(Style(i)->widthA + Style(i)->widthB, 0);
    }
    // The same entries again give false, so SetEntries reports only a real change of rows.
    EXPECT_FALSE(m_list.SetEntries(Entries(3)));
}

TEST_F(CTunableListBoxTest, ASourceKeepsItsColoursWhenOthersGoAndWhenItReturns)
{
    m_list.SetEntries(Entries(3));
    const QColor secondA = Style(1)->colorA;
    const QColor thirdB = Style(2)->colorB;
    // Hint "0" drops out and two rows remain, but hints "1" and "2" keep their colours.
    EXPECT_TRUE(m_list.SetEntries(Entries(2, 1)));
    EXPECT_EQ(m_list.count(), 2);
    EXPECT_EQ(Style(1)->colorA, secondA);
    EXPECT_EQ(Style(2)->colorB, thirdB);
    // Style(0) is read after its row was removed, so a style outlives its row and is reused when
    // the source comes back.
    const QColor firstA = Style(0)->colorA;
    m_list.SetEntries(Entries(3));
    EXPECT_EQ(Style(0)->colorA, firstA);
    EXPECT_EQ(m_list.item(0)->text(), QStringLiteral("Rx 0"));
}

// A 14-character name is kept whole, while a 20-character one shows its first eleven characters
// plus "...".
TEST_F(CTunableListBoxTest, LongNamesAreCutToElevenCharactersAndDots)
{
    QVector<TunableListEntry> entries = Entries(2);
    entries[0].name = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    entries[1].name = QStringLiteral("ABCDEFGHIJKLMN");
    m_list.SetEntries(entries);
    EXPECT_EQ(m_list.item(0)->text(), QStringLiteral("ABCDEFGHIJK..."));
    EXPECT_EQ(m_list.item(1)->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_TRUE(m_list.item(0)->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(CTunableListBoxTest, TheNinthCheckIsRefusedUntilAnotherIsUnchecked)
{
    m_list.SetEntries(Entries(9));
    QSignalSpy spy(&m_list, &CTunableListBox::selectionChanged);
    for (int row = 0; row < 8; ++row)
        m_list.item(row)->setCheckState(Qt::Checked);
    EXPECT_EQ(spy.count(), 8);
    // The refusal opens an error box, so its Ok answer is queued before the ninth check.
    m_prompt.PushButton(QMessageBox::Ok);
    m_list.item(8)->setCheckState(Qt::Checked);
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Error"));
    EXPECT_EQ(m_prompt.AskedTexts().last(), QStringLiteral("Maximum number of selected sources is 8"));
    EXPECT_EQ(m_list.item(8)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(m_list.GetEntries()[8].checked);
    // The refused check is undone without a selectionChanged signal, so the count stays at eight.
    EXPECT_EQ(spy.count(), 8);

    // Unchecking row 0 frees a slot, so the ninth check is then accepted.
    m_list.ToggleCheck(0);
    m_list.ToggleCheck(8);
    EXPECT_TRUE(m_list.GetEntries()[8].checked);
    EXPECT_EQ(m_list.item(8)->checkState(), Qt::Checked);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(CTunableListBoxTest, ALockedEntryUndoesClicksOnItsCheck)
{
    QVector<TunableListEntry> entries = Entries(2);
    entries[1].locked = true;
    m_list.SetEntries(entries);
    QSignalSpy spy(&m_list, &CTunableListBox::selectionChanged);
    m_list.item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(m_list.item(1)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(m_list.GetEntries()[1].checked);
    EXPECT_EQ(spy.count(), 0);

    // Unlocked later, and checked rows keep their check through a merge.
    entries[1].locked = false;
    // The entries passed in never set checked, yet row 1 stays checked after the second merge: the
    // list keeps its own check state over the incoming one.
    m_list.SetEntries(entries);
    m_list.ToggleCheck(1);
    m_list.SetEntries(entries);
    EXPECT_TRUE(m_list.GetEntries()[1].checked);
}

TEST_F(CTunableListBoxTest, TheMergeKeepsTheCurrentRowWithoutReportingIt)
{
    m_list.SetEntries(Entries(3));
    m_list.setCurrentRow(2);
    QSignalSpy spy(&m_list, &CTunableListBox::selectionChanged);
    // Removing hint "0" shifts the source on row 2 up to row 1, and the current row follows that
    // source silently.
    m_list.SetEntries(Entries(2, 1));
    EXPECT_EQ(m_list.currentRow(), 1);
    EXPECT_EQ(m_list.IndexOf(QStringLiteral("2"), m_device.GetComponentInterface()), 1);
    EXPECT_EQ(m_list.IndexOf(QStringLiteral("0"), m_device.GetComponentInterface()), -1);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(CTunableListBoxTest, TheContextMenuChangesColoursAndWidthsOfTheCurrentRow)
{
    m_list.SetEntries(Entries(2));
    m_list.setCurrentRow(1);
    QSignalSpy spy(&m_list, &CTunableListBox::selectionChanged);
    QMenu* menu = m_list.ContextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    QMenu* antennaB = menu->actions()[1]->menu();
    ASSERT_NE(antennaB, nullptr);
    EXPECT_EQ(antennaB->title(), QStringLiteral("Antenna B"));
    // "Colors...", a separator, widths 1 to 5.
    ASSERT_EQ(antennaB->actions().size(), 7);
    // Antenna B's actions are "Colors...", a separator, then widths 1 to 5, so index 4 is width 3.
    // Antenna A's width is left unchanged.
    antennaB->actions()[4]->trigger();
    EXPECT_EQ(Style(1)->widthB, 3);
    EXPECT_EQ(Style(1)->widthA, 0);
    EXPECT_EQ(spy.count(), 1);

    m_prompt.PushColor(QColor(1, 2, 3));
    menu->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(Style(1)->colorA, QColor(1, 2, 3));
    // An invalid QColor stands for a cancelled picker: colour B keeps its palette value and no
    // signal is sent, so the count stays at 2.
    m_prompt.PushColor(QColor());
    m_list.slotChangeColorB();
    EXPECT_EQ(Style(1)->colorB, QColor(0, 240, 255));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(CTunableListBoxTest, TheAnnotationDialogTrimsItsTextAndCancelKeepsIt)
{
    CHistoryAnnotation annotation;
    annotation.text = QStringLiteral("old");
    {
        // The second constructor argument picks the title, "New Annotation" for true and "Edit
        // Annotation" for false.
        CAnnotationDlg dialog(&annotation, true, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Annotation"));
        EXPECT_EQ(dialog.LineEdit()->maxLength(), 100);
        dialog.LineEdit()->setText(QStringLiteral("  antenna swap \t"));
        // reject() leaves the annotation's text unchanged.
        dialog.reject();
    }
    EXPECT_EQ(annotation.text, QStringLiteral("old"));
    for (const auto& [typed, stored] : {std::pair<const char*, const char*>{"  antenna swap \t", "antenna swap"},
                                        {"", ""}}) {
        CAnnotationDlg dialog(&annotation, false, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Annotation"));
        dialog.LineEdit()->setText(QString::fromLatin1(typed));
        // slotOK trims surrounding whitespace and accepts even an empty text.
        dialog.slotOK();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(annotation.text, QString::fromLatin1(stored));
    }
}

TEST_F(CTunableListBoxTest, RowsPaintWithTheirSwatches)
{
    m_list.SetEntries(Entries(1));
    m_list.resize(200, 100);
    m_list.show();
    QCoreApplication::processEvents();
    const QImage image = m_list.viewport()->grab().toImage();
    const QRect row = m_list.visualItemRect(m_list.item(0));
    // With r = right - 34, the pixel at r + 16 (18 pixels in from the row's right edge and 6 below
    // its top) is painted with the only source's antenna A colour, the first palette colour.
    const int r = row.right() - 34;
    EXPECT_EQ(QColor(image.pixel(r + 16, row.top() + 6)), QColor(255, 0, 0));
}
}
