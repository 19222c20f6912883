#include "SurfacePlacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct PlacementCase
{
    const char* what;
    QSize size;
    QList<QRect> others;
    int width;
    QPoint expected;
};

void PrintTo(const PlacementCase& test, std::ostream* out)
{
    *out << test.what;
}

class SurfacePlacement : public ::testing::TestWithParam<PlacementCase>
{
};
}

TEST_P(SurfacePlacement, FindsTheFreePosition)
{
    const PlacementCase& test = GetParam();
    EXPECT_EQ(FindSurfacePosition(test.size, test.others, test.width), test.expected) << test.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurfacePlacement,
    ::testing::Values(
        PlacementCase{"empty surface", {400, 100}, {}, 1000, {0, 0}},
        PlacementCase{"right of the first window", {400, 100}, {{0, 0, 300, 200}}, 1000, {300, 0}},
        PlacementCase{"too wide: next row", {400, 100}, {{0, 0, 300, 200}}, 600, {0, 200}},
        PlacementCase{"row full", {300, 100}, {{0, 0, 300, 200}, {300, 0, 300, 200}}, 700, {0, 200}},
        // Back at a row start already tried: below the window that was hit.
        PlacementCase{"row start tried", {100, 30}, {{80, 30, 50, 80}, {10, 80, 60, 100}, {80, 20, 60, 30}}, 190,
                      {80, 110}},
        // These windows send the candidate round in a circle for ever; the
        // bounded search gives up and goes below all of them.
        PlacementCase{"endless circle",
                      {50, 90},
                      {{50, 40, 100, 90}, {90, 50, 80, 40}, {40, 80, 30, 100}, {30, 90, 80, 50}},
                      180,
                      {0, 180}}));
