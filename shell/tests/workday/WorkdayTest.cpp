// A working day over the whole program: the real main window with every
// linked-in plug-in on the demo worlds (the simulated daemon the program
// starts itself, the serial hub on SIM1, the WiNRADiO stand-ins), driven as a
// user repeats it all day: shortcuts, plots opened and closed, New, Open,
// trips to live mode and back. Every dialog is answered by the script; waits
// for real-time events are bounded by ZARVO_TEST_WAIT_MS (TestWait).
#include "CCalvexTool.h"
#include "CComponentDescription.h"
#include "CScanGraphTool.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "Framework.h"
#include "GuidText.h"
#include "HB440Ids.h"
#include "IBandManager.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "RavikAutostart.h"
#include "ScanBarWidget.h"
#include "ScriptedPrompt.h"
#include "SimSerialControl.h"
#include "TestWait.h"
#include "WinRadioIds.h"
#include "ZarvoDockWidget.h"
#include "ZarvoPaths.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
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
        m_window = new MainWindow;
        m_window->move(40, 30);
        m_window->resize(720, 520);
        QSignalSpy loaded(Host(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(TestWait::LimitMs()));
        ASSERT_TRUE(m_prompt.AllAnswered());
        NewQuestions();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    void AddFirstPort(QDialog* dialog)
    {
        dialog->show();
        m_prompt.PushDialog([](QDialog* ports) {
            auto* list = ports->findChild<QListWidget*>(QStringLiteral("m_listBox"));
            if (!list)
                return int(QDialog::Rejected);
            list->setCurrentRow(0);
            QTest::mouseClick(ports->findChild<QPushButton*>(QStringLiteral("m_btnOk")), Qt::LeftButton);
            return ports->result();
        });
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

    QTemporaryDir m_dir;
    RavikAutostart m_daemon;
    SimSerialControl m_serial;
    ScriptedPrompt m_prompt;
    QPointer<MainWindow> m_window;
    int m_nSeen = 0;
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
