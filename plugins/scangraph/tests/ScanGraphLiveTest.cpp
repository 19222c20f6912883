// Scan plots on the simulated devices, in a real framework and real time: a
// frequency plot on a W6 channel of the stand-in serial library's simulated
// hub, and a waterfall on a KT7 channel of the simulated device-network
// daemon. Every wait is bounded by TestWait::LimitMs().
#include "CGraphWnd.h"
#include "CScanGraphTool.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "ScanGraphPlugin.h"

#include "BandManagerCalvexPlugin.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CalvexPlugin.h"
#include "RavikInteractor.h"
#include "RavikPlugin.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "HB440Ids.h"

#include "BandManagerStart.h"
#include "Framework.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "PluginShutdown.h"
#include "RavikSimulator.h"
#include "ScriptedPrompt.h"
#include "SimSerialControl.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QImage>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

// Runs two scan-graph plots against simulated devices inside a live Framework, and checks how each
// plot fills over time. Each fixture builds its own Framework from a chosen set of plug-in objects
// and makes it live. A test then creates a scan-graph component and connects it to a device tool's
// IScanner. It polls until the plot's state changes. ScanGraphOnHub drives the master timer by
// hand through RunUntil, while ScanGraphOnKt7 lets the framework run by itself. Both fixtures
// clear CScannerEntryList and remove their QSettings keys on teardown, so no test inherits
// another's entries or settings.
Q_IMPORT_PLUGIN(BandManagerHB440Plugin)
Q_IMPORT_PLUGIN(SerialZarvoLinkPlugin)
Q_IMPORT_PLUGIN(HB440Plugin)

namespace
{
// The serial link's tool class (its plug-in's headers are its own).
constexpr GUID CLSID_SerialZarvoLinkTool = {0x57AA4642, 0x5E6C, 0x4D80, {0xB9, 0x22, 0x8E, 0x73, 0xEF, 0xDB, 0x34, 0x17}};
// The directory comes from the ZARVO_BIN_DIR macro at build time; SimSerialControl loads this
// library and writes the world file beside the fixture's temporary directory.
const QString StubPath = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// The hub's spectrum: carriers 0.2 MHz wide over a floor of -104 dB. Group
// "01" of L1 begins 470.100, 470.500, 471.000, 471.600 MHz ...
constexpr double NoiseFloor = -104.0;
// Must agree with the carriers in HubWorld, because the measured lambda compares trace points
// against it. Any frequency within 0.1 MHz of a carrier gets that carrier's level: 470.15 gives
// -52 and 470.95 gives -63, while 470.5 falls to the -104 floor.
double Spectrum(double mhz)
{
    if (std::fabs(mhz - 470.1) <= 0.1)
        return -52.0;
    if (std::fabs(mhz - 471.0) <= 0.1)
        return -63.0;
    return NoiseFloor;
}

// Describes one port "SIM1" holding a hub at address 0, with three L1 receivers whose channel
// codes are 0, 5 and 3. The %1 placeholder takes the shipped Bands directory, and the noise floor
// and carriers repeat Spectrum's values.
QByteArray HubWorld()
{
    return QStringLiteral(R"({"ports": [{"name": "SIM1", "device": "hub", "bandDirectory": "%1",
        "spectrum": {"noiseFloor": -104, "carriers": [{"mhz": 470.1, "dB": -52}, {"mhz": 471.0, "dB": -63}]},
        "hubs": [{"address": 0, "receivers": [
            {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 0},
            {"channel": 1, "name": "VOX2", "band": "L1", "groupCode": 0, "channelCode": 5},
            {"channel": 2, "name": "VOX3", "band": "L1", "groupCode": 0, "channelCode": 3}]}]}]})")
        .arg(ShippedDataDir(QStringLiteral("Bands")))
        .toUtf8();
}

// Copies the QList into a std::vector so that GoogleTest can print it in failure messages, for
// example "{ 0, 4, 10 }".
std::string Printed(const QList<int>& counts)
{
    return testing::PrintToString(std::vector<int>(counts.begin(), counts.end()));
}

// The colours drawn within dx pixels of x on row y.
QList<QRgb> ColoursAround(const QImage& image, int x, int y, int dx)
{
    // Gives 2*dx+1 colours from left to right, so dx 2 reads five pixels, from x-2 to x+2.
    QList<QRgb> colours;
    for (int k = x - dx; k <= x + dx; ++k)
        colours.append(image.pixel(k, y));
    return colours;
}

class ScanGraphOnHub : public ::testing::Test
{
protected:
    // m_dir is declared before m_control, so the temporary directory already exists when its path
    // is handed to SimSerialControl here. The shared hub state and the scanner entry list are
    // reset before the settings are written.
    ScanGraphOnHub()
        : m_control(StubPath, m_dir.filePath(QStringLiteral("world.json")))
    {
        CHB440SharedState::Instance().Reset();
        CScannerEntryList::Clear();
        QSettings settings;
        settings.setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        settings.setValue(QStringLiteral("Show Connection Dialog"), false);
        // The plot samples its scanner often, so that a loaded machine still
        // sees the scan part done.
        settings.setValue(QStringLiteral("Scan Graph Timer Interval"), 100);
    }

    // The framework is destroyed first, so its components are gone before the entry list is
    // cleared and the hub's shared state is reset.
    ~ScanGraphOnHub() override
    {
        m_framework.reset();
        CScannerEntryList::Clear();
        QSettings().remove(QStringLiteral("Band Directory"));
        QSettings().remove(QStringLiteral("Show Connection Dialog"));
        QSettings().remove(QStringLiteral("Scan Graph Timer Interval"));
        CHB440SharedState::Instance().Reset();
    }

    // A failed ASSERT here returns only from this helper. The name filter keeps the three
    // statically imported plug-ins, and the scan-graph plug-in owned by the fixture is added after
    // them. Creating the serial link tool on "SIM1" comes before SetMode(true), so the hub is
    // found once the framework is live.
    void StartLive()
    {
        ASSERT_TRUE(m_control.IsLoaded()) << m_control.ErrorString().toStdString();
        m_control.WriteWorld(HubWorld());
        QObjectList plugins;
        for (QObject* instance : QPluginLoader::staticInstances()) {
            const QLatin1String name(instance->metaObject()->className());
            if (name == QLatin1String("BandManagerHB440Plugin") || name == QLatin1String("SerialZarvoLinkPlugin") ||
                name == QLatin1String("HB440Plugin"))
                plugins.append(instance);
        }
        ASSERT_EQ(plugins.size(), 3);
        plugins.append(&m_scanGraph);
        m_framework = std::make_unique<Framework>();
        // The lambda holds its own copy of the list, so the plug-in source stays valid after
        // StartLive returns.
        m_framework->SetPluginSource([plugins] { return plugins; });
        m_framework->LoadPlugins();
        ASSERT_NE(m_framework->CreateComponent(CLSID_SerialZarvoLinkTool, QStringLiteral("SIM1"), 0), nullptr);
        m_framework->SetMode(true);
    }

    // Master passes with real time between them until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        // DirectConnection runs the master pass synchronously before each check, so progress
        // depends on how often TestWait calls this lambda rather than on a running timer.
        return TestWait::Until([&] {
            QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection);
            return condition();
        });
    }

    CHB440Tool* Hub()
    {
        // The component is looked up by the name "0", matching the hub address in HubWorld. The
        // result is nullptr until the component exists, or when its widget is not a CHB440Tool.
        IZarvoComponent* component = m_framework->FindComponent(CLSID_HB440Tool, QStringLiteral("0"), false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    bool Online(int channel, const QString& name)
    {
        CHB440Tool* hub = Hub();
        // A receiver counts as online only once its name has also arrived, so a channel that is
        // online but still unnamed does not pass.
        return hub && hub->GetEngine()->IsReceiverOnline(channel) && hub->GetEngine()->GetReceiverName(channel) == name;
    }

    // Members are destroyed in reverse order, so m_scanGraph outlives the framework that was given
    // a pointer to it.
    QTemporaryDir m_dir;
    SimSerialControl m_control;
    ScriptedPrompt m_prompt;
    LogCapture m_log;
    ScanGraphPlugin m_scanGraph;
    std::unique_ptr<Framework> m_framework;
};
}

TEST_F(ScanGraphOnHub, AFrequencyPlotOfAW6ChannelFillsDuringATenChannelScan)
{
    StartLive();
    // Waits until all three receivers from HubWorld are online and named. The next wait covers the
    // engine's startup grace and any transfer still running, so the scan does not begin while the
    // hub is busy.
    ASSERT_TRUE(RunUntil([&] { return Online(0, "VOX1") && Online(1, "VOX2") && Online(2, "VOX3"); }));
    CHB440Data* engine = Hub()->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }));

    IZarvoComponent* component = m_framework->CreateComponent(CLSID_ScanGraphTool, QStringLiteral("frequency"), 0);
    ASSERT_NE(component, nullptr);
    auto* tool = qobject_cast<CScanGraphTool*>(component->GetWidget());
    ASSERT_NE(tool, nullptr);
    component->ConnectTo(Hub()->GetComponentInterface(), IID_IScanner, QStringLiteral("0"));
    IScanner* scanner = tool->Entry(0)->GetScanner();
    ASSERT_NE(scanner, nullptr);
    tool->ShowReceivers(true);
    // A return value of 0 is taken as success, and the scan set up here is expected to produce ten
    // trace points.
    ASSERT_EQ(scanner->SetBandScan(engine->GetBandCode(0), 0, 0, 0, 9), 0);
    ASSERT_TRUE(RunUntil([&] { return scanner->CanStartScan(); }));
    tool->StartScans();
    ASSERT_TRUE(scanner->IsScanBusy());

    // The plot takes the channels one by one: seen part measured, then all ten.
    const auto measured = [&] {
        int count = 0;
        for (const TracePoint& point : tool->Entry(0)->GetTracePoints())
            count += std::fabs(point.y - Spectrum(point.x)) <= 1.22 ? 1 : 0;
        return count;
    };
    // Only changes in the count are recorded, so a run might leave [0, 3, 7, 10], which is printed
    // if the wait times out.
    QList<int> seen;
    ASSERT_TRUE(RunUntil([&] {
        const int count = measured();
        if (seen.isEmpty() || seen.last() != count)
            seen.append(count);
        return count == 10;
    })) << "measured points seen: " << Printed(seen);
    EXPECT_EQ(tool->Entry(0)->GetTracePoints().size(), 10u);
    // Requires at least one count strictly between 0 and 10. This proves the points arrived during
    // the scan, not all in one update.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int count) { return count > 0 && count < 10; }))
        << Printed(seen);
    tool->StopScans();
    ASSERT_TRUE(RunUntil([&] { return !scanner->IsScanBusy(); }));

    // The other receivers on the air within the range are marked.
    GenericGraph* graph = tool->Entry(0)->GetGraph();
    QStringList names;
    // Each marker's text must name VOX2 and VOX3 exactly once, because both sit on the air within
    // the scanned range.
    for (const GenericGraphMarker& marker : graph->GetMarkers())
        names.append(marker.text);
    EXPECT_TRUE(names.filter(QStringLiteral("VOX2")).size() == 1 && names.filter(QStringLiteral("VOX3")).size() == 1)
        << names.join('|').toStdString();

    // Probed at pixels: the carriers' bars rise above the floor's, and each
    // marker's tag shows its scanner's colour.
    tool->UpdatePlots(true);
    tool->resize(1600, 900);
    tool->show();
    QCoreApplication::processEvents();
    CGraphWnd* window = tool->GraphWindow();
    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    const QRect plot = graph->GetPlotRect();
    ASSERT_TRUE(plot.isValid());
    const GenericGraphColorScheme scheme = graph->GetColorScheme();
    // Only trace 0's line and fill colours count as a hit, so grid and marker pixels are not
    // mistaken for bars.
    const QList<QRgb> trace = {scheme.traceLineColor[0].rgb(), scheme.traceFillColor[0].rgb()};
    const auto hasTrace = [&](double mhz, float level) {
        const QPoint p = graph->ValueToPoint(plot, float(mhz), level);
        for (QRgb colour : ColoursAround(image, p.x(), p.y(), 2))
            if (trace.contains(colour))
                return true;
        return false;
    };
    // The carrier at 470.1 stands at -52, so a point at -56.3 lies inside its bar. At 471.0 the
    // bar reaches -63, so -67.3 is inside it and -57.3 is above it. At 470.5 only the -104 floor
    // is drawn, so -88.3 finds no trace.
    EXPECT_TRUE(hasTrace(470.1, -56.3f));
    EXPECT_TRUE(hasTrace(471.0, -67.3f));
    EXPECT_FALSE(hasTrace(471.0, -57.3f));
    EXPECT_FALSE(hasTrace(470.5, -88.3f));
    for (const GenericGraphMarker& marker : graph->GetMarkers()) {
        SCOPED_TRACE(marker.text.toStdString());
        // Each marker's x comes from its frequency. The pixel 4 rows below the plot's top edge
        // must show that marker's tag colour.
        const int x = graph->ValueToPoint(plot, float(marker.position), 0).x();
        EXPECT_EQ(QColor(image.pixel(x, plot.top() + 4)), marker.tagColor);
    }
    // The component is removed while the framework is still live, before the fixture tears the
    // framework down.
    m_framework->RemoveComponent(component);
}

namespace
{
class ScanGraphOnKt7 : public ::testing::Test
{
protected:
    // "-no-ravik-autostart" is handed to RavikInteractor before any plug-in loads. The destructor
    // clears this command line again.
    ScanGraphOnKt7()
    {
        CScannerEntryList::Clear();
        QSettings().setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
    }
    // Leaves live mode and waits for it to end before deleting the framework. The plug-in
    // prototypes are then shut down. Removing an empty key clears every setting in the "Ravik
    // Server" store, including the UDP port that StartLive wrote.
    ~ScanGraphOnKt7() override
    {
        if (m_pFramework) {
            if (m_pFramework->IsLive()) {
                m_pFramework->SetMode(false);
                TestWait::Until([this] { return !m_pFramework->IsLive(); });
            }
            delete m_pFramework;
        }
        ShutdownPrototypes({&m_ravik, &m_bands, &m_calvex, &m_scanGraph});
        CScannerEntryList::Clear();
        RavikInteractor::SetCommandLine({});
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
        QSettings().remove(QStringLiteral("Band Directory"));
    }

    // The demo's receivers: a KT7D in band A and the KT7S "Host" in band B.
    static QString DemoReceivers()
    {
        // Returns the inner objects only; StartLive wraps them as {"receivers": [ ... ]}.
        return QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\", \"version\": \"1.147\", "
                              "\"channels\": [{\"name\": \"Lead Vox\"}, {\"name\": \"Guitar\"}]}, "
                              "{\"model\": \"KT7S\", \"hardwareId\": 2, \"band\": \"B\", \"version\": \"1.147\", "
                              "\"channels\": [{\"name\": \"Host\"}]}");
    }

    void StartLive(const QString& receivers)
    {
        // The simulator's UDP port is stored before the framework is created. The wait requires
        // four prototype components, one count per plug-in object in the list.
        ASSERT_TRUE(m_sim.Start(QStringLiteral("{\"receivers\": [%1]}").arg(receivers)));
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"))
            .setValue(QStringLiteral("Local UDP port"), m_sim.UdpPort());
        m_pFramework = new Framework;
        m_pFramework->SetPluginSource([this] { return QObjectList{&m_ravik, &m_bands, &m_calvex, &m_scanGraph}; });
        m_pFramework->LoadPlugins();
        ASSERT_TRUE(TestWait::Until([this] { return m_pFramework->GetComponents(IID_IZarvoPrototype, 1).size() == 4; }));
        m_pFramework->SetMode(true);
    }

    CCalvexTool* ReadyTool(int hardwareId)
    {
        // Returns the first tool whose hardware id matches and which is attached, has non-negative
        // ready ticks and whose scan state 0 has an idle host. Otherwise it returns nullptr. The
        // tool's mutex is held while its scan state is read.
        for (ICalvexTool* entry : CCalvexGlobals::Instance().tools) {
            auto* tool = qobject_cast<CCalvexTool*>(entry->GetComponent()->GetWidget());
            if (!tool || tool->GetHardwareId() != hardwareId)
                continue;
            QMutexLocker locker(tool->GetMutex());
            const CCalvexScanState* state = tool->FindScanState(0);
            if (tool->IsAttached() && tool->GetReadyTicks() >= 0 && state &&
                state->hostState == CCalvexScanState::HostIdle)
                return tool;
        }
        return nullptr;
    }

    void LeaveLive()
    {
        m_pFramework->SetMode(false);
        ASSERT_TRUE(TestWait::Until([this] { return !m_pFramework->IsLive(); }));
    }

    CScanGraphTool* Plot()
    {
        // Returns nullptr both when no scan-graph component exists and when there is more than
        // one.
        const QList<IZarvoComponent*> plots = m_pFramework->GetComponents(CLSID_ScanGraphTool, 3);
        return plots.size() == 1 ? qobject_cast<CScanGraphTool*>(plots.first()->GetWidget()) : nullptr;
    }

    LogCapture m_log;
    ScriptedPrompt m_prompt;
    RavikSimulator m_sim;
    RavikPlugin m_ravik;
    BandManagerCalvexPlugin m_bands;
    CalvexPlugin m_calvex;
    ScanGraphPlugin m_scanGraph;
    // Owned by the fixture and deleted in the destructor after live mode has ended.
    Framework* m_pFramework = nullptr;
};
}

TEST_F(ScanGraphOnKt7, AWaterfallOfAKt7ChannelGainsRowsAsScansArrive)
{
    // Sweeps of group "01" (16 channels) that take about a second and a half.
    StartLive(QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": 1, \"band\": \"A\", \"version\": \"1.147\", "
                             "\"scanMsPerPoint\": 100, \"channels\": [{}, {}]}, "
                             "{\"model\": \"KT7S\", \"hardwareId\": 2, \"band\": \"A\", \"version\": \"1.147\", "
                             "\"channels\": [{\"FREQUENCY\": \"471150\"}]}"));
    CCalvexTool* kt7 = nullptr;
    ASSERT_TRUE(TestWait::Until([&] { return (kt7 = ReadyTool(1)) != nullptr; }));

    IZarvoComponent* component = m_pFramework->CreateComponent(CLSID_ScanGraphTool, QStringLiteral("waterfall"), 0);
    ASSERT_NE(component, nullptr);
    auto* tool = qobject_cast<CScanGraphTool*>(component->GetWidget());
    ASSERT_NE(tool, nullptr);
    component->ConnectTo(kt7->GetComponentInterface(), IID_IScanner, QStringLiteral("0"));
    IScanner* scanner = tool->Entry(0)->GetScanner();
    ASSERT_NE(scanner, nullptr);
    IBandManager* plan = scanner->GetBandManager();
    ASSERT_NE(plan, nullptr);
    const int band = plan->FindBand(QStringLiteral("A"));
    // The band is found by the name "A" and the group by code 1. The remaining arguments are 0, -1
    // and -1.
    ASSERT_EQ(scanner->SetBandScan(band, plan->FindGroupByCode(band, 1), 0, -1, -1), 0);
    --plan->m_nRefCount;
    tool->StartScans();
    // The check waits for scanning to begin here, where the hub test asserts IsScanBusy right
    // after StartScans.
    ASSERT_TRUE(TestWait::Until([&] { return scanner->IsScanBusy(); }));

    // The tool's ticks redraw the waterfall; each finished scan adds a row.
    const auto rows = [&] {
        std::vector<int> keys;
        // All row keys from 0 to INT_MAX are collected, so the count is the number of rows the
        // waterfall holds.
        tool->Entry(0)->GetWaterfall()->GetRowKeys(0, INT_MAX, &keys);
        return int(keys.size());
    };
    QList<int> seen;
    ASSERT_TRUE(TestWait::Until([&] {
        const int count = rows();
        if (seen.isEmpty() || seen.last() != count)
            seen.append(count);
        return count >= 3;
    })) << Printed(seen);
    // At least three distinct counts, such as [1, 2, 3], show the rows arrived one scan at a time
    // rather than all at once.
    EXPECT_GE(seen.size(), 3) << "rows seen: " << Printed(seen);
    EXPECT_GE(scanner->GetScanTimes().size(), 3);
    tool->StopScans();
    EXPECT_TRUE(TestWait::Until([&] { return !scanner->IsScanBusy(); }));
    m_pFramework->RemoveComponent(component);
}

// A plot on the KT7S channel "Host" of a scene opened again. Going live, the
// scene's KT7s are offered again only once their devices are attached and
// ready, seconds after the switch: the plot stays on Host all the while.
TEST_F(ScanGraphOnKt7, APlotStaysOnItsKt7ChannelUntilTheReceiverIsBackAfterGoingLive)
{
    StartLive(DemoReceivers());
    // Both the KT7D (id 1) and the KT7S (id 2) must be ready before the plot is created and
    // connected to the KT7S's scanner "0".
    ASSERT_TRUE(TestWait::Until([&] { return ReadyTool(1) && ReadyTool(2); }));
    IZarvoComponent* component = m_pFramework->CreateComponent(CLSID_ScanGraphTool, QStringLiteral("frequency"), 0);
    ASSERT_NE(component, nullptr);
    component->ConnectTo(ReadyTool(2)->GetComponentInterface(), IID_IScanner, QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(LeaveLive());
    QTemporaryDir dir;
    const QString scene = dir.filePath(QStringLiteral("host.scn"));
    // The scene is saved after leaving live mode and then loaded into a new scene, so the plot is
    // rebuilt from the file.
    ASSERT_TRUE(m_pFramework->SaveScene(scene, 2));
    m_pFramework->NewScene(false);
    ASSERT_TRUE(m_pFramework->LoadToolGraph(scene, 2));

    CScanGraphTool* plot = Plot();
    ASSERT_NE(plot, nullptr);
    CScanGraphTunableTree* list = plot->ScannerList();
    // The restored plot's current list item must be the "Host" entry, and its scanner is kept for
    // comparison once the framework is live again.
    CScannerEntry* host = list->EntryOfItem(list->currentItem());
    ASSERT_TRUE(host && host->m_strName == QLatin1String("Host"));
    IScanner* scanner = plot->Entry(0)->GetScanner();
    ASSERT_NE(scanner, nullptr);

    // What the plot is on, each time round, until Host can scan again.
    QStringList seen;
    // Each check records the current entry's name and whether Entry(0) still holds the same
    // scanner. The wait ends when tool 2 is ready, Host can start and Host still has a list item.
    m_pFramework->SetMode(true);
    ASSERT_TRUE(TestWait::Until([&] {
        const CScannerEntry* current = list->EntryOfItem(list->currentItem());
        const QString on = QStringLiteral("%1 %2").arg(current ? current->m_strName : QStringLiteral("-"),
                                                       plot->Entry(0)->GetScanner() == scanner ? "shown" : "gone");
        if (seen.isEmpty() || seen.last() != on)
            seen.append(on);
        return ReadyTool(2) && host->m_bCanStart && list->ItemOfEntry(host);
    })) << qPrintable(seen.join(QLatin1String(", ")));
    // Only one state may ever be seen: the plot stayed on Host with the same scanner throughout
    // going live.
    EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "Host shown");
}
