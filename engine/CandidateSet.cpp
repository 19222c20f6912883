#include "CandidateSet.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Kelmor
{
namespace
{
// A grid may hold this many slots per candidate (and a little more) before
// a list of the candidates themselves is the better layout.
constexpr size_t GridSlotsPerCandidate = 4;
constexpr size_t GridSlack = 1024;

size_t LowestBit(size_t i)
{
    return i & (~i + 1);
}

// Without a popcount instruction in the baseline the builtin is a library call.
int PopCount(uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((bits * 0x0101010101010101u) >> 56);
}
}

CandidatePool::CandidatePool(const std::vector<int32_t>& frequencies)
    : m_count(frequencies.size())
{
    if (m_count == 0)
        return;
    m_lowest = frequencies.front();
    m_highest = frequencies.back();

    // A common grid: the greatest common divisor of the distances to the
    // lowest candidate, when no candidate repeats and the grid is not sparse.
    bool repeats = false;
    int64_t step = 0;
    for (size_t i = 1; i < m_count; ++i) {
        repeats = repeats || frequencies[i] == frequencies[i - 1];
        step = std::gcd(step, int64_t(frequencies[i]) - m_lowest);
    }
    const uint64_t gridSlots = step == 0 ? 1 : uint64_t((m_highest - m_lowest) / step) + 1;
    if (!repeats && gridSlots <= GridSlotsPerCandidate * m_count + GridSlack) {
        m_gridStep = step == 0 ? 1 : step;
        m_gridReciprocal = m_gridStep > 1 ? ~uint64_t(0) / uint64_t(m_gridStep) + 1 : 0;
        m_slots = size_t(gridSlots);
    } else {
        m_slots = m_count;
        m_frequencies.assign(frequencies.begin(), frequencies.end());
        m_frequencies.push_back(std::numeric_limits<int64_t>::max());
        // About one candidate per bucket over the span of the pool.
        const uint64_t span = uint64_t(m_highest - m_lowest);
        while ((span >> m_bucketShift) >= m_count)
            ++m_bucketShift;
        const size_t buckets = size_t(span >> m_bucketShift) + 1;
        m_bucketFirst.assign(buckets + 1, uint32_t(m_count));
        size_t index = 0;
        for (size_t bucket = 0; bucket < buckets; ++bucket) {
            const int64_t start = m_lowest + int64_t(uint64_t(bucket) << m_bucketShift);
            while (m_frequencies[index] < start)
                ++index;
            m_bucketFirst[bucket] = uint32_t(index);
        }
    }

    const size_t words = (m_slots + 63) / 64;
    m_fullWords.assign(words, 0);
    for (size_t i = 0; i < m_count; ++i) {
        const size_t slot = m_gridStep != 0 ? size_t((frequencies[i] - m_lowest) / m_gridStep) : i;
        m_fullWords[slot / 64] |= uint64_t(1) << (slot % 64);
    }
    m_fullTree.assign(words + 1, 0);
    for (size_t i = 1; i <= words; ++i) {
        m_fullTree[i] += PopCount(m_fullWords[i - 1]);
        if (i + LowestBit(i) <= words)
            m_fullTree[i + LowestBit(i)] += m_fullTree[i];
    }
}

size_t CandidatePool::ListLowerBound(int64_t value) const
{
    // Within value's bucket: a short walk (the next bucket's first candidate
    // or the sentinel ends it), a search where candidates crowd together.
    const size_t bucket = size_t(uint64_t(value - m_lowest) >> m_bucketShift);
    size_t index = m_bucketFirst[bucket];
    const size_t end = m_bucketFirst[bucket + 1];
    if (end - index > 16)
        return size_t(std::lower_bound(m_frequencies.begin() + std::ptrdiff_t(index),
                                       m_frequencies.begin() + std::ptrdiff_t(end), value) -
                      m_frequencies.begin());
    while (m_frequencies[index] < value)
        ++index;
    return index;
}

void CandidateSet::Reset(const CandidatePool& pool)
{
    m_pool = &pool;
    m_words = pool.FullWords();
    m_tree = pool.FullTree();
    m_count = pool.Count();
    m_treeStep = 1;
    while (m_treeStep * 2 <= m_words.size())
        m_treeStep *= 2;
}

size_t CandidateSet::Select(size_t r) const
{
    // Descend the tree to the word that holds the r-th candidate left.
    size_t word = 0;
    size_t rest = r;
    for (size_t step = m_treeStep; step != 0; step /= 2) {
        const size_t next = word + step;
        if (next < m_tree.size() && size_t(m_tree[next]) <= rest) {
            word = next;
            rest -= size_t(m_tree[next]);
        }
    }
    uint64_t bits = m_words[word];
    for (; rest != 0; --rest)
        bits &= bits - 1;
    // The lowest set bit's index: the ones below it, counted.
    return word * 64 + size_t(PopCount((bits & (~bits + 1)) - 1));
}

void CandidateSet::ClearLiveBits(size_t word, uint64_t bits)
{
    m_words[word] &= ~bits;
    const int removed = PopCount(bits);
    m_count -= size_t(removed);
    for (size_t i = word + 1; i < m_tree.size(); i += LowestBit(i))
        m_tree[i] -= removed;
}

void CandidateSet::RemoveSlot(size_t slot)
{
    ClearBits(slot / 64, uint64_t(1) << (slot % 64));
}
}
