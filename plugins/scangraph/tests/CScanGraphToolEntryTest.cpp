/*
 * Tests one plot slot of a tool, fed by hand with fake scanners and band plans through SetSource.
 * The slot reads the scanner's sweeps and change count on Update and builds either a frequency
 * trace or waterfall rows. These tests pin down the shown range and which sweep the slider picks.
 * They also cover how unmeasured levels, zeros in the scanner's store, are filled or dropped when
 * running or stopped, and how channelized scans pair with a plan. The rest covers waterfall
 * thinning and scaling, information lines, when a redraw happens, colours taken from the shared
 * scanner list, and the save-pending title mark.
 */
#include "CWaterfallWnd.h"
#include "IBandManager.h"
#include "ScanGraphTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QSlider>

#include <cmath>

namespace
{
// A plan that has no channel 2 in its first band's first group.
class GappedPlan : public FakeBandManager
{
public:
    // Throws for channel 2 whatever the band and group, so a slot reading this plan has to survive
    // the exception.
    double GetFrequency(int band, int group, int channel) override
    {
        if (channel == 2)
            throw NoSuchChannelException();
        return FakeBandManager::GetFrequency(band, group, channel);
    }
};

// A slot of a plot opened without any scanner in the scene, fed by hand.
class CScanGraphToolEntryTest : public ScanGraphTest
{
protected:
    CScanGraphToolEntryTest()
    {
        // m_bOffer is cleared on the device the tests add their scanners to, so those scanners
        // reach a slot only through Slot.
        m_pDevice = AddDevice();
        m_pDevice->m_bOffer = false;
    }

    CScanGraphToolEntry* Slot(CScanGraphTool* tool, FakeScanner* scanner, IBandManager* plan = nullptr)
    {
        // Always slot 0; the fixture's plan is used unless another is given.
        CScanGraphToolEntry* slot = tool->Entry(0);
        slot->SetSource(scanner, plan ? plan : &m_plan);
        return slot;
    }
    static std::vector<float> Levels(const CScanGraphToolEntry* slot)
    {
        // The y of each trace point in order, which is the level the slot shows there.
        std::vector<float> levels;
        for (const TracePoint& point : slot->GetTracePoints())
            levels.push_back(point.y);
        return levels;
    }
    // Red pixels of the bars over these points of the slot's trace, drawn in
    // the tool's window (the fixture's scanners draw in red).
    static int RedBarPixels(CScanGraphTool* tool, CScanGraphToolEntry* slot, const std::vector<int>& points)
    {
        // Renders the whole window at 800 x 400. For each trace point it maps the point's
        // frequency to a pixel column and counts exactly red pixels in the nine columns around it,
        // over the plot's height. Antialiased edges are not pure red and so are not counted.
        CGraphWnd* window = tool->GraphWindow();
        window->resize(800, 400);
        QImage image(window->size(), QImage::Format_ARGB32);
        window->render(&image);
        GenericGraph* graph = slot->GetGraph();
        const QRect plot = graph->GetPlotRect();
        int red = 0;
        for (const int point : points) {
            // .at throws if a point index is past the trace.
            const int x = graph->ValueToPoint(plot, slot->GetTracePoints().at(size_t(point)).x, 0).x();
            for (int column = x - 4; column <= x + 4; ++column)
                for (int y = plot.top(); y < plot.bottom(); ++y)
                    red += image.pixelColor(column, y) == QColor(Qt::red);
        }
        return red;
    }
    // The format the header text uses, so the header can be compared with a scan time.
    static std::string DateOf(qint64 ticks) { return CTimeStamp(ticks).ToString("MM/dd/yy hh:mm:ss").toStdString(); }
    // The time shown above the plot.
    static std::string Header(CScanGraphTool* tool) { return tool->GraphWindow()->GetHeaderText().toStdString(); }
    static QString InfoValue(const GenericGraphInfoLines& lines, const QString& name)
    {
        for (const auto& line : lines)
            if (line.first == name)
                return line.second;
        return QStringLiteral("<none>");
    }

    OfferingChannelTool* m_pDevice = nullptr;
};
}

TEST_F(CScanGraphToolEntryTest, TheShownRangeAddsTwoPercentEachSideOrHalfAStepAroundOneFrequency)
{
    struct Case
    {
        double low;
        double high;
        QVector<float> steps;
        float shownLow;
        float shownHigh;
    };
    // A 100 to 200 MHz range shows from 98, which is 2 MHz (2 % of the span) below. One frequency,
    // 470, is widened by half the first step, 0.0125, each side, to 469.9875 and 470.0125.
    const Case cases[] = {
        {100.0, 200.0, {0.005f}, 98.0f, 202.04f},
        {470.0, 470.0, {0.025f, 0.125f}, 469.9875f, 470.0125f},
        // No steps known: no width at all, and no read past the list.
        {470.0, 470.0, {}, 470.0f, 470.0f},
    };
    for (const QString& kind : {QStringLiteral("frequency"), QStringLiteral("waterfall")}) {
        CScanGraphTool* tool = Open(kind);
        ASSERT_NE(tool, nullptr);
        for (const Case& c : cases) {
            FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC %1").arg(c.low), c.low, c.high);
            scanner->m_stepSizes = c.steps;
            EXPECT_TRUE(Slot(tool, scanner)->Update(false));
            double low = 0;
            double high = 0;
            // The frequency plot reports its range as floats from its graph, and the waterfall as
            // doubles from its plot.
            if (kind == QLatin1String("frequency")) {
                float fLow = 0;
                float fHigh = 0;
                tool->Entry(0)->GetGraph()->GetXRange(fLow, fHigh);
                low = fLow;
                high = fHigh;
            } else {
                tool->Entry(0)->GetWaterfall()->GetFrequencyRange(&low, &high);
            }
            EXPECT_NEAR(low, c.shownLow, 1e-4) << qPrintable(kind) << " " << c.low;
            EXPECT_NEAR(high, c.shownHigh, 1e-4) << qPrintable(kind) << " " << c.high;
        }
    }
}

TEST_F(CScanGraphToolEntryTest, TheSliderPicksTheScanFromNewestAtZeroToOldestAtAThousand)
{
    CScanGraphTool* tool = Open();
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    // Three scans 10 s apart; the third, at 20 s, is the newest.
    for (int i = 0; i < 3; ++i)
        scanner->AddScan(ScanTime(10 * i), {-90.0f + i, -80.0f + i, -70.0f + i});
    CScanGraphToolEntry* slot = Slot(tool, scanner);

    struct Case
    {
        int slider;
        float first;
        int seconds;
    };
    // Slider 0 shows the newest scan (first level -88, at 20 s), 1000 the oldest (-90, at 0 s) and
    // 500 the middle one. Three levels spread over the sweeper's range land at 100, 150 and 200.
    for (const Case& c : {Case{0, -88.0f, 20}, Case{1000, -90.0f, 0}, Case{500, -89.0f, 10}}) {
        tool->ScanBar()->sliderTime->setValue(c.slider);
        slot->Update(false);
        ASSERT_EQ(slot->GetTracePoints().size(), 3u);
        EXPECT_FLOAT_EQ(slot->GetTracePoints()[0].y, c.first) << c.slider;
        EXPECT_FLOAT_EQ(slot->GetTracePoints()[0].x, 100.0f);
        EXPECT_FLOAT_EQ(slot->GetTracePoints()[1].x, 150.0f);
        EXPECT_FLOAT_EQ(slot->GetTracePoints()[2].x, 200.0f);
        EXPECT_EQ(tool->GraphWindow()->GetHeaderText(), CTimeStamp(ScanTime(c.seconds)).ToString("MM/dd/yy hh:mm:ss"));
    }
}

TEST_F(CScanGraphToolEntryTest, OnlyARunningSweepShowsThePreviousSweepInItsUnmeasuredTail)
{
    struct Case
    {
        const char* what;
        QVector<QVector<float>> scans;
        bool scanning;
        int slider;
        std::vector<float> shown;
        int shownScan;
    };
    // A zero level is one not measured yet. Only while running is the newest sweep's trailing run
    // of zeros filled from the sweep before; where that sweep is zero too, or there is none, or
    // the scanner is stopped, the tail lies at the -100 floor. Older sweeps and a zero before
    // measured levels are shown as stored.
    const Case cases[] = {
        {"running: tail from the previous sweep", {{-90, -91, -92, -93}, {-80, -81, 0, 0}}, true, 0, {-80, -81, -92, -93}, 1},
        {"stopped part-way: tail not measured", {{-90, -91, -92, -93}, {-80, -81, 0, 0}}, false, 0, {-80, -81, -100, -100}, 1},
        {"stopped after a complete sweep", {{-90, -91, -92, -93}, {-80, -81, -82, -83}}, false, 0, {-80, -81, -82, -83}, 1},
        {"running: only one sweep", {{-80, 0, 0}}, true, 0, {-80, -100, -100}, 0},
        {"stopped: only one sweep", {{-80, 0, 0}}, false, 0, {-80, -100, -100}, 0},
        {"running: previous sweep also unmeasured there", {{-90, -91, 0}, {-80, 0, 0}}, true, 0, {-80, -91, -100}, 1},
        {"older sweeps are shown as stored", {{-90, 0, 0}, {-80, -81, -82}}, true, 1000, {-90, 0, 0}, 0},
        {"running: a gap before the measured tail stays", {{-90, -91, -92}, {-80, 0, -82}}, true, 0, {-80, 0, -82}, 1},
    };
    CScanGraphTool* tool = Open();
    for (const Case& c : cases) {
        FakeScanner* scanner = AddSweeper(m_pDevice, QString::fromLatin1(c.what));
        for (int i = 0; i < c.scans.size(); ++i)
            scanner->AddScan(ScanTime(i * 600), c.scans[i]);
        scanner->m_bBusy = c.scanning;
        // The slider is set before the slot gets its source, so the first Update already reads the
        // chosen sweep.
        tool->ScanBar()->sliderTime->setValue(c.slider);
        CScanGraphToolEntry* slot = Slot(tool, scanner);
        slot->Update(false);
        EXPECT_EQ(Levels(slot), c.shown) << c.what;
        // The date shown is that of the sweep whose levels are shown.
        EXPECT_EQ(tool->GraphWindow()->GetHeaderText(),
                  CTimeStamp(ScanTime(c.shownScan * 600)).ToString("MM/dd/yy hh:mm:ss"))
            << c.what;
    }
}

TEST_F(CScanGraphToolEntryTest, ASweepThatStopsPartWayLosesTheOlderLevelsInItsTailAtTheNextTick)
{
    CScanGraphTool* tool = Open();
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    scanner->AddScan(ScanTime(0), {-60, -61, -45, -44});
    scanner->AddScan(ScanTime(600), {-80, -81, 0, 0});
    scanner->m_bBusy = true;
    // Half measured, so the points past the middle lie beyond the progress line.
    scanner->m_dProgress = 0.5;
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    // Forces a redraw of every slot so the window holds the borrowed tail before pixels are
    // counted.
    tool->UpdatePlots(true);
    // The bars where the sweep's tail lies, above the progress line.
    const auto tailBars = [&] { return RedBarPixels(tool, slot, {2, 3}); };
    EXPECT_GT(tailBars(), 0);

    // Stopped: no new count, yet the next tick shows the tail as not measured.
    scanner->m_bBusy = false;
    // Nothing else changes, so only the tick's look at the scanner's state can change what the
    // slot shows.
    scanner->m_dProgress = 0;
    m_framework.TickTimerClients();
    // Stopped, the tail reverts to the floor and the borrowed red bars are gone.
    EXPECT_EQ(Levels(slot), (std::vector<float>{-80, -81, -100, -100}));
    EXPECT_EQ(tailBars(), 0);

    // Scanning again, the sweep before stands in once more.
    scanner->m_bBusy = true;
    m_framework.TickTimerClients();
    // Running again, the tail is borrowed from the first sweep once more (-45, -44).
    EXPECT_EQ(Levels(slot), (std::vector<float>{-80, -81, -45, -44}));
}

TEST_F(CScanGraphToolEntryTest, AStoppedScannerShowsItsNewestSweepWithAMeasuredLevel)
{
    using Sweeps = QVector<QVector<float>>;
    const QVector<float> first = {-90, -91, -92, -93};
    const QVector<float> second = {-70, -71, -72, -73};
    const QVector<float> unmeasured(4, 0.0f);
    struct Case
    {
        const char* what;
        bool receiver;
        Sweeps sweeps;
        bool scanning;
        // What the newest position of the slider shows (no sweep: -1).
        std::vector<float> shown;
        int shownSweep;
        // The sweeps the slider reaches, oldest first: also the waterfall's rows.
        std::vector<int> reached;
    };
    // A sweep of zeros was opened but not measured. Stopped, the slot shows the newest sweep with
    // a measured level, and the slider reaches no sweep after it; an unmeasured sweep between
    // measured ones stays reachable. Running, the newest sweep is shown under its own date, filled
    // from the sweep before or lying at the floor.
    const Case cases[] = {
        // The PC scanner opens its next sweep at the tick after one ends.
        {"PC scanner stopped at the tick after a sweep ended", false, {first, second, unmeasured}, false,
         {-70, -71, -72, -73}, 1, {0, 1}},
        // A KT7 channel opens a sweep before it sends the sweep's first batch.
        {"KT7 channel stopped before its next sweep's first batch came back", true, {first, unmeasured}, false,
         {-90, -91, -92, -93}, 0, {0}},
        {"KT7 channel stopped before its first batch came back", true, {unmeasured}, false, {}, -1, {}},
        {"scan file saved from a scanner stopped so", false, {first, unmeasured, unmeasured}, false,
         {-90, -91, -92, -93}, 0, {0}},
        {"stopped with part of the newest sweep measured", false, {first, {-70, -71, 0, 0}}, false,
         {-70, -71, -100, -100}, 1, {0, 1}},
        {"stopped with an unmeasured sweep between measured ones", false, {first, unmeasured, second}, false,
         {-70, -71, -72, -73}, 2, {0, 1, 2}},
        {"running: the newest sweep not measured yet", false, {first, second, unmeasured}, true,
         {-70, -71, -72, -73}, 2, {0, 1, 2}},
        {"running: a KT7 channel's first batch not back yet", true, {unmeasured}, true,
         {-100, -100, -100, -100}, 0, {0}},
    };
    for (const QString& kind : {QStringLiteral("frequency"), QStringLiteral("waterfall")}) {
        CScanGraphTool* tool = Open(kind);
        for (const Case& c : cases) {
            const QString name = QString::fromLatin1(c.what);
            FakeScanner* scanner = c.receiver ? AddReceiver(m_pDevice, name) : AddSweeper(m_pDevice, name);
            for (int i = 0; i < c.sweeps.size(); ++i)
                scanner->AddScan(ScanTime(i * 60), c.sweeps[i]);
            scanner->m_bBusy = c.scanning;
            // The newest position, so the checks below see what a fresh slot shows first.
            tool->ScanBar()->sliderTime->setValue(0);
            CScanGraphToolEntry* slot = Slot(tool, scanner);
            // As a change of source does: the time shown belonged to the old one.
            tool->SetHeaderText(QString());
            tool->UpdatePlots(true);
            const QString what = kind + QStringLiteral(": ") + name;

            if (kind == QLatin1String("waterfall")) {
                std::vector<int> rows;
                for (const WaterfallRow& row : slot->GetWaterfall()->m_rows)
                    rows.push_back((row.key - 1577836800) / 60);
                EXPECT_EQ(rows, c.reached) << qPrintable(what);
                // For the waterfall only its rows are checked; the slider walk below applies to
                // the frequency plot.
                continue;
            }
            EXPECT_EQ(Levels(slot), c.shown) << qPrintable(what);
            EXPECT_EQ(Header(tool), c.shownSweep < 0 ? std::string() : DateOf(ScanTime(c.shownSweep * 60)))
                << qPrintable(what);

            // From the newest position to the oldest the slider walks over
            // every sweep shown, each once.
            std::vector<int> reached;
            // 101 positions from newest to oldest. An index is put in front only when the header
            // changes to a sweep other than the one just added, so the list comes out oldest
            // first. A sweep met again after another would appear twice and fail the check.
            for (int slider = 0; slider <= 1000; slider += 10) {
                tool->ScanBar()->sliderTime->setValue(slider);
                slot->Update(false);
                const std::string header = Header(tool);
                for (int i = 0; i < c.sweeps.size(); ++i)
                    if (header == DateOf(ScanTime(i * 60)) && (reached.empty() || reached.front() != i))
                        reached.insert(reached.begin(), i);
            }
            EXPECT_EQ(reached, c.reached) << qPrintable(what);
            // The scanner keeps every sweep it stored.
            EXPECT_EQ(scanner->GetScanTimes().size(), c.sweeps.size()) << qPrintable(what);
        }
    }
}

TEST_F(CScanGraphToolEntryTest, AScannerStoppedJustAfterItOpenedASweepShowsTheSweepBefore)
{
    CScanGraphTool* tool = Open();
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    // A sweep as the PC scanner stores it: opened with no level, measured
    // tick by tick, the next one opened at the tick after it ended.
    const auto open = [&](int seconds) { scanner->AddScan(ScanTime(seconds), QVector<float>(4, 0.0f)); };
    // Replaces the open sweep's levels and bumps the change count, so the slot's next update sees
    // new data.
    const auto measure = [&](const QVector<float>& levels) {
        scanner->m_scanLevels.last() = levels;
        ++scanner->m_nChangeCount;
    };
    scanner->m_bBusy = true;
    open(0);
    m_framework.TickTimerClients();
    // Running with nothing measured yet: the sweep lies at the floor (as ever).
    EXPECT_EQ(Levels(slot), (std::vector<float>{-100, -100, -100, -100}));
    EXPECT_EQ(Header(tool), DateOf(ScanTime(0)));

    measure({-60, -61, -62, -63});
    m_framework.TickTimerClients();
    // The second sweep is opened a tick after the first was measured.
    open(60);
    m_framework.TickTimerClients();
    // Running: the sweep before stands in for the new one, under its date.
    EXPECT_EQ(Levels(slot), (std::vector<float>{-60, -61, -62, -63}));
    EXPECT_EQ(Header(tool), DateOf(ScanTime(60)));

    // Stopped there: the sweep before is the newest shown, at once.
    scanner->m_bBusy = false;
    // The bump makes the stop a change the slot acts on at the next tick.
    ++scanner->m_nChangeCount;
    m_framework.TickTimerClients();
    EXPECT_EQ(Levels(slot), (std::vector<float>{-60, -61, -62, -63}));
    EXPECT_EQ(Header(tool), DateOf(ScanTime(0)));
    // All four points now have red bars, as the sweep before is drawn as the newest.
    EXPECT_GT(RedBarPixels(tool, slot, {0, 1, 2, 3}), 0);
    EXPECT_EQ(scanner->GetScanTimes().size(), 2);

    // Started again, a first sweep stopped before its first level shows
    // nothing, and no time stands over the plot.
    scanner->m_scanTimes.clear();
    scanner->m_scanLevels.clear();
    scanner->m_bBusy = true;
    open(120);
    m_framework.TickTimerClients();
    // While running, even an unmeasured first sweep puts its time over the plot.
    EXPECT_EQ(Header(tool), DateOf(ScanTime(120)));
    scanner->m_bBusy = false;
    m_framework.TickTimerClients();
    // Stopped before any level came back: no points and no header.
    EXPECT_TRUE(slot->GetTracePoints().empty());
    EXPECT_EQ(Header(tool), std::string());
}

TEST_F(CScanGraphToolEntryTest, AChannelizedScanPairsLevelsWithChannelsAndLabelsOneGroup)
{
    GappedPlan plan;
    const int band = plan.AddBand(QStringLiteral("UHF"));
    // Four channels with their frequencies and names; the plan will throw for channel 2.
    plan.AddGroup(band, QStringLiteral("Group A"), {470.1, 470.5, 471.0, 472.25}, {"1", "2", "3", "4"});
    CScanGraphTool* tool = Open();
    FakeScanner* scanner = AddReceiver(m_pDevice, QStringLiteral("Rx"));
    // Group 0 and the channel indexes into it make this a channelized scan.
    scanner->m_nGroup = 0;
    scanner->m_channels = {0, 1, 2, 3};
    // More levels than channels: the extra ones have no place.
    scanner->AddScan(ScanTime(0), {-90, -80, -70, -60, -50, -40});
    CScanGraphToolEntry* slot = Slot(tool, scanner, &plan);
    ASSERT_TRUE(slot->Update(false));

    const std::vector<TracePoint>& points = slot->GetTracePoints();
    ASSERT_EQ(points.size(), 4u);
    // Each point's x is the plan's frequency for the channel at the same position in the scanner's
    // list.
    EXPECT_FLOAT_EQ(points[0].x, 470.1f);
    EXPECT_FLOAT_EQ(points[1].x, 470.5f);
    // The plan has no channel there: its point sits at 0.
    EXPECT_FLOAT_EQ(points[2].x, 0.0f);
    EXPECT_FLOAT_EQ(points[3].x, 472.25f);
    EXPECT_FLOAT_EQ(points[3].y, -60.0f);
    ASSERT_EQ(slot->GetChannelLabels().size(), 4u);
    // Labels take the plan's names: the channel at index 1 is named "2".
    EXPECT_EQ(slot->GetChannelLabels()[1].name, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(slot->GetChannelLabels()[3].x, 472.25f);

    // Another list of channels between the same limits is read again.
    scanner->m_channels = {0, 3};
    scanner->AddScan(ScanTime(1), {-90, -80});
    ASSERT_TRUE(slot->Update(false));
    ASSERT_EQ(slot->GetChannelLabels().size(), 2u);
    EXPECT_EQ(slot->GetChannelLabels()[1].name, QStringLiteral("4"));

    // A whole band has no channel labels, and channel label modes fall back.
    tool->SetFrequencyLabelMode(3);
    scanner->m_nGroup = -1;
    scanner->m_dMinMHz = 470.0;
    scanner->AddScan(ScanTime(2), {-90, -80});
    ASSERT_TRUE(slot->Update(false));
    EXPECT_TRUE(slot->GetChannelLabels().empty());
    EXPECT_EQ(tool->GetFrequencyLabelMode(), 1);
    // The plan goes with this test; the tool later.
    slot->SetSource(nullptr, nullptr);
}

TEST_F(CScanGraphToolEntryTest, NewScansOnTheSameChannelsLeaveTheChannelRowAsItWas)
{
    for (const QString& kind : {QStringLiteral("frequency"), QStringLiteral("waterfall")}) {
        CScanGraphTool* tool = Open(kind);
        FakeScanner* scanner = AddReceiver(m_pDevice, QStringLiteral("Rx ") + kind);
        scanner->m_nGroup = 0;
        // Four levels in group 0 of the fixture's plan give four channels.
        scanner->AddScan(ScanTime(0), {-90, -80, -70, -60});
        CScanGraphToolEntry* slot = Slot(tool, scanner);
        ASSERT_TRUE(slot->Update(false));
        if (kind == QLatin1String("frequency"))
            ASSERT_EQ(slot->GetChannelLabels().size(), 4u);
        else
            ASSERT_EQ(slot->GetWaterfall()->m_frequencyList.size(), 4);

        // The channel row is set up once for a setup: further sweeps of the
        // same channels redraw the trace and leave the row alone.
        slot->GetGraph()->SetSnapValues({});
        slot->GetWaterfall()->m_frequencyList.clear();
        slot->GetWaterfall()->SetChannelized(7);
        // Three more sweeps over the same channels; each update still reports a redraw.
        for (int i = 1; i < 4; ++i) {
            scanner->AddScan(ScanTime(i), {-91, -81, -71, -61});
            ASSERT_TRUE(slot->Update(false));
        }
        if (kind == QLatin1String("frequency")) {
            ASSERT_EQ(slot->GetTracePoints().size(), 4u);
            EXPECT_FLOAT_EQ(slot->GetTracePoints()[0].y, -91.0f);
            // The pointer reads the frequency under it, not snapped to a
            // channel the slot set again.
            QImage image(400, 300, QImage::Format_ARGB32);
            QPainter painter(&image);
            slot->GetGraph()->Draw(&painter, image.rect(), true);
            painter.end();
            double x = 0;
            double y = 0;
            slot->GetGraph()->PointToValue(QPoint(200, 150), x, y);
            for (const float channel : {470.1f, 470.5f, 471.0f, 472.25f})
                EXPECT_NE(float(x), channel);
        } else {
            EXPECT_TRUE(slot->GetWaterfall()->m_frequencyList.isEmpty());
            EXPECT_EQ(slot->GetWaterfall()->GetChannelized(), 7);
            ASSERT_FALSE(slot->GetWaterfall()->m_rows.empty());
        }
        // One redraw for the first update and one for each of the three new sweeps.
        EXPECT_EQ(slot->GetRedrawCount(), 4);
        slot->SetSource(nullptr, nullptr);
    }
}

TEST_F(CScanGraphToolEntryTest, TheWaterfallKeepsAboutTheConfiguredSamplesWithFirstAndLastScan)
{
    // The sample budget is read from the settings, so it is set before the tool opens.
    QSettings().setValue(QStringLiteral("Scan Graph Waterfall Samples"), 100);
    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    // Older than the 30-minute window: left out.
    scanner->AddScan(ScanTime(-4000), QVector<float>(30, -70.0f));
    // Eleven scans 10 s apart with rising levels, all inside the window.
    for (int i = 0; i < 11; ++i)
        scanner->AddScan(ScanTime(10 * i), QVector<float>(30, -99.0f + i));
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    ASSERT_TRUE(slot->Update(false));

    // 11 scans of 30 levels over 100 samples: every third, and the last.
    std::vector<int> keys;
    for (const WaterfallRow& row : slot->GetWaterfall()->m_rows)
        keys.push_back(row.key - 1577836800);
    // 330 levels against a budget of 100 keep every third scan, at 0, 30, 60 and 90 s, and the
    // last, at 100 s, as well.
    EXPECT_EQ(keys, (std::vector<int>{0, 30, 60, 90, 100}));

    // Without a limit every scan of the window is kept.
    QSettings().setValue(QStringLiteral("Scan Graph Waterfall Samples"), 0);
    CScanGraphTool* unlimited = Open(QStringLiteral("waterfall"));
    CScanGraphToolEntry* all = unlimited->Entry(0);
    all->SetSource(scanner, &m_plan);
    ASSERT_TRUE(all->Update(false));
    // All eleven; the scan outside the window stays out.
    EXPECT_EQ(all->GetWaterfall()->m_rows.size(), 11u);
}

TEST_F(CScanGraphToolEntryTest, WaterfallLevelsRunFromMinusHundredToMinusFortyAndZerosStay)
{
    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    // The levels run below, inside, above and at the scale, plus one unmeasured zero.
    scanner->AddScan(ScanTime(0), {-130, -100, -70, -40, -10, 0});
    scanner->m_dProgress = 0.25;
    CScanGraphToolEntryTest::Slot(tool, scanner)->Update(false);
    const WaterfallPlotEx* waterfall = tool->Entry(0)->GetWaterfall();
    ASSERT_EQ(waterfall->m_rows.size(), 1u);
    // Levels map linearly from -100 to 0 and from -40 to 1 and are clamped outside: -130 gives 0,
    // -70 gives 0.5 and -10 gives 1. A zero level stays 0.
    EXPECT_EQ(waterfall->m_rows[0].levels, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f}));
    // The progress is passed on to the waterfall as it is; a free-range scan is not channelized,
    // so 0.
    EXPECT_DOUBLE_EQ(waterfall->m_progress, 0.25);
    EXPECT_EQ(waterfall->GetChannelized(), 0);
}

TEST_F(CScanGraphToolEntryTest, InformationLinesNameFileScannerTimeRangeAndAttenuator)
{
    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"), 470.0, 608.5);
    scanner->m_strScannerName = QStringLiteral("PC Scanner 1");
    scanner->m_bAttenuatorOn = true;
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    slot->Update(false);
    const GenericGraphInfoLines& lines = slot->GetWaterfall()->GetInfoLines();
    // With no file there are three lines, the scanner's name first. The range is shown to three
    // decimals.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::make_pair(QStringLiteral("Scanner"), QStringLiteral("PC Scanner 1")));
    EXPECT_EQ(InfoValue(lines, QStringLiteral("Frequency Range")), QStringLiteral("470.000 - 608.500 MHz"));
    EXPECT_EQ(InfoValue(lines, QStringLiteral("Attenuation")), QStringLiteral("Yes"));

    scanner->m_strFileName = QStringLiteral("venue.sca");
    scanner->m_bAttenuatorOn = false;
    scanner->AddScan(ScanTime(5), {-80, -70});
    tool->ScanBar()->sliderTime->setValue(0);
    slot->Update(false);
    const GenericGraphInfoLines& more = slot->GetWaterfall()->GetInfoLines();
    // A waterfall shows many scans: no one time of its own.
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[0], std::make_pair(QStringLiteral("File"), QStringLiteral("venue.sca")));
    EXPECT_EQ(more[1].first, QStringLiteral("Scanner"));
    EXPECT_EQ(InfoValue(more, QStringLiteral("Attenuation")), QStringLiteral("No"));
}

TEST_F(CScanGraphToolEntryTest, ASlotRedrawsOnlyWhenScannerCountSliderOrForceSaySo)
{
    CScanGraphTool* tool = Open();
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    scanner->AddScan(ScanTime(0), {-80, -70});
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    ASSERT_TRUE(slot->Update(false));
    // Baselines for the count of level reads and of redraws after the first update.
    const int levelReads = scanner->Calls(QStringLiteral("GetScanLevels"));
    const int redraws = slot->GetRedrawCount();

    // Ticks with nothing new read no levels.
    for (int i = 0; i < 3; ++i) {
        // With no new scan, slider move or force, Update returns false and reads no levels.
        EXPECT_FALSE(slot->Update(false));
        m_framework.TickTimerClients();
    }
    EXPECT_EQ(scanner->Calls(QStringLiteral("GetScanLevels")), levelReads);
    EXPECT_EQ(slot->GetRedrawCount(), redraws);

    scanner->AddScan(ScanTime(1), {-81, -71});
    EXPECT_TRUE(slot->Update(false));
    // Signals are blocked so the slider move does not redraw by itself; the slot notices the new
    // value on its own next Update.
    tool->ScanBar()->sliderTime->blockSignals(true);
    tool->ScanBar()->sliderTime->setValue(900);
    EXPECT_TRUE(slot->Update(false));
    // The same slider value again gives no redraw, but forcing always redraws.
    EXPECT_FALSE(slot->Update(false));
    EXPECT_TRUE(slot->Update(true));
    FakeScanner* other = AddSweeper(m_pDevice, QStringLiteral("PC 2"));
    slot->SetSource(other, &m_plan);
    // A change of source redraws; four redraws in all since the baselines.
    EXPECT_TRUE(slot->Update(false));
    EXPECT_EQ(slot->GetRedrawCount(), redraws + 4);
}

TEST_F(CScanGraphToolEntryTest, AScannerTakesItsListColoursAndAnUnlistedOneKeepsTheGraphs)
{
    CScanGraphTool* tool = Open();
    FakeScanner* listed = AddSweeper(m_pDevice, QStringLiteral("PC"));
    // An entry for the listed scanner carrying its own colours.
    CScannerEntry* entry = CScannerEntryList::CreateScannerEntry(listed->GetComponent(), listed->GetName(), "PC");
    entry->m_backgroundColour = QColor(10, 20, 30);
    entry->m_gridColour = QColor(40, 50, 60);
    entry->m_traceColour = QColor(70, 80, 90);
    CScannerEntryList::Add(entry, false);

    CScanGraphToolEntry* slot = Slot(tool, listed);
    slot->Update(false);
    GenericGraphColorScheme scheme = slot->GetGraph()->GetColorScheme();
    EXPECT_EQ(scheme.background, QColor(10, 20, 30));
    EXPECT_EQ(scheme.gridColor, QColor(40, 50, 60));
    EXPECT_EQ(scheme.traceLineColor[0], QColor(70, 80, 90));
    // The progress line takes the trace colour.
    EXPECT_EQ(scheme.progressColor, QColor(70, 80, 90));

    FakeScanner* unlisted = AddSweeper(m_pDevice, QStringLiteral("Other"));
    // A scanner with no entry leaves the graph's colours as the last scanner set them.
    slot->SetSource(unlisted, &m_plan);
    slot->Update(false);
    scheme = slot->GetGraph()->GetColorScheme();
    EXPECT_EQ(scheme.background, QColor(10, 20, 30));
    EXPECT_EQ(scheme.traceLineColor[0], QColor(70, 80, 90));
}

TEST_F(CScanGraphToolEntryTest, TheTitleMarksAScanWaitingToBeSavedAndAnEmptySlotShowsNothing)
{
    CScanGraphTool* tool = Open(QStringLiteral("waterfall"));
    IZarvoComponent* component = tool->GetComponentInterface();
    FakeScanner* scanner = AddSweeper(m_pDevice, QStringLiteral("PC"));
    // A scan waiting to be saved marks the title with a star.
    scanner->m_bSavePending = true;
    CScanGraphToolEntry* slot = Slot(tool, scanner);
    slot->Update(false);
    EXPECT_EQ(component->GetDisplayName(), QStringLiteral("Waterfall Plot*"));
    // The mark shows both in the component's display name and in the window title.
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Waterfall Plot*"));

    const int holders = scanner->m_nRefCount;
    // Clearing the source releases the slot's reference on the scanner.
    slot->SetSource(nullptr, nullptr);
    EXPECT_EQ(scanner->m_nRefCount, holders - 1);
    // An empty slot has nothing to draw, even when forced, and its title loses the mark.
    EXPECT_FALSE(slot->Update(true));
    EXPECT_EQ(component->GetDisplayName(), QStringLiteral("Waterfall Plot"));
    // Started at 1 so the check shows that the range is written, as 0 to 0.
    double low = 1;
    double high = 1;
    slot->GetWaterfall()->GetFrequencyRange(&low, &high);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
}
