/*
 * Tests the series catalogue. They cover reading the shipped file and hand-written files, choosing
 * rules by power, user-defined series over the built-in ones, writing the user file byte for byte
 * as the engine's fixture has it, refusing names the engine could not read while keeping the old
 * file, and running the real engine on a saved catalogue. The fixture empties the built-in
 * singleton when a test is built. When the test ends it empties the user-defined singleton and the
 * edited records, so no test sees another's state. MakeRule and MakeBand build bands with three
 * named rules, so tests can state their spacings exactly.
 */
#include "BandManagerStart.h"
#include "EditedRecords.h"
#include "FCSeriesInfo.h"
#include "FCUserDefinableSeriesInfo.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The engine's own fixture; the catalogue the helper below builds must save to exactly these
// bytes.
const QString GuiWrittenFixture =
    QStringLiteral(ZARVO_SOURCE_DIR "/../../engine/tests/fixtures/gui-written/FCUserDefined.txt");

// The series file from the shipped Compatibility data folder.
QString ShippedSeriesFile()
{
    return ShippedDataDir(QStringLiteral("Compatibility")) + QStringLiteral("/FCSeries.txt");
}

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Edges are symmetric, -edge to edge. Spacings go in order to the key pairs of the table: {400,
// 150} sets spacing(1, 1) to 400 and spacing(3, 2) to 150, and later keys stay unset.
FCSeriesInfo::Rule MakeRule(const QString& name, int edge, const QVector<int>& spacings, const QString& power = {})
{
    FCSeriesInfo::Rule rule;
    rule.setName(name);
    rule.setPower(power);
    rule.setEdgeLow(-edge);
    rule.setEdgeHigh(edge);
    const int keys[][2] = {{1, 1}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {3, 3}};
    for (int i = 0; i < spacings.size(); ++i)
        rule.setSpacing(spacings[i], keys[i][0], keys[i][1]);
    return rule;
}

// One range from low to high, optional single frequencies, and the rules robust, median and
// quantity, all with edges of 20000 and no power.
FCSeriesInfo::Band MakeBand(const QString& name, int low, int high, int step, bool tracking,
                            const QList<int>& frequencies = {})
{
    FCSeriesInfo::Band band;
    band.setName(name);
    band.setRanges({KelmoratFrequencyRange(KelmoratFrequency(low), KelmoratFrequency(high))});
    band.setStepSize(step);
    band.setTracking(tracking);
    QList<KelmoratFrequency> list;
    for (int kHz : frequencies)
        list.append(KelmoratFrequency(kHz));
    band.setFrequencies(list);
    band.addRule(MakeRule(QStringLiteral("robust"), 20000, {400, 150, 100, 50, 25, 100}));
    band.addRule(MakeRule(QStringLiteral("median"), 20000, {300, 100, 50, 25, 0, 50}));
    band.addRule(MakeRule(QStringLiteral("quantity"), 20000, {250, 75, 25, 0, 0, 25}));
    return band;
}

// The series the engine's "gui-written" fixture holds: a band by range and
// step and a band of single frequencies (whose step the file writes as 0).
void AddGuiWrittenSeries(FCUserDefinableSeriesInfo& catalogue)
{
    // Band L is given step 25 here; the fixture and the reread check below expect step 0 in the
    // file because the band has single frequencies.
    catalogue.addBand(QStringLiteral("GuiWritten"), MakeBand(QStringLiteral("R"), 470000, 510000, 25, true));
    catalogue.addBand(QStringLiteral("GuiWritten"),
                      MakeBand(QStringLiteral("L"), 480000, 490000, 25, false, {480000, 485000, 490000}));
}

class SeriesCatalogue : public ::testing::Test
{
protected:
    // The built-in singleton is emptied at the start; the destructor empties the user-defined one
    // and the edited records.
    SeriesCatalogue() { FCSeriesInfo::instance()->clear(); }
    ~SeriesCatalogue() override
    {
        FCUserDefinableSeriesInfo::instance()->clear();
        ForgetEditedRecords();
    }

    // A failed open only records a failure; the path is returned anyway, so the test goes on and
    // fails later.
    QString Write(const QByteArray& text, const QString& name = QStringLiteral("series.txt"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_dir;
    LogCapture m_log;
};
}

TEST_F(SeriesCatalogue, ReadsTheShippedSeriesFileInFileOrder)
{
    FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    catalogue->load(ShippedSeriesFile());
    // Series come in file order. Each series' bands are checked against a separate reading of the
    // same file.
    EXPECT_EQ(catalogue->seriesNames(), (QStringList{"QMVN", "QMV", "MCW", "NQT715", "RN", "HJ", "Generic", "Intermod"}));
    const QMap<QString, QStringList> bands = ReadSeriesBands(ShippedSeriesFile());
    for (const FCSeriesInfo::Series& series : catalogue->allSeries())
        EXPECT_EQ(series.bandNames(), bands.value(series.name())) << qPrintable(series.name());

    EXPECT_EQ(SubBandNames(QStringLiteral("QMVN"), QStringLiteral("X")), (QStringList{"X-A", "X-B"}));
    EXPECT_TRUE(SubBandNames(QStringLiteral("QMVN"), QStringLiteral("A")).isEmpty());
    // bandFor names the sub-band that holds the frequency, or gives empty. In X, 610000 and 630000
    // fall in X-A, 640000 in X-B, and 700000 in neither. 534001 is one above A's highest
    // frequency, 534000. An unknown series gives empty.
    const struct {
        const char* series;
        const char* band;
        int kHz;
        const char* found;
    } lookups[] = {
        {"QMVN", "X", 610000, "X-A"}, {"QMVN", "X", 630000, "X-A"}, {"QMVN", "X", 640000, "X-B"},
        {"QMVN", "X", 700000, ""},    {"QMVN", "A", 470000, "A"},   {"QMVN", "A", 534001, ""},
        {"RN", "R1", 470125, "R1"},   {"RN", "R1", 470150, ""},     {"Nope", "A", 500000, ""},
    };
    for (const auto& l : lookups) {
        const QString series = QString::fromLatin1(l.series);
        const QString band = QString::fromLatin1(l.band);
        EXPECT_EQ(catalogue->bandFor(series, band, KelmoratFrequency(l.kHz)), QString::fromLatin1(l.found))
            << l.series << " " << l.band << " " << l.kHz;
    }
    // 478375 is in RN's R1 but 500000 is not, even though the band's range reaches it.
    EXPECT_TRUE(catalogue->containsFrequency(QStringLiteral("RN"), QStringLiteral("R1"), KelmoratFrequency(478375)));
    // Single frequencies win over the band's range.
    EXPECT_FALSE(catalogue->containsFrequency(QStringLiteral("RN"), QStringLiteral("R1"), KelmoratFrequency(500000)));
    EXPECT_FALSE(catalogue->containsFrequency(QStringLiteral("QMVN"), QStringLiteral("Z"), KelmoratFrequency(500000)));

    // QMVN's band A checked field by field: step, tracking, range ends and rules.
    const FCSeriesInfo::Band a = catalogue->series(QStringLiteral("QMVN")).band(QStringLiteral("A"));
    EXPECT_EQ(a.stepSize(), 25);
    EXPECT_TRUE(a.tracking());
    EXPECT_EQ(a.lowestFrequency().kHz, 470000);
    EXPECT_EQ(a.highestFrequency().kHz, 534000);
    EXPECT_EQ(a.rules().size(), 6);
    EXPECT_EQ(a.transmitPowers(QStringLiteral("robust")), (QStringList{"50mW", "10mW"}));
    // An unknown or empty rule name gives the single power "N/A".
    EXPECT_EQ(a.transmitPowers(QStringLiteral("nothing")), QStringList{"N/A"});
    EXPECT_EQ(a.transmitPowers(QString()), QStringList{"N/A"});
    const FCSeriesInfo::Rule rule = a.rule(QStringLiteral("median"), QStringLiteral("50mW"));
    EXPECT_EQ(rule.edgeLow(), -20000);
    EXPECT_EQ(rule.spacing(1, 1), 400);
    EXPECT_EQ(rule.spacing(3, 2), 150);
    EXPECT_EQ(rule.spacing(3, 3), 75);
    // A key pair the rule never set reads 0.
    EXPECT_EQ(rule.spacing(2, 2), 0);
    EXPECT_FALSE(catalogue->series(QStringLiteral("HJ")).band(QStringLiteral("J")).tracking());
    EXPECT_EQ(catalogue->series(QStringLiteral("HJ")).band(QStringLiteral("J")).ranges().size(), 2);
    // An unknown series has an empty name; an unknown band's name is null, which is stricter.
    EXPECT_TRUE(catalogue->series(QStringLiteral("Nope")).name().isEmpty());
    EXPECT_TRUE(catalogue->series(QStringLiteral("QMVN")).band(QStringLiteral("Z")).name().isNull());
}

TEST_F(SeriesCatalogue, ReadsAsTheSeriesReaderMust)
{
    // The file mixes CRLF, a bare CR, comments, blank lines and malformed entries. After "end."
    // reading goes on, since band D is kept.
    const QString path = Write("  // a comment, then a blank line\r\n\r\n"
                               "series=S,ignored\n"
                               "band={A; 25 ;F;1;2;3;4;5;6;470000 480000, 490000 ,500000  510000}\n"
                               "rules={robust;10mW;-1000;1000;300;100;50;x;25;10;;;;;;}\n"
                               "rules={robust;250mW;-1000;1000;400;100;50;25;25;10;;;;;;}\n"
                               "rules={median;-1000;1000;300;100;50;25;0;50; ; ; ; ; ; }\n"
                               "rules={bad;10mW;x;1000;300;100;50;25;0;50;;;;;;}\n"
                               "rules={short;10mW;1;2;3}\n"
                               "band={B;x;T;;;;;;;470000 480000}\n"
                               "rules={quantity;10mW;-1;1;200;0;0;0;0;0;;;;;;}\n"
                               "band={C;0;T;;;;;;;470000 480000;470100,470200,}\n"
                               "end.\n"
                               "unknown=value\n"
                               "band={D;25;T;;;;;;;470000 480000,1 2 3}\r"
                               "series=\n"
                               "band={Lost;25;T;;;;;;;470000 480000}\n");
    FCSeriesInfo catalogue;
    catalogue.load(path);
    // Loading twice still gives one series, so a load replaces what was there.
    catalogue.load(path);
    EXPECT_EQ(catalogue.seriesNames(), QStringList{"S"});
    EXPECT_EQ(catalogue.allSeries().size(), 1);
    const FCSeriesInfo::Series s = catalogue.series(QStringLiteral("S"));
    // B's step is not a number: B is dropped and its rule joins A.
    EXPECT_EQ(s.bandNames(), (QStringList{"A", "C", "D"}));
    const FCSeriesInfo::Band a = s.band(QStringLiteral("A"));
    EXPECT_EQ(a.stepSize(), 25);
    EXPECT_FALSE(a.tracking());
    // Ranges are number pairs split by commas. "470000 480000, 490000 ,500000  510000" gives two
    // ranges, because the lone 490000 is not a pair.
    ASSERT_EQ(a.ranges().size(), 2); // the single number is ignored
    EXPECT_EQ(a.ranges()[1].low.kHz, 500000);
    EXPECT_EQ(a.ranges()[1].high.kHz, 510000);
    QStringList rules;
    for (const FCSeriesInfo::Rule& rule : a.rules())
        rules << rule.name() + QLatin1Char('/') + rule.txPower();
    // The rules with a non-numeric edge and with too few fields are dropped. median has no power
    // field and reports "N/A".
    EXPECT_EQ(rules, (QStringList{"robust/10mW", "robust/250mW", "median/N/A", "quantity/10mW"}));
    EXPECT_EQ(a.rules()[0].spacing(7, 2), 0); // a spacing that is not a number counts 0
    EXPECT_EQ(a.rules()[0].spacing(9, 2), 25);
    EXPECT_TRUE(a.rules()[2].power().isEmpty());
    // With the power field missing the values shift left, so the last spacing lands on key (3, 3).
    EXPECT_EQ(a.rules()[2].spacing(3, 3), 50);
    // A power no rule has: the lowest power.
    EXPECT_EQ(a.rule(QStringLiteral("robust"), QStringLiteral("100mW")).txPower(), QStringLiteral("10mW"));
    EXPECT_EQ(a.rule(QStringLiteral("robust"), QStringLiteral("250mW")).txPower(), QStringLiteral("250mW"));
    EXPECT_TRUE(a.rule(QStringLiteral("none"), QString()).name().isEmpty());
    const FCSeriesInfo::Band c = s.band(QStringLiteral("C"));
    // C's trailing comma adds no frequency.
    ASSERT_EQ(c.frequencies().size(), 2);
    EXPECT_EQ(c.frequencies()[1].kHz, 470200);
    EXPECT_TRUE(c.rules().isEmpty());
    // "1 2 3" after the comma is not a pair, so D keeps only its first range.
    EXPECT_EQ(s.band(QStringLiteral("D")).ranges().size(), 1);
}

// Checks which robust rule a power selects: a power-less robust rule, then 50mW and 250mW ones.
TEST_F(SeriesCatalogue, PicksTheLowestPowerOnceARuleWithPowerComesAlong)
{
    FCSeriesInfo::Band band;
    band.addRule(MakeRule(QStringLiteral("robust"), 0, {1}));
    band.addRule(MakeRule(QStringLiteral("robust"), 0, {2}, QStringLiteral("50mW")));
    band.addRule(MakeRule(QStringLiteral("robust"), 0, {3}, QStringLiteral("250mW")));
    band.addRule(MakeRule(QStringLiteral("median"), 0, {4}, QStringLiteral("10mW")));
    // An empty power picks the lowest real power (50mW, spacing 2), not the power-less rule; only
    // "N/A" asks for that one.
    EXPECT_EQ(band.rule(QStringLiteral("robust"), QString()).spacing(1, 1), 2);
    EXPECT_EQ(band.rule(QStringLiteral("robust"), QStringLiteral("N/A")).spacing(1, 1), 1);
    EXPECT_EQ(band.rule(QStringLiteral("robust"), QStringLiteral("250mW")).spacing(1, 1), 3);
    // Powers are listed highest first, with "N/A" last.
    EXPECT_EQ(band.transmitPowers(QStringLiteral("robust")), (QStringList{"250mW", "50mW", "N/A"}));
    EXPECT_TRUE(PowerLessThan(MakeRule({}, 0, {}, QStringLiteral("N/A")), MakeRule({}, 0, {}, QStringLiteral("10mW"))));
    // Compared as numbers: as text "250mW" would sort before "50mW", but 250 is not less than 50.
    EXPECT_FALSE(PowerLessThan(MakeRule({}, 0, {}, QStringLiteral("250mW")), MakeRule({}, 0, {}, QStringLiteral("50mW"))));
}

TEST_F(SeriesCatalogue, UserDefinedSeriesHideBuiltInOnes)
{
    // The user catalogue's QMVN hides the built-in QMVN; HJ, absent from the user file, comes from
    // the built-in one.
    FCUserDefinableSeriesInfo* user = FCUserDefinableSeriesInfo::instance();
    user->clear();
    FCSeriesInfo::instance()->load(ShippedSeriesFile());
    user->load(Write("series=QMVN\nband={Mine;25;T; ; ; ; ; ; ;470000 480000 }\n"
                     "series=Own\nband={O;25;T; ; ; ; ; ; ;470000 480000 }\nend.\n"));
    EXPECT_EQ(user->series(QStringLiteral("QMVN")).bandNames(), QStringList{"Mine"});
    EXPECT_EQ(user->series(QStringLiteral("HJ")).bandNames(), QStringList{"J"});
    EXPECT_TRUE(user->hasSeries(QStringLiteral("HJ")));
    EXPECT_TRUE(user->hasSeries(QStringLiteral("Own")));
    EXPECT_FALSE(FCSeriesInfo::instance()->hasSeries(QStringLiteral("Own")));
    // Names list the user series first and then all built-in ones, so QMVN appears twice.
    // allSeries has 10, two user series plus the eight built-in ones.
    EXPECT_EQ(user->seriesNames().mid(0, 3), (QStringList{"QMVN", "Own", "QMVN"}));
    EXPECT_EQ(user->allSeries().size(), 10);
    EXPECT_EQ(user->allSeries().first().bandNames(), QStringList{"Mine"});
    EXPECT_TRUE(user->containsFrequency(QStringLiteral("QMVN"), QStringLiteral("Mine"), KelmoratFrequency(475000)));

    // Editing: a new series takes its place at the end; the last band takes the series with it.
    user->addBand(QStringLiteral("New"), MakeBand(QStringLiteral("N"), 1, 2, 25, true));
    user->addBand(QStringLiteral("Own"), MakeBand(QStringLiteral("O"), 5, 6, 25, true));
    user->addBand(QStringLiteral("Own"), MakeBand(QStringLiteral("P"), 5, 6, 25, true));
    // Adding a band with an existing name replaces it: O's lowest frequency becomes 5.
    EXPECT_EQ(user->series(QStringLiteral("Own")).band(QStringLiteral("O")).lowestFrequency().kHz, 5);
    EXPECT_EQ(user->series(QStringLiteral("Own")).bandNames(), (QStringList{"O", "P"}));
    EXPECT_EQ(user->seriesNames().mid(0, 3), (QStringList{"QMVN", "Own", "New"}));
    user->removeBand(QStringLiteral("New"), QStringLiteral("N"));
    user->removeBand(QStringLiteral("Own"), QStringLiteral("O"));
    // Removing New's only band removes the series New; removing O leaves Own with P.
    EXPECT_FALSE(user->hasSeries(QStringLiteral("New")));
    EXPECT_EQ(user->series(QStringLiteral("Own")).bandNames(), QStringList{"P"});

    user->clear();
    EXPECT_TRUE(user->seriesNames().isEmpty());
    // Clearing the user catalogue empties the built-in one as well.
    EXPECT_TRUE(FCSeriesInfo::instance()->seriesNames().isEmpty());
}

TEST_F(SeriesCatalogue, SavesAnEmptyCatalogueAsTheTwoCommentsAndEnd)
{
    FCUserDefinableSeriesInfo catalogue;
    FCSeriesInfo::instance()->load(ShippedSeriesFile()); // never written into the user's file
    const QString path = m_dir.filePath(QStringLiteral("FCUserDefined.txt"));
    ASSERT_TRUE(catalogue.save(path));
    // Two comment lines, a blank line and "end."; the loaded built-in series are not written.
    EXPECT_EQ(ReadAll(path), QByteArray("// This file contains user-defined Series for the Zarvo Frequency Compatability "
                                        "Calculator.\n// This file has a strict format and should only be changed "
                                        "using Zarvo software.\n\nend.\n"));
}

TEST_F(SeriesCatalogue, WritesTheEnginesGuiWrittenFixtureByteForByte)
{
    FCUserDefinableSeriesInfo catalogue;
    AddGuiWrittenSeries(catalogue);
    const QString path = m_dir.filePath(QStringLiteral("FCUserDefined.txt"));
    ASSERT_TRUE(catalogue.save(path));
    const QByteArray written = ReadAll(path);
    // The written text is printed when it differs.
    EXPECT_EQ(written, ReadAll(GuiWrittenFixture)) << written.constData();

    // Read back, it writes the same bytes again; the single frequencies keep step 0.
    FCSeriesInfo reread;
    reread.load(path);
    // The round trip keeps L's step 0 and R's three rules, and a second save writes the same
    // bytes.
    EXPECT_EQ(reread.series(QStringLiteral("GuiWritten")).band(QStringLiteral("L")).stepSize(), 0);
    EXPECT_EQ(reread.series(QStringLiteral("GuiWritten")).band(QStringLiteral("R")).rules().size(), 3);
    const QString again = m_dir.filePath(QStringLiteral("again.txt"));
    ASSERT_TRUE(reread.save(again));
    EXPECT_EQ(ReadAll(again), written);
}

TEST_F(SeriesCatalogue, RefusesNamesTheEngineCouldNotReadAndKeepsTheOldFile)
{
    // Each case puts one unreadable name into series, band or rule. The save must fail, leave the
    // old file untouched, and log exactly one line that holds the path and the bad name in double
    // quotes.
    const QString path = Write("old contents\n", QStringLiteral("FCUserDefined.txt"));
    const struct {
        const char* series;
        const char* band;
        const char* rule;
        const char* bad;
    } cases[] = {
        {"", "B", "robust", ""},         {"Two words", "B", "robust", "Two words"}, {"S,T", "B", "robust", "S,T"},
        {"S", "", "robust", ""},         {"S", "B;C", "robust", "B;C"},             {"S", "B{", "robust", "B{"},
        {"S", "B", "", ""},              {"S", "B", "a}", "a}"},                    {"S", "B", "tab\there", "tab\there"},
        {"S", "B\xc2\xa0", "robust", "B\xc2\xa0"},
    };
    for (const auto& c : cases) {
        FCUserDefinableSeriesInfo catalogue;
        // The band brings the three standard rules; the rule added here carries the name under
        // test.
        FCSeriesInfo::Band band = MakeBand(QString::fromUtf8(c.band), 1, 2, 25, true);
        band.addRule(MakeRule(QString::fromUtf8(c.rule), 0, {}));
        catalogue.addBand(QString::fromUtf8(c.series), band);
        m_log.Clear();
        EXPECT_FALSE(catalogue.save(path)) << c.series << "/" << c.band << "/" << c.rule;
        EXPECT_EQ(ReadAll(path), QByteArray("old contents\n"));
        ASSERT_EQ(m_log.Lines().size(), 1);
        EXPECT_TRUE(m_log.Lines().first().contains(path));
        EXPECT_TRUE(m_log.Lines().first().contains(QLatin1Char('"') + QString::fromUtf8(c.bad) + QLatin1Char('"')))
            << qPrintable(m_log.Lines().first());
    }
    // A name with "=" or "-" is fine.
    FCUserDefinableSeriesInfo fine;
    // A name with "=" or "-" saves.
    fine.addBand(QStringLiteral("S=1"), MakeBand(QStringLiteral("X-A"), 1, 2, 25, true));
    EXPECT_TRUE(fine.save(path));
}

TEST_F(SeriesCatalogue, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    FCUserDefinableSeriesInfo catalogue;
    AddGuiWrittenSeries(catalogue);
    // A file stands where the folder should be, so the path below it can never be opened.
    const QString blocker = Write("a file, not a folder");
    const QString path = blocker + QStringLiteral("/FCUserDefined.txt");
    EXPECT_FALSE(catalogue.save(path));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("Could not open '%1' for writing the series file.").arg(path)));

    // A name whose temporary twin is too long for the file system: the
    // write cannot even begin, and what was there stays.
    const QString old = Write("old contents\n", QString(250, QLatin1Char('x')));
    EXPECT_FALSE(catalogue.save(old));
    EXPECT_EQ(ReadAll(old), QByteArray("old contents\n"));
}

TEST_F(SeriesCatalogue, KeepsTheOrderItWasGivenSoTheSameCatalogueWritesTheSameBytes)
{
    QByteArray first;
    for (int round = 0; round < 2; ++round) {
        FCUserDefinableSeriesInfo catalogue;
        // The names are given out of alphabetical order, three series by three bands. The file
        // must keep that order for series, bands and rules, and the second round must write the
        // same bytes as the first.
        for (const char* series : {"Zeta", "Alpha", "Mid"})
            for (const char* band : {"Z", "A", "M"})
                catalogue.addBand(QString::fromLatin1(series), MakeBand(QString::fromLatin1(band), 1, 2, 25, true));
        const QString path = m_dir.filePath(QStringLiteral("order.txt"));
        ASSERT_TRUE(catalogue.save(path));
        const QByteArray text = ReadAll(path);
        EXPECT_LT(text.indexOf("series=Zeta"), text.indexOf("series=Alpha"));
        EXPECT_LT(text.indexOf("band={Z;"), text.indexOf("band={A;"));
        EXPECT_LT(text.indexOf("rules={robust"), text.indexOf("rules={median"));
        if (round == 0)
            first = text;
        else
            EXPECT_EQ(text, first);
    }
}

TEST_F(SeriesCatalogue, HoldsTheSettingsWizardsEditedRecords)
{
    // The edited band slot starts with a null name.
    EXPECT_TRUE(EditedBand1().name().isNull());
    SetEditedBand1(MakeBand(QStringLiteral("One"), 1, 2, 25, true));
    SetEditedBand2(MakeBand(QStringLiteral("Two"), 1, 2, 25, true));
    FCSeriesInfo::Series series;
    series.setName(QStringLiteral("S1"));
    SetEditedSeries1(series);
    series.setName(QStringLiteral("S2"));
    SetEditedSeries2(series);
    EXPECT_EQ(EditedBand1().name(), QStringLiteral("One"));
    EXPECT_EQ(EditedBand2().name(), QStringLiteral("Two"));
    EXPECT_EQ(EditedSeries1().name(), QStringLiteral("S1"));
    EXPECT_EQ(EditedSeries2().name(), QStringLiteral("S2"));

    FCSeriesInfo::Series a;
    a.setName(QStringLiteral("b"));
    FCSeriesInfo::Series b;
    b.setName(QStringLiteral("C"));
    // Names compare without case: "b" sorts before "C", although 'C' comes before 'b' in ASCII.
    EXPECT_TRUE(SeriesNameLessThan(a, b));
    EXPECT_TRUE(BandNameLessThan(MakeBand(QStringLiteral("a"), 0, 0, 0, true), MakeBand(QStringLiteral("B"), 0, 0, 0, true)));
    // The base name is the text before the first '-': "X-A-1" gives "X".
    EXPECT_EQ(BaseBandName(QStringLiteral("X-A-1")), QStringLiteral("X"));
    EXPECT_EQ(BaseBandName(QStringLiteral("X")), QStringLiteral("X"));
}

// The file the settings wizard writes is one the real engine reads: an
// analysis and a synthesis of its series succeed.
TEST_F(SeriesCatalogue, TheEngineRunsOnASavedCatalogue)
{
    // The whole shipped Compatibility folder, engine included, is copied to the temporary folder
    // so that the saved FCUserDefined.txt lies next to the engine. The engine runs in that folder.
    const QDir shipped(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
    ASSERT_TRUE(shipped.exists(QStringLiteral("Kelmor")));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), m_dir.filePath(name))) << qPrintable(name);
    FCUserDefinableSeriesInfo catalogue;
    AddGuiWrittenSeries(catalogue);
    ASSERT_TRUE(catalogue.save(m_dir.filePath(QStringLiteral("FCUserDefined.txt"))));

    // One argument list for an analysis and one for a synthesis, both on the saved GuiWritten
    // series.
    const QStringList analysis{"0", "5", "7", "United States", "-", "GuiWritten", "R", "median", "2", "N/A",
                               "480000", "480100", "GuiWritten", "L", "robust", "1", "N/A", "485000"};
    const QStringList synthesis{"4", "2", "3", "United States", "-", "GuiWritten", "L", "median", "2", "N/A",
                                "GuiWritten", "R", "quantity", "3", "N/A"};
    for (const QStringList& arguments : {analysis, synthesis}) {
        QProcess engine;
        engine.setWorkingDirectory(m_dir.path());
        engine.start(m_dir.filePath(QStringLiteral("Kelmor")), arguments);
        // The test blocks for up to 60000 ms per run.
        ASSERT_TRUE(engine.waitForFinished(60000));
        const QString output = QString::fromUtf8(engine.readAllStandardOutput());
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine.exitCode(), 0) << qPrintable(output);
        // Each run's output must name the saved series and bands in the text given below.
        if (arguments == analysis)
            EXPECT_TRUE(output.contains(QStringLiteral("GuiWritten R - 480.100,N/A with GuiWritten R - 480.000,N/A")))
                << qPrintable(output);
        else
            EXPECT_TRUE(output.contains(QStringLiteral("---> GuiWritten L median N/A 2 of 2 requested:")))
                << qPrintable(output);
    }
}
