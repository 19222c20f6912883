/*
 * Tests of KelmoratCore run inside a CoordinationScene fixture that loads a small series and band
 * catalogue and lets a test add fake tools, tunables and scanners before it builds a model with
 * Model(). The fakes a test adds before Model() are the ones the model then lists as receivers and
 * band scanners, and removing a tool afterwards leaves null pointers in those lists. Small helpers
 * build device results, TV channels and on-air entries and render results as text, so whole lists
 * can be compared in one expectation. The remembered device results live on the fixture's
 * Prototype(), which lets one model's stored results reach the next model built.
 */
#include "CoordinationScene.h"
#include "KelmoratCore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each series= line opens a series whose band entries follow until the next series= or end. Series
// P, Q, R and T each hold one band (ZZ-A, ZZ-B, ZZ and Z) so that the band lookup test can compare
// sub-band names against a plain base name across series.
const QByteArray Catalogue = "series=QMVN\n"
                             "band={A;25;T;;;;;;;470000 534000}\n"
                             "band={X-A;25;T;;;;;;;606000 630000}\n"
                             "series=QMV\n"
                             "band={N1;25;F;;;;;;;542000 578000}\n"
                             "series=P\nband={ZZ-A;25;T;;;;;;;1 2}\n"
                             "series=Q\nband={ZZ-B;25;T;;;;;;;1 2}\n"
                             "series=R\nband={ZZ;25;T;;;;;;;1 2}\n"
                             "series=T\nband={Z;25;T;;;;;;;1 2}\n"
                             "end.\n";

// Each frequency gets group "G" plus its kHz and channel kHz modulo 10; for example 470125 gives
// group G470125 and channel 5, which is where the trailing digits in the remembered strings and
// Describe output come from.
KelmoratDeviceResult Entry(const QString& series, const QString& band, const QList<int>& kHz)
{
    KelmoratDeviceResult entry;
    entry.series = series;
    entry.band = band;
    for (int f : kHz) {
        KelmoratFrequency frequency(f);
        frequency.setGroup(QStringLiteral("G") + QString::number(f));
        frequency.setChannel(QString::number(f % 10));
        entry.frequencies.append(frequency);
    }
    return entry;
}

// Renders each entry as "series/band:" followed by "kHz group channel" per frequency, joined by
// '|'. Entry("A","Y",{480000}) gives "A/Y:480000 G480000 0"; a frequency with kHz 0 and empty
// group and channel gives "0  ".
QStringList Describe(const QList<KelmoratDeviceResult>& entries)
{
    QStringList text;
    for (const KelmoratDeviceResult& entry : entries) {
        QStringList frequencies;
        for (const KelmoratFrequency& f : entry.frequencies)
            frequencies << QStringLiteral("%1 %2 %3").arg(f.toKHzString(), f.group(), f.channel());
        text << entry.series + QLatin1Char('/') + entry.band + QLatin1Char(':') + frequencies.join(QLatin1Char('|'));
    }
    return text;
}

// Only the number is set, since Numbers() compares channels by number alone.
KelmoratTVChannel TV(int number)
{
    KelmoratTVChannel channel;
    channel.number = number;
    return channel;
}

// Keeps list order and duplicates, so tests can see how lists were concatenated.
QList<int> Numbers(const QList<KelmoratTVChannel>& channels)
{
    QList<int> numbers;
    for (const KelmoratTVChannel& channel : channels)
        numbers << channel.number;
    return numbers;
}

// Only the frequency is set; tests count entries or read their kHz.
KelmoratOnAirFrequency OnAir(int kHz)
{
    KelmoratOnAirFrequency entry;
    entry.frequency = KelmoratFrequency(kHz);
    return entry;
}

// The constructor loads the catalogue before any test body runs, so every model built in a test
// sees these series and bands. Model() returns a fresh core on each call, which lets a test
// destroy one model and build another to check what carries over.
class CoordinationModel : public CoordinationScene
{
protected:
    CoordinationModel() { LoadCatalogue(Catalogue); }

    std::unique_ptr<KelmoratCore> Model() { return std::make_unique<KelmoratCore>(); }
};
}

// Covers every getter's starting value; the framework pointer stays null until setFramework is
// called.
TEST_F(CoordinationModel, StartsWithTheDefaults)
{
    const auto model = Model();
    EXPECT_EQ(model->mode(), KelmoratCore::Analysis);
    EXPECT_EQ(model->selectedCountry(), QStringLiteral("United States"));
    EXPECT_TRUE(model->selectedUserGroup().isEmpty());
    EXPECT_EQ(model->defaultCompatibilityLevel(), KelmoratDevice::Standard);
    EXPECT_EQ(model->selectedResult(), 0);
    EXPECT_TRUE(model->solutions().isEmpty());
    EXPECT_TRUE(model->selectedSolution().isEmpty());
    EXPECT_TRUE(model->deviceResults().isEmpty());
    EXPECT_EQ(model->singleChannelResult().kHz, 0);
    EXPECT_TRUE(model->singleChannelResult().channel.isEmpty());
    EXPECT_TRUE(model->allTVChannels().isEmpty());
    EXPECT_TRUE(model->onAirFrequencies(true).isEmpty() && model->onAirFrequencies(false).isEmpty());
    EXPECT_TRUE(model->groupResults().isEmpty());
    EXPECT_TRUE(model->bandScanners().isEmpty());
    EXPECT_EQ(model->chosenBandScanner(), -1);
    EXPECT_TRUE(model->receivers().isEmpty());
    EXPECT_FALSE(model->hasUnsavedData());
    EXPECT_EQ(model->framework(), nullptr);
    model->setFramework(&m_framework);
    EXPECT_EQ(model->framework(), &m_framework);
}

// Each setter is called twice with the same value to show that only a real change emits, and the
// signal's argument is the new value.
TEST_F(CoordinationModel, SignalsOncePerChangeAfterStoring)
{
    const auto model = Model();
    QSignalSpy country(model.get(), &KelmoratCore::selectedCountryChanged);
    QSignalSpy group(model.get(), &KelmoratCore::selectedUserGroupChanged);
    QSignalSpy level(model.get(), &KelmoratCore::defaultCompatibilityLevelChanged);
    QSignalSpy mode(model.get(), &KelmoratCore::modeChanged);

    model->setSelectedCountry(QStringLiteral("Canada"));
    model->setSelectedCountry(QStringLiteral("Canada"));
    model->setSelectedUserGroup(QStringLiteral("Duplex Gap"));
    model->setSelectedUserGroup(QStringLiteral("Duplex Gap"));
    model->setDefaultCompatibilityLevel(KelmoratDevice::MoreFrequencies);
    model->setDefaultCompatibilityLevel(KelmoratDevice::MoreFrequencies);
    ASSERT_EQ(country.count(), 1);
    EXPECT_EQ(country[0][0].toString(), QStringLiteral("Canada"));
    EXPECT_EQ(model->selectedCountry(), QStringLiteral("Canada"));
    ASSERT_EQ(group.count(), 1);
    EXPECT_EQ(model->selectedUserGroup(), QStringLiteral("Duplex Gap"));
    ASSERT_EQ(level.count(), 1);
    EXPECT_EQ(level[0][0].value<KelmoratDevice::CompatibilityLevel>(), KelmoratDevice::MoreFrequencies);

    // A display text that is no level's gives -1, once.
    model->setDefaultCompatibilityLevel(QStringLiteral("Unspecified"));
    // "Anything" maps to the same Unspecified level as "Unspecified", so no second signal follows.
    model->setDefaultCompatibilityLevel(QStringLiteral("Anything"));
    ASSERT_EQ(level.count(), 2);
    EXPECT_EQ(level[1][0].value<KelmoratDevice::CompatibilityLevel>(), KelmoratDevice::Unspecified);
    // A display text that names a level selects it, here "More Robust" selecting MoreRobust.
    model->setDefaultCompatibilityLevel(QStringLiteral("More Robust"));
    EXPECT_EQ(model->defaultCompatibilityLevel(), KelmoratDevice::MoreRobust);
    EXPECT_EQ(level.count(), 3);
    // Setting country, group and level never touches the mode.
    EXPECT_EQ(mode.count(), 0);
}

// The lists stored with false are dropped when the mode changes; the lists stored with true are
// kept.
TEST_F(CoordinationModel, ChangingTheModeDropsOnlyTheScanFoundLists)
{
    const auto model = Model();
    model->setTVChannels({TV(1)}, false);
    model->setTVChannels({TV(2)}, true);
    model->setOnAirFrequencies({OnAir(470000)}, false);
    model->setOnAirFrequencies({OnAir(480000)}, true);
    QList<int> seenByListener;
    // The listener is connected before the spy and reads the model while the signal is delivered,
    // proving the false lists are already cleared at emission: it sees TV channel 2 and 0 on-air
    // entries.
    QObject::connect(model.get(), &KelmoratCore::modeChanged, [&](KelmoratCore::Mode) {
        seenByListener = Numbers(model->allTVChannels());
        seenByListener << model->onAirFrequencies(false).size();
    });
    QSignalSpy mode(model.get(), &KelmoratCore::modeChanged);

    // Setting the mode the model already has emits nothing and clears nothing, so TV channel 1 is
    // still there.
    model->setMode(KelmoratCore::Analysis);
    EXPECT_EQ(mode.count(), 0);
    EXPECT_EQ(Numbers(model->tvChannels(false)), QList<int>{1});
    model->setMode(KelmoratCore::Synthesis);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode[0][0].value<KelmoratCore::Mode>(), KelmoratCore::Synthesis);
    EXPECT_EQ(seenByListener, (QList<int>{2, 0}));
    EXPECT_EQ(model->mode(), KelmoratCore::Synthesis);
    EXPECT_EQ(Numbers(model->tvChannels(true)), QList<int>{2});
    EXPECT_EQ(model->onAirFrequencies(true).size(), 1);
}

// allTVChannels appends the true list after the false list without merging duplicates: {1,2} and
// {2} give {1,2,2}.
TEST_F(CoordinationModel, KeepsManualAndScanFoundListsApart)
{
    const auto model = Model();
    model->setTVChannels({TV(1), TV(2)}, false);
    model->setTVChannels({TV(2)}, true);
    EXPECT_EQ(Numbers(model->allTVChannels()), (QList<int>{1, 2, 2}));
    // Clearing one list leaves the other untouched, for TV channels and on-air entries alike.
    model->clearTVChannels(false);
    EXPECT_EQ(Numbers(model->allTVChannels()), QList<int>{2});
    model->clearTVChannels(true);
    EXPECT_TRUE(model->allTVChannels().isEmpty());

    model->setOnAirFrequencies({OnAir(1)}, true);
    model->setOnAirFrequencies({OnAir(2), OnAir(3)}, false);
    EXPECT_EQ(model->onAirFrequencies(true).size(), 1);
    model->clearOnAirFrequencies(false);
    EXPECT_TRUE(model->onAirFrequencies(false).isEmpty());
    EXPECT_EQ(model->onAirFrequencies(true).first().frequency.kHz, 1);
}

// These setters store their argument as given; scanSamples() returns a reference, so appending
// through it changes the model's own list.
TEST_F(CoordinationModel, StoresWhatThePagesHandIt)
{
    const auto model = Model();
    KelmoratFixedFrequency fixed;
    fixed.series = QStringLiteral("QMVN");
    model->setFixedFrequencies({fixed});
    KelmoratSynthesisRequest request;
    request.channels = 4;
    model->setSynthesisRequests({request});
    KelmoratSelectionSetting setting;
    setting.row = 3;
    setting.levelKey = QStringLiteral("median");
    model->setSelectionSettings({{3, setting}});
    model->setFrequencyAssignments({{1, KelmoratFrequency(470125)}});
    model->setUnsavedData(true);
    EXPECT_EQ(model->fixedFrequencies().first().series, QStringLiteral("QMVN"));
    EXPECT_EQ(model->synthesisRequests().first().channels, 4);
    EXPECT_EQ(model->selectionSettings().value(3).levelKey, QStringLiteral("median"));
    EXPECT_EQ(model->frequencyAssignments().value(1).kHz, 470125);
    EXPECT_TRUE(model->hasUnsavedData());
    model->scanSamples().append({470000, -80});
    EXPECT_EQ(model->scanSamples().size(), 1);
}

// setDeviceResults writes the remembered text on Prototype() at once. Items are joined by ';',
// each "series,band,kHz,group,channel", one item per frequency; an entry with no frequencies
// writes no item.
TEST_F(CoordinationModel, RemembersItsDeviceResultsForTheNextModel)
{
    {
        const auto model = Model();
        KelmoratDeviceResult named = Entry(QStringLiteral("B"), QStringLiteral("X"), {470125});
        // A channel containing ',' and ';' is written unescaped, as the existing comment below
        // states.
        named.frequencies[0].setChannel(QStringLiteral("a,b;c"));
        model->setDeviceResults({named, Entry(QStringLiteral("A"), QStringLiteral("Y"), {})});
        // Names are written as they are.
        EXPECT_EQ(Prototype()->rememberedDeviceResults(), QStringLiteral("B,X,470125,G470125,a,b;c"));

        model->setDeviceResults({Entry(QStringLiteral("B"), QStringLiteral("X"), {470125}),
                                 Entry(QStringLiteral("A"), QStringLiteral("Y"), {480000, 490000})});
        EXPECT_EQ(Prototype()->rememberedDeviceResults(),
                  QStringLiteral("B,X,470125,G470125,5;A,Y,480000,G480000,0;A,Y,490000,G490000,0"));
        // An empty list empties the remembered text.
        model->setDeviceResults({});
        EXPECT_TRUE(Prototype()->rememberedDeviceResults().isEmpty());
        // This last write is what the next model restores, because destroying the model writes
        // nothing.
        model->setDeviceResults({Entry(QStringLiteral("B"), QStringLiteral("X"), {470125}),
                                 Entry(QStringLiteral("A"), QStringLiteral("Y"), {480000, 490000})});
    }
    // Destroying a model writes nothing; the next one restores by series and band.
    const auto next = Model();
    // Restored entries come back ordered A before B, and the two A/Y frequencies are merged into
    // one entry.
    EXPECT_EQ(Describe(next->deviceResults()),
              (QStringList{"A/Y:480000 G480000 0|490000 G490000 0", "B/X:470125 G470125 5"}));
    // Fields the text does not hold come back empty or zero.
    EXPECT_TRUE(next->deviceResults()[0].rule.isEmpty() && next->deviceResults()[0].txPower.isEmpty());
    EXPECT_EQ(next->deviceResults()[0].requested, 0);
}

// Items split on ';' and fields on ','. Only five-field items are taken: the four- and six-field
// items and the empty trailing item are skipped. "C,D,x,," is kept with kHz 0 from the non-numeric
// text and empty group and channel, giving "C/D:0  "; the two A,B items merge into one entry.
TEST_F(CoordinationModel, RestoresOnlyItemsOfFiveFields)
{
    Prototype()->setRememberedDeviceResults(
        QStringLiteral("A,B,470000,G1,1;C,D,x,,;A,B,480000,G2,2;four,fields,1,2;six,fields,1,2,3,4;"));
    const auto model = Model();
    EXPECT_EQ(Describe(model->deviceResults()), (QStringList{"A/B:470000 G1 1|480000 G2 2", "C/D:0  "}));
}

// runResults with one conflict and three results gives three solutions. The selected solution
// drops entries with no frequencies (B/X) and groups by series, so A/Y moves before B/Y though it
// came last.
TEST_F(CoordinationModel, ChosenSolutionGathersEntriesWithFrequenciesSeriesBySeries)
{
    const auto model = Model();
    const KelmoratResult first{Entry(QStringLiteral("A"), QStringLiteral("X"), {1}),
                               Entry(QStringLiteral("B"), QStringLiteral("X"), {}),
                               Entry(QStringLiteral("B"), QStringLiteral("Y"), {3}),
                               Entry(QStringLiteral("A"), QStringLiteral("Y"), {2})};
    const KelmoratResult second{Entry(QStringLiteral("C"), QStringLiteral("X"), {4})};
    model->runResults({KelmoratConflict()}, {first, second, second});
    EXPECT_EQ(model->solutions().size(), 3);
    EXPECT_EQ(Describe(model->selectedSolution()), (QStringList{"A/X:1 G1 1", "A/Y:2 G2 2", "B/Y:3 G3 3"}));
    model->setSelectedResult(1);
    EXPECT_EQ(Describe(model->selectedSolution()), QStringList{"C/X:4 G4 4"});
    // An index past the last solution falls back to solution 0.
    model->setSelectedResult(5); // out of range: the first solution
    EXPECT_EQ(Describe(model->selectedSolution()), (QStringList{"A/X:1 G1 1", "A/Y:2 G2 2", "B/Y:3 G3 3"}));
    // With no solutions the selected solution is empty.
    model->setSolutions({});
    EXPECT_TRUE(model->selectedSolution().isEmpty());

    KelmoratGroupResult group;
    group.group = QStringLiteral("Group 4");
    group.series = QStringLiteral("QMVN");
    group.band = QStringLiteral("A");
    group.channels = {{470125, QStringLiteral("1")}, {471000, QStringLiteral("2")}};
    // Setting a group replaces the solutions with one built from it: each channel becomes a
    // frequency whose group is the group's name. selectedResult keeps its value 5, and the
    // out-of-range fallback then shows that single solution.
    model->setSelectedGroup(group);
    EXPECT_EQ(model->selectedGroup().group, QStringLiteral("Group 4"));
    EXPECT_EQ(model->selectedResult(), 5);
    EXPECT_EQ(model->solutions().size(), 1);
    EXPECT_EQ(Describe(model->selectedSolution()),
              QStringList{"QMVN/A:470125 Group 4 1|471000 Group 4 2"});
}

// knownBandName gives the base before '-' when the series holds that base or a sub-band of it: R
// holds ZZ, so ZZ-A gives ZZ. knownSeriesBand is stricter: ZZ-A in R is unknown, while in Q, which
// holds only ZZ-B, both ZZ-A and ZZ are known.
TEST_F(CoordinationModel, KnowsASeriesBandByNameOrByItsSubBands)
{
    const auto model = Model();
    const struct {
        const char* series;
        const char* band;
        bool known;
        const char* baseName;
    } cases[] = {
        {"P", "ZZ-A", true, "ZZ"}, {"Q", "ZZ-A", true, "ZZ"}, {"R", "ZZ-A", false, "ZZ"}, {"T", "ZZ-A", false, ""},
        {"R", "ZZ", true, "ZZ"},   {"Q", "ZZ", true, "ZZ"},   {"T", "ZZ", false, ""},    {"Nope", "A", false, ""},
        {"QMVN", "X-B", true, "X"}, {"QMVN", "A", true, "A"},
    };
    for (const auto& c : cases) {
        const QString series = QString::fromLatin1(c.series);
        const QString band = QString::fromLatin1(c.band);
        EXPECT_EQ(model->knownSeriesBand(series, band), c.known) << c.series << " " << c.band;
        EXPECT_EQ(model->knownBandName(series, band), QString::fromLatin1(c.baseName)) << c.series << " " << c.band;
    }
}

// Tunables are given in MHz. The QMVN/Z tunable is dropped because Z is no QMVN band, and the
// 0.0004 MHz tunable is dropped as it rounds to 0 kHz.
TEST_F(CoordinationModel, BuildsTheReceiverListFromTheTunableChannels)
{
    FakeChannelTool* box = AddTool();
    FakeTunable* second = AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 470.1255, QStringLiteral("2"), box);
    second->m_strGroup = QStringLiteral("--");
    second->m_strChannel = QString();
    FakeTunable* other = AddTunable(QStringLiteral("QMV"), QStringLiteral("N1"), 550.0, QStringLiteral("9"), box);
    FakeTunable* first = AddTunable(QStringLiteral("QMVN"), QStringLiteral("X-B"), 610.0, QStringLiteral("1"));
    FakeTunable* unknownBand = AddTunable(QStringLiteral("QMVN"), QStringLiteral("Z"), 500.0, QStringLiteral("0"));
    FakeTunable* silent = AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 0.0004, QStringLiteral("0"));

    auto model = Model();
    QStringList order;
    for (const KelmoratReceiver& r : model->receivers())
        order << r.series + QLatin1Char('/') + r.sortKey;
    // Receivers are ordered by series, then by sort key.
    EXPECT_EQ(order, (QStringList{"QMV/9", "QMVN/1", "QMVN/2"}));
    const KelmoratReceiver& r = model->receiver(2);
    EXPECT_EQ(r.band, QStringLiteral("A"));
    EXPECT_EQ(r.channelName, QStringLiteral("Ch 2"));
    EXPECT_EQ(r.deviceName, QStringLiteral("Box 2"));
    // 470.1255 MHz rounds up to 470126 kHz.
    EXPECT_EQ(r.kHz, 470126);
    // The group "--" and the empty channel both appear as "-".
    EXPECT_EQ(r.group, QStringLiteral("-"));
    EXPECT_EQ(r.channel, QStringLiteral("-"));
    EXPECT_EQ(r.assignment, -1);
    EXPECT_TRUE(r.participates);
    EXPECT_TRUE(r.secondFlag);
    EXPECT_EQ(r.tunable, second);
    EXPECT_EQ(r.component, box->GetComponentInterface());
    EXPECT_EQ(model->receiver(1).group, QStringLiteral("G1"));
    EXPECT_EQ(model->receiver(1).channel, QStringLiteral("7"));
    // indexOfReceiver compares by value, so a copy with one field changed (kHz 1) is not found and
    // gives -1.
    EXPECT_EQ(model->indexOfReceiver(r), 2);
    KelmoratReceiver stranger = r;
    stranger.kHz = 1;
    EXPECT_EQ(model->indexOfReceiver(stranger), -1);
    // receiver(i) returns a reference; writing through it changes the stored receiver.
    model->receiver(2).kHz = 480000;
    EXPECT_EQ(model->receivers()[2].kHz, 480000);

    // One reference per kept receiver, let go with the model.
    for (FakeTunable* kept : {second, other, first})
        EXPECT_EQ(kept->m_nRefCount, 1);
    // Dropped tunables are never referenced; each kept one holds exactly one reference until the
    // model is destroyed.
    EXPECT_EQ(unknownBand->m_nRefCount, 0);
    EXPECT_EQ(silent->m_nRefCount, 0);
    model.reset();
    for (FakeTunable* kept : {second, other, first})
        EXPECT_EQ(kept->m_nRefCount, 0);
}

// The scanner table is sorted by series then band. chosenScanner is the index of the first
// selected scanner within its row, so QMVN/B gets 1, and chosenBandScanner is 1, the row of
// QMVN/B.
TEST_F(CoordinationModel, TakesTheSortedScannerTableAndPreselectsTheFirstSelectedScanner)
{
    m_framework.m_bLive = true;
    FakeScanner* plain = AddScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Plain"));
    FakeScanner* laterSelected = AddScanner(QStringLiteral("QMVN"), QStringLiteral("B"), QStringLiteral("Chosen"));
    laterSelected->m_bSelected = true;
    FakeScanner* notReached = AddScanner(QStringLiteral("QMVN"), QStringLiteral("C"), QStringLiteral("Also"));
    notReached->m_bSelected = true;
    AddScanner(QStringLiteral("QMV"), QStringLiteral("N1"), QStringLiteral("Other"));

    const auto model = Model();
    QStringList order;
    for (const KelmoratBandScanners& entry : model->bandScanners())
        order << entry.series + QLatin1Char('/') + entry.band + QLatin1Char(':') + QString::number(entry.chosenScanner);
    EXPECT_EQ(order, (QStringList{"QMV/N1:-1", "QMVN/B:1", "QMVN/C:-1"}));
    EXPECT_EQ(model->chosenBandScanner(), 1);
    // The selected scanner in QMVN/C is never asked IsSelected, and its row keeps -1: the search
    // stops after the first selected scanner is found.
    EXPECT_EQ(notReached->Calls(QStringLiteral("IsSelected")), 0);
    EXPECT_EQ(model->deviceIdOfScanner(laterSelected), QStringLiteral("Chosen box"));
    EXPECT_EQ(model->deviceIdOfScanner(plain), QStringLiteral("Plain box"));
    // Any pointer the model does not hold, including null, gives a null device id.
    EXPECT_TRUE(model->deviceIdOfScanner(reinterpret_cast<IScanner*>(&order)).isNull());
    EXPECT_TRUE(model->deviceIdOfScanner(nullptr).isNull());
}

// The going scanner also targets QMV/N1, so it shows up in two band rows.
TEST_F(CoordinationModel, ARemovedComponentLeavesNullPointersBehind)
{
    m_framework.m_bLive = true;
    FakeChannelTool* going = AddTool();
    FakeScanner* goingScanner = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Going"), {0.025f}, going);
    goingScanner->m_targets.append({QStringLiteral("QMV"), QStringLiteral("N1"), QStringLiteral("Going too"), {}, 0});
    AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 470.0, QStringLiteral("1"), going);
    FakeChannelTool* staying = AddTool();
    FakeScanner* stayingScanner = AddScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Staying"), {0.025f}, staying);
    FakeTunable* stayingTunable = AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 480.0, QStringLiteral("2"), staying);

    auto model = Model();
    KelmoratChannelScan scan;
    scan.scanner = goingScanner;
    scan.component = going->GetComponentInterface();
    model->channelScans().append(scan);
    ASSERT_EQ(model->receivers().size(), 2);
    ASSERT_EQ(model->bandScanners().size(), 2);
    // Two rows and one channel scan still hold only one reference to the going scanner.
    EXPECT_EQ(goingScanner->m_nRefCount, 1);

    // Removing a tool nulls its pointers in receivers, band scanners and channel scans but keeps
    // the entries, so indexes held elsewhere stay valid.
    RemoveTool(going);
    EXPECT_EQ(model->receivers().size(), 2); // the pages keep their positions
    EXPECT_EQ(model->receivers()[0].tunable, nullptr);
    EXPECT_EQ(model->receivers()[1].tunable, stayingTunable);
    EXPECT_EQ(model->bandScanners()[0].scanners.size(), 1); // QMV/N1
    EXPECT_EQ(model->bandScanners()[0].scanners[0].scanner, nullptr);
    EXPECT_EQ(model->bandScanners()[1].scanners[0].scanner, nullptr);
    EXPECT_EQ(model->bandScanners()[1].scanners[1].scanner, stayingScanner);
    EXPECT_EQ(model->channelScans()[0].scanner, nullptr);
    EXPECT_TRUE(model->deviceIdOfScanner(nullptr).isNull());

    // Destroying the model releases the staying scanner and tunable, bringing each count back to
    // 0.
    model.reset(); // lets go of what is left, and of nothing that is gone
    EXPECT_EQ(stayingScanner->m_nRefCount, 0);
    EXPECT_EQ(stayingTunable->m_nRefCount, 0);
}
