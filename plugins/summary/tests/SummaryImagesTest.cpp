/*
 * Checks that the list's header arrow and flyout images fit together: the arrows are 14 pixels
 * square, and every flyout piece matches the corner in width or height, the corner's size being
 * what the list reports as its flyout width and height.
 */
#include "CSummaryList.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(SummaryImagesTest, TheHeaderArrowsAndFlyoutPiecesFitTogether)
{
    // Constructing a list registers the image resources that the loads below need.
    const CSummaryList list;   // registers the resources
    for (const char* name : {"list_header_arrow_up", "list_header_arrow_down"}) {
        const QImage arrow(QStringLiteral(":/Images/Resources/%1.png").arg(QLatin1String(name)));
        EXPECT_EQ(arrow.size(), QSize(14, 14)) << name;
    }

    const auto piece = [](const char* name) {
        return QImage(QStringLiteral(":/Images/Resources/flyout_%1.png").arg(QLatin1String(name)));
    };
    const QImage corner = piece("corner");
    ASSERT_FALSE(corner.isNull());
    EXPECT_EQ(list.FlyoutWidth(), corner.width());
    EXPECT_EQ(list.FlyoutHeight(), corner.height());
    EXPECT_GE(corner.width(), 9) << "the handle's hit area lies inside its column";
    EXPECT_EQ(piece("cap").height(), corner.height()) << "the band and its corner";
    for (const char* name : {"fill", "grip", "left", "right", "base"})
        EXPECT_EQ(piece(name).width(), corner.width()) << name << " fills the handle column";
    EXPECT_EQ(piece("left").size(), piece("right").size());
}
