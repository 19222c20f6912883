/*
 * Runs the program once from its argument list: a lone -v or -h prints the version (and usage)
 * without building the engine, and otherwise the engine is built from the three data files and
 * RunTask picks the task. A first argument of -1 selects scan interpretation through ZarvoDC; any
 * other value is the experiment count, after which the groups are parsed, the engine is
 * initialized, its analysis report goes out through a buffering ReportPrinter and the experiments
 * run. Every KelmoratException is printed and becomes ExitFailed; a command line that makes no
 * task gives ExitRefused after the usage text.
 */
#include "KelmorDriver.h"

#include "CommandLine.h"
#include "KelmoratException.h"
#include "ZarvoDC.h"
#include "ZarvoFC.h"

namespace Kelmor
{
namespace
{
const char* const Version = "1.0.0.10";

void PrintVersion(std::ostream& out)
{
    out << "Sofware Version: " << Version << '\n';
}

// Printed on an empty command line, on -h, on fewer than five arguments, on groups that
// ParseGroups refuses and before every refused scan test.
void PrintUsage(std::ostream& out)
{
    out << "\nProgram arguments:"
           "\nnNumberExperiments  number of experiments"
           "\nnResults            number of results to save"
           "\nnSeed               random number seed"
           "\nsCountry            name of country"
           "\nsUser               name of user allowed freqs list, - for any freq"
           "\nThen any number of any of the following:"
           "\nSerName BandName RuleName N f g"
           "\nfor N channels of a particular series and band"
           "\nwith pre-existing MHz frequencies (f and g)"
           "\nTvMod M N P\t       for four TV channels (channels M, N P)"
           "\nFor frequency scan interpretation testing,"
           "\n-1                  constant -1 to indicate scan intepretation test"
           "\nsSamplesFile        name of frequency samples file"
           "\nnHighThreshold      detect channels above this threshold (negative dB)"
           "\nnLowThreshold       intermod&channels above this threshold (negative dB)"
           "\nsCountry            country"
           "\n";
}

// Prints a report as it is written: the text gathers in one buffer that goes
// out in large blocks.
class ReportPrinter : public ReportSink
{
public:
    explicit ReportPrinter(std::ostream& out)
        : m_out(out)
    {
        // Room for a full block and some more, since a block is written only after the line that
        // reaches BlockSize has already been appended.
        m_text.reserve(BlockSize + 4096);
    }

    void Group(std::string_view title) override { Append(title); }
    void Item(std::string_view text) override { Append(text); }

    // Writes what is left below BlockSize; it must be called once the report is done, since
    // nothing else writes that rest.
    void Finish()
    {
        m_out.write(m_text.data(), std::streamsize(m_text.size()));
        m_text.clear();
        m_out.flush();
    }

private:
    // 262144 bytes (256 KiB): once the buffer holds this many bytes it is written out and emptied.
    static constexpr size_t BlockSize = size_t(1) << 18;

    // Each title or item becomes a newline, the text and a newline, so two following lines are
    // separated by one empty line.
    void Append(std::string_view line)
    {
        m_text += '\n';
        m_text += line;
        m_text += '\n';
        if (m_text.size() >= BlockSize) {
            m_out.write(m_text.data(), std::streamsize(m_text.size()));
            m_text.clear();
        }
    }

    std::ostream& m_out;
    std::string m_text;
};

// Refuses the task: the usage text follows the reason already printed.
int Refuse(std::ostream& out)
{
    PrintUsage(out);
    out.flush();
    return ExitRefused;
}

// Arguments are -1, the samples file, the high threshold, the low threshold and the country;
// RunTask has already ensured at least five, so indices 1 to 4 exist before the exact count is
// checked. The file is read first, so an unreadable file is reported before any threshold error.
int RunScanInterpretation(ZarvoFC& engine, const std::vector<std::string>& arguments, std::ostream& out)
{
    const std::string& fileName = arguments[1];
    std::vector<ScanSample> samples;
    if (!ZarvoDC::ReadSamples(fileName, samples, out))
        return Refuse(out);
    const int32_t high = ArgumentNumber(arguments[2]);
    const int32_t low = ArgumentNumber(arguments[3]);
    // Example: high -30 with low -50 passes; high 0, or high -50 with low -30, is refused.
    if (!(high < 0 && low < high)) {
        out << "High threshold must be less than 0, \nand low threshold must be less than high threshold." << '\n';
        return Refuse(out);
    }
    if (arguments.size() != 5) {
        out << "Wrong number of arguments for frequency scan test." << '\n';
        return Refuse(out);
    }
    std::vector<ScanPeak> peaks;
    std::vector<ScanTvChannel> tvChannels;
    // The samples are moved in, since interpretation sorts and merges them in place.
    ZarvoDC(engine).InterpretFrequencyScan(std::move(samples), high, low, arguments[4], peaks, tvChannels);
    ZarvoDC::PrintResults(fileName, high, low, peaks, tvChannels, out);
    return ExitDone;
}

// The experiments, one progress line each (flushed, so that the caller sees
// progress as it happens), then the kept results.
void RunExperiments(ZarvoFC& engine, int32_t experiments, int32_t results, std::vector<SeriesRequest>& seriesRequests,
                    std::ostream& out)
{
    for (int32_t j = 0; j < experiments; ++j) {
        int32_t channels = 0;
        int32_t best = 0;
        // The return value is this experiment's number of draws; channels and best come back
        // through the references and are printed as they are.
        const int32_t draws = engine.Synthesize(results, seriesRequests, channels, best);
        out << "Experiment " << j << " iterations " << draws << " channels " << channels << " best so far " << best
            << '\n';
        out.flush();
    }
    out << "\nSynthesis completed. Here is the best result:" << '\n';
    // Every request holds as many result lists as results were kept.
    const size_t kept = seriesRequests.empty() ? 0 : seriesRequests.front().results.size();
    // Stops at the smaller of the kept result count and the results argument, so a negative
    // results argument prints no result lines.
    for (size_t r = 0; r < kept && int64_t(r) < results; ++r) {
        for (const SeriesRequest& request : seriesRequests) {
            const std::vector<int32_t>& frequencies = request.results[r];
            // Each line gives series, band, rule, power text (empty when the group had no power
            // token), then how many frequencies were placed of how many were asked.
            out << "---> " << request.seriesName << ' ' << request.bandName << ' ' << request.ruleName << ' '
                << request.powerText << ' ' << frequencies.size() << " of " << request.requestedCount << " requested:";
            for (int32_t f : frequencies)
                out << ' ' << f;
            out << '\n';
        }
    }
    out.flush();
}

// An empty directory leaves the bare file name, opened relative to the working directory;
// otherwise the two are joined with a slash.
std::string DataPath(const std::string& directory, const char* fileName)
{
    if (directory.empty())
        return fileName;
    return directory + "/" + fileName;
}
}

// Five arguments are the least that name the three numbers, the country and the user list. An
// experiment count of -1 selects the scan test before the other numbers are read.
int RunTask(ZarvoFC& engine, const std::vector<std::string>& arguments, std::ostream& out)
{
    try {
        if (arguments.size() < 5) {
            PrintUsage(out);
            return ExitRefused;
        }
        const int32_t experiments = ArgumentNumber(arguments[0]);
        if (experiments == -1)
            return RunScanInterpretation(engine, arguments, out);
        const int32_t results = ArgumentNumber(arguments[1]);
        const int32_t seed = ArgumentNumber(arguments[2]);

        std::vector<TvRequest> tvRequests;
        std::vector<SeriesRequest> seriesRequests;
        // Groups start after the five fixed arguments; one group that cannot be read refuses the
        // whole task.
        if (!ParseGroups(arguments, 5, tvRequests, seriesRequests)) {
            PrintUsage(out);
            return ExitRefused;
        }
        engine.Initialize(seed, arguments[3], arguments[4], tvRequests, seriesRequests);
        ReportPrinter printer(out);
        engine.Analyze(printer);
        // The report must be fully written before the experiment lines, which go straight to out
        // while the printer can still hold up to a block unwritten.
        printer.Finish();
        // Zero or a negative count other than -1 prints the report only.
        if (experiments > 0)
            RunExperiments(engine, experiments, results, seriesRequests, out);
        return ExitDone;
    } catch (const KelmoratException& failure) {
        out << failure.GetMessage();
        out.flush();
        return ExitFailed;
    }
}

// A lone -v or -h is answered before the engine is built, so neither needs the data files.
int Run(const std::vector<std::string>& arguments, std::ostream& out, const std::string& dataDirectory)
{
    if (arguments.empty()) {
        PrintUsage(out);
        return ExitFailed;
    }
    if (arguments.size() == 1 && arguments[0] == "-v") {
        PrintVersion(out);
        return ExitFailed;
    }
    if (arguments.size() == 1 && arguments[0] == "-h") {
        PrintVersion(out);
        PrintUsage(out);
        return ExitFailed;
    }
    try {
        // A failure while the engine takes its data files is caught below like any other engine
        // failure.
        ZarvoFC engine(DataPath(dataDirectory, "FCSeries.txt"), DataPath(dataDirectory, "FCContinents.txt"),
                       DataPath(dataDirectory, "FCUserDefined.txt"));
        return RunTask(engine, arguments, out);
    } catch (const KelmoratException& failure) {
        out << failure.GetMessage();
        out.flush();
        return ExitFailed;
    }
}

int Run(int argc, const char* const* argv, std::ostream& out, const std::string& dataDirectory)
{
    std::vector<std::string> arguments;
    // argv[0], the program name, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Run(arguments, out, dataDirectory);
}
}
