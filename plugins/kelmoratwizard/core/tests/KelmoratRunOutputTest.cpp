// Reading a finished engine output: the conflict report and the solutions,
// on output the real engine printed (tests/fixtures) and a few lines made
// for the cases it does not print.
#include "CoordinationScene.h"
#include "FakeBandManager.h"
#include "FakeKelmor.h"
#include "InterfaceIds.h"
#include "KelmoratCore.h"
#include "KelmoratRun.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace
{
KelmoratDevice Device(const QString& series, const QString& band, int requested, const QList<int>& existing = {})
{
    KelmoratDevice device;
    device.series = series;
    device.band = band;
    device.level = KelmoratDevice::Standard;
    device.requested = requested;
    for (int kHz : existing) {
        KelmoratFrequency f(kHz);
        f.setTxPower(QStringLiteral("10mW"));
        device.existing << f;
    }
    device.txPower = QStringLiteral("10mW");
    return device;
}

KelmoratTVChannel TV(int type, int number)
{
    KelmoratTVChannel channel;
    channel.type = type;
    channel.number = number;
    channel.active = true;
    return channel;
}

QStringList Headings(const QList<KelmoratConflict>& conflicts)
{
    QStringList headings;
    for (const KelmoratConflict& conflict : conflicts)
        headings << conflict.heading;
    return headings;
}

// A solution as "series band rule power requested: kHz/group/channel ..." per entry.
QStringList Describe(const KelmoratResult& solution)
{
    QStringList text;
    for (const KelmoratDeviceResult& entry : solution) {
        QStringList frequencies;
        for (const KelmoratFrequency& f : entry.frequencies) {
            EXPECT_EQ(f.txPower(), entry.txPower);
            EXPECT_EQ(f.rule(), entry.rule);
            frequencies << QStringLiteral("%1/%2/%3").arg(f.toKHzString(), f.group(), f.channel());
        }
        text << QStringLiteral("%1 %2 %3 %4 %5:").arg(entry.series, entry.band, entry.rule, entry.txPower).arg(entry.requested)
                    + frequencies.join(QLatin1Char(' '));
    }
    return text;
}

// The shipped series catalogue with the coordination scene's prototype.
class EngineOutput : public CoordinationScene
{
protected:
    EngineOutput() { FCSeriesInfo::instance()->load(ShippedCompatibilityDirectory() + QStringLiteral("/FCSeries.txt")); }

    // The requests of the recorded analysis (analysis-conflicts.txt).
    QList<KelmoratDevice> AnalysisRequests()
    {
        return {Device("QMVN", "A", 0, {480000, 481000, 482000, 500000, 501000}),
                Device("MCW", "E1", 0, {500000, 500300}), Device("Intermod", "UHF", 0, {479000, 483000, 490000, 490100})};
    }
};
}

TEST_F(EngineOutput, TheConflictReportNamesEveryChannel)
{
    KelmoratCore core;
    core.setTVChannels({TV(KelmoratTVChannel::Digital, 19)}, false);
    KelmoratRun run(&core, QString());
    run.setDevices(AnalysisRequests());
    const QList<KelmoratConflict> conflicts = run.parseConflicts(Fixture(QStringLiteral("analysis-conflicts.txt")));

    // The spacing conflict of two intermodulation products has no item left.
    EXPECT_EQ(Headings(conflicts),
              QStringList({"Multiple Channels at Identical Frequency", "TV Channel Conflicts",
                           "Channel to Two Transmitter Third Order Intermod Spacing Conflicts",
                           "Channel to Two Transmitter Fifth Order Intermod Spacing Conflicts",
                           "Channel to Three Transmitter Third Order Intermod Spacing Conflicts"}));
    ASSERT_EQ(conflicts.size(), 5);
    // Every request's existing frequency at the identical frequency is named.
    EXPECT_EQ(conflicts[0].lines, QStringList({"(QMVN A - 500.000,10mW) and (MCW E1, F 200 - 500.000,10mW)"}));
    EXPECT_EQ(conflicts[1].lines,
              QStringList({"(QMVN A - 500.000,10mW) and (MCW E1, F 200 - 500.000,10mW) with TV channel (Digital, CH 19 "
                           "- 500 to 506)",
                           "(MCW E1, F 212 - 500.300,10mW) with TV channel (Digital, CH 19 - 500 to 506)",
                           "(QMVN A - 501.000,10mW) with TV channel (Digital, CH 19 - 500 to 506)"}));
    EXPECT_EQ(conflicts[2].lines,
              QStringList({"(QMVN A - 480.000,10mW) and (Intermod UHF - 479.000,10mW) with (QMVN A - 481.000,10mW)",
                           "(QMVN A - 481.000,10mW) and (QMVN A - 482.000,10mW) with (QMVN A - 480.000,10mW)",
                           "(QMVN A - 482.000,10mW) and (Intermod UHF - 483.000,10mW) with (QMVN A - 481.000,10mW)"}));
    EXPECT_EQ(conflicts[3].lines.size(), 2);
    ASSERT_EQ(conflicts[4].lines.size(), 5);
    EXPECT_EQ(conflicts[4].lines[4], QStringLiteral("(Intermod UHF - 483.000,10mW) and (MCW E1, F 200 - 500.000,10mW) "
                                                    "and (QMVN A - 482.000,10mW) with (QMVN A - 501.000,10mW)"));

    // A TV channel the model knows as public safety (the last entry of that
    // number counts: scan-found first, then manual).
    core.setTVChannels({TV(KelmoratTVChannel::PublicSafety, 19)}, true);
    const QList<KelmoratConflict> safety = run.parseConflicts(Fixture(QStringLiteral("analysis-conflicts.txt")));
    ASSERT_EQ(safety.size(), 5);
    EXPECT_EQ(safety[1].lines[2], QStringLiteral("(QMVN A - 501.000,10mW) with Public Safety channel (CH 19 - 500 to 506)"));
}

TEST_F(EngineOutput, ChannelsOfMCWAreNamedByTheirStep)
{
    KelmoratRun run(nullptr, QString());
    run.setDevices({Device("MCW", "E1", 0, {470300, 470400, 495300, 495400})});
    const QByteArray output = Fixture(QStringLiteral("analysis-mcw.txt"));
    QList<KelmoratConflict> conflicts = run.parseConflicts(output);
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].lines, QStringList({"(MCW E1, E 016 - 470.400,10mW) with (MCW E1, E 012 - 470.300,10mW)",
                                               "(MCW E1, F 016 - 495.400,10mW) with (MCW E1, F 012 - 495.300,10mW)"}));

    // A band the catalogue does not know, or one of step 0, gives no channel
    // name (and no power: the band offers none).
    for (const QByteArray& catalogue :
         {QByteArray("series=MCW\nband={E2;25;T;;;;;;;470000 518000}\n"),
          QByteArray("series=MCW\nband={E1;0;T;;;;;;;470000 518000}\nrules={median;10mW;0;0;1;0;0;0;0;0;;;;;;}\n")}) {
        FCSeriesInfo::instance()->clear();
        LoadCatalogue(catalogue);
        conflicts = run.parseConflicts(output);
        ASSERT_EQ(conflicts.size(), 1);
        EXPECT_EQ(conflicts[0].lines[0], QStringLiteral("(MCW E1 - 470.400) with (MCW E1 - 470.300)"));
    }
}

// The power follows a channel only where its band offers several powers
// under the rule of the run's first request.
TEST_F(EngineOutput, ThePowerIsNamedWhereTheBandOffersSeveral)
{
    FCSeriesInfo::instance()->clear();
    LoadCatalogue("series=QMVN\nband={A;25;T;;;;;;;470000 534000}\n"
                  "rules={median;10mW;0;0;300;100;50;25;0;50;;;;;;}\n"
                  "rules={robust;10mW;0;0;300;100;50;25;0;50;;;;;;}\nrules={robust;50mW;0;0;300;100;50;25;0;50;;;;;;}\n");
    const QByteArray line = "\nChannel to Channel Spacing Conflicts\n\nQMVN A - 480.100,10mW with QMVN A - 480.000,10mW\n";
    KelmoratRun run(nullptr, QString());
    run.setDevices({Device("QMVN", "A", 0, {480000, 480100})});
    EXPECT_EQ(run.parseConflicts(line).value(0).lines, QStringList({"(QMVN A - 480.100) with (QMVN A - 480.000)"}));
    QList<KelmoratDevice> robust = {Device("QMVN", "A", 0, {480000, 480100})};
    robust[0].level = KelmoratDevice::MoreRobust;
    run.setDevices(robust);
    EXPECT_EQ(run.parseConflicts(line).value(0).lines,
              QStringList({"(QMVN A - 480.100,10mW) with (QMVN A - 480.000,10mW)"}));
    // Without requests the rule key is empty: one power ("N/A").
    run.setDevices({});
    EXPECT_EQ(run.parseConflicts(line).value(0).lines, QStringList({"(QMVN A - 480.100) with (QMVN A - 480.000)"}));
}

// Report lines the engine does not print, one rule each.
TEST_F(EngineOutput, ReportRules)
{
    KelmoratRun run(nullptr, QString());
    run.setDevices({Device("QMVN", "A", 0, {480000})});
    LogCapture log;
    const QList<KelmoratConflict> conflicts = run.parseConflicts(
        "QMVN A - 479.000,10mW\n"                       // before any heading: dropped
        "First\n"                                       // followed by a heading: dropped
        "Second\r\n"
        "   \t \n"                                      // blank: skipped
        "QMVN A - 479.000,10mW\r\n"                     // one channel under another heading
        "Intermod UHF - 480.000,10mW and QMVN A - 481.000,10mW with QMVN A - 481.000,10mW\n"
        "QMVN A - 480.000,10mW with QMVN A - 480.000,10mW\n"  // every element at C's frequency: no item
        "Multiple Channels at Identical Frequency\n"
        "QMVN A - 470.000,10mW\n"                       // no existing frequency there: an empty item
        "Some - thing else\n"
        "Name With Blanks A - 480.000,10mW\n");
    ASSERT_EQ(conflicts.size(), 2);
    EXPECT_EQ(conflicts[0].heading, QStringLiteral("Second\r"));
    EXPECT_EQ(conflicts[0].lines,
              QStringList({"QMVN A - 479.000,10mW", "(Intermod UHF - 480.000,10mW) with (QMVN A - 481.000,10mW)"}));
    EXPECT_EQ(conflicts[1].lines, QStringList({""}));
    EXPECT_TRUE(log.HasLine(QStringLiteral("Could not parse: Some - thing else")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("Could not parse: Name With Blanks A - 480.000,10mW")));
}

// A synthesis prints its solutions after the report: they are the solution
// reader's, and the conflict reader passes them by without a word.
TEST_F(EngineOutput, TheConflictReaderLeavesTheSolutionLinesAlone)
{
    KelmoratRun run(nullptr, QString());
    run.setResultCount(2);
    run.setDevices({Device("QMVN", "A", 2), Device("MCW", "E1", 1), Device("QMVN", "B", 0, {540000})});
    LogCapture log;
    const QByteArray output = Fixture(QStringLiteral("synthesis-three-requests.txt"))
                              + "Channel to Channel Spacing Conflicts\nQMVN A - 471.200,10mW\n";
    const QList<KelmoratConflict> conflicts = run.parseConflicts(output);
    EXPECT_FALSE(log.Contains(QStringLiteral("Could not parse"))) << log.Lines().join('\n').toStdString();
    // A conflict after them is still read.
    ASSERT_EQ(Headings(conflicts), QStringList{"Channel to Channel Spacing Conflicts"});
    EXPECT_EQ(conflicts[0].lines, QStringList{"QMVN A - 471.200,10mW"});
    EXPECT_EQ(run.parseSolutions(output).size(), 2);
}

TEST_F(EngineOutput, SolutionsAreCutIntoOneLinePerRequest)
{
    FakeBandManager plan(nullptr, {QStringLiteral("QMVN")});
    plan.AddBand(QStringLiteral("A"));
    plan.AddGroup(0, QStringLiteral("G1"), {471.200, 505.275}, {QStringLiteral("3"), QStringLiteral("9")});
    FakeChannelTool* tool = AddTool();
    plan.m_pOwner = tool->GetComponentInterface();
    tool->Provide(IID_IBandManager, &plan);
    m_plugin.GetPrototypeComponent()->ComponentAdded(tool->GetComponentInterface());

    const QByteArray six = Fixture(QStringLiteral("synthesis-three-requests.txt"));
    KelmoratRun run(nullptr, QString());
    run.setExperimentCount(4);
    run.setResultCount(2);
    run.setDevices({Device("QMVN", "A", 2), Device("MCW", "E1", 1), Device("QMVN", "B", 0, {540000})});

    // Six lines, three requests, two results: requested-0 lines add no entry.
    QList<KelmoratResult> solutions = run.parseSolutions(six);
    ASSERT_EQ(solutions.size(), 2);
    EXPECT_EQ(Describe(solutions[0]), QStringList({"QMVN A median 10mW 2:471200/G1/3 523625/-/-", "MCW E1 median 10mW 1:513225//"}));
    EXPECT_EQ(Describe(solutions[1]), QStringList({"QMVN A median 10mW 2:505275/G1/9 519500/-/-", "MCW E1 median 10mW 1:492125//"}));

    // Five lines: two lines a solution, the fifth unused.
    const QByteArray five = six.left(six.lastIndexOf("--->"));
    solutions = run.parseSolutions(five);
    ASSERT_EQ(solutions.size(), 2);
    EXPECT_EQ(Describe(solutions[0]).size(), 2);
    EXPECT_EQ(Describe(solutions[1]), QStringList({"QMVN A median 10mW 2:505275/G1/9 519500/-/-"}));

    // Two requests, three results, five lines: one line a solution.
    run.setResultCount(3);
    run.setDevices({Device("QMVN", "A", 2), Device("MCW", "E1", 1)});
    EXPECT_EQ(run.parseSolutions(five).size(), 4);   // the requested-0 line makes none

    // Fewer lines than results: a solution is one line per request, and
    // empty ones make up the count.
    const QByteArray three = six.left(six.indexOf("---> QMVN A median 10mW 2 of 2 requested: 505275"));
    run.setResultCount(5);
    run.setDevices({Device("QMVN", "A", 2), Device("MCW", "E1", 1), Device("QMVN", "B", 0, {540000})});
    solutions = run.parseSolutions(three);
    ASSERT_EQ(solutions.size(), 5);
    EXPECT_EQ(Describe(solutions[0]).size(), 2);
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(solutions[i].isEmpty());

    // An analysis run reads no solutions.
    run.clear();
    EXPECT_TRUE(run.parseSolutions(six).isEmpty());
}

TEST_F(EngineOutput, WithoutTheMarkerTheFirstCharactersAreSkipped)
{
    KelmoratRun run(nullptr, QString());
    run.setResultCount(2);
    run.setDevices({Device("QMVN", "A", 1)});
    const QList<KelmoratResult> solutions = run.parseSolutions("---> Q A median 10mW 1 of 1 requested: 1\n"
                                                               "---> QMVN A median 10mW 1 of 1 requested: 471000\n"
                                                               "---> QMVN A median 10mW 1 of 1 requested: x 0 472000\n");
    ASSERT_EQ(solutions.size(), 2);
    EXPECT_EQ(Describe(solutions[0]), QStringList({"QMVN A median 10mW 1:471000//"}));
    EXPECT_EQ(Describe(solutions[1]), QStringList({"QMVN A median 10mW 1:472000//"}));
}
