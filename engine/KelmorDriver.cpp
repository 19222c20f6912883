#include "KelmorDriver.h"

#include "CommandLine.h"
#include "KelmoratException.h"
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

void PrintReport(const Report& report, std::ostream& out)
{
    for (const ReportGroup& group : report) {
        out << '\n' << group.title << '\n';
        for (const std::string& item : group.items)
            out << '\n' << item << '\n';
    }
    out.flush();
}

// Scan interpretation (first argument -1) is not part of this engine yet: the
// task fails like any engine failure, so that a caller never takes an empty
// answer for a scan without signals.
int RunScanInterpretation(ZarvoFC&, const std::vector<std::string>&, std::ostream&)
{
    throw KelmoratException("ZarvoDC::InterpretFrequencyScan: Scan interpretation is not available.");
}

// Synthesis experiments are not part of this engine yet: after the analysis
// the task fails, so that a caller never takes the missing result lines for
// an empty result.
void RunExperiments(ZarvoFC&, int32_t, int32_t, std::vector<SeriesRequest>&, std::ostream&)
{
    throw KelmoratException("ZarvoFC::Synthesize()  Synthesis is not available.");
}

std::string DataPath(const std::string& directory, const char* fileName)
{
    if (directory.empty())
        return fileName;
    return directory + "/" + fileName;
}
}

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
        if (!ParseGroups(arguments, 5, tvRequests, seriesRequests)) {
            PrintUsage(out);
            return ExitRefused;
        }
        engine.Initialize(seed, arguments[3], arguments[4], tvRequests, seriesRequests);
        PrintReport(engine.Analyze(), out);
        if (experiments > 0)
            RunExperiments(engine, experiments, results, seriesRequests, out);
        return ExitDone;
    } catch (const KelmoratException& failure) {
        out << failure.GetMessage();
        out.flush();
        return ExitFailed;
    }
}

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
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Run(arguments, out, dataDirectory);
}
}
