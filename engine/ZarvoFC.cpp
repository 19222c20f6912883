/*
 * Loads the equipment and region data into the engine and resolves one task against it. The
 * constructor reads the series, continents and user-defined files through DataFileReader into
 * shared vectors. Initialize looks up the country, user list, series requests and TV requests by
 * name and turns them into entries that point into that data. It then builds the ascending channel
 * list from the requests' fixed frequencies. Names are matched as given, then in their Latin-1
 * form, and the description helpers turn a frequency or TV channel back into display text.
 */
#include "ZarvoFC.h"

#include "DataFileReader.h"
#include "KelmoratException.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace Kelmor
{
namespace
{
bool ReadWholeFile(const std::string& fileName, std::string& text)
{
    // Binary mode keeps every byte as stored, so no line-end translation alters what
    // DataFileReader parses.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end always sets eof and fail on the stream, so only bad() marks a real read
    // error.
    return !in.bad();
}

// The Latin-1 form of a UTF-8 text whose characters all lie in Latin-1.
// False for a text that is no UTF-8 or holds other characters.
bool Latin1FromUtf8(const std::string& text, std::string& latin1)
{
    latin1.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            latin1 += char(c);
            continue;
        }
        // U+0080 to U+00FF take two bytes, C2 or C3 and a continuation byte.
        if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size())
            return false;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next & 0xC0) != 0x80)
            return false;
        // Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9, and C2 lead bytes give values 0x80 to 0xBF.
        latin1 += char(((c & 0x03) << 6) | (next & 0x3F));
        ++i;
    }
    return true;
}

// The forms a name of the data files is looked up by, in order: as given,
// then the Latin-1 form of a UTF-8 name. The files are Latin-1 while the GUI
// hands their names over as UTF-8 (it reads the files as Latin-1, and its
// process arguments are UTF-8).
std::vector<std::string> NameForms(const std::string& name)
{
    std::vector<std::string> forms{name};
    std::string latin1;
    // The second form is added only when it differs, so an ASCII name is searched once and a name
    // with characters beyond Latin-1 keeps only its given form.
    if (Latin1FromUtf8(name, latin1) && latin1 != name)
        forms.push_back(std::move(latin1));
    return forms;
}

// kHz as MHz with six significant digits, trailing zeros kept (518.000). From
// 1000 MHz on, three decimals, so that the kHz stay visible (1234.567).
std::string FormatMHz(int32_t kHz)
{
    char text[64];
    // Example: 518000 kHz prints as 518.000 because the # flag keeps trailing zeros, while 1234567
    // kHz would print as 1234.57 under %#.6g and so takes the %.3f branch, giving 1234.567.
    const double mhz = kHz / 1000.0;
    if (kHz >= 1000000)
        std::snprintf(text, sizeof text, "%.3f", mhz);
    else
        std::snprintf(text, sizeof text, "%#.6g", mhz);
    return text;
}
}

ZarvoFC::ZarvoFC(const std::string& seriesFile, const std::string& continentsFile, const std::string& userDefinedFile)
{
    // Series and continents are mandatory and read first; all three files parse into the same two
    // vectors.
    ReadDataFile(seriesFile, false, false, "ZarvoFC Constructor Failed: Could not read Series file.");
    ReadDataFile(continentsFile, false, false, "ZarvoFC Constructor Failed: Could not read Continents file.");
    ReadDataFile(userDefinedFile, true, true, "ZarvoFC Constructor Failed: Could not read User-Defined file.");
}

ZarvoFC::ZarvoFC(std::vector<SystemType> systemTypes, std::vector<ContinentInfo> continents)
    : m_vContinentInfo(std::move(continents))
    , _systemTypes(std::move(systemTypes))
{
}

ZarvoFC::~ZarvoFC() = default;

void ZarvoFC::ReadDataFile(const std::string& fileName, bool userDefined, bool optional, const char* failureMessage)
{
    std::string text;
    if (!ReadWholeFile(fileName, text)) {
        std::error_code error;
        // The error_code form of exists does not throw and answers false on error, so an optional
        // file is skipped only when it cannot be shown to exist; a file that exists but fails to
        // read still throws.
        if (optional && !std::filesystem::exists(fileName, error))
            return;
        throw KelmoratException(failureMessage);
    }
    std::string detail;
    if (!DataFileReader::Parse(text, userDefined, _systemTypes, m_vContinentInfo, detail))
        throw KelmoratException(std::string(failureMessage) + " (" + detail + ")");
}

bool ZarvoFC::FindCountry(const std::string& countryName, const ContinentInfo*& continent, const CountryInfo*& country)
{
    m_initialized = false;
    // The name forms form the outer loop, so an exact match in any continent wins over a Latin-1
    // match in an earlier one.
    for (const std::string& name : NameForms(countryName)) {
        for (const ContinentInfo& c : m_vContinentInfo) {
            for (const CountryInfo& info : c.countries) {
                if (info.name == name) {
                    continent = &c;
                    country = &info;
                    return true;
                }
            }
        }
    }
    return false;
}

void ZarvoFC::Initialize(int32_t seed, const std::string& countryName, const std::string& userListName,
                         const std::vector<TvRequest>& tvRequests, const std::vector<SeriesRequest>& seriesRequests)
{
    // m_initialized is set to true only at the very end, so any throw below leaves the engine
    // uninitialised.
    m_initialized = false;
    m_continent = nullptr;
    m_country = nullptr;
    if (!FindCountry(countryName, m_continent, m_country))
        throw KelmoratException("ZarvoFC::Initialize  Country name not found in m_vContinentInfo.");

    m_userList = nullptr;
    if (!userListName.empty() && userListName != "-") {
        for (const std::string& name : NameForms(userListName)) {
            for (const UserList& list : m_country->userLists) {
                if (list.name == name) {
                    m_userList = &list;
                    break;
                }
            }
            if (m_userList)
                break;
        }
        if (!m_userList)
            throw KelmoratException("ZarvoFC::Initialize  User frequency list not found.");
    }

    m_requests.clear();
    m_requests.reserve(seriesRequests.size()); // channels point at the entries
    for (const SeriesRequest& request : seriesRequests) {
        RequestEntry entry;
        for (const SystemType& system : _systemTypes) {
            if (system.name == request.seriesName) {
                entry.system = &system;
                break;
            }
        }
        if (!entry.system)
            throw KelmoratException("ZarvoFC::Initialize  Unrecognized device type");
        for (const BandInfo& band : entry.system->bands) {
            if (band.name == request.bandName) {
                entry.band = &band;
                break;
            }
        }
        if (!entry.band)
            throw KelmoratException("ZarvoFC::Initialize  Unrecognized band.");
        for (const RuleInfo& rule : entry.band->rules) {
            // The power text is part of the key, so rules sharing a name but differing in power
            // are distinct.
            if (rule.name == request.ruleName && rule.powerText == request.powerText) {
                entry.rule = &rule;
                break;
            }
        }
        if (!entry.rule)
            throw KelmoratException("ZarvoFC::Initialize  Unrecognized rule name.");
        entry.requestedCount = request.requestedCount;
        entry.fixedFrequencies = request.fixedFrequencies;
        m_requests.push_back(std::move(entry));
    }

    // Ascending; a channel goes in front of those at the same frequency.
    m_channels.clear();
    for (const RequestEntry& request : m_requests) {
        for (const FixedFrequency& fixed : request.fixedFrequencies) {
            auto position = m_channels.begin();
            // The scan stops at the first channel not below the new frequency. Example: inserting
            // 600 into [500, 600] gives [500, 600 new, 600 old], so a later request's channel
            // precedes earlier ones at the same frequency.
            while (position != m_channels.end() && position->frequency < fixed.kHz)
                ++position;
            m_channels.insert(position, ChannelEntry{fixed.kHz, &request, 0});
        }
    }

    m_tvEntries.clear();
    for (const TvRequest& request : tvRequests) {
        const ModulationInfo* modulation = nullptr;
        for (const ModulationInfo& m : m_continent->modulations) {
            if (m.name == request.modulationName) {
                modulation = &m;
                break;
            }
        }
        if (!modulation)
            throw KelmoratException("ZarvoFC::Initialize  Unrecognized TV modulation.");
        // Channel starts are looked up by number; a channel the plan does not
        // have would be read outside it.
        if (!m_continent->HasChannel(request.channel))
            throw KelmoratException("ZarvoFC::Initialize  TV channel not in the TV plan.");
        m_tvEntries.push_back(TvEntry{request.channel, modulation});
    }

    // Kept results and candidates belong to the previous task, so they are dropped and the
    // candidates are rebuilt for the requests just resolved.
    m_random.Seed(static_cast<uint32_t>(seed));
    m_keptResults.clear();
    m_candidatesBuilt = false;
    m_initialized = true;
}

std::string ZarvoFC::ChannelDescription(int32_t kHz) const
{
    const RequestEntry* found = nullptr;
    for (const RequestEntry& request : m_requests) {
        // The loop does not stop at a match, so when several requests share a frequency, the last
        // request in order describes it.
        for (const FixedFrequency& fixed : request.fixedFrequencies) {
            if (fixed.kHz == kHz)
                found = &request;
        }
    }
    if (!found)
        throw KelmoratException("ZarvoFC::ChannelDescription   Frequency not found in _systemTypes!");
    return found->system->name + " " + found->band->name + " - " + FormatMHz(kHz) + "," + found->rule->powerText;
}

std::string ZarvoFC::TvChannelDescription(int32_t channel) const
{
    for (const TvEntry& entry : m_tvEntries) {
        if (entry.channel == channel) {
            const int32_t start = m_continent->ChannelStart(channel);
            // The end is computed in 64 bits so that start plus width cannot overflow. Example:
            // start 470000 and width 8000 give "470 to 478", since both are truncated to whole
            // MHz.
            const int64_t end = int64_t(start) + m_continent->ChannelWidth();
            return entry.modulation->name + ", CH " + std::to_string(channel) + " - " + std::to_string(start / 1000) +
                   " to " + std::to_string(end / 1000);
        }
    }
    // An unknown TV channel yields a placeholder text, whereas ChannelDescription throws for an
    // unknown frequency.
    return "??? CH " + std::to_string(channel);
}
}
