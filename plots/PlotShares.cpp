/*
 * Turns spans into width shares by dividing each clamped span by their total, then raising the
 * first share found below the minimum and rescanning.
 */
#include "PlotShares.h"

#include <algorithm>

std::vector<double> PlotShares(const std::vector<double>& spans, double minimumShare)
{
    std::vector<double> shares(spans.size(), 0.0);
    if (spans.empty())
        return shares;
    std::vector<double> raised(spans.size());
    double total = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        raised[i] = spans[i] > 0 ? spans[i] : 0;
        total += raised[i];
    }
    // The negated test also sends a NaN total here.
    if (!(total > 0)) {
        shares[0] = 1.0;
        return shares;
    }
    // Each raise moves a share towards just above a quarter, so this ends
    // quickly; the bound only guards against rounding.
    for (int round = 0; round < 10000; ++round) {
        bool changed = false;
        for (size_t i = 0; i < raised.size(); ++i) {
            shares[i] = raised[i] / total;
            if (shares[i] < minimumShare) {
                // Spans 5 and 95 with a minimum of 0.1: the 5 becomes 25.01 of a total of 120.01,
                // a share of about 0.21.
                const double span = 0.25 * total + 0.01;
                total += span - raised[i];
                raised[i] = span;
                changed = true;
                // Every share depends on the total just changed, so the scan restarts from the
                // first plot.
                break;
            }
        }
        if (!changed)
            return shares;
    }
    for (size_t i = 0; i < raised.size(); ++i)
        shares[i] = raised[i] / total;
    return shares;
}
