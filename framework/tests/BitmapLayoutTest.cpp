/*
 * Tests BitmapLayout, which finds rectangles in a picture from key pixels, and it tests
 * LoadRecoloredPixmap. A corner-colour pixel marks an element's top left, and the One and Zero
 * pixels right after it spell the id in binary, most significant digit first: One, Zero gives 2.
 * Edge pixels mark the right column one row below the corner, and the bottom row one column left
 * of that edge, as Element places them. GetRect(id, n) returns the n-th element of that id in scan
 * order, or the null rect from (0, 0) to (-1, -1).
 */
#include "BitmapLayout.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
constexpr QRgb Corner = BitmapLayout::CornerColour;
constexpr QRgb One = BitmapLayout::OneColour;
constexpr QRgb Zero = BitmapLayout::ZeroColour;
constexpr QRgb Edge = BitmapLayout::EdgeColour;
constexpr QRgb Grey = 0xFF808080;

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Grey);
    return image;
}

// A corner at (x, y) with the given digits, the right edge at right and the bottom at bottom.
void Element(QImage& image, int x, int y, std::initializer_list<QRgb> digits, int right, int bottom)
{
    image.setPixel(x, y, Corner);
    int k = x + 1;
    for (QRgb digit : digits)
        image.setPixel(k++, y, digit);
    image.setPixel(right, y + 1, Edge);
    image.setPixel(right - 1, bottom, Edge);
}
}

TEST(BitmapLayout, ReadsIdAndEdgesFromKeyPixels)
{
    QImage image = Canvas(12, 10);
    // Digits 1, 0, 1, then a pixel of another colour whose column is the right edge.
    Element(image, 1, 1, {One, Zero, One}, 5, 6);
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(image));
    EXPECT_EQ(layout.GetRect(5, 0), QRect(QPoint(1, 1), QPoint(5, 6)));
    EXPECT_EQ(layout.GetSize(), QSize(12, 10));
}

TEST(BitmapLayout, SameIdTwiceIsFoundInScanOrder)
{
    QImage image = Canvas(20, 20);
    Element(image, 10, 12, {One, One}, 13, 15);   // lower
    Element(image, 2, 2, {One, One}, 5, 6);       // upper
    Element(image, 8, 2, {One, Zero}, 11, 4);     // another id on the same row
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(image));
    // The upper element comes first although it was drawn second, because scanning goes row by row
    // from the top.
    EXPECT_EQ(layout.GetRect(3, 0), QRect(QPoint(2, 2), QPoint(5, 6)));
    EXPECT_EQ(layout.GetRect(3, 1), QRect(QPoint(10, 12), QPoint(13, 15)));
    EXPECT_EQ(layout.GetRect(2, 0), QRect(QPoint(8, 2), QPoint(11, 4)));
    // An index past the last one, a negative index and an id never drawn all give the null rect.
    for (const QPoint& missing : {QPoint(3, 2), QPoint(3, -1), QPoint(7, 0)}) {
        const QRect rect = layout.GetRect(missing.x(), missing.y());
        EXPECT_TRUE(rect.isNull());
        EXPECT_EQ(rect, QRect(QPoint(0, 0), QPoint(-1, -1)));
    }
}

TEST(BitmapLayout, CornersAtTheBordersStayInsideThePicture)
{
    // Corners in the last row, first and last column, with no edges at all:
    // every look below or left of them falls outside the picture.
    QImage image = Canvas(6, 4);
    image.setPixel(0, 3, Corner);
    image.setPixel(5, 3, Corner);
    image.setPixel(0, 0, Corner);
    image.setPixel(5, 1, Corner);
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(image));
    // Without edge pixels the right and bottom stay at the corner itself, which gives a one-pixel
    // rectangle. With no digit pixels the id is 0, and the four corners are numbered 0 to 3 row by
    // row, left to right.
    EXPECT_EQ(layout.GetRect(0, 0), QRect(QPoint(0, 0), QPoint(0, 0)));
    EXPECT_EQ(layout.GetRect(0, 1), QRect(QPoint(5, 1), QPoint(5, 1)));
    EXPECT_EQ(layout.GetRect(0, 2), QRect(QPoint(0, 3), QPoint(0, 3)));
    EXPECT_EQ(layout.GetRect(0, 3), QRect(QPoint(5, 3), QPoint(5, 3)));
}

TEST(BitmapLayout, OverlongIdsAreNoElements)
{
    // MaxIdDigits ones give the id 2^MaxIdDigits - 1, the longest one accepted. The corner at row
    // 4 has one digit more and yields no element.
    const int longest = BitmapLayout::MaxIdDigits;
    QImage image = Canvas(longest + 8, 8);
    image.setPixel(0, 0, Corner);
    for (int k = 1; k <= longest; ++k)
        image.setPixel(k, 0, One);
    image.setPixel(longest + 1, 1, Edge);
    image.setPixel(0, 4, Corner);
    for (int k = 1; k <= longest + 1; ++k)
        image.setPixel(k, 4, One);
    image.setPixel(longest + 2, 5, Edge);
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(image));
    const int id = (1 << longest) - 1;
    // With no bottom edge pixel the bottom stays at row 0.
    EXPECT_EQ(layout.GetRect(id, 0), QRect(QPoint(0, 0), QPoint(longest + 1, 0)));
    EXPECT_TRUE(layout.GetRect(id, 1).isNull());
}

TEST(BitmapLayout, NullPictureFailsAndLoadsAccumulate)
{
    BitmapLayout layout;
    EXPECT_FALSE(layout.Load(QImage()));
    EXPECT_EQ(layout.GetSize(), QSize(0, 0));

    QImage image = Canvas(8, 8);
    Element(image, 0, 0, {One}, 3, 3);
    ASSERT_TRUE(layout.Load(image));
    ASSERT_TRUE(layout.Load(image));
    // Loading the same picture a second time adds its element again, so index 1 equals index 0.
    EXPECT_EQ(layout.GetRect(1, 1), layout.GetRect(1, 0));
}

TEST(LoadRecoloredPixmap, ReplacesMappedColoursOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skin.png"));
    QImage image = Canvas(3, 1);
    image.setPixel(0, 0, Corner);
    image.setPixel(1, 0, Edge);
    ASSERT_TRUE(image.save(file));

    // The edge colour maps to white with alpha 0, so only its transparency is checked. Grey has no
    // entry and stays unchanged, and a missing file gives a null pixmap.
    const QMap<QRgb, QRgb> colours{{Corner, 0xFF102030}, {Edge, 0x00FFFFFF}};
    const QImage result = LoadRecoloredPixmap(file, colours).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(result.size(), QSize(3, 1));
    EXPECT_EQ(result.pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(qAlpha(result.pixel(1, 0)), 0);
    EXPECT_EQ(result.pixel(2, 0), Grey);

    EXPECT_TRUE(LoadRecoloredPixmap(dir.filePath(QStringLiteral("none.png")), colours).isNull());
}
