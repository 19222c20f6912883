#pragma once

#include "KelmorRandom.h"
#include "KelmorRecords.h"

#include <string>
#include <vector>

namespace Kelmor
{
// The engine object of one run: the equipment and regions of the data files,
// the current task resolved against them, and the conflict analysis.
// Failures are thrown as KelmoratException.
class ZarvoFC
{
public:
    // Reads the three data files; the user-defined file may be missing.
    ZarvoFC(const std::string& seriesFile, const std::string& continentsFile, const std::string& userDefinedFile);
    // Data already read (fuzzing, benchmarks).
    ZarvoFC(std::vector<SystemType> systemTypes, std::vector<ContinentInfo> continents);
    // Requests and channels point into the data; the object is never copied.
    ZarvoFC(const ZarvoFC&) = delete;
    ZarvoFC& operator=(const ZarvoFC&) = delete;

    // Resolves the task and seeds the random generator. A user list name that
    // is empty or "-" allows any frequency.
    void Initialize(int32_t seed, const std::string& countryName, const std::string& userListName,
                    const std::vector<TvRequest>& tvRequests, const std::vector<SeriesRequest>& seriesRequests);

    // Finds every conflict of the channels and reports them by kind. Removes
    // channels at identical frequencies from the channel list for good.
    Report Analyze();

    // The conflicts of channel a. With a sink every conflict is appended and
    // the answer is false; without one the answer is true at the first conflict
    // found, and the spacing and TV tests are skipped.
    bool TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
                     std::vector<ConflictRecord>* sink) const;

    // Groups the records by kind, without duplicates, as report texts.
    Report BuildReport(const std::vector<ConflictRecord>& records) const;

    std::string ChannelDescription(int32_t kHz) const;
    std::string TvChannelDescription(int32_t channel) const;

    // The first country of that name, continents in file order. Clears the
    // initialised flag.
    bool FindCountry(const std::string& countryName, const ContinentInfo*& continent, const CountryInfo*& country);

    // Filter edges of a channel: a transmitter disturbs it only in between.
    static int64_t LowFilterEdge(const ChannelEntry& channel);
    static int64_t HighFilterEdge(const ChannelEntry& channel);

    const std::vector<SystemType>& SystemTypes() const { return _systemTypes; }
    const std::vector<ContinentInfo>& Continents() const { return m_vContinentInfo; }
    bool IsInitialized() const { return m_initialized; }
    const ContinentInfo* CurrentContinent() const { return m_continent; }
    const CountryInfo* CurrentCountry() const { return m_country; }
    const UserList* CurrentUserList() const { return m_userList; }
    const std::vector<RequestEntry>& Requests() const { return m_requests; }
    const std::vector<ChannelEntry>& Channels() const { return m_channels; }
    const std::vector<TvEntry>& TvEntries() const { return m_tvEntries; }
    // The next draw of the generator seeded by Initialize, 0 to 32767.
    int NextRandom() { return m_random.Next(); }

private:
    void ReadDataFile(const std::string& fileName, bool userDefined, bool optional, const char* failureMessage);

    std::vector<ContinentInfo> m_vContinentInfo;
    std::vector<SystemType> _systemTypes;
    bool m_initialized = false;
    const ContinentInfo* m_continent = nullptr;
    const CountryInfo* m_country = nullptr;
    const UserList* m_userList = nullptr;
    std::vector<RequestEntry> m_requests;
    std::vector<ChannelEntry> m_channels; // ascending by frequency
    std::vector<TvEntry> m_tvEntries;
    std::vector<std::vector<ChannelEntry>> m_keptResults;
    KelmorRandom m_random;
};
}
