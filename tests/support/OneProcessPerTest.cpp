/*
 * Runs each selected gtest test in a child process of the same program while keeping gtest's flags
 * and report. RunAllTests appends CChildRunner ahead of gtest's printer and xml generator. Those
 * two are wrapped in CUnlessInChildren so they fall silent once the runner decides to use
 * children, and CSkipHere then skips every test in the parent. At each iteration's end the runner
 * rebuilds the iteration's order and starts one time-limited child per test, each with its own xml
 * report. It then merges those reports into one in gtest's form.
 */
#include "OneProcessPerTest.h"

#include "ChildProcesses.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace
{
// A child may run as long as ctest gives one walk: thirty of the longest waits.
constexpr int WaitsPerChild = 30;

int ChildLimitMs()
{
    // For example, if LimitMs gave 10000, a child would get 300000 ms.
    return WaitsPerChild * TestWait::LimitMs();
}

// The suites in the order gtest runs them. While it shuffles, gtest (1.12)
// still hands the suites out in the order they were registered, so they are
// shuffled here as gtest shuffles them: its generator and the iteration's
// seed, the death test suites first. suites: in the order registered.
std::vector<const testing::TestSuite*> SuitesInRunOrder(std::vector<const testing::TestSuite*> suites, int seed)
{
    // Seeding with the iteration's seed reproduces the order gtest itself chose for that
    // iteration.
    testing::internal::Random random(static_cast<uint32_t>(seed));
    const auto shuffle = [&](int begin, int end) {
        // The shuffle goes from the back. For the range [0,3), width 3 swaps a random element
        // among 0..2 into place 2, then width 2 swaps one among 0..1 into place 1.
        for (int width = end - begin; width >= 2; --width) {
            const int chosen = begin + int(random.Generate(static_cast<uint32_t>(width)));
            std::swap(suites[size_t(chosen)], suites[size_t(begin + width - 1)]);
        }
    };
    // A suite counts as a death suite when its name ends in "DeathTest" or contains "DeathTest/",
    // as in "MyDeathTest/0".
    const auto deathSuite = [](const std::string& name) {
        const std::string mark = "DeathTest";
        return (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0) ||
               name.find(mark + '/') != std::string::npos;
    };
    int deathSuites = 0;
    // Only the leading run of death suites is kept apart. A death suite registered after an
    // ordinary one is shuffled with the ordinary ones.
    while (deathSuites < int(suites.size()) && deathSuite(suites[size_t(deathSuites)]->name()))
        ++deathSuites;
    // Each part is shuffled on its own, with the death suites first, so the generator is drawn in
    // the same sequence as gtest draws it.
    shuffle(0, deathSuites);
    shuffle(deathSuites, int(suites.size()));
    return suites;
}

// A test run in a child, as its report and its process tell it.
struct ChildRun
{
    enum Outcome
    {
        Passed,
        Skipped,
        Failed
    };

    std::string Name() const { return suite + '.' + test; }

    std::string suite;
    std::string test;
    // A run counts as failed until its report or process says otherwise.
    Outcome outcome = Failed;
    // What the process did wrong beside its test (ended, crashed, failed
    // after the test, wrote no report); empty when nothing.
    QString problem;
    // The child's own xml report.
    QString report;
    QDateTime started;
    double seconds = 0;
};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Moves the reader to the start of the run's test in a gtest xml report.
bool FindTestCase(QXmlStreamReader* reader, const ChildRun& run)
{
    while (!reader->atEnd()) {
        // Both name and classname must match, since the same test name may appear in several
        // suites. On success the reader stays on the testcase start element, so callers can read
        // its attributes.
        if (reader->readNext() == QXmlStreamReader::StartElement && reader->name() == u"testcase" &&
            reader->attributes().value(QLatin1String("name")) == Text(run.test) &&
            reader->attributes().value(QLatin1String("classname")) == Text(run.suite))
            return true;
    }
    return false;
}

// The test's outcome as the child's report gives it; false when the report
// or the test is not in it.
bool ReadOutcome(const ChildRun& run, ChildRun::Outcome* outcome)
{
    QFile file(run.report);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    if (!FindTestCase(&reader, run))
        return false;
    *outcome = reader.attributes().value(QLatin1String("result")) == u"skipped" ? ChildRun::Skipped : ChildRun::Passed;
    // Depth starts at 1 for the testcase element and drops to 0 at its end. So any failure element
    // at any depth inside the test marks it failed, and nothing after the test is read.
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"failure")
            *outcome = ChildRun::Failed;
        depth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
    }
    // A malformed or truncated report gives false, so the run is treated as having no report of
    // the test.
    return !reader.hasError();
}

void WriteFailure(QXmlStreamWriter* writer, const QString& text)
{
    writer->writeStartElement(QStringLiteral("failure"));
    writer->writeAttribute(QStringLiteral("message"), text);
    writer->writeAttribute(QStringLiteral("type"), QString());
    // The text goes both in the message attribute and in the element's body.
    writer->writeCDATA(text);
    writer->writeEndElement();
}

QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

QString Timestamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The run's test as the child's report has it, with what the process did
// wrong added as a failure; made up from the run when the report lacks it.
void WriteTestCase(QXmlStreamWriter* writer, const ChildRun& run)
{
    QFile file(run.report);
    QXmlStreamReader reader;
    if (file.open(QIODevice::ReadOnly))
        reader.setDevice(&file);
    if (file.isOpen() && FindTestCase(&reader, run)) {
        // This copies the testcase start element with its attributes unchanged.
        writer->writeCurrentToken(reader);
        for (int depth = 1; depth > 0 && !reader.atEnd();) {
            reader.readNext();
            // Whitespace is dropped because the writer's auto formatting supplies its own
            // indentation.
            if (reader.isWhitespace())
                continue;
            depth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
            // Depth reaches 0 on the testcase's end token. So the process's problem is written
            // just before that token, as the test's last child.
            if (depth == 0 && !run.problem.isEmpty())
                WriteFailure(writer, run.problem);
            writer->writeCurrentToken(reader);
        }
        return;
    }
    // RunChild sets a problem whenever its own read found no test. So this made-up case carries
    // that problem as its failure.
    writer->writeStartElement(QStringLiteral("testcase"));
    writer->writeAttribute(QStringLiteral("name"), Text(run.test));
    writer->writeAttribute(QStringLiteral("status"), QStringLiteral("run"));
    writer->writeAttribute(QStringLiteral("result"), QStringLiteral("completed"));
    writer->writeAttribute(QStringLiteral("time"), Seconds(run.seconds));
    writer->writeAttribute(QStringLiteral("timestamp"), Timestamp(run.started));
    writer->writeAttribute(QStringLiteral("classname"), Text(run.suite));
    WriteFailure(writer, run.problem);
    writer->writeEndElement();
}

// Where gtest would write its xml report; empty when none is asked for.
QString ReportPath()
{
    const QString flag = Text(GTEST_FLAG_GET(output));
    const int colon = flag.indexOf(QLatin1Char(':'));
    // Only "xml" or "xml:path" asks for a report. Any other format gives an empty path.
    if ((colon < 0 ? flag : flag.left(colon)) != QLatin1String("xml"))
        return QString();
    // Relative paths are taken from the folder the program started in, not the current one.
    const QDir start(Text(testing::UnitTest::GetInstance()->original_working_dir()));
    if (colon < 0)
        return start.filePath(QStringLiteral("test_detail.xml"));
    QString path = start.filePath(flag.mid(colon + 1));
    if (path.endsWith(QLatin1Char('/')))
        path += QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".xml");
    return path;
}

// The report of an iteration's runs in gtest's xml form, suite by suite.
bool WriteReport(const QString& path, const std::vector<ChildRun>& runs, const testing::UnitTest& unitTest,
                 const QDateTime& started)
{
    struct Counts
    {
        int tests = 0;
        int failures = 0;
        int skipped = 0;
        double seconds = 0;
    };
    const auto count = [&runs](size_t begin, size_t end) {
        Counts counts;
        for (size_t i = begin; i < end; ++i) {
            ++counts.tests;
            // Failures and skips come from each run's final outcome, which already includes
            // problems of the process.
            counts.failures += runs[i].outcome == ChildRun::Failed;
            counts.skipped += runs[i].outcome == ChildRun::Skipped;
            counts.seconds += runs[i].seconds;
        }
        return counts;
    };
    // The report's folder is created first, so a path into a new folder can still be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    const Counts all = count(0, runs.size());
    writer.writeStartElement(QStringLiteral("testsuites"));
    writer.writeAttribute(QStringLiteral("tests"), QString::number(all.tests));
    writer.writeAttribute(QStringLiteral("failures"), QString::number(all.failures));
    // Disabled and error counts are always written as 0, because no run carries either.
    writer.writeAttribute(QStringLiteral("disabled"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("time"), Seconds(all.seconds));
    writer.writeAttribute(QStringLiteral("timestamp"), Timestamp(started));
    if (GTEST_FLAG_GET(shuffle))
        writer.writeAttribute(QStringLiteral("random_seed"), QString::number(unitTest.random_seed()));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("AllTests"));
    // Runs arrive suite by suite, so each suite is one stretch. Runs of suites A, A, B give the
    // stretches [0,2) and [2,3).
    for (size_t begin = 0, end = 0; begin < runs.size(); begin = end) {
        while (end < runs.size() && runs[end].suite == runs[begin].suite)
            ++end;
        const Counts suite = count(begin, end);
        writer.writeStartElement(QStringLiteral("testsuite"));
        writer.writeAttribute(QStringLiteral("name"), Text(runs[begin].suite));
        writer.writeAttribute(QStringLiteral("tests"), QString::number(suite.tests));
        writer.writeAttribute(QStringLiteral("failures"), QString::number(suite.failures));
        writer.writeAttribute(QStringLiteral("disabled"), QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("skipped"), QString::number(suite.skipped));
        writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("time"), Seconds(suite.seconds));
        // A suite's timestamp is the start of its first run.
        writer.writeAttribute(QStringLiteral("timestamp"), Timestamp(runs[begin].started));
        for (size_t i = begin; i < end; ++i)
            WriteTestCase(&writer, runs[i]);
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    // This also catches failed writes that happened while the writer was writing.
    return file.error() == QFile::NoError;
}

// Ends a process that ran past its limit, with every process it started.
void EndProcessTree(qint64 pid)
{
    // Descendants are listed before the kill. Once pid has died, its children are re-parented and
    // would no longer be found below it.
    const QList<qint64> below = ChildProcesses::Descendants(pid);
    ::kill(pid_t(pid), SIGKILL);
    for (qint64 descendant : below)
        ::kill(pid_t(descendant), SIGKILL);
}

// Starts the tests of each iteration in children, in the iteration's order,
// once gtest has chosen the tests and shuffled them.
class CChildRunner : public testing::EmptyTestEventListener
{
public:
    explicit CChildRunner(const QStringList& arguments)
        : m_arguments(arguments.mid(1))
    {
    }

    bool InChildren() const { return m_bInChildren; }
    // The program also fails when its merged report could not be written, even if every test
    // passed.
    bool Failed() const { return !m_failed.empty() || m_bReportFailed; }

    void OnTestProgramStart(const testing::UnitTest& unitTest) override
    {
        const int tests = unitTest.test_to_run_count();
        const int repeat = GTEST_FLAG_GET(repeat);
        // Children are used only when more than one test run would happen: one test with repeat 3
        // uses children, one test with repeat 1 does not. This also keeps each child, which gets
        // one test and repeat 1, from starting children of its own. A repeat of 0 runs nothing.
        m_bInChildren = tests > 0 && repeat != 0 && (tests > 1 || repeat != 1);
        if (!m_bInChildren)
            return;
        // Not shuffled yet: the order of registration.
        for (int s = 0; s < unitTest.total_test_suite_count(); ++s)
            m_registered.push_back(unitTest.GetTestSuite(s));
        m_strReport = ReportPath();
        if (m_strReport.isEmpty() && !GTEST_FLAG_GET(output).empty())
            std::printf("Note: tests run in children are reported as xml only; no report is written.\n");
        if (!m_reports.isValid())
            std::printf("Note: no folder for the children's reports: %s\n", qPrintable(m_reports.errorString()));
    }

    void OnTestIterationStart(const testing::UnitTest& unitTest, int iteration) override
    {
        if (!m_bInChildren)
            return;
        // These banners stand in for gtest's own, since its printer is silenced.
        if (GTEST_FLAG_GET(repeat) != 1)
            std::printf("\nRepeating all tests (iteration %d) . . .\n\n", iteration + 1);
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Note: Randomizing tests' orders with a seed of %d .\n", unitTest.random_seed());
        std::fflush(stdout);
    }

    // The tests' order is still the iteration's here; gtest restores its own after.
    void OnTestIterationEnd(const testing::UnitTest& unitTest, int) override
    {
        if (!m_bInChildren)
            return;
        const QDateTime started = QDateTime::currentDateTime();
        std::vector<ChildRun> runs;
        const std::vector<const testing::TestSuite*> suites =
            GTEST_FLAG_GET(shuffle) ? SuitesInRunOrder(m_registered, unitTest.random_seed()) : m_registered;
        for (const testing::TestSuite* suite : suites) {
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const testing::TestInfo* test = suite->GetTestInfo(t);
                // should_run already applies the filter, the shards and the disabled tests. Under
                // fail_fast, every test after the first failure, in this or a later iteration, is
                // neither run nor reported.
                if (!test->should_run() || (GTEST_FLAG_GET(fail_fast) && Failed()))
                    continue;
                runs.push_back(RunChild(suite->name(), test->name()));
            }
        }
        // Without a report path the runs are only printed, and the final summary still counts
        // them.
        if (!m_strReport.isEmpty() && !WriteReport(m_strReport, runs, unitTest, started)) {
            std::printf("[  FAILED  ] could not write the report %s\n", qPrintable(m_strReport));
            m_bReportFailed = true;
        }
    }

    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        if (!m_bInChildren)
            return;
        const auto plural = [](size_t count) { return count == 1 ? "run" : "runs"; };
        std::printf("\n[==========] %d test %s, each in a process of its own.\n", m_nRuns, plural(m_nRuns));
        // m_nRuns counts runs over all iterations, so this summary covers every iteration.
        const size_t passed = size_t(m_nRuns) - m_skipped.size() - m_failed.size();
        std::printf("[  PASSED  ] %zu %s.\n", passed, plural(passed));
        const auto list = [&](const char* tag, const std::vector<std::string>& names) {
            if (names.empty())
                return;
            std::printf("[  %s ] %zu %s, listed below:\n", tag, names.size(), plural(names.size()));
            for (const std::string& name : names)
                std::printf("[  %s ] %s\n", tag, name.c_str());
        };
        list("SKIPPED", m_skipped);
        list("FAILED ", m_failed);
        std::fflush(stdout);
    }

private:
    ChildRun RunChild(const std::string& suite, const std::string& test)
    {
        ChildRun run;
        run.suite = suite;
        run.test = test;
        // Reports are numbered by run across all iterations (1.xml, 2.xml, ...), so no child
        // overwrites another's report.
        run.report = m_reports.filePath(QStringLiteral("%1.xml").arg(++m_nRuns));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The shard was chosen here; the child has only its one test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The parent has already applied the shard. A child given the shard variables could filter
        // out its only test.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
        // A child whose runner was stopped stops with it.
        child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        // Later flags win over the same flags given before.
        const QStringList arguments =
            m_arguments + QStringList{QStringLiteral("--gtest_filter=") + Text(run.Name()),
                                      QStringLiteral("--gtest_repeat=1"), QStringLiteral("--gtest_shuffle=0"),
                                      QStringLiteral("--gtest_output=xml:") + run.report};
        // Flushing first keeps the parent's buffered output ahead of the child's forwarded output.
        std::fflush(stdout);
        std::fflush(stderr);
        run.started = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const int limitMs = ChildLimitMs();
        bool ended = false;
        // Starting is awaited without limit. The kill happens only if the wait timed out and the
        // child is still running.
        if (child.waitForStarted(-1) && !child.waitForFinished(limitMs) && child.state() != QProcess::NotRunning) {
            std::printf("\n[  TIMEOUT ] %s ran past its limit of %d s: ended\n", run.Name().c_str(), limitMs / 1000);
            std::fflush(stdout);
            EndProcessTree(child.processId());
            // The child is then awaited until it is gone, so its exit state is final before being
            // read.
            child.waitForFinished(-1);
            ended = true;
        }
        run.seconds = double(timer.elapsed()) / 1000;

        ChildRun::Outcome reported = ChildRun::Failed;
        // The report is read even when a problem follows. The problems are checked in order of
        // precedence: failure to start, timeout, crash, no report, and a nonzero exit after a test
        // that did not fail.
        const bool inReport = ReadOutcome(run, &reported);
        if (child.error() == QProcess::FailedToStart)
            run.problem = QStringLiteral("The test's process did not start: ") + child.errorString();
        else if (ended)
            run.problem = QStringLiteral("The test's process ran past its limit of %1 s and was ended.")
                              .arg(limitMs / 1000);
        else if (child.exitStatus() == QProcess::CrashExit)
            run.problem = QStringLiteral("The test's process crashed (signal %1).").arg(child.exitCode());
        else if (!inReport)
            run.problem = QStringLiteral("The test's process ended with exit code %1 and no report of the test.")
                              .arg(child.exitCode());
        else if (child.exitCode() != 0 && reported != ChildRun::Failed)
            run.problem = QStringLiteral("The test's process ended with exit code %1 after the test.")
                              .arg(child.exitCode());
        run.outcome = run.problem.isEmpty() ? reported : ChildRun::Failed;

        if (run.outcome == ChildRun::Failed && run.problem.isEmpty())
            m_failed.push_back(run.Name());
        else if (run.outcome == ChildRun::Failed)
            m_failed.push_back(run.Name() + " (" + run.problem.toStdString() + ')');
        else if (run.outcome == ChildRun::Skipped)
            m_skipped.push_back(run.Name());
        return run;
    }

    const QStringList m_arguments;
    bool m_bInChildren = false;
    std::vector<const testing::TestSuite*> m_registered;
    // The children's reports live in this temporary folder and are removed with the runner.
    QTemporaryDir m_reports;
    QString m_strReport;
    bool m_bReportFailed = false;
    int m_nRuns = 0;
    std::vector<std::string> m_skipped;
    std::vector<std::string> m_failed;
};

// One of gtest's own listeners (its printer, its report), silent once the
// tests run in children: they print their own runs, and the runner reports.
class CUnlessInChildren : public testing::TestEventListener
{
public:
    CUnlessInChildren(std::unique_ptr<testing::TestEventListener> listener, const CChildRunner* runner)
        : m_pListener(std::move(listener))
        , m_pRunner(runner)
    {
    }

    void OnTestProgramStart(const testing::UnitTest& u) override { Pass([&](auto* p) { p->OnTestProgramStart(u); }); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override
    {
        Pass([&](auto* p) { p->OnTestIterationStart(u, i); });
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override
    {
        Pass([&](auto* p) { p->OnEnvironmentsSetUpStart(u); });
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override
    {
        Pass([&](auto* p) { p->OnEnvironmentsSetUpEnd(u); });
    }
    void OnTestSuiteStart(const testing::TestSuite& s) override { Pass([&](auto* p) { p->OnTestSuiteStart(s); }); }
    void OnTestStart(const testing::TestInfo& t) override { Pass([&](auto* p) { p->OnTestStart(t); }); }
    void OnTestPartResult(const testing::TestPartResult& r) override
    {
        Pass([&](auto* p) { p->OnTestPartResult(r); });
    }
    void OnTestEnd(const testing::TestInfo& t) override { Pass([&](auto* p) { p->OnTestEnd(t); }); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { Pass([&](auto* p) { p->OnTestSuiteEnd(s); }); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    // gtest's printer still prints the suites' lines under their old names.
    void OnTestCaseStart(const testing::TestCase& s) override { Pass([&](auto* p) { p->OnTestCaseStart(s); }); }
    void OnTestCaseEnd(const testing::TestCase& s) override { Pass([&](auto* p) { p->OnTestCaseEnd(s); }); }
#endif
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override
    {
        Pass([&](auto* p) { p->OnEnvironmentsTearDownStart(u); });
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override
    {
        Pass([&](auto* p) { p->OnEnvironmentsTearDownEnd(u); });
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override
    {
        Pass([&](auto* p) { p->OnTestIterationEnd(u, i); });
    }
    void OnTestProgramEnd(const testing::UnitTest& u) override { Pass([&](auto* p) { p->OnTestProgramEnd(u); }); }

private:
    template <typename Call>
    void Pass(Call call)
    {
        // The check is made at each event rather than once. The runner decides in
        // OnTestProgramStart, which it hears before this wrapper does.
        if (!m_pRunner->InChildren())
            call(m_pListener.get());
    }

    std::unique_ptr<testing::TestEventListener> m_pListener;
    const CChildRunner* m_pRunner;
};

// Keeps the tests from running here too once they run in children: a skip in
// the global set-up skips them all, in every iteration.
class CSkipHere : public testing::Environment
{
public:
    explicit CSkipHere(const CChildRunner* runner)
        : m_pRunner(runner)
    {
    }

    void SetUp() override
    {
        // A skip in the global set-up makes gtest skip every test of the iteration in this
        // process.
        if (m_pRunner->InChildren())
            GTEST_SKIP() << "[----------] Each test runs in a process of its own.";
    }

private:
    const CChildRunner* m_pRunner;
};
}

int OneProcessPerTest::RunAllTests(const QStringList& arguments)
{
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // The runner goes first: it decides before gtest's own listeners hear anything.
    std::unique_ptr<testing::TestEventListener> printer(listeners.Release(listeners.default_result_printer()));
    std::unique_ptr<testing::TestEventListener> report(listeners.Release(listeners.default_xml_generator()));
    auto* runner = new CChildRunner(arguments);
    // Listeners hear events in the order they were appended, so the runner decides before the
    // wrapped listeners ask it.
    listeners.Append(runner);
    for (std::unique_ptr<testing::TestEventListener>* own : {&printer, &report})
        if (*own)
            listeners.Append(new CUnlessInChildren(std::move(*own), runner));
    testing::AddGlobalTestEnvironment(new CSkipHere(runner));
    const int result = RUN_ALL_TESTS();
    // gtest's own result covers only the parent, where the tests are skipped, so the children's
    // failures are added through the runner.
    return result == 0 && !runner->Failed() ? 0 : 1;
}
