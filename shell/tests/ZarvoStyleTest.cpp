/*
 * Checks two of ZarvoStyle's metric and icon answers, and how it paints a QMenuBar. The bar is
 * filled with MenuBarColour and MenuPicturePath is drawn at its right end, but when the picture it
 * is given cannot be loaded, the fill is left out as well.
 */
#include "ZarvoStyle.h"

#include <QImage>
#include <QMenuBar>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace
{
QImage PaintMenuBar(ZarvoStyle* style)
{
    // Clearing QPixmapCache keeps pixmaps cached by an earlier paint from standing in for this
    // style's own.
    QPixmapCache::clear();
    QMenuBar bar;
    bar.setStyle(style);
    bar.addMenu(QStringLiteral("&File"));
    bar.resize(600, 21);
    return bar.grab().toImage();
}
}

TEST(ZarvoStyleTest, ScrollBarsNeverSnapBackAndRestoreButtonHasNoIcon)
{
    ZarvoStyle style;
    // A drag distance this large keeps a dragged scroll bar from snapping back however far the
    // mouse leaves it.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MaximumDragDistance), 0xFFFFFF);
    EXPECT_TRUE(style.standardIcon(QStyle::SP_TitleBarNormalButton).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_TitleBarCloseButton).isNull());
}

TEST(ZarvoStyleTest, MenuBarShowsItsPictureAtTheRightEnd)
{
    ZarvoStyle style;
    const QImage bar = PaintMenuBar(&style);
    const QImage picture(ZarvoStyle::MenuPicturePath);
    ASSERT_FALSE(picture.isNull());

    // Filled with the bar colour, and the picture ends one pixel left of the right edge.
    EXPECT_EQ(QColor(bar.pixel(300, 10)), ZarvoStyle::MenuBarColour);
    // Example: with the bar 600 wide, left = 599 − picture width, so the picture's last column
    // lands at x 598. The picture's top row is at y 1.
    const int left = bar.width() - 1 - picture.width();
    for (const QPoint& at : {QPoint(60, 8), QPoint(picture.width() - 10, 5)})
        EXPECT_EQ(bar.pixel(left + at.x(), 1 + at.y()), picture.pixel(at)) << at.x() << "," << at.y();
}

TEST(ZarvoStyleTest, MissingMenuPictureLeavesTheEmptyAreaAlone)
{
    ZarvoStyle style(QStringLiteral(":/zarvo/style/no-such-picture.png"));
    const QImage bar = PaintMenuBar(&style);
    // With no picture, (300,10) does not show MenuBarColour, so the fill is tied to a loaded
    // picture.
    EXPECT_NE(QColor(bar.pixel(300, 10)), ZarvoStyle::MenuBarColour);
}
