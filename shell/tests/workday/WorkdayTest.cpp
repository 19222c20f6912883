// A working day over the whole program: the real main window with every
// linked-in plug-in on the demo worlds (the simulated daemon the program
// starts itself, the serial hub on SIM1, the WiNRADiO stand-ins), driven as a
// user repeats it all day: shortcuts, plots opened and closed, New, Open,
// trips to live mode and back. Every dialog is answered by the script; waits
// for real-time events are bounded by ZARVO_TEST_WAIT_MS (TestWait).
#include "AlertListWidget.h"
#include "AppState.h"
#include "CAlertTool.h"
#include "CCalvexGlobals.h"
#include "CCalvexStatusTool.h"
#include "CCalvexTool.h"
#include "CComponentDescription.h"
#include "CGraphBarWidget.h"
#include "CHB440Data.h"
#include "CHB440Tool.h"
#include "CGroupButton.h"
#include "CHistoryGraphTool.h"
#include "CNotesTool.h"
#include "CScanGraphTool.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "CSummaryList.h"
#include "CSummaryRow.h"
#include "CSummaryTool.h"
#include "CTunableListBox.h"
#include "CW6Tool.h"
#include "Framework.h"
#include "GuidText.h"
#include "HB440Ids.h"
#include "IBandManager.h"
#include "ITunable.h"
#include "InterfaceIds.h"
#include "KelmoratPages.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "RavikAutostart.h"
#include "ScanBarWidget.h"
#include "ScanGraphTunableTreeItem.h"
#include "ScanSetup.h"
#include "ScriptedPrompt.h"
#include "SerialLinkIds.h"
#include "SimSerialControl.h"
#include "TestWait.h"
#include "WalkSteps.h"
#include "W6Ids.h"
#include "WinRadioIds.h"
#include "ZarvoDockWidget.h"
#include "ZarvoPaths.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The day runs on a screen of the size the user had (1600 x 1000), also when
// the program is started by hand on the plain offscreen platform; set before
// the application starts.
const bool UsersScreen = [] {
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ZARVO_WORKDAY_SCREEN);
    return true;
}();

const QString DemoDir = QStringLiteral(ZARVO_DEMO_DIR);
const QString BinDir = QStringLiteral(ZARVO_BIN_DIR);
const QString SaveQuestion = QStringLiteral("Save changes to %1?");

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Workday : public ::testing::Test
{
protected:
    Workday()
        : m_daemon(ReadFile(DemoDir + QStringLiteral("/ravik.json")), BinDir + QStringLiteral("/Bands"))
        , m_serial(BinDir + QStringLiteral("/libZvQtserialLink.so"), m_dir.filePath(QStringLiteral("serial.json")))
    {
        EXPECT_TRUE(m_serial.IsLoaded()) << qPrintable(m_serial.ErrorString());
        EXPECT_TRUE(m_serial.WriteWorld(ReadFile(DemoDir + QStringLiteral("/serial.json"))));
        qputenv("ZARVO_SIM_WINRADIO", (DemoDir + QStringLiteral("/winradio.json")).toLocal8Bit());
        qputenv("ZARVO_WRAPI_LIBRARY", (BinDir + QStringLiteral("/sim/libwrapi32.so")).toLocal8Bit());
        qputenv("ZARVO_WRG3_LIBRARY", (BinDir + QStringLiteral("/sim/libwrg305api.so")).toLocal8Bit());
        QSettings().setValue(QStringLiteral("Band Directory"), BinDir + QStringLiteral("/Bands"));
        QSettings().setValue(QStringLiteral("Scene Directory"), m_dir.path());
        ZarvoPaths::SetWritableDirectory(m_dir.path());
    }

    ~Workday() override
    {
        Close();
        ZarvoPaths::SetWritableDirectory(QString());
        for (const char* name : {"ZARVO_SIM_WINRADIO", "ZARVO_WRAPI_LIBRARY", "ZARVO_WRG3_LIBRARY"})
            qunsetenv(name);
        if (!m_bKeepSettings)
            QSettings().clear();
    }

    // Starts the program; the first start's connection dialog is answered
    // with SIM1 added (withHub) or closed empty.
    void Start(bool withHub = false)
    {
        m_prompt.PushDialog([withHub, this](QDialog* dialog) {
            if (withHub)
                AddFirstPort(dialog);
            return int(QDialog::Rejected);
        });
        ASSERT_NO_FATAL_FAILURE(Launch());
    }

    // Starts the program; the first start's connection dialog gets SIM1 and
    // is left with its Close button, so the port is remembered.
    void StartWithSim1Kept()
    {
        m_prompt.PushDialog([this](QDialog* dialog) {
            AddFirstPort(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnClose")), Qt::LeftButton);
            return dialog->result();
        });
        ASSERT_NO_FATAL_FAILURE(Launch());
    }

    // Starts the program with the answers pushed so far.
    void Launch()
    {
        m_window = new MainWindow;
        m_window->move(40, 30);
        m_window->resize(720, 520);
        QSignalSpy loaded(Host(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(TestWait::LimitMs()));
        ASSERT_TRUE(m_prompt.AllAnswered());
        // The prototypes' plans outlive the program's window: their counts are read after it.
        m_plans.clear();
        for (IZarvoComponent* component : Host()->GetComponents(IID_IBandManager, 1))
            if (component->GetInterface(IID_IZarvoPrototype))
                if (auto* plan = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager)))
                    m_plans << plan;
        NewQuestions();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    void AddFirstPort(QDialog* dialog)
    {
        dialog->show();
        m_prompt.PushDialog(WalkSteps::PickFirstPort);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("m_btnAdd")), Qt::LeftButton);
    }

    void Close()
    {
        if (!m_window)
            return;
        if (Host()->IsLive()) {
            Host()->SetMode(false);
            EXPECT_TRUE(TestWait::Until([this] { return !Host()->IsLive(); }));
        }
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Framework* Host() const { return m_window->GetFramework(); }

    // A key as the user presses it in the active main window.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == m_window ? focus : m_window.data(), key, modifiers);
        QApplication::processEvents();
    }

    // The entry of the View menu with that text (ampersands left out).
    void ChooseFromView(const QString& text)
    {
        QMenu* view = m_window->findMenu(QStringLiteral("&View"));
        ASSERT_NE(view, nullptr);
        for (QAction* action : view->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) {
                action->trigger();
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no View entry " << qPrintable(text);
    }

    QList<CScanGraphTool*> Plots() const
    {
        QList<CScanGraphTool*> plots;
        for (IZarvoComponent* component : Host()->GetComponents(CLSID_ScanGraphTool, 3))
            plots << qobject_cast<CScanGraphTool*>(component->GetWidget());
        return plots;
    }

    ZarvoDockWidget* DockOf(QWidget* tool) const
    {
        for (ZarvoDockWidget* dock : ZarvoDockWidget::GetAllDockWidgets())
            if (dock->GetContent() == tool)
                return dock;
        return nullptr;
    }

    // The questions asked since the last look, one line each: a message box's
    // text, a file dialog's kind and caption.
    std::string NewQuestions()
    {
        QStringList texts;
        const QList<ScriptedPrompt::Asked>& asked = m_prompt.AskedSoFar();
        for (int i = m_nSeen; i < asked.size(); ++i)
            texts << (asked[i].kind == QLatin1String("message") ? asked[i].text : asked[i].kind + QLatin1Char(' ')
                                                                                        + asked[i].title);
        m_nSeen = asked.size();
        return texts.join(QLatin1Char('\n')).toStdString();
    }

    void GoLive()
    {
        Press(Qt::Key_L);
        ASSERT_TRUE(Host()->IsLive());
    }

    // Live with the scene copied to the hardware, its changes not saved.
    void GoLiveCopyingTheScene()
    {
        if (Host()->IsModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
    }

    // The scene saved as a new file, New, and the file opened again.
    void SaveNewAndOpen(const QString& path)
    {
        m_prompt.PushFileName(path);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        m_prompt.PushFileName(path);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    }

    // How long the KT7s may take to be ready in live mode.
    static int Kt7WaitMs() { return std::max(TestWait::LimitMs(), 30000); }

    // The program started and live until both KT7s are ready, with one new
    // frequency plot.
    void StartWithAPlotOnReadyKt7s()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(TestWait::Until([] { return WalkSteps::ReadyKt7Receivers() == 2; }, Kt7WaitMs()));
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
        ASSERT_EQ(Plots().size(), 1);
    }

    void GoDesign()
    {
        Press(Qt::Key_L);
        // A pending switch completes on the master timer; the window's once-a-second
        // refresh then gives the design-mode commands back.
        auto* save = m_window->findChild<QAction*>(QStringLiteral("action_Save_Scene"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(TestWait::Until([this, save] { return !Host()->IsLive() && save->isEnabled(); }));
    }

    // Every band plan's reference count, one "<series> <count>" line each.
    std::string PlanCounts() const
    {
        QStringList counts;
        for (IZarvoComponent* component : Host()->GetComponents(IID_IBandManager, 1))
            if (auto* plan = dynamic_cast<IBandManager*>(component->GetInterface(IID_IBandManager)))
                counts << QStringLiteral("%1 %2").arg(plan->GetSeriesNames().join(QLatin1Char('/')))
                              .arg(plan->m_nRefCount.load());
        return counts.join(QLatin1Char('\n')).toStdString();
    }

    // The band plans of the prototypes whose count is not 0 once the program
    // has ended, one "<family> <count>" line each: every holder, whatever it
    // calls the plan, has let go of it by then.
    std::string PlansStillCounted() const
    {
        QStringList counts;
        for (IBandManager* plan : m_plans)
            if (plan->m_nRefCount != 0)
                counts << QStringLiteral("%1 %2").arg(plan->GetFamilyName()).arg(plan->m_nRefCount.load());
        return counts.join(QLatin1Char('\n')).toStdString();
    }

    // The plot's rows of single scanners, once rows of every given tool class are there.
    QList<QTreeWidgetItem*> ScannerRows(CScanGraphTunableTree* list, const QList<GUID>& waitFor) const
    {
        QList<QTreeWidgetItem*> rows;
        TestWait::Until([&] {
            rows.clear();
            QList<GUID> missing = waitFor;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (CScannerEntry* entry = list->EntryOfItem(list->topLevelItem(i))) {
                    rows << list->topLevelItem(i);
                    if (const CComponentDescription* description = entry->m_pProvider->GetDescription())
                        missing.removeAll(description->m_classId);
                }
            }
            return missing.isEmpty();
        });
        return rows;
    }

    template <class T>
    QList<T*> Views(const GUID& classId) const
    {
        return WalkSteps::Widgets<T>(Host(), classId);
    }

    // A view the View menu shows and hides: shown.
    void Show(const QString& entry, const GUID& classId)
    {
        if (Host()->GetComponents(classId, 3).isEmpty())
            ASSERT_NO_FATAL_FAILURE(ChooseFromView(entry));
        ASSERT_EQ(Host()->GetComponents(classId, 3).size(), 1) << qPrintable(entry);
    }

    CSummaryList* DeviceList() const
    {
        const QList<CSummaryTool*> managers = Views<CSummaryTool>(CLSID_SummaryTool);
        return managers.size() == 1 ? managers.first()->List() : nullptr;
    }

    CHB440Tool* Hub() const
    {
        IZarvoComponent* component = Host()->FindComponent(CLSID_HB440Tool, QStringLiteral("0"), false);
        return component ? qobject_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    // Live: the daemon's two KT7 receivers ready, the hub's two W6 receivers
    // online, both WiNRADiO scanners there.
    bool DevicesFound() const
    {
        CHB440Tool* hub = Hub();
        return WalkSteps::ReadyKt7Receivers() == 2 && hub && hub->GetEngine()->IsReceiverOnline(0) &&
               hub->GetEngine()->IsReceiverOnline(1) && Host()->GetComponents(CLSID_WinRadioTool, 3).size() == 2;
    }

    // Live until every device of the demo worlds is found, then back to
    // design mode with them in the scene.
    void FindTheDevices()
    {
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(TestWait::Until([this] { return DevicesFound(); }, std::max(TestWait::LimitMs(), 30000)))
            << "KT7 ready " << WalkSteps::ReadyKt7Receivers();
        ASSERT_NO_FATAL_FAILURE(GoDesign());
    }

    // What the scene says of the devices: each KT7 channel's hardware id,
    // channel, name, group/channel and frequency, and each hub receiver's
    // name, band, group and channel; one line each.
    std::string DeviceValues() const
    {
        QStringList lines;
        for (const QString& line : Kt7ChannelLines(true))
            lines << QStringLiteral("KT7 ") + line;
        if (CHB440Tool* hub = Hub()) {
            CHB440Data* engine = hub->GetEngine();
            for (int i = 0; i < CHB440Data::ChannelCount; ++i)
                if (engine->IsInUse(i))
                    lines << QStringLiteral("W6 %1 %2 %3/%4/%5")
                                 .arg(i)
                                 .arg(engine->GetReceiverName(i))
                                 .arg(engine->GetBandCode(i))
                                 .arg(engine->GetGroup(i))
                                 .arg(engine->GetChannel(i));
        }
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // Each KT7 channel's "<hardware id>-<channel> <name> [<group>/<channel>] <kHz>".
    static QStringList Kt7ChannelLines(bool withGroup)
    {
        QStringList lines;
        for (ICalvexTool* tool : CCalvexGlobals::Instance().tools) {
            auto* calvex = qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget());
            QMutexLocker locker(calvex->GetMutex());
            for (int channel = 0; channel < calvex->GetChannelCount(); ++channel) {
                const CCalvexChannelInfo info = calvex->GetChannelInfo(channel);
                const QString group = withGroup ? QStringLiteral(" %1/%2").arg(info.group, info.channelNumber) : QString();
                lines << QStringLiteral("%1-%2 %3%4 %5")
                             .arg(calvex->GetReportedStore().GetHardwareId())
                             .arg(channel + 1)
                             .arg(info.name, group)
                             .arg(info.frequency);
            }
        }
        return lines;
    }

    QTemporaryDir m_dir;
    RavikAutostart m_daemon;
    SimSerialControl m_serial;
    ScriptedPrompt m_prompt;
    QPointer<MainWindow> m_window;
    QList<IBandManager*> m_plans;
    int m_nSeen = 0;
    // The settings store outlives the test (the next run starts from it).
    bool m_bKeepSettings = false;
};
}

// Ctrl+N, Ctrl+O and Ctrl+S work the same before and after trips to live
// mode: the tool-bar buttons must not claim the actions' shortcuts as well.
TEST_F(Workday, SceneShortcutsKeepWorkingAcrossLiveTrips)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString question = SaveQuestion.arg(QStringLiteral("Untitled Scene"));
    for (int trip = 0; trip < 3; ++trip) {
        SCOPED_TRACE(trip);
        // Untouched at first; every trip to live mode leaves it modified.
        const bool modified = Host()->IsModified();
        QStringList expected;
        m_prompt.PushFileName(QString());
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        expected << QStringLiteral("save Save as...");
        // A cancelled open dialog leaves the scene alone, asking nothing more.
        m_prompt.PushFileName(QString());
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        expected << QStringLiteral("open Select Scene File to Open...");
        // New asks first while the scene is modified; No goes on.
        if (modified) {
            m_prompt.PushButton(QMessageBox::No);
            expected << question;
        }
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        EXPECT_EQ(NewQuestions(), expected.join(QLatin1Char('\n')).toStdString());
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_FALSE(Host()->IsModified());

        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        ASSERT_TRUE(Host()->IsModified());
    }
    EXPECT_FALSE(log.Contains(QStringLiteral("Ambiguous shortcut"))) << qPrintable(log.Lines().join('\n'));
}

// Views are part of the scene: adding one, or closing it, is a change that
// New asks about; starting, saving and opening a scene are none.
TEST_F(Workday, AddingOrClosingViewsAsksBeforeNewScene)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString question = SaveQuestion.arg(QStringLiteral("Untitled Scene"));
    EXPECT_FALSE(Host()->IsModified());
    EXPECT_TRUE(Host()->IsSceneUntouched());

    ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
    ASSERT_EQ(Plots().size(), 1);
    EXPECT_TRUE(Host()->IsModified());
    EXPECT_TRUE(m_window->isWindowModified());
    // Cancel keeps the plot.
    m_prompt.PushButton(QMessageBox::Cancel);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    EXPECT_EQ(NewQuestions(), question.toStdString());
    ASSERT_EQ(Plots().size(), 1);

    const QString path = m_dir.filePath(QStringLiteral("day.scn"));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    EXPECT_EQ(NewQuestions(), "save Save as...");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(Host()->IsModified());

    // A view a prototype shows and hides through the View menu, and the plot's
    // window closed: each is a change of its own.
    for (const QString& view : {QStringLiteral("Notes Manager"), QStringLiteral("Notes Manager")}) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(view));
        EXPECT_TRUE(Host()->IsModified());
        ASSERT_TRUE(Host()->SaveScene(path, 2));
    }
    ZarvoDockWidget* dock = DockOf(Plots().first());
    ASSERT_NE(dock, nullptr);
    dock->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Plots().isEmpty());
    EXPECT_TRUE(Host()->IsModified());

    // Opening asks about the closed plot, then brings the saved one back.
    m_prompt.PushFileName(path);
    m_prompt.PushButton(QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    EXPECT_EQ(NewQuestions(), "open Select Scene File to Open...\n" + SaveQuestion.arg("day.scn").toStdString());
    ASSERT_EQ(Plots().size(), 1);
    EXPECT_FALSE(Host()->IsModified());
    // Nothing changed since: New asks nothing.
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    EXPECT_EQ(NewQuestions(), "");
    EXPECT_TRUE(Plots().isEmpty());
    EXPECT_FALSE(Host()->IsModified());
    EXPECT_TRUE(Host()->IsSceneUntouched());
}

// Every band plan handed out through a scanner is released once by the view
// that asked: a plot picking each scanner in turn, the hub's receivers
// among them, leaves every count where it was, and none is negative at exit.
TEST_F(Workday, BandPlanCountsBalanceOverAPlotOnEveryScanner)
{
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NO_FATAL_FAILURE(GoLive());
    ASSERT_TRUE(TestWait::Until([this] { return !Host()->GetComponents(CLSID_HB440Tool, 3).isEmpty(); }));
    const std::string before = PlanCounts();

    ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
    ASSERT_EQ(Plots().size(), 1);
    CScanGraphTool* plot = Plots().first();
    auto* list = plot->ScanBar()->findChild<CScanGraphTunableTree*>(QStringLiteral("tunablesList"));
    ASSERT_NE(list, nullptr);
    // The hub's receivers, the WiNRADiO and the KT7 channels.
    const QList<GUID> scanners{CLSID_HB440Tool, CLSID_WinRadioTool, CLSID_CalvexTool};
    const QList<QTreeWidgetItem*> rows = ScannerRows(list, scanners);
    QList<GUID> kinds;
    for (QTreeWidgetItem* row : rows) {
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        ASSERT_NE(plot->Entry(0)->GetScanner(), nullptr);
        const GUID kind = list->EntryOfItem(row)->m_pProvider->GetDescription()->m_classId;
        if (!kinds.contains(kind))
            kinds.append(kind);
    }
    for (const GUID& kind : scanners)
        EXPECT_TRUE(kinds.contains(kind)) << qPrintable(GUIDToString(kind));
    DockOf(plot)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Plots().isEmpty());
    EXPECT_EQ(PlanCounts(), before);

    ASSERT_NO_FATAL_FAILURE(GoDesign());
    LogCapture log;
    Close();
    const QStringList released = log.Lines().filter(QStringLiteral("released m_pi"));
    EXPECT_FALSE(released.isEmpty());
    EXPECT_TRUE(released.filter(QRegularExpression(QStringLiteral("count -\\d"))).isEmpty())
        << qPrintable(released.join(QLatin1Char('\n')));
}

// Save, New and Open over and over without pauses, with the hub, its W6
// receivers, a W6 and a KT7 status view and the KT7 receivers in the scene:
// every band plan's count is where the first Open left it after each round,
// and back to 0 when the program ends.
TEST_F(Workday, BandPlanCountsHoldOverQuickSaveNewOpen)
{
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartWithSim1Kept());
    ASSERT_NO_FATAL_FAILURE(GoLive());
    IZarvoComponent* hub = nullptr;
    ASSERT_TRUE(TestWait::Until([&] {
        hub = Host()->FindComponent(CLSID_HB440Tool, QStringLiteral("0"), false);
        auto* tool = hub ? qobject_cast<CHB440Tool*>(hub->GetWidget()) : nullptr;
        return tool && tool->GetEngine()->IsReceiverOnline(0) && WalkSteps::ReadyKt7Receivers() == 2;
    }));
    const QList<CCalvexTool*> receivers = WalkSteps::Widgets<CCalvexTool>(Host(), CLSID_CalvexTool);
    ASSERT_FALSE(receivers.isEmpty());
    // A status view of each kind, on the first W6 receiver and the first KT7 channel.
    const struct
    {
        GUID view;
        IZarvoComponent* device;
        GUID channel;
    } views[] = {{CLSID_W6Tool, hub, IID_IW6Channel},
                 {CLSID_CalvexStatusTool, receivers.first()->GetComponentInterface(), IID_ICalvexChannel}};
    for (const auto& v : views) {
        IZarvoComponent* view = Host()->CreateComponent(v.view, QString(), 2);
        ASSERT_NE(view, nullptr);
        IZarvoInterface* channel = view->ConnectTo(v.device, v.channel, QStringLiteral("0"));
        ASSERT_NE(channel, nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(GoDesign());

    const QString path = m_dir.filePath(QStringLiteral("devices.scn"));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    ASSERT_TRUE(QFile::exists(path));
    std::string first;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        m_prompt.PushFileName(path);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_EQ(Host()->GetComponents(CLSID_W6Tool, 3).size(), 1);
        ASSERT_EQ(Host()->GetComponents(CLSID_CalvexStatusTool, 3).size(), 1);
        ASSERT_EQ(Host()->GetComponents(CLSID_CalvexTool, 3).size(), receivers.size());
        // What the event loop would do next: the cleared scene's tools go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (round == 0)
            first = PlanCounts();
        EXPECT_EQ(PlanCounts(), first);
    }

    Close();
    EXPECT_TRUE(log.Lines().filter(QStringLiteral("count -")).isEmpty())
        << qPrintable(log.Lines().filter(QStringLiteral("released m_")).join(QLatin1Char('\n')));
    EXPECT_EQ(PlansStillCounted(), "");
}

// A hurried user: the devices' scene opened, live ("Copy Scene to Hardware")
// and back to design mode at once, ten times. What the devices had not
// reported yet is unknown, not empty: the KT7 channels and the hub's
// receivers keep the scene's values, also in the scene saved then.
TEST_F(Workday, QuickTripsToLiveKeepTheDevicesSceneValues)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSim1Kept());
    ASSERT_NO_FATAL_FAILURE(FindTheDevices());
    const std::string values = DeviceValues();
    ASSERT_NE(values.find("Lead Vox"), std::string::npos) << values;
    ASSERT_NE(values.find("W6 0"), std::string::npos) << values;
    const QString path = m_dir.filePath(QStringLiteral("devices.scn"));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    const QByteArray saved = ReadFile(path);
    ASSERT_GT(saved.count("CHAN_NAME"), 2) << saved.constData();

    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(DeviceValues(), values);
    for (int trip = 0; trip < 10; ++trip) {
        SCOPED_TRACE(trip);
        if (Host()->IsModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_EQ(DeviceValues(), values);
    }
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    const QByteArray again = ReadFile(path);
    for (const char* item : {"CHAN_NAME", "FREQUENCY", "GROUP_CHAN", "Receiver"})
        EXPECT_EQ(again.count(item), saved.count(item)) << item;
    // Every component's settings as saved the first time (window sizes aside).
    const auto settings = [](const QByteArray& scene) {
        QByteArrayList items;
        for (const QByteArray& line : scene.split('\n'))
            if (line.contains("<Key>") || line.contains("<Value>"))
                items << line.trimmed();
        return items.join('\n').toStdString();
    };
    EXPECT_EQ(settings(again), settings(saved));

    // Opened once more, the scene holds the same.
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(DeviceValues(), values);
}

// A new user on the devices' scene, saved and opened again in design mode:
// the coordination wizard in Synthesis mode, Next through every page, Auto
// on the frequency setup page, Finish. The receivers' new settings are a
// change of the scene: the title shows it, New asks first, and the scene
// saved then holds them.
TEST_F(Workday, TheWizardProgrammingTheReceiversInDesignModeChangesTheScene)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSim1Kept());
    ASSERT_NO_FATAL_FAILURE(FindTheDevices());
    const QString path = m_dir.filePath(QStringLiteral("devices.scn"));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    ASSERT_TRUE(m_prompt.AllAnswered());
    NewQuestions();
    ASSERT_FALSE(Host()->IsModified());
    const std::string before = DeviceValues();

    // The engine and its data as the program ships them.
    QSettings().setValue(QStringLiteral("Compatibility Directory"), BinDir + QStringLiteral("/Compatibility"));
    using namespace KelmoratPageId;
    bool programmed = false;
    m_prompt.PushDialog([&programmed](QDialog* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        EXPECT_NE(wizard, nullptr);
        if (!wizard)
            return int(QDialog::Rejected);
        wizard->show();
        const auto press = [wizard](QWizard::WizardButton which) {
            QAbstractButton* button = wizard->button(which);
            // A page may run the engine before it lets the user go on.
            const bool ready = TestWait::Until([button] { return button->isVisible() && button->isEnabled(); });
            EXPECT_TRUE(ready) << "page " << wizard->currentId();
            if (ready)
                QTest::mouseClick(button, Qt::LeftButton);
            return ready;
        };
        // A radio button takes clicks on its mark.
        auto* synthesis = wizard->findChild<QRadioButton*>(QStringLiteral("synthesisModeRB"));
        QTest::mouseClick(synthesis, Qt::LeftButton, {}, QPoint(8, synthesis->height() / 2));
        EXPECT_TRUE(synthesis->isChecked());
        while (wizard->currentId() != FrequencySetup && press(QWizard::NextButton))
            ;
        if (wizard->currentId() == FrequencySetup) {
            QTest::mouseClick(wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("autoPB")), Qt::LeftButton);
            press(QWizard::NextButton);
            programmed = TestWait::Until([wizard] { return wizard->currentId() == Finish; });
            EXPECT_TRUE(programmed) << "page " << wizard->currentId();
        }
        if (!programmed)
            return int(QDialog::Rejected);
        press(QWizard::FinishButton);
        return wizard->result();
    });
    QMenu* devices = m_window->findMenu(QStringLiteral("&Devices"));
    ASSERT_NE(devices, nullptr);
    QAction* wizardAction = nullptr;
    for (QAction* action : devices->actions())
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Frequency Compatibility..."))
            wizardAction = action;
    ASSERT_NE(wizardAction, nullptr);
    wizardAction->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(NewQuestions(), "dialog ");
    ASSERT_TRUE(programmed);
    const std::string after = DeviceValues();
    ASSERT_NE(after, before);
    EXPECT_TRUE(Host()->IsModified());
    EXPECT_TRUE(m_window->isWindowModified());

    // New asks first; cancelled, the scene stays as programmed.
    m_prompt.PushButton(QMessageBox::Cancel);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    ASSERT_EQ(NewQuestions(), SaveQuestion.arg(QStringLiteral("devices.scn")).toStdString());
    EXPECT_EQ(DeviceValues(), after);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(DeviceValues(), after);
}

// An RF history plot on Host with Host and VOX1 ticked, through ten rounds
// of Save, New, Open, a trip to live mode and back, an untick and a retick:
// the saved file holds what the plot shows every time (each tick once on its
// device, the source it is on), and in live mode the plot is on Host again as
// soon as the KT7 reports. Then the user deletes that KT7: its tick is gone
// for good, also when the KT7 is found again in live mode.
TEST_F(Workday, TheRFHistoryPlotKeepsItsTicksAndSourceOverSavesOpensAndLiveTrips)
{
    ASSERT_NO_FATAL_FAILURE(StartWithSim1Kept());
    ASSERT_NO_FATAL_FAILURE(GoLive());
    ASSERT_TRUE(TestWait::Until([this] { return DevicesFound(); }, std::max(TestWait::LimitMs(), 30000)))
        << "KT7 ready " << WalkSteps::ReadyKt7Receivers();
    ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add RF History Plot")));
    const auto plot = [this] {
        const QList<CHistoryGraphTool*> plots = WalkSteps::Widgets<CHistoryGraphTool>(Host(), CLSID_HistoryGraphTool);
        return plots.size() == 1 ? plots.first() : nullptr;
    };
    const auto row = [&](const QString& name) {
        const QVector<TunableListEntry>& entries = plot()->List()->GetEntries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return i;
        return -1;
    };
    const auto click = [&](const QString& name, bool onCheck) {
        CTunableListBox* list = plot()->List();
        QListWidgetItem* item = list->item(row(name));
        ASSERT_NE(item, nullptr) << qPrintable(name);
        list->scrollToItem(item);
        if (onCheck)
            WalkSteps::ClickListCheck(list, row(name));
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    const auto ticked = [&] {
        QStringList names;
        for (const TunableListEntry& entry : plot()->List()->GetEntries())
            if (entry.checked)
                names << entry.name;
        names.sort();
        return names.join(QLatin1Char('|'));
    };
    // "<ticked names@their devices' serial ids> on <the source's tool
    // class/serial id/hint>", as the plot shows it (its current row) and as
    // the scene file holds it.
    const auto source = [](const GUID& toolClass, int serialId, const QString& hint) {
        return QStringLiteral(" on %1/%2/%3").arg(GUIDToString(toolClass)).arg(serialId).arg(hint);
    };
    const auto shown = [&]() -> std::string {
        if (!plot())
            return "no plot";
        const QList<IZarvoComponent*> tools = Host()->GetComponents(IID_IZarvoTool, 1);
        QStringList names;
        for (const TunableListEntry& entry : plot()->List()->GetEntries())
            if (entry.checked)
                names << entry.name + QLatin1Char('@') + QString::number(tools.indexOf(entry.component));
        names.sort();
        const int current = plot()->List()->currentRow();
        if (current < 0)
            return names.join(QLatin1Char('|')).toStdString();
        const TunableListEntry entry = plot()->List()->GetEntries().value(current);
        return (names.join(QLatin1Char('|'))
                + source(entry.component->GetDescription()->m_classId, tools.indexOf(entry.component), entry.hint))
            .toStdString();
    };
    const QString path = m_dir.filePath(QStringLiteral("history.scn"));
    const auto saved = [&]() -> std::string {
        AppState state;
        if (!state.Load(path))
            return "not a scene";
        for (const CComponentRecord& record : std::as_const(state.m_components)) {
            if (record.m_classId != CLSID_HistoryGraphTool)
                continue;
            // Each tick with the devices its connections name.
            QStringList names;
            for (const auto& [key, value] : record.m_extra) {
                if (key != QLatin1String("Ticked Source"))
                    continue;
                QString name = value.section(QLatin1Char('\t'), 1);
                for (const CConnectionRecord& connection : record.m_connections)
                    if (connection.m_iid == IID_TickedHistorySource && connection.m_strHint == value)
                        name += QLatin1Char('@') + QString::number(connection.m_nSerialId);
                names << name;
            }
            names.sort();
            QString on;
            for (const CConnectionRecord& connection : record.m_connections)
                for (const CComponentRecord& provider : std::as_const(state.m_components))
                    if (provider.m_nSerialId == connection.m_nSerialId && connection.m_iid == IID_IHistorySource)
                        on += source(provider.m_classId, provider.m_nSerialId, connection.m_strHint);
            return (names.join(QLatin1Char('|')) + on).toStdString();
        }
        return "no plot";
    };
    const auto save = [&] {
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(saved(), shown());
    };
    // The plot on the KT7's Host with these ticks, together when Host is one.
    const auto onHost = [&](const QString& ticks) {
        QListWidgetItem* current = plot() ? plot()->List()->currentItem() : nullptr;
        if (!current || current->text() != QLatin1String("Host") || ticked() != ticks ||
            plot()->IsCombinedMode() != ticks.contains(QLatin1String("Host")))
            return false;
        IHistorySource* on = plot()->CurrentSource();
        if (on && plot()->IsCombinedMode())
            on = plot()->CombinedSource().GetCurrentSource();
        return on && on->GetComponent()->GetDescription()->m_classId == CLSID_CalvexTool;
    };
    const QString both = QStringLiteral("Host|VOX1");

    ASSERT_NE(plot(), nullptr);
    ASSERT_TRUE(TestWait::Until([&] { return row(QStringLiteral("Host")) >= 0 && row(QStringLiteral("VOX1")) >= 0; }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Host"), false));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("VOX1"), true));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Host"), true));
    ASSERT_TRUE(onHost(both)) << shown();
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(save());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(save());
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        ASSERT_EQ(plot(), nullptr);
        m_prompt.PushFileName(path);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_TRUE(TestWait::Until([&] { return onHost(both); })) << "opened: " << shown();

        // Live: until the KT7 reports in even rounds, straight back in odd ones.
        if (Host()->IsModified())
            m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        if (round % 2 == 0)
            EXPECT_TRUE(TestWait::Until([&] { return onHost(both); }, std::max(TestWait::LimitMs(), 30000)))
                << "live: " << shown();
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_TRUE(TestWait::Until([&] { return onHost(both); })) << "back: " << shown();

        // An untick and a retick: the KT7's Host in even rounds (the plot is
        // on it alone meanwhile), the hub's VOX1 in odd ones.
        const QString toggled = round % 2 ? QStringLiteral("VOX1") : QStringLiteral("Host");
        ASSERT_NO_FATAL_FAILURE(click(toggled, true));
        EXPECT_TRUE(onHost(round % 2 ? QStringLiteral("Host") : QStringLiteral("VOX1"))) << shown();
        ASSERT_NO_FATAL_FAILURE(save());
        ASSERT_NO_FATAL_FAILURE(click(toggled, true));
        EXPECT_TRUE(onHost(both)) << shown();
        ASSERT_NO_FATAL_FAILURE(save());
    }

    // The KT7 of Host deleted in the Device Manager: the plot is on VOX1,
    // which the file names, and Host's tick is neither shown nor saved.
    ASSERT_NO_FATAL_FAILURE(Show(QStringLiteral("Device Manager"), CLSID_SummaryTool));
    IZarvoComponent* kt7 = plot()->List()->GetEntries().value(row(QStringLiteral("Host"))).component;
    CSummaryList* devices = DeviceList();
    ASSERT_NE(devices, nullptr);
    CSummaryRow* box = nullptr;   // the KT7's own row (row id 2), which Delete removes
    ASSERT_TRUE(TestWait::Until([&] {
        for (CSummaryRow* candidate : devices->Rows())
            if (!candidate->IsHeader() && candidate->m_nVisible && candidate->m_pSource &&
                candidate->m_pSource->GetComponent() == kt7 && candidate->m_nRowId == 2)
                box = candidate;
        return box != nullptr;
    }));
    QTest::mouseClick(devices, Qt::LeftButton, {}, WalkSteps::SummaryRowPoint(devices, box));
    m_prompt.PushButton(QMessageBox::Yes);
    QTest::keyClick(devices, Qt::Key_Delete);
    ASSERT_TRUE(m_prompt.AllAnswered());
    ASSERT_TRUE(TestWait::Until([&] { return row(QStringLiteral("Host")) < 0; })) << shown();
    const auto onVox1 = [&] {
        QListWidgetItem* current = plot() ? plot()->List()->currentItem() : nullptr;
        return current && current->text() == QLatin1String("VOX1") && ticked() == QLatin1String("VOX1");
    };
    EXPECT_TRUE(onVox1()) << shown();
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(saved().find("Host") == std::string::npos) << saved();

    // Opened again and live: the KT7 found again offers Host unticked.
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
    m_prompt.PushFileName(path);
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_TRUE(TestWait::Until([&] { return onVox1(); })) << "opened: " << shown();
    if (Host()->IsModified())
        m_prompt.PushButton(QMessageBox::No);
    m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
    ASSERT_NO_FATAL_FAILURE(GoLive());
    ASSERT_TRUE(m_prompt.AllAnswered());
    ASSERT_TRUE(TestWait::Until([&] { return row(QStringLiteral("Host")) >= 0; }, std::max(TestWait::LimitMs(), 30000)))
        << "live: " << shown();
    EXPECT_EQ(ticked().toStdString(), "VOX1");
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(ticked().toStdString(), "VOX1");
    ASSERT_NO_FATAL_FAILURE(save());
    EXPECT_TRUE(saved().find("Host") == std::string::npos) << saved();
}

// New plot windows float fully on the screen over the main window's centre,
// each next one set off from the others so that no title bar is covered.
TEST_F(Workday, NewPlotWindowsOpenOverTheMainWindowsCentre)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The main window at its first size, where the user had it (on a screen
    // of 1600 x 1000 as the test runs, else as far as the screen allows).
    const QRect screen = m_window->screen()->availableGeometry();
    m_window->setGeometry(QRect(QPoint(327, 242), QSize(948, 571)) & screen.adjusted(0, 0, -20, -20));
    QApplication::processEvents();
    const QRect main = m_window->frameGeometry();
    QList<QRect> frames;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
        ZarvoDockWidget* dock = DockOf(Plots().last());
        ASSERT_NE(dock, nullptr);
        ASSERT_TRUE(dock->isFloating());
        QApplication::processEvents();
        const QRect frame = dock->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << i << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                                            << "x" << frame.height();
        for (const QRect& earlier : frames) {
            const QRect title(earlier.topLeft(), QSize(earlier.width(), dock->titleBarWidget()->height()));
            EXPECT_FALSE(frame.contains(title)) << i;
        }
        frames << frame;
    }
    ASSERT_TRUE(main.contains(frames.first()));
    EXPECT_LE((frames.first().center() - main.center()).manhattanLength(), 1);
}

// A scene whose plot shows a KT7 channel set to one group, opened again in
// design mode, where the channel cannot scan: the plot waits to give the
// channel that scan. The new group, the group holder row and the WiNRADiO
// row the user then chooses each stay chosen, also once the channel can scan
// in live mode, and the channel never gets the scan the user moved away from.
TEST_F(Workday, AReopenedPlotLeavesTheUsersChoiceToTheUser)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAPlotOnReadyKt7s());
    const int kt7Wait = Kt7WaitMs();
    // The plot's first row of a scanner of that kind, clicked.
    const auto choose = [this](CScanGraphTool* plot, const GUID& kind) {
        CScanGraphTunableTree* list = plot->ScanBar()->tunablesList;
        for (QTreeWidgetItem* row : ScannerRows(list, {kind})) {
            if (list->EntryOfItem(row)->m_pProvider->GetDescription()->m_classId == kind) {
                list->scrollToItem(row);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
                return row;
            }
        }
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    CScanGraphTool* plot = Plots().first();
    QTreeWidgetItem* channelRow = choose(plot, CLSID_CalvexTool);
    ASSERT_NE(channelRow, nullptr);
    const QString channel = plot->ScanBar()->tunablesList->EntryOfItem(channelRow)->m_strName;
    ScanBarWidget* bar = plot->ScanBar();
    ASSERT_TRUE(TestWait::Until([bar] { return bar->comboBoxGroup->isEnabled() && bar->comboBoxGroup->count() > 1; }));
    bar->comboBoxGroup->setCurrentIndex(1);
    emit bar->comboBoxGroup->activated(1);
    // The channel's entry among the devices the scene has now (a scene
    // opened again has devices of its own).
    const auto channelEntry = [this, &channel]() -> CScannerEntry* {
        const QList<IZarvoComponent*> devices = Host()->GetComponents(CLSID_CalvexTool, 3);
        for (CScannerEntry* entry : CScannerEntryList::Entries())
            if (entry->m_strName == channel && devices.contains(entry->m_pProvider))
                return entry;
        return nullptr;
    };
    // The channel's group, through its scanner: -1 for the whole band.
    const auto channelGroup = [&channelEntry] {
        int group = -2;
        if (const CScannerEntry* entry = channelEntry()) {
            IZarvoInterface* object = entry->m_pProvider->Connect(nullptr, IID_IScanner, entry->m_strHint);
            if (auto* scanner = dynamic_cast<IScanner*>(object))
                group = ScanSetup::Of(scanner).group;
            if (object)
                --object->m_nRefCount;
        }
        return group;
    };
    ASSERT_EQ(channelGroup(), 0);
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    ASSERT_NO_FATAL_FAILURE(SaveNewAndOpen(m_dir.filePath(QStringLiteral("kept.scn"))));
    EXPECT_EQ(NewQuestions(), "save Save as...\nopen Select Scene File to Open...");

    // The channel of the scene again, on its whole band, unable to scan.
    ASSERT_EQ(Plots().size(), 1);
    plot = Plots().first();
    bar = plot->ScanBar();
    CScanGraphTunableTree* list = bar->tunablesList;
    const auto current = [list] {
        const CScannerEntry* entry = list->EntryOfItem(list->currentItem());
        return entry ? entry->m_strName.toStdString() : std::string("-");
    };
    ASSERT_EQ(current(), channel.toStdString());
    EXPECT_EQ(channelGroup(), -1);
    EXPECT_FALSE(bar->comboBoxGroup->isEnabled());
    // A tick of the plot, as the master timer gives it.
    const auto tick = [this] { Plots().first()->GetComponentInterface()->TimerTick(); };

    QTest::mouseClick(list->GroupButton(), Qt::LeftButton);
    const std::string group = current();
    ASSERT_EQ(group.rfind("Scanner Group ", 0), 0u) << group;
    tick();
    EXPECT_EQ(current(), group);
    // The group holder row, just above the new group.
    QTreeWidgetItem* holder = list->GroupHolderItem();
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentItem(), holder);
    tick();
    EXPECT_EQ(list->currentItem(), holder);
    QTreeWidgetItem* winRadio = choose(plot, CLSID_WinRadioTool);
    ASSERT_NE(winRadio, nullptr);
    ASSERT_EQ(list->currentItem(), winRadio);
    tick();
    EXPECT_EQ(list->currentItem(), winRadio);
    EXPECT_TRUE(bar->comboBoxBand->isEnabled());

    // Live, where the channel can scan.
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    ASSERT_TRUE(TestWait::Until(
        [list, &channelEntry] {
            CScannerEntry* entry = channelEntry();
            return entry && entry->m_bCanStart && list->ItemOfEntry(entry);
        },
        kt7Wait));
    tick();
    EXPECT_EQ(list->currentItem(), winRadio);
    EXPECT_EQ(channelGroup(), -1);
}

// A frequency plot on the KT7S channel Host, saved and opened again, over
// two trips to live mode with "Copy Scene to Hardware": the scene's KT7
// channels are offered again only once their devices are bound and ready,
// seconds after the switch (longest on the first trip, before the opened
// scene's KT7s were ever ready), and the plot stays on Host all the while,
// and back in design mode.
TEST_F(Workday, AScanPlotStaysOnItsKt7ChannelOverLiveTrips)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAPlotOnReadyKt7s());
    const int kt7Wait = Kt7WaitMs();
    CScanGraphTunableTree* list = Plots().first()->ScanBar()->tunablesList;
    QTreeWidgetItem* host = nullptr;
    ASSERT_TRUE(TestWait::Until([&] {
        const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("Host"), Qt::MatchExactly, 1);
        host = rows.size() == 1 ? rows.first() : nullptr;
        return host != nullptr;
    }));
    list->scrollToItem(host);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(host).center());
    ASSERT_EQ(list->currentItem(), host);
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    ASSERT_NO_FATAL_FAILURE(SaveNewAndOpen(m_dir.filePath(QStringLiteral("host.scn"))));
    ASSERT_TRUE(m_prompt.AllAnswered());

    ASSERT_EQ(Plots().size(), 1);
    list = Plots().first()->ScanBar()->tunablesList;
    CScannerEntry* hostEntry = list->EntryOfItem(list->currentItem());
    ASSERT_TRUE(hostEntry && hostEntry->m_strName == QLatin1String("Host"));
    // The row the plot is on, and whether it shows that scanner. While its
    // device is read back after binding, Host's row may name the device
    // ("2") for a moment: it is still Host's.
    const auto on = [this, hostEntry]() -> QString {
        const QList<CScanGraphTool*> plots = Plots();
        if (plots.size() != 1)
            return QStringLiteral("no plot");
        CScanGraphTunableTree* rows = plots.first()->ScanBar()->tunablesList;
        const CScannerEntry* entry = rows->EntryOfItem(rows->currentItem());
        if (!entry)
            return QStringLiteral("-");
        return (entry == hostEntry ? QStringLiteral("Host") : entry->m_strName)
               + (plots.first()->Entry(0)->GetScanner() ? QString() : QStringLiteral(" blank"));
    };
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
        QStringList seen;
        const bool back = TestWait::Until(
            [&] {
                const QString now = on();
                if (seen.isEmpty() || seen.last() != now)
                    seen << now;
                return WalkSteps::ReadyKt7Receivers() == 2 && hostEntry->m_bCanStart && list->ItemOfEntry(hostEntry);
            },
            kt7Wait);
        EXPECT_TRUE(back);
        EXPECT_EQ(seen.join(QLatin1String(", ")).toStdString(), "Host");
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_EQ(on().toStdString(), "Host");
    }
}

// The demo's first plot shows the WiNRADiO scanners' first band; Start there
// sweeps across a carrier of the demo world.
TEST_F(Workday, TheDemosFirstScanShowsACarrier)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
    ASSERT_EQ(Plots().size(), 1);
    CScanGraphTool* plot = Plots().first();
    QPushButton* start = plot->ScanBar()->pushButtonStart;
    ASSERT_TRUE(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    const auto strongest = [plot] {
        float level = -200.0f;
        for (const TracePoint& point : plot->Entry(0)->GetTracePoints())
            level = std::max(level, point.y);
        return level;
    };
    EXPECT_TRUE(TestWait::Until([&] { return strongest() > -60.0f; })) << strongest();
    plot->StopScans();
    plot->Entry(0)->GetScanner()->SetSavePending(false);
}

namespace
{
// A working day and the next start: two runs of the program, each in its own
// process (ctest runs them in turn), sharing the folder ZARVO_WORKDAY_DIR
// names. The settings store, the state file and the scene the first run
// leaves there are what the second starts from.
const QString DayScene = QStringLiteral("day.scn");

class DayFolder
{
protected:
    // Points the settings store into the day's folder before the program or
    // the simulators touch it; the first run starts from an empty folder.
    explicit DayFolder(bool firstRun)
        : m_strDay(qEnvironmentVariable("ZARVO_WORKDAY_DIR"))
    {
        if (m_strDay.isEmpty())
            return;
        if (firstRun)
            QDir(m_strDay).removeRecursively();
        QDir().mkpath(m_strDay);
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_strDay + QStringLiteral("/settings"));
    }

    QString m_strDay;
};

class WorkingDay : private DayFolder, public Workday
{
protected:
    explicit WorkingDay(bool firstRun)
        : DayFolder(firstRun)
    {
        if (m_strDay.isEmpty())
            return;
        m_bKeepSettings = true;
        QSettings().setValue(QStringLiteral("Scene Directory"), m_strDay);
        ZarvoPaths::SetWritableDirectory(m_strDay);
    }

    void SetUp() override
    {
        if (m_strDay.isEmpty())
            GTEST_SKIP() << "ctest names the day's folder in ZARVO_WORKDAY_DIR";
    }

    QString DayFile(const QString& name) const { return m_strDay + QLatin1Char('/') + name; }

    // The scene's views, one line each: its kind and its instance name.
    std::string ViewList() const
    {
        const struct
        {
            GUID id;
            const char* kind;
        } kinds[] = {{CLSID_ScanGraphTool, "scan plot"},        {CLSID_HistoryGraphTool, "RF history plot"},
                     {CLSID_SummaryTool, "Device Manager"},     {CLSID_AlertTool, "Alert Manager"},
                     {CLSID_NotesTool, "Notes Manager"},        {CLSID_CalvexStatusTool, "KT7 status"},
                     {CLSID_W6Tool, "W6 status"}};
        QStringList lines;
        for (const auto& kind : kinds)
            for (IZarvoComponent* component : Host()->GetComponents(kind.id, 3))
                lines << (QLatin1String(kind.kind) + QLatin1Char(' ') + component->GetName()).trimmed();
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // What each scan plot shows in its bar: its name, scanner, step, band,
    // group and range.
    std::string PlotSettings() const
    {
        QStringList lines;
        for (CScanGraphTool* plot : Views<CScanGraphTool>(CLSID_ScanGraphTool)) {
            ScanBarWidget* bar = plot->ScanBar();
            const CScannerEntry* entry = bar->tunablesList->EntryOfItem(bar->tunablesList->currentItem());
            const bool free = bar->stackedWidgetFrequencyFrom->currentWidget() == bar->page_2;
            lines << QStringList{plot->GetComponentInterface()->GetName(),
                                 entry ? entry->m_strName : QStringLiteral("-"),
                                 bar->comboBoxStepSize->currentText(),
                                 bar->comboBoxBand->currentText(),
                                 bar->comboBoxGroup->currentText(),
                                 free ? bar->m_wndEditMin->text() : bar->comboBoxFrequencyFrom->currentText(),
                                 free ? bar->m_wndEditMax->text() : bar->comboBoxFrequencyTo->currentText()}
                         .join(QLatin1Char('|'));
        }
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    CHistoryGraphTool* HistoryPlot() const
    {
        const QList<CHistoryGraphTool*> plots = Views<CHistoryGraphTool>(CLSID_HistoryGraphTool);
        return plots.size() == 1 ? plots.first() : nullptr;
    }

    // The sources ticked in the RF history plot's list, by name.
    std::string Ticked() const
    {
        QStringList names;
        if (CHistoryGraphTool* plot = HistoryPlot())
            for (const TunableListEntry& entry : plot->List()->GetEntries())
                if (entry.checked)
                    names << entry.name;
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }

    // The alerts the Alert Manager lists.
    std::string Alerts() const
    {
        QStringList texts;
        for (CAlertTool* manager : Views<CAlertTool>(CLSID_AlertTool))
            for (int i = 0; i < manager->List()->ItemCount(); ++i)
                if (!AlertListWidget::IsHeader(manager->List()->ItemAlert(i)))
                    texts << manager->List()->ItemAlert(i).m_alert.m_strText;
        texts.sort();
        return texts.join(QLatin1Char('\n')).toStdString();
    }

    // The serial connections of the scene, by port.
    QStringList LinkNames() const { return WalkSteps::SerialLinkNames(Host()); }

    // Ctrl+L from the day's scene: its changes are not saved, and the scene
    // goes to the hardware.
    void GoLiveKeepingTheScene()
    {
        NewQuestions();
        QStringList expected;
        if (Host()->IsModified()) {
            m_prompt.PushButton(QMessageBox::No);
            expected << SaveQuestion.arg(DayScene);
        }
        if (!Host()->IsSceneUntouched()) {
            expected << QStringLiteral("dialog Going To Live Mode");
            m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        }
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        EXPECT_EQ(NewQuestions(), expected.join(QLatin1Char('\n')).toStdString());
        ASSERT_TRUE(TestWait::Until([this] { return DevicesFound(); }, std::max(TestWait::LimitMs(), 30000)))
            << "KT7 ready " << WalkSteps::ReadyKt7Receivers();
    }

    // The Device Manager's row whose report's subtitle starts with the text.
    CSummaryRow* DeviceRow(const QString& subtitle) const
    {
        CSummaryList* list = DeviceList();
        for (CSummaryRow* row : list ? list->Rows() : QVector<CSummaryRow*>()) {
            if (row->IsHeader() || !row->m_pSource || !row->m_nVisible)
                continue;
            QString title;
            QString shown;
            QStringList labels;
            QStringList values;
            if (row->m_pSource->GetReportEntry(row->m_nRowId, &title, &shown, &labels, &values) >= 0 &&
                shown.startsWith(subtitle))
                return row;
        }
        return nullptr;
    }

    // A double click on a device's row opens its status view.
    void OpenStatusView(const QString& subtitle)
    {
        CSummaryList* list = DeviceList();
        ASSERT_NE(list, nullptr);
        CSummaryRow* row = nullptr;
        ASSERT_TRUE(TestWait::Until([&] { return (row = DeviceRow(subtitle)) != nullptr; })) << qPrintable(subtitle);
        QTest::mouseDClick(list, Qt::LeftButton, {}, WalkSteps::SummaryRowPoint(list, row));
        QApplication::processEvents();
    }

    // A free range typed into the plot's bar at a step of the list.
    static void ChooseFreeRange(CScanGraphTool* plot, const QString& from, const QString& to, int step)
    {
        ScanBarWidget* bar = plot->ScanBar();
        const int none = bar->comboBoxBand->findText(QStringLiteral("None"));
        ASSERT_GE(none, 0);
        bar->comboBoxBand->setCurrentIndex(none);
        emit bar->comboBoxBand->activated(none);
        for (const auto& [edit, text] : {std::pair{bar->m_wndEditMin, from}, std::pair{bar->m_wndEditMax, to}}) {
            edit->setText(text);
            emit edit->editingFinished();
        }
        bar->comboBoxStepSize->setCurrentIndex(step);
        emit bar->comboBoxStepSize->activated(step);
    }

    // A click on the check box of a row of the RF history plot's list.
    static void Tick(CHistoryGraphTool* plot, int row) { WalkSteps::ClickListCheck(plot->List(), row); }

    // The entry of a menu of the menu bar by its text (ampersands left out).
    QAction* MenuEntry(const QString& menu, const QString& text) const
    {
        QMenu* found = m_window->findMenu(menu);
        for (QAction* action : found ? found->actions() : QList<QAction*>())
            if (action->text().remove(QLatin1Char('&')) == text)
                return action;
        ADD_FAILURE() << "no entry " << qPrintable(text) << " in " << qPrintable(menu);
        return nullptr;
    }

    // File > Exit, changes not saved; the program ends when its window goes.
    void Exit()
    {
        QAction* exit = MenuEntry(QStringLiteral("&File"), QStringLiteral("Exit"));
        ASSERT_NE(exit, nullptr);
        if (Host()->IsModified())
            m_prompt.PushButton(QMessageBox::No);
        exit->trigger();
        EXPECT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(TestWait::Until([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return m_window.isNull();
        }));
    }

    // No log line tells of a failure the user cannot see, and no band plan
    // was released more often (or less) than it was taken, whether or not its
    // holder logs the count.
    void ExpectCleanLog(const LogCapture& log) const
    {
        for (const QString& text : {QStringLiteral("Failed to create"), QStringLiteral("Failed to find the component"),
                                    QStringLiteral("Ambiguous shortcut"), QStringLiteral("count -")})
            EXPECT_TRUE(log.Lines().filter(text).isEmpty())
                << qPrintable(text) << ":\n" << qPrintable(log.Lines().filter(text).join(QLatin1Char('\n')));
        EXPECT_EQ(PlansStillCounted(), "");
    }

    // The state file names the serial port once.
    void ExpectOneConnectionInTheStateFile() const
    {
        const QByteArray state = ReadFile(DayFile(QStringLiteral("ZVT.xml")));
        EXPECT_EQ(state.count(",SIM1"), 1) << state.constData();
    }
};

class AWorkingDay : public WorkingDay
{
protected:
    AWorkingDay()
        : WorkingDay(true)
    {
    }
};

class TheNextStart : public WorkingDay
{
protected:
    TheNextStart()
        : WorkingDay(false)
    {
    }

    // ctest runs the day first; a run of the whole test program in another
    // order may come here before any day left its folder.
    void SetUp() override
    {
        WorkingDay::SetUp();
        if (!IsSkipped()
            && !(QFile::exists(DayFile(DayScene)) && QFile::exists(DayFile(QStringLiteral("ZVT.xml")))))
            GTEST_SKIP() << "starts from the folder a finished AWorkingDay leaves in ZARVO_WORKDAY_DIR: run that first";
    }
};
}

// The first run: a day's work from the first start to the exit.
TEST_F(AWorkingDay, ViewsSavedNewOpenedLiveThreeTimesAReceiverEditedHistoryRecorded)
{
    LogCapture log;
    const QString scene = DayFile(DayScene);

    SCOPED_TRACE("first start: SIM1 added, the connection dialog closed");
    ASSERT_NO_FATAL_FAILURE(StartWithSim1Kept());
    EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});

    {
        SCOPED_TRACE("open the views of the View menu");
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Frequency Plot")));
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add Waterfall Plot")));
        ASSERT_NO_FATAL_FAILURE(ChooseFromView(QStringLiteral("Add RF History Plot")));
        ASSERT_NO_FATAL_FAILURE(Show(QStringLiteral("Device Manager"), CLSID_SummaryTool));
        ASSERT_NO_FATAL_FAILURE(Show(QStringLiteral("Alert Manager"), CLSID_AlertTool));
        ASSERT_NO_FATAL_FAILURE(Show(QStringLiteral("Notes Manager"), CLSID_NotesTool));
        // The frequency plot on the G3 over a free range, the waterfall on the WR-1000.
        QList<CScanGraphTool*> plots = Views<CScanGraphTool>(CLSID_ScanGraphTool);
        ASSERT_EQ(plots.size(), 2);
        if (plots[0]->GetComponentInterface()->GetName() != QLatin1String("frequency"))
            std::swap(plots[0], plots[1]);
        ASSERT_NO_FATAL_FAILURE(WalkSteps::ChooseScanner(plots[0], QStringLiteral("WiNRADiO\u00AE-1(USB)")));
        ASSERT_NO_FATAL_FAILURE(ChooseFreeRange(plots[0], QStringLiteral("465"), QStringLiteral("480"), 1));
        ASSERT_NO_FATAL_FAILURE(WalkSteps::ChooseScanner(plots[1], QStringLiteral("WiNRADiO\u00AE-0(COM)")));
    }
    const std::string views = "Alert Manager AlertTool\nDevice Manager\nNotes Manager NotesTool\nRF history plot\n"
                              "scan plot frequency\nscan plot waterfall";
    const std::string plots = "frequency|WiNRADiO\u00AE-1(USB)|50.00 KHz|None||465.000|480.000\n"
                              "waterfall|WiNRADiO\u00AE-0(COM)|25.00 KHz|HJ: J|All|566.100 MHz|585.150 MHz";
    EXPECT_EQ(ViewList(), views);
    EXPECT_EQ(PlotSettings(), plots);

    {
        SCOPED_TRACE("save");
        m_prompt.PushFileName(scene);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        EXPECT_EQ(NewQuestions(), "save Save as...");
        ASSERT_TRUE(QFile::exists(scene));
    }
    {
        SCOPED_TRACE("new");
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        EXPECT_EQ(NewQuestions(), "");
        // The three managers stay with the program; the plots go with the scene.
        EXPECT_EQ(ViewList(), "Alert Manager AlertTool\nDevice Manager\nNotes Manager NotesTool");
        EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    }
    {
        SCOPED_TRACE("open");
        m_prompt.PushFileName(scene);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        EXPECT_EQ(NewQuestions(), "open Select Scene File to Open...");
        EXPECT_EQ(ViewList(), views);
        EXPECT_TRUE(TestWait::Until([&] { return PlotSettings() == plots; })) << PlotSettings();
        EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    }
    const std::string withStatusViews = "Alert Manager AlertTool\nDevice Manager\nKT7 status\nNotes Manager NotesTool\n"
                                        "RF history plot\nW6 status W6 Status Display\nscan plot frequency\n"
                                        "scan plot waterfall";
    for (int trip = 1; trip <= 3; ++trip) {
        SCOPED_TRACE(testing::Message() << "live and back, trip " << trip);
        ASSERT_NO_FATAL_FAILURE(GoLiveKeepingTheScene());
        if (trip == 1) {
            // The status views of a KT7 channel and a W6 receiver, from their rows.
            ASSERT_NO_FATAL_FAILURE(OpenStatusView(QStringLiteral("1-1 (")));
            ASSERT_NO_FATAL_FAILURE(OpenStatusView(Hub()->GetHardwareId(0)));
            EXPECT_EQ(ViewList(), withStatusViews);
        } else if (trip == 2) {
            // The W6 receiver renamed through its view's properties dialog.
            CW6Tool* view = Views<CW6Tool>(CLSID_W6Tool).value(0);
            ASSERT_NE(view, nullptr);
            CHB440Data* engine = Hub()->GetEngine();
            ASSERT_TRUE(TestWait::Until([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }));
            m_prompt.PushDialog([](QDialog* dialog) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("m_wndEditName"));
                auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okPB"));
                EXPECT_TRUE(name && ok);
                if (!name || !ok)
                    return int(QDialog::Rejected);
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("SOLO"));
                QTest::mouseClick(ok, Qt::LeftButton);
                return dialog->result();
            });
            QTest::keyClick(view, Qt::Key_Return);
            ASSERT_TRUE(m_prompt.AllAnswered());
            EXPECT_EQ(NewQuestions(), "dialog VOX1: RF Channel Properties");
            EXPECT_TRUE(TestWait::Until([&] {
                return engine->GetReceiverName(0) == QLatin1String("SOLO") && view->windowTitle() == QLatin1String("SOLO");
            })) << qPrintable(engine->GetReceiverName(0)) << " " << qPrintable(view->windowTitle());
        } else {
            // The RF history plot records two sources together.
            CHistoryGraphTool* plot = HistoryPlot();
            ASSERT_NE(plot, nullptr);
            // The KT7 channels head the list once their receivers have
            // reported their values again.
            const auto firstTwo = [plot] {
                QStringList names;
                for (const TunableListEntry& entry : plot->List()->GetEntries().mid(0, 2))
                    names << entry.name;
                names.sort();
                return names.join(QLatin1Char('|')).toStdString();
            };
            ASSERT_TRUE(TestWait::Until([&] { return firstTwo() == "Guitar|Lead Vox"; })) << firstTwo();
            CTunableListBox* list = plot->List();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            for (int row : {0, 1})
                ASSERT_NO_FATAL_FAILURE(Tick(plot, row));
            ASSERT_TRUE(plot->IsCombinedMode());
            ASSERT_EQ(plot->CombinedSource().GetSources().size(), 2);
            QTest::mouseClick(plot->findChild<QToolButton*>(QStringLiteral("buttonStart")), Qt::LeftButton);
            ASSERT_NE(plot->CurrentSource(), nullptr);
            EXPECT_EQ(plot->CurrentSource()->GetRecordingState(), HistoryRecording);
            EXPECT_TRUE(TestWait::Until([plot] {
                QVector<qint64> times;
                QVector<float> values;
                QString label;
                plot->CurrentSource()->GetSamples(0, 0, 0, 0, &times, &values, &label);
                return times.size() >= 3;
            }));
            EXPECT_TRUE(TestWait::Until([this] { return Ticked() == "Guitar|Lead Vox"; })) << Ticked();
        }
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_EQ(ViewList(), withStatusViews);
        EXPECT_EQ(PlotSettings(), plots);
        EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    }
    {
        SCOPED_TRACE("saved, opened, live and back within a second");
        // Before the receivers have reported anything: the scene keeps the
        // KT7 values it was saved with.
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        EXPECT_EQ(NewQuestions(), "");
        const std::string values = DeviceValues();
        ASSERT_NE(values.find("Lead Vox"), std::string::npos) << values;
        m_prompt.PushFileName(scene);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        EXPECT_EQ(NewQuestions(), "open Select Scene File to Open...");
        m_prompt.PushDialog(WalkSteps::CopySceneToHardware);
        ASSERT_NO_FATAL_FAILURE(GoLive());
        EXPECT_EQ(NewQuestions(), "dialog Going To Live Mode");
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_EQ(DeviceValues(), values);
        // Live until the devices are found: the plot ticks the scene's channels.
        ASSERT_NO_FATAL_FAILURE(GoLiveKeepingTheScene());
        EXPECT_TRUE(TestWait::Until([this] { return Ticked() == "Guitar|Lead Vox"; })) << Ticked();
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        EXPECT_EQ(DeviceValues(), values);
    }
    {
        SCOPED_TRACE("save and exit");
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        EXPECT_EQ(NewQuestions(), "");
        EXPECT_FALSE(Host()->IsModified());
        EXPECT_EQ(Ticked(), "Guitar|Lead Vox");
        ASSERT_NO_FATAL_FAILURE(Exit());
    }
    ExpectOneConnectionInTheStateFile();
    ExpectCleanLog(log);
}

// The second run: the program starts from what the day left.
TEST_F(TheNextStart, FindsTheSceneConnectionsAndViewsAsLeft)
{
    LogCapture log;
    // The connection is remembered: no dialog at start.
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    {
        SCOPED_TRACE("the day's scene, the newest of the recent files");
        QAction* recent = MenuEntry(QStringLiteral("&File"), QStringLiteral("1 ") + DayScene);
        ASSERT_NE(recent, nullptr);
        recent->trigger();
        QApplication::processEvents();
        EXPECT_EQ(NewQuestions(), "");
        EXPECT_EQ(ViewList(), "Alert Manager AlertTool\nDevice Manager\nKT7 status\nNotes Manager NotesTool\n"
                              "RF history plot\nW6 status W6 Status Display\nscan plot frequency\n"
                              "scan plot waterfall");
        EXPECT_TRUE(TestWait::Until([this] {
            return PlotSettings() == "frequency|WiNRADiO\u00AE-1(USB)|50.00 KHz|None||465.000|480.000\n"
                                     "waterfall|WiNRADiO\u00AE-0(COM)|25.00 KHz|HJ: J|All|566.100 MHz|585.150 MHz";
        })) << PlotSettings();
        EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    }
    {
        SCOPED_TRACE("live");
        ASSERT_NO_FATAL_FAILURE(GoLiveKeepingTheScene());
        // The scene's receiver name went to the receiver; the RF history plot
        // ticks the sources it showed.
        EXPECT_TRUE(TestWait::Until([this] { return Hub()->GetEngine()->GetReceiverName(0) == QLatin1String("SOLO"); }));
        EXPECT_TRUE(TestWait::Until([this] { return Ticked() == "Guitar|Lead Vox"; })) << Ticked();
        CHistoryGraphTool* plot = HistoryPlot();
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(plot->IsCombinedMode());
        // Only the demo's two W6 transmitters, whose batteries run low, raise alerts.
        EXPECT_TRUE(TestWait::Until([this] { return Alerts() == "SOLO: Low Battery\nVOX2: Low Battery"; })) << Alerts();
        EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    }
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    ASSERT_NO_FATAL_FAILURE(Exit());
    ExpectOneConnectionInTheStateFile();
    ExpectCleanLog(log);
}

namespace
{
// The demo's KT7 receivers over trips to live mode cut short or with a
// receiver gone: what the scene saved says of them.
class Kt7SceneDay : public Workday
{
protected:
    static CCalvexTool* Kt7(int hardwareId) { return WalkSteps::Kt7Receiver(hardwareId); }

    // Each KT7 channel's "<hardware id>-<channel> <name> <kHz>", as the scene holds it.
    static std::string Kt7Values()
    {
        QStringList lines = Kt7ChannelLines(false);
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // The demo's network, with receivers that leave the GETs of names unanswered.
    static QByteArray DemoNetwork(const QStringList& ignoredGets = {})
    {
        QJsonObject world = QJsonDocument::fromJson(ReadFile(DemoDir + QStringLiteral("/ravik.json"))).object();
        QJsonArray receivers;
        for (QJsonValue receiver : world.value(QStringLiteral("receivers")).toArray()) {
            QJsonObject object = receiver.toObject();
            object.insert(QStringLiteral("ignoreGets"), QJsonArray::fromStringList(ignoredGets));
            receivers.append(object);
        }
        world.insert(QStringLiteral("receivers"), receivers);
        return QJsonDocument(world).toJson();
    }

    // The SET lines a receiver got in this trip to live mode.
    QStringList SetLines(int hardwareId) const
    {
        return m_daemon.ReceivedLines(hardwareId).filter(QRegularExpression(QStringLiteral("^SET ")));
    }

    // Live until both KT7s are ready, and back: the scene has them, saved as path.
    void FindTheKt7sAndSave(const QString& path)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(GoLive());
        ASSERT_TRUE(TestWait::Until([] { return WalkSteps::ReadyKt7Receivers() == 2; }, Kt7WaitMs()));
        ASSERT_NO_FATAL_FAILURE(GoDesign());
        m_prompt.PushFileName(path);
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        ASSERT_TRUE(m_prompt.AllAnswered());
    }

    // A KT7 channel tuned as the coordination wizard's programming page tunes
    // it: through the channel's tunable, to a frequency or a group and channel.
    static void Tune(int hardwareId, int channel, int kHz, const QString& group = {}, const QString& number = {})
    {
        CCalvexTool* tool = Kt7(hardwareId);
        ASSERT_NE(tool, nullptr) << hardwareId;
        auto* tunable = dynamic_cast<ITunable*>(
            tool->GetComponentInterface()->Connect(nullptr, IID_ITunable, QString::number(channel)));
        ASSERT_NE(tunable, nullptr);
        tunable->Tune(kHz, group, number);
        --tunable->m_nRefCount;
    }

    // Saved, New, and the file opened again: what the file holds.
    std::string SavedAndReopened(const QString& path)
    {
        EXPECT_NO_FATAL_FAILURE(Press(Qt::Key_S));
        EXPECT_NO_FATAL_FAILURE(Press(Qt::Key_N));
        m_prompt.PushFileName(path);
        EXPECT_NO_FATAL_FAILURE(Press(Qt::Key_O));
        EXPECT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        return Kt7Values();
    }
};
}

// The KT7s' frequencies chosen in design mode (tuned as the wizard's
// programming page tunes them), then a trip to live mode with "Copy Scene to
// Hardware" cut short after the receivers reported their own values and
// before the scene's went to them: a property the receivers leave unanswered
// holds that moment open. The scene saved then keeps its values, and a trip
// long enough to program puts them on the receivers.
TEST_F(Kt7SceneDay, AReturnToDesignBeforeTheKt7sAreProgrammedKeepsTheScenesValues)
{
    const QString path = m_dir.filePath(QStringLiteral("coordinated.scn"));
    ASSERT_NO_FATAL_FAILURE(FindTheKt7sAndSave(path));
    const struct
    {
        int hardwareId;
        int channel;
        int kHz;
    } chosen[] = {{1, 0, 495150}, {1, 1, 518775}, {2, 0, 589750}};
    for (const auto& c : chosen)
        ASSERT_NO_FATAL_FAILURE(Tune(c.hardwareId, c.channel, c.kHz));
    ASSERT_TRUE(Host()->IsModified());
    const std::string scene = Kt7Values();
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));

    m_daemon.WriteWorld(DemoNetwork({QStringLiteral("AUDIO_GAIN")}));
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    // The receivers' own frequencies reported, nothing sent to them yet.
    const auto reported = [this](int hardwareId, int channel) {
        CCalvexTool* tool = Kt7(hardwareId);
        if (!tool)
            return false;
        QMutexLocker locker(tool->GetMutex());
        return tool->IsAttached() && tool->GetReportedStore().Has(QStringLiteral("FREQUENCY"), channel);
    };
    ASSERT_TRUE(TestWait::Until([&] { return reported(1, 0) && reported(1, 1) && reported(2, 0); }, Kt7WaitMs()));
    ASSERT_NE(Kt7Values(), scene) << "the receivers already hold the scene's values";
    EXPECT_EQ(SetLines(1), QStringList());
    EXPECT_EQ(SetLines(2), QStringList());
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(Kt7Values(), scene);
    EXPECT_EQ(SavedAndReopened(path), scene);

    // Long enough to program: the receivers take the scene's values.
    m_daemon.WriteWorld(DemoNetwork());
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    EXPECT_TRUE(TestWait::Until([&] {
        return SetLines(1).contains(QStringLiteral("SET 1 FREQUENCY 495150"))
               && SetLines(1).contains(QStringLiteral("SET 2 FREQUENCY 518775"))
               && SetLines(2).contains(QStringLiteral("SET 1 FREQUENCY 589750"));
    }, Kt7WaitMs())) << qPrintable((SetLines(1) + SetLines(2)).join(QLatin1Char('\n')));
    EXPECT_TRUE(TestWait::Until([&] { return Kt7Values() == scene; }, Kt7WaitMs())) << Kt7Values();
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(SavedAndReopened(path), scene);
}

// A KT7 taken off the network while live: its rows lose their values, but
// the scene saved in design mode keeps its channels; when it is back, with
// other values set on its front panel meanwhile, "Copy Scene to Hardware"
// puts the scene's on it.
TEST_F(Kt7SceneDay, AKt7TakenOffTheNetworkWhileLiveKeepsItsChannelsInTheScene)
{
    const QString path = m_dir.filePath(QStringLiteral("receivers.scn"));
    ASSERT_NO_FATAL_FAILURE(FindTheKt7sAndSave(path));
    const std::string scene = Kt7Values();
    ASSERT_NE(scene.find("2-1 Host"), std::string::npos) << scene;

    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    ASSERT_TRUE(TestWait::Until([] { return WalkSteps::ReadyKt7Receivers() == 2; }, Kt7WaitMs()));
    ASSERT_TRUE(m_daemon.Control(QStringLiteral("remove 2")).startsWith(QLatin1String("OK")));
    CCalvexTool* host = Kt7(2);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(TestWait::Until([host] {
        QMutexLocker locker(host->GetMutex());
        return !host->IsAttached() && host->GetChannelInfo(0).frequency == 0;
    }));
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(Kt7Values(), scene);
    EXPECT_EQ(SavedAndReopened(path), scene);

    // Renamed and retuned on its front panel while away.
    QJsonObject world = QJsonDocument::fromJson(DemoNetwork()).object();
    QJsonArray receivers = world.value(QStringLiteral("receivers")).toArray();
    QJsonObject single = receivers.at(1).toObject();
    single.insert(QStringLiteral("channels"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Emcee")},
                                                                     {QStringLiteral("GROUP_CHAN"), QStringLiteral("2 4")}}});
    receivers.replace(1, single);
    world.insert(QStringLiteral("receivers"), receivers);
    m_daemon.WriteWorld(QJsonDocument(world).toJson());
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    EXPECT_TRUE(TestWait::Until([&] {
        return SetLines(2).contains(QStringLiteral("SET 1 CHAN_NAME Host"))
               && !SetLines(2).filter(QRegularExpression(QStringLiteral("^SET 1 FREQUENCY "))).isEmpty();
    }, Kt7WaitMs())) << qPrintable(SetLines(2).join(QLatin1Char('\n')));
    EXPECT_TRUE(TestWait::Until([&] { return Kt7Values() == scene; }, Kt7WaitMs())) << Kt7Values();
}

// The wizard's way of tuning (the channel's tunable) used on a KT7 that is off
// the network: when it is back, later than the program goes on sending a
// setting (20 s), it is tuned as told, and the scene saved then keeps it.
TEST_F(Kt7SceneDay, AKt7TunedWhileOffTheNetworkGetsTheTuneWhenBackLater)
{
    const QString path = m_dir.filePath(QStringLiteral("away.scn"));
    ASSERT_NO_FATAL_FAILURE(FindTheKt7sAndSave(path));
    const std::string scene = Kt7Values();
    const std::string before = "2-1 Host 536200";
    ASSERT_NE(scene.find(before), std::string::npos) << scene;

    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    ASSERT_TRUE(TestWait::Until([] { return WalkSteps::ReadyKt7Receivers() == 2; }, Kt7WaitMs()));
    CCalvexTool* host = Kt7(2);
    ASSERT_NE(host, nullptr);
    const auto attached = [host] {
        QMutexLocker locker(host->GetMutex());
        return host->IsAttached();
    };
    ASSERT_TRUE(m_daemon.Control(QStringLiteral("remove 2")).startsWith(QLatin1String("OK")));
    ASSERT_TRUE(TestWait::Until([&] { return !attached(); }, Kt7WaitMs()));

    // Group 05, channel 05 of band B.
    const int kHz = 564625;
    ASSERT_NO_FATAL_FAILURE(Tune(2, 0, kHz, QStringLiteral("05"), QStringLiteral("05")));
    const CTimeStamp tuned = CTimeStamp::Now();
    // Away for longer than the program sends a setting again, by its clock.
    ASSERT_TRUE(TestWait::Until([&] { return tuned.ElapsedMs() > CCalvexTool::SetAbandonMs + 1000; },
                                CCalvexTool::SetAbandonMs + Kt7WaitMs()));
    ASSERT_TRUE(m_daemon.Control(QStringLiteral("rejoin 2")).startsWith(QLatin1String("OK")));
    EXPECT_TRUE(TestWait::Until([&] {
        QMutexLocker locker(host->GetMutex());
        return attached() && host->GetReportedStore().GetGroup(0) == 5 && host->GetChannelInfo(0).frequency == kHz;
    }, Kt7WaitMs())) << qPrintable(SetLines(2).join(QLatin1Char('\n')));
    EXPECT_TRUE(SetLines(2).contains(QStringLiteral("SET 1 GROUP_CHAN 5 5"))) << qPrintable(SetLines(2).join(QLatin1Char('\n')));

    ASSERT_NO_FATAL_FAILURE(GoDesign());
    std::string expected = scene;
    expected.replace(expected.find(before), before.size(), "2-1 Host " + std::to_string(kHz));
    EXPECT_EQ(Kt7Values(), expected);
    EXPECT_EQ(SavedAndReopened(path), expected);
}

// A KT7 that takes none of the scene's settings ("Copy Scene to Hardware")
// past the 20 s in which the program sends them again: its "Failed to
// program" alert stays up, and the scene saved then keeps the plan, not the
// receiver's old frequencies. On the next trip, the receiver taking settings
// again, "Copy Scene to Hardware" puts the plan on it.
TEST_F(Kt7SceneDay, AKt7ThatIgnoresTheScenesSettingsKeepsItsAlertAndThePlan)
{
    const QString path = m_dir.filePath(QStringLiteral("plan.scn"));
    ASSERT_NO_FATAL_FAILURE(FindTheKt7sAndSave(path));
    ASSERT_NO_FATAL_FAILURE(Tune(1, 0, 496450));
    ASSERT_NO_FATAL_FAILURE(Tune(1, 1, 497275));
    const std::string plan = Kt7Values();
    ASSERT_NE(plan.find("1-1 Lead Vox 496450"), std::string::npos) << plan;
    ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_S));

    // A property the receivers leave unanswered holds the programming back
    // until the receiver ignores settings.
    m_daemon.WriteWorld(DemoNetwork({QStringLiteral("AUDIO_GAIN")}));
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    ASSERT_TRUE(TestWait::Until(
        [this] { return m_daemon.Control(QStringLiteral("knob 1 ignore-set on")).startsWith(QLatin1String("OK")); },
        Kt7WaitMs()));
    ASSERT_EQ(SetLines(1), QStringList()) << "the receiver was sent settings before it ignored them";
    const auto sentThePlan = [this] {
        return SetLines(1).contains(QStringLiteral("SET 1 FREQUENCY 496450"))
               && SetLines(1).contains(QStringLiteral("SET 2 FREQUENCY 497275"));
    };
    ASSERT_TRUE(TestWait::Until(sentThePlan, Kt7WaitMs())) << qPrintable(SetLines(1).join(QLatin1Char('\n')));
    // The receiver's tool, also after the scene was opened again.
    const auto failed = [] {
        CCalvexTool* tool = Kt7(1);
        if (!tool)
            return false;
        for (const CAlertInfo& alert : tool->GetAlertSource()->GetAlerts())
            if (alert.m_strText == QLatin1String("KT7 1: Failed to program"))
                return true;
        return false;
    };
    ASSERT_TRUE(TestWait::Until(failed, Kt7WaitMs()));
    CCalvexTool* one = Kt7(1);
    // The settings are given up on; the alert stays up all the while.
    bool dropped = false;
    EXPECT_TRUE(TestWait::Until([&] {
        QMutexLocker locker(one->GetMutex());
        dropped = dropped || !failed();
        const QList<CCalvexRequest>& requests = one->GetRequests();
        return !one->GetAbandonedSets().isEmpty()
               && std::none_of(requests.cbegin(), requests.cend(), [](const CCalvexRequest& request) {
                      return request.tokens.value(0) == QLatin1String("SET");
                  });
    }, CCalvexTool::SetAbandonMs + Kt7WaitMs()));
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(failed());

    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(Kt7Values(), plan);
    EXPECT_EQ(SavedAndReopened(path), plan);

    // The next trip, with a receiver that takes settings.
    m_daemon.WriteWorld(DemoNetwork());
    ASSERT_NO_FATAL_FAILURE(GoLiveCopyingTheScene());
    EXPECT_TRUE(TestWait::Until(sentThePlan, Kt7WaitMs())) << qPrintable(SetLines(1).join(QLatin1Char('\n')));
    EXPECT_TRUE(TestWait::Until([&] { return Kt7Values() == plan; }, Kt7WaitMs())) << Kt7Values();
    EXPECT_TRUE(TestWait::Until([&] { return !failed(); }, Kt7WaitMs()));
    ASSERT_NO_FATAL_FAILURE(GoDesign());
    EXPECT_EQ(SavedAndReopened(path), plan);
}
