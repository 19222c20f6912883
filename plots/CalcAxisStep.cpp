/*
 * Chooses axis tick steps of 1, 2 or 5 times a power of ten, lists the ticks that cover a range,
 * and gives each mantissa its number of minor intervals.
 */
#include "CalcAxisStep.h"

#include <cmath>

double CalcAxisStep(int pixels, double range, int minSpacing, int* power, int* mantissa)
{
    if (range < 1e-10)
        return -1;
    static const int mantissas[] = {1, 2, 5};
    // Steps grow from 1e-5 through 2e-5, 5e-5, 1e-4 and onward, and the first whose spacing beats
    // minSpacing wins. With 500 pixels over a range of 1000 and minSpacing 50, a step of 100 gives
    // exactly 50 and is rejected, so 200 is returned.
    for (int p = -5;; ++p) {
        const double scale = std::pow(10.0, p);
        for (int m : mantissas) {
            const double step = m * scale;
            if (step >= 1e10) {
                if (power)
                    *power = 0;
                if (mantissa)
                    *mantissa = 1;
                return -1;
            }
            if (pixels / (range / step) > minSpacing) {
                if (power)
                    *power = p;
                if (mantissa)
                    *mantissa = m;
                return step;
            }
        }
    }
}

AxisTicks EnumerateAxisTicks(double step, double lo, double hi)
{
    AxisTicks ticks;
    ticks.step = step;
    if (!(step > 0))
        return ticks;
    const double q = lo / step;
    const double q2 = hi / step;
    // Casting truncates toward zero, so only negative fractions step down and both cases floor:
    // −2.5 gives −3 and 0.3 gives 0. Likewise last rounds positive fractions up, so 2.7 gives 3.
    long long first = (long long)q;
    if (q <= 0 && std::fabs(q - std::trunc(q)) >= 1e-8)
        --first;
    long long last = (long long)q2;
    if (q2 >= 0 && std::fabs(q2 - std::trunc(q2)) >= 1e-8)
        ++last;
    ticks.first = first;
    // The count is last − first + 1 with slack for rounding: lo 0.3, hi 2.7 and step 1 give ticks
    // 0 to 3, a count of 4.
    ticks.count = (long long)((double(last) * step - double(first) * step) / step + 1.00001);
    if (ticks.count < 0)
        ticks.count = 0;
    return ticks;
}

int MinorTickIntervals(int mantissa)
{
    // A step of 0.2 has mantissa 2 and is split into four intervals of 0.05.
    switch (mantissa) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 5:
        return 5;
    default:
        return 0;
    }
}
