#pragma once

#include <vector>

// The shares of a window's width for plots side by side, each after its
// frequency span: a span below 0 counts as 0, and a plot whose share would be
// below minimumShare has its span raised to a quarter of the total (plus 0.01)
// until none is. When the spans add up to 0 the first plot takes the whole
// width and the others none.
std::vector<double> PlotShares(const std::vector<double>& spans, double minimumShare);
