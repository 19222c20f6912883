// The conflict analysis: the per-channel conflict test and the report. The
// test visits only channels close enough to matter and the report keeps only
// the records it prints (ConflictReport); the reference engine of the tests
// does both the plain way and must print the same report byte for byte.
#include "ZarvoFC.h"

#include "KelmoratException.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Kelmor
{
namespace
{
// Which stretches of an ascending channel list hold a channel: a bit per
// stretch, so that most windows are seen to be empty without a search.
class Occupancy
{
public:
    explicit Occupancy(const std::vector<ChannelEntry>& channels)
    {
        if (channels.empty())
            return;
        m_lowest = channels.front().frequency;
        m_highest = channels.back().frequency;
        while ((uint64_t(m_highest - m_lowest) >> m_shift) >= Bits)
            ++m_shift;
        for (const ChannelEntry& c : channels) {
            const uint64_t bit = uint64_t(c.frequency - m_lowest) >> m_shift;
            m_words[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }

    // Whether a channel may lie in (lo, hi).
    bool MayHold(int64_t lo, int64_t hi) const
    {
        const int64_t first = std::max(lo + 1, m_lowest);
        const int64_t last = std::min(hi - 1, m_highest);
        if (first > last)
            return false;
        const uint64_t firstBit = uint64_t(first - m_lowest) >> m_shift;
        const uint64_t lastBit = uint64_t(last - m_lowest) >> m_shift;
        for (uint64_t word = firstBit / 64; word <= lastBit / 64; ++word) {
            uint64_t bits = m_words[word];
            if (word == firstBit / 64)
                bits &= ~uint64_t(0) << (firstBit % 64);
            if (word == lastBit / 64)
                bits &= ~uint64_t(0) >> (63 - lastBit % 64);
            if (bits != 0)
                return true;
        }
        return false;
    }

private:
    static constexpr uint64_t Bits = 4096;
    std::array<uint64_t, Bits / 64> m_words{};
    int64_t m_lowest = 0;
    int64_t m_highest = -1;
    int m_shift = 0;
};

// The first index from `from` on whose frequency lies above value, in an
// ascending list: a galloping search, as the index sought is mostly near.
size_t FirstAbove(const std::vector<ChannelEntry>& channels, size_t from, int64_t value)
{
    const size_t count = channels.size();
    if (from >= count || channels[from].frequency > value)
        return from;
    size_t low = from; // at or below value
    size_t step = 1;
    while (low + step < count && channels[low + step].frequency <= value) {
        low += step;
        step *= 2;
    }
    const auto last = channels.begin() + std::ptrdiff_t(std::min(count, low + step));
    return size_t(std::upper_bound(channels.begin() + std::ptrdiff_t(low) + 1, last, value,
                                   [](int64_t v, const ChannelEntry& c) { return v < c.frequency; }) -
                  channels.begin());
}
}

namespace
{
// Holds a report's texts, for callers that look at them.
class ReportCollector : public ReportSink
{
public:
    void Group(std::string_view title) override { m_report.push_back(ReportGroup{std::string(title), {}}); }
    void Item(std::string_view text) override { m_report.back().items.emplace_back(text); }
    Report Take() { return std::move(m_report); }

private:
    Report m_report;
};
}

std::unique_ptr<ConflictReport> ZarvoFC::NewReport() const
{
    return std::make_unique<ConflictReport>(*this);
}

Report ZarvoFC::Analyze()
{
    ReportCollector collector;
    Analyze(collector);
    return collector.Take();
}

void ZarvoFC::Analyze(ReportSink& sink)
{
    if (!m_initialized)
        throw KelmoratException("ZarvoFC::Analyze() Did not call Initialize()");

    const std::unique_ptr<ConflictReport> report = NewReport();
    // The records of one channel at a time: the report keeps what it prints.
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
    report->Add(records);

    for (size_t i = 0; i < m_channels.size(); ++i) {
        records.clear();
        const int32_t frequency = m_channels[i].frequency;
        if (m_userList && !std::binary_search(m_userList->values.begin(), m_userList->values.end(), frequency))
            records.push_back(ConflictRecord{NotAllowedConflict, {frequency, 0, 0, 0}, 0});
        TestChannel(m_channels, i, m_tvEntries, &records);
        report->Add(records);
    }
    report->Write(sink);
}

namespace
{
// Collects a conflict; without a sink the first one answers the test.
bool Conflict(std::vector<ConflictRecord>* sink, int kind, int32_t f0, int32_t f1, int32_t f2 = 0, int32_t f3 = 0,
              int32_t tvChannel = 0)
{
    if (!sink)
        return true;
    sink->push_back(ConflictRecord{kind, {f0, f1, f2, f3}, tvChannel});
    return false;
}
}

void ZarvoFC::SpacingAndTvConflicts(const std::vector<ChannelEntry>& channels, size_t a,
                                    const std::vector<TvEntry>& tvEntries, std::vector<ConflictRecord>& sink) const
{
    const ChannelEntry& channel = channels[a];
    const int64_t f0 = channel.frequency;
    const int32_t spacing = channel.request->rule->channelSpacing;
    // Channel spacing, nearest neighbours first on either side.
    for (size_t i = a + 1; i < channels.size(); ++i) {
        if (std::llabs(channels[i].frequency - f0) >= spacing)
            break;
        Conflict(&sink, SpacingConflict, channel.frequency, channels[i].frequency);
    }
    for (size_t i = a; i-- > 0;) {
        if (std::llabs(channels[i].frequency - f0) >= spacing)
            break;
        Conflict(&sink, SpacingConflict, channel.frequency, channels[i].frequency);
    }

    for (const TvEntry& tv : tvEntries) {
        const int64_t start = m_continent->ChannelStart(tv.channel);
        for (const ModulationRange& range : tv.modulation->ranges) {
            if (start + range.lowOffset <= f0 && f0 <= start + range.highOffset)
                Conflict(&sink, TvChannelConflict, channel.frequency, 0, 0, 0, tv.channel);
        }
    }
}

bool ZarvoFC::SpurConflicts(const ChannelEntry& channel, const ChannelEntry& other, std::vector<ConflictRecord>* sink)
{
    // Spurs of the source's band (list k) that fall on the other channel.
    auto spurConflict = [sink](const ChannelEntry& source, const ChannelEntry& victim, int k) {
        const std::vector<Spur>& spurs = source.request->band->spurs[k];
        const std::vector<int32_t>& tolerances = source.request->rule->tolerances[k];
        for (size_t i = 0; i < spurs.size(); ++i) {
            const int64_t d = spurs[i].multiplier * source.frequency + spurs[i].offset - victim.frequency;
            if (std::llabs(d) < tolerances[i] &&
                Conflict(sink, FirstSpurConflict + k, victim.frequency, source.frequency))
                return true;
        }
        return false;
    };
    for (int k = 0; k < SpurListCount; ++k) {
        if (spurConflict(channel, other, k) || spurConflict(other, channel, k))
            return true;
    }
    return false;
}

ZarvoFC::Ordered ZarvoFC::Order(const ChannelEntry& channel, const ChannelEntry& other, const ChannelEntry& second)
{
    // other's frequency is never above second's.
    Ordered o{channel.frequency < other.frequency ? &channel : &other, nullptr, nullptr};
    if (channel.frequency > second.frequency) {
        o.Q = &second;
        o.S = &channel;
    } else {
        o.S = &second;
        o.Q = channel.frequency >= other.frequency ? &channel : &other;
    }
    return o;
}

bool ZarvoFC::TwoTransmitterConflicts(const Ordered& o, std::vector<ConflictRecord>* sink)
{
    const int64_t p = o.P->frequency;
    const int64_t q = o.Q->frequency;
    const int64_t s = o.S->frequency;
    const bool belowP = s < HighFilterEdge(*o.P);
    const bool aboveS = p > LowFilterEdge(*o.S);
    // Products (m + 2)Q - (m + 1)S near P and (m + 2)Q - (m + 1)P near S:
    // orders 3, 5, 7 and 9.
    for (int m = 0; m < 4; ++m) {
        if (belowP && std::llabs((m + 2) * q - (m + 1) * s - p) < o.P->request->rule->intermodSpacing[m] &&
            Conflict(sink, FirstTwoTransmitterConflict + m, o.P->frequency, o.Q->frequency, o.S->frequency))
            return true;
        if (aboveS && std::llabs((m + 2) * q - (m + 1) * p - s) < o.S->request->rule->intermodSpacing[m] &&
            Conflict(sink, FirstTwoTransmitterConflict + m, o.S->frequency, o.Q->frequency, o.P->frequency))
            return true;
    }
    return false;
}

bool ZarvoFC::ThreeTransmitterConflicts(const Ordered& o, const ChannelEntry& third, std::vector<ConflictRecord>* sink)
{
    // P <= Q <= C <= D; at S's frequency the fourth channel is C.
    const ChannelEntry* P = o.P;
    const ChannelEntry* Q = o.Q;
    const ChannelEntry* C = third.frequency > o.S->frequency ? o.S : &third;
    const ChannelEntry* D = third.frequency > o.S->frequency ? &third : o.S;
    const int64_t p = P->frequency;
    const int64_t d = D->frequency;
    // |Q + C - D - P|, the same as |D + P - C - Q|.
    const int64_t s1 = std::llabs(int64_t(Q->frequency) + C->frequency - d - p);
    return (s1 < D->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*D) &&
            Conflict(sink, ThreeTransmitterConflict, D->frequency, Q->frequency, C->frequency, P->frequency)) ||
           (s1 < P->request->rule->threeTransmitterSpacing && d < HighFilterEdge(*P) &&
            Conflict(sink, ThreeTransmitterConflict, P->frequency, Q->frequency, C->frequency, D->frequency)) ||
           (s1 < Q->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*Q) && d < HighFilterEdge(*Q) &&
            Conflict(sink, ThreeTransmitterConflict, Q->frequency, D->frequency, P->frequency, C->frequency)) ||
           (s1 < C->request->rule->threeTransmitterSpacing && p > LowFilterEdge(*C) && d < HighFilterEdge(*C) &&
            Conflict(sink, ThreeTransmitterConflict, C->frequency, D->frequency, P->frequency, Q->frequency));
}

bool ZarvoFC::TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
                          std::vector<ConflictRecord>* sink) const
{
    if (sink)
        SpacingAndTvConflicts(channels, a, tvEntries, *sink);

    // Every product test holds a filter-edge condition of one channel V: the
    // channels involved then span less than V's reach below plus above its
    // frequency; two-transmitter products need only one side of it. A
    // three-transmitter product also needs the fourth channel within the
    // largest three-transmitter spacing of where it balances the sum. These
    // bound the channels worth visiting in the ascending list.
    int64_t reach = 0;
    int64_t reach2 = 0;
    int64_t spacing3 = 0;
    bool anySpurs = false;
    const BandInfo* lastBand = nullptr;
    for (const ChannelEntry& c : channels) {
        const int64_t above = std::max<int64_t>(HighFilterEdge(c) - c.frequency, 0);
        const int64_t below = std::max<int64_t>(c.frequency - LowFilterEdge(c), 0);
        reach = std::max(reach, above + below);
        reach2 = std::max(reach2, std::max(above, below));
        spacing3 = std::max<int64_t>(spacing3, c.request->rule->threeTransmitterSpacing);
        if (c.request->band != lastBand) {
            lastBand = c.request->band;
            for (const std::vector<Spur>& spurs : lastBand->spurs)
                anySpurs = anySpurs || !spurs.empty();
        }
    }
    const Occupancy occupancy(channels);

    const ChannelEntry& channel = channels[a];
    const int64_t f0 = channel.frequency;
    const size_t count = channels.size();
    for (size_t idx = 0; idx < count; ++idx) {
        const ChannelEntry& other = channels[idx];
        if (anySpurs && SpurConflicts(channel, other, sink))
            return true;
        if (idx == a || std::llabs(other.frequency - f0) >= reach)
            continue;

        const size_t jEnd = FirstAbove(channels, idx, std::min<int64_t>(f0, other.frequency) + reach - 1);
        for (size_t j = idx + 1; j < jEnd; ++j) {
            if (j == a)
                continue;
            const Ordered o = Order(channel, other, channels[j]);
            const int64_t p = o.P->frequency;
            const int64_t q = o.Q->frequency;
            const int64_t s = o.S->frequency;
            if (s - p < reach2 && TwoTransmitterConflicts(o, sink))
                return true;

            if (spacing3 <= 0)
                continue;
            // A fourth channel t at or below S balances at S + P - Q, one
            // above S at Q + S - P; in list order the first kind comes first.
            const int64_t below = s + p - q;
            const int64_t above = q + s - p;
            const int64_t windows[2][2] = {{below - spacing3, std::min(below + spacing3, s + 1)},
                                           {std::max(above - spacing3, s), std::min(above + spacing3, p + reach)}};
            size_t k = j + 1;
            for (const auto& window : windows) {
                if (!occupancy.MayHold(window[0], window[1]))
                    continue;
                for (k = FirstAbove(channels, k, window[0]); k < count && channels[k].frequency < window[1]; ++k) {
                    if (k != a && ThreeTransmitterConflicts(o, channels[k], sink))
                        return true;
                }
            }
        }
    }
    return false;
}

Report ZarvoFC::BuildReport(const std::vector<ConflictRecord>& records) const
{
    const std::unique_ptr<ConflictReport> report = NewReport();
    report->Add(records);
    ReportCollector collector;
    report->Write(collector);
    return collector.Take();
}
}
