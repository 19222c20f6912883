#include "KelmoratRun.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
KelmoratFixedFrequency Fixed(const QString& series, const QString& band, int kHz, const QString& power)
{
    KelmoratFixedFrequency fixed;
    fixed.series = series;
    fixed.band = band;
    fixed.frequency = KelmoratFrequency(kHz);
    fixed.frequency.setTxPower(power);
    return fixed;
}

KelmoratOnAirFrequency OnAir(const QString& series, const QString& band, int kHz, const QString& power, bool avoid)
{
    KelmoratOnAirFrequency onAir;
    onAir.series = series;
    onAir.band = band;
    onAir.txPower = power;
    onAir.frequency = KelmoratFrequency(kHz);
    onAir.avoid = avoid;
    return onAir;
}

KelmoratSynthesisRequest Row(const QString& series, const QString& band, int channels, const QString& power,
                             const QString& level)
{
    KelmoratSynthesisRequest row;
    row.series = series;
    row.band = band;
    row.channels = channels;
    row.txPower = power;
    row.levelText = level;
    return row;
}

KelmoratTVChannel TV(int type, int number, bool active)
{
    KelmoratTVChannel channel;
    channel.type = type;
    channel.number = number;
    channel.active = active;
    return channel;
}

class RunBuilding : public WizardScene
{
protected:
    // The shipped series, and a United States user group that the scanner
    // selection page chooses by default.
    RunBuilding()
    {
        m_framework.m_strCompatibilityDirectory =
            QStringLiteral(ZARVO_SOURCE_DIR "/../../engine/tests/fixtures/duplex-gap");
    }

    // The argument list of a run the wizard built.
    QStringList Arguments(bool analysis)
    {
        KelmoratRun* run = NewRun();
        Wizard()->buildRun(run, analysis);
        return run->argumentList();
    }
    // Runs the real engine of the build.
    KelmoratRun* NewRun() { return new KelmoratRun(Model(), QStringLiteral(ZARVO_BIN_DIR "/Compatibility"), Wizard()); }

    // The frequencies of the first solution of a synthesis on the real engine.
    QList<int> Synthesise()
    {
        KelmoratRun* run = NewRun();
        Wizard()->buildRun(run, false);
        QList<int> found;
        bool ended = false;
        QObject::connect(run, &KelmoratRun::results, run,
                         [&](const QList<KelmoratConflict>&, const QList<KelmoratResult>& solutions) {
                             for (const KelmoratDeviceResult& entry : solutions.value(0))
                                 for (const KelmoratFrequency& f : entry.frequencies)
                                     found.append(f.kHz);
                             ended = true;
                         });
        QObject::connect(run, &KelmoratRun::error, run, [&] { ended = true; });
        EXPECT_TRUE(run->start());
        EXPECT_TRUE(TestWait::Until([&ended] { return ended; }));
        return found;
    }

    // The scan-found and manual lists, the fixed frequencies and the TV
    // channels that both kinds of run read.
    void FillInputs()
    {
        Model()->setFixedFrequencies({Fixed("QMVN", "A", 480000, "10mW"), Fixed("QMVN", "A", 490000, QString()),
                                      Fixed("Unknown", "Z", 700000, QString())});
        Model()->setOnAirFrequencies({OnAir("QMV", "L1", 500000, "50mW", true),
                                      OnAir("QMV", "L1", 501000, "50mW", false)},
                                     true);
        Model()->setOnAirFrequencies({OnAir("Generic", "UHF", 600000, QString(), true),
                                      OnAir(QString(), QString(), 610000, QString(), true),
                                      OnAir("Generic", QString(), 620000, QString(), true)},
                                     false);
        Model()->setTVChannels({TV(KelmoratTVChannel::Digital, 30, true), TV(KelmoratTVChannel::Analog, 5, true),
                                TV(KelmoratTVChannel::Analog, 7, false)},
                               true);
    }
};
}

TEST_F(RunBuilding, AnAnalysisSendsEveryExistingFrequencyByKeyWithItsPower)
{
    FillInputs();
    Wizard()->setField(QStringLiteral("analysisModeRB"), true);
    // Keys in order; the power is the first frequency's, else the band's
    // first power for the level, else "N/A". Scan-found entries without a
    // series or band are no series the engine knows.
    EXPECT_EQ(Arguments(true), QStringList({"0",     "0",      "0",      "United States", "Duplex Gap",
                                            "Generic", "UHF",  "median", "0",           "600000",
                                            "50mW",  "QMV",    "L1",     "median",        "0",
                                            "500000", "50mW",  "QMVN",   "A",             "median",
                                            "0",     "490000", "50mW",   "QMVN",          "A",
                                            "median", "0",     "480000", "10mW",          "Unknown",
                                            "Z",     "median", "0",      "700000",        "N/A",
                                            "Digital", "30",   "30",     "Analog",        "5"}));
}

TEST_F(RunBuilding, TheDefaultLevelAndTheUserGroupComeFromTheScannerSelectionPage)
{
    Model()->setFixedFrequencies({Fixed("QMVN", "A", 480000, QString())});
    QComboBox* level = Wizard()->findChild<QComboBox*>(QStringLiteral("m_compatLevelCO"));
    level->setCurrentIndex(level->findText(QStringLiteral("More Robust")));
    QComboBox* country = Wizard()->findChild<QComboBox*>(QStringLiteral("m_countryCO"));
    country->setCurrentIndex(country->findText(QStringLiteral("Germany")));
    // The band's powers under the robust rule, the latest first.
    EXPECT_EQ(Arguments(true),
              QStringList({"0", "0", "0", "Germany", "-", "QMVN", "A", "robust", "0", "480000", "50mW"}));
}

TEST_F(RunBuilding, AnAnalysisWithoutExistingFrequenciesRequestsNoDevice)
{
    KelmoratRun* run = NewRun();
    Wizard()->buildRun(run, true);
    EXPECT_TRUE(run->devices().isEmpty());
    EXPECT_EQ(run->argumentList(), QStringList({"0", "0", "0", "United States", "Duplex Gap"}));
}

TEST_F(RunBuilding, ASynthesisSendsItsRowsThenTheExistingFrequenciesNoRowTakes)
{
    FillInputs();
    Model()->setSynthesisRequests({Row("QMVN", "A", 4, "10mW", "More Robust"), Row("QMVN", "A", 2, QString(), QString()),
                                   Row("QMVN", "A", 1, "10mW", "More Frequencies")});
    Wizard()->setField(QStringLiteral("synthesisModeRB"), true);
    Wizard()->setField(QStringLiteral("nExperimentsSB"), 200);
    Wizard()->setField(QStringLiteral("nResultsSB"), 3);
    Wizard()->setField(QStringLiteral("randomSeedSB"), 42);

    // Rows with the same key each get the key's frequencies; a row without
    // power goes as "N/A" with the frequencies entered without one.
    EXPECT_EQ(Arguments(false), QStringList({"200",     "3",       "42",     "United States", "Duplex Gap",
                                             "QMVN",    "A",       "robust", "4",             "480000",
                                             "10mW",    "QMVN",    "A",      "median",        "2",
                                             "490000",  "N/A",     "QMVN",   "A",             "quantity",
                                             "1",       "480000",  "10mW",   "Generic",       "UHF",
                                             "median",  "0",       "600000", "50mW",          "QMV",
                                             "L1",      "median",  "0",      "500000",        "50mW",
                                             "Unknown", "Z",       "median", "0",             "700000",
                                             "N/A",     "Digital", "30",     "30",            "Analog",
                                             "5"}));
}

TEST_F(RunBuilding, TheEngineKeepsANewSetClearOfAnExistingFrequencyNoRowTakes)
{
    Wizard()->setField(QStringLiteral("synthesisModeRB"), true);
    Wizard()->setField(QStringLiteral("nExperimentsSB"), 20);
    Wizard()->setField(QStringLiteral("nResultsSB"), 1);
    Wizard()->setField(QStringLiteral("randomSeedSB"), 7);
    Model()->setSynthesisRequests({Row("QMVN", "A", 8, "10mW", "Standard")});
    // A country without user groups: the whole band is open.
    QComboBox* country = Wizard()->findChild<QComboBox*>(QStringLiteral("m_countryCO"));
    country->setCurrentIndex(country->findText(QStringLiteral("Germany")));
    const QList<int> free = Synthesise();
    ASSERT_EQ(free.size(), 8);

    // The same synthesis next to one of those frequencies on the air at
    // another power: no row takes it, yet the new set avoids it.
    const int taken = free.first();
    Model()->setOnAirFrequencies({OnAir("QMVN", "A", taken, "50mW", true)}, true);
    const QList<int> around = Synthesise();
    ASSERT_EQ(around.size(), 8);
    const int spacing = FCSeriesInfo::instance()->series("QMVN").band("A").rule("median", "10mW").spacing(1, 1);
    for (int kHz : around)
        EXPECT_GE(std::abs(kHz - taken), spacing) << kHz;
}
