#pragma once

#include "KelmorRecords.h"
#include "ReportSink.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kelmor
{
class ZarvoFC;

// The report of an analysis while the analysis runs. Records come in the
// order the channel tests make them; one that repeats an earlier record is
// dropped at once and the others are kept, by kind, until the report is
// written. A large analysis makes many times more records than it reports
// (each channel of a three-transmitter product finds it again, with up to
// four victims), so only the kept ones are held: in blocks of records, found
// again through an open-addressing table of their frequency sets.
class ConflictReport
{
public:
    // Descriptions come from the engine's requests and TV channels, which
    // stay as they are while the report lives.
    explicit ConflictReport(const ZarvoFC& engine);
    virtual ~ConflictReport();
    ConflictReport(const ConflictReport&) = delete;
    ConflictReport& operator=(const ConflictReport&) = delete;

    // The next records, in the order they were made. A record repeats an
    // earlier one when an earlier record of the same kind and TV channel
    // holds only frequencies that it holds too, or when it is a spur or
    // product record and an earlier spacing record names one of its
    // frequencies first or second.
    virtual void Add(const std::vector<ConflictRecord>& records);

    // The kept records grouped by kind, each group in the order the records
    // came; "No Conflicts" when none was kept.
    void Write(ReportSink& sink) const;

protected:
    // Keeps a record that repeats no earlier one (records of no report kind
    // are left out). Its channel descriptions are made now, so that a
    // frequency of no channel fails the analysis before anything is written.
    void Keep(const ConflictRecord& record);

private:
    // A record's distinct frequency fields (zeros included), ascending.
    struct FrequencySet
    {
        size_t count = 0;
        std::array<int32_t, 4> values{};
    };
    // A record's frequency fields ascending, repeats kept.
    static std::array<int32_t, 4> Sorted(const ConflictRecord& record);
    static FrequencySet SetOf(const std::array<int32_t, 4>& sorted);

    // The frequency sets of kept records of one kind and TV channel, by open
    // addressing. A set is packed into two 64-bit words: its frequencies
    // ascending, the last one repeated to fill four.
    class SetTable
    {
    public:
        struct Key
        {
            uint64_t low = 0;
            uint64_t high = 0;
            bool operator==(const Key& other) const { return low == other.low && high == other.high; }
        };
        static Key KeyOf(const FrequencySet& set);

        bool Contains(const Key& key) const;
        void Insert(const Key& key);

    private:
        std::vector<Key> m_slots;
        size_t m_used = 0;
    };
    const SetTable* FindTable(int kind, int32_t tvChannel) const;
    SetTable& Table(int kind, int32_t tvChannel);

    // The frequencies seen: whether a spacing record named them, and the
    // description of those that are printed.
    struct Frequency
    {
        int32_t kHz = 0;
        bool spaced = false;
        std::string description;
    };

    // Positions of the frequencies seen, by open addressing on their value.
    class FrequencyIndex
    {
    public:
        // The position given with kHz, or -1.
        int64_t Find(int32_t kHz) const;
        void Insert(int32_t kHz, uint32_t position);

    private:
        struct Slot
        {
            int32_t kHz = 0;
            uint32_t position = 0; // plus one; 0: empty
        };
        std::vector<Slot> m_slots;
        size_t m_used = 0;
    };

    // Records in blocks of a fixed size: nothing is copied as they grow.
    class RecordBlocks
    {
    public:
        void Append(const ConflictRecord& record);
        const ConflictRecord& operator[](size_t position) const
        {
            return m_blocks[position / BlockSize][position % BlockSize];
        }
        size_t Size() const { return m_size; }

    private:
        static constexpr size_t BlockSize = 4096;
        std::vector<std::vector<ConflictRecord>> m_blocks;
        size_t m_size = 0;
    };

    int64_t FindFrequency(int32_t kHz) const;
    Frequency& AddFrequency(int32_t kHz);
    const std::string& Description(int32_t kHz) const;
    void Describe(int32_t kHz);

    bool HoldsSubsetOf(int kind, int32_t tvChannel, const FrequencySet& set) const;
    bool NamesSpacedFrequency(const ConflictRecord& record) const;

    const ZarvoFC& m_engine;
    std::array<RecordBlocks, ConflictKindCount> m_kept;
    std::array<SetTable, ConflictKindCount> m_keptSets; // without a TV channel
    std::map<std::pair<int, int32_t>, SetTable> m_keptSetsWithTv;
    // Per kind, bit n: a kept record of that kind has n distinct frequencies.
    std::array<unsigned, ConflictKindCount> m_keptSizes{};
    int m_previousKind = -1;
    int32_t m_previousTv = 0;
    std::array<int32_t, 4> m_previousSorted{};
    std::vector<Frequency> m_frequencies;
    FrequencyIndex m_frequencyIndex;
    bool m_anySpaced = false;
};
}
