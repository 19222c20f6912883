#pragma once

#include "ZarvoFC.h"

namespace Kelmor
{
// The reference engine: the engine's tasks with the channel test, the
// report's search for repeated records and the synthesis candidates written
// step by step as the rules read them: every triple of channels, every
// earlier record looked for field by field (ReferenceReport), plain sorted
// candidate lists rebuilt for every experiment and pruned range by range for
// every request. It is slow; tests and benchmarks check that the engine
// prints exactly what it prints.
class ReferenceFC : public ZarvoFC
{
public:
    using ZarvoFC::ZarvoFC;

    bool TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
                     std::vector<ConflictRecord>* sink) const override;

    void PrepareCandidates() override;
    size_t CandidateCount(size_t request) const override;
    int32_t Candidate(size_t request, size_t position) const override;
    void RemoveCandidate(size_t request, size_t position) override;
    void PruneCandidates(size_t first, const std::vector<ChannelEntry>& working, size_t x) override;

protected:
    std::unique_ptr<ConflictReport> NewReport() const override;

private:
    void RemoveIntermodRanges(const std::vector<ChannelEntry>& working, size_t x, RequestEntry& q) const;
};
}
