// The synthesis experiments: candidate lists, the random greedy placement and
// the pruning of candidates by each placed channel. Candidates are built once
// per task and kept as bit sets over that list, so an experiment starts with a
// copy and removes candidates without moving any.
#include "ZarvoFC.h"

#include "KelmoratException.h"

#include <algorithm>
#include <limits>

namespace Kelmor
{
namespace
{
// A request's candidate list ends here (a 1 kHz grid over 1 GHz); two draws
// reach every position of such a list.
constexpr size_t MaxCandidates = size_t(1) << 20;
// One draw gives 15 bits; longer lists take a second draw.
constexpr size_t SingleDrawPositions = 32768;

// A channel as the intermodulation ranges see it: its frequency, the filter
// edges and three-transmitter spacing of its request, and the request.
struct Point
{
    int64_t f = 0;
    int64_t low = 0;
    int64_t high = 0;
    int64_t spacing3 = 0;
    const RequestEntry* request = nullptr;

    int64_t LowEdge() const { return low; }
    int64_t HighEdge() const { return high; }
    int64_t Spacing(int m) const { return request->rule->intermodSpacing[size_t(m - 1)]; }
    int64_t ThreeTransmitterSpacing() const { return spacing3; }
};

Point PointOf(const ChannelEntry& channel)
{
    return Point{channel.frequency, ZarvoFC::LowFilterEdge(channel), ZarvoFC::HighFilterEdge(channel),
                 channel.request->rule->threeTransmitterSpacing, channel.request};
}

int64_t Positive(int64_t value)
{
    return value > 0 ? value : 0;
}


// A request whose new channel would be the victim: its filter and spacing.
struct Victim
{
    CandidateSet* set = nullptr;
    const RequestEntry* request = nullptr;
    bool tracking = false;
    int64_t lowest = 0; // the band's
    int64_t highest = 0;
    int64_t edgeLow = 0;
    int64_t edgeHigh = 0;
    int64_t spacing3 = 0;
    // How far apart three channels may lie for a product around x2, and
    // around x1 or x3, to reach it.
    int64_t middleReach = 0;
    int64_t outerReach = 0;

    int64_t LowEdge(int64_t v) const { return (tracking ? v : lowest) + edgeLow; }
    int64_t HighEdge(int64_t v) const { return (tracking ? v : highest) + edgeHigh; }
};

// The first index of an ascending list whose frequency is not below value.
size_t IndexOf(const std::vector<ChannelEntry>& working, int64_t value)
{
    return size_t(std::lower_bound(working.begin(), working.end(), value,
                                   [](const ChannelEntry& c, int64_t v) { return c.frequency < v; }) -
                  working.begin());
}

// Two-transmitter products of order 2m + 1 whose victim is L or H. The order
// is a template argument so that the divisions are by constants.
template <int m, typename Remove>
void VictimPairRanges(const Point& L, const Point& H, const Remove& remove)
{
    constexpr int n = m + 1;
    // The new channel between L and H, victim H, then victim L.
    if (H.LowEdge() < L.f) {
        const int64_t c = (m * L.f + H.f) / n;
        const int64_t h = H.Spacing(m) / n;
        remove(c - h, c + h);
    }
    if (m >= 2 && H.f < L.HighEdge()) {
        const int64_t c = (L.f + m * H.f) / n;
        const int64_t h = L.Spacing(m) / n;
        remove(c - h, c + h);
    }
    // The new channel below L, victim H; above H, victim L.
    {
        const int64_t c = (n * L.f - H.f) / m;
        const int64_t h = H.Spacing(m) / m;
        if (H.LowEdge() < c + h)
            remove(std::max(c - h, H.LowEdge()), c + h);
    }
    {
        const int64_t c = (n * H.f - L.f) / m;
        const int64_t h = L.Spacing(m) / m;
        if (c - h < L.HighEdge())
            remove(c - h, std::min(c + h, L.HighEdge()));
    }
}

// Two-transmitter products of order 2m + 1 of L and H whose victim would be
// a new channel of request q.
template <int m>
void RequestPairRanges(const Point& L, const Point& H, const Victim& q)
{
    constexpr int n = m + 1;
    const int64_t s = q.request->rule->intermodSpacing[m - 1];
    {
        const int64_t c = n * L.f - m * H.f;
        const int64_t w = q.HighEdge(c);
        const int64_t lo = std::max(c + m * (H.f - w), c - s);
        if (H.f < w + s && lo <= c + s)
            q.set->RemoveRange(RemovalRange{lo, c + s});
    }
    {
        const int64_t c = n * H.f - m * L.f;
        const int64_t w = q.LowEdge(c);
        const int64_t hi = std::min(c + m * (L.f - w), c + s);
        if (w - s < L.f && c - s <= hi)
            q.set->RemoveRange(RemovalRange{c - s, hi});
    }
}

// The union of removal ranges that contain one point is one range: they are
// gathered and removed at once; the others are removed as they come.
class Around
{
public:
    explicit Around(int64_t point)
        : m_point(point)
    {
    }

    template <typename Remove>
    void Add(int64_t lo, int64_t hi, const Remove& remove)
    {
        if (!(lo < m_point && m_point < hi)) {
            remove(lo, hi);
        } else if (m_hi < m_lo) {
            m_lo = lo;
            m_hi = hi;
        } else {
            m_lo = std::min(m_lo, lo);
            m_hi = std::max(m_hi, hi);
        }
    }

    template <typename Remove>
    void Flush(const Remove& remove) const
    {
        if (m_lo < m_hi)
            remove(m_lo, m_hi);
    }

    // Whether the gathered range holds (lo, hi).
    bool Covers(int64_t lo, int64_t hi) const { return m_lo < m_hi && m_lo <= lo && hi <= m_hi; }

private:
    int64_t m_point;
    int64_t m_lo = 0;
    int64_t m_hi = -1;
};

// Calls visit(L, H) for every other channel y of the ascending working list
// closer to x than reach: the lower and the higher of the two, where at one
// frequency both take x's request.
template <typename Visit>
void ForEachPair(const std::vector<ChannelEntry>& working, const std::vector<Point>& points, size_t x, int64_t reach,
                 Visit visit)
{
    const Point& X = points[x];
    const size_t yEnd = IndexOf(working, X.f + reach);
    for (size_t y = IndexOf(working, X.f - reach + 1); y < yEnd; ++y) {
        if (y == x)
            continue;
        const Point& Y = points[y];
        visit(Y.f < X.f ? Y : X, Y.f <= X.f ? X : Y);
    }
}

// Calls visit(A, B, C) for every channel pair y, z (z after y, neither x) of
// the ascending working list whose three frequencies with x's span less than
// reach, ordered A <= B <= C. At equal frequencies x's request goes first,
// then y's, then z's.
template <typename Visit>
void ForEachTriple(const std::vector<ChannelEntry>& working, const std::vector<Point>& points, size_t x,
                   int64_t reach, Visit visit)
{
    if (reach <= 0)
        return;
    const Point& X = points[x];
    const int64_t fx = X.f;
    const size_t yEnd = IndexOf(working, fx + reach);
    size_t zEnd = 0; // moves up with the lower of x and y
    for (size_t y = IndexOf(working, fx - reach + 1); y < yEnd; ++y) {
        if (y == x)
            continue;
        const Point& Y = points[y];
        const Point& A = Y.f < fx ? Y : X;
        while (zEnd < points.size() && points[zEnd].f < A.f + reach)
            ++zEnd;
        for (size_t z = y + 1; z < zEnd; ++z) {
            if (z == x)
                continue;
            const Point& Z = points[z];
            const Point& C = fx < Z.f ? Z : X;
            const int64_t middle = fx + Y.f + Z.f - A.f - C.f;
            const Point& B = middle == fx ? X : (middle == Y.f ? Y : Z);
            visit(A, B, C);
        }
    }
}

// The ranges in which two-transmitter products of X and another channel
// would fall on a new channel of a request.
void RemoveRequestPairRanges(const Victim& victim, const std::vector<ChannelEntry>& working,
                             const std::vector<Point>& points, size_t x)
{
    // With a tracking filter a product reaches the new channel only from a
    // pair closer than the filter's reach plus the spacing; with a fixed one
    // every pair counts.
    const RuleInfo& rule = *victim.request->rule;
    const int64_t pairSpacing = *std::max_element(rule.intermodSpacing.begin(), rule.intermodSpacing.end());
    const int64_t pairReach = victim.tracking ? std::max(Positive(victim.edgeHigh), Positive(-victim.edgeLow)) +
                                                    Positive(pairSpacing) + 1
                                              : std::numeric_limits<int32_t>::max() * int64_t(2);
    ForEachPair(working, points, x, pairReach, [&victim](const Point& L, const Point& H) {
        RequestPairRanges<1>(L, H, victim);
        RequestPairRanges<2>(L, H, victim);
        RequestPairRanges<3>(L, H, victim);
        RequestPairRanges<4>(L, H, victim);
    });
}
}

std::vector<int32_t> ZarvoFC::BuildCandidates(const RequestEntry& request) const
{
    const BandInfo& band = *request.band;
    std::vector<int32_t> candidates;
    if (!band.frequencies.empty()) {
        candidates.assign(band.frequencies.begin(),
                          band.frequencies.begin() + std::ptrdiff_t(std::min(band.frequencies.size(), MaxCandidates)));
    } else if (band.tuningStep > 0) {
        // A range's high end is never a candidate. Without a step there is no grid.
        for (const FrequencyRange& range : band.ranges) {
            for (int64_t f = range.low; f < range.high && candidates.size() < MaxCandidates; f += band.tuningStep)
                candidates.push_back(int32_t(f));
        }
    }
    // Ranges out of order would leave the list unsorted, and every later step
    // searches it.
    if (!std::is_sorted(candidates.begin(), candidates.end()))
        std::sort(candidates.begin(), candidates.end());

    const int64_t width = m_continent->ChannelWidth();
    for (const TvEntry& tv : m_tvEntries) {
        const int64_t start = m_continent->ChannelStart(tv.channel);
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](int32_t c) { return start <= c && c <= start + width; }),
                         candidates.end());
    }
    if (m_userList) {
        const std::vector<int32_t>& allowed = m_userList->values;
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](int32_t c) { return !std::binary_search(allowed.begin(), allowed.end(), c); }),
                         candidates.end());
    }
    return candidates;
}

size_t ZarvoFC::DrawPosition(size_t count)
{
    if (count <= SingleDrawPositions)
        return size_t(m_random.Next()) % count;
    const size_t high = size_t(m_random.Next());
    return ((high << 15) | size_t(m_random.Next())) % count;
}

bool KeepResult(std::vector<std::vector<ChannelEntry>>& kept, const std::vector<ChannelEntry>& working,
                int32_t results)
{
    bool changed = false;
    auto fewer = std::find_if(kept.begin(), kept.end(),
                              [&working](const std::vector<ChannelEntry>& r) { return r.size() < working.size(); });
    if (fewer != kept.end()) {
        kept.insert(fewer, working);
        changed = true;
    } else if (int64_t(kept.size()) < results) {
        kept.push_back(working);
        changed = true;
    }
    if (int64_t(kept.size()) > std::max<int64_t>(results, 1))
        kept.pop_back();
    return changed;
}

int32_t ZarvoFC::Synthesize(int32_t results, std::vector<SeriesRequest>& seriesRequests, int32_t& channels,
                            int32_t& best)
{
    if (!m_initialized)
        throw KelmoratException("ZarvoFC::Synthesize()  Did not call Initialize()");

    PrepareCandidates();
    for (RequestEntry& request : m_requests)
        request.placedCount = 0;
    std::vector<ChannelEntry> working = m_channels;
    for (size_t x = 0; x < working.size(); ++x)
        PruneCandidates(0, working, x);

    int32_t draws = 0;
    for (size_t i = 0; i < m_requests.size(); ++i) {
        RequestEntry& request = m_requests[i];
        while (request.placedCount < request.requestedCount && CandidateCount(i) > 0) {
            const size_t position = DrawPosition(CandidateCount(i));
            ++draws;
            const int32_t frequency = Candidate(i, position);
            auto place = std::lower_bound(working.begin(), working.end(), frequency,
                                          [](const ChannelEntry& c, int32_t f) { return c.frequency < f; });
            place = working.insert(place, ChannelEntry{frequency, &request, int32_t(working.size() + 1)});
            const size_t x = size_t(place - working.begin());
            if (!TestChannel(working, x, m_tvEntries, nullptr)) {
                ++request.placedCount;
                PruneCandidates(i, working, x);
            } else {
                working.erase(place);
                RemoveCandidate(i, position);
            }
        }
    }

    if (KeepResult(m_keptResults, working, results)) {
        for (SeriesRequest& series : seriesRequests)
            series.results.assign(m_keptResults.size(), std::vector<int32_t>());
        for (size_t m = 0; m < m_keptResults.size(); ++m) {
            for (const ChannelEntry& channel : m_keptResults[m]) {
                const size_t request = size_t(channel.request - m_requests.data());
                if (channel.placement != 0 && request < seriesRequests.size())
                    seriesRequests[request].results[m].push_back(channel.frequency);
            }
        }
    }
    channels = int32_t(working.size());
    best = m_keptResults.empty() ? 0 : int32_t(m_keptResults.front().size());
    return draws;
}

void ZarvoFC::PrepareCandidates()
{
    if (!m_candidatesBuilt) {
        m_candidatePools.clear();
        for (const RequestEntry& request : m_requests)
            m_candidatePools.emplace_back(BuildCandidates(request));
        m_candidateSets.assign(m_requests.size(), CandidateSet());
        m_candidatesBuilt = true;
    }
    for (size_t i = 0; i < m_requests.size(); ++i)
        m_candidateSets[i].Reset(m_candidatePools[i]);
}

size_t ZarvoFC::CandidateCount(size_t request) const
{
    return m_candidateSets[request].Count();
}

int32_t ZarvoFC::Candidate(size_t request, size_t position) const
{
    return m_candidatePools[request].Frequency(m_candidateSets[request].Select(position));
}

void ZarvoFC::RemoveCandidate(size_t request, size_t position)
{
    CandidateSet& set = m_candidateSets[request];
    set.RemoveSlot(set.Select(position));
}

void ZarvoFC::PruneCandidates(size_t first, const std::vector<ChannelEntry>& working, size_t x)
{
    // The requests with candidates left, and the frequencies they span;
    // ranges outside them are dropped at once.
    std::vector<Victim> victims;
    int64_t lowest = 0;
    int64_t highest = -1;
    for (size_t q = first; q < m_requests.size(); ++q) {
        if (m_candidateSets[q].Count() == 0)
            continue;
        const CandidatePool& pool = m_candidatePools[q];
        lowest = victims.empty() ? pool.Lowest() : std::min<int64_t>(lowest, pool.Lowest());
        highest = std::max<int64_t>(highest, pool.Highest());
        const RequestEntry& request = m_requests[q];
        Victim victim{&m_candidateSets[q],           &request,
                      request.band->trackingFilter,  request.band->lowestFrequency,
                      request.band->highestFrequency, request.rule->edgeLow,
                      request.rule->edgeHigh,         request.rule->threeTransmitterSpacing};
        // How far apart three channels may lie (derived from the conditions
        // of the ranges; with a fixed filter also from where the candidates lie).
        const int64_t s3 = victim.spacing3;
        if (victim.tracking) {
            victim.middleReach = victim.edgeHigh - victim.edgeLow;
            victim.outerReach = std::max(victim.edgeHigh + s3, s3 - victim.edgeLow);
        } else {
            const int64_t bandHigh = victim.HighEdge(0);
            const int64_t bandLow = victim.LowEdge(0);
            victim.middleReach = bandHigh - bandLow;
            victim.outerReach = std::max(bandHigh - pool.Lowest() + 2 * s3, pool.Highest() - bandLow + 2 * s3);
        }
        victims.push_back(victim);
    }
    if (victims.empty())
        return;

    // Ranges whose victim is a channel of the list do not depend on the
    // request pruned: computed once and taken from all of them.
    auto share = [&victims, lowest, highest](int64_t lo, int64_t hi) {
        if (hi - lo < 2 || hi <= lowest || lo >= highest)
            return;
        for (const Victim& victim : victims)
            victim.set->RemoveRange(RemovalRange{lo, hi});
    };

    // Each range with a listed victim V needs the channels to span less than
    // V's filter reach above and below plus its spacing (each condition of a
    // range bounds the span by part of it; divisions add 1). Ranges around
    // x1 and x3 of three transmitters test one filter edge only: they need
    // less than the reach on one side plus the spacing.
    std::vector<Point> points;
    points.reserve(working.size());
    int64_t reach = 0;
    int64_t sideReach = 0;
    for (const ChannelEntry& channel : working) {
        const Point point = PointOf(channel);
        const RuleInfo& rule = *channel.request->rule;
        const int64_t spacing =
            std::max(point.spacing3, int64_t(*std::max_element(rule.intermodSpacing.begin(), rule.intermodSpacing.end())));
        const int64_t above = Positive(point.high - point.f);
        const int64_t below = Positive(point.f - point.low);
        reach = std::max(reach, above + below + Positive(spacing) + 1);
        sideReach = std::max(sideReach, std::max(above, below) + Positive(point.spacing3) + 1);
        points.push_back(point);
    }

    // Two transmitters.
    const Point& X = points[x];
    ForEachPair(working, points, x, reach, [&share](const Point& L, const Point& H) {
        VictimPairRanges<1>(L, H, share);
        VictimPairRanges<2>(L, H, share);
        VictimPairRanges<3>(L, H, share);
        VictimPairRanges<4>(L, H, share);
    });
    const int64_t spacingX = X.request->rule->channelSpacing;
    int64_t widest = reach;
    for (const Victim& victim : victims) {
        const int64_t spacing = victim.request->rule->channelSpacing;
        victim.set->RemoveRange(RemovalRange{X.f - spacing, X.f + spacing});
        victim.set->RemoveRange(RemovalRange{X.f - spacingX, X.f + spacingX});
        RemoveRequestPairRanges(victim, working, points, x);
        widest = std::max({widest, victim.middleReach, victim.outerReach});
    }

    // Three transmitters.
    ForEachTriple(working, points, x, widest, [&](const Point& A, const Point& B, const Point& C) {
        const int64_t span = C.f - A.f;
        const int64_t x1 = A.f + B.f - C.f;
        const int64_t x2 = A.f + C.f - B.f;
        const int64_t x3 = B.f + C.f - A.f;
        // Ranges around one point that contain it make one range; those
        // around x2 share their centre, so the widest covers the others.
        Around around1(x1);
        Around around3(x3);
        int64_t x2Half = -1;
        if (span < reach) {
            const bool outer = span < sideReach;
            const Point* listed[3] = {&A, &B, &C};
            for (int v = 0; v < 3; ++v) {
                const Point& V = *listed[v];
                const int64_t s = V.spacing3;
                // As the table has it: victim A is not tested against its low
                // edge around x2 and x3, victim C not against its high edge
                // around x1 and x2.
                const bool aboveLow = v == 0 || V.low < A.f;
                const bool belowHigh = v == 2 || C.f < V.high;
                if (outer && V.low < x1 + s && belowHigh)
                    around1.Add(std::max(x1 - s, V.low), x1 + s, share);
                if (aboveLow && belowHigh)
                    x2Half = std::max(x2Half, s);
                if (outer && aboveLow && x3 - s < V.high)
                    around3.Add(x3 - s, std::min(x3 + s, V.high), share);
            }
            around1.Flush(share);
            around3.Flush(share);
            if (x2Half >= 0)
                share(x2 - x2Half, x2 + x2Half);
        }

        // The new channel as the victim.
        for (const Victim& victim : victims) {
            const bool middle = span < victim.middleReach;
            const bool outer = span < victim.outerReach;
            const int64_t s = victim.spacing3;
            if (outer) {
                const int64_t w = victim.HighEdge(x1);
                const int64_t lo = std::max(x1 + C.f - w, x1 - s);
                if (C.f < w + s && !around1.Covers(lo, x1 + s))
                    victim.set->RemoveRange(RemovalRange{lo, x1 + s});
            }
            if (middle) {
                const int64_t wl = victim.LowEdge(x2);
                const int64_t wh = victim.HighEdge(x2);
                const int64_t lo = std::max(x2 + C.f - wh, x2 - s);
                const int64_t hi = std::min(x2 + A.f - wl, x2 + s);
                // Nothing to do inside the range taken around x2 already.
                const bool covered = x2Half >= 0 && x2 - x2Half <= lo && hi <= x2 + x2Half;
                if (C.f < wh + s && wl - s < A.f && lo <= hi && !covered)
                    victim.set->RemoveRange(RemovalRange{lo, hi});
            }
            if (outer) {
                const int64_t w = victim.LowEdge(x3);
                const int64_t hi = std::min(x3 + A.f - w, x3 + s);
                if (w - s < A.f && !around3.Covers(x3 - s, hi))
                    victim.set->RemoveRange(RemovalRange{x3 - s, hi});
            }
        }
    });
}
}
