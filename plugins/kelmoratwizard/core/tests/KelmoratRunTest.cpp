// Engine runs: the argument list the engine gets, the order of the run's
// signals in every ending, progress lines, and the conflict report and
// solutions read from output the real engine printed.
#include "CoordinationScene.h"
#include "FCSeriesInfo.h"
#include "FakeBandManager.h"
#include "FakeKelmor.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "KelmoratProgressReader.h"
#include "KelmoratRun.h"
#include "LogCapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace
{
// The run's signals in the order they came, as texts.
class RunRecorder
{
public:
    // Every connection uses m_context as its context object, so the lambdas are cut off as soon as
    // the recorder is destroyed, even if the run still emits afterwards (for instance from its own
    // destructor).
    explicit RunRecorder(KelmoratRun& run)
    {
        QObject::connect(&run, &KelmoratRun::stateChanged, &m_context, [this](KelmoratRun::State state) {
            // valueToKey turns the enum value into its name, so a change to Running is recorded as
            // "state Running".
            events << QStringLiteral("state ") + QMetaEnum::fromType<KelmoratRun::State>().valueToKey(state);
        });
        QObject::connect(&run, &KelmoratRun::started, &m_context, [this] { events << QStringLiteral("started"); });
        QObject::connect(&run, &KelmoratRun::killed, &m_context, [this] { events << QStringLiteral("killed"); });
        // A later error overwrites the fields of an earlier one; only the last failure's code,
        // argument text, standard output and standard error are kept.
        QObject::connect(&run, &KelmoratRun::error, &m_context,
                         [this](int code, const QString& arguments, const QString& output, const QString& errors) {
                             events << QStringLiteral("error");
                             exitCode = code;
                             errorArguments = arguments;
                             errorOutput = output;
                             errorText = errors;
                         });
        QObject::connect(&run, &KelmoratRun::results, &m_context,
                         [this](const QList<KelmoratConflict>& c, const QList<KelmoratResult>& s) {
                             events << QStringLiteral("results");
                             conflicts = c;
                             solutions = s;
                         });
        QObject::connect(&run, &KelmoratRun::experimentsCompleted, &m_context, [this](int passes, int complete) {
            events << QStringLiteral("progress %1 %2").arg(passes).arg(complete);
        });
    }

    // Only results and error count as an ending; killed does not.
    bool ended() const
    {
        return events.contains(QStringLiteral("results")) || events.contains(QStringLiteral("error"));
    }

    QStringList events;
    int exitCode = 0;
    QString errorArguments;
    QString errorOutput;
    QString errorText;
    QList<KelmoratConflict> conflicts;
    QList<KelmoratResult> solutions;

private:
    // Declared last, so it is destroyed first and its connections are gone before events and the
    // result lists are destroyed.
    QObject m_context;
};

KelmoratFrequency Existing(int kHz, const QString& power = QStringLiteral("10mW"))
{
    KelmoratFrequency f(kHz);
    f.setTxPower(power);
    return f;
}

// Each existing frequency gets the same power as the device itself; with no arguments beyond the
// first three the device asks for 10mW at the Standard level.
KelmoratDevice Device(const QString& series, const QString& band, int requested, const QList<int>& existing = {},
                      const QString& power = QStringLiteral("10mW"),
                      KelmoratDevice::CompatibilityLevel level = KelmoratDevice::Standard)
{
    KelmoratDevice device;
    device.series = series;
    device.band = band;
    device.level = level;
    device.requested = requested;
    for (int kHz : existing)
        device.existing << Existing(kHz, power);
    device.txPower = power;
    return device;
}

KelmoratTVChannel TV(int type, int number, bool active = true)
{
    KelmoratTVChannel channel;
    channel.type = type;
    channel.number = number;
    channel.active = active;
    return channel;
}

// The channel count fills both the channel and best-so-far slots: Progress(1, 2) gives "Experiment
// 1 iterations 3 channels 2 best so far 2".
QString Progress(int experiment, int channels)
{
    return QStringLiteral("Experiment %1 iterations 3 channels %2 best so far %2").arg(experiment).arg(channels);
}

// The shipped series catalogue in the process-wide slot while a test runs.
class EngineRuns : public ::testing::Test
{
protected:
    // The catalogue lives in a process-wide instance, so it is cleared before loading and again in
    // the destructor; otherwise one test's catalogue would leak into the next.
    EngineRuns()
    {
        FCSeriesInfo::instance()->clear();
        FCSeriesInfo::instance()->load(ShippedCompatibilityDirectory() + QStringLiteral("/FCSeries.txt"));
    }
    ~EngineRuns() override { FCSeriesInfo::instance()->clear(); }

    bool WaitForEnd(const RunRecorder& recorder)
    {
        return TestWait::Until([&recorder] { return recorder.ended(); });
    }

    // Each test gets its own fake engine; its directory is handed to KelmoratRun as the folder
    // holding the engine program.
    FakeKelmor m_engine;
};
}

// Each case's settings, and the argument list the engine was started with.
TEST_F(EngineRuns, TheEngineGetsOneArgumentPerItem)
{
    struct Case
    {
        const char* name;
        std::function<void(KelmoratRun&)> configure;
        QStringList expected;
    };
    const QString us = QStringLiteral("United States");
    // The expected lists show the layout: experiment count, result count, seed, country, user
    // group ("-" when empty), then per device series, band, level keyword, requested count,
    // existing kHz and power, then a Digital section and an Analog section for active channels.
    const Case cases[] = {
        {"empty user group is a hyphen",
         [](KelmoratRun& run) {
             run.clear();
             run.setCountry(QStringLiteral("Canada"));
         },
         {"0", "0", "0", "Canada", "-"}},
        {"an analysis of one request",
         [us](KelmoratRun& run) {
             run.clear();
             run.setCountry(us);
             run.setDevices({Device("S", "B", 2, {470000, 470500}, "N/A")});
         },
         {"0", "0", "0", "United States", "-", "S", "B", "median", "2", "470000", "470500", "N/A"}},
        {"more results than experiments",
         [us](KelmoratRun& run) {
             // No clear() here, and the experiment count of 20 goes out as 50: the expected list
             // shows it raised to the result count.
             run.setExperimentCount(20);
             run.setResultCount(50);
             run.setSeed(7);
             run.setCountry(us);
         },
         {"50", "50", "7", "United States", "-"}},
        {"digital channels repeat the first, analog follow",
         [us](KelmoratRun& run) {
             run.clear();
             run.setCountry(us);
             // The analog channel is listed first, yet the Digital section comes first in the
             // arguments, and its one channel, 14, appears twice because the first digital channel
             // is repeated at the end.
             run.setTVChannels({TV(KelmoratTVChannel::Analog, 7), TV(KelmoratTVChannel::Digital, 14),
                                TV(KelmoratTVChannel::Analog, 8)});
         },
         {"0", "0", "0", "United States", "-", "Digital", "14", "14", "Analog", "7", "8"}},
        {"analog only",
         [us](KelmoratRun& run) {
             run.clear();
             run.setCountry(us);
             run.setTVChannels({TV(KelmoratTVChannel::Analog, 7), TV(KelmoratTVChannel::Analog, 8)});
         },
         {"0", "0", "0", "United States", "-", "Analog", "7", "8"}},
        {"inactive channels stay out, public safety counts as digital",
         [us](KelmoratRun& run) {
             run.clear();
             run.setCountry(us);
             // Digital 20 and analog 9 are inactive and vanish; public safety 22 leads the digital
             // list and closes it again, and with no active analog channel the Analog section is
             // absent.
             run.setTVChannels({TV(KelmoratTVChannel::Digital, 20, false), TV(KelmoratTVChannel::PublicSafety, 22),
                                TV(KelmoratTVChannel::Digital, 24), TV(KelmoratTVChannel::Analog, 9, false)});
         },
         {"0", "0", "0", "United States", "-", "Digital", "22", "24", "22"}},
        {"names with blanks stay whole",
         [](KelmoratRun& run) {
             run.clear();
             run.setCountry(QStringLiteral("United Kingdom"));
             run.setUserGroup(QStringLiteral("Duplex Gap"));
             // Standard, MoreRobust and MoreFrequencies go out as median, robust and quantity;
             // each name with blanks stays a single argument.
             run.setDevices({Device("Big Series", "Band One", 1, {}, "50mW", KelmoratDevice::MoreRobust)});
         },
         {"0", "0", "0", "United Kingdom", "Duplex Gap", "Big Series", "Band One", "robust", "1", "50mW"}},
        {"requests without existing frequencies, no TV",
         [us](KelmoratRun& run) {
             run.clear();
             run.setCountry(us);
             // Without existing frequencies the power follows the requested count directly.
             run.setDevices({Device("S", "B", 2), Device("T", "C", 1, {}, "N/A", KelmoratDevice::MoreFrequencies)});
         },
         {"0", "0", "0", "United States", "-", "S", "B", "median", "2", "10mW", "T", "C", "quantity", "1", "N/A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake's arguments file is removed first, so a case cannot pass on arguments left from
        // the previous case.
        QFile::remove(m_engine.filePath(QStringLiteral("fake_kelmor.args")));
        // A fresh run per case, so no setting carries over except what configure sets.
        KelmoratRun run(nullptr, m_engine.directory());
        c.configure(run);
        RunRecorder recorder(run);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForEnd(recorder));
        // The arguments the fake engine actually received and the run's own list must both match
        // the case.
        EXPECT_EQ(m_engine.arguments(), c.expected);
        EXPECT_EQ(run.argumentList(), c.expected);
    }
}

// The text form quotes the names, as one command text would; it is what a
// failed run reports.
TEST_F(EngineRuns, ArgumentsReadAsOneText)
{
    KelmoratRun run(nullptr, m_engine.directory());
    run.clear();
    run.setCountry(QStringLiteral("United States"));
    run.setDevices({Device("S", "B", 2, {470000, 470500}, "N/A")});
    // Country, user group, series and band are quoted, numbers and the level keyword are not, and
    // every item is followed by a blank.
    EXPECT_EQ(run.arguments(), QStringLiteral("0 0 0 \"United States\" \"-\" \"S\" \"B\" median 2 470000 470500 N/A "));
    run.setTVChannels({TV(KelmoratTVChannel::Analog, 7), TV(KelmoratTVChannel::Analog, 8)});
    // After the device items the TV section follows, with two blanks between N/A and Analog in
    // this text.
    EXPECT_TRUE(run.arguments().endsWith(QStringLiteral("N/A  Analog 7 8")));
}

TEST_F(EngineRuns, ASuccessfulRunReportsProgressThenResults)
{
    // Each script entry is one step of the fake engine; the escaped \n becomes a line feed in its
    // output, as the crash test below shows.
    m_engine.script({"print \\nNo Conflicts\\n", "print " + Progress(0, 3) + "\\n", "sleep 50",
                     "print " + Progress(1, 2) + "\\n", "sleep 50",
                     "print \\nSynthesis completed. Here is the best result:\\n",
                     "print ---> QMVN A median 10mW 3 of 3 requested: 471525 514950 520800\\n"});
    KelmoratRun run(nullptr, m_engine.directory());
    // Two experiments for one device asking for three channels: experiment 0 with 3 channels is
    // complete, giving "progress 1 1"; experiment 1 with 2 channels is not, giving "progress 2 1".
    run.setExperimentCount(2);
    run.setResultCount(1);
    run.setSeed(1);
    run.setDevices({Device("QMVN", "A", 3)});
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    // start() returns while the state is still Idle; Running arrives later through stateChanged.
    EXPECT_EQ(run.state(), KelmoratRun::Idle);
    ASSERT_TRUE(WaitForEnd(recorder));
    // Each state change comes before the signal that goes with it, and Finished comes before
    // results.
    EXPECT_EQ(recorder.events, QStringList({"state Running", "started", "progress 1 1", "progress 2 1",
                                            "state Finished", "results"}));
    EXPECT_EQ(run.state(), KelmoratRun::Finished);
    EXPECT_TRUE(recorder.conflicts.isEmpty());
    ASSERT_EQ(recorder.solutions.size(), 1);
    // The one "--->" result line becomes one solution with one device entry holding its three
    // frequencies.
    ASSERT_EQ(recorder.solutions[0].size(), 1);
    EXPECT_EQ(recorder.solutions[0][0].frequencies.size(), 3);
}

TEST_F(EngineRuns, AFailedRunReportsItsExitCodeArgumentsAndOutput)
{
    // The first line has no line feed, and standard error gets its own step, so output and errors
    // can be checked apart.
    m_engine.script({"print ZarvoFC::Initialize  Unrecognized rule name.", "stderr trouble\\n", "exit 1"});
    KelmoratRun run(nullptr, m_engine.directory());
    run.clear();
    run.setCountry(QStringLiteral("United States"));
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    // No progress signal arrives for the unrecognized line, and Failed comes before error.
    EXPECT_EQ(recorder.events, QStringList({"state Running", "started", "state Failed", "error"}));
    EXPECT_EQ(recorder.exitCode, 1);
    // A failed run reports its arguments in the quoted text form of arguments(), not as a list.
    EXPECT_EQ(recorder.errorArguments, run.arguments());
    EXPECT_EQ(recorder.errorOutput, QStringLiteral("ZarvoFC::Initialize  Unrecognized rule name."));
    EXPECT_EQ(recorder.errorText, QStringLiteral("trouble\n"));
    EXPECT_EQ(run.state(), KelmoratRun::Failed);
}

TEST_F(EngineRuns, ACrashFailsTheRun)
{
    m_engine.script({"print \\nNo Conflicts\\n", "abort"});
    KelmoratRun run(nullptr, m_engine.directory());
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    EXPECT_EQ(recorder.events, QStringList({"state Running", "started", "state Failed", "error"}));
    // What the engine printed before it aborted is still handed over as the error output.
    EXPECT_EQ(recorder.errorOutput, QStringLiteral("\nNo Conflicts\n"));
}

// An engine that cannot start ends the run once, so the pages leave their
// busy state.
TEST_F(EngineRuns, AnEngineThatCannotStartFailsTheRunOnce)
{
    // One folder has no engine program at all; the other has a program file without execute
    // permission.
    QTemporaryDir missing;
    QTemporaryDir notExecutable;
    QFile program(KelmorProgramPath(notExecutable.path()));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("not a program\n");
    program.close();
    // Owner read and write only, so the program cannot be executed.
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    for (const QTemporaryDir* directory : {&missing, &notExecutable}) {
        KelmoratRun run(nullptr, directory->path());
        run.clear();
        RunRecorder recorder(run);
        // start() still returns true; the failure comes only through the run's signals.
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForEnd(recorder));
        // The extra 100 ms give a second, duplicate failure time to show up before the events are
        // compared.
        TestWait::For(100);
        // Neither Running nor started is emitted when the engine never starts, and the exit code
        // is -1.
        EXPECT_EQ(recorder.events, QStringList({"state Failed", "error"}));
        EXPECT_EQ(recorder.exitCode, -1);
        EXPECT_EQ(recorder.errorArguments, run.arguments());
        EXPECT_TRUE(recorder.errorOutput.isEmpty());
        EXPECT_FALSE(recorder.errorText.isEmpty());

        // Started again, it fails again.
        recorder.events.clear();
        // A run that failed to start can be started again and fails the same way.
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForEnd(recorder));
        EXPECT_EQ(recorder.events, QStringList({"state Failed", "error"}));
    }
}

TEST_F(EngineRuns, StartIsRefusedWhileRunning)
{
    m_engine.script({"hang"});
    KelmoratRun run(nullptr, m_engine.directory());
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    // Waits for both the Running state and proof that the engine was launched, so the second start
    // really meets a running engine.
    ASSERT_TRUE(TestWait::Until([&] { return run.state() == KelmoratRun::Running && m_engine.ran(); }));
    // With the arguments file gone, ran() is expected false below, so the refused start must not
    // have launched a second engine.
    QFile::remove(m_engine.filePath(QStringLiteral("fake_kelmor.args")));
    EXPECT_FALSE(run.start());
    EXPECT_EQ(run.state(), KelmoratRun::Running);
    EXPECT_EQ(recorder.events, QStringList({"state Running", "started"}));
    TestWait::For(50);
    EXPECT_FALSE(m_engine.ran());
    // The hanging engine is ended so it does not outlive the test.
    run.kill();
}

// kill gives Killed and killed() in every state, and nothing follows it.
TEST_F(EngineRuns, KillEndsTheRunInEveryState)
{
    // Every case expects exactly these two events, in this order, and nothing after them.
    const QStringList killedEvents{"state Killed", "killed"};
    {
        SCOPED_TRACE("idle");
        KelmoratRun run(nullptr, m_engine.directory());
        RunRecorder recorder(run);
        // From Idle the signals come at once, without an event loop turn; a second kill emits them
        // again rather than being ignored.
        run.kill();
        EXPECT_EQ(recorder.events, killedEvents);
        EXPECT_EQ(run.state(), KelmoratRun::Killed);
        recorder.events.clear();
        run.kill();
        EXPECT_EQ(recorder.events, killedEvents);
    }
    {
        SCOPED_TRACE("running");
        m_engine.script({"print \\nNo Conflicts\\n", "sleep 300", "exit 0"});
        KelmoratRun run(nullptr, m_engine.directory());
        RunRecorder recorder(run);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(TestWait::Until([&] { return run.state() == KelmoratRun::Running; }));
        recorder.events.clear();
        run.kill();
        EXPECT_EQ(recorder.events, killedEvents);
        // The wait runs past the script's 300 ms sleep, so a late Finished or results would be
        // caught.
        TestWait::For(500);
        EXPECT_EQ(recorder.events, killedEvents);
        // Started again after a kill.
        m_engine.script({"exit 0"});
        recorder.events.clear();
        // A killed run can be started again and runs through to Finished.
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForEnd(recorder));
        EXPECT_EQ(recorder.events, QStringList({"state Running", "started", "state Finished", "results"}));
    }
    // After both a normal end and a failure, kill still reports Killed.
    for (const char* ending : {"exit 0", "exit 1"}) {
        SCOPED_TRACE(ending);
        m_engine.script({ending});
        KelmoratRun run(nullptr, m_engine.directory());
        RunRecorder recorder(run);
        ASSERT_TRUE(run.start());
        ASSERT_TRUE(WaitForEnd(recorder));
        recorder.events.clear();
        run.kill();
        EXPECT_EQ(recorder.events, killedEvents);
    }
    {
        SCOPED_TRACE("started, not yet running");
        m_engine.script({"hang"});
        KelmoratRun run(nullptr, m_engine.directory());
        RunRecorder recorder(run);
        ASSERT_TRUE(run.start());
        // Killed before the Running state arrived; the 200 ms wait shows that neither Running nor
        // started follows.
        run.kill();
        TestWait::For(200);
        EXPECT_EQ(recorder.events, killedEvents);
    }
}

// A run killed or destroyed while its engine runs ends the engine and frees
// its process object at once, even when no event loop runs afterwards
// (program exit, the end of a test).
TEST_F(EngineRuns, AKilledOrDestroyedRunLetsGoOfItsEngineAtOnce)
{
    // One pass kills and then destroys the run, the other only destroys it.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "killed, then destroyed");
        m_engine.script({"hang"});
        auto run = std::make_unique<KelmoratRun>(nullptr, m_engine.directory());
        ASSERT_TRUE(run->start());
        ASSERT_TRUE(TestWait::Until([&] { return run->state() == KelmoratRun::Running; }));
        // The engine's QProcess is a child object of the run, so it can be found and watched.
        QProcess* process = run->findChild<QProcess*>();
        ASSERT_NE(process, nullptr);
        const pid_t pid = static_cast<pid_t>(process->processId());
        // QPointer turns null once the process object is deleted.
        QPointer<QProcess> watched(process);
        if (!destroyed)
            run->kill();
        // No event loop turn between destruction and the checks, so the process object must be
        // gone when the run's destructor returns.
        run.reset();
        EXPECT_TRUE(watched.isNull());
        // kill with signal 0 still succeeds for an unreaped zombie, so failure here means the
        // engine ended and was also reaped.
        EXPECT_NE(::kill(pid, 0), 0) << "the engine has ended and been reaped";
        // Whatever was left goes before the next case.
        TestWait::Until([&] { return watched.isNull(); });
    }
}

// Progress is read in whole lines: each progress line counts once, however
// the output is cut into reads, with one signal per read.
TEST_F(EngineRuns, ProgressCountsWholeLines)
{
    // Trace with 3 channels complete: the first read holds two lines (2 channels, then 3) and
    // gives one signal, "progress 2 1"; "Experiment 2 itera" alone gives none; its completion
    // gives "progress 3 2"; the last line, without line feed, is read at the end and gives
    // "progress 4 2".
    m_engine.script({"print " + Progress(0, 2) + "\\n" + Progress(1, 3) + "\\n", "sleep 150", "print Experiment 2 itera",
                     "sleep 150", "print tions 3 channels 3 best so far 3\\nExperi", "sleep 150",
                     "print ment 3 iterations 1 channels 1 best", "exit 0"});
    KelmoratRun run(nullptr, m_engine.directory());
    run.setExperimentCount(4);
    run.setResultCount(0);
    run.setDevices({Device("QMVN", "A", 3)});
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    EXPECT_EQ(recorder.events, QStringList({"state Running", "started", "progress 2 1", "progress 3 2", "progress 4 2",
                                            "state Finished", "results"}));
    // Progress does not change the configured experiment count.
    EXPECT_EQ(run.experimentCount(), 4);
}

// An experiment's channel count holds the fixed frequencies too: with one
// fixed and two requested, three channels make a complete experiment.
TEST_F(EngineRuns, AnExperimentWithFixedFrequenciesCountsCompleteAtAllItsChannels)
{
    // One fixed plus two requested makes 3 channels complete: experiments 0 and 2 count,
    // experiment 1 with 2 channels does not, so the last signal is "progress 3 2".
    m_engine.script(
        {"print " + Progress(0, 3) + "\\n" + Progress(1, 2) + "\\n" + Progress(2, 3) + "\\n", "exit 0"});
    KelmoratRun run(nullptr, m_engine.directory());
    run.setExperimentCount(3);
    run.setResultCount(0);
    run.setDevices({Device("QMVN", "A", 2, {471000})});
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    const QStringList progress = recorder.events.filter(QStringLiteral("progress"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), QStringLiteral("progress 3 2"));
}

// The country and user list files are Latin-1 and the engine gets its
// arguments as UTF-8: names beyond ASCII still find their entries.
TEST_F(EngineRuns, ACountryAndUserListBeyondAsciiReachTheRealEngine)
{
    QTemporaryDir directory;
    const QString shipped = ShippedCompatibilityDirectory();
    // The real engine is linked into a folder of its own, so the altered country file can sit
    // beside it.
    ASSERT_TRUE(QFile::link(KelmorProgramPath(shipped), KelmorProgramPath(directory.path())));
    ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/FCSeries.txt"), directory.filePath(QStringLiteral("FCSeries.txt"))));
    QFile source(shipped + QStringLiteral("/FCContinents.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray continents = source.readAll();
    // The new country and user group go in before the "end." line that closes the file.
    const int end = continents.lastIndexOf("end.");
    ASSERT_GE(end, 0);
    continents.insert(end, "country=C\xF4te Test\nuser={Z\xF4ne 1,470000,470300,470600,}\n\n");
    QFile file(directory.filePath(QStringLiteral("FCContinents.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(continents);
    file.close();

    // The names as the wizard offers them.
    KelmoratCountryData* data = KelmoratCountryData::instance();
    data->clear();
    data->load(file.fileName());
    const QString country = QStringLiteral("C\u00f4te Test");
    const QString group = QStringLiteral("Z\u00f4ne 1");
    EXPECT_TRUE(data->countryNames().contains(country));
    EXPECT_EQ(data->country(country).userGroupNames(), QStringList{group});
    // Cleared again, so later tests do not see the extra country.
    data->clear();

    KelmoratRun run(nullptr, directory.path());
    run.setExperimentCount(3);
    run.setResultCount(1);
    run.setSeed(1);
    run.setCountry(country);
    run.setUserGroup(group);
    run.setDevices({Device("QMVN", "A", 2)});
    RunRecorder recorder(run);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    // On failure the engine's output is printed to explain why.
    ASSERT_TRUE(recorder.events.contains(QStringLiteral("results"))) << qPrintable(recorder.errorOutput);
    ASSERT_EQ(recorder.solutions.size(), 1);
    ASSERT_EQ(recorder.solutions[0].size(), 1);
    const QList<KelmoratFrequency> found = recorder.solutions[0][0].frequencies;
    EXPECT_FALSE(found.isEmpty());
    // Every frequency found lies in the user group, which shows the engine found the group by its
    // non-ASCII name.
    for (const KelmoratFrequency& f : found)
        EXPECT_TRUE(f.kHz == 470000 || f.kHz == 470300 || f.kHz == 470600) << f.kHz;
}

TEST(KelmoratProgressReader, ReadsWholeLinesOnly)
{
    KelmoratProgressReader reader;
    // With 5 channels an experiment is complete.
    reader.reset(5);
    // Half a line is kept back and nothing is counted yet, so feed returns false.
    EXPECT_FALSE(reader.feed("No Conflicts\nExperiment 0 iterations 4 chan"));
    // The held part joins this read: experiment 0 with 5 channels is complete, experiment 1 with 4
    // is not; passes is the last experiment number plus one.
    EXPECT_TRUE(reader.feed("nels 5 best so far 5\nExperiment 1 iterations 4 channels 4 best so far 5\n"));
    EXPECT_EQ(reader.passes(), 2);
    EXPECT_EQ(reader.completeCount(), 1);
    // Separators are single white-space characters; other text may come before.
    EXPECT_TRUE(reader.feed("x Experiment\t7\titerations 1 channels\t5 best\n"));
    // Experiment 7 makes passes 8, a jump from 2: passes follows the experiment number, not the
    // count of lines.
    EXPECT_EQ(reader.passes(), 8);
    EXPECT_EQ(reader.completeCount(), 2);
    // A double blank and a missing iterations number each make the line unreadable, and neither
    // counts.
    EXPECT_FALSE(reader.feed("Experiment  8 iterations 1 channels 5\nExperiment 9 iterations channels 5\n"));
    // An experiment number too large for the reader is refused rather than counted.
    EXPECT_FALSE(reader.feed("Experiment 99999999999 iterations 1 channels 5\n"));
    // Text after a zero byte is not read.
    EXPECT_FALSE(reader.feed(QByteArray("Exp\0eriment 10 iterations 1 channels 5\n", 39)));
    EXPECT_EQ(reader.passes(), 8);
    // The last line of the output needs no line feed.
    EXPECT_FALSE(reader.feed("Experiment 10 iterations 1 channels 5"));
    // finish reads the held last line: experiment 10 gives passes 11, and its 5 channels make the
    // third complete experiment.
    EXPECT_TRUE(reader.finish());
    EXPECT_EQ(reader.passes(), 11);
    EXPECT_EQ(reader.completeCount(), 3);
}

// Neither the run nor its end holds up the event loop.
TEST_F(EngineRuns, TimersKeepFiringDuringARun)
{
    // Two 400 ms sleeps make the run last at least 800 ms.
    m_engine.script({"print " + Progress(0, 1) + "\\n", "sleep 400", "print " + Progress(1, 1) + "\\n", "sleep 400"});
    KelmoratRun run(nullptr, m_engine.directory());
    run.setExperimentCount(2);
    run.setResultCount(1);
    RunRecorder recorder(run);
    QElapsedTimer elapsed;
    elapsed.start();
    QList<qint64> ticks;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks << elapsed.elapsed(); });
    timer.start(20);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(WaitForEnd(recorder));
    timer.stop();
    ASSERT_GE(elapsed.elapsed(), 800);
    ASSERT_GT(ticks.size(), 10);
    for (int i = 1; i < ticks.size(); ++i)
        EXPECT_LT(ticks[i] - ticks[i - 1], 250) << "tick " << i;
}
