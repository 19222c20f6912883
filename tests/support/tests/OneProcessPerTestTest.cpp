// The runner that starts each test of a program over the whole program in a
// process of its own, tried on a program of fake tests.
#include "TestWait.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const QString Fake = QStringLiteral(ONE_PROCESS_PER_TEST_FAKE);
// The runner gives each child thirty waits: 9 s.
constexpr int FakeWaitMs = 300;

struct FakeRun
{
    int exitCode = -1;
    QString output;
};

// The fake program with these arguments; inOneProcess: gtest's own run, no
// children.
FakeRun RunFake(const QStringList& arguments, bool inOneProcess = false)
{
    QProcess fake;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZARVO_TEST_WAIT_MS"), QString::number(FakeWaitMs));
    if (inOneProcess)
        environment.insert(QStringLiteral("FAKE_TESTS_IN_ONE_PROCESS"), QStringLiteral("1"));
    fake.setProcessEnvironment(environment);
    fake.setProcessChannelMode(QProcess::MergedChannels);
    fake.start(Fake, arguments);
    FakeRun run;
    if (!fake.waitForFinished(TestWait::LimitMs() + 30 * FakeWaitMs)) {
        fake.kill();
        fake.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(fake.readAll());
    if (fake.exitStatus() == QProcess::NormalExit)
        run.exitCode = fake.exitCode();
    return run;
}

// The tests in the order they started.
std::vector<std::string> Started(const QString& output)
{
    std::vector<std::string> tests;
    const QRegularExpression start(QStringLiteral("^\\[ RUN      \\] (\\S+)$"), QRegularExpression::MultilineOption);
    for (auto match = start.globalMatch(output); match.hasNext();)
        tests.push_back(match.next().captured(1).toStdString());
    return tests;
}

// A test as the xml report has it: "passed", "skipped" or "failed: " with
// its failures' messages.
std::map<std::string, std::string> ReportedTests(const QString& path, std::string* totals)
{
    std::map<std::string, std::string> tests;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tests;
    QXmlStreamReader reader(&file);
    std::string current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"testsuites") {
            *totals = QStringLiteral("%1 tests, %2 failures")
                          .arg(attributes.value(QLatin1String("tests")).toString(),
                               attributes.value(QLatin1String("failures")).toString())
                          .toStdString();
        } else if (reader.name() == u"testcase") {
            current = attributes.value(QLatin1String("classname")).toString().toStdString() + '.' +
                      attributes.value(QLatin1String("name")).toString().toStdString();
            tests[current] = attributes.value(QLatin1String("result")) == u"skipped" ? "skipped" : "passed";
        } else if (reader.name() == u"failure") {
            std::string& outcome = tests[current];
            if (outcome.rfind("failed", 0) != 0)
                outcome = "failed:";
            const QString message = attributes.value(QLatin1String("message")).toString();
            outcome += ' ' + message.section(QLatin1Char('\n'), -1).toStdString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    return tests;
}
}

// The report says what each child did; the hanging child is ended and fails
// the run.
TEST(OneProcessPerTestTest, TheReportTellsEachChildsOutcomeAndAHangIsEnded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString report = folder.filePath(QStringLiteral("report.xml"));
    const FakeRun run = RunFake({QStringLiteral("--gtest_filter=Alpha.*:Fails.*:Skips.*:Hangs.*"),
                             QStringLiteral("--gtest_output=xml:") + report});
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  TIMEOUT ] Hangs.Forever ran past its limit of 9 s: ended")))
        << qPrintable(run.output);

    std::string totals;
    const std::map<std::string, std::string> expected{
        {"Alpha.One", "passed"},
        {"Alpha.Two", "passed"},
        {"Fails.Once", "failed: the fake failure"},
        {"Skips.Once", "skipped"},
        {"Hangs.Forever", "failed: The test's process ran past its limit of 9 s and was ended."}};
    EXPECT_EQ(ReportedTests(report, &totals), expected);
    EXPECT_EQ(totals, "5 tests, 2 failures");

    // Skips fail no run.
    EXPECT_EQ(RunFake({QStringLiteral("--gtest_filter=Alpha.*:Skips.*")}).exitCode, 0);
}

// Filtered and shuffled, the children start in the order gtest itself runs
// the tests.
TEST(OneProcessPerTestTest, ChildrenRunInGtestsOwnShuffledOrder)
{
    for (const char* seed : {"1", "4242"}) {
        const QStringList arguments{QStringLiteral("--gtest_filter=-Hangs.*:Fails.*"),
                                    QStringLiteral("--gtest_shuffle"),
                                    QStringLiteral("--gtest_random_seed=") + QLatin1String(seed)};
        const std::vector<std::string> own = Started(RunFake(arguments, true).output);
        EXPECT_EQ(own.size(), 9) << seed;
        EXPECT_EQ(Started(RunFake(arguments).output), own) << seed;
    }
}
