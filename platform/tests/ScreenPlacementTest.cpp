/*
 * Table-driven check of ClampToScreens, using a 1280×1024 screen and a 1920×1200 screen to its
 * right. The cases cover windows that fit, are too large, lie off screen, or have no known screen
 * at all.
 */
#include "ScreenPlacement.h"

#include <gtest/gtest.h>

TEST(ScreenPlacementTest, WindowsAreKeptOnTheVisibleScreens)
{
    const QRect laptop(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1200);
    struct Case
    {
        const char* name;
        QRect window;
        QList<QRect> screens;
        QRect expected;
    };
    // Example: a window at (3000, 1000) overlaps the right screen by 200×200. Its left is bounded
    // by 1280 + 1920 - 400 = 2800 and its top by 1200 - 300 = 900.
    const Case cases[] = {
        {"inside one screen", QRect(100, 80, 900, 600), {laptop}, QRect(100, 80, 900, 600)},
        {"across two screens", QRect(1000, 100, 900, 600), {laptop, right}, QRect(1000, 100, 900, 600)},
        {"saved on a larger monitor", QRect(100, 100, 1800, 1100), {laptop}, QRect(0, 0, 1280, 1024)},
        {"on a monitor that is gone", QRect(2000, 300, 900, 600), {laptop}, QRect(380, 300, 900, 600)},
        {"above the screen", QRect(200, -500, 400, 300), {laptop}, QRect(200, 0, 400, 300)},
        {"mostly on the second screen", QRect(3000, 1000, 400, 300), {laptop, right}, QRect(2800, 900, 400, 300)},
        {"no screens known", QRect(5000, 5000, 400, 300), {}, QRect(5000, 5000, 400, 300)},
    };
    // The case name is streamed so a failure shows which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(ClampToScreens(c.window, c.screens), c.expected) << c.name;
}
