// The receiver as the rest of the program meets it: a frequency plot sweeps
// with it, the scan bar saves its scan to a file that loads back the same,
// and its alerts reach the Alert Manager.
#include "AlertPlugin.h"
#include "CAlertPrototype.h"
#include "CAlertRecord.h"
#include "CAlertTool.h"
#include "CScanFileTool.h"
#include "CScanGraphTool.h"
#include "CScanGraphToolEntry.h"
#include "CScannerEntryList.h"
#include "FakeClock.h"
#include "IAlertSource.h"
#include "IFileObject.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ScanBarWidget.h"
#include "ScanFilePlugin.h"
#include "ScanGraphPlugin.h"
#include "TestWait.h"
#include "WinRadioStubFixture.h"

#include <QFileInfo>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace
{
class WinRadioEndToEndTest : public WinRadioStubFixture
{
protected:
    void SetUp() override
    {
        WinRadioStubFixture::SetUp();
        CScannerEntryList::Clear();
        m_framework.m_pMainWindow = &m_mainWindow;
        for (IZarvoComponentPlugin* plugin : {static_cast<IZarvoComponentPlugin*>(&m_scanGraph),
                                              static_cast<IZarvoComponentPlugin*>(&m_scanFile),
                                              static_cast<IZarvoComponentPlugin*>(&m_alerts)}) {
            IZarvoComponent* prototype = plugin->GetPrototypeComponent();
            m_framework.AddComponent(prototype);
            prototype->Initialize(QString());
            m_prototypes.append(prototype);
        }
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            for (IZarvoComponentPlugin* plugin : {static_cast<IZarvoComponentPlugin*>(m_plugin.get()),
                                                  static_cast<IZarvoComponentPlugin*>(&m_scanGraph),
                                                  static_cast<IZarvoComponentPlugin*>(&m_scanFile),
                                                  static_cast<IZarvoComponentPlugin*>(&m_alerts)})
                if (plugin && plugin->GetToolClassIds().contains(classId))
                    return plugin->CreateTool(name, location);
            return nullptr;
        };
    }

    void TearDown() override
    {
        // The scan-file tools provide band plans too: only the fixture's own
        // plans stay, and the receiver's prototype, which the base fixture ends.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (!m_prototypes.contains(component) && component->GetDescription()->m_classId != CLSID_WinRadioTool
                && !IsFixturePlan(component) && !(m_plugin && component == m_plugin->GetPrototypeComponent()))
                m_framework.RemoveComponent(component);
        WinRadioStubFixture::TearDown();
        for (IZarvoComponent* prototype : m_prototypes)
            m_framework.m_components.removeAll(prototype);
        CScannerEntryList::Clear();
        // Every tool the test made is gone; only the fixture's plans stay.
        for (IZarvoComponent* component : m_framework.m_components)
            EXPECT_TRUE(IsFixturePlan(component)) << "left behind: " << qPrintable(component->GetName());
    }

    bool IsFixturePlan(IZarvoComponent* component)
    {
        return component == m_kt7Tool.GetComponentInterface() || component == m_w6Tool.GetComponentInterface()
               || component == m_genericTool.GetComponentInterface();
    }

    static IZarvoPrototype* PrototypeOf(IZarvoComponentPlugin& plugin)
    {
        return dynamic_cast<IZarvoPrototype*>(plugin.GetPrototypeComponent()->GetInterface(IID_IZarvoPrototype));
    }

    // One G3 plugged in, the plug-in started with its receiver's tool, and a
    // new frequency plot, which takes that receiver as its source.
    void StartWithAPlotOnOneG3()
    {
        UseLibraries(false, true);
        WriteWorld(OneG3());
        ASSERT_TRUE(StartPlugin());
        ASSERT_EQ(ReceiverTools().size(), 1);
        m_pReceiver = ReceiverTools().first();
        m_pPlotComponent = PrototypeOf(m_scanGraph)->CreateTool(QStringLiteral("frequency"), 1);
        ASSERT_NE(m_pPlotComponent, nullptr);
        m_pPlot = qobject_cast<CScanGraphTool*>(m_pPlotComponent->GetWidget());
        ASSERT_NE(m_pPlot, nullptr);
    }
    QJsonObject OneG3() { return World({}, QJsonArray{QJsonObject{{"serial", "G3A"}}}); }

    FakeClock m_clock;
    IZarvoComponent* m_pReceiver = nullptr;
    IZarvoComponent* m_pPlotComponent = nullptr;
    CScanGraphTool* m_pPlot = nullptr;
    QWidget m_mainWindow;
    ScanGraphPlugin m_scanGraph;
    ScanFilePlugin m_scanFile;
    AlertPlugin m_alerts;
    QList<IZarvoComponent*> m_prototypes;
};
}

TEST_F(WinRadioEndToEndTest, FrequencyPlotSweepsSavesReloadsAndReportsAlerts)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAPlotOnOneG3());
    IZarvoComponent* receiver = m_pReceiver;
    IZarvoComponent* plotComponent = m_pPlotComponent;
    CScanGraphTool* plot = m_pPlot;

    // The plot takes the receiver, the only scanner, as its source.
    IScanner* scanner = plot->Entry(0)->GetScanner();
    ASSERT_EQ(scanner, Scanner(receiver));
    // The tool keeps its model as its name: scenes make it again by that name,
    // and the plots find the scanner's entry by it.
    EXPECT_EQ(receiver->GetName(), QStringLiteral("WRG305"));
    EXPECT_EQ(scanner->GetName(), QStringLiteral("WRG305"));

    // One sweep of 470-471 MHz shows the carrier at 470.5 MHz.
    ASSERT_EQ(scanner->SetFreeScan(470.0, 471.0, 0), 0);
    scanner->SetSchedule(CTimeStamp(), CTimeStamp(), true);
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(TestWait::Until([&] {
        receiver->TimerTick();
        return !scanner->IsScanBusy();
    }));
    plotComponent->TimerTick();
    plot->UpdatePlots(true);
    const std::vector<TracePoint>& trace = plot->Entry(0)->GetTracePoints();
    ASSERT_FALSE(trace.empty());
    const auto peak = std::max_element(trace.begin(), trace.end(),
                                       [](const TracePoint& a, const TracePoint& b) { return a.y < b.y; });
    EXPECT_NEAR(peak->x, 470.5, 0.03);
    EXPECT_NEAR(peak->y, -40.0, 1.0);

    // Saved through the scan bar's Save and loaded again: the same levels.
    const QString path = m_dir.filePath(QStringLiteral("sweep.sca"));
    m_prompt.PushFileName(path);
    auto* save = plot->ScanBar()->findChild<QPushButton*>(QStringLiteral("pushButtonSave"));
    ASSERT_NE(save, nullptr);
    save->setEnabled(true);
    save->click();
    EXPECT_TRUE(m_prompt.AllAnswered());
    ASSERT_TRUE(QFileInfo::exists(path));
    IZarvoComponent* loaded = m_framework.CreateComponent(CLSID_ScanFileTool, path, 0);
    ASSERT_NE(loaded, nullptr);
    IScanner* file = Scanner(loaded);
    ASSERT_EQ(file->GetScanTimes().size(), 1);
    EXPECT_EQ(file->GetScanLevels(0), scanner->GetScanLevels(0));

    // A failing start reaches the Alert Manager.
    auto* alerts = dynamic_cast<CAlertPrototype*>(
        static_cast<CComponentControl::XZarvoComponent*>(m_alerts.GetPrototypeComponent())->m_pOwner);
    ASSERT_NE(alerts, nullptr);
    alerts->ShowTool();
    WriteWorld(World({}, QJsonArray{QJsonObject{{"serial", "G3A"}, {"openFails", true}}}));
    EXPECT_FALSE(scanner->StartScan());
    alerts->CollectAlerts();
    QStringList texts;
    for (const UniqueAlert& alert : CAlertRecord::Instance().ActiveAlerts())
        texts.append(alert.m_alert.m_strText);
    EXPECT_EQ(texts, QStringList{QStringLiteral("WiNRADiO: Not available")});
}

// Unplugged in live mode, the receiver the plot shows keeps its row and its
// plot, but the scan bar offers no Start until it is plugged in again (its
// scanner itself would start and fail as not available).
TEST_F(WinRadioEndToEndTest, AnUnpluggedReceiverKeepsItsPlotButOffersNoStartUntilItIsBack)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAPlotOnOneG3());
    IZarvoComponent* receiver = m_pReceiver;
    CScanGraphTool* plot = m_pPlot;
    ScanBarWidget* bar = plot->ScanBar();
    ASSERT_EQ(bar->GetScanner(), Scanner(receiver));
    EXPECT_TRUE(bar->pushButtonStart->isEnabled());

    m_framework.SetMode(true);
    WriteWorld(World({}, {}));
    m_pPrototype->GetUsbAgent()->AnnounceDeviceChange();
    ASSERT_TRUE(receiver->GetConnectionCandidates(IID_IScanner, 1).isEmpty());
    for (int tick = 0; tick < 4; ++tick) {
        m_framework.TickTimerClients();
        m_clock.AdvanceMs(1500);
    }
    EXPECT_EQ(bar->GetScanner(), Scanner(receiver));
    EXPECT_EQ(plot->Entry(0)->GetScanner(), Scanner(receiver));
    EXPECT_TRUE(Scanner(receiver)->CanStartScan());
    EXPECT_FALSE(bar->pushButtonStart->isEnabled());

    WriteWorld(OneG3());
    m_pPrototype->GetUsbAgent()->AnnounceDeviceChange();
    m_framework.TickTimerClients();
    EXPECT_EQ(ReceiverTools().size(), 1);
    EXPECT_TRUE(bar->pushButtonStart->isEnabled());
    EXPECT_TRUE(m_prompt.AskedSoFar().isEmpty());
}
