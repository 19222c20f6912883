// The candidate bit sets against a plain sorted list: the same candidates at
// the same positions after the same removals, for grids with holes, a step of
// 1 kHz, sparse and clustered lists and lists with repeated frequencies.
#include "CandidateSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Kelmor;

namespace
{
// Gives frequencies from low up to, but not including, high in steps of step, and an empty list
// when low >= high; for example, Grid(478000, 482000, 1) holds 4000 values.
std::vector<int32_t> Grid(int32_t low, int32_t high, int32_t step)
{
    std::vector<int32_t> frequencies;
    for (int32_t f = low; f < high; f += step)
        frequencies.push_back(f);
    return frequencies;
}
}

TEST(CandidateSet, MatchesAPlainListUnderRemovals)
{
    std::mt19937 random(31);
    // Drops every grid point in each 6000-wide block whose block index divides by 3, and every
    // point ending in 075, which leaves an irregular grid with holes.
    std::vector<int32_t> withHoles = Grid(470000, 698000, 25);
    withHoles.erase(std::remove_if(withHoles.begin(), withHoles.end(),
                                   [](int32_t f) { return (f / 6000) % 3 == 0 || f % 1000 == 75; }),
                    withHoles.end());
    std::vector<int32_t> repeated = Grid(470000, 480000, 25);
    const std::vector<int32_t> overlap = Grid(475000, 482000, 25);
    // After sorting, 475000 to 479975 each appear twice, side by side.
    repeated.insert(repeated.end(), overlap.begin(), overlap.end());
    std::sort(repeated.begin(), repeated.end());
    std::vector<int32_t> clustered = Grid(500000, 500200, 1);
    // A dense cluster of 1-step values, then one far outlier.
    clustered.push_back(2000000000);
    const std::vector<std::vector<int32_t>> pools = {
        withHoles, Grid(478000, 482000, 1), Grid(470125, 600000, 8250), {470000, 470137, 470548, 471233, 489999},
        repeated,  clustered,               {480000},                    {},
    };
    for (size_t p = 0; p < pools.size(); ++p) {
        const CandidatePool pool(pools[p]);
        CandidateSet set;
        // Reset must restore the full pool on a set that has already been used; three rounds on
        // the same set check that nothing carries over.
        for (int round = 0; round < 3; ++round) {
            set.Reset(pool);
            std::vector<int32_t> plain = pools[p];
            for (int step = 0; step < 400 && !plain.empty(); ++step) {
                if (step % 3 == 0) {
                    // Select maps a rank among the remaining candidates to a slot. That slot's
                    // frequency must equal the plain list's element at the same rank, and removing
                    // the slot must drop exactly that element.
                    const size_t position = random() % plain.size();
                    ASSERT_EQ(pool.Frequency(set.Select(position)), plain[position]) << "pool " << p;
                    set.RemoveSlot(set.Select(position));
                    plain.erase(plain.begin() + std::ptrdiff_t(position));
                } else {
                    // The plain model keeps frequencies equal to lo or hi (strict comparisons), so
                    // the set must keep them too; the centre can miss a candidate by up to 100.
                    const int64_t centre = plain[random() % plain.size()] + int64_t(random() % 200) - 100;
                    const int64_t lo = centre - int64_t(random() % 400);
                    const int64_t hi = centre + int64_t(random() % 400);
                    set.RemoveRange(RemovalRange{lo, hi});
                    plain.erase(std::remove_if(plain.begin(), plain.end(), [&](int32_t f) { return lo < f && f < hi; }),
                                plain.end());
                }
                ASSERT_EQ(set.Count(), plain.size()) << "pool " << p << " step " << step;
            }
            // After the removals, every remaining rank is checked, not only the count.
            for (size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(pool.Frequency(set.Select(i)), plain[i]) << "pool " << p;
        }
    }
}
