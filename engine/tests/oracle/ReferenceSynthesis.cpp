// The reference synthesis candidates: a sorted list per request, rebuilt for
// every experiment; each placed channel removes its ranges from the list of
// every request still to be filled, one range at a time, with the ranges
// computed afresh for each request.
#include "ReferenceFC.h"

#include <algorithm>

namespace Kelmor
{
namespace
{
// Removes every candidate c with lo < c < hi.
void RemoveRange(std::vector<int32_t>& candidates, int64_t lo, int64_t hi)
{
    // A range whose ends meet or cross removes nothing. The ends are int64_t, so a frequency minus
    // a spacing can go below zero or past the int32_t range without wrapping.
    if (lo >= hi)
        return;
    // first is the first candidate above lo, and last is the first at or above hi, so neither end
    // is removed. For candidates {10, 20, 30} with lo 10 and hi 30, only 20 goes. Both searches
    // need the list sorted in ascending order.
    const auto first = std::upper_bound(candidates.begin(), candidates.end(), lo,
                                        [](int64_t v, int32_t c) { return v < c; });
    const auto last = std::lower_bound(candidates.begin(), candidates.end(), hi,
                                       [](int32_t c, int64_t v) { return c < v; });
    if (first < last)
        candidates.erase(first, last);
}

// A frequency with the request whose rule and filter apply to it.
struct Tx
{
    int64_t f;
    // Not owned: it points at a ChannelEntry's request or at q and must outlive the Tx.
    const RequestEntry* r;
};

int64_t LowEdge(const Tx& t)
{
    return ZarvoFC::LowFilterEdge(*t.r, t.f);
}

int64_t HighEdge(const Tx& t)
{
    return ZarvoFC::HighFilterEdge(*t.r, t.f);
}

// Spacing of order 2m + 1 (m = 1 third ... 4 ninth).
int64_t OrderSpacing(const RequestEntry& r, int m)
{
    // intermodSpacing has one entry per order at index m − 1, so m must be 1 to 4, as the loops
    // below keep it.
    return r.rule->intermodSpacing[size_t(m - 1)];
}
}

void ReferenceFC::PrepareCandidates()
{
    // Each list is rebuilt whole from BuildCandidates, so whatever earlier pruning or
    // RemoveCandidate took out comes back.
    for (RequestEntry& request : m_requests)
        request.candidates = BuildCandidates(request);
}

size_t ReferenceFC::CandidateCount(size_t request) const
{
    return m_requests[request].candidates.size();
}

int32_t ReferenceFC::Candidate(size_t request, size_t position) const
{
    return m_requests[request].candidates[position];
}

void ReferenceFC::RemoveCandidate(size_t request, size_t position)
{
    std::vector<int32_t>& candidates = m_requests[request].candidates;
    // Erasing shifts the later candidates down, so each position after the removed one drops by
    // one.
    candidates.erase(candidates.begin() + std::ptrdiff_t(position));
}

void ReferenceFC::PruneCandidates(size_t first, const std::vector<ChannelEntry>& working, size_t x)
{
    const ChannelEntry& X = working[x];
    // Only requests from first on are pruned. Lists of earlier requests keep every candidate they
    // had.
    for (size_t q = first; q < m_requests.size(); ++q) {
        RequestEntry& request = m_requests[q];
        const int64_t spacingQ = request.rule->channelSpacing;
        const int64_t spacingX = X.request->rule->channelSpacing;
        // X is cleared by both spacings, q's and that of X's own request, so the wider one
        // decides. With X at 1000 and spacings 25 and 50, candidates 951 to 1049 go.
        RemoveRange(request.candidates, int64_t(X.frequency) - spacingQ, int64_t(X.frequency) + spacingQ);
        RemoveRange(request.candidates, int64_t(X.frequency) - spacingX, int64_t(X.frequency) + spacingX);
        RemoveIntermodRanges(working, x, request);
    }
}

void ReferenceFC::RemoveIntermodRanges(const std::vector<ChannelEntry>& working, size_t x, RequestEntry& q) const
{
    std::vector<int32_t>& candidates = q.candidates;
    const ChannelEntry& X = working[x];
    auto lowEdgeQ = [&q](int64_t v) { return LowFilterEdge(q, v); };
    auto highEdgeQ = [&q](int64_t v) { return HighFilterEdge(q, v); };

    for (size_t y = 0; y < working.size(); ++y) {
        if (y == x)
            continue;
        const ChannelEntry& Y = working[y];
        Tx L{0, nullptr};
        Tx H{0, nullptr};
        // L and H are the lower and higher of X and Y. Equal frequencies take X for both.
        if (X.frequency == Y.frequency) {
            L = Tx{X.frequency, X.request};
            H = Tx{X.frequency, X.request};
        } else if (X.frequency < Y.frequency) {
            L = Tx{X.frequency, X.request};
            H = Tx{Y.frequency, Y.request};
        } else {
            L = Tx{Y.frequency, Y.request};
            H = Tx{X.frequency, X.request};
        }

        // For each order 2m + 1 (3, 5, 7, 9), n = m + 1 is the weight of the twice-counted
        // frequency in products n f1 − m f2.
        for (int m = 1; m <= 4; ++m) {
            const int64_t n = m + 1;
            // A: new channel between, victim H.
            if (LowEdge(H) < L.f) {
                // Here the new frequency f gives n f − m L = H. For m 1, L 100 and H 120, c is 110
                // and 2·110 − 100 = 120. The product moves n times as fast as f, so the half-width
                // is the spacing divided by n, truncated.
                const int64_t c = (m * L.f + H.f) / n;
                const int64_t h = OrderSpacing(*H.r, m) / n;
                RemoveRange(candidates, c - h, c + h);
            }
            // B: new channel between, victim L (not for the third order).
            if (m >= 2 && H.f < HighEdge(L)) {
                // n f − m H = L. For m 2, L 100 and H 130, c is 120 and 3·120 − 2·130 = 100.
                const int64_t c = (L.f + m * H.f) / n;
                const int64_t h = OrderSpacing(*L.r, m) / n;
                RemoveRange(candidates, c - h, c + h);
            }
            // C: new channel below L, victim H.
            {
                // n L − m f = H puts f below L. For m 1, L 100 and H 120, c is 80. The range is
                // clipped at H's low filter edge and skipped when it lies wholly below that edge.
                const int64_t c = (n * L.f - H.f) / m;
                const int64_t h = OrderSpacing(*H.r, m) / m;
                if (LowEdge(H) < c + h)
                    RemoveRange(candidates, std::max(c - h, LowEdge(H)), c + h);
            }
            // D: new channel above H, victim L.
            {
                // n H − m f = L puts f above H. The range is clipped at L's high filter edge.
                const int64_t c = (n * H.f - L.f) / m;
                const int64_t h = OrderSpacing(*L.r, m) / m;
                if (c - h < HighEdge(L))
                    RemoveRange(candidates, c - h, std::min(c + h, HighEdge(L)));
            }
            // E: the new channel is the victim of n L - m H.
            {
                // The product of L and H lands at c. The range c ± s has its low end raised by
                // m(H.f − W), with W taken as q's high filter edge at c, and it is skipped when
                // H.f is not below W + s or when lo passes hi.
                const int64_t c = n * L.f - m * H.f;
                const int64_t s = OrderSpacing(q, m);
                const int64_t W = highEdgeQ(c);
                const int64_t lo = std::max(c + m * (H.f - W), c - s);
                const int64_t hi = c + s;
                if (H.f < W + s && lo <= hi)
                    RemoveRange(candidates, lo, hi);
            }
            // F: the new channel is the victim of n H - m L.
            {
                // This mirrors E: the high end is lowered by m(W − L.f), with W taken as q's low
                // filter edge at c.
                const int64_t c = n * H.f - m * L.f;
                const int64_t s = OrderSpacing(q, m);
                const int64_t W = lowEdgeQ(c);
                const int64_t lo = c - s;
                const int64_t hi = std::min(c + m * (L.f - W), c + s);
                if (W - s < L.f && lo <= hi)
                    RemoveRange(candidates, lo, hi);
            }
        }

        // Each unordered pair of Y and Z other than X is taken once, with z after y.
        for (size_t z = y + 1; z < working.size(); ++z) {
            if (z == x)
                continue;
            const ChannelEntry& Z = working[z];
            const int64_t fx = X.frequency;
            const int64_t fy = Y.frequency;
            const int64_t fz = Z.frequency;
            // Taking a from X and Y and c from X and Z gives the least and greatest of the three
            // when fy ≤ fz, and b is the one left. On ties, X's request is chosen.
            const int64_t a = std::min(fx, fy);
            const int64_t c = std::max(fx, fz);
            const int64_t b = fx + fy + fz - a - c;
            const Tx A{a, a == fx ? X.request : Y.request};
            const Tx C{c, c == fx ? X.request : Z.request};
            const Tx B{b, b == fx ? X.request : (b == fy ? Y.request : Z.request)};
            // Each of x1, x2, x3 is a place where one of A, B, C lands on a sum-minus-one product
            // of the new channel and the other two. For victim A, B + C − f = A at x3. Each is
            // also the product of the three placed channels that the new channel may fall on.
            const int64_t x1 = A.f + B.f - C.f;
            const int64_t x2 = A.f + C.f - B.f;
            const int64_t x3 = B.f + C.f - A.f;
            // Each victim's range uses the three-transmitter spacing of its own request. s is the
            // spacing of request q, for when the new channel is the victim.
            const int64_t sA = A.r->rule->threeTransmitterSpacing;
            const int64_t sB = B.r->rule->threeTransmitterSpacing;
            const int64_t sC = C.r->rule->threeTransmitterSpacing;
            const int64_t s = q.rule->threeTransmitterSpacing;

            // Victim A.
            if (LowEdge(A) < x1 + sA && C.f < HighEdge(A))
                RemoveRange(candidates, std::max(x1 - sA, LowEdge(A)), x1 + sA);
            // Each range is removed only when the channels of its product pass the victim's
            // filter-edge tests, and a range that meets an edge is clipped to it.
            if (C.f < HighEdge(A))
                RemoveRange(candidates, x2 - sA, x2 + sA);
            if (x3 - sA < HighEdge(A))
                RemoveRange(candidates, x3 - sA, std::min(x3 + sA, HighEdge(A)));
            // Victim B.
            if (LowEdge(B) < x1 + sB && C.f < HighEdge(B))
                RemoveRange(candidates, std::max(x1 - sB, LowEdge(B)), x1 + sB);
            if (LowEdge(B) < A.f && C.f < HighEdge(B))
                RemoveRange(candidates, x2 - sB, x2 + sB);
            if (LowEdge(B) < A.f && x3 - sB < HighEdge(B))
                RemoveRange(candidates, x3 - sB, std::min(x3 + sB, HighEdge(B)));
            // Victim C.
            if (LowEdge(C) < x1 + sC)
                RemoveRange(candidates, std::max(x1 - sC, LowEdge(C)), x1 + sC);
            if (LowEdge(C) < A.f)
                RemoveRange(candidates, x2 - sC, x2 + sC);
            if (LowEdge(C) < A.f && x3 - sC < HighEdge(C))
                RemoveRange(candidates, x3 - sC, std::min(x3 + sC, HighEdge(C)));
            // The new channel as the victim.
            {
                // A + B − C lands at x1. The low end is raised so that C stays below q's high edge
                // W taken at x1.
                const int64_t W = highEdgeQ(x1);
                if (C.f < W + s)
                    RemoveRange(candidates, std::max(x1 + C.f - W, x1 - s), x1 + s);
            }
            {
                // For x2, both ends are narrowed: the low end by C against q's high edge and the
                // high end by A against q's low edge.
                const int64_t Wl = lowEdgeQ(x2);
                const int64_t Wh = highEdgeQ(x2);
                const int64_t lo = std::max(x2 + C.f - Wh, x2 - s);
                const int64_t hi = std::min(x2 + A.f - Wl, x2 + s);
                if (C.f < Wh + s && Wl - s < A.f && lo <= hi)
                    RemoveRange(candidates, lo, hi);
            }
            {
                const int64_t W = lowEdgeQ(x3);
                if (W - s < A.f)
                    RemoveRange(candidates, x3 - s, std::min(x3 + A.f - W, x3 + s));
            }
        }
    }
}
}
