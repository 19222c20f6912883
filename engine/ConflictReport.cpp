#include "ConflictReport.h"

#include "ZarvoFC.h"

#include <utility>

namespace Kelmor
{
namespace
{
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
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

void CompareSwap(int32_t& a, int32_t& b)
{
    if (b < a)
        std::swap(a, b);
}

// Set bits of a four-bit mask.
const unsigned BitCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
}

bool ConflictReport::FrequencySet::operator==(const FrequencySet& other) const
{
    if (kind != other.kind || tvChannel != other.tvChannel || count != other.count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (values[i] != other.values[i])
            return false;
    }
    return true;
}

ConflictReport::FrequencySet ConflictReport::SetOf(const ConflictRecord& record)
{
    FrequencySet set;
    set.kind = record.kind;
    set.tvChannel = record.tvChannel;
    std::array<int32_t, 4> v = record.frequencies;
    CompareSwap(v[0], v[1]);
    CompareSwap(v[2], v[3]);
    CompareSwap(v[0], v[2]);
    CompareSwap(v[1], v[3]);
    CompareSwap(v[1], v[2]);
    set.values[0] = v[0];
    set.count = 1;
    for (size_t i = 1; i < 4; ++i) {
        if (v[i] != set.values[set.count - 1])
            set.values[set.count++] = v[i];
    }
    return set;
}

uint32_t ConflictReport::Hash(const FrequencySet& set)
{
    uint64_t h = Mix((uint64_t(uint32_t(set.kind)) << 32 | uint32_t(set.tvChannel)) + set.count);
    for (size_t i = 0; i < set.count; ++i)
        h = Mix(h + uint32_t(set.values[i]));
    return uint32_t(h);
}

ConflictReport::HashIndex::HashIndex()
    : m_slots(256)
{
}

template <typename Matches>
int64_t ConflictReport::HashIndex::Find(uint32_t hash, Matches matches) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.position == 0)
            return -1;
        if (slot.hash == hash && matches(slot.position - 1))
            return int64_t(slot.position - 1);
    }
}

void ConflictReport::HashIndex::Insert(uint32_t hash, uint32_t position)
{
    // At most half full, so that a search ends soon at an empty slot; the
    // slots keep the hash, so that growing reads no entry.
    if (2 * (m_used + 1) > m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position == 0)
                continue;
            size_t at = slot.hash & mask;
            while (m_slots[at].position != 0)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].position != 0)
        at = (at + 1) & mask;
    m_slots[at] = Slot{hash, position + 1};
    ++m_used;
}

void ConflictReport::RecordBlocks::Append(const ConflictRecord& record)
{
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
    return m_frequencyIndex.Find(uint32_t(Mix(uint32_t(kHz))),
                                 [&](uint32_t position) { return m_frequencies[position].kHz == kHz; });
}

ConflictReport::Frequency& ConflictReport::AddFrequency(int32_t kHz)
{
    const int64_t found = FindFrequency(kHz);
    if (found >= 0)
        return m_frequencies[size_t(found)];
    m_frequencyIndex.Insert(uint32_t(Mix(uint32_t(kHz))), uint32_t(m_frequencies.size()));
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

size_t ConflictReport::Keep(const ConflictRecord& record)
{
    if (record.kind < 0 || record.kind >= ConflictKindCount)
        return 0;
    if (record.tvChannel != 0 || record.kind == IdenticalFrequencyConflict || record.kind == NotAllowedConflict) {
        Describe(record.frequencies[0]);
    } else {
        for (size_t f = 0; f < 4; ++f) {
            if (f == 0 || record.frequencies[f] != 0)
                Describe(record.frequencies[f]);
        }
    }
    RecordBlocks& kept = m_kept[size_t(record.kind)];
    kept.Append(record);
    return kept.Size() - 1;
}

// An earlier record whose set of fields is a subset of this record's has
// one of the (at most fifteen) subsets of this record's set as its set; only
// subsets of sizes that some kept record of the kind has are looked up.
// Only kept records are in the table: a repeated record adds nothing, as
// whatever holds its set also holds the set of the record it repeats, or
// names the spaced frequency it names.
bool ConflictReport::HoldsSubsetOf(const FrequencySet& set) const
{
    const unsigned sizes = m_keptSizes[size_t(set.kind)];
    if (sizes == 0)
        return false;
    const RecordBlocks& kept = m_kept[size_t(set.kind)];
    for (unsigned mask = 1; mask < (1u << set.count); ++mask) {
        if ((sizes & (1u << BitCount[mask])) == 0)
            continue;
        FrequencySet subset;
        subset.kind = set.kind;
        subset.tvChannel = set.tvChannel;
        for (size_t bit = 0; bit < set.count; ++bit) {
            if (mask & (1u << bit))
                subset.values[subset.count++] = set.values[bit];
        }
        if (m_keptSets.Find(Hash(subset), [&](uint32_t position) { return SetOf(kept[position]) == subset; }) >= 0)
            return true;
    }
    return false;
}

bool ConflictReport::NamesSpacedFrequency(const ConflictRecord& record) const
{
    for (int32_t kHz : record.frequencies) {
        const int64_t found = FindFrequency(kHz);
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
            const FrequencySet set = SetOf(record);
            // The victims of one product come one after the other with the
            // same set: they need no search.
            bool repeats = set == m_previous;
            m_previous = set;
            repeats = repeats || HoldsSubsetOf(set) ||
                      (m_anySpaced && record.kind > SpacingConflict && NamesSpacedFrequency(record));
            if (!repeats) {
                const size_t position = Keep(record);
                m_keptSets.Insert(Hash(set), uint32_t(position));
                m_keptSizes[size_t(record.kind)] |= 1u << set.count;
            }
        }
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
