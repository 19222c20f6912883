// The conflict analysis: the per-channel conflict test and the report. This is
// the reference form, written step by step as the rules read; faster forms
// must give the same report byte for byte.
#include "ZarvoFC.h"

#include "KelmoratException.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_set>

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

// A record's kind, TV channel and the set of its frequency fields (zeros
// included), ascending.
struct RecordKey
{
    int kind = 0;
    int32_t tvChannel = 0;
    size_t count = 0;
    std::array<int32_t, 4> values{};

    bool operator==(const RecordKey& other) const
    {
        return kind == other.kind && tvChannel == other.tvChannel && count == other.count && values == other.values;
    }
};

struct RecordKeyHash
{
    size_t operator()(const RecordKey& key) const
    {
        size_t hash = std::hash<int>()(key.kind) * 31 + std::hash<int32_t>()(key.tvChannel);
        for (size_t i = 0; i < key.count; ++i)
            hash = hash * 1000003 + std::hash<int32_t>()(key.values[i]);
        return hash;
    }
};

// Marks the records that repeat an earlier one. A record is a duplicate when
// an earlier record of the same kind and TV channel holds only frequencies
// that it holds too, or when it is a spur or product record and an earlier
// spacing record names one of its frequencies first or second. "Only
// frequencies it holds too" means the earlier record's set of fields is a
// subset of this one's, so looking up every subset of this record's (at most
// four) values among the earlier sets decides it exactly.
std::vector<bool> FindDuplicates(const std::vector<ConflictRecord>& records)
{
    std::unordered_set<RecordKey, RecordKeyHash> earlierSets;
    std::unordered_set<int32_t> spacedFrequencies;
    std::vector<bool> duplicate(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i) {
        const ConflictRecord& record = records[i];
        std::array<int32_t, 4> values = record.frequencies;
        std::sort(values.begin(), values.end());
        const size_t count = size_t(std::unique(values.begin(), values.end()) - values.begin());
        std::fill(values.begin() + std::ptrdiff_t(count), values.end(), 0);

        bool isDuplicate = false;
        for (unsigned mask = 1; mask < (1u << count) && !isDuplicate; ++mask) {
            RecordKey subset{record.kind, record.tvChannel, 0, {}};
            for (size_t bit = 0; bit < count; ++bit) {
                if (mask & (1u << bit))
                    subset.values[subset.count++] = values[bit];
            }
            isDuplicate = earlierSets.count(subset) > 0;
        }
        if (!isDuplicate && record.kind > SpacingConflict) {
            for (int32_t frequency : record.frequencies)
                isDuplicate = isDuplicate || spacedFrequencies.count(frequency) > 0;
        }
        duplicate[i] = isDuplicate;

        earlierSets.insert(RecordKey{record.kind, record.tvChannel, count, values});
        if (record.kind == SpacingConflict) {
            spacedFrequencies.insert(record.frequencies[0]);
            spacedFrequencies.insert(record.frequencies[1]);
        }
    }
    return duplicate;
}
}

int64_t ZarvoFC::LowFilterEdge(const ChannelEntry& channel)
{
    const RequestEntry& request = *channel.request;
    return int64_t(request.band->trackingFilter ? channel.frequency : request.band->lowestFrequency) +
           request.rule->edgeLow;
}

int64_t ZarvoFC::HighFilterEdge(const ChannelEntry& channel)
{
    const RequestEntry& request = *channel.request;
    return int64_t(request.band->trackingFilter ? channel.frequency : request.band->highestFrequency) +
           request.rule->edgeHigh;
}

Report ZarvoFC::Analyze()
{
    if (!m_initialized)
        throw KelmoratException("ZarvoFC::Analyze() Did not call Initialize()");

    std::vector<ConflictRecord> records;
    // Of channels at one frequency only the last stays, for the rest of the run.
    for (size_t i = 0; i + 1 < m_channels.size();) {
        if (m_channels[i].frequency == m_channels[i + 1].frequency) {
            records.push_back(ConflictRecord{IdenticalFrequencyConflict, {m_channels[i].frequency, 0, 0, 0}, 0});
            m_channels.erase(m_channels.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }

    for (size_t i = 0; i < m_channels.size(); ++i) {
        const int32_t frequency = m_channels[i].frequency;
        if (m_userList && !std::binary_search(m_userList->values.begin(), m_userList->values.end(), frequency))
            records.push_back(ConflictRecord{NotAllowedConflict, {frequency, 0, 0, 0}, 0});
        TestChannel(m_channels, i, m_tvEntries, &records);
    }
    return BuildReport(records);
}

bool ZarvoFC::TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
                          std::vector<ConflictRecord>* sink) const
{
    // Collects a conflict; without a sink the first one answers the test.
    auto conflict = [sink](int kind, int32_t f0, int32_t f1, int32_t f2 = 0, int32_t f3 = 0, int32_t tvChannel = 0) {
        if (!sink)
            return true;
        sink->push_back(ConflictRecord{kind, {f0, f1, f2, f3}, tvChannel});
        return false;
    };

    const ChannelEntry& channel = channels[a];
    const int64_t f0 = channel.frequency;
    const RuleInfo& rule0 = *channel.request->rule;
    const size_t count = channels.size();

    if (sink) {
        // Channel spacing, nearest neighbours first on either side.
        for (size_t i = a + 1; i < count; ++i) {
            if (std::llabs(channels[i].frequency - f0) >= rule0.channelSpacing)
                break;
            conflict(SpacingConflict, channel.frequency, channels[i].frequency);
        }
        for (size_t i = a; i-- > 0;) {
            if (std::llabs(channels[i].frequency - f0) >= rule0.channelSpacing)
                break;
            conflict(SpacingConflict, channel.frequency, channels[i].frequency);
        }

        for (const TvEntry& tv : tvEntries) {
            const int64_t start = m_continent->ChannelStart(tv.channel);
            for (const ModulationRange& range : tv.modulation->ranges) {
                if (start + range.lowOffset <= f0 && f0 <= start + range.highOffset)
                    conflict(TvChannelConflict, channel.frequency, 0, 0, 0, tv.channel);
            }
        }
    }

    // Spurs of the source's band (list k) that fall on the other channel.
    auto spurConflict = [&conflict](const ChannelEntry& source, const ChannelEntry& other, int k) {
        const std::vector<Spur>& spurs = source.request->band->spurs[k];
        const std::vector<int32_t>& tolerances = source.request->rule->tolerances[k];
        for (size_t i = 0; i < spurs.size(); ++i) {
            const int64_t d = spurs[i].multiplier * source.frequency + spurs[i].offset - other.frequency;
            if (std::llabs(d) < tolerances[i] && conflict(FirstSpurConflict + k, other.frequency, source.frequency))
                return true;
        }
        return false;
    };

    for (size_t idx = 0; idx < count; ++idx) {
        const ChannelEntry& other = channels[idx];
        for (int k = 0; k < SpurListCount; ++k) {
            if (spurConflict(channel, other, k) || spurConflict(other, channel, k))
                return true;
        }
        if (idx == a)
            continue;

        for (size_t j = idx + 1; j < count; ++j) {
            if (j == a)
                continue;
            const ChannelEntry& second = channels[j];

            // The three frequencies in ascending order P <= Q <= S, each with
            // its own request.
            const ChannelEntry* P = channel.frequency < other.frequency ? &channel : &other;
            const ChannelEntry* Q = nullptr;
            const ChannelEntry* S = nullptr;
            if (channel.frequency > second.frequency) {
                Q = &second;
                S = &channel;
            } else {
                S = &second;
                Q = channel.frequency >= other.frequency ? &channel : &other;
            }
            const int64_t p = P->frequency;
            const int64_t q = Q->frequency;
            const int64_t s = S->frequency;

            // Products (m + 2)Q - (m + 1)S near P and (m + 2)Q - (m + 1)P near S:
            // orders 3, 5, 7 and 9.
            for (int m = 0; m < 4; ++m) {
                if (s < HighFilterEdge(*P) &&
                    std::llabs((m + 2) * q - (m + 1) * s - p) < P->request->rule->intermodSpacing[m] &&
                    conflict(FirstTwoTransmitterConflict + m, P->frequency, Q->frequency, S->frequency))
                    return true;
                if (p > LowFilterEdge(*S) &&
                    std::llabs((m + 2) * q - (m + 1) * p - s) < S->request->rule->intermodSpacing[m] &&
                    conflict(FirstTwoTransmitterConflict + m, S->frequency, Q->frequency, P->frequency))
                    return true;
            }

            for (size_t k = j + 1; k < count; ++k) {
                if (k == a)
                    continue;
                const ChannelEntry& third = channels[k];
                // P <= Q <= C <= D.
                const ChannelEntry* C = third.frequency > S->frequency ? S : &third;
                const ChannelEntry* D = third.frequency > S->frequency ? &third : S;
                const int64_t c = C->frequency;
                const int64_t d = D->frequency;
                const int64_t s1 = std::llabs(q + c - d - p);
                const int64_t s2 = std::llabs(d + p - c - q);

                if (s1 < D->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*D) &&
                    conflict(ThreeTransmitterConflict, D->frequency, Q->frequency, C->frequency, P->frequency))
                    return true;
                if (s1 < P->request->rule->threeTransmitterSpacing && d < HighFilterEdge(*P) &&
                    conflict(ThreeTransmitterConflict, P->frequency, Q->frequency, C->frequency, D->frequency))
                    return true;
                if (s2 < Q->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*Q) &&
                    d < HighFilterEdge(*Q) &&
                    conflict(ThreeTransmitterConflict, Q->frequency, D->frequency, P->frequency, C->frequency))
                    return true;
                if (s2 < C->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*C) &&
                    d < HighFilterEdge(*C) &&
                    conflict(ThreeTransmitterConflict, C->frequency, D->frequency, P->frequency, Q->frequency))
                    return true;
            }
        }
    }
    return false;
}

Report ZarvoFC::BuildReport(const std::vector<ConflictRecord>& records) const
{
    const std::vector<bool> duplicate = FindDuplicates(records);
    Report report;
    for (int kind = 0; kind < ConflictKindCount; ++kind) {
        bool opened = false;
        for (size_t i = 0; i < records.size(); ++i) {
            const ConflictRecord& record = records[i];
            if (record.kind != kind || duplicate[i])
                continue;
            if (!opened) {
                report.push_back(ReportGroup{ConflictTitles[kind], {}});
                opened = true;
            }
            std::string item;
            if (record.tvChannel != 0) {
                item = ChannelDescription(record.frequencies[0]) + " with TV channel " +
                       TvChannelDescription(record.tvChannel);
            } else if (kind == IdenticalFrequencyConflict || kind == NotAllowedConflict) {
                item = ChannelDescription(record.frequencies[0]);
            } else {
                for (size_t f = 1; f < 4; ++f) {
                    if (record.frequencies[f] == 0)
                        continue;
                    if (!item.empty())
                        item += " and ";
                    item += ChannelDescription(record.frequencies[f]);
                }
                if (record.frequencies[1] != 0)
                    item += " with ";
                item += ChannelDescription(record.frequencies[0]);
            }
            report.back().items.push_back(std::move(item));
        }
    }
    if (report.empty())
        report.push_back(ReportGroup{"No Conflicts", {}});
    return report;
}
}
