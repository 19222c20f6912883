/*
 * Parameterised tests for two placement functions. FindSurfacePosition puts a window of a given
 * size on a surface of a given width beside the windows already there. FindFloatingPosition opens
 * a window over its owner inside the screen, stepping by 24 pixels to keep clear of windows
 * already open. Each case carries a label, which PrintTo passes to gtest so that failures name the
 * case.
 */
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

// gtest finds this overload through argument-dependent lookup, since it lives in the same
// namespace as the case type.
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

namespace
{
struct FloatingCase
{
    const char* what;
    QSize size;
    QRect owner;
    QRect screen;
    QList<QRect> others;
    QPoint expected;
};

void PrintTo(const FloatingCase& test, std::ostream* out)
{
    *out << test.what;
}

class FloatingPlacement : public ::testing::TestWithParam<FloatingCase>
{
};

// Wide is large enough not to limit any case; Small also serves as the owner where the owner fills
// the screen.
const QRect Wide(0, 0, 1600, 1000);
const QRect Small(0, 0, 400, 300);
}

TEST_P(FloatingPlacement, OpensOverTheOwnerHidingNoOtherWindow)
{
    const FloatingCase& test = GetParam();
    // 24 is the step. Centred over owner (100, 100, 600, 400), a 300×200 window sits at 100 + 150
    // = 250 and 100 + 100 = 200. Each step then adds 24: 274,224, then 298,248.
    EXPECT_EQ(FindFloatingPosition(test.size, test.owner, test.screen, test.others, 24), test.expected) << test.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloatingPlacement,
    ::testing::Values(
        FloatingCase{"centred over the owner", {300, 200}, {100, 100, 600, 400}, Wide, {}, {250, 200}},
        FloatingCase{"set off from one there", {300, 200}, {100, 100, 600, 400}, Wide, {{250, 200, 300, 200}},
                     {274, 224}},
        FloatingCase{"the next free place",
                     {300, 200},
                     {100, 100, 600, 400},
                     Wide,
                     {{274, 224, 300, 200}, {250, 200, 300, 200}},
                     {298, 248}},
        // A smaller window would vanish behind the new one.
        FloatingCase{"a smaller window inside", {300, 200}, {100, 100, 600, 400}, Wide, {{300, 250, 100, 50}},
                     {346, 296}},
        // Centred lower, a shorter window would cover all but a sliver of the
        // last one's title.
        FloatingCase{"a shorter window across a title",
                     {300, 150},
                     {100, 100, 600, 400},
                     Wide,
                     {{250, 200, 300, 200}, {274, 224, 300, 200}},
                     {274, 249}},
        FloatingCase{"an owner partly off the screen", {300, 200}, {1500, 100, 600, 400}, Wide, {}, {1300, 200}},
        FloatingCase{"up and left where the screen ends",
                     {300, 200},
                     Small,
                     Small,
                     {{330, 60, 70, 100}, {330, 90, 70, 100}},
                     {26, 26}},
        FloatingCase{"every place taken: centred",
                     {300, 200},
                     Small,
                     Small,
                     {{50, 50, 300, 200}, {74, 74, 300, 200}, {98, 98, 300, 200}, {26, 26, 300, 200},
                      {2, 2, 300, 200}},
                     {50, 50}},
        FloatingCase{"larger than the screen", {500, 400}, Small, Small, {}, {0, 0}}));
