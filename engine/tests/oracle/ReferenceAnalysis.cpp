// The reference conflict analysis: the channel test over every pair and
// triple of other channels, and the report's duplicate search against every
// earlier record.
#include "ReferenceFC.h"

#include <cstdlib>

namespace Kelmor
{
std::vector<bool> ReferenceFC::FindDuplicates(const std::vector<ConflictRecord>& records) const
{
    auto holds = [](const ConflictRecord& record, int32_t frequency) {
        for (int32_t f : record.frequencies) {
            if (f == frequency)
                return true;
        }
        return false;
    };
    std::vector<bool> duplicate(records.size(), false);
    for (size_t p = 0; p < records.size(); ++p) {
        const ConflictRecord& record = records[p];
        for (size_t m = 0; m < p && !duplicate[p]; ++m) {
            const ConflictRecord& earlier = records[m];
            bool sameSet = earlier.kind == record.kind && earlier.tvChannel == record.tvChannel;
            for (int32_t f : earlier.frequencies)
                sameSet = sameSet && holds(record, f);
            const bool spaced = earlier.kind == SpacingConflict && record.kind > SpacingConflict &&
                                (holds(record, earlier.frequencies[0]) || holds(record, earlier.frequencies[1]));
            duplicate[p] = sameSet || spaced;
        }
    }
    return duplicate;
}

bool ReferenceFC::TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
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
            const int64_t start = CurrentContinent()->ChannelStart(tv.channel);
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

}
