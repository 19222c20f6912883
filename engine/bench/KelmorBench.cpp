// Timing of whole engine runs (command line to printed output), the engine
// against the reference engine of the tests:
//   A1  analysis of 150 random channels on a 25 kHz grid in 470-608 MHz
//       (many conflicts), "median" 10 mW spacings;
//   A2  analysis of 140 compatible channels plus ten on third-order products
//       of them, "quantity" 10 mW spacings, 10 MHz filters;
//   S1  500 experiments, 32 KT7 channels in 470-534 MHz around three
//       protected TV channels (shipped data);
//   S2  200 experiments, two series of 64 and 32 channels in 470-608 MHz
//       with 8 fixed frequencies;
//   S3  20 experiments, 150 channels across 470-698 MHz;
//   SC1 scan interpretation of 470-698 MHz at 25 kHz (9,120 samples);
//   A3  analysis of the 150 channels of A1 with filters reaching 200 MHz
//       either side, no channel spacing, 50 kHz for third, fifth and
//       three-transmitter products (a report of some 46,000 lines);
//   A4  the same with 300 random channels (some 740,000 lines); A4b is A4
//       with 200 channels, for the comparison with the reference engine.
// A3, A4 and A4b run the Kelmor program as a child process with its output
// going to a file; they also print the child's peak resident memory.
// Prints wall time, channels placed per experiment (best and mean) and the
// share of experiments that placed every requested channel.
// Usage: kelmor_bench [--no-reference] [--print] [scenario ...]
// (--print: also the engine's output of each scenario)
#include "DataFileReader.h"
#include "KelmorDriver.h"
#include "ReferenceFC.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kelmor;

namespace
{
const std::string Shipped = KELMOR_DATA_DIR;

const char* const BenchSeries = R"(series=Bench
band={W;25;T;;;;;;;470000 608000}
rules={median;10mW;-20000;20000;300;100;50;25;0;50;;;;;;}
rules={quantity;10mW;-10000;10000;250;75;25;0;0;25;;;;;;}
rules={robust;10mW;-20000;20000;400;150;100;50;25;100;;;;;;}
rules={wide;10mW;-200000;200000;0;50;50;0;0;50;;;;;;}
band={UHF;25;T;;;;;;;470000 698000}
rules={median;10mW;-20000;20000;300;100;50;25;0;50;;;;;;}
end.
)";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bench series with the shipped series and TV plans.
template <typename Engine>
std::unique_ptr<Engine> MakeEngine()
{
    std::vector<SystemType> series;
    std::vector<ContinentInfo> continents;
    std::string detail;
    if (!DataFileReader::Parse(BenchSeries, false, series, continents, detail) ||
        !DataFileReader::Parse(ReadFile(Shipped + "/FCSeries.txt"), false, series, continents, detail) ||
        !DataFileReader::Parse(ReadFile(Shipped + "/FCContinents.txt"), false, series, continents, detail)) {
        std::cerr << "bench data: " << detail << "\n";
        std::exit(1);
    }
    return std::make_unique<Engine>(std::move(series), std::move(continents));
}

std::vector<std::string> Task(const std::string& experiments, std::vector<std::string> groups)
{
    std::vector<std::string> arguments{experiments, "5", "1", "United States", "-"};
    arguments.insert(arguments.end(), groups.begin(), groups.end());
    return arguments;
}

std::vector<std::string> AnalysisTask(const char* rule, const std::vector<int32_t>& frequencies)
{
    std::vector<std::string> groups{"Bench", "W", rule, "0", "10mW"};
    for (int32_t f : frequencies)
        groups.push_back(std::to_string(f));
    return Task("0", groups);
}

std::vector<int32_t> RandomChannels(size_t count)
{
    std::mt19937 random(20240611);
    std::set<int32_t> chosen;
    std::uniform_int_distribution<int32_t> slot(0, (608000 - 470000) / 25 - 1);
    while (chosen.size() < count)
        chosen.insert(470000 + 25 * slot(random));
    return std::vector<int32_t>(chosen.begin(), chosen.end());
}

// 140 grid frequencies from the lowest up, each kept when it is compatible
// with those kept before (spacing checked here, the rest by the channel
// test), then ten on third-order products of neighbours.
std::vector<int32_t> CompatibleWithConflicts(ZarvoFC& engine)
{
    SeriesRequest series;
    series.seriesName = "Bench";
    series.bandName = "W";
    series.ruleName = "quantity";
    series.powerText = "10mW";
    engine.Initialize(1, "United States", "-", {}, {series});
    const RequestEntry* request = &engine.Requests()[0];
    std::vector<ChannelEntry> kept;
    for (int32_t f = 470000; f < 608000 && kept.size() < 140; f += 25) {
        if (!kept.empty() && f - kept.back().frequency < request->rule->channelSpacing)
            continue;
        kept.push_back(ChannelEntry{f, request, 0});
        if (engine.TestChannel(kept, kept.size() - 1, {}, nullptr))
            kept.pop_back();
    }
    std::vector<int32_t> frequencies;
    for (const ChannelEntry& c : kept)
        frequencies.push_back(c.frequency);
    const std::vector<int32_t> compatible = frequencies;
    size_t added = 0;
    for (size_t i = 0; i + 1 < compatible.size() && added < 10; i += 13) {
        const int32_t product = 2 * compatible[i + 1] - compatible[i];
        if (product < 608000 && !std::binary_search(compatible.begin(), compatible.end(), product)) {
            frequencies.push_back(product);
            ++added;
        }
    }
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

// A scan of 470-698 MHz: noise, digital pedestals, analog carriers and
// narrow signals with their intermodulation products.
std::string ScanSamples()
{
    std::mt19937 random(7);
    std::ostringstream text;
    const std::set<int32_t> pedestals{476000, 500000, 536000, 590000, 650000};
    const std::set<int32_t> analog{518000, 602000};
    for (int32_t f = 470000; f < 698000; f += 25) {
        int32_t level = -108 + int32_t(random() % 7);
        const int32_t start = 470000 + (f - 470000) / 6000 * 6000;
        if (pedestals.count(start) && f - start >= 300 && f - start < 5700)
            level = -68 + int32_t(random() % 3);
        if (analog.count(start)) {
            for (int32_t carrier : {1250, 4830, 5750}) {
                if (std::abs(f - start - carrier) <= 50)
                    level = std::max(level, -45 - std::abs(f - start - carrier) / 25 * 12);
            }
        }
        if ((f - 470000) % 1975 == 0 && !pedestals.count(start))
            level = std::max(level, -55 - int32_t(random() % 40));
        text << f << ' ' << -level << '\n';
    }
    return text.str();
}

struct Figures
{
    double seconds = 0;
    long peakKilobytes = 0; // of a child process; 0: run in-process
    bool failed = false;
    std::string output;
    size_t experiments = 0;
    int64_t bestPlaced = 0;
    double meanPlaced = 0;
    double reachedShare = 0;
};

// Runs the task `repeat` times and keeps the fastest run.
Figures Measure(ZarvoFC& engine, const std::vector<std::string>& arguments, int repeat)
{
    Figures figures;
    figures.seconds = 1e100;
    for (int r = 0; r < repeat; ++r) {
        std::ostringstream out;
        const auto start = std::chrono::steady_clock::now();
        RunTask(engine, arguments, out);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.seconds = std::min(figures.seconds, seconds);
        figures.output = out.str();
    }
    if (arguments[0] == "-1")
        return figures;

    // Channels placed: the experiment's channels less the fixed ones.
    const int64_t fixed = int64_t(engine.Channels().size());
    int64_t requested = 0;
    for (const RequestEntry& request : engine.Requests())
        requested += std::max(request.requestedCount, 0);
    std::istringstream lines(figures.output);
    std::string line;
    int64_t total = 0;
    size_t reached = 0;
    while (std::getline(lines, line)) {
        long long j = 0, draws = 0, channels = 0, best = 0;
        if (std::sscanf(line.c_str(), "Experiment %lld iterations %lld channels %lld best so far %lld", &j, &draws,
                        &channels, &best) != 4)
            continue;
        const int64_t placed = channels - fixed;
        ++figures.experiments;
        total += placed;
        figures.bestPlaced = std::max<int64_t>(figures.bestPlaced, placed);
        reached += placed == requested ? 1 : 0;
    }
    if (figures.experiments != 0) {
        figures.meanPlaced = double(total) / double(figures.experiments);
        figures.reachedShare = double(reached) / double(figures.experiments);
    }
    return figures;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// Runs the Kelmor program for the child scenarios from a process forked at
// the start, while the bench is small: a child forked later would start out
// with the bench's own resident memory (the reference engine's runs among
// it), and its peak would count that.
class Launcher
{
public:
    struct Run
    {
        bool ok = false;
        double seconds = 0;
        long peakKilobytes = 0;
    };

    Launcher()
    {
        int requests[2];
        int replies[2];
        if (::pipe(requests) != 0 || ::pipe(replies) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        std::fflush(stdout);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            Serve(requests[0], replies[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(replies[1]);
        m_requests = requests[1];
        m_replies = replies[0];
    }

    ~Launcher()
    {
        ::close(m_requests);
        ::close(m_replies);
        ::waitpid(m_pid, nullptr, 0);
    }

    // One run of the program in `directory` with its output going to the
    // file `output`.
    Run Start(const std::string& directory, const std::string& output, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> texts{directory, output, KELMOR_PROGRAM};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        const uint32_t count = uint32_t(texts.size());
        bool sent = WriteAll(m_requests, &count, sizeof count);
        for (const std::string& text : texts) {
            const uint32_t size = uint32_t(text.size());
            sent = sent && WriteAll(m_requests, &size, sizeof size) && WriteAll(m_requests, text.data(), size);
        }
        Run run;
        if (!sent || !ReadAll(m_replies, &run, sizeof run))
            run.ok = false;
        return run;
    }

private:
    static void Serve(int requests, int replies)
    {
        for (;;) {
            uint32_t count = 0;
            if (!ReadAll(requests, &count, sizeof count))
                return;
            std::vector<std::string> texts(count);
            for (std::string& text : texts) {
                uint32_t size = 0;
                if (!ReadAll(requests, &size, sizeof size))
                    return;
                text.resize(size);
                if (!ReadAll(requests, text.data(), size))
                    return;
            }
            const Run run = Execute(texts);
            if (!WriteAll(replies, &run, sizeof run))
                return;
        }
    }

    // texts: the folder, the output file, the program and its arguments.
    static Run Execute(std::vector<std::string>& texts)
    {
        std::vector<char*> argv;
        for (size_t i = 2; i < texts.size(); ++i)
            argv.push_back(texts[i].data());
        argv.push_back(nullptr);
        Run run;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(texts[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::chdir(texts[0].c_str()) != 0 || ::dup2(fd, STDOUT_FILENO) < 0)
                ::_exit(127);
            ::close(fd);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage{};
        run.ok = child > 0 && ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
                 WEXITSTATUS(status) == ExitDone;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKilobytes = usage.ru_maxrss;
        return run;
    }

    pid_t m_pid = -1;
    int m_requests = -1;
    int m_replies = -1;
};

// Runs the Kelmor program `repeat` times on the bench data in a child
// process, its output going to a file; keeps the fastest run and the largest
// peak resident memory.
Figures MeasureChild(Launcher& launcher, const std::filesystem::path& dataDirectory,
                     const std::vector<std::string>& arguments, int repeat)
{
    const std::string output = (dataDirectory / "output.txt").string();
    Figures figures;
    figures.seconds = 1e100;
    for (int r = 0; r < repeat; ++r) {
        const Launcher::Run run = launcher.Start(dataDirectory.string(), output, arguments);
        if (!run.ok) {
            figures.failed = true;
            return figures;
        }
        figures.seconds = std::min(figures.seconds, run.seconds);
        figures.peakKilobytes = std::max(figures.peakKilobytes, run.peakKilobytes);
    }
    figures.output = ReadFile(output);
    std::filesystem::remove(output);
    return figures;
}

struct Scenario
{
    std::string name;
    std::vector<std::string> arguments;
    int repeat;            // runs of the engine; the fastest counts
    int referenceRepeat;   // runs of the reference engine; 0: none
    double targetSpeedUp;  // 0: none
    double targetSeconds;  // 0: none
    bool child = false;    // the program in a child process, not RunTask in-process
    double targetMegabytes = 0; // peak resident memory of the child; 0: none
};

void Print(const std::string& name, const char* engine, const Figures& f)
{
    std::printf("%-4s %-9s %10.4f s", name.c_str(), engine, f.seconds);
    if (f.peakKilobytes != 0)
        std::printf("   peak memory %6.1f MB", double(f.peakKilobytes) / 1024.0);
    if (f.experiments != 0)
        std::printf("   placed best %4lld mean %7.2f   reached %5.1f %%", (long long)f.bestPlaced, f.meanPlaced,
                    100.0 * f.reachedShare);
    std::printf("\n");
}
}

int main(int argc, char** argv)
{
    Launcher launcher; // first, while the bench is small
    bool withReference = true;
    bool print = false;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--no-reference")
            withReference = false;
        else if (argument == "--print")
            print = true;
        else
            only.insert(argument);
    }

    std::unique_ptr<ZarvoFC> engine = MakeEngine<ZarvoFC>();
    std::unique_ptr<ReferenceFC> reference = MakeEngine<ReferenceFC>();

    const std::filesystem::path samples =
        std::filesystem::temp_directory_path() / ("kelmor-bench-samples-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(samples, std::ios::binary) << ScanSamples();
    // The data folder of the child runs: the bench series and the shipped TV plans.
    const std::filesystem::path dataDirectory =
        std::filesystem::temp_directory_path() / ("kelmor-bench-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDirectory);
    std::ofstream(dataDirectory / "FCSeries.txt", std::ios::binary) << BenchSeries;
    std::ofstream(dataDirectory / "FCContinents.txt", std::ios::binary) << ReadFile(Shipped + "/FCContinents.txt");

    const std::vector<int32_t> fixed{471000, 489000, 503000, 517500, 538000, 561000, 579500, 601000};
    std::vector<std::string> s2{"Bench", "W", "median", "64", "10mW"};
    for (int32_t f : fixed)
        s2.push_back(std::to_string(f));
    s2.insert(s2.end(), {"Bench", "W", "robust", "32", "10mW"});

    const std::vector<Scenario> scenarios{
        {"A1", AnalysisTask("median", RandomChannels(150)), 5, 2, 10, 0.5},
        {"A2", AnalysisTask("quantity", CompatibleWithConflicts(*engine)), 5, 2, 0, 0},
        {"S1", Task("500", {"QMVN", "A", "median", "32", "10mW", "Digital", "15", "16", "20"}), 3, 1, 0, 1.0},
        {"S2", Task("200", s2), 3, 2, 10, 0},
        {"S3", Task("20", {"Bench", "UHF", "median", "150", "10mW"}), 3, 2, 10, 0},
        {"SC1", {"-1", samples.string(), "-80", "-95", "United States"}, 10, 0, 0, 0.05},
        {"A3", AnalysisTask("wide", RandomChannels(150)), 5, 1, 0, 0.06, true},
        {"A4", AnalysisTask("wide", RandomChannels(300)), 3, 0, 0, 1.0, true, 64},
        {"A4b", AnalysisTask("wide", RandomChannels(200)), 3, 1, 0, 0, true},
    };

    std::printf("scen engine         wall\n");
    bool met = true;
    for (const Scenario& scenario : scenarios) {
        if (!only.empty() && !only.count(scenario.name))
            continue;
        const Figures fast = scenario.child ? MeasureChild(launcher, dataDirectory, scenario.arguments, scenario.repeat)
                                            : Measure(*engine, scenario.arguments, scenario.repeat);
        if (fast.failed) {
            std::printf("%-4s engine    FAILED (the program did not end with exit code 0)\n", scenario.name.c_str());
            met = false;
            continue;
        }
        Print(scenario.name, "engine", fast);
        if (print)
            std::printf("%s", fast.output.c_str());
        if (scenario.targetSeconds > 0) {
            const bool ok = fast.seconds < scenario.targetSeconds;
            met = met && ok;
            std::printf("     target under %.2f s: %s\n", scenario.targetSeconds, ok ? "met" : "MISSED");
        }
        if (scenario.targetMegabytes > 0) {
            const bool ok = double(fast.peakKilobytes) / 1024.0 < scenario.targetMegabytes;
            met = met && ok;
            std::printf("     target under %.0f MB: %s\n", scenario.targetMegabytes, ok ? "met" : "MISSED");
        }
        if (!withReference || scenario.referenceRepeat == 0)
            continue;
        const Figures slow = Measure(*reference, scenario.arguments, scenario.referenceRepeat);
        Print(scenario.name, "reference", slow);
        const double speedUp = slow.seconds / fast.seconds;
        std::printf("     speed-up %.1fx, output %s", speedUp, slow.output == fast.output ? "identical" : "DIFFERS");
        if (scenario.targetSpeedUp > 0) {
            const bool ok = speedUp >= scenario.targetSpeedUp;
            met = met && ok;
            std::printf(", target %.0fx: %s", scenario.targetSpeedUp, ok ? "met" : "MISSED");
        }
        met = met && slow.output == fast.output;
        std::printf("\n");
        std::fflush(stdout);
    }
    std::filesystem::remove(samples);
    std::filesystem::remove_all(dataDirectory);
    return met ? 0 : 1;
}
