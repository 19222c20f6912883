/*
 * Times a piece of work as the median of several runs and prints it against a target, with an
 * optional untimed setup before each run.
 */
#include "BenchTiming.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

double BenchTiming::MedianMs(const std::function<void()>& run, int runs, const std::function<void()>& prepare)
{
    if (prepare)
        prepare();
    // Untimed warm-up, so first-run costs do not enter the figures.
    run();
    std::vector<double> times;
    // A count below 1 still times one run, so times is never empty.
    for (int i = 0; i < std::max(runs, 1); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper middle; four times give index 2.
    return times[times.size() / 2];
}

bool BenchTiming::Report(const char* what, double ms, double targetMs)
{
    const bool met = ms < targetMs;
    std::printf("%-58s %8.2f ms   target < %5.0f ms   %s\n", what, ms, targetMs, met ? "ok" : "MISSED");
    return met;
}
