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

// The orders of two-transmitter products that some channel of a list checks,
// with the largest spacing of each among the channels: a cheap first test
// of whether a triple can have a product near a channel, without a branch
// per order (most triples have none, in no pattern a branch could learn).
class TwoTransmitterScreen
{
public:
    void Add(const RuleInfo& rule)
    {
        for (size_t m = 0; m < 4; ++m) {
            const int64_t spacing = rule.intermodSpacing[m];
            if (spacing > 0 && uint64_t(2 * spacing - 1) > m_width[m]) {
                // |x| < spacing is x + spacing - 1 in [0, 2 spacing - 2].
                m_shift[m] = spacing - 1;
                m_width[m] = uint64_t(2 * spacing - 1);
                m_orders = std::max(m_orders, m + 1);
            }
        }
    }

    // Whether a product of channels p <= q <= s may lie near P or S.
    bool MayHold(int64_t p, int64_t q, int64_t s) const
    {
        // From one order to the next the products move by q - s (near P)
        // and q - p (near S); both start at the third order's 2q - p - s.
        // Orders above the highest one checked are left out (a branch the
        // same way for every triple).
        const int64_t third = 2 * q - p - s;
        bool may = Near(third, 0);
        int64_t nearP = third;
        int64_t nearS = third;
        for (size_t m = 1; m < m_orders; ++m) {
            nearP += q - s;
            nearS += q - p;
            may = may | Near(nearP, m) | Near(nearS, m);
        }
        return may;
    }

private:
    // An order no channel checks has width 0 and is never near.
    bool Near(int64_t product, size_t m) const { return uint64_t(product + m_shift[m]) < m_width[m]; }

    std::array<int64_t, 4> m_shift{};
    std::array<uint64_t, 4> m_width{};
    size_t m_orders = 1;
};

// The first channel of every stretch of frequencies from `base` on (eight
// stretches per channel, at most 4096) in an ascending channel list: a
// window of frequencies is mostly seen to hold no channel without a search,
// and a search starts next to its answer.
class ChannelBuckets
{
public:
    // Windows looked at lie from base to `top`.
    ChannelBuckets(const std::vector<ChannelEntry>& channels, int64_t base, int64_t top)
        : m_base(base)
    {
        const size_t count = channels.size();
        size_t buckets = 64;
        while (buckets < 8 * count && buckets < MaxBuckets)
            buckets *= 2;
        while (top > base && (uint64_t(top - base) >> m_shift) >= buckets)
            ++m_shift;
        m_last = buckets;
        std::fill(m_first.begin(), m_first.begin() + std::ptrdiff_t(buckets + 2), uint32_t(count));
        for (size_t i = count; i-- > 0;)
            m_first[Bucket(channels[i].frequency)] = uint32_t(i);
        for (size_t b = buckets; b-- > 0;)
            m_first[b] = std::min(m_first[b], m_first[b + 1]);
    }

    // The channels with lo < frequency < hi lie from First(lo) to before
    // End(hi).
    size_t First(int64_t lo) const { return m_first[Bucket(lo)]; }
    size_t End(int64_t hi) const { return m_first[Bucket(hi) + 1]; }
    // Whether a channel from `from` on may have lo < frequency < hi.
    bool MayHold(size_t from, int64_t lo, int64_t hi) const { return std::max(from, First(lo)) < End(hi); }

private:
    static constexpr size_t MaxBuckets = 4096;

    // The windows of the channel test lie from base to the top; a value
    // outside (none is) would read the last bucket.
    size_t Bucket(int64_t value) const { return std::min(size_t(uint64_t(value - m_base) >> m_shift), m_last); }

    // Filled up to the bucket count, plus two holding the channel count.
    std::array<uint32_t, MaxBuckets + 2> m_first;
    int64_t m_base = 0;
    size_t m_last = 0;
    int m_shift = 0;
};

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
    TwoTransmitterScreen screen;
    int64_t spacing3 = 0;
    bool anySpurs = false;
    const BandInfo* lastBand = nullptr;
    const RuleInfo* lastRule = nullptr;
    for (const ChannelEntry& c : channels) {
        const int64_t above = std::max<int64_t>(HighFilterEdge(c) - c.frequency, 0);
        const int64_t below = std::max<int64_t>(c.frequency - LowFilterEdge(c), 0);
        reach = std::max(reach, above + below);
        reach2 = std::max(reach2, std::max(above, below));
        if (c.request->rule != lastRule) {
            lastRule = c.request->rule;
            screen.Add(*lastRule);
            spacing3 = std::max<int64_t>(spacing3, lastRule->threeTransmitterSpacing);
        }
        if (c.request->band != lastBand) {
            lastBand = c.request->band;
            for (const std::vector<Spur>& spurs : lastBand->spurs)
                anySpurs = anySpurs || !spurs.empty();
        }
    }
    // The windows for a fourth channel lie from the lowest channel less the
    // spacing to the top of the span above the highest plus the spacing.
    const int64_t lowest = channels.front().frequency;
    const int64_t highest = channels.back().frequency;
    const ChannelBuckets buckets(channels, lowest - spacing3, 2 * highest - lowest + spacing3 + 1);

    const bool withThree = spacing3 > 0;

    const ChannelEntry* const list = channels.data();
    const ChannelEntry& channel = channels[a];
    const int64_t f0 = channel.frequency;
    const size_t count = channels.size();
    const size_t firstFromF0 = FirstAbove(channels, 0, f0 - 1);
    for (size_t idx = 0; idx < count; ++idx) {
        const ChannelEntry& other = channels[idx];
        if (anySpurs && SpurConflicts(channel, other, sink))
            return true;
        if (idx == a || std::llabs(other.frequency - f0) >= reach)
            continue;

        const size_t jEnd = FirstAbove(channels, idx, std::min<int64_t>(f0, other.frequency) + reach - 1);
        const int64_t fi = other.frequency;
        const int64_t distance = std::llabs(f0 - fi);
        // The products of the triple (a, idx, j) and its fourth channels, in
        // the order of the rules: only for the triples the screens below
        // let through.
        const auto testTriple = [&](size_t j, bool two, bool three) {
            const Ordered o = Order(channel, other, list[j]);
            if (two && TwoTransmitterConflicts(o, sink))
                return true;
            if (!three)
                return false;
            const int64_t p = o.P->frequency;
            const int64_t q = o.Q->frequency;
            const int64_t s = o.S->frequency;
            // A fourth channel t at or below S balances at S + P - Q, one
            // above S at Q + S - P; in list order the first kind comes first.
            const int64_t below = s + p - q;
            const int64_t above = q + s - p;
            const int64_t windows[2][2] = {{below - spacing3, std::min(below + spacing3, s + 1)},
                                           {std::max(above - spacing3, s), std::min(above + spacing3, p + reach)}};
            size_t k = j + 1;
            for (const auto& window : windows) {
                if (!buckets.MayHold(k, window[0], window[1]))
                    continue;
                for (k = FirstAbove(channels, std::max(k, buckets.First(window[0])), window[0]);
                     k < count && list[k].frequency < window[1]; ++k) {
                    if (k != a && ThreeTransmitterConflicts(o, list[k], sink))
                        return true;
                }
            }
            return false;
        };

        // Most triples have no product and no fourth channel where one would
        // balance them: told from frequencies alone and without a branch,
        // before the channels are ordered with their requests. In both
        // stretches of j, Q + S - P is f(j) + |f0 - f(idx)|.
        // Below f0: f(idx) <= f(j) < f0, so P = f(idx), Q = f(j), S = f0.
        const size_t jMiddle = std::min(jEnd, std::max(idx + 1, firstFromF0));
        const bool spanBelow = f0 - fi < reach2;
        for (size_t j = idx + 1; j < jMiddle; ++j) {
            const int64_t fj = list[j].frequency;
            const bool two = spanBelow & screen.MayHold(fi, fj, f0);
            bool three = false;
            if (withThree) {
                const int64_t below = f0 + fi - fj;
                const int64_t above = fj + distance;
                three = buckets.MayHold(j + 1, below - spacing3, below + spacing3) |
                        buckets.MayHold(j + 1, above - spacing3, above + spacing3);
            }
            if ((two | three) && testTriple(j, two, three))
                return true;
        }
        // From f0 up: P and Q are f0 and f(idx) in order and S = f(j); then
        // S + P - Q is f(j) - |f0 - f(idx)|, where no later channel can be
        // unless f0 and f(idx) are closer than the spacing.
        const int64_t p = std::min(f0, fi);
        const int64_t q = std::max(f0, fi);
        const bool belowToo = distance < spacing3;
        for (size_t j = std::max(jMiddle, idx + 1); j < jEnd; ++j) {
            const int64_t fj = list[j].frequency;
            const bool two = (fj - p < reach2) & screen.MayHold(p, q, fj);
            bool three = false;
            if (withThree) {
                const int64_t above = fj + distance;
                three = buckets.MayHold(j + 1, above - spacing3, above + spacing3);
                if (belowToo) {
                    const int64_t below = fj - distance;
                    three = three | buckets.MayHold(j + 1, below - spacing3, below + spacing3);
                }
            }
            if ((two | three) && j != a && testTriple(j, two, three))
                return true;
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
