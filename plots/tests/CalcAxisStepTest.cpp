/*
 * Checks the choice of an axis tick step and the ticks it implies. CalcAxisStep returns mantissa ×
 * 10^power, reported through optional pointers, or -1 when no step fits. EnumerateAxisTicks gives
 * the first tick's index and the tick count, and MinorTickIntervals maps a mantissa to its minor
 * divisions.
 */
#include "CalcAxisStep.h"

#include <gtest/gtest.h>

TEST(CalcAxisStep, TakesTheFirstStepWhoseTicksAreFarEnoughApart)
{
    struct Case
    {
        int pixels;
        double range;
        int minSpacing;
        double step;
        int power;
        int mantissa;
    };
    // 500 px over 60: step 2 gives 16.7 px, step 5 gives 12 intervals of 41.7 px, enough for 40 or
    // 41; 42 needs step 10 at 83.3 px. 100 px over 100 with 49: step 20 gives 20 px, 50 gives 50
    // px.
    const Case cases[] = {
        {500, 60, 40, 5, 0, 5},          // 2 would give 16.7 px, 5 gives 41.7 px
        {500, 60, 41, 5, 0, 5},
        {500, 60, 42, 10, 1, 1},
        {1000, 0.001, 9, 1e-5, -5, 1},   // the smallest step there is
        {300, 1e6, 20, 1e5, 5, 1},
        {100, 100, 49, 50, 1, 5},
    };
    for (const Case& c : cases) {
        // 99 marks the outputs, so each case must overwrite them.
        int power = 99;
        int mantissa = 99;
        EXPECT_DOUBLE_EQ(CalcAxisStep(c.pixels, c.range, c.minSpacing, &power, &mantissa), c.step)
            << c.pixels << " px over " << c.range;
        EXPECT_EQ(power, c.power);
        EXPECT_EQ(mantissa, c.mantissa);
    }
}

TEST(CalcAxisStep, AnEmptyRangeOrNoFittingStepGivesNoTicks)
{
    int power = 7;
    int mantissa = 7;
    EXPECT_EQ(CalcAxisStep(500, 0, 40, &power, &mantissa), -1);
    EXPECT_EQ(power, 7);   // untouched
    EXPECT_EQ(mantissa, 7);
    EXPECT_EQ(CalcAxisStep(500, -3, 40, &power, &mantissa), -1);

    // No step fits 1e12 into 10 px, yet power and mantissa are expected to come back as 0 and 1.
    EXPECT_EQ(CalcAxisStep(10, 1e12, 40, &power, &mantissa), -1);
    EXPECT_EQ(power, 0);
    EXPECT_EQ(mantissa, 1);
    EXPECT_EQ(CalcAxisStep(500, 60, 40), 5);   // the outputs are optional
}

TEST(AxisTicks, CoverTheRangeFromTheTickBelowToTheTickAbove)
{
    struct Case
    {
        double step;
        double lo;
        double hi;
        long long first;
        long long count;
    };
    // Ticks run from the multiple at or below lo to the one at or above hi: 0.5 over 470.2 to
    // 471.1 gives indices 940 to 943, four ticks.
    const Case cases[] = {
        {5, 0, 60, 0, 13},       // both ends on ticks
        {5, 1, 59, 0, 13},       // a tick below the start, one above the end
        {10, -95, -45, -10, 7},  // -100 … -40 (truncation toward zero)
        {10, -100, -40, -10, 7},
        {0.5, 470.2, 471.1, 940, 4},
    };
    for (const Case& c : cases) {
        const AxisTicks ticks = EnumerateAxisTicks(c.step, c.lo, c.hi);
        EXPECT_EQ(ticks.first, c.first) << c.lo << " … " << c.hi;
        EXPECT_EQ(ticks.count, c.count) << c.lo << " … " << c.hi;
        EXPECT_DOUBLE_EQ(ticks.Value(0), c.first * c.step);
    }
    // A negative step gives no ticks; mantissas 1, 2 and 5 get 2, 4 and 5 minor intervals, and any
    // other mantissa gets 0.
    EXPECT_EQ(EnumerateAxisTicks(-1, 0, 10).count, 0);
    EXPECT_EQ(MinorTickIntervals(1), 2);
    EXPECT_EQ(MinorTickIntervals(2), 4);
    EXPECT_EQ(MinorTickIntervals(5), 5);
    EXPECT_EQ(MinorTickIntervals(3), 0);
}
