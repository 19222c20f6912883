#pragma once

#include "CandidateSet.h"
#include "ConflictReport.h"
#include "KelmorRandom.h"
#include "KelmorRecords.h"
#include "ReportSink.h"

#include <memory>
#include <string>
#include <vector>

namespace Kelmor
{
// The engine object of one run: the equipment and regions of the data files,
// the current task resolved against them, the conflict analysis and the
// synthesis experiments. Failures are thrown as KelmoratException.
//
// The channel test, the report's search for repeated records and the
// candidate handling of the synthesis are virtual so that the reference
// engine of the tests can run the same task with the plain forms of these
// steps and compare outputs.
class ZarvoFC
{
public:
    // Reads the three data files; the user-defined file may be missing.
    ZarvoFC(const std::string& seriesFile, const std::string& continentsFile, const std::string& userDefinedFile);
    // Data already read (fuzzing, benchmarks).
    ZarvoFC(std::vector<SystemType> systemTypes, std::vector<ContinentInfo> continents);
    virtual ~ZarvoFC();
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
    // The same, the report going to the sink as it is written; nothing goes
    // to it when the analysis fails.
    void Analyze(ReportSink& sink);

    // The conflicts of channel a; the list is ascending by frequency. With a
    // sink every conflict is appended and the answer is false; without one the
    // answer is true at the first conflict found, and the spacing and TV tests
    // are skipped.
    virtual bool TestChannel(const std::vector<ChannelEntry>& channels, size_t a, const std::vector<TvEntry>& tvEntries,
                             std::vector<ConflictRecord>* sink) const;

    // Groups the records by kind, without duplicates, as report texts.
    Report BuildReport(const std::vector<ConflictRecord>& records) const;

    // One synthesis experiment: fills the requests with random compatible
    // channels, keeps the result when it is among the best, and rebuilds the
    // result lists of the series requests. Out: the channels of this
    // experiment and of the best kept result (0 while none is kept). Returns
    // the number of candidates drawn.
    int32_t Synthesize(int32_t results, std::vector<SeriesRequest>& seriesRequests, int32_t& channels, int32_t& best);

    std::string ChannelDescription(int32_t kHz) const;
    std::string TvChannelDescription(int32_t channel) const;

    // The first country of that name, continents in file order; failing
    // that, of the Latin-1 form of a UTF-8 name (the data files are Latin-1,
    // the GUI passes names as UTF-8). Clears the initialised flag.
    bool FindCountry(const std::string& countryName, const ContinentInfo*& continent, const CountryInfo*& country);

    // Filter edges of a channel of that request at frequency v: a transmitter
    // disturbs it only in between.
    static int64_t LowFilterEdge(const RequestEntry& request, int64_t v)
    {
        return (request.band->trackingFilter ? v : request.band->lowestFrequency) + request.rule->edgeLow;
    }
    static int64_t HighFilterEdge(const RequestEntry& request, int64_t v)
    {
        return (request.band->trackingFilter ? v : request.band->highestFrequency) + request.rule->edgeHigh;
    }
    static int64_t LowFilterEdge(const ChannelEntry& channel) { return LowFilterEdge(*channel.request, channel.frequency); }
    static int64_t HighFilterEdge(const ChannelEntry& channel)
    {
        return HighFilterEdge(*channel.request, channel.frequency);
    }

    // The candidate frequencies of a request before any pruning: the band's
    // grid or list, without protected TV channels, within the user list.
    std::vector<int32_t> BuildCandidates(const RequestEntry& request) const;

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
    // A random position among count candidates (count > 0).
    size_t DrawPosition(size_t count);

    // The candidates of one request for this experiment; tests look at them
    // between the synthesis steps.
    virtual void PrepareCandidates();
    virtual size_t CandidateCount(size_t request) const;
    // The frequency of the candidate at a position among those left.
    virtual int32_t Candidate(size_t request, size_t position) const;
    virtual void RemoveCandidate(size_t request, size_t position);
    // Removes from the requests first.. every candidate too close to channel
    // x of the working list or in an intermodulation conflict with it and the
    // other channels of the list.
    virtual void PruneCandidates(size_t first, const std::vector<ChannelEntry>& working, size_t x);

protected:
    // An empty report of this engine's task, which leaves out the records
    // that repeat an earlier one.
    virtual std::unique_ptr<ConflictReport> NewReport() const;

    // The tests of the channel test, one combination of channels at a time.
    // Each appends its conflicts to the sink, or without a sink answers true
    // at the first one.
    void SpacingAndTvConflicts(const std::vector<ChannelEntry>& channels, size_t a,
                               const std::vector<TvEntry>& tvEntries, std::vector<ConflictRecord>& sink) const;
    // Spurs of either channel on the other.
    static bool SpurConflicts(const ChannelEntry& channel, const ChannelEntry& other,
                              std::vector<ConflictRecord>* sink);
    // The channel tested, another one and a second one after that in the
    // list, in ascending order P <= Q <= S with their own requests.
    struct Ordered
    {
        const ChannelEntry* P;
        const ChannelEntry* Q;
        const ChannelEntry* S;
    };
    static Ordered Order(const ChannelEntry& channel, const ChannelEntry& other, const ChannelEntry& second);
    static bool TwoTransmitterConflicts(const Ordered& o, std::vector<ConflictRecord>* sink);
    // With a fourth channel after the second one in the list.
    static bool ThreeTransmitterConflicts(const Ordered& o, const ChannelEntry& third,
                                          std::vector<ConflictRecord>* sink);

    std::vector<RequestEntry> m_requests;

private:
    void ReadDataFile(const std::string& fileName, bool userDefined, bool optional, const char* failureMessage);

    std::vector<ContinentInfo> m_vContinentInfo;
    std::vector<SystemType> _systemTypes;
    bool m_initialized = false;
    const ContinentInfo* m_continent = nullptr;
    const CountryInfo* m_country = nullptr;
    const UserList* m_userList = nullptr;
    std::vector<ChannelEntry> m_channels; // ascending by frequency
    std::vector<TvEntry> m_tvEntries;
    std::vector<std::vector<ChannelEntry>> m_keptResults;
    KelmorRandom m_random;

    // Candidates of the task, built once and reset for every experiment.
    bool m_candidatesBuilt = false;
    std::vector<CandidatePool> m_candidatePools;
    std::vector<CandidateSet> m_candidateSets;
};

// Keeps a finished experiment among the best results (most channels first; a
// later result goes behind earlier ones of the same size), at most
// max(results, 1) of them. Returns whether the kept list changed.
bool KeepResult(std::vector<std::vector<ChannelEntry>>& kept, const std::vector<ChannelEntry>& working,
                int32_t results);
}
