#pragma once

// The axis step for a range drawn over a number of pixels: the first step of
// the form 1, 2 or 5 × 10^power (power from -5 up) whose ticks lie more than
// minSpacing pixels apart. Returns -1 (outputs untouched) for an empty range,
// and -1 with power 0 and mantissa 1 when no step qualifies.
double CalcAxisStep(int pixels, double range, int minSpacing, int* power = nullptr, int* mantissa = nullptr);

// The tick values of an axis with step s over [lo, hi]: (first + k) × s for
// k = 0 … count − 1.
struct AxisTicks
{
    long long first = 0;
    long long count = 0;
    double step = 0;

    double Value(long long k) const { return double(first + k) * step; }
};
AxisTicks EnumerateAxisTicks(double step, double lo, double hi);

// Minor ticks between two major ticks for a step mantissa: 2, 4 or 5
// intervals, 0 for any other mantissa.
int MinorTickIntervals(int mantissa);
