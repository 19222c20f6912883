/*
 * Checks the status plug-in's compiled-in skin pictures. The background picture, read through
 * BitmapLayout, must code exactly the element rectangles in ExpectedLayout, each one once. The lit
 * and unlit light pictures must show set colours at the centres of chosen elements. Both tests
 * take the same table, so the panel's geometry is written in one place.
 */
#include "BitmapLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QRect>

// The skins live in the plug-in's static library.
static void InitSkinResources()
{
    // Resources in a static library are not registered on their own; without this call the
    // ":/Images" paths load null images.
    Q_INIT_RESOURCE(CalvexStatus);
}

namespace
{
// Element id -> rectangle (left, top, right, bottom, inclusive) of the front panel.
QMap<int, QRect> ExpectedLayout()
{
    QMap<int, QRect> rects;
    const auto add = [&rects](int id, int left, int top, int right, int bottom) {
        // QRect from two points is inclusive, so element 0, from (19,28) to (23,39), is 5 pixels
        // wide and 12 high.
        rects.insert(id, QRect(QPoint(left, top), QPoint(right, bottom)));
    };
    add(0, 19, 28, 23, 39);
    for (int i = 0; i < 5; ++i)
        add(1 + i, 29 + 7 * i, 108, 33 + 7 * i, 117);
    add(8, 30, 26, 57, 39);
    add(9, 57, 26, 83, 39);
    add(10, 83, 26, 105, 39);
    add(11, 30, 39, 57, 51);
    add(12, 57, 39, 83, 51);
    add(13, 83, 39, 105, 51);
    add(14, 30, 62, 105, 75);
    add(15, 30, 85, 64, 98);
    add(16, 64, 85, 105, 98);
    add(17, 72, 105, 87, 120);
    add(18, 89, 105, 99, 120);
    add(19, 2, 113, 24, 124);
    add(20, 100, 113, 132, 124);
    add(21, 2, 2, 12, 15);
    add(22, 14, 2, 24, 15);
    add(26, 2, 16, 11, 25);
    add(27, 14, 16, 23, 25);
    // Light rows from the bottom up, 12 pixels apart. The two left columns use only the lowest six
    // rows; the right column, ids 52 to 59, uses all eight.
    const int rows[8][2] = {{102, 111}, {90, 99}, {78, 87}, {66, 75}, {54, 63}, {42, 51}, {30, 39}, {18, 27}};
    for (int i = 0; i < 6; ++i) {
        add(32 + i, 2, rows[i][0], 11, rows[i][1]);
        add(42 + i, 14, rows[i][0], 23, rows[i][1]);
    }
    for (int j = 0; j < 8; ++j)
        add(52 + j, 112, rows[j][0], 121, rows[j][1]);
    add(38, 26, 124, 83, 135);
    add(80, 2, 127, 13, 138);
    add(128, 2, 141, 133, 155);
    add(129, 2, 155, 56, 169);
    add(130, 56, 155, 133, 169);
    add(131, 2, 169, 56, 183);
    add(132, 56, 169, 133, 183);
    add(133, 2, 183, 133, 197);
    for (int n = 0; n < 5; ++n) {
        add(134 + 2 * n, 2, 197 + 14 * n, 65, 211 + 14 * n);
        add(135 + 2 * n, 65, 197 + 14 * n, 133, 211 + 14 * n);
    }
    add(144, 105, 2, 132, 15);
    // 254 and 255 split the 136 by 270 background into an upper and a lower part, and both include
    // row 139.
    add(254, 0, 0, 135, 139);
    add(255, 0, 139, 135, 269);
    add(65535, 26, 2, 105, 15);
    return rects;
}
}

TEST(CalvexStatusSkinTest, BackgroundLayoutGivesEveryElementOnce)
{
    InitSkinResources();
    const QImage back(":/Images/Resources/BACK.png");
    ASSERT_EQ(back.size(), QSize(136, 270));
    BitmapLayout layout;
    ASSERT_TRUE(layout.Load(back));

    const QMap<int, QRect> expected = ExpectedLayout();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Index 0 is the element's first rectangle; a null rectangle at index 1 shows it is coded
        // only once.
        EXPECT_EQ(layout.GetRect(it.key(), 0), it.value()) << "element " << it.key();
        EXPECT_TRUE(layout.GetRect(it.key(), 1).isNull()) << "element " << it.key();
    }
    // Nothing else is coded: ids between the table's are absent.
    for (int id = 0; id <= 256; ++id) {
        if (!expected.contains(id))
            EXPECT_TRUE(layout.GetRect(id, 0).isNull()) << "element " << id;
    }
}

TEST(CalvexStatusSkinTest, LightPicturesMatchThePanel)
{
    InitSkinResources();
    const QImage lit(":/Images/Resources/cont_on.png");
    const QImage unlit(":/Images/Resources/cont_off.png");
    // The light pictures are 256 high, shorter than the 270-high background; every id checked here
    // lies well inside them.
    ASSERT_EQ(lit.size(), QSize(136, 256));
    ASSERT_EQ(unlit.size(), QSize(136, 256));
    const QMap<int, QRect> rects = ExpectedLayout();
    // For an inclusive rectangle, center() gives the middle pixel: element 1, from (29,108) to
    // (33,117), gives (31,112).
    const auto centre = [&rects](int id) { return rects.value(id).center(); };
    const struct {
        int id;
        QRgb colour;
    } litCases[] = {{1, 0xFF00A000}, {32, 0xFFFFB428}, {37, 0xFFFF0000}, {47, 0xFFFF0000}, {52, 0xFF00FF00},
                    {55, 0xFF00FF00}, {56, 0xFFFFB428}, {59, 0xFFC81414}, {26, 0xFF0080C0}, {27, 0xFF0080C0}};
    for (const auto& c : litCases) {
        EXPECT_EQ(lit.pixel(centre(c.id)), c.colour) << "element " << c.id;
        // In the unlit picture, every checked light shows the same grey.
        EXPECT_EQ(unlit.pixel(centre(c.id)), 0xFFD7D7D7u) << "element " << c.id;
    }
}
