#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The engine's records: equipment and regions as the data files hold them, the
// task as the command line gives it, and the task resolved against the data.
// All frequencies are whole kHz.
namespace Kelmor
{
// The six spur lists of a band, in file order; a rule holds one tolerance list
// per spur list, parallel to it.
enum SpurListKind
{
    StaticTransmitSpurs,
    DynamicTransmitSpurs,
    StaticReceiveSpurs,
    DynamicReceiveSpurs,
    StaticFormulaSpurs,
    DynamicFormulaSpurs,
    SpurListCount
};

// A spur of a source channel at multiplier x its frequency + offset. Static
// lists have multiplier 0, dynamic transmit and receive lists 1.
struct Spur
{
    int64_t multiplier = 0;
    int32_t offset = 0;
};

struct RuleInfo
{
    std::string name;
    std::string powerText;
    int32_t edgeLow = 0;
    int32_t edgeHigh = 0;
    int32_t channelSpacing = 0;
    // Two-transmitter products of the 3rd, 5th, 7th and 9th order.
    std::array<int32_t, 4> intermodSpacing{};
    int32_t threeTransmitterSpacing = 0;
    std::array<std::vector<int32_t>, SpurListCount> tolerances;
};

struct FrequencyRange
{
    int32_t low = 0;
    int32_t high = 0;
};

struct BandInfo
{
    std::string name;
    bool trackingFilter = true;
    int32_t tuningStep = 0;
    std::array<std::vector<Spur>, SpurListCount> spurs;
    std::vector<FrequencyRange> ranges;
    int32_t lowestFrequency = 0;
    int32_t highestFrequency = 0;
    // Ascending; only for a tuning step of 0.
    std::vector<int32_t> frequencies;
    std::vector<RuleInfo> rules;
};

// One series of radio systems.
struct SystemType
{
    std::string name;
    std::vector<BandInfo> bands;
};

struct ModulationRange
{
    int32_t lowOffset = 0;
    int32_t highOffset = 0;
    int32_t carrierOffset = 0;
    int32_t fourth = 0;
};

struct ModulationInfo
{
    std::string name;
    std::vector<ModulationRange> ranges;
};

struct UserList
{
    std::string name;
    std::vector<int32_t> values; // ascending
};

struct CountryInfo
{
    std::string name;
    std::vector<UserList> userLists;
};

// One TV channel plan with its modulations and the countries that use it.
struct ContinentInfo
{
    std::string planName;
    int32_t firstChannel = 0;
    std::vector<int32_t> channelStarts; // at least two once read
    std::vector<ModulationInfo> modulations;
    std::vector<CountryInfo> countries;
    int32_t lastChannel = 0;

    int64_t ChannelWidth() const { return int64_t(channelStarts[1]) - channelStarts[0]; }
    bool HasChannel(int32_t channel) const
    {
        const int64_t index = int64_t(channel) - firstChannel;
        return index >= 0 && index < int64_t(channelStarts.size());
    }
    // Only for a channel of the plan (HasChannel).
    int32_t ChannelStart(int32_t channel) const { return channelStarts[size_t(int64_t(channel) - firstChannel)]; }
};

struct FixedFrequency
{
    int32_t kHz = 0;
    std::string name;
};

// One series group of the command line.
struct SeriesRequest
{
    std::string seriesName;
    std::string bandName;
    std::string ruleName;
    std::string powerText; // empty when the group had no power token
    std::vector<FixedFrequency> fixedFrequencies;
    int32_t requestedCount = 0;
    // One list of placed frequencies per kept synthesis result.
    std::vector<std::vector<int32_t>> results;
};

// One TV channel of the command line.
struct TvRequest
{
    std::string modulationName;
    int32_t channel = 0;
};

// A series request resolved against the data.
struct RequestEntry
{
    const SystemType* system = nullptr;
    const BandInfo* band = nullptr;
    const RuleInfo* rule = nullptr;
    int32_t requestedCount = 0;
    int32_t placedCount = 0;
    std::vector<int32_t> candidates; // ascending
    std::vector<FixedFrequency> fixedFrequencies;
};

struct ChannelEntry
{
    int32_t frequency = 0;
    const RequestEntry* request = nullptr;
    // 0 for a fixed frequency; for a placed channel the size of the channel
    // list before it was placed, plus one.
    int32_t placement = 0;
};

struct TvEntry
{
    int32_t channel = 0;
    const ModulationInfo* modulation = nullptr;
};

// Conflict kinds; the report lists them in this order.
enum ConflictKind
{
    IdenticalFrequencyConflict = 0,
    NotAllowedConflict = 1,
    TvChannelConflict = 2,
    SpacingConflict = 3,
    FirstSpurConflict = 4,          // + spur list kind
    FirstTwoTransmitterConflict = 10, // + order index (3rd, 5th, 7th, 9th)
    ThreeTransmitterConflict = 14,
    ConflictKindCount = 15
};

// The first frequency is the channel that suffers the conflict, the others
// cause it; 0 where absent.
struct ConflictRecord
{
    int kind = 0;
    std::array<int32_t, 4> frequencies{};
    int32_t tvChannel = 0;
};

struct ReportGroup
{
    std::string title;
    std::vector<std::string> items;
};

using Report = std::vector<ReportGroup>;
}
