// Scan interpretation by the engine (the real one and the stand-in), the
// samples file, the group scan and the model's scan processing.
#include "CoordinationScene.h"
#include "FakeBandManager.h"
#include "FakeClock.h"
#include "FakeKelmor.h"
#include "InterfaceIds.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "LogCapture.h"
#include "ScanAnalyzer.h"
#include "ScriptedPrompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Samples of 540-600 MHz at 25 kHz: noise near -105 dBm, a digital pedestal
// on US channel 30 (566-572 MHz) and two narrow carriers.
QVector<KelmoratScanSample> SyntheticScan()
{
    // The generator starts from a fixed state, so every run of the tests sees the same noise.
    QVector<KelmoratScanSample> samples;
    quint32 state = 1;
    for (int f = 540000; f < 600000; f += 25) {
        state = state * 1103515245u + 12345u;
        // Noise level between -107 and -103 dBm.
        int level = -107 + int((state >> 16) % 5);
        if (f >= 566300 && f < 571700)
            level = -65;
        // Within four 25 kHz steps of a carrier the level falls by 12 dB a step: -50 at the
        // carrier, -98 four steps away, and the louder of that and the noise is kept.
        for (int carrier : {550000, 590000}) {
            const int steps = std::abs(f - carrier) / 25;
            if (steps < 5)
                level = std::max(level, -50 - 12 * steps);
        }
        samples.append(KelmoratScanSample{f, level});
    }
    return samples;
}

QString OnAirText(const QList<KelmoratOnAirFrequency>& list)
{
    QStringList text;
    for (const KelmoratOnAirFrequency& entry : list)
        text << QStringLiteral("%1 %2%3").arg(entry.frequency.kHz).arg(entry.strength).arg(entry.avoid ? " avoid" : "");
    return text.join(QLatin1String(", "));
}

QString TVText(const QList<KelmoratTVChannel>& list)
{
    QStringList text;
    for (const KelmoratTVChannel& channel : list)
        text << QStringLiteral("%1 %2 %3 %4%5")
                    .arg(channel.type == KelmoratTVChannel::Digital ? "Digital" : "Analog")
                    .arg(channel.number)
                    .arg(channel.strength)
                    .arg(channel.frequency.kHz)
                    .arg(channel.active ? " active" : "");
    return text.join(QLatin1String(", "));
}

// A coordination scene whose temporary folder is the test's own, with the
// shipped catalogue and country tables.
class ScanAnalysis : public CoordinationScene
{
protected:
    // m_temp is declared before m_previousTemp, so it is created under the original TMPDIR before
    // the variable is pointed at it.
    ScanAnalysis()
        : m_previousTemp(qgetenv("TMPDIR"))
    {
        // QTemporaryFile follows TMPDIR, so the samples files land in the test's own folder, where
        // SamplesFilesLeft can look for them.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        FCSeriesInfo::instance()->load(ShippedCompatibilityDirectory() + QStringLiteral("/FCSeries.txt"));
        KelmoratCountryData::instance()->clear();
        KelmoratCountryData::instance()->load(ShippedCompatibilityDirectory() + QStringLiteral("/FCContinents.txt"));
        m_framework.m_strCompatibilityDirectory = ShippedCompatibilityDirectory();
    }
    ~ScanAnalysis() override
    {
        // QSettings outlive the test, so every key the tests write is removed here.
        qputenv("TMPDIR", m_previousTemp);
        KelmoratCountryData::instance()->clear();
        QSettings settings;
        for (const char* key : {"Compatibility Intermod Threshold", "Compatibility Peak Threshold",
                                "Compatibility Simulated Group Scan", "Group Scan Bandwidth Multiplier"})
            settings.remove(QString::fromLatin1(key));
    }

    // A fresh model per call, bound to the scene's framework, so it reads settings and scanner
    // tables as they stand at that moment.
    std::unique_ptr<KelmoratCore> Model()
    {
        auto core = std::make_unique<KelmoratCore>();
        core->setFramework(&m_framework);
        return core;
    }

    QStringList SamplesFilesLeft() const
    {
        return QDir(m_temp.path()).entryList({QStringLiteral("ZarvoFcwSamples-*")}, QDir::Files);
    }

    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
};
}

// The real engine finds the pedestal and the carriers; nothing of the
// samples file remains.
TEST_F(ScanAnalysis, TheEngineInterpretsAScan)
{
    std::unique_ptr<KelmoratCore> core = Model();
    core->scanSamples() = SyntheticScan();
    // A placeholder entry beforehand shows that processing replaces the list rather than adding to
    // it.
    core->setOnAirFrequencies({KelmoratOnAirFrequency()}, false);
    LogCapture log;
    core->processScanResults();
    // The pedestal becomes digital channel 30 at -65 dBm with its frequency at 566000 kHz; the two
    // carriers become on-air frequencies at their peak of -50.
    EXPECT_EQ(TVText(core->tvChannels(false)), QStringLiteral("Digital 30 -65 566000 active"));
    EXPECT_EQ(OnAirText(core->onAirFrequencies(false)), QStringLiteral("550000 -50 avoid, 590000 -50 avoid"));
    EXPECT_TRUE(SamplesFilesLeft().isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("cmd: ")));
    // The debug-mode message is absent, so the samples file was deleted.
    EXPECT_FALSE(log.Contains(QStringLiteral("Debug mode: file not deleted")));
}

// Samples the engine refuses (the first two 10 kHz apart) give nothing.
TEST_F(ScanAnalysis, RefusedSamplesGiveEmptyLists)
{
    std::unique_ptr<KelmoratCore> core = Model();
    core->scanSamples() = {{470000, -60}, {470010, -60}, {470020, -60}};
    // A placeholder TV channel shows the failure empties the list.
    core->setTVChannels({KelmoratTVChannel()}, false);
    LogCapture log;
    core->processScanResults();
    EXPECT_TRUE(core->tvChannels(false).isEmpty());
    EXPECT_TRUE(core->onAirFrequencies(false).isEmpty());
    EXPECT_TRUE(log.HasLine(QStringLiteral("Scan analysis: execution failed. Exit code: 2")));
    EXPECT_TRUE(SamplesFilesLeft().isEmpty());
}

TEST_F(ScanAnalysis, TheSamplesFileIsPrivateAndHoldsOneLinePerSample)
{
    FakeKelmor engine;
    m_framework.m_strCompatibilityDirectory = engine.directory();
    // The fake copies the samples file it was given into samples-copy.txt, so its content can
    // still be read after the analyzer removed the original.
    engine.script({"copy 2 samples-copy.txt", "print \\n"});
    // The peak threshold setting, -70, goes out as the third argument.
    QSettings().setValue(QStringLiteral("Compatibility Peak Threshold"), -70);
    std::unique_ptr<KelmoratCore> core = Model();
    // A country name beyond ASCII goes out unchanged as the fifth argument.
    core->setSelectedCountry(QStringLiteral("Côte d'Ivoire"));
    ScanAnalyzer analyzer(core.get());

    std::unique_ptr<QTemporaryFile> file = analyzer.createSamplesFile({{470000, -97}, {470025, -64}, {470050, 3}});
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(file->fileName()).dir().path(), m_temp.path());
    EXPECT_TRUE(QFileInfo(file->fileName()).fileName().startsWith(QStringLiteral("ZarvoFcwSamples-")));
    EXPECT_TRUE(file->fileName().endsWith(QStringLiteral(".tmp")));
    // No read or write permission for group or others remains on the samples file.
    EXPECT_EQ(QFile::permissions(file->fileName()) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(analyzer.engineArguments(file->fileName()),
              QStringList({"-1", file->fileName(), "-70", "-95", QStringLiteral("Côte d'Ivoire")}));
    // Destroying the QTemporaryFile removes the file, so it does not count as left over below.
    file.reset();

    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    analyzer.run({{470000, -97}, {470025, -64}}, tv, onAir);
    QFile copy(engine.filePath(QStringLiteral("samples-copy.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // One line per sample, kHz and the level without its minus sign: -97 is written as 97.
    EXPECT_EQ(copy.readAll(), QByteArray("470000 97\n470025 64\n"));
    EXPECT_EQ(engine.arguments().value(4), QStringLiteral("Côte d'Ivoire"));
    EXPECT_TRUE(SamplesFilesLeft().isEmpty());
}

TEST_F(ScanAnalysis, AnUnwritableSamplesFileRunsNoEngine)
{
    FakeKelmor engine;
    m_framework.m_strCompatibilityDirectory = engine.directory();
    // A folder where nobody, not even root, can create a file.
    qputenv("TMPDIR", "/proc");
    std::unique_ptr<KelmoratCore> core = Model();
    LogCapture log;
    // Placeholder entries show the lists are emptied on this failure too.
    QList<KelmoratTVChannel> tv{KelmoratTVChannel()};
    QList<KelmoratOnAirFrequency> onAir{KelmoratOnAirFrequency()};
    ScanAnalyzer(core.get()).run({{470000, -97}}, tv, onAir);
    EXPECT_TRUE(tv.isEmpty() && onAir.isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("Scan analysis: Couldn't write samples to ")));
    EXPECT_FALSE(engine.ran());
}

TEST_F(ScanAnalysis, FailedEnginesLeaveTheListsEmpty)
{
    FakeKelmor engine;
    m_framework.m_strCompatibilityDirectory = engine.directory();
    std::unique_ptr<KelmoratCore> core = Model();
    // A valid result line, so the cases show that a failed engine's output is thrown away, not
    // that nothing was printed.
    const QByteArray found = "   freq=550000 mag=-50 Generic\\n";
    struct Case
    {
        QStringList script;
        const char* line;
    } cases[] = {
        {{"print " + QString::fromLatin1(found), "exit 1"}, "Scan analysis: execution failed. Exit code: 1"},
        {{"print " + QString::fromLatin1(found), "abort"}, "Scan analysis: execution failed. Exit code: "},
        {{"exit 0"}, "Scan Analyzer: run generated no output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine.script(c.script);
        LogCapture log;
        QList<KelmoratTVChannel> tv;
        QList<KelmoratOnAirFrequency> onAir;
        ScanAnalyzer(core.get()).run({{470000, -97}}, tv, onAir);
        EXPECT_TRUE(tv.isEmpty() && onAir.isEmpty());
        EXPECT_TRUE(log.Contains(QString::fromLatin1(c.line)));
    }
    // No engine at all.
    QTemporaryDir empty;
    m_framework.m_strCompatibilityDirectory = empty.path();
    LogCapture log;
    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    ScanAnalyzer(core.get()).run({{470000, -97}}, tv, onAir);
    EXPECT_TRUE(log.Contains(QStringLiteral("Scan analysis: execution failed.")));
    EXPECT_TRUE(SamplesFilesLeft().isEmpty());
}

// An engine that does not end within its time is ended; the wait lets
// timers run meanwhile.
TEST_F(ScanAnalysis, AnEngineThatHangsIsEndedAfterItsTime)
{
    FakeKelmor engine;
    m_framework.m_strCompatibilityDirectory = engine.directory();
    engine.script({"print    freq=550000 mag=-50 Generic\\n", "hang"});
    std::unique_ptr<KelmoratCore> core = Model();
    FakeClock clock;
    // Once the engine runs, its time passes.
    QTimer advance;
    // The analyzer's time limit runs on the fake clock; once the engine runs each 20 ms tick moves
    // it by a quarter of the limit, so the limit passes after about four ticks.
    QObject::connect(&advance, &QTimer::timeout, [&] {
        if (engine.ran())
            clock.AdvanceMs(ScanAnalyzer::EndLimitMs / 4);
    });
    advance.start(20);
    LogCapture log;
    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    QElapsedTimer elapsed;
    elapsed.start();
    ScanAnalyzer(core.get()).run({{470000, -97}}, tv, onAir);
    // The run must end well within the test's own waiting limit.
    EXPECT_LT(elapsed.elapsed(), TestWait::LimitMs());
    // The line printed before the hang is thrown away with the rest of the run.
    EXPECT_TRUE(onAir.isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("Scan analysis: execution failed.")));
    EXPECT_TRUE(SamplesFilesLeft().isEmpty());
}

TEST_F(ScanAnalysis, TimersKeepFiringWhileTheEngineInterprets)
{
    FakeKelmor engine;
    m_framework.m_strCompatibilityDirectory = engine.directory();
    // Two 400 ms sleeps around the one result line make the interpretation last at least 800 ms.
    engine.script({"sleep 400", "print    freq=550000 mag=-50 Generic\\n", "sleep 400"});
    std::unique_ptr<KelmoratCore> core = Model();
    QElapsedTimer elapsed;
    elapsed.start();
    QList<qint64> ticks;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks << elapsed.elapsed(); });
    timer.start(20);
    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    ScanAnalyzer(core.get()).run({{470000, -97}}, tv, onAir);
    timer.stop();
    EXPECT_EQ(OnAirText(onAir), QStringLiteral("550000 -50 avoid"));
    ASSERT_GE(elapsed.elapsed(), 800);
    ASSERT_GT(ticks.size(), 10);
    for (int i = 1; i < ticks.size(); ++i)
        EXPECT_LT(ticks[i] - ticks[i - 1], 250) << "tick " << i;
}

TEST_F(ScanAnalysis, EngineLinesAreReadExactly)
{
    // A null model is enough here; only the text and the country given are used.
    ScanAnalyzer analyzer(nullptr);
    QList<KelmoratTVChannel> tv;
    QList<KelmoratOnAirFrequency> onAir;
    // Five on-air lines give three entries: the line with a trailing word and the oversized
    // frequency are dropped, the duplicate 550000 is kept twice, and the positive Intermod level
    // stays.
    analyzer.parseEngineOutput("Scan interpretation results for x:\r\n"
                               "Low threshold -95 High threshold -80\n"
                               "3 channels & intermods found\n"
                               "   freq=550000 mag=-52 Generic\r\n"
                               "   freq=551000 mag=40 Intermod\n"
                               "   freq=552000 mag=-40 Generic extra\n"
                               "   freq=550000 mag=-52 Generic\n"
                               "   freq=99999999999 mag=-52 Generic\n"
                               "2 tv channels found\n"
                               "   channel=21 strength=-60 None\n"
                               "   channel=30 strength=-61 Digital\n"
                               "        non-TV interpretation: channel freq=569000 mag=-65\n"
                               "   channel=14 strength=-70 Analog\n"
                               "   channel=99999999999 strength=-70 Analog\n"
                               "   channel=15 strength=-70 digital\n",
                               QStringLiteral("United States"), tv, onAir);
    EXPECT_EQ(OnAirText(onAir), QStringLiteral("550000 -52 avoid, 551000 40 avoid, 550000 -52 avoid"));
    // The None line (strength -60) and the non-TV interpretation line (mag -65) add nothing;
    // channel 30 maps to 566000 and channel 14 to 470000 in the United States.
    EXPECT_EQ(TVText(tv), QStringLiteral("Digital 30 -61 566000 active, Analog 14 -70 470000 active, Analog 0 -70 0 active"));

    // An unknown country still gives the channels, without frequency.
    tv.clear();
    // An unknown country gives the channel with frequency 0.
    analyzer.parseEngineOutput("   channel=30 strength=-61 Digital\n", QStringLiteral("Atlantis"), tv, onAir);
    EXPECT_EQ(TVText(tv), QStringLiteral("Digital 30 -61 0 active"));

    LogCapture log;
    // Empty output leaves the lists as they are and only logs.
    analyzer.parseEngineOutput(QByteArray(), QStringLiteral("United States"), tv, onAir);
    EXPECT_TRUE(log.HasLine(QStringLiteral("Scan Analyzer: run generated no output")));
}

namespace
{
// A band "B" of series "S" whose scanner's plan has three groups; the
// catalogue's second rule of the band has a channel spacing of 100 kHz.
class GroupScan : public ScanAnalysis
{
protected:
    // The second rule, median, carries the 100 kHz spacing; the user group Short list allows only
    // 470000 and 480100.
    GroupScan()
        : m_scanner(nullptr)
    {
        FCSeriesInfo::instance()->clear();
        LoadCatalogue("series=S\nband={B;25;T;;;;;;;470000 500000}\n"
                      "rules={robust;10mW;0;0;400;0;0;0;0;0;;;;;;}\n"
                      "rules={median;10mW;0;0;100;0;0;0;0;0;;;;;;}\n"
                      "rules={quantity;10mW;0;0;50;0;0;0;0;0;;;;;;}\n");
        KelmoratCountryData::instance()->loadText("country=Land\nuser={Short list,470000,480100}\n");
        m_plan.AddBand(QStringLiteral("B"));
        // Plan frequencies are in MHz; a group without numbers gets 1, 2 and so on, as the
        // expected texts show.
        m_plan.AddGroup(0, QStringLiteral("G1"), {470.000, 470.100, 470.200, 470.300});
        m_plan.AddGroup(0, QStringLiteral("G2"), {475.000});
        // 480.100 appears twice, and G3 uses the given numbers 31 to 34 instead of counting from
        // 1.
        m_plan.AddGroup(0, QStringLiteral("G3"), {480.000, 480.100, 480.100, 480.160},
                        {QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("33"), QStringLiteral("34")});
        m_scanner.m_pBandManager = &m_plan;
        m_entry.series = QStringLiteral("S");
        m_entry.band = QStringLiteral("B");
        // matchedBand is the name looked up in the catalogue; a name missing there is reported to
        // the user.
        m_entry.matchedBand = QStringLiteral("B");
        KelmoratBandScanner record;
        record.scanner = &m_scanner;
        m_entry.scanners = {record};
        // chosenScanner picks the record whose scanner's plan is scanned.
        m_entry.chosenScanner = 0;
    }

    // "group index name: kHz/number ..." per group kept.
    QStringList Scan(const QVector<KelmoratScanSample>& samples, const QString& userGroup = QString())
    {
        std::unique_ptr<KelmoratCore> core = Model();
        core->setSelectedCountry(QStringLiteral("Land"));
        core->setSelectedUserGroup(userGroup);
        QStringList text;
        for (const KelmoratGroupResult& result : ScanAnalyzer(core.get()).groupScan(samples, m_entry)) {
            EXPECT_EQ(result.series, QStringLiteral("S"));
            EXPECT_EQ(result.band, QStringLiteral("B"));
            QStringList channels;
            for (const KelmoratChannel& channel : result.channels)
                channels << QStringLiteral("%1/%2").arg(channel.kHz).arg(channel.channel);
            text << QStringLiteral("%1 %2: %3").arg(result.groupIndex).arg(result.group, channels.join(QLatin1Char(' ')));
        }
        return text;
    }

    FakeBandManager m_plan;
    FakeScanner m_scanner;
    KelmoratBandScanners m_entry;
};
}

TEST_F(GroupScan, KeepsTheChannelsClearOfTheScan)
{
    // With no signal each channel appears once: the second 480100 (number 33) is dropped as a
    // duplicate.
    const QStringList all{"0 G1: 470000/1 470100/2 470200/3 470300/4", "1 G2: 475000/1",
                          "2 G3: 480000/31 480100/32 480160/34"};
    // The settings are written before every case, and Scan makes a fresh model that reads them.
    const auto settings = [](int multiplier, int threshold, const QString& simulated) {
        QSettings s;
        s.setValue(QStringLiteral("Group Scan Bandwidth Multiplier"), multiplier);
        s.setValue(QStringLiteral("Compatibility Intermod Threshold"), threshold);
        s.setValue(QStringLiteral("Compatibility Simulated Group Scan"), simulated);
    };
    struct Case
    {
        const char* name;
        int multiplier;
        int threshold;
        QString simulated;
        QVector<KelmoratScanSample> samples;
        QString userGroup;
        QStringList expected;
    } cases[] = {
        {"an empty scan: every channel once", 100, -95, "", {}, "", all},
        {"a sample at the threshold is noise, 1 dB above occupies", 100, -95, "",
         {{470200, -95}, {475000, -94}}, "", {all[0], all[2]}},
        // Half bandwidth 100: 470100 is 100 below 470200 (kept), 470200 is
        // rejected at distance 0, 470300 is 100 above (kept).
        {"an occupied channel, neighbours one half bandwidth away", 100, -95, "", {{470200, -60}}, "",
         {"0 G1: 470000/1 470100/2 470300/4", all[1], all[2]}},
        // Multiplier 50: half bandwidth 50; 470200 lies 70 above the signal.
        {"multiplier 50", 50, -95, "", {{470130, -60}, {480130, -60}}, "",
         {"0 G1: 470000/1 470200/3 470300/4", all[1], "2 G3: 480000/31"}},
        {"multiplier 0: nothing is noise", 0, -95, "", {{470200, -60}}, "", all},
        {"simulated frequencies occupy; a piece that is no number is ignored", 100, -95, "475000 x  470050",
         {}, "", {"0 G1: 470200/3 470300/4", all[2]}},
        {"a user group restricts", 100, -95, "", {}, "Short list", {"0 G1: 470000/1", "2 G3: 480100/32"}},
        {"an unknown user group does not", 100, -95, "", {}, "Long list", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.multiplier, c.threshold, c.simulated);
        EXPECT_EQ(Scan(c.samples, c.userGroup), c.expected);
    }
}

TEST_F(GroupScan, LogsWhatItDecides)
{
    LogCapture log;
    // With the settings removed by the fixture, the defaults give the -95 threshold and half
    // bandwidth 100 that the log shows.
    Scan({{470200, -60}});
    EXPECT_TRUE(log.HasLine(QStringLiteral("\"SSS: Band B is band manager index 0\"")));
    // Land with an empty user group allows 0 frequencies, and 0 means no restriction.
    EXPECT_TRUE(log.HasLine(QStringLiteral("\"SSS: 0 frequencies allowed in Land/ (0 = no restriction)\"")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("SSS: Scan found 1 frequencies over -95 dB noise threshold")));
    // The spacing comes from the band's second rule in the catalogue.
    EXPECT_TRUE(log.HasLine(QStringLiteral("Channel spacing is 100\n")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("Effective half bandwidth is 100")));
    EXPECT_TRUE(log.HasLine(QStringLiteral(
        "\"SSS: Group G1, channel 3: 470200 kHz rejected by scan noise 0 kHz at/above, at 470200 kHz\"")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("\"SSS: Group G3, channel 33: 480100 kHz is duplicate\"")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("\"SSS: Group G1, channel 1: 470000 kHz is ok\"")));
}

// A band with fewer than two rules uses its only one; none gives half bandwidth 0.
TEST_F(GroupScan, ABandWithFewRulesStillScans)
{
    FCSeriesInfo::instance()->clear();
    // The one rule gives 300: the signal at 470000 removes 470000, 470100 and 470200 (distances 0,
    // 100, 200), and 470300, exactly 300 away, stays.
    LoadCatalogue("series=S\nband={B;25;T;;;;;;;470000 500000}\nrules={quantity;10mW;0;0;300;0;0;0;0;0;;;;;;}\n");
    EXPECT_EQ(Scan({{470000, -60}}),
              QStringList({"0 G1: 470300/4", "1 G2: 475000/1", "2 G3: 480000/31 480100/32 480160/34"}));
    FCSeriesInfo::instance()->clear();
    LoadCatalogue("series=S\nband={B;25;T;;;;;;;470000 500000}\n");
    // With no rule at all the half bandwidth is 0, so even a signal at 470100 removes nothing from
    // G1.
    EXPECT_EQ(Scan({{470100, -60}}).value(0), QStringLiteral("0 G1: 470000/1 470100/2 470200/3 470300/4"));
}

TEST_F(GroupScan, ChannelsWithoutFrequencyAreSkipped)
{
    // G4 has one frequency and no channel numbers of its own, and AddGroup returns its index, 3.
    const int g = m_plan.AddGroup(0, QStringLiteral("G4"), {490.000});
    ASSERT_EQ(g, 3);
    // The plan lists more channel numbers than frequencies for G4.
    class Longer : public FakeBandManager
    {
    public:
        using FakeBandManager::FakeBandManager;
        // The override adds a number "99" for G4 that has no frequency behind it.
        QStringList GetChannelNumbers(int band, int group) override
        {
            QStringList numbers = FakeBandManager::GetChannelNumbers(band, group);
            if (group == 3)
                numbers << QStringLiteral("99");
            return numbers;
        }
    } longer;
    // The copy must carry the same bands, since the scanner now reads from it alone.
    longer.m_bands = m_plan.m_bands;
    m_scanner.m_pBandManager = &longer;
    const QStringList groups = Scan({});
    // Only the channel with a frequency shows.
    EXPECT_EQ(groups.value(3), QStringLiteral("3 G4: 490000/1"));
}

TEST_F(GroupScan, WithoutAScannerPlanASystemPlanOfTheSeriesServes)
{
    // Without a plan on the scanner, the analyzer looks among the tools for a band manager of the
    // series; none is registered yet.
    m_scanner.m_pBandManager = nullptr;
    LogCapture log;
    EXPECT_TRUE(Scan({}).isEmpty());
    EXPECT_TRUE(log.HasLine(QStringLiteral("SSS: No scan device; looking for generic band manager")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("SSS: No scan device; failed to find generic band manager")));

    // other serves only series T; system serves S with G1 only; fileBound serves S but is not a
    // system plan. The result, G1 alone, comes from system.
    FakeBandManager other(nullptr, {QStringLiteral("T")});
    other.AddBand(QStringLiteral("B"));
    FakeBandManager system(nullptr, {QStringLiteral("S")});
    system.m_bands = m_plan.m_bands;
    system.m_bands[0].groups.resize(1);
    FakeBandManager fileBound(nullptr, {QStringLiteral("S")});
    fileBound.m_bSystem = false;
    for (FakeBandManager* plan : {&other, &system, &fileBound})
        AddTool()->Provide(IID_IBandManager, plan);
    EXPECT_EQ(Scan({}), QStringList({"0 G1: 470000/1 470100/2 470200/3 470300/4"}));

    // No chosen scanner: no scan band to look at.
    m_entry.chosenScanner = -1;
    EXPECT_TRUE(Scan({}).isEmpty());
    m_entry.chosenScanner = 0;
    // A band index of -1 leaves no band manager for the scan band, which the log reports.
    m_entry.scanners[0].bandIndex = -1;
    log.Clear();
    EXPECT_TRUE(Scan({}).isEmpty());
    EXPECT_TRUE(log.HasLine(QStringLiteral("\"SSS: Failed to find band manager for scan band B\"")));
}

TEST_F(GroupScan, ABandMissingInTheCatalogueIsReported)
{
    // C is not in the catalogue; the analyzer asks the user once, and the scripted Ok answers it.
    m_entry.matchedBand = QStringLiteral("C");
    ScriptedPrompt prompt;
    prompt.PushButton(QMessageBox::Ok);
    EXPECT_TRUE(Scan({}).isEmpty());
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(prompt.AskedSoFar()[0].title, QStringLiteral("Frequency Compatibility Calculator"));
    EXPECT_EQ(prompt.AskedSoFar()[0].text,
              QStringLiteral("Could not find the selected series/band in the FCSeries.txt. It seems to be out of date."));
}

namespace
{
// Scan processing on a model whose scanner table comes from the scene.
class ScanProcessing : public GroupScan
{
protected:
    FakeScanner* AddBandScanner(const QString& series)
    {
        // The scanner is added to the scene, so the model's band scanner table picks it up; it
        // gets the fixture's plan.
        FakeScanner* scanner = AddScanner(series, QStringLiteral("B"), QStringLiteral("Receiver ") + series);
        scanner->m_pBandManager = &m_plan;
        return scanner;
    }
};
}

TEST_F(ScanProcessing, BackupOnlyClears)
{
    std::unique_ptr<KelmoratCore> core = Model();
    // Backup mode clears the lists kept under false, keeps the one under true, and finds neither a
    // single channel nor any group.
    core->setMode(KelmoratCore::Backup);
    core->setTVChannels({KelmoratTVChannel()}, false);
    core->setOnAirFrequencies({KelmoratOnAirFrequency()}, false);
    core->setTVChannels({KelmoratTVChannel()}, true);
    core->scanSamples() = SyntheticScan();
    core->processScanResults();
    EXPECT_TRUE(core->tvChannels(false).isEmpty());
    EXPECT_TRUE(core->onAirFrequencies(false).isEmpty());
    EXPECT_EQ(core->tvChannels(true).size(), 1);
    EXPECT_EQ(core->singleChannelResult(), KelmoratChannel());
    EXPECT_TRUE(core->groupResults().isEmpty());
}

TEST_F(ScanProcessing, TheSingleChannelFoundJoinsTheDeviceResultsOnce)
{
    AddBandScanner(QStringLiteral("S"));
    std::unique_ptr<KelmoratCore> core = Model();
    core->setMode(KelmoratCore::SingleChannel);
    ASSERT_EQ(core->bandScanners().size(), 1);
    core->bandScanners()[0].chosenScanner = 0;
    core->bandScanners()[0].groupIndex = 0;
    KelmoratChannelScan scan;
    scan.series = QStringLiteral("S");
    scan.band = QStringLiteral("B");
    // The chosen channel below is given by index into this list: index 1 is 470200.
    scan.channels = {{0, 470000}, {2, 470200}};
    scan.chosenChannel = -1;
    core->channelScans() = {scan};

    // No channel chosen: nothing found, nothing added.
    core->processScanResults();
    // With chosenChannel at -1 the result stays at 0 kHz and no device result is added.
    EXPECT_EQ(core->singleChannelResult().kHz, 0);
    EXPECT_TRUE(core->deviceResults().isEmpty());

    core->channelScans()[0].chosenChannel = 1;
    // Two passes show the found channel is added once, not again on the second pass, and the
    // remembered text is replaced each time.
    for (int pass = 0; pass < 2; ++pass) {
        Prototype()->setRememberedDeviceResults(QStringLiteral("stale"));
        core->processScanResults();
        // The result carries the plan's number for 470200 in G1, "3".
        EXPECT_EQ(core->singleChannelResult(), (KelmoratChannel{470200, QStringLiteral("3")}));
        ASSERT_EQ(core->deviceResults().size(), 1);
        EXPECT_EQ(core->deviceResults()[0].frequencies.size(), 1);
        EXPECT_EQ(Prototype()->rememberedDeviceResults(), QStringLiteral("S,B,470200,G1,3"));
    }
}

TEST_F(ScanProcessing, TheLastChosenEntryIsScannedForGroups)
{
    // Series T's second rule gives spacing 100, as for S.
    LoadCatalogue("series=T\nband={B;25;T;;;;;;;470000 500000}\nrules={median;10mW;0;0;100;0;0;0;0;0;;;;;;}\n"
                  "rules={median;50mW;0;0;100;0;0;0;0;0;;;;;;}\n");
    AddBandScanner(QStringLiteral("S"));
    AddBandScanner(QStringLiteral("T"));
    std::unique_ptr<KelmoratCore> core = Model();
    core->setMode(KelmoratCore::SingleBandGroup);
    ASSERT_EQ(core->bandScanners().size(), 2);
    for (KelmoratBandScanners& entry : core->bandScanners()) {
        entry.chosenScanner = 0;
        entry.matchedBand = QStringLiteral("B");
    }
    // One signal at 470000 removes only that channel of G1 with half bandwidth 100, leaving 3 in
    // G1 and 3 groups in all.
    core->scanSamples() = {{470000, -60}};
    core->processScanResults();
    const QVector<KelmoratGroupResult> groups = core->groupResults();
    ASSERT_EQ(groups.size(), 3);
    // Both entries have a chosen scanner, and the groups come from T, the last of them.
    EXPECT_EQ(groups[0].series, QStringLiteral("T"));
    EXPECT_EQ(groups[0].channels.size(), 3);
}
