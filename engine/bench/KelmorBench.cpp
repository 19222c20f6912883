// Analysis of 150 channels, the size of a large show:
//   A1: random channels on a 25 kHz grid in 470-608 MHz (many conflicts),
//       with the spacings of the shipped "median" 10 mW rule;
//   A2: a compatible set of 140 channels plus ten channels placed on
//       third-order products of it (ten deliberate conflicts), with the
//       "quantity" 10 mW spacings and 10 MHz filters: the median rule fits
//       only about 85 compatible channels into 138 MHz.
// One iteration is Initialize + Analyze, report texts included.
#include "DataFileReader.h"
#include "ZarvoFC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>

using namespace Kelmor;

namespace
{
const char* const BenchData = R"(series=Bench
band={W;25;T;;;;;;;470000 608000}
rules={median;10mW;-20000;20000;300;100;50;25;0;50;;;;;;}
rules={quantity;10mW;-10000;10000;250;75;25;0;0;25;;;;;;}
TV={USA,14,15;470000,476000}
mod={Digital;0 6000,310,0;
}

country=United States
end.
)";

constexpr int32_t Low = 470000;
constexpr int32_t High = 608000;
constexpr int32_t Step = 25;
constexpr size_t Channels = 150;
constexpr size_t DeliberateConflicts = 10;

ZarvoFC& Engine()
{
    static ZarvoFC* engine = [] {
        std::vector<SystemType> series;
        std::vector<ContinentInfo> continents;
        std::string detail;
        if (!DataFileReader::Parse(BenchData, false, series, continents, detail)) {
            std::cerr << "bench data: " << detail << "\n";
            std::abort();
        }
        return new ZarvoFC(std::move(series), std::move(continents));
    }();
    return *engine;
}

SeriesRequest Request(const char* rule, const std::vector<int32_t>& frequencies)
{
    SeriesRequest request;
    request.seriesName = "Bench";
    request.bandName = "W";
    request.ruleName = rule;
    request.powerText = "10mW";
    for (int32_t f : frequencies)
        request.fixedFrequencies.push_back(FixedFrequency{f, std::string()});
    return request;
}

Report Analyze(const char* rule, const std::vector<int32_t>& frequencies)
{
    Engine().Initialize(1, "United States", "-", {}, {Request(rule, frequencies)});
    return Engine().Analyze();
}

size_t ItemCount(const Report& report)
{
    size_t items = 0;
    for (const ReportGroup& group : report)
        items += group.items.size();
    return items;
}

std::vector<int32_t> RandomChannels()
{
    std::mt19937 random(20240611);
    std::set<int32_t> chosen;
    std::uniform_int_distribution<int32_t> slot(0, (High - Low) / Step - 1);
    while (chosen.size() < Channels)
        chosen.insert(Low + Step * slot(random));
    return std::vector<int32_t>(chosen.begin(), chosen.end());
}

// Grid frequencies from the lowest up, each kept when it is compatible with
// those kept before (spacing checked here, everything else by the channel test).
std::vector<int32_t> CompatibleChannels(const char* rule, size_t count)
{
    Engine().Initialize(1, "United States", "-", {}, {Request(rule, {})});
    const RequestEntry* request = &Engine().Requests()[0];
    const int32_t spacing = request->rule->channelSpacing;

    std::vector<int32_t> grid;
    for (int32_t f = Low; f < High; f += Step)
        grid.push_back(f);

    std::vector<ChannelEntry> kept;
    for (int32_t candidate : grid) {
        if (kept.size() == count)
            break;
        auto position = std::lower_bound(kept.begin(), kept.end(), candidate,
                                         [](const ChannelEntry& c, int32_t f) { return c.frequency < f; });
        if ((position != kept.end() && position->frequency - candidate < spacing) ||
            (position != kept.begin() && candidate - (position - 1)->frequency < spacing))
            continue;
        position = kept.insert(position, ChannelEntry{candidate, request, 0});
        if (Engine().TestChannel(kept, size_t(position - kept.begin()), {}, nullptr))
            kept.erase(position);
    }
    std::vector<int32_t> frequencies;
    for (const ChannelEntry& c : kept)
        frequencies.push_back(c.frequency);
    return frequencies;
}

std::vector<int32_t> CompatibleWithConflicts(const char* rule)
{
    std::vector<int32_t> frequencies = CompatibleChannels(rule, Channels - DeliberateConflicts);
    if (frequencies.size() != Channels - DeliberateConflicts || ItemCount(Analyze(rule, frequencies)) != 0) {
        std::cerr << "no compatible set of " << Channels - DeliberateConflicts << " channels\n";
        std::abort();
    }
    // 2 f(b) - f(a) of neighbours a < b lies on the third-order product.
    const std::set<int32_t> compatible(frequencies.begin(), frequencies.end());
    size_t added = 0;
    for (size_t i = 0; i + 1 < compatible.size() && added < DeliberateConflicts; i += 13) {
        const int32_t product = 2 * frequencies[i + 1] - frequencies[i];
        if (product < High && !compatible.count(product)) {
            frequencies.push_back(product);
            ++added;
        }
    }
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

void Run(benchmark::State& state, const char* rule, const std::vector<int32_t>& frequencies)
{
    size_t items = 0;
    for (auto _ : state) {
        const Report report = Analyze(rule, frequencies);
        items = ItemCount(report);
        benchmark::DoNotOptimize(items);
    }
    state.counters["channels"] = double(frequencies.size());
    state.counters["report_items"] = double(items);
}

void BM_A1_RandomChannels(benchmark::State& state)
{
    static const std::vector<int32_t> frequencies = RandomChannels();
    Run(state, "median", frequencies);
}

void BM_A2_CompatibleSetWithTenConflicts(benchmark::State& state)
{
    static const std::vector<int32_t> frequencies = CompatibleWithConflicts("quantity");
    Run(state, "quantity", frequencies);
}
}

BENCHMARK(BM_A1_RandomChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A2_CompatibleSetWithTenConflicts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
