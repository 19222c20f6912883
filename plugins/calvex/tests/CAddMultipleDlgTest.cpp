// The add-multiple dialog: pages for the ids left, ids taken by one row
// offered in no other, paging, and the rows handed back.
#include "CAddMultipleDlg.h"
#include "CCalvexGlobals.h"
#include "FakeBandManager.h"
#include "ScriptedPrompt.h"
#include "ToggleButton.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Four bands over 470-608 MHz, of which the second, X, needs an upgrade, with every hardware id
// free; each test trims the free ids and runs one dialog.
class AddMultiple : public ::testing::Test
{
protected:
    AddMultiple()
    {
        for (const char* name : {"A", "X", "B", "C"})
            m_bands.AddBand(QString::fromLatin1(name), 470000, 608000);
        // X is the one band the dialog must leave out of its band lists.
        m_bands.m_bands[1].needsUpgrade = true;
        for (int id = 0; id < CAddMultipleDlg::HardwareIds; ++id)
            m_freeIds.insert(id);
    }
    // The receivers are only null entries in the global list, so the list is emptied before the
    // next test.
    ~AddMultiple() override { CCalvexGlobals::Instance().tools.clear(); }

    // As if that many receivers were in the scene, using the lowest ids.
    void SetReceivers(int count)
    {
        // The size of the global list is what stands for the receivers; its entries are null.
        CCalvexGlobals::Instance().tools = QList<ICalvexTool*>(count, nullptr);
        for (int id = 0; id < count; ++id)
            m_freeIds.remove(id);
    }

    // Runs the dialog; actions play the user and close it.
    int RunDialog(const std::function<void(CAddMultipleDlg*)>& actions)
    {
        CAddMultipleDlg dialog(&m_bands, &m_freeIds, &m_rows);
        // The queued handler plays the user, and after the actions close the dialog it returns the
        // dialog's result.
        m_prompt.PushDialog([&](QDialog*) {
            actions(&dialog);
            return dialog.result();
        });
        // Blocks until the handler has closed the dialog; returns Accepted or Rejected.
        return dialog.DoModal();
    }

    static void SetType(CAddMultipleDlg* dialog, int row, int type)
    {
        // Clicks the type-th button child of the selector, 0 being "None" as the tests use it.
        dialog->TypeSelector(row)->findChildren<QPushButton*>().at(type)->click();
    }
    static void SetId(CAddMultipleDlg* dialog, int row, int id)
    {
        QComboBox* list = dialog->HardwareIdList(row);
        const int index = list->findData(id);
        // An ASSERT in a void helper returns only from the helper, so the test goes on after a
        // missing id.
        ASSERT_NE(index, -1) << "id " << id << " not offered in row " << row;
        list->setCurrentIndex(index);
        // activated is only emitted for a user's choice, so it is emitted here as a pick in the
        // list would be.
        emit list->activated(index);
    }
    static QList<int> Offered(CAddMultipleDlg* dialog, int row)
    {
        QList<int> ids;
        QComboBox* list = dialog->HardwareIdList(row);
        for (int i = 0; i < list->count(); ++i)
            ids.append(list->itemData(i).toInt());
        return ids;
    }
    static int VisibleRows(CAddMultipleDlg* dialog)
    {
        int rows = 0;
        for (int row = 0; row < CAddMultipleDlg::RowsPerPage; ++row)
            rows += dialog->HardwareIdList(row)->isHidden() ? 0 : 1;
        return rows;
    }

    ScriptedPrompt m_prompt;
    FakeBandManager m_bands;
    QSet<int> m_freeIds;
    QList<CNewReceiverInfo> m_rows;
};
}

TEST_F(AddMultiple, PagesForTheIdsLeft)
{
    const struct
    {
        int receivers;
        int pages;
        int lastPageRows;
    } cases[] = {{0, 32, 8}, {1, 32, 7}, {8, 31, 8}, {250, 1, 6}, {255, 1, 1}};
    for (const auto& c : cases) {
        SetReceivers(c.receivers);
        RunDialog([&](CAddMultipleDlg* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("CAddMultipleDlg"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Multiple KT7 Receivers"));
            EXPECT_FALSE(dialog->m_wndButtonBack->icon().isNull());
            EXPECT_FALSE(dialog->m_wndButtonNext->icon().isNull());
            EXPECT_EQ(dialog->GetPageCount(), c.pages) << c.receivers;
            EXPECT_FALSE(dialog->m_wndButtonBack->isEnabled());
            EXPECT_EQ(dialog->m_wndButtonNext->isEnabled(), c.pages > 1);
            for (int page = 1; page < c.pages; ++page)
                dialog->m_wndButtonNext->click();
            EXPECT_EQ(dialog->GetCurrentPage(), c.pages - 1);
            EXPECT_FALSE(dialog->m_wndButtonNext->isEnabled());
            EXPECT_EQ(VisibleRows(dialog), c.lastPageRows) << c.receivers;
            // Going back shows every row again.
            if (c.pages > 1) {
                dialog->m_wndButtonBack->click();
                EXPECT_EQ(VisibleRows(dialog), 8);
                EXPECT_TRUE(dialog->m_wndButtonNext->isEnabled());
            }
            // Cancel closes the dialog so the handler can return its result.
            dialog->cancelPB->click();
        });
        EXPECT_TRUE(m_prompt.AllAnswered());
    }
}

TEST_F(AddMultiple, NoIdsLeft)
{
    // All 256 ids are taken: the dialog shows only its message, Cancel and Help.
    SetReceivers(256);
    EXPECT_EQ(RunDialog([&](CAddMultipleDlg* dialog) {
                  EXPECT_EQ(dialog->idLA->text(), QStringLiteral("No more available receivers."));
                  for (QWidget* widget : {static_cast<QWidget*>(dialog->typeLA), static_cast<QWidget*>(dialog->bandLA),
                                          static_cast<QWidget*>(dialog->m_wndButtonBack),
                                          static_cast<QWidget*>(dialog->m_wndButtonNext),
                                          static_cast<QWidget*>(dialog->okPB)})
                      EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
                  EXPECT_EQ(VisibleRows(dialog), 0);
                  EXPECT_TRUE(dialog->TypeSelector(0)->isHidden());
                  EXPECT_FALSE(dialog->cancelPB->isHidden());
                  EXPECT_FALSE(dialog->helpPB->isHidden());
                  // Help must open exactly one page; this is checked after the dialog closes.
                  dialog->helpPB->click();
                  dialog->cancelPB->click();
              }),
              QDialog::Rejected);
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    EXPECT_TRUE(m_prompt.openedUrls[0].toString().endsWith(QStringLiteral("kt7_receivers/add_multiple_kt7_receivers.htm")));
}

TEST_F(AddMultiple, AnIdLeavesEveryOtherRow)
{
    SetReceivers(3);
    RunDialog([&](CAddMultipleDlg* dialog) {
        // Rows start at "None", "Offline" and the first band, their lists disabled.
        EXPECT_EQ(dialog->TypeSelector(0)->currentIndex(), 0);
        EXPECT_EQ(dialog->HardwareIdList(0)->currentText(), QStringLiteral("Offline"));
        EXPECT_FALSE(dialog->HardwareIdList(0)->isEnabled());
        EXPECT_FALSE(dialog->BandList(0)->isEnabled());
        // The full offer of an untouched row: -1, shown as Offline, then each id from 3 to 255,
        // since 0-2 are taken.
        QList<int> all{-1};
        for (int id = 3; id < 256; ++id)
            all.append(id);
        EXPECT_EQ(Offered(dialog, 5), all);

        SetType(dialog, 0, 1);
        EXPECT_TRUE(dialog->HardwareIdList(0)->isEnabled());
        EXPECT_TRUE(dialog->BandList(0)->isEnabled());
        // Taking 7 in row 0 keeps it in that row's own list and drops it from the seven other rows
        // and from every row of page 2.
        SetId(dialog, 0, 7);
        EXPECT_TRUE(Offered(dialog, 0).contains(7));
        for (int row = 1; row < 8; ++row)
            EXPECT_FALSE(Offered(dialog, row).contains(7)) << row;
        dialog->m_wndButtonNext->click();
        for (int row = 0; row < 8; ++row)
            EXPECT_FALSE(Offered(dialog, row).contains(7)) << "page 2 row " << row;
        // An id taken on page 2 is gone on page 1 too.
        SetType(dialog, 3, 2);
        SetId(dialog, 3, 9);
        dialog->m_wndButtonBack->click();
        EXPECT_FALSE(Offered(dialog, 1).contains(9));
        // Row 0 still shows 7 after the round trip through page 2.
        EXPECT_EQ(dialog->HardwareIdList(0)->currentData().toInt(), 7);

        // Back to "None": "Offline", and the id stays taken until the page is saved by a page change.
        SetType(dialog, 0, 0);
        EXPECT_EQ(dialog->HardwareIdList(0)->currentText(), QStringLiteral("Offline"));
        EXPECT_FALSE(dialog->HardwareIdList(0)->isEnabled());
        EXPECT_FALSE(Offered(dialog, 1).contains(7));
        // Leaving the page and coming back saves row 0 as None, which frees 7 for the other rows.
        dialog->m_wndButtonNext->click();
        dialog->m_wndButtonBack->click();
        EXPECT_TRUE(Offered(dialog, 1).contains(7));
        dialog->cancelPB->click();
    });
}

TEST_F(AddMultiple, PagingKeepsRowsAndOkReturnsThoseWithAType)
{
    // No receivers here, so every id is free and each row's band starts at the first offered band,
    // A.
    EXPECT_EQ(RunDialog([&](CAddMultipleDlg* dialog) {
                  // Bands needing a firmware upgrade are not offered.
                  QStringList bands;
                  for (int i = 0; i < dialog->BandList(4)->count(); ++i)
                      bands.append(dialog->BandList(4)->itemText(i));
                  EXPECT_EQ(bands, QStringList({"A", "B", "C"}));

                  SetType(dialog, 2, 2);
                  SetId(dialog, 2, 9);
                  dialog->BandList(2)->setCurrentText(QStringLiteral("C"));
                  // A row left at "None" is not returned, whatever it shows.
                  dialog->BandList(3)->setCurrentText(QStringLiteral("B"));
                  // Two Next clicks and then two Back clicks store pages 1 and 2 and load page 1
                  // again.
                  dialog->m_wndButtonNext->click();
                  SetType(dialog, 0, 1);
                  SetId(dialog, 0, 200);
                  dialog->m_wndButtonNext->click();
                  dialog->m_wndButtonBack->click();
                  dialog->m_wndButtonBack->click();
                  EXPECT_EQ(dialog->TypeSelector(2)->currentIndex(), 2);
                  EXPECT_EQ(dialog->HardwareIdList(2)->currentData().toInt(), 9);
                  EXPECT_EQ(dialog->BandList(2)->currentText(), QStringLiteral("C"));
                  EXPECT_TRUE(dialog->BandList(2)->isEnabled());
                  EXPECT_EQ(dialog->TypeSelector(3)->currentIndex(), 0);
                  // Only rows with a type come back, in page order: row 2 of page 1, then row 0 of
                  // page 2 with the default band A.
                  dialog->okPB->click();
              }),
              QDialog::Accepted);
    ASSERT_EQ(m_rows.size(), 2);
    EXPECT_EQ(m_rows[0].hardwareId, 9);
    EXPECT_EQ(m_rows[0].type, 2);
    EXPECT_EQ(m_rows[0].band, QStringLiteral("C"));
    EXPECT_EQ(m_rows[1].hardwareId, 200);
    EXPECT_EQ(m_rows[1].type, 1);
    EXPECT_EQ(m_rows[1].band, QStringLiteral("A"));
}
