/*
 * Checks that the splash screen starts a single-shot 2000 ms hide timer only when progress reaches
 * the step count. It also checks that the timer's timeout hides the splash, and that the splash
 * can still be drawn when progress runs past the count.
 */
#include "ZarvoSplashScreen.h"

#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ZarvoSplashScreen, HidesTwoSecondsAfterTheLastStep)
{
    QPixmap picture(200, 120);
    picture.fill(Qt::darkBlue);
    ZarvoSplashScreen splash(picture);
    splash.show();
    splash.SetStepCount(3);
    // findChild returns the first QTimer child, which the test takes to be the hide timer.
    auto* hideTimer = splash.findChild<QTimer*>();
    ASSERT_NE(hideTimer, nullptr);

    splash.SetProgress(2);
    EXPECT_FALSE(hideTimer->isActive());
    splash.SetProgress(3);
    EXPECT_TRUE(hideTimer->isActive());
    EXPECT_EQ(hideTimer->interval(), 2000);
    EXPECT_TRUE(hideTimer->isSingleShot());
    // Emits timeout directly instead of waiting two seconds.
    QMetaObject::invokeMethod(hideTimer, "timeout");
    EXPECT_FALSE(splash.isVisible());

    // Beyond the count the bar is full; drawing must cope.
    splash.SetProgress(5);
    EXPECT_FALSE(splash.grab().isNull());
}
