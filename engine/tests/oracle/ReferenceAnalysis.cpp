// The reference conflict analysis: the channel test over every pair and
// triple of other channels (the tests of one combination are the engine's),
// and the report's search for repeated records of ReferenceReport.
#include "ReferenceFC.h"
#include "ReferenceReport.h"

#include <cstdlib>

namespace Kelmor
{
std::unique_ptr<ConflictReport> ReferenceFC::NewReport() const
{
    return std::make_unique<ReferenceReport>(*this);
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
