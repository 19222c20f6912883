// The reference conflict analysis: the channel test over every pair and
// triple of other channels (the tests of one combination are the engine's),
// and the report's duplicate search against every earlier record.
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

bool ReferenceFC::TestChannel(const std::vector<ChannelEntry>& channels, size_t a,
                              const std::vector<TvEntry>& tvEntries, std::vector<ConflictRecord>* sink) const
{
    if (sink)
        SpacingAndTvConflicts(channels, a, tvEntries, *sink);
    const ChannelEntry& channel = channels[a];
    for (size_t idx = 0; idx < channels.size(); ++idx) {
        if (SpurConflicts(channel, channels[idx], sink))
            return true;
        if (idx == a)
            continue;
        for (size_t j = idx + 1; j < channels.size(); ++j) {
            if (j == a)
                continue;
            const Ordered o = Order(channel, channels[idx], channels[j]);
            if (TwoTransmitterConflicts(o, sink))
                return true;
            for (size_t k = j + 1; k < channels.size(); ++k) {
                if (k != a && ThreeTransmitterConflicts(o, channels[k], sink))
                    return true;
            }
        }
    }
    return false;
}
}
