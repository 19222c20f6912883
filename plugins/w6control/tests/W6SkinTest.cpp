/*
 * Checks the faceplate images. The background image, read by BitmapLayout, must give exactly the
 * expected rectangle for each element id and none for any other id. The lit and unlit pictures
 * must show the expected colour at each indicator's probe point. ExpectedLayout is the shared
 * reference for both tests.
 */
#include "BitmapLayout.h"
#include "CW6Faceplate.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QRect>

namespace
{
// Element id -> rectangle (left, top, right, bottom, inclusive) of the faceplate.
QMap<int, QRect> ExpectedLayout()
{
    QMap<int, QRect> rects;
    const auto add = [&rects](int id, int left, int top, int right, int bottom) {
        // QRect built from two corners is inclusive, so element 0 at 40..45 by 76..85 is 6 wide
        // and 10 high.
        rects.insert(id, QRect(QPoint(left, top), QPoint(right, bottom)));
    };
    add(0, 40, 76, 45, 85);
    add(1, 84, 106, 93, 113);
    add(2, 96, 106, 105, 113);
    add(3, 108, 106, 117, 113);
    add(8, 40, 5, 67, 16);
    add(9, 68, 5, 91, 16);
    add(10, 92, 5, 121, 16);
    add(11, 40, 18, 67, 31);
    add(12, 68, 18, 91, 31);
    add(13, 92, 18, 121, 31);
    add(14, 40, 36, 121, 51);
    add(15, 40, 56, 121, 71);
    add(18, 42, 100, 57, 117);
    add(19, 4, 146, 33, 157);
    add(20, 128, 146, 147, 157);
    add(21, 4, 4, 17, 15);
    add(22, 20, 4, 33, 15);
    add(26, 5, 18, 16, 25);
    add(27, 21, 18, 32, 25);
    for (int i = 0; i < 5; ++i) {
        // Two columns of five cells, each 20 high and 23 apart, going upward: i = 0 spans rows 122
        // to 141 and i = 4 spans rows 30 to 49.
        add(32 + i, 5, 122 - 23 * i, 16, 141 - 23 * i);
        add(42 + i, 21, 122 - 23 * i, 32, 141 - 23 * i);
    }
    for (int j = 0; j < 7; ++j)
        add(52 + j, 130, 128 - 16 * j, 145, 141 - 16 * j);
    return rects;
}
}

TEST(W6SkinTest, BackgroundLayoutGivesEveryElementOnce)
{
    ASSERT_NE(CW6Faceplate::Acquire(), nullptr);
    const QImage back(":/Images/Resources/W6_BACK.png");
    ASSERT_EQ(back.size(), QSize(152, 173));
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(back));

    const QMap<int, QRect> expected = ExpectedLayout();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_EQ(layout.GetRect(it.key(), 0), it.value()) << "element " << it.key();
        // A null second rectangle shows each element appears only once.
        EXPECT_TRUE(layout.GetRect(it.key(), 1).isNull()) << "element " << it.key();
    }
    for (int id = 0; id <= 256; ++id)
        if (!expected.contains(id))
            EXPECT_TRUE(layout.GetRect(id, 0).isNull()) << "element " << id;
    // The view reads the same layout.
    EXPECT_EQ(CW6Faceplate::Acquire()->Layout().GetRect(58, 0), expected.value(58));
}

TEST(W6SkinTest, LightPicturesHoldEveryIndicatorLitAndUnlit)
{
    ASSERT_NE(CW6Faceplate::Acquire(), nullptr);
    const QImage lit(":/Images/Resources/W6_cont_on.png");
    const QImage unlit(":/Images/Resources/W6_cont_off.png");
    ASSERT_EQ(lit.size(), QSize(152, 173));
    ASSERT_EQ(unlit.size(), QSize(152, 173));
    const QMap<int, QRect> rects = ExpectedLayout();
    const struct {
        int id;
        QRgb lit;
        QRgb unlit;
    } cases[] = {{1, 0xFF00A000, 0xFFD7D7D7},  {3, 0xFF00A000, 0xFFD7D7D7},  {26, 0xFF0080C0, 0xFFD7D7D7},
                 {27, 0xFF0080C0, 0xFFD7D7D7}, {32, 0xFF00C000, 0xFFD7D7D7}, {46, 0xFF00C000, 0xFFD7D7D7},
                 {52, 0xFF00E000, 0xFFD7D7D7}, {57, 0xFFFFB428, 0xFFD7D7D7}, {58, 0xFFFF0000, 0xFFD7D7D7},
                 // The padlock's body is line work; unlit it is the panel.
                 {18, 0xFF000000, 0xFFC0C0C0}};
    for (const auto& c : cases) {
        // The padlock is probed 2 right and 2 up from its bottom-left corner, (44, 115), instead
        // of at its centre.
        const QPoint probe = c.id == 18 ? rects.value(18).bottomLeft() + QPoint(2, -2) : rects.value(c.id).center();
        EXPECT_EQ(lit.pixel(probe), c.lit) << "element " << c.id;
        EXPECT_EQ(unlit.pixel(probe), c.unlit) << "element " << c.id;
    }
}
