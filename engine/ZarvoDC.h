#pragma once

#include "KelmorRecords.h"

#include <ostream>
#include <string>
#include <vector>

namespace Kelmor
{
class ZarvoFC;

// One point of a spectrum scan; magnitudes in dB, negative.
struct ScanSample
{
    int32_t frequency = 0;
    int32_t magnitude = 0;
};

// A narrow-band signal: a radio channel or an intermodulation product.
struct ScanPeak
{
    std::string kind; // "Generic" or "Intermod"
    int32_t centre = 0;
    int32_t magnitude = 0;
};

// An occupied TV channel of the country's plan with the signals read inside it.
struct ScanTvChannel
{
    std::string type; // a modulation name
    int32_t channel = 0;
    int32_t strength = 0;
    std::vector<ScanPeak> readings;
};

// The scan interpretation: from a spectrum scan, the occupied TV channels of
// a country's plan and the narrow-band signals outside them. Works on the
// regions of the engine object; needs no task.
class ZarvoDC
{
public:
    explicit ZarvoDC(ZarvoFC& engine);

    // Reads a samples file: pairs of whole numbers, kHz and the level with its
    // sign inverted. The first two samples must lie more than 24 and at most
    // 250 kHz apart; reading ends at the first incomplete pair. On failure the
    // message goes to out and the answer is false.
    static bool ReadSamples(const std::string& fileName, std::vector<ScanSample>& samples, std::ostream& out);
    static bool ParseSamples(const std::string& text, std::vector<ScanSample>& samples, std::ostream& out);

    // Throws KelmoratException when the country is not found.
    void InterpretFrequencyScan(std::vector<ScanSample> samples, int32_t highThreshold, int32_t lowThreshold,
                                const std::string& countryName, std::vector<ScanPeak>& peaks,
                                std::vector<ScanTvChannel>& tvChannels);

    static void PrintResults(const std::string& fileName, int32_t highThreshold, int32_t lowThreshold,
                             const std::vector<ScanPeak>& peaks, const std::vector<ScanTvChannel>& tvChannels,
                             std::ostream& out);

private:
    ZarvoFC& m_engine;
};
}
