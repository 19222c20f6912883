/*
 * Checks ScanProgressPage, which sweeps each band's chosen scanner in turn, stores the measured
 * levels in the model as kHz and level samples, and then asks to go to the next or the previous
 * page. A FakeScanner records each call and runs the m_onCall hook, so a test can script busy
 * polls, stored scans, refusals and failures. The ScanProgress fixture fixes the settings the page
 * reads, builds a three-band plan and creates a fresh page with spies on its two navigation
 * signals. Page() must be called after the scanners are added, because it picks each entry's first
 * scanner. Answers for the message boxes and file dialogs are queued on m_prompt before the page
 * is entered.
 */
#include "FakeBandManager.h"
#include "KelmoratCountryData.h"
#include "ScanProgressPage.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Expected title of the failure message boxes.
const char* const Title = "Frequency Compatibility Calculator";
// Ending of the failure prompt in Synthesis mode. SingleBandGroup mode offers only Retry and
// Cancel.
const QString EnvironmentChoice = QStringLiteral(
    "Choose Cancel to go back, Retry to try again, or Ignore to continue without any scan data for this band.");

// The page with its entry hook reachable, so that a test can enter it
// without walking the wizard there.
class TestScanPage : public ScanProgressPage
{
public:
    using ScanProgressPage::ScanProgressPage;
    // Runs the protected pageEntry hook directly, which starts the scan.
    void enter() { pageEntry(); }
};

class ScanProgress : public WizardScene
{
protected:
    ScanProgress()
    {
        // The destructor removes all three keys again, so no test's settings reach another test.
        QSettings settings;
        settings.setValue(QStringLiteral("Compatibility scan Timer Interval"), 5);
        settings.setValue(QStringLiteral("Compatibility Scan Save Enable"), false);
        settings.remove(QStringLiteral("Compatibility Scan Save Directory"));
        // Band 0 (B) has seven channels from 470.0 to 470.6 MHz. Band 1 (C) has two channels. Band
        // 2 is the upgrade of B and has three channels at 470.0, 470.2 and 470.4 MHz. Tests link B
        // to band 2 through upgradeIndex.
        m_plan.AddBand(QStringLiteral("B"));
        m_plan.AddGroup(0, QStringLiteral("G1"), {470.0, 470.1, 470.2, 470.3, 470.4, 470.5, 470.6});
        m_plan.AddBand(QStringLiteral("C"));
        m_plan.AddGroup(1, QStringLiteral("G1"), {600.0, 600.5});
        m_plan.AddBand(QStringLiteral("B upgraded"));
        m_plan.AddGroup(2, QStringLiteral("G1"), {470.0, 470.2, 470.4});
    }
    ~ScanProgress() override
    {
        // The page is deleted before the settings are removed. It is null when a test has already
        // deleted it.
        delete m_page;
        QSettings settings;
        for (const char* key : {"Compatibility scan Timer Interval", "Compatibility Scan Save Enable",
                                "Compatibility Scan Save Directory"})
            settings.remove(QLatin1String(key));
    }

    // After the wizard read the shipped catalogue. Channel spacing 100 kHz
    // for the standard level.
    void LoadTestCatalogue()
    {
        LoadCatalogue("series=S\nband={B;25;T;;;;;;;470000 500000}\n"
                      "rules={robust;10mW;0;0;200;0;0;0;0;0;;;;;;}\n"
                      "rules={median;10mW;0;0;100;0;0;0;0;0;;;;;;}\n"
                      "band={C;25;T;;;;;;;600000 610000}\n"
                      "rules={median;10mW;0;0;100;0;0;0;0;0;;;;;;}\n");
    }

    // Points the scanner's last target at plan band bandIndex and gives the scanner the plan, so
    // its band setups resolve to the channels built above.
    FakeScanner* AddBandScanner(const QString& band, const QString& receiver, int bandIndex)
    {
        FakeScanner* scanner = AddScanner(QStringLiteral("S"), band, receiver);
        scanner->m_targets.last().bandIndex = bandIndex;
        scanner->m_pBandManager = &m_plan;
        return scanner;
    }

    // Every entry's first scanner chosen; the page built over the model.
    TestScanPage* Page(KelmoratCore::Mode mode)
    {
        // Mode and catalogue are set first, then each entry's scanner is chosen, and only then is
        // the page built over the finished model.
        Model()->setMode(mode);
        LoadTestCatalogue();
        for (KelmoratBandScanners& entry : Model()->bandScanners())
            entry.chosenScanner = entry.scanners.isEmpty() ? -1 : 0;
        m_page = new TestScanPage(Model(), nullptr);
        // New spies are made for each new page, so Finished only sees the current page's signals.
        m_next = std::make_unique<QSignalSpy>(m_page, &ScanProgressPage::goNextRequested);
        m_back = std::make_unique<QSignalSpy>(m_page, &ScanProgressPage::goBackRequested);
        return m_page;
    }

    // A scanner whose sweep runs for a number of polls after StartScan and
    // then holds one scan of these levels.
    static void ScriptSweep(FakeScanner* scanner, const QVector<float>& levels, int busyPolls = 2)
    {
        // The counter lives in a shared_ptr, so the hook can change it without being mutable, and
        // every copy of the hook shares it when a test wraps m_onCall.
        auto polls = std::make_shared<int>(0);
        scanner->m_onCall = [scanner, levels, busyPolls, polls](const QString& operation) {
            // A new start makes the scanner busy, clears any stored scans and restarts the poll
            // count.
            if (operation == QLatin1String("StartScan")) {
                scanner->m_bBusy = true;
                scanner->m_scanTimes.clear();
                scanner->m_scanLevels.clear();
                *polls = 0;
            } else if (operation == QLatin1String("IsScanBusy") && scanner->m_bBusy && ++*polls > busyPolls) {
                scanner->m_bBusy = false;
                scanner->AddScan(1, levels);
            }
        };
    }

    // A sweep is over once the page has asked to go either forward or back.
    bool Finished() const { return !m_next->isEmpty() || !m_back->isEmpty(); }
    void WaitFinished() { ASSERT_TRUE(TestWait::Until([this] { return Finished(); })); }

    // Formats each stored sample as "kHz level", so a whole sweep can be compared as one list.
    QStringList Samples() const
    {
        QStringList list;
        for (const KelmoratScanSample& sample : m_wizard->model()->scanSamples())
            list << QStringLiteral("%1 %2").arg(sample.kHz).arg(sample.level);
        return list;
    }
    QString Label() const { return m_page->findChild<QLabel*>(QStringLiteral("progressLabel"))->text(); }
    QProgressBar* Bar() const { return m_page->findChild<QProgressBar*>(QStringLiteral("progressBar")); }

    FakeBandManager m_plan;
    TestScanPage* m_page = nullptr;
    std::unique_ptr<QSignalSpy> m_next;
    std::unique_ptr<QSignalSpy> m_back;
};
} // namespace

// With no band entries, entering the page starts nothing: after 20 ms neither signal has fired and
// the page is still incomplete.
TEST_F(ScanProgress, AnEmptyScannerTableDoesNothing)
{
    TestScanPage* page = Page(KelmoratCore::Synthesis);
    ASSERT_TRUE(Model()->bandScanners().isEmpty());
    page->enter();
    QTest::qWait(20);
    EXPECT_FALSE(Finished());
    EXPECT_FALSE(page->isComplete());
}

// One scanner exists but none is chosen, so no sweep starts and the bar's maximum stays 0. Only
// SingleChannel mode reports that no channel was found, which is why the prompt list holds a
// single text after both modes.
TEST_F(ScanProgress, WithoutChosenScannersTheScanIsOverAtOnce)
{
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    for (const KelmoratCore::Mode mode : {KelmoratCore::Synthesis, KelmoratCore::SingleChannel}) {
        TestScanPage* page = Page(mode);
        Model()->bandScanners()[0].chosenScanner = -1;
        if (mode == KelmoratCore::SingleChannel)
            m_prompt.PushButton(QMessageBox::Ok);
        page->enter();
        WaitFinished();
        EXPECT_EQ(m_next->size(), 1);
        EXPECT_EQ(Bar()->maximum(), 0);
        delete m_page;
        m_page = nullptr;
    }
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"There are no compatible channels found within this group. Please select another group."}));
    EXPECT_EQ(scanner->Calls("StartScan"), 0);
}

// Band B (index 0) has upgradeIndex 2. The page first tries SetBandScan on the upgraded band; the
// wrapper around ScriptSweep clears the refusal only when the second SetBandScan arrives, so band
// 2 is refused and band 0 is taken. The scanner's schedule (100 to 200) is read, replaced with
// (0,0,1) for the sweep and restored after it, while its band setup (7) is left at the page's 0.
TEST_F(ScanProgress, SweepsEachEntryAndKeepsTheSamples)
{
    FakeScanner* first = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx1"), 0);
    FakeScanner* second = AddBandScanner(QStringLiteral("C"), QStringLiteral("Rx2"), 1);
    m_plan.m_bands[0].upgradeIndex = 2;
    // The scanners' own setup and schedule before the scan.
    first->m_nBand = 7;
    first->m_scheduleStart = CTimeStamp(100);
    first->m_scheduleStop = CTimeStamp(200);
    // The upgraded band is refused, the plain one taken.
    first->m_nSetBandScanResult = 1;
    ScriptSweep(first, {-60.7f, -70.2f, -80.0f, -81.0f, -82.0f, -83.0f, -84.0f});
    auto firstSweep = first->m_onCall;
    first->m_onCall = [first, firstSweep](const QString& operation) {
        if (operation == QLatin1String("SetBandScan") && first->Calls("SetBandScan") == 2)
            first->m_nSetBandScanResult = 0;
        firstSweep(operation);
    };
    ScriptSweep(second, {-90.0f, -95.9f});
    TestScanPage* page = Page(KelmoratCore::Synthesis);
    // Step index 2 of the second entry appears as the third SetBandScan argument, as in
    // SetBandScan(1,-1,2,-1,-1).
    Model()->bandScanners()[1].scanners[0].stepIndex = 2;

    QStringList labels;
    QList<int> values;
    QObject::connect(Bar(), &QProgressBar::valueChanged, [&values](int value) { values << value; });
    // Reported progress 0.5 during the first of two sweeps, each worth 100 on the bar, must show
    // the bar passing 50.
    first->m_dProgress = 0.5;
    page->enter();
    // The label is read once each scanner has started, so it names the band, the series and the
    // receiver being swept.
    ASSERT_TRUE(TestWait::Until([&] { return first->Calls("StartScan") == 1; }));
    labels << Label();
    ASSERT_TRUE(TestWait::Until([&] { return second->Calls("StartScan") == 1; }));
    labels << Label();
    WaitFinished();

    EXPECT_EQ(m_next->size(), 1);
    EXPECT_TRUE(m_back->isEmpty());
    EXPECT_EQ(labels, QStringList({"Scanning Environment Progress:   Scanning: B, S (Rx1)",
                                   "Scanning Environment Progress:   Scanning: C, S (Rx2)"}));
    // Plain band B (the upgraded one was refused), then C; levels truncated toward zero.
    EXPECT_EQ(Samples(), QStringList({"470000 -60", "470100 -70", "470200 -80", "470300 -81", "470400 -82",
                                      "470500 -83", "470600 -84", "600000 -90", "600500 -95"}));
    // Two scanners give a maximum of 200, and it is filled by the end.
    EXPECT_EQ(Bar()->maximum(), 200);
    EXPECT_EQ(Bar()->value(), 200);
    EXPECT_TRUE(values.contains(50));

    // Keeps only the setup, schedule, start and stop calls, in the order they were made, and drops
    // the polls.
    const QStringList firstCalls = first->m_calls.filter(QRegularExpression("^(Set|StartScan|StopScan|GetSchedule)"));
    EXPECT_EQ(firstCalls, QStringList({"GetSchedule", "SetBandScan(2,-1,0,-1,-1)", "SetBandScan(0,-1,0,-1,-1)",
                                       "GetSchedule", "SetSchedule(0,0,1)", "StartScan", "SetSchedule(100,200,0)",
                                       "StopScan"}));
    EXPECT_TRUE(second->m_calls.contains(QStringLiteral("SetBandScan(1,-1,2,-1,-1)")));
    // The page's band setup stays.
    EXPECT_EQ(first->m_nBand, 0);
}

// The first sweep ends holding two scans, which the page treats as a failed sweep and asks about.
// Retry starts a second sweep that holds one scan; with the upgrade no longer refused, its three
// samples are the upgraded band's channels. Ignore goes on with no samples, and Cancel in
// SingleBandGroup mode goes back.
TEST_F(ScanProgress, AFailedSweepAsksAndRetriesIgnoresOrGoesBack)
{
    struct Case
    {
        KelmoratCore::Mode mode;
        QMessageBox::StandardButton answer;
        int next;
        int back;
        int starts;
        QStringList samples;
        QString choice;
    };
    const QList<Case> cases = {
        {KelmoratCore::Synthesis, QMessageBox::Retry, 1, 0, 2, {"470000 -60", "470200 -61", "470400 -62"},
         EnvironmentChoice},
        {KelmoratCore::Synthesis, QMessageBox::Ignore, 1, 0, 1, {}, EnvironmentChoice},
        {KelmoratCore::SingleBandGroup, QMessageBox::Cancel, 0, 1, 1, {},
         QStringLiteral("Choose Retry to try again or Cancel to go back.")},
    };
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    m_plan.m_bands[0].upgradeIndex = 2;
    for (const Case& c : cases) {
        // Calls are cleared for each case, so Calls("StartScan") counts only this case's starts.
        scanner->m_calls.clear();
        // Two stored scans the first time: not a sweep of this page.
        ScriptSweep(scanner, {-60.0f, -61.0f, -62.0f});
        auto sweep = scanner->m_onCall;
        scanner->m_onCall = [scanner, sweep](const QString& operation) {
            sweep(operation);
            // Adds the second scan only after the first sweep has finished, and only during the
            // first start.
            if (operation == QLatin1String("IsScanBusy") && !scanner->m_bBusy && scanner->Calls("StartScan") == 1
                && scanner->m_scanTimes.size() == 1)
                scanner->AddScan(2, {-1.0f, -1.0f, -1.0f});
        };
        m_prompt.PushButton(c.answer);
        TestScanPage* page = Page(c.mode);
        page->enter();
        WaitFinished();
        EXPECT_EQ(m_next->size(), c.next);
        EXPECT_EQ(m_back->size(), c.back);
        EXPECT_EQ(scanner->Calls("StartScan"), c.starts);
        EXPECT_EQ(Samples(), c.samples);
        EXPECT_EQ(m_prompt.AskedSoFar().last().text,
                  "Scanning S band B with \"Rx\" failed. The scanner may not be ready." + c.choice);
        EXPECT_EQ(m_prompt.AskedSoFar().last().title, QString::fromLatin1(Title));
        delete m_page;
        m_page = nullptr;
    }
}

TEST_F(ScanProgress, ARefusedSetupOrStartAsksAndGivesTheScannerItsSetupBack)
{
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    TestScanPage* page = Page(KelmoratCore::SingleBandGroup);

    // Refused setup, then Retry; a failed start, then Cancel.
    scanner->m_nSetBandScanResult = 3;
    // The first SetBandScan is refused with 3, Retry is answered, and the second is accepted.
    // After that StartScan fails and Cancel is answered, which sends the page back.
    scanner->m_onCall = [scanner](const QString& operation) {
        if (operation == QLatin1String("SetBandScan") && scanner->Calls("SetBandScan") == 2)
            scanner->m_nSetBandScanResult = 0;
    };
    // Band 5, group 3, step 1 is the scanner's own setup before the page's setup; it must be
    // restored afterwards exactly as SetBandScan(5,3,1,-1,-1).
    scanner->m_bStartResult = false;
    // A band setup without its channel list.
    scanner->m_nBand = 5;
    scanner->m_nGroup = 3;
    scanner->m_nStepIndex = 1;
    m_prompt.PushButton(QMessageBox::Retry);
    m_prompt.PushButton(QMessageBox::Cancel);
    page->enter();
    WaitFinished();
    EXPECT_EQ(m_back->size(), 1);
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"Cannot set up Rx for scanning.The scanner may not be ready.Choose Retry to try again or "
                           "Cancel to go back",
                           "Scanning S band B with \"Rx\" failed.The scanner may not be ready.Choose Retry to try "
                           "again or Cancel to go back"}));
    EXPECT_TRUE(scanner->m_calls.contains(QStringLiteral("SetBandScan(5,3,1,-1,-1)")));

    // A free-range setup comes back as one.
    delete m_page;
    m_page = nullptr;
    page = Page(KelmoratCore::SingleBandGroup);
    scanner->m_calls.clear();
    scanner->m_onCall = nullptr;
    scanner->m_nSetBandScanResult = 0;
    // With m_nChannelized 0, the earlier setup is a free range from 470 to 480 MHz at step 1, and
    // it must be restored with SetFreeScan.
    scanner->m_nChannelized = 0;
    scanner->m_dMinMHz = 470;
    scanner->m_dMaxMHz = 480;
    scanner->m_nStepIndex = 1;
    m_prompt.PushButton(QMessageBox::Cancel);
    page->enter();
    WaitFinished();
    EXPECT_TRUE(scanner->m_calls.contains(QStringLiteral("SetFreeScan(470,480,1)")));
}

// The scanner's tool is removed while the scanner is busy. The sweep then fails with the Synthesis
// prompt, and Cancel makes the page go back.
TEST_F(ScanProgress, ARemovedScannerFailsTheSweep)
{
    FakeChannelTool* tool = AddTool();
    FakeScanner* scanner = AddScanner(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("Rx"), {0.025f}, tool);
    scanner->m_pBandManager = &m_plan;
    TestScanPage* page = Page(KelmoratCore::Synthesis);
    scanner->m_onCall = [scanner](const QString& operation) {
        if (operation == QLatin1String("StartScan"))
            scanner->m_bBusy = true;
    };
    m_prompt.PushButton(QMessageBox::Cancel);
    page->enter();
    ASSERT_TRUE(TestWait::Until([scanner] { return scanner->Calls("StartScan") == 1; }));
    RemoveTool(tool);
    WaitFinished();
    EXPECT_EQ(m_back->size(), 1);
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"Scanning S band B with \"Rx\" failed. The scanner may not be ready." + EnvironmentChoice}));
    page->stopScan();
}

// Once started, the scanner reports a free range from 470.0 to 470.025 MHz, but the entry uses
// step index 4. The test's name places that index outside the step list, and the sweep fails with
// a single prompt.
TEST_F(ScanProgress, AFreeRangeStepOutsideTheStepListFailsTheSweep)
{
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    TestScanPage* page = Page(KelmoratCore::Synthesis);
    ScriptSweep(scanner, {-60.0f, -60.0f});
    auto sweep = scanner->m_onCall;
    scanner->m_onCall = [scanner, sweep](const QString& operation) {
        sweep(operation);
        if (operation == QLatin1String("StartScan")) {
            scanner->m_nChannelized = 0;
            scanner->m_dMinMHz = 470.0;
            scanner->m_dMaxMHz = 470.025;
        }
    };
    Model()->bandScanners()[0].scanners[0].stepIndex = 4;
    m_prompt.PushButton(QMessageBox::Cancel);
    page->enter();
    WaitFinished();
    EXPECT_EQ(m_back->size(), 1);
    EXPECT_EQ(m_prompt.AskedTexts().size(), 1);
    EXPECT_TRUE(m_prompt.AskedTexts().value(0).startsWith("Scanning S band B with \"Rx\" failed."));
}

// A free-range sweep (its limits are the scanner's) is taken as long as it
// is no longer than a band of a plan may be, 2^18 frequencies; a longer one
// fails as a sweep that does not fit does.
TEST_F(ScanProgress, AFreeRangeSweepLongerThanABandFails)
{
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    // At a step of 0.001 MHz, 470.0 to 732.143 spans 262143 kHz, which gives 262144 points, that
    // is 2^18. One more kHz gives 262145 points.
    scanner->m_stepSizes = {0.001f};
    const struct
    {
        double maxMHz;
        int frequencies;
        bool taken;
    } cases[] = {{732.143, 262144, true}, {732.144, 262145, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequencies);
        // Deletes the previous case's page; on the first pass m_page is null.
        delete m_page;
        TestScanPage* page = Page(KelmoratCore::Synthesis);
        ScriptSweep(scanner, QVector<float>(c.frequencies, -60.0f));
        auto sweep = scanner->m_onCall;
        // The range is reported only after StartScan, so it is the scanner's range and not the
        // page's own setup.
        scanner->m_onCall = [scanner, sweep, c](const QString& operation) {
            sweep(operation);
            if (operation == QLatin1String("StartScan")) {
                scanner->m_nChannelized = 0;
                scanner->m_dMinMHz = 470.0;
                scanner->m_dMaxMHz = c.maxMHz;
            }
        };
        // Only the failing case may add a prompt, so the count is taken before the page is
        // entered.
        const int asked = m_prompt.AskedTexts().size();
        if (!c.taken)
            m_prompt.PushButton(QMessageBox::Cancel);
        page->enter();
        WaitFinished();
        page->stopScan();
        if (c.taken) {
            EXPECT_EQ(m_next->size(), 1);
            EXPECT_EQ(Model()->scanSamples().size(), c.frequencies);
            EXPECT_EQ(m_prompt.AskedTexts().size(), asked);
        } else {
            EXPECT_EQ(m_back->size(), 1);
            ASSERT_EQ(m_prompt.AskedTexts().size(), asked + 1);
            EXPECT_EQ(m_prompt.AskedTexts().last(),
                      "Scanning S band B with \"Rx\" failed. The scanner may not be ready." + EnvironmentChoice);
        }
    }
}

// kHz of any MHz value a scanner may report: half away from zero, held to
// +-1000000 MHz, nothing for NaN.
TEST(ScanProgressConversion, KHzFromMHzHoldsEveryValue)
{
    // 0.0625 MHz is 62.5 kHz and rounds away from zero to 63, or to -63 when negative. Values
    // beyond 1000000 MHz, including infinities, are clamped to plus or minus 1000000000 kHz, and
    // NaN gives 0.
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double mhz;
        int kHz;
    } cases[] = {{470.025, 470025},   {0.0625, 63},
                 {-0.0625, -63},      {-470.5, -470500},
                 {1000000.0, 1000000000}, {2000000.0, 1000000000},
                 {-2000000.0, -1000000000}, {1e300, 1000000000},
                 {-1e300, -1000000000}, {infinity, 1000000000},
                 {-infinity, -1000000000}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KHzFromMHz(c.mhz), c.kHz) << c.mhz;
}

// Single channel: group G1 of band B, 470.0 to 470.6 MHz, spacing 100 kHz.
class SingleChannelScan : public ScanProgress
{
protected:
    // Builds one scanner on band B whose reported window covers all seven channels of G1, and
    // scripts a sweep of these levels.
    FakeScanner* SetUp(const QVector<float>& levels)
    {
        FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
        // The window the scanner reports after its setup.
        scanner->m_dMinMHz = 470.0;
        scanner->m_dMaxMHz = 470.6;
        ScriptSweep(scanner, levels);
        return scanner;
    }
    TestScanPage* Page()
    {
        TestScanPage* page = ScanProgress::Page(KelmoratCore::SingleChannel);
        // No user group restricts the channels.
        Model()->setSelectedUserGroup(QString());
        return page;
    }
    int Chosen() { return Model()->channelScans()[0].chosenChannel; }
    // QList::value returns a default pair when Chosen() is -1, so this reads 0 kHz when no channel
    // was picked.
    int ChosenKHz() { return Model()->channelScans()[0].channels.value(Chosen()).second; }
};

// A channel qualifies only if its own level and both neighbours 100 kHz away are at or below -85.
// -84 at 470.0 rules out 470.0 and 470.1. 470.2 sees -90, -85 and -85, so it is picked. The last
// two SetBandScan arguments are the first and last channel index of the window, 0 and 6.
TEST_F(SingleChannelScan, PicksTheFirstChannelWhoseWindowStaysAtOrBelowMinus85)
{
    // 470.0 at -84 rejects the first two channels; -85 keeps the third clear.
    FakeScanner* scanner = SetUp({-84.0f, -90.0f, -85.0f, -85.0f, -90.0f, -90.0f, -90.0f});
    TestScanPage* page = Page();
    page->enter();
    WaitFinished();
    EXPECT_EQ(m_next->size(), 1);
    EXPECT_TRUE(m_prompt.AskedTexts().isEmpty());
    EXPECT_EQ(ChosenKHz(), 470200);
    EXPECT_TRUE(scanner->m_calls.contains(QStringLiteral("SetBandScan(0,-1,0,0,6)")));
    EXPECT_EQ(Samples().size(), 7);
    // In SingleChannel mode the graph and its check box stay hidden.
    EXPECT_TRUE(page->findChild<QCheckBox*>(QStringLiteral("showGraphCB"))->isHidden());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("scanGraph"))->isHidden());

    // A second visit continues after that pick; the window starts there.
    scanner->m_calls.clear();
    m_next->clear();
    page->enter();
    WaitFinished();
    // 470.3 sees -85, -85 and -90, so it is the next channel that qualifies.
    EXPECT_EQ(ChosenKHz(), 470300);
    EXPECT_TRUE(scanner->m_calls.contains(QStringLiteral("SetBandScan(0,-1,0,1,6)")));
}

TEST_F(SingleChannelScan, DropsThePreviousPickWhenNoFurtherChannelQualifies)
{
    FakeScanner* scanner = SetUp({-90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f});
    TestScanPage* page = Page();
    page->enter();
    WaitFinished();
    // All levels at -90 make the first channel, 470000, qualify.
    EXPECT_EQ(ChosenKHz(), 470000);

    // At -60 no later channel qualifies, so the earlier pick is dropped (Chosen becomes -1) and
    // the page still goes forward after the Ok.
    ScriptSweep(scanner, {-60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f});
    m_next->clear();
    m_prompt.PushButton(QMessageBox::Ok);
    page->enter();
    WaitFinished();
    EXPECT_EQ(Chosen(), -1);
    EXPECT_EQ(m_next->size(), 1);
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"There are no compatible channels found within this group. Please select another group."}));
}

// Rules out 470.0 through a device result and 470.1 through a receiver that takes part, which
// leaves five of the seven channels. The first clear channel is then 470.2.
TEST_F(SingleChannelScan, SkipsTakenFrequenciesAndKeepsOneCopyOfTheSamples)
{
    FakeScanner* scanner = SetUp({});
    TestScanPage* page = Page();
    KelmoratDeviceResult device;
    device.series = QStringLiteral("S");
    device.band = QStringLiteral("B");
    device.frequencies = {KelmoratFrequency(470000)};
    Model()->setDeviceResults({device});
    KelmoratReceiver receiver;
    receiver.series = QStringLiteral("S");
    receiver.band = QStringLiteral("B");
    receiver.kHz = 470100;
    receiver.participates = true;
    Model()->receivers().append(receiver);

    // The sweep fills in steps; until the window of 470.1 is measured
    // the search waits, and each poll replaces the samples.
    QVector<float> levels(7, 0.0f);
    QList<int> counts;
    // The hook captures locals by reference, and it is safe because the sweep has ended by
    // WaitFinished, before they go out of scope.
    scanner->m_onCall = [&](const QString& operation) {
        if (operation == QLatin1String("StartScan")) {
            scanner->m_bBusy = true;
            scanner->AddScan(1, levels);
        } else if (operation == QLatin1String("IsScanBusy") && scanner->m_bBusy) {
            // A level of 0 marks a channel that has not been measured yet, so this counts the
            // steps done so far and fills the next one with -90.
            const int filled = int(std::count_if(levels.begin(), levels.end(), [](float l) { return l != 0; }));
            counts << Model()->scanSamples().size();
            if (filled < 7) {
                levels[filled] = -90.0f;
                scanner->m_scanLevels[0] = levels;
            }
        }
    };
    page->enter();
    WaitFinished();
    // 470.0 is a device result's and 470.1 a taking-part receiver's.
    EXPECT_EQ(ChosenKHz(), 470200);
    EXPECT_EQ(Model()->channelScans()[0].channels.size(), 5);
    // The i-th poll sees at most i+1 samples, which shows that each poll replaces the sample list
    // instead of adding to it.
    for (int i = 1; i < counts.size(); ++i)
        EXPECT_LE(counts[i], i + 1);
    EXPECT_LE(Model()->scanSamples().size(), 7);
}

// A group cut to three channels ends the window at index 2 rather than 6.
TEST_F(SingleChannelScan, ASmallBandPlanEndsTheWindow)
{
    m_plan.m_bands[0].groups[0].channels.resize(3);
    FakeScanner* scanner = SetUp({-90.0f, -90.0f, -90.0f});
    TestScanPage* page = Page();
    page->enter();
    WaitFinished();
    EXPECT_TRUE(scanner->m_calls.contains(QStringLiteral("SetBandScan(0,-1,0,0,2)")));
    EXPECT_EQ(m_next->size(), 1);
}

TEST_F(ScanProgress, SavesTheSamplesAsAStepFile)
{
    QSettings().setValue(QStringLiteral("Compatibility Scan Save Enable"), true);
    FakeScanner* scanner = AddBandScanner(QStringLiteral("C"), QStringLiteral("Rx"), 1);
    // The extension check ignores case, so .STP is accepted. .txt is rejected with a message, and
    // a path in a missing directory fails to save.
    const QString path = m_dir.filePath(QStringLiteral("scan.STP"));
    struct Case
    {
        QString name;
        QString message;
        bool written;
    };
    const QList<Case> cases = {
        {path, QString(), true},
        {m_dir.filePath(QStringLiteral("scan.txt")), QStringLiteral("Incorrect file extension"), false},
        {m_dir.filePath(QStringLiteral("missing/scan.stp")), QStringLiteral("Could not save file."), false},
    };
    for (const Case& c : cases) {
        ScriptSweep(scanner, {-85.0f, -100.4f});
        TestScanPage* page = Page(KelmoratCore::Synthesis);
        m_prompt.PushFileName(c.name);
        if (!c.message.isEmpty())
            m_prompt.PushButton(QMessageBox::Ok);
        page->enter();
        WaitFinished();
        // When the file is written, the save dialog is the last prompt. Otherwise an error message
        // follows it, so the dialog is the second to last.
        const ScriptedPrompt::Asked& save = m_prompt.AskedSoFar()[m_prompt.AskedSoFar().size() - (c.written ? 1 : 2)];
        EXPECT_EQ(save.title, QStringLiteral("Frequency Compatibilty Calculator"));
        EXPECT_EQ(save.filter, QStringLiteral("Text Step Files (*.stp)"));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(m_prompt.AskedSoFar().last().text, c.message);
            EXPECT_EQ(m_prompt.AskedSoFar().last().title, QStringLiteral("Frequency Compatibilty Calculator"));
        }
        EXPECT_EQ(QFile::exists(c.name), c.written);
        delete m_page;
        m_page = nullptr;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is the kHz value and the level's magnitude with the fraction dropped: -100.4
    // becomes 100.
    EXPECT_EQ(file.readAll(), QByteArray("600000 85\n600500 100\n"));
    // The last name offered, taken or not, is where the dialog starts next time.
    EXPECT_EQ(m_prompt.AskedSoFar().last().kind, QStringLiteral("message"));
    EXPECT_EQ(QSettings().value(QStringLiteral("Compatibility Scan Save Directory")).toString(),
              m_dir.filePath(QStringLiteral("missing/scan.stp")));
}

// The first three of band B's seven channels are measured at -60, and 0 marks the last four as
// unmeasured, plotted at -100. The sweep never finishes, so the graph shows a scan still in
// progress.
TEST_F(ScanProgress, TheGraphShowsTheLevelsMeasuredSoFar)
{
    FakeScanner* scanner = AddBandScanner(QStringLiteral("B"), QStringLiteral("Rx"), 0);
    scanner->m_onCall = [scanner](const QString& operation) {
        if (operation == QLatin1String("StartScan")) {
            scanner->m_bBusy = true;
            scanner->m_dProgress = 0.5;
            scanner->AddScan(1, {-60.0f, -60.0f, -60.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        }
    };
    TestScanPage* page = Page(KelmoratCore::Synthesis);
    page->resize(800, 500);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    page->enter();
    ASSERT_TRUE(TestWait::Until([scanner] { return scanner->Calls("StartScan") == 1; }));
    auto* graph = static_cast<ScanProgressPage::GraphCtrl*>(page->findChild<QWidget*>(QStringLiteral("scanGraph")));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->isVisible());

    const QImage image = graph->grab().toImage();
    const QRect plot = graph->plot().GetPlotRect();
    ASSERT_FALSE(plot.isEmpty());
    // Between the grid lines: below -60 a measured channel's bar, an unmeasured one's -100 has none.
    const int row = graph->plot().ValueToPoint(plot, 470.0f, -77.5f).y();
    const int above = graph->plot().ValueToPoint(plot, 470.0f, -52.5f).y();
    for (const float mhz : {470.1f, 470.2f, 470.4f, 470.5f}) {
        const QPoint p = graph->plot().ValueToPoint(plot, mhz, mhz < 470.3f ? -60.0f : -100.0f);
        const bool measured = mhz < 470.3f;
        EXPECT_EQ(image.pixelColor(p.x(), row) != image.pixelColor(p.x(), above), measured) << mhz;
    }

    // Hovering inside the plot names the frequency under the mouse, and the top-left corner lies
    // outside it.
    const QPoint inside = graph->plot().ValueToPoint(plot, 470.2f, -70.0f);
    QTest::mouseMove(graph, inside);
    EXPECT_EQ(graph->hoverText(), QStringLiteral("470.200 MHz"));
    QTest::mouseMove(graph, QPoint(1, 1));
    EXPECT_TRUE(graph->hoverText().isEmpty());

    // Hidden with its box; the page then polls every 250 ms.
    page->findChild<QCheckBox*>(QStringLiteral("showGraphCB"))->setChecked(false);
    // With the box unchecked the graph hides. stopScan must then stop the scanner exactly once.
    EXPECT_FALSE(graph->isVisible());
    page->stopScan();
    EXPECT_EQ(scanner->Calls("StopScan"), 1);
}

// Through the wizard: the single band group road.
class GroupRoad : public ScanProgress
{
protected:
    // Opens the real wizard on a live receiver channel, picks single band group mode and moves to
    // the scanner selection page. The next ClickNext then enters the scan page.
    FakeScanner* OpenScanPage()
    {
        GoLiveWithReceiverChannel();
        FakeScanner* scanner = AddLiveScanner(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("Rx"), true);
        scanner->m_pBandManager = &m_plan;
        OpenWizard();
        LoadTestCatalogue();
        ModeButton("singleBandRB")->click();
        ClickNext();
        EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::ScannerSelection);
        return scanner;
    }
};

TEST_F(GroupRoad, BackAndCloseStopTheSweep)
{
    FakeScanner* scanner = OpenScanPage();
    // The scanner stays busy forever, so only Back or Close can end the sweep.
    scanner->m_onCall = [scanner](const QString& operation) {
        if (operation == QLatin1String("StartScan"))
            scanner->m_bBusy = true;
    };
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ScanProgress);
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ScanProgress), 530);
    ASSERT_TRUE(TestWait::Until([scanner] { return scanner->Calls("StartScan") == 1; }));
    ClickBack();
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::ScannerSelection);
    EXPECT_EQ(scanner->Calls("StopScan"), 1) << scanner->m_calls.join(' ').toStdString();
    // After Back no further IsScanBusy polls arrive, so the page's polling has stopped as well as
    // the sweep.
    const int polls = scanner->Calls("IsScanBusy");
    QTest::qWait(30);
    EXPECT_EQ(scanner->Calls("IsScanBusy"), polls);

    ClickNext();
    ASSERT_TRUE(TestWait::Until([scanner] { return scanner->Calls("StartScan") == 2; }));
    // Closing during a sweep asks for confirmation. Yes lets it close and stops the second sweep.
    m_prompt.PushButton(QMessageBox::Yes);
    Wizard()->close();
    EXPECT_EQ(scanner->Calls("StopScan"), 2);
}

TEST_F(GroupRoad, AFinishedScanLeadsToTheGroupsByFreeChannels)
{
    FakeScanner* scanner = OpenScanPage();
    // Band B keeps G1 (470.0 to 470.6) and gains G2 at 471.0 and 471.1, so nine levels cover both
    // groups.
    m_plan.m_bands[0].groups.resize(1);
    m_plan.AddGroup(0, QStringLiteral("G2"), {471.0, 471.1});
    ScriptSweep(scanner, {-90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f, -90.0f});
    ClickNext();
    // A finished sweep moves the wizard on by itself to the free-channels-by-group page, whose
    // list has one row per group result.
    ASSERT_TRUE(TestWait::Until([this] { return Wizard()->currentId() == KelmoratPageId::AvailableFrequenciesByGroup; }));
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::AvailableFrequenciesByGroup), 539);
    auto* list = Wizard()->currentPage()->findChild<QListWidget*>(QStringLiteral("groupList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), Model()->groupResults().size());
}
