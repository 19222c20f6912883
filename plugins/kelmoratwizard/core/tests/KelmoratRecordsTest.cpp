/*
 * Tests the plain record types and free helpers of the wizard core: conversions between
 * compatibility levels, their display texts and their keys; equality and ordering of receivers;
 * the text key of a synthesis request; the order of device keys in a map; scanner selection and
 * sorting of band scanners; and the helpers that filter, add to, remove from and summarize lists
 * of KelmoratDeviceResult. It also checks the signal-level step thresholds. The helpers in the
 * anonymous namespace build results from Latin-1 literals and flatten them to strings or integers
 * for comparison.
 */
#include "KelmoratBandScanners.h"
#include "KelmoratRecords.h"

#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Builds a result whose frequencies carry only kHz. requested defaults to 0, so an entry made
// without frequencies counts as complete.
KelmoratDeviceResult Entry(const char* series, const char* band, const QList<int>& kHz = {}, int requested = 0,
                           const char* power = "", const char* rule = "")
{
    KelmoratDeviceResult entry;
    entry.series = QString::fromLatin1(series);
    entry.band = QString::fromLatin1(band);
    entry.txPower = QString::fromLatin1(power);
    entry.rule = QString::fromLatin1(rule);
    entry.requested = requested;
    for (int f : kHz)
        entry.frequencies.append(KelmoratFrequency(f));
    return entry;
}

QList<int> KHz(const KelmoratDeviceResult& entry)
{
    QList<int> values;
    for (const KelmoratFrequency& f : entry.frequencies)
        values.append(f.kHz);
    return values;
}

// Joins series, band and power with '/', so an entry whose texts are all empty shows as "//".
QStringList Names(const QList<KelmoratDeviceResult>& list)
{
    QStringList names;
    for (const KelmoratDeviceResult& entry : list)
        names.append(entry.series + QLatin1Char('/') + entry.band + QLatin1Char('/') + entry.txPower);
    return names;
}
}

TEST(CompatibilityLevel, ConvertsBetweenLevelsTextsAndKeys)
{
    // Levels 0..2 map to a text and a key in both directions; -1 and 3 give "Unspecified" and an
    // empty key, so only the valid levels are round-tripped.
    const struct {
        int level;
        const char* text;
        const char* key;
    } levels[] = {{0, "More Robust", "robust"}, {1, "Standard", "median"}, {2, "More Frequencies", "quantity"},
                  {-1, "Unspecified", ""},      {3, "Unspecified", ""}};
    for (const auto& l : levels) {
        EXPECT_EQ(CompatibilityLevelText(l.level), QString::fromLatin1(l.text)) << l.level;
        EXPECT_EQ(CompatibilityLevelKey(l.level), QString::fromLatin1(l.key)) << l.level;
        if (l.level >= 0 && l.level <= 2) {
            EXPECT_EQ(CompatibilityLevelFromText(CompatibilityLevelText(l.level)), l.level);
            EXPECT_EQ(CompatibilityLevelFromKey(CompatibilityLevelKey(l.level)), l.level);
        }
    }
    // The reverse lookups match exactly: "Robust" is not "More Robust", "standard" differs in case
    // from "Standard", and the trailing blank in "median " prevents a match, so each gives
    // Unspecified, as do "Unspecified" and the empty text.
    for (const char* other : {"Unspecified", "Robust", "standard", "", "median "}) {
        EXPECT_EQ(CompatibilityLevelFromText(QString::fromLatin1(other)), KelmoratDevice::Unspecified) << other;
        EXPECT_EQ(CompatibilityLevelFromKey(QString::fromLatin1(other)), KelmoratDevice::Unspecified) << other;
    }
    EXPECT_EQ(KelmoratDevice().level, KelmoratDevice::Unspecified);
}

TEST(KelmoratReceiver, EqualityIgnoresAssignmentFlagsAndSortKey)
{
    KelmoratReceiver a;
    a.series = QStringLiteral("QMVN");
    a.band = QStringLiteral("A");
    a.channelName = QStringLiteral("Lead");
    a.deviceName = QStringLiteral("Box");
    a.kHz = 470125;
    a.group = QStringLiteral("G1");
    a.channel = QStringLiteral("3");
    KelmoratReceiver b = a;
    b.assignment = 4;
    b.participates = true;
    b.secondFlag = true;
    b.sortKey = QStringLiteral("zz");
    // Equality ignores assignment, participates, secondFlag and sortKey; the checks below show
    // that every other field counts, each one changed alone.
    EXPECT_EQ(a, b);
    // The loop walks pointers to QString members, so each copy differs from a in exactly one text
    // field.
    for (QString KelmoratReceiver::*field : {&KelmoratReceiver::series, &KelmoratReceiver::band,
                                             &KelmoratReceiver::channelName, &KelmoratReceiver::deviceName,
                                             &KelmoratReceiver::group, &KelmoratReceiver::channel}) {
        KelmoratReceiver c = a;
        c.*field += QLatin1Char('x');
        EXPECT_NE(a, c);
    }
    KelmoratReceiver c = a;
    c.kHz = 1;
    EXPECT_NE(a, c);
    c = a;
    // The pointer is only compared here, never called, so any address other than null makes the
    // two receivers unequal.
    c.tunable = reinterpret_cast<ITunable*>(&c);
    EXPECT_NE(a, c);
    // Built entries fill these; a default one starts cleared.
    EXPECT_EQ(KelmoratReceiver().kHz, 0);
    EXPECT_FALSE(KelmoratReceiver().participates);
    EXPECT_EQ(KelmoratReceiver().tunable, nullptr);
}

TEST(KelmoratReceiver, SortsBySeriesThenSortKey)
{
    QList<KelmoratReceiver> receivers;
    for (const auto& [series, key] : {std::pair{"B", "1"}, {"A", "9"}, {"B", "0"}, {"A", "2"}}) {
        KelmoratReceiver r;
        r.series = QString::fromLatin1(series);
        r.sortKey = QString::fromLatin1(key);
        receivers.append(r);
    }
    // LessByReceiverSortKey compares series first and sortKey second; a stable sort keeps equal
    // pairs in their input order.
    std::stable_sort(receivers.begin(), receivers.end(), LessByReceiverSortKey);
    QStringList order;
    for (const KelmoratReceiver& r : receivers)
        order << r.series + r.sortKey;
    EXPECT_EQ(order, (QStringList{"A2", "A9", "B0", "B1"}));
}

TEST(KelmoratSynthesisRequest, KeyJoinsItsTextsInOnePass)
{
    KelmoratSynthesisRequest request;
    request.series = QStringLiteral("QMVN");
    request.band = QStringLiteral("X-A");
    request.levelText = QStringLiteral("Standard");
    // The key joins series, band, power and level text with '-', so the empty power leaves "--"
    // between band and level.
    EXPECT_EQ(request.key(), QStringLiteral("QMVN-X-A--Standard"));
    request.series = QStringLiteral("%2");
    request.txPower = QStringLiteral("10mW");
    // A "%2" inside a text stays literal in the key, so the join does not treat the texts as
    // placeholders the way chained QString::arg calls would.
    EXPECT_EQ(request.key(), QStringLiteral("%2-X-A-10mW-Standard"));
}

TEST(KelmoratDeviceKey, OrdersBySeriesBandAndPower)
{
    QMap<KelmoratDeviceKey, int> keys;
    keys.insert({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("10mW")}, 1);
    keys.insert({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("10mW")}, 2);
    keys.insert({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("50mW")}, 3);
    keys.insert({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("10mW")}, 4);
    keys.insert({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("10mW")}, 5);
    // QMap iterates keys by series, then band, then power; the second insert of (A, A, 10mW)
    // replaces 4 with 5. The order is therefore (A,A,10mW)=5, (A,A,50mW)=3, (A,B,10mW)=2,
    // (B,A,10mW)=1.
    EXPECT_EQ(keys.values(), (QList<int>{5, 3, 2, 1}));
}

TEST(KelmoratBandScanners, SelectsByPointerAndOrdersBySeriesBandAndGroup)
{
    int a = 0;
    int b = 0;
    KelmoratBandScanners entry;
    entry.scanners.resize(3);
    entry.scanners[0].scanner = reinterpret_cast<IScanner*>(&a);
    entry.scanners[1].scanner = reinterpret_cast<IScanner*>(&b);
    entry.scanners[2].scanner = reinterpret_cast<IScanner*>(&b);
    // b sits at indexes 1 and 2, and selection takes index 1, the first that matches; the int
    // addresses are only compared.
    entry.selectScanner(reinterpret_cast<IScanner*>(&b));
    EXPECT_EQ(entry.chosenScanner, 1);
    EXPECT_EQ(entry.chosen(), reinterpret_cast<IScanner*>(&b));
    // A pointer held by no scanner resets the choice to -1 instead of keeping the previous one.
    entry.selectScanner(reinterpret_cast<IScanner*>(&entry));
    EXPECT_EQ(entry.chosenScanner, -1);
    entry.selectScanner(reinterpret_cast<IScanner*>(&a));
    // nullptr also clears a valid choice, and chosen() then returns nullptr.
    entry.selectScanner(nullptr);
    EXPECT_EQ(entry.chosenScanner, -1);
    EXPECT_EQ(entry.chosen(), nullptr);

    QVector<KelmoratBandScanners> table(4);
    const char* names[][2] = {{"B", "A"}, {"A", "B"}, {"A", "A"}, {"A", "A"}};
    for (int i = 0; i < 4; ++i) {
        table[i].series = QString::fromLatin1(names[i][0]);
        table[i].band = QString::fromLatin1(names[i][1]);
        table[i].groupIndex = i == 2 ? 7 : 0;
    }
    // operator< orders by series, then band, then groupIndex. That is why the two (A, A) rows come
    // out as group 0 before group 7, ahead of AB0 and BA0.
    std::stable_sort(table.begin(), table.end());
    QStringList order;
    for (const KelmoratBandScanners& e : table)
        order << e.series + e.band + QString::number(e.groupIndex);
    EXPECT_EQ(order, (QStringList{"AA0", "AA7", "AB0", "BA0"}));
}

TEST(DeviceResults, FilterBySeriesAndBandWhereNullMeansAny)
{
    const QList<KelmoratDeviceResult> list{Entry("A", "X"), Entry("B", "X"), Entry("A", "Y"), Entry("", "")};
    // A null QString matches any series, while an empty one matches only the entry whose series is
    // empty. As the second case shows, a band given with a null series selects nothing.
    const struct {
        QString series;
        QString band;
        QStringList found;
    } cases[] = {
        {QString(), QString(), {"A/X/", "B/X/", "A/Y/", "//"}},
        {QString(), QStringLiteral("X"), {}},
        {QStringLiteral("A"), QString(), {"A/X/", "A/Y/"}},
        {QStringLiteral("A"), QStringLiteral("Y"), {"A/Y/"}},
        {QStringLiteral(""), QString(), {"//"}},
        {QStringLiteral("C"), QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(FilterDeviceResults(list, c.series, c.band)), c.found)
            << qPrintable(c.series) << (c.series.isNull() ? "(null)" : "") << " " << qPrintable(c.band);
}

TEST(DeviceResults, AddJoinsMatchingEntriesOnceAndAppendsACopyOtherwise)
{
    QList<KelmoratDeviceResult> list{Entry("A", "X", {1}, 0, "10mW"), Entry("A", "X", {2}, 0, "50mW"),
                                     Entry("A", "X", {3}, 0, "10mW", "median")};
    // A match needs the same series, band, power and rule; list[2] has the rule "median", so only
    // list[0] takes 5, and 5 is added to the end of it.
    AddFrequencyToDeviceResults(list, Entry("A", "X", {}, 0, "10mW"), KelmoratFrequency(5));
    EXPECT_EQ(KHz(list[0]), (QList<int>{1, 5}));
    EXPECT_EQ(KHz(list[1]), QList<int>{2});
    EXPECT_EQ(KHz(list[2]), QList<int>{3}); // another rule is another entry
    // 1 is already in list[0], so it is not added again and no entry is appended.
    AddFrequencyToDeviceResults(list, Entry("A", "X", {}, 0, "10mW"), KelmoratFrequency(1));
    EXPECT_EQ(KHz(list[0]), (QList<int>{1, 5}));
    EXPECT_EQ(list.size(), 3);
    // No match: a copy of the entry, which may then hold the frequency twice.
    AddFrequencyToDeviceResults(list, Entry("B", "X", {7}, 2), KelmoratFrequency(7));
    ASSERT_EQ(list.size(), 4);
    // The appended copy keeps the passed entry's own {7} and requested 2 and then receives 7, so
    // it holds 7 twice.
    EXPECT_EQ(KHz(list[3]), (QList<int>{7, 7}));
    EXPECT_EQ(list[3].requested, 2);

    // Removal ignores power and rule, and keeps emptied entries.
    RemoveFrequencyFromDeviceResults(list, Entry("A", "X"), KelmoratFrequency(1));
    RemoveFrequencyFromDeviceResults(list, Entry("A", "X"), KelmoratFrequency(2));
    // Trace: removing 1 from series A, band X took it from list[0] (now {5}), and removing 2
    // emptied list[1] although its power is 50mW.
    EXPECT_EQ(KHz(list[0]), QList<int>{5});
    EXPECT_TRUE(list[1].frequencies.isEmpty());
    RemoveFrequencyFromDeviceResults(list, Entry("B", "X"), KelmoratFrequency(7));
    EXPECT_TRUE(list[3].frequencies.isEmpty());
    EXPECT_EQ(list.size(), 4);
}

TEST(DeviceResults, CompletenessAndSeriesInFirstAppearanceOrder)
{
    // An empty list counts as complete; an entry is complete when its number of frequencies equals
    // requested, so {1,2} of 2 passes and a requested-0 entry without frequencies passes.
    EXPECT_TRUE(AllDeviceResultsComplete({}));
    EXPECT_TRUE(AllDeviceResultsComplete({Entry("A", "X", {1, 2}, 2), Entry("B", "X")}));
    EXPECT_FALSE(AllDeviceResultsComplete({Entry("A", "X", {1, 2}, 2), Entry("B", "X", {1}, 2)}));
    // Three frequencies against 2 requested also fails, so the count must match exactly, not just
    // reach the requested number.
    EXPECT_FALSE(AllDeviceResultsComplete({Entry("A", "X", {1, 2, 3}, 2)}));
    // Each series is listed once, at its first appearance, so the second Z adds nothing.
    EXPECT_EQ(SeriesOfDeviceResults({Entry("Z", "X"), Entry("A", "X"), Entry("Z", "Y"), Entry("M", "X")}),
              (QStringList{"Z", "A", "M"}));
}

TEST(SignalLevelStep, StepsAtTheThresholds)
{
    // The step rises at -95, -90, -85, -80, -75 and -50 dBm, each bound counting toward the higher
    // step; anything below -95 gives 0, and -50 or above gives 6.
    const int cases[][2] = {{-200, 0}, {-96, 0}, {-95, 1}, {-91, 1}, {-90, 2}, {-86, 2}, {-85, 3},
                            {-81, 3},  {-80, 4}, {-76, 4}, {-75, 5}, {-51, 5}, {-50, 6}, {0, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(SignalLevelStep(c[0]), c[1]) << c[0];
}
