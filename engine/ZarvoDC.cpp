/*
 * Reads a frequency scan of frequency and level pairs and interprets it against a country's TV
 * channel plan. ReadSamples loads the file and ParseSamples checks the spacing of the first two
 * pairs; InterpretFrequencyScan then merges samples at one frequency, marks plan channels as read
 * by how many samples reach the low threshold, finds narrow peaks with FindPeaks and
 * ChannelFinder, and gives channels showing first-modulation carriers, or read ones, the peaks
 * inside them. Leftover peaks, with close neighbours across a channel edge merged, are labelled by
 * the high threshold, and PrintResults writes both lists.
 */
#include "ZarvoDC.h"

#include "KelmoratException.h"
#include "ZarvoFC.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace Kelmor
{
namespace
{
// No level of a scan is this low; the start of every search for a highest level.
constexpr int32_t NoLevel = -1000;
// A plan channel needs more samples than this to count as read.
constexpr size_t TvReadingMinSamples = 46;
// Peaks this close to a channel's edges are not the channel's own.
constexpr int64_t ChannelMargin = 150;
// Peaks of neighbouring channels this close together are one signal.
constexpr int64_t MergeDistance = 200;
// A level this much below the highest is a dip; a peak ahead this much higher ends the one before.
constexpr int64_t DipDepth = 8;
// Only the first three carriers of a modulation have a level.
constexpr size_t CarrierCount = 3;

// The same six characters that count as white space in the C locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Formatted reading of "%d %d " pairs: white space, then a signed decimal.
class SampleScanner
{
public:
    // Keeps a reference to the text, which must outlive the scanner.
    explicit SampleScanner(const std::string& text)
        : m_text(text)
    {
    }

    // A complete pair; the level is negated. Numbers that do not fit end the reading.
    bool Next(ScanSample& sample)
    {
        int64_t frequency = 0;
        int64_t level = 0;
        if (!Number(frequency) || !Number(level))
            return false;
        // A level of INT32_MIN could not be negated, so it ends the reading like an unreadable
        // number.
        if (level < -std::numeric_limits<int32_t>::max())
            return false;
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        // Negation turns a file level of 70 into a magnitude of -70, the same sign as the
        // thresholds, which must be negative.
        sample = ScanSample{int32_t(frequency), int32_t(-level)};
        return true;
    }

private:
    // On failure m_pos has moved only past the white space, so a sign or digits that make no
    // number stay unread.
    bool Number(int64_t& value)
    {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
        size_t pos = m_pos;
        bool negative = false;
        if (pos < m_text.size() && (m_text[pos] == '-' || m_text[pos] == '+'))
            negative = m_text[pos++] == '-';
        if (pos >= m_text.size() || !IsDigit(m_text[pos]))
            return false;
        int64_t magnitude = 0;
        for (; pos < m_text.size() && IsDigit(m_text[pos]); ++pos) {
            magnitude = magnitude * 10 + (m_text[pos] - '0');
            // One past INT32_MAX is let through so that -2147483648 can be read; the range check
            // below then refuses +2147483648, and the early stop keeps long digit runs from
            // overflowing.
            if (magnitude > int64_t(std::numeric_limits<int32_t>::max()) + 1)
                return false;
        }
        value = negative ? -magnitude : magnitude;
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            return false;
        m_pos = pos;
        return true;
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

// The channel of the plan with the largest start not above a frequency, or
// the first channel: a position in the plan.
class ChannelFinder
{
public:
    // Pairs of start and plan index are sorted, so the starts need not be ascending in the data.
    explicit ChannelFinder(const std::vector<int32_t>& starts)
    {
        for (size_t i = 0; i < starts.size(); ++i)
            m_starts.emplace_back(starts[i], i);
        std::sort(m_starts.begin(), m_starts.end());
    }

    // Example: starts 100, 200, 200 at indices 0 to 2; 250 gives index 1, 150 gives 0, and 50,
    // below every start, also gives 0.
    size_t Find(int64_t frequency) const
    {
        auto above = std::upper_bound(m_starts.begin(), m_starts.end(), frequency,
                                      [](int64_t f, const std::pair<int32_t, size_t>& s) { return f < s.first; });
        if (above == m_starts.begin())
            return 0;
        const int32_t start = std::prev(above)->first;
        // Of channels with the same start the first one counts.
        return std::lower_bound(m_starts.begin(), above, std::make_pair(start, size_t(0)))->second;
    }

private:
    std::vector<std::pair<int32_t, size_t>> m_starts;
};

// A run of samples above the low threshold; highest and highestIndex locate its top, end is where
// it was closed.
struct Peak
{
    int32_t start = 0; // 0: no peak open
    int32_t end = 0;
    // The end may be recorded before the peak closes; endSet keeps the first end found.
    bool endSet = false;
    int32_t highest = 0;
    size_t highestIndex = 0;
    int32_t centre = 0;
};

// The narrow peaks of the sorted samples, in frequency order.
std::vector<Peak> FindPeaks(const std::vector<ScanSample>& samples, int32_t lowThreshold, size_t peakWindow,
                            const ChannelFinder& channels)
{
    std::vector<Peak> peaks;
    const size_t count = samples.size();
    Peak open;
    int dips = 0;
    int below = 0;
    size_t rememberedChannel = std::numeric_limits<size_t>::max();

    // A peak's centre: the middle of the run of samples at its highest level.
    auto add = [&](Peak peak) {
        // Example: highestIndex 10 with samples 10, 11 and 12 at the highest level gives a run of
        // 3 and the centre at sample 11's frequency.
        size_t run = 0;
        for (size_t j = peak.highestIndex;
             j < count && samples[j].frequency < peak.end && samples[j].magnitude == peak.highest; ++j)
            ++run;
        peak.centre = samples[peak.highestIndex + run / 2].frequency;
        peaks.push_back(peak);
    };
    auto endPeak = [&]() {
        // A peak no more than 2 kHz wide, or never given an end (end 0), is dropped.
        if (open.start != 0 && int64_t(open.end) > int64_t(open.start) + 2)
            add(open);
        open = Peak();
        dips = 0;
    };
    // Keeps an end already recorded, such as the one set by the first sample below the threshold.
    auto setEnd = [&open](int32_t frequency) {
        if (open.start != 0 && !open.endSet) {
            open.end = frequency;
            open.endSet = true;
        }
    };

    for (size_t i = 0; i < count; ++i) {
        const ScanSample& sample = samples[i];
        // Samples above the low threshold open the peak or extend it; a new highest level clears
        // the dip count.
        if (sample.magnitude > lowThreshold) {
            if (open.start == 0) {
                open.start = sample.frequency;
                open.highest = sample.magnitude;
                open.highestIndex = i;
            }
            if (sample.magnitude > open.highest) {
                open.highest = sample.magnitude;
                open.highestIndex = i;
                dips = 0;
            }
            // A dip is a sample more than 8 below the current highest.
            if (int64_t(sample.magnitude) < int64_t(open.highest) - DipDepth)
                ++dips;
            below = 0;
        } else {
            // The first sample at or below the threshold marks the end and a second in a row
            // closes the peak, so one low sample does not split a peak.
            ++below;
            if (below == 1 && open.start != 0) {
                open.end = sample.frequency;
                open.endSet = true;
            } else if (below == 2) {
                endPeak();
            }
        }

        // A valley before a clearly higher peak ahead ends the peak here.
        if (open.start != 0 && dips >= 2 && i != 0) {
            // Looks at most peakWindow samples ahead, starting at this one: ahead is their highest
            // level, valley the lowest one reached before that highest.
            const size_t windowEnd = std::min(count, i + peakWindow);
            int32_t ahead = NoLevel;
            for (size_t j = i; j < windowEnd; ++j)
                ahead = std::max(ahead, samples[j].magnitude);
            int32_t valley = sample.magnitude;
            for (size_t j = i; j < windowEnd; ++j) {
                valley = std::min(valley, samples[j].magnitude);
                if (samples[j].magnitude >= ahead)
                    break;
            }
            // The split happens only on the valley sample itself, when the level ahead clears both
            // the low threshold and the valley by more than 8; the peak then ends at the previous
            // sample.
            if (int64_t(ahead) > int64_t(lowThreshold) + DipDepth && int64_t(ahead) > int64_t(valley) + DipDepth &&
                sample.magnitude == valley) {
                setEnd(samples[i - 1].frequency);
                endPeak();
            }
        }

        // A peak never reaches into the next TV channel.
        if (i + 1 < count) {
            // The next sample's channel is compared, so a peak ends on the last sample before a
            // channel boundary; the first comparison only records the channel, since
            // rememberedChannel starts at no channel.
            const size_t next = channels.Find(samples[i + 1].frequency);
            if (next != rememberedChannel) {
                if (i != 0) {
                    setEnd(sample.frequency);
                    endPeak();
                }
                rememberedChannel = next;
            }
        }
    }
    // A peak still open at the last sample ends there and need only be wider than zero.
    if (open.start != 0 && count != 0) {
        open.end = samples.back().frequency;
        if (open.end > open.start)
            add(open);
    }
    return peaks;
}

ScanPeak Labelled(const Peak& peak, int32_t highThreshold)
{
    // Peaks below the high threshold are labelled as intermodulation, the others as generic
    // signals.
    return ScanPeak{peak.highest < highThreshold ? "Intermod" : "Generic", peak.centre, peak.highest};
}
}

ZarvoDC::ZarvoDC(ZarvoFC& engine)
    : m_engine(engine)
{
}

bool ZarvoDC::ReadSamples(const std::string& fileName, std::vector<ScanSample>& samples, std::ostream& out)
{
    // Opened in binary mode so that the text arrives unchanged, line ends included.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        out << "Could not open scan file " << fileName << '\n';
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error counts; reaching the end of the file is expected.
    if (in.bad()) {
        out << "Could not open scan file " << fileName << '\n';
        return false;
    }
    return ParseSamples(text, samples, out);
}

bool ZarvoDC::ParseSamples(const std::string& text, std::vector<ScanSample>& samples, std::ostream& out)
{
    samples.clear();
    SampleScanner scanner(text);
    ScanSample first;
    ScanSample second;
    // The first two pairs must exist and lie more than 24 and at most 250 kHz apart, e.g. 100000
    // then 100025; later pairs are read up to the first one that does not parse, and the rest of
    // the text is ignored.
    if (!scanner.Next(first) || !scanner.Next(second) ||
        int64_t(second.frequency) - first.frequency <= 24 || int64_t(second.frequency) - first.frequency > 250) {
        out << "The frequency scan file contains data in bad format." << '\n';
        return false;
    }
    samples.push_back(first);
    samples.push_back(second);
    ScanSample sample;
    while (scanner.Next(sample))
        samples.push_back(sample);
    return true;
}

void ZarvoDC::InterpretFrequencyScan(std::vector<ScanSample> samples, int32_t highThreshold, int32_t lowThreshold,
                                     const std::string& countryName, std::vector<ScanPeak>& peaks,
                                     std::vector<ScanTvChannel>& tvChannels)
{
    peaks.clear();
    tvChannels.clear();

    // Samples at one frequency become one, averaged in file order.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const ScanSample& a, const ScanSample& b) { return a.frequency < b.frequency; });
    size_t kept = 0;
    for (const ScanSample& sample : samples) {
        // Averaging is pairwise, so -60, -70, -80 at one frequency give (-65 + -80) / 2 = -72, not
        // their mean -70; the stable sort keeps this order the file's, and the sum is taken in 64
        // bits.
        if (kept != 0 && samples[kept - 1].frequency == sample.frequency)
            samples[kept - 1].magnitude = int32_t((int64_t(samples[kept - 1].magnitude) + sample.magnitude) / 2);
        else
            samples[kept++] = sample;
    }
    samples.resize(kept);

    const ContinentInfo* continent = nullptr;
    const CountryInfo* country = nullptr;
    // The country selects the continent whose channel plan and modulations are used below.
    if (!m_engine.FindCountry(countryName, continent, country))
        throw KelmoratException("ZarvoDC::InterpretFrequencyScan: Unrecognized country name.");
    const std::vector<int32_t>& starts = continent->channelStarts;
    // The distance between the first two starts serves as the width of every channel.
    const int64_t width = continent->ChannelWidth();
    const ChannelFinder channels(starts);
    auto frequencyLess = [](const ScanSample& s, int64_t f) { return s.frequency < f; };

    // Plan channels whose samples reach the low threshold often enough.
    std::vector<bool> reading(starts.size(), false);
    for (size_t c = 0; c < starts.size(); ++c) {
        // Samples from the channel start up to, but not including, start plus width.
        const auto first = std::lower_bound(samples.begin(), samples.end(), int64_t(starts[c]), frequencyLess);
        const auto last = std::lower_bound(first, samples.end(), int64_t(starts[c]) + width, frequencyLess);
        const int64_t inside = std::max<int64_t>(last - first, 0);
        const int64_t reached = std::count_if(first, std::max(first, last),
                                              [lowThreshold](const ScanSample& s) { return s.magnitude >= lowThreshold; });
        // Example: 50 samples inside, 18 at or above the low threshold: 1800 > 1750, so the
        // channel is read; 46 samples or fewer are never enough.
        reading[c] = inside > int64_t(TvReadingMinSamples) && reached * 100 > inside * 35;
    }

    // The step comes from the first two merged samples; a scan of 25 kHz or finer looks further
    // ahead for dips and uses a narrower carrier window.
    const int64_t step = samples.size() < 2 ? 25 : int64_t(samples[1].frequency) - samples[0].frequency;
    const size_t peakWindow = step <= 25 ? 15 : 6;
    const int64_t carrierWindow = step <= 25 ? 200 : 300;
    const std::vector<Peak> found = FindPeaks(samples, lowThreshold, peakWindow, channels);
    if (found.empty())
        return;

    // Channels with the first modulation's carriers, or read as occupied,
    // take the peaks inside them.
    std::vector<bool> taken(found.size(), false);
    const std::vector<ModulationInfo>& modulations = continent->modulations;
    // Channels are tested up to the one before the last start, and only when the plan has
    // modulations.
    for (size_t c = 0; c + 1 < starts.size() && !modulations.empty(); ++c) {
        const int64_t start = starts[c];
        const ModulationInfo& firstModulation = modulations.front();
        std::array<int32_t, CarrierCount> levels;
        levels.fill(NoLevel);
        int32_t otherLevel = NoLevel;
        int32_t strength = NoLevel;
        std::vector<size_t> inside;
        for (size_t p = 0; p < found.size(); ++p) {
            const Peak& peak = found[p];
            // Peaks already given to a channel, or within 150 kHz of this channel's edges, are
            // left out.
            if (taken[p] || peak.centre < start + ChannelMargin || peak.centre >= start + width - ChannelMargin)
                continue;
            inside.push_back(p);
            bool raised = false;
            const size_t carriers = std::min(CarrierCount, firstModulation.ranges.size());
            // Each peak raises at most one carrier level: the first of the first three carriers
            // within half the carrier window whose level is still lower.
            for (size_t r = 0; r < carriers && !raised; ++r) {
                const int64_t carrier = start + firstModulation.ranges[r].carrierOffset;
                const int64_t distance = peak.centre > carrier ? peak.centre - carrier : carrier - peak.centre;
                if (distance <= carrierWindow / 2 && levels[r] < peak.highest) {
                    levels[r] = peak.highest;
                    raised = true;
                }
            }
            if (!raised)
                otherLevel = std::max(otherLevel, peak.highest);
            strength = std::max(strength, peak.highest);
        }
        // The first carrier must reach the high threshold and stand at least 3 above every peak
        // that raised no carrier; a read channel also needs its second or third carrier at the
        // high threshold.
        const bool hasFirstModulation = levels[0] >= highThreshold && int64_t(levels[0]) - otherLevel >= 3 &&
                                        (!reading[c] || levels[1] >= highThreshold || levels[2] >= highThreshold);
        if (!hasFirstModulation && !reading[c])
            continue;
        ScanTvChannel tv;
        // A read channel without those carriers takes the last modulation's name.
        tv.type = hasFirstModulation ? firstModulation.name : modulations.back().name;
        // Plan indices count from firstChannel, so index 3 of a plan starting at channel 21 is
        // channel 24.
        tv.channel = int32_t(int64_t(continent->firstChannel) + int64_t(c));
        tv.strength = strength;
        for (size_t p : inside) {
            tv.readings.push_back(Labelled(found[p], highThreshold));
            // Taken peaks are offered neither to later channels nor to the list of other peaks.
            taken[p] = true;
        }
        tvChannels.push_back(std::move(tv));
    }

    std::vector<Peak> left;
    for (size_t p = 0; p < found.size(); ++p) {
        if (!taken[p])
            left.push_back(found[p]);
    }
    // One signal split at a channel edge is one peak: the stronger one's centre.
    for (size_t p = 0; p < left.size(); ++p) {
        Peak peak = left[p];
        if (p + 1 < left.size()) {
            const Peak& next = left[p + 1];
            const int64_t distance = int64_t(next.centre) - peak.centre;
            // Only neighbours in the leftover list are compared; e.g. centres 54100 and 54250 in
            // different channels become one peak, the higher one or the later on a tie, and both
            // are consumed.
            if (std::max(distance, -distance) <= MergeDistance &&
                channels.Find(peak.centre) != channels.Find(next.centre)) {
                if (next.highest >= peak.highest)
                    peak = next;
                ++p;
            }
        }
        peaks.push_back(Labelled(peak, highThreshold));
    }
}

void ZarvoDC::PrintResults(const std::string& fileName, int32_t highThreshold, int32_t lowThreshold,
                           const std::vector<ScanPeak>& peaks, const std::vector<ScanTvChannel>& tvChannels,
                           std::ostream& out)
{
    // The leftover peaks come first, then each TV channel with the peaks it took.
    out << "Scan interpretation results for " << fileName << ":\nLow threshold " << lowThreshold
        << " High threshold " << highThreshold << '\n';
    out << peaks.size() << " channels & intermods found" << '\n';
    for (const ScanPeak& peak : peaks)
        out << "   freq=" << peak.centre << " mag=" << peak.magnitude << ' ' << peak.kind << '\n';
    out << tvChannels.size() << " tv channels found" << '\n';
    for (const ScanTvChannel& tv : tvChannels) {
        out << "   channel=" << tv.channel << " strength=" << tv.strength << ' ' << tv.type << '\n';
        for (const ScanPeak& reading : tv.readings)
            out << "        non-TV interpretation: channel freq=" << reading.centre << " mag=" << reading.magnitude
                << '\n';
    }
    out.flush();
}
}
