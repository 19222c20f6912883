#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelmor
{
// An open range of frequencies (lo, hi): both ends excluded.
struct RemovalRange
{
    int64_t lo = 0;
    int64_t hi = 0;
};

// The candidate frequencies of one request for a whole task, ascending, laid
// out in slots so that finding where a frequency falls costs a few steps.
// Candidates on a common grid (a band's tuning step, also after protected TV
// channels and a user list took some away) take one slot per grid point and
// are found by arithmetic; other lists take one slot per candidate and a
// bucket index.
class CandidatePool
{
public:
    CandidatePool() = default;
    explicit CandidatePool(const std::vector<int32_t>& frequencies);

    size_t Count() const { return m_count; }
    size_t Slots() const { return m_slots; }
    // The frequency of a slot that holds a candidate.
    int32_t Frequency(size_t slot) const
    {
        return m_gridStep != 0 ? int32_t(m_lowest + int64_t(slot) * m_gridStep) : int32_t(m_frequencies[slot]);
    }
    int32_t Lowest() const { return int32_t(m_lowest); }
    int32_t Highest() const { return int32_t(m_highest); }
    // The first slot from which on every candidate lies at or above value.
    size_t LowerBound(int64_t value) const
    {
        if (value <= m_lowest)
            return 0;
        if (value > m_highest)
            return m_slots;
        if (m_gridStep == 0)
            return ListLowerBound(value);
        // ceil((value - lowest) / step), by a multiplication: the distance
        // and the step both fit 32 bits.
        const uint64_t distance = uint64_t(value - m_lowest - 1);
        if (m_gridStep == 1)
            return size_t(distance) + 1;
        // The high half of the 128-bit product, from 32-bit halves (distance < 2^32).
        const uint64_t high = m_gridReciprocal >> 32;
        const uint64_t low = m_gridReciprocal & 0xFFFFFFFFu;
        return size_t((high * distance + ((low * distance) >> 32)) >> 32) + 1;
    }

    // One bit per slot that holds a candidate, and the number of them per
    // 64-slot word as a Fenwick tree: what every experiment starts from.
    const std::vector<uint64_t>& FullWords() const { return m_fullWords; }
    const std::vector<int32_t>& FullTree() const { return m_fullTree; }

private:
    size_t ListLowerBound(int64_t value) const;

    size_t m_count = 0;
    size_t m_slots = 0;
    int64_t m_lowest = 0;
    int64_t m_highest = -1;
    int64_t m_gridStep = 0; // 0: one slot per candidate
    uint64_t m_gridReciprocal = 0; // 2^64 / step, rounded up (steps above 1)
    std::vector<int64_t> m_frequencies; // without a grid; a sentinel above every value at the end
    std::vector<uint32_t> m_bucketFirst; // first slot of each bucket, one extra at the end
    int m_bucketShift = 0;
    std::vector<uint64_t> m_fullWords;
    std::vector<int32_t> m_fullTree;
};

// The candidates of one request that are left in an experiment: a bit per
// slot of the pool and a Fenwick tree of the number left per 64-slot word, so
// that the r-th candidate left is found in logarithmic time. The r-th
// candidate left is the one a plain list would hold at position r after the
// same removals.
class CandidateSet
{
public:
    // All candidates of the pool are left.
    void Reset(const CandidatePool& pool);

    size_t Count() const { return m_count; }
    // The slot of the candidate at position r among those left (r < Count()).
    size_t Select(size_t r) const;
    void RemoveSlot(size_t slot);
    // Removes every candidate c with lo < c < hi.
    void RemoveRange(const RemovalRange& range)
    {
        if (m_count == 0 || range.hi - range.lo < 2 || range.hi <= m_pool->Lowest() || range.lo >= m_pool->Highest())
            return;
        const size_t first = m_pool->LowerBound(range.lo + 1);
        const size_t last = m_pool->LowerBound(range.hi);
        if (first >= last)
            return;
        const size_t firstWord = first / 64;
        const size_t lastWord = (last - 1) / 64;
        const uint64_t lowMask = ~uint64_t(0) << (first % 64);
        const uint64_t highMask = ~uint64_t(0) >> (63 - (last - 1) % 64);
        if (firstWord == lastWord) {
            ClearBits(firstWord, lowMask & highMask);
            return;
        }
        ClearBits(firstWord, lowMask);
        for (size_t word = firstWord + 1; word < lastWord; ++word)
            ClearBits(word, ~uint64_t(0));
        ClearBits(lastWord, highMask);
    }

private:
    void ClearBits(size_t word, uint64_t bits)
    {
        if ((bits & m_words[word]) != 0)
            ClearLiveBits(word, bits & m_words[word]);
    }
    void ClearLiveBits(size_t word, uint64_t bits);

    const CandidatePool* m_pool = nullptr;
    std::vector<uint64_t> m_words;
    std::vector<int32_t> m_tree; // 1-based
    size_t m_count = 0;
    size_t m_treeStep = 0; // highest power of two not above the word count
};
}
