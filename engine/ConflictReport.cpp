/*
 * Collects conflict records while an analysis runs and keeps those that add something. Add sorts
 * each record's four frequency fields (Sorted), reduces them to a distinct set (SetOf), and drops
 * the record when it equals the one just before it, when the SetTable for its kind and TV channel
 * holds a subset of that set, or when it is a spur or product record naming a frequency that an
 * earlier spacing record marked. A surviving record is described through the engine and appended
 * by Keep, and its set key goes into the table. Write prints the kept records with their stored
 * descriptions, in kind order.
 */
#include "ConflictReport.h"

#include "ZarvoFC.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Kelmor
{
namespace
{
// Write picks the title by record kind, so entry n names kind n.
const char* const ConflictTitles[ConflictKindCount] = {
    "Multiple Channels at Identical Frequency",
    "Channel Frequency is Not Allowed in this Country",
    "TV Channel Conflicts",
    "Channel to Channel Spacing Conflicts",
    "Channel to Static Transmit Spur Conflicts",
    "Channel to Dynamic Transmit Spur Conflicts",
    "Channel to Static Receive Spur Conflicts",
    "Channel to Dynamic Receive Spur Conflicts",
    "Channel to Static Formula Spur Conflicts",
    "Channel to Dynamic Formula Spur Conflicts",
    "Channel to Two Transmitter Third Order Intermod Spacing Conflicts",
    "Channel to Two Transmitter Fifth Order Intermod Spacing Conflicts",
    "Channel to Two Transmitter Seventh Order Intermod Spacing Conflicts",
    "Channel to Two Transmitter Ninth Order Intermod Spacing Conflicts",
    "Channel to Three Transmitter Third Order Intermod Spacing Conflicts",
};

uint64_t Mix(uint64_t h)
{
    // Xor-shifts and multiplications spread every input bit over the word, so the low bits a slot
    // mask keeps depend on all of them and nearby frequencies land in far-apart slots.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Orders two values without a branch: record fields are in no order a
// branch could learn.
void Order(int32_t& a, int32_t& b)
{
    const int32_t low = a < b ? a : b;
    b = a < b ? b : a;
    a = low;
}

// The subsets of four values as masks, by their size: those of n values
// from SubsetsFrom[n] to before SubsetsFrom[n + 1].
const unsigned SubsetMasks[15] = {1, 2, 4, 8, 3, 5, 6, 9, 10, 12, 7, 11, 13, 14, 15};
// Size 1 takes masks 0 to 3, size 2 masks 4 to 9, size 3 masks 10 to 13, size 4 mask 14; no empty
// subset is listed, so sizes 0 and 1 both start at 0.
const size_t SubsetsFrom[6] = {0, 0, 4, 10, 14, 15};

uint64_t Pair(int32_t first, int32_t second)
{
    return uint64_t(uint32_t(first)) | uint64_t(uint32_t(second)) << 32;
}

// Open addressing keeps a table at most two thirds full.
bool NeedsGrowing(size_t used, size_t slots)
{
    // An empty table grows to 64 slots on its first insert; a 64-slot table grows when the 43rd
    // key comes, as 3 × 43 = 129 > 128.
    return 3 * (used + 1) > 2 * slots;
}
}

std::array<int32_t, 4> ConflictReport::Sorted(const ConflictRecord& record)
{
    // Five compare-exchanges sort any four values: {5, 0, 3, 0} becomes {0, 5, 3, 0}, then {0, 5,
    // 0, 3}, stays, then {0, 3, 0, 5}, and finally {0, 0, 3, 5}.
    std::array<int32_t, 4> v = record.frequencies;
    Order(v[0], v[1]);
    Order(v[2], v[3]);
    Order(v[0], v[2]);
    Order(v[1], v[3]);
    Order(v[1], v[2]);
    return v;
}

ConflictReport::FrequencySet ConflictReport::SetOf(const std::array<int32_t, 4>& sorted)
{
    FrequencySet set;
    set.values[0] = sorted[0];
    set.count = 1;
    // Each value is written at the count, but the count moves past it only when it differs from
    // the one before, so a repeat is overwritten next: {0, 0, 3, 5} gives count 3 and values 0, 3,
    // 5.
    for (size_t i = 1; i < 4; ++i) {
        set.values[set.count] = sorted[i];
        set.count += sorted[i] != sorted[i - 1] ? 1 : 0;
    }
    return set;
}

ConflictReport::SetTable::Key ConflictReport::SetTable::KeyOf(const FrequencySet& set)
{
    // The last value fills the places past the count: {0, 3, 5} packs as Pair(0, 3) and Pair(5,
    // 5). A set has no repeats, so sets of different sizes never share a key. A set needs at least
    // one value.
    const size_t last = set.count - 1;
    const auto at = [&](size_t i) { return set.values[std::min(i, last)]; };
    return Key{Pair(at(0), at(1)), Pair(at(2), at(3))};
}

namespace
{
// No set has its second value below its first.
const uint64_t EmptyLow = Pair(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min());

size_t SlotOf(uint64_t low, uint64_t high, size_t mask)
{
    // high is multiplied before the sum so that swapping the two words changes the slot. The mask
    // needs a power-of-two table size, which Insert keeps by starting at 64 and doubling.
    return size_t(Mix(low + high * 0x9E3779B97F4A7C15ull)) & mask;
}
}

bool ConflictReport::SetTable::Contains(const Key& key) const
{
    if (m_slots.empty())
        return false;
    const size_t mask = m_slots.size() - 1;
    // Linear probing with no deletions: a key is missing once an empty slot is reached, and the
    // two-thirds load bound leaves one to reach.
    for (size_t at = SlotOf(key.low, key.high, mask);; at = (at + 1) & mask) {
        if (m_slots[at] == key)
            return true;
        if (m_slots[at].low == EmptyLow)
            return false;
    }
}

void ConflictReport::SetTable::Insert(const Key& key)
{
    if (NeedsGrowing(m_used, m_slots.size())) {
        const std::vector<Key> previous = std::move(m_slots);
        // Insert itself rehashes the old keys into a table twice as large, so those inserts never
        // grow it again. Duplicates are not checked here: Add inserts only sets that HoldsSubsetOf
        // did not find.
        m_slots.assign(std::max<size_t>(64, 2 * previous.size()), Key{EmptyLow, 0});
        m_used = 0;
        for (const Key& kept : previous) {
            if (kept.low != EmptyLow)
                Insert(kept);
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = SlotOf(key.low, key.high, mask);
    while (m_slots[at].low != EmptyLow)
        at = (at + 1) & mask;
    m_slots[at] = key;
    ++m_used;
}

namespace
{
size_t SlotOf(int32_t kHz, size_t mask)
{
    return size_t(Mix(uint32_t(kHz))) & mask;
}
}

int64_t ConflictReport::FrequencyIndex::Find(int32_t kHz) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = SlotOf(kHz, mask);; at = (at + 1) & mask) {
        // Positions are stored plus one, so position 0 of the first frequency differs from an
        // empty slot: it is stored as 1 and returned as 0.
        if (m_slots[at].position == 0)
            return -1;
        if (m_slots[at].kHz == kHz)
            return int64_t(m_slots[at].position - 1);
    }
}

void ConflictReport::FrequencyIndex::Insert(int32_t kHz, uint32_t position)
{
    if (NeedsGrowing(m_used, m_slots.size())) {
        const std::vector<Slot> previous = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, 2 * previous.size()), Slot{});
        m_used = 0;
        for (const Slot& kept : previous) {
            if (kept.position != 0)
                Insert(kept.kHz, kept.position - 1);
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = SlotOf(kHz, mask);
    while (m_slots[at].position != 0)
        at = (at + 1) & mask;
    m_slots[at] = Slot{kHz, position + 1};
    ++m_used;
}

void ConflictReport::RecordBlocks::Append(const ConflictRecord& record)
{
    // A new block starts every 4096 records and is reserved at once, so pushing never moves
    // records; record 4096 is the first of block 1.
    if (m_size % BlockSize == 0) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(BlockSize);
    }
    m_blocks.back().push_back(record);
    ++m_size;
}

ConflictReport::ConflictReport(const ZarvoFC& engine)
    : m_engine(engine)
{
}

ConflictReport::~ConflictReport() = default;

int64_t ConflictReport::FindFrequency(int32_t kHz) const
{
    return m_frequencyIndex.Find(kHz);
}

ConflictReport::Frequency& ConflictReport::AddFrequency(int32_t kHz)
{
    const int64_t found = FindFrequency(kHz);
    // A frequency is added once, and its position is its index in m_frequencies. The returned
    // reference points into that vector, so a later AddFrequency may invalidate it.
    if (found >= 0)
        return m_frequencies[size_t(found)];
    m_frequencyIndex.Insert(kHz, uint32_t(m_frequencies.size()));
    m_frequencies.push_back(Frequency{kHz, false, std::string()});
    return m_frequencies.back();
}

void ConflictReport::Describe(int32_t kHz)
{
    Frequency& frequency = AddFrequency(kHz);
    if (frequency.description.empty())
        frequency.description = m_engine.ChannelDescription(kHz);
}

const std::string& ConflictReport::Description(int32_t kHz) const
{
    // Kept records are described when kept.
    return m_frequencies[size_t(FindFrequency(kHz))].description;
}

void ConflictReport::Keep(const ConflictRecord& record)
{
    if (record.kind < 0 || record.kind >= ConflictKindCount)
        return;
    // These are the fields Write prints: only the first for TV and single-frequency kinds,
    // otherwise the first and every non-zero other one.
    if (record.tvChannel != 0 || record.kind == IdenticalFrequencyConflict || record.kind == NotAllowedConflict) {
        Describe(record.frequencies[0]);
    } else {
        for (size_t f = 0; f < 4; ++f) {
            if (f == 0 || record.frequencies[f] != 0)
                Describe(record.frequencies[f]);
        }
    }
    m_kept[size_t(record.kind)].Append(record);
}

const ConflictReport::SetTable* ConflictReport::FindTable(int kind, int32_t tvChannel) const
{
    if (tvChannel == 0)
        return &m_keptSets[size_t(kind)];
    const auto found = m_keptSetsWithTv.find(std::make_pair(kind, tvChannel));
    return found == m_keptSetsWithTv.end() ? nullptr : &found->second;
}

ConflictReport::SetTable& ConflictReport::Table(int kind, int32_t tvChannel)
{
    if (tvChannel == 0)
        return m_keptSets[size_t(kind)];
    return m_keptSetsWithTv[std::make_pair(kind, tvChannel)];
}

// An earlier record whose set of fields is a subset of this record's has
// one of the (at most fifteen) subsets of this record's set as its set; only
// subsets of sizes that some kept record of the kind has are looked up.
// Only kept records are in the tables: a repeated record adds nothing, as
// whatever holds its set also holds the set of the record it repeats, or
// names the spaced frequency it names.
bool ConflictReport::HoldsSubsetOf(int kind, int32_t tvChannel, const FrequencySet& set) const
{
    // When the only size kept for the kind is the set's own size, the set itself is the one subset
    // to look up. FindTable creates no map entry; Table does, when a first set is kept.
    const unsigned sizes = m_keptSizes[size_t(kind)];
    const SetTable* table = sizes == 0 ? nullptr : FindTable(kind, tvChannel);
    if (!table)
        return false;
    // Most kinds keep sets of one size only, the size of the set itself.
    if (sizes == (1u << set.count))
        return table->Contains(SetTable::KeyOf(set));
    for (size_t size = 1; size <= set.count; ++size) {
        if ((sizes & (1u << size)) == 0)
            continue;
        for (size_t i = SubsetsFrom[size]; i < SubsetsFrom[size + 1]; ++i) {
            const unsigned mask = SubsetMasks[i];
            // Masks with a bit at or above the count name values the set lacks: for a set of 2
            // only masks 1, 2 and 3 are tried. Subsets keep ascending order, so their keys match
            // those KeyOf made for kept sets.
            if (mask >= (1u << set.count))
                continue;
            FrequencySet subset;
            for (size_t bit = 0; bit < set.count; ++bit) {
                if (mask & (1u << bit))
                    subset.values[subset.count++] = set.values[bit];
            }
            if (table->Contains(SetTable::KeyOf(subset)))
                return true;
        }
    }
    return false;
}

bool ConflictReport::NamesSpacedFrequency(const ConflictRecord& record) const
{
    for (int32_t kHz : record.frequencies) {
        const int64_t found = FindFrequency(kHz);
        // All four fields are looked up, and a frequency counts only once some spacing record has
        // marked it.
        if (found >= 0 && m_frequencies[size_t(found)].spaced)
            return true;
    }
    return false;
}

void ConflictReport::Add(const std::vector<ConflictRecord>& records)
{
    for (const ConflictRecord& record : records) {
        // A record of no report kind is never printed and repeats only ones
        // of its own kind; a spacing record still names its frequencies.
        if (record.kind >= 0 && record.kind < ConflictKindCount) {
            // The victims of one product come one after the other with the
            // same frequencies: they need no search.
            const std::array<int32_t, 4> sorted = Sorted(record);
            // The previous record is updated whether or not this one is kept, so a run of equal
            // records costs one search.
            const bool repeatsPrevious =
                record.kind == m_previousKind && record.tvChannel == m_previousTv && sorted == m_previousSorted;
            m_previousKind = record.kind;
            m_previousTv = record.tvChannel;
            m_previousSorted = sorted;
            if (!repeatsPrevious) {
                const FrequencySet set = SetOf(sorted);
                // Only kinds numbered above SpacingConflict can be dropped for naming a spaced
                // frequency, and m_anySpaced spares those lookups until a spacing record has come.
                if (!HoldsSubsetOf(record.kind, record.tvChannel, set) &&
                    !(m_anySpaced && record.kind > SpacingConflict && NamesSpacedFrequency(record))) {
                    Keep(record);
                    Table(record.kind, record.tvChannel).Insert(SetTable::KeyOf(set));
                    // Bit count tells HoldsSubsetOf that this kind now holds a set of that size.
                    m_keptSizes[size_t(record.kind)] |= 1u << set.count;
                }
            }
        }
        // The marks are set after the keep decision, so a spacing record affects only the records
        // that come after it; only its first two fields are marked.
        if (record.kind == SpacingConflict) {
            AddFrequency(record.frequencies[0]).spaced = true;
            AddFrequency(record.frequencies[1]).spaced = true;
            m_anySpaced = true;
        }
    }
}

void ConflictReport::Write(ReportSink& sink) const
{
    bool any = false;
    std::string item;
    for (int kind = 0; kind < ConflictKindCount; ++kind) {
        const RecordBlocks& kept = m_kept[size_t(kind)];
        if (kept.Size() == 0)
            continue;
        any = true;
        sink.Group(ConflictTitles[kind]);
        for (size_t i = 0; i < kept.Size(); ++i) {
            const ConflictRecord& record = kept[i];
            item.clear();
            if (record.tvChannel != 0) {
                // Example: fields {A, B, 0, D} print "B and D with A"; a TV record prints A's
                // description, " with TV channel " and the channel's description.
                item += Description(record.frequencies[0]);
                item += " with TV channel ";
                item += m_engine.TvChannelDescription(record.tvChannel);
            } else if (kind == IdenticalFrequencyConflict || kind == NotAllowedConflict) {
                item += Description(record.frequencies[0]);
            } else {
                for (size_t f = 1; f < 4; ++f) {
                    if (record.frequencies[f] == 0)
                        continue;
                    if (!item.empty())
                        item += " and ";
                    item += Description(record.frequencies[f]);
                }
                if (record.frequencies[1] != 0)
                    item += " with ";
                item += Description(record.frequencies[0]);
            }
            sink.Item(item);
        }
    }
    if (!any)
        sink.Group("No Conflicts");
}
}
