/*
 * Checks that the centred check box and its item delegate toggle only on a left click inside the
 * box drawn in the middle of a cell or widget. CheckTable builds a shown one-cell table, 200 by
 * 30, whose item is user-checkable and drawn by CenteredCheckBoxItemDelegate. It waits until the
 * window is exposed so that clicks meet real geometry.
 */
#include "CenteredCheckBox.h"
#include "CenteredCheckBoxItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A table with one wide check cell drawn by the delegate.
struct CheckTable
{
    CheckTable()
    {
        table.setColumnCount(1);
        table.setRowCount(1);
        table.horizontalHeader()->resizeSection(0, 200);
        table.verticalHeader()->resizeSection(0, 30);
        // setItemDelegate takes no ownership, so parenting the delegate to the table keeps it
        // alive as long as the table.
        table.setItemDelegate(new CenteredCheckBoxItemDelegate(&table));
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        table.setItem(0, 0, item);
        table.resize(300, 120);
        table.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
    }
    QRect Cell() const { return table.visualItemRect(table.item(0, 0)); }
    Qt::CheckState State() const { return table.item(0, 0)->checkState(); }
    void Click(const QPoint& at) { QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at); }

    QTableWidget table;
};
}

TEST(CenteredCheckBoxItemDelegate, TogglesOnlyOnClicksInTheMiddleOfTheCell)
{
    CheckTable check;
    const QRect cell = check.Cell();
    ASSERT_GT(cell.width(), 150);

    check.Click(cell.center());
    EXPECT_EQ(check.State(), Qt::Checked);
    // Two pixels right of the centre and one down is still inside the centred box, so the second
    // click toggles back.
    check.Click(cell.center() + QPoint(2, 1));
    EXPECT_EQ(check.State(), Qt::Unchecked);

    // Where the box would stand without centring: the left edge of the cell.
    const int margin = check.table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // The focus frame margin plus one, then three more pixels, lands inside where an uncentred box
    // would sit. Because the box is drawn in the middle, nothing toggles there.
    check.Click(QPoint(cell.left() + margin + 3, cell.center().y()));
    EXPECT_EQ(check.State(), Qt::Unchecked);
    // Neither box: the base decides (no toggle outside its box).
    check.Click(QPoint(cell.right() - 5, cell.center().y()));
    EXPECT_EQ(check.State(), Qt::Unchecked);
}

TEST(CenteredCheckBox, IsHitOnlyInItsMiddle)
{
    QWidget window;
    CenteredCheckBox box(&window);
    box.setGeometry(0, 0, 200, 24);
    window.resize(220, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // On a box 200 pixels wide, clicks at x 3 and x 190 miss, while x 100 toggles it on and then
    // off.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(3, 12));
    EXPECT_FALSE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(190, 12));
    EXPECT_FALSE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 12));
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 12));
    EXPECT_FALSE(box.isChecked());
}
