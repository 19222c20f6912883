#pragma once

#include <functional>

// Timing for the benchmark programs: each figure is printed beside its target.
namespace BenchTiming
{
// The median of runs timed runs after one warm-up run, in milliseconds;
// prepare, when given, runs untimed before each.
double MedianMs(const std::function<void()>& run, int runs = 15, const std::function<void()>& prepare = {});
// Prints the figure beside its target ("ok" or "MISSED"); true when it is met.
bool Report(const char* what, double ms, double targetMs);
}
