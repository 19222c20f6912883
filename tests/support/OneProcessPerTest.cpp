#include "OneProcessPerTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace
{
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
    bool Failed() const { return !m_failed.empty(); }

    void OnTestProgramStart(const testing::UnitTest& unitTest) override
    {
        const int tests = unitTest.test_to_run_count();
        const int repeat = GTEST_FLAG_GET(repeat);
        m_bInChildren = tests > 0 && repeat != 0 && (tests > 1 || repeat != 1);
    }

    void OnTestIterationStart(const testing::UnitTest& unitTest, int iteration) override
    {
        if (!m_bInChildren)
            return;
        if (GTEST_FLAG_GET(repeat) != 1)
            std::printf("\nRepeating all tests (iteration %d) . . .\n\n", iteration + 1);
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Note: Randomizing tests' orders with a seed of %d .\n", unitTest.random_seed());
        std::fflush(stdout);
    }

    // The order is still the iteration's here; gtest restores its own after.
    void OnTestIterationEnd(const testing::UnitTest& unitTest, int) override
    {
        if (!m_bInChildren)
            return;
        for (int s = 0; s < unitTest.total_test_suite_count(); ++s) {
            const testing::TestSuite* suite = unitTest.GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const testing::TestInfo* test = suite->GetTestInfo(t);
                if (!test->should_run())
                    continue;
                if (GTEST_FLAG_GET(fail_fast) && Failed())
                    return;
                RunChild(std::string(suite->name()) + '.' + test->name());
            }
        }
    }

    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        if (!m_bInChildren)
            return;
        std::printf("\n[==========] %d test runs, each in a process of its own.\n", m_nRuns);
        std::printf("[  PASSED  ] %d runs.\n", m_nRuns - int(m_failed.size()));
        if (!m_failed.empty())
            std::printf("[  FAILED  ] %d runs, listed below:\n", int(m_failed.size()));
        for (const std::string& failed : m_failed)
            std::printf("[  FAILED  ] %s\n", failed.c_str());
        std::fflush(stdout);
    }

private:
    void RunChild(const std::string& name)
    {
        ++m_nRuns;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The shard was chosen here; the child has only its one test.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        child.setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
        // A child whose runner was stopped stops with it.
        child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        // Later flags win over the same flags given before.
        const QStringList arguments = m_arguments
            + QStringList{QStringLiteral("--gtest_filter=") + QString::fromStdString(name),
                          QStringLiteral("--gtest_repeat=1"), QStringLiteral("--gtest_shuffle=0")};
        std::fflush(stdout);
        std::fflush(stderr);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        if (child.error() == QProcess::FailedToStart)
            m_failed.push_back(name + " (did not start: " + child.errorString().toStdString() + ')');
        else if (child.exitStatus() == QProcess::CrashExit)
            m_failed.push_back(name + " (crashed)");
        else if (child.exitCode() != 0)
            m_failed.push_back(name + " (exit code " + std::to_string(child.exitCode()) + ')');
    }

    const QStringList m_arguments;
    bool m_bInChildren = false;
    int m_nRuns = 0;
    std::vector<std::string> m_failed;
};

// gtest's own printer, silent once the tests run in children: they print
// their own runs.
class CPrinterUnlessInChildren : public testing::TestEventListener
{
public:
    CPrinterUnlessInChildren(std::unique_ptr<testing::TestEventListener> printer, const CChildRunner* runner)
        : m_pPrinter(std::move(printer))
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
        if (!m_pRunner->InChildren())
            call(m_pPrinter.get());
    }

    std::unique_ptr<testing::TestEventListener> m_pPrinter;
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
    // The runner goes first: it decides before the printer hears anything.
    std::unique_ptr<testing::TestEventListener> printer(listeners.Release(listeners.default_result_printer()));
    auto* runner = new CChildRunner(arguments);
    listeners.Append(runner);
    if (printer)
        listeners.Append(new CPrinterUnlessInChildren(std::move(printer), runner));
    testing::AddGlobalTestEnvironment(new CSkipHere(runner));
    const int result = RUN_ALL_TESTS();
    return result == 0 && !runner->Failed() ? 0 : 1;
}
