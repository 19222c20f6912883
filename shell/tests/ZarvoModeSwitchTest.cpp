/*
 * Checks ZarvoModeSwitch on a shown parent that holds a design switch (constructed with false) at
 * (4,4) and a live one (true) at (149,4). It tests their texts, tooltip and size, and that they
 * act as an exclusive pair in which clicking the checked switch leaves it checked. It also tests
 * that the painted skin follows the checked, hover and down states, by comparing one pixel with
 * the toolbar_mode_switch images.
 */
#include "ZarvoModeSwitch.h"

#include <QCursor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
const QString Images = QStringLiteral(":/Images/Resources/toolbar_mode_switch_%1.png");

class ZarvoModeSwitchTest : public ::testing::Test
{
protected:
    ZarvoModeSwitchTest()
        : design(new ZarvoModeSwitch(false, &parent))
        , live(new ZarvoModeSwitch(true, &parent))
    {
        design->move(4, 4);
        live->move(149, 4);
        parent.resize(400, 60);
        parent.show();
        // The cursor is parked at (380,58) of the parent, outside both switches, so neither starts
        // out in hover.
        QCursor::setPos(parent.mapToGlobal(QPoint(380, 58)));
    }

    // The painted background matches the named skin at a spot free of text and icon.
    static bool Shows(ZarvoModeSwitch* modeSwitch, const char* state)
    {
        const QImage skin(Images.arg(QLatin1String(state)));
        // (40,40) must lie inside the switch and clear of its text and icon in every skin, or the
        // comparison would read the label instead of the background.
        const QPoint spot(40, 40);
        return modeSwitch->grab().toImage().pixel(spot) == skin.pixel(spot);
    }

    QWidget parent;
    ZarvoModeSwitch* design;
    ZarvoModeSwitch* live;
};
}

TEST_F(ZarvoModeSwitchTest, TextsTipsAndSize)
{
    EXPECT_EQ(design->text(), QStringLiteral("Design Mode"));
    EXPECT_EQ(live->toolTip(), QStringLiteral("Live Mode"));
    EXPECT_EQ(live->size(), QImage(Images.arg(QStringLiteral("pressed"))).size());
    EXPECT_FALSE(live->icon().isNull());
}

TEST_F(ZarvoModeSwitchTest, PairIsExclusiveAndTheCheckedSwitchStaysChecked)
{
    design->setChecked(true);
    QSignalSpy clicked(design, &QAbstractButton::clicked);
    QTest::mouseClick(design, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    // The signal's argument is the checked state after the click, and it is still true.
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(design->isChecked());

    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_TRUE(live->isChecked());
    EXPECT_FALSE(design->isChecked());
}

TEST_F(ZarvoModeSwitchTest, SkinFollowsStateAndHover)
{
    design->setChecked(true);
    EXPECT_TRUE(Shows(design, "pressed"));
    EXPECT_TRUE(Shows(live, "released"));
    // Only the switch under the cursor changes to hover; the checked design switch keeps its
    // pressed skin.
    QCursor::setPos(live->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(Shows(live, "hover"));
    EXPECT_TRUE(Shows(design, "pressed"));
    QCursor::setPos(parent.mapToGlobal(QPoint(380, 58)));
    EXPECT_TRUE(Shows(live, "released"));
    // Holding the button down without releasing gives the "clicked" skin even while it is
    // unchecked.
    live->setDown(true);
    EXPECT_TRUE(Shows(live, "clicked"));
}
