// The walk through the device, scan and history views: the real main window
// and framework with every linked-in plug-in, on the simulated serial port
// world (a hub with three W6 receivers on SIM1, a loopback on SIM2) and one
// simulated G3 WiNRADiO, driven through menus, widgets and dialogs as a user
// would, every dialog answered by the script. Waits for real-time events are
// bounded by ZARVO_TEST_WAIT_MS (TestWait).
#include "CHB440Data.h"
#include "CHistoryFileTool.h"
#include "CHistoryGraphTool.h"
#include "CScanGraphTool.h"
#include "CW6Tool.h"
#include "CScanGraphToolEntry.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CNotesTool.h"
#include "CScanFileTool.h"
#include "NotesListView.h"
#include "NotesTextEdit.h"
#include "CHB440Tool.h"
#include "Framework.h"
#include "HB440Ids.h"
#include "IBandManager.h"
#include "KelmoratPages.h"
#include "IAlertSource.h"
#include "IFileObject.h"
#include "InterfaceIds.h"
#include "IHistorySource.h"
#include "IScanner.h"
#include "ScanBarWidget.h"
#include "ScanSetup.h"
#include "W6Ids.h"
#include "WinRadioIds.h"
#include "ISummarySource.h"
#include "MainWindow.h"
#include "RavikInteractor.h"
#include "ScriptedPrompt.h"
#include "SerialLinkIds.h"
#include "SimSerialControl.h"
#include "TestWait.h"
#include "WalkSteps.h"
#include "ZarvoPaths.h"

#include "AlertListWidgetItem.h"
#include "CSummaryList.h"
#include "CSummaryTool.h"
#include "PdfText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QWizard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The serial link library that SimSerialControl loads; the fixture checks IsLoaded and reports
// ErrorString if loading fails.
const QString SerialStub = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// Names as the hub reports them: eight characters, upper case.
const QString Receiver0 = QStringLiteral("LEAD");
const QString Receiver1 = QStringLiteral("BASS");
const QString Receiver2 = QStringLiteral("DRUMS");

// Builds the serial world written through m_control. SIM1 carries a hub device whose hub at
// address 1 holds three receivers on channels 0-2, all in band L1 with group code 0 and channel
// codes 0, 5 and 9, and a spectrum whose strongest carrier is at 470.1 MHz (-52 dB). SIM2 is a
// loopback. The single multi-argument arg() call fills %1 with the band directory and %2-%4 with
// the three names in one pass.
QByteArray SerialWorld()
{
    const QString bands = QStringLiteral(ZARVO_BIN_DIR "/Bands");
    return QStringLiteral(R"({"ports": [
        {"name": "SIM1", "device": "hub", "bandDirectory": "%1",
         "spectrum": {"noiseFloor": -104, "carriers": [
             {"mhz": 470.1, "dB": -52}, {"mhz": 471.0, "dB": -63}, {"mhz": 472.05, "dB": -70}]},
         "hubs": [{"address": 1, "type": "HB440", "receivers": [
             {"channel": 0, "name": "%2", "band": "L1", "groupCode": 0, "channelCode": 0},
             {"channel": 1, "name": "%3", "band": "L1", "groupCode": 0, "channelCode": 5},
             {"channel": 2, "name": "%4", "band": "L1", "groupCode": 0, "channelCode": 9}]}]},
        {"name": "SIM2", "device": "loopback"}]})")
        .arg(bands, Receiver0, Receiver1, Receiver2)
        .toUtf8();
}

// One G3 receiver; with the older series too, the demo world's pair.
QByteArray WinRadioWorld(bool withWr1000 = false)
{
    // The world read through ZARVO_SIM_WINRADIO: a spectrum with one carrier at 470.5 MHz, level
    // -42 and 60 kHz wide, which SweepWinRadio expects as the loudest point, and one entry in the
    // "g3" list.
    QJsonObject world{
        {"latencyMs", 1},
        {"spectrum", QJsonObject{{"noiseFloor", -110},
                                 {"seed", 5},
                                 {"carriers", QJsonArray{QJsonObject{{"mhz", 470.5}, {"level", -42}, {"widthKHz", 60}}}}}},
        {"g3", QJsonArray{QJsonObject{{"serial", "G3W-000035"}}}}};
    // Only the second test asks for the "wr1000" object, so that two scanners of this kind are
    // offered.
    if (withWr1000)
        world.insert(QStringLiteral("wr1000"), QJsonObject{{"R", 200}});
    return QJsonDocument(world).toJson();
}

class DeviceWalk : public ::testing::Test
{
protected:
    // m_dir is declared before m_control, so the temporary folder already exists when the world
    // file path is taken from it; the members must keep that order. The checks here are EXPECTs,
    // so a failing step does not stop the rest of the setup.
    DeviceWalk()
        : m_control(SerialStub, m_dir.filePath(QStringLiteral("serial.json")))
    {
        // Set here and cleared in the destructor, so the -no-ravik-autostart command line holds
        // only while a test runs.
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
        EXPECT_TRUE(m_control.IsLoaded()) << qPrintable(m_control.ErrorString());
        EXPECT_TRUE(m_control.WriteWorld(SerialWorld()));
        QFile winradio(m_dir.filePath(QStringLiteral("winradio.json")));
        EXPECT_TRUE(winradio.open(QIODevice::WriteOnly) && winradio.write(WinRadioWorld()) > 0);
        winradio.close();
        // The variables are set before Start creates the main window; the destructor unsets all
        // three.
        qputenv("ZARVO_SIM_WINRADIO", winradio.fileName().toUtf8());
        // One G3 receiver: the library of the older series is not there.
        qputenv("ZARVO_WRAPI_LIBRARY", QByteArray(WINRADIO_SIM_DIR "/missing/libwrapi32.so"));
        // The second test overrides the older series' library path before it calls Start.
        qputenv("ZARVO_WRG3_LIBRARY", QByteArray(WINRADIO_SIM_DIR "/libwrg305api.so"));

        // The engine and the shipped data; the program's own files in our folder.
        const QDir built(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
        // The shipped compatibility files are copied into m_dir and the settings point at the
        // copies, while the band directory stays the build's own.
        QDir().mkpath(Path(QStringLiteral("Compatibility")));
        for (const QString& name : built.entryList(QDir::Files))
            QFile::copy(built.filePath(name), Path(QStringLiteral("Compatibility/") + name));
        QSettings settings;
        settings.setValue(QStringLiteral("Compatibility Directory"), Path(QStringLiteral("Compatibility")));
        settings.setValue(QStringLiteral("Band Directory"), QStringLiteral(ZARVO_BIN_DIR "/Bands"));
        QDir().mkpath(Path(QStringLiteral("program")));
        // The program's writable folder; the tests later read program/ZVT.xml from it after Close.
        ZarvoPaths::SetWritableDirectory(Path(QStringLiteral("program")));
    }

    // Close runs first, so the main window is gone before the writable folder, command line and
    // environment are reset under it.
    ~DeviceWalk() override
    {
        Close();
        ZarvoPaths::SetWritableDirectory(QString());
        RavikInteractor::SetCommandLine({});
        for (const char* name : {"ZARVO_SIM_WINRADIO", "ZARVO_WRAPI_LIBRARY", "ZARVO_WRG3_LIBRARY"})
            qunsetenv(name);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the program; the plug-ins load from the event loop.
    void Start()
    {
        // The spy is attached before the event loop gets a turn, which is where the plug-ins load.
        // The count check covers an emission that already happened, and the wait is bounded by
        // TestWait::LimitMs.
        m_window = new MainWindow;
        QSignalSpy loaded(m_window->GetFramework(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(TestWait::LimitMs()));
        m_window->show();
        QApplication::processEvents();
    }

    void Close()
    {
        // Deleting through a null QPointer does nothing, and the QPointer nulls itself once the
        // window is deleted, so Close may run twice: after SaveNewAndReopen and again in the
        // destructor. Flushing DeferredDelete then removes objects scheduled with deleteLater
        // during teardown.
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Framework* Host() const { return m_window->GetFramework(); }

    // The entry of a menu of the menu bar (sub-menus searched too), by its
    // text without the ampersands.
    QAction* MenuAction(const QString& menu, const QString& text) const
    {
        // Ampersands mark mnemonics in Qt menu texts; removing them lets "&File" match "File". The
        // parameter is taken by value, so remove works on a copy.
        const auto plain = [](QString shown) { return shown.remove(QLatin1Char('&')); };
        // A std::function rather than auto, because the lambda calls itself to descend into
        // sub-menus. The search is depth-first, and the first match in menu order wins.
        std::function<QAction*(QMenu*)> search = [&](QMenu* in) -> QAction* {
            for (QAction* action : in->actions()) {
                if (plain(action->text()) == text)
                    return action;
                if (action->menu())
                    if (QAction* found = search(action->menu()))
                        return found;
            }
            return nullptr;
        };
        // An empty menu name searches every top-level menu, in menu-bar order.
        for (QAction* top : m_window->menuBar()->actions())
            if (top->menu() && (menu.isEmpty() || plain(top->text()) == menu))
                if (QAction* found = search(top->menu()))
                    return found;
        // ADD_FAILURE records the missing entry without ending the test; the caller receives
        // nullptr.
        ADD_FAILURE() << "no menu entry " << qPrintable(menu) << " > " << qPrintable(text);
        return nullptr;
    }

    static bool Wait(const std::function<bool()>& condition) { return TestWait::Until(condition); }

    template <class T>
    static T* Child(QWidget* parent, const char* name)
    {
        // findChild searches all descendants by object name. A missing widget is reported by its
        // name, but nullptr is still returned.
        T* widget = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The alert texts the Alert Manager lists.
    QStringList Alerts() const
    {
        QStringList texts;
        // Header items and suppressed alerts are left out, so only the titles of active alerts
        // count.
        for (AlertListWidgetItem* item : m_window->findChildren<AlertListWidgetItem*>())
            if (!item->IsHeader() && !item->IsSuppressed())
                texts.append(item->Title());
        return texts;
    }

    // The serial connections of the scene, by port.
    QStringList LinkNames() const { return WalkSteps::SerialLinkNames(Host()); }

    CSummaryList* DeviceManager() const { return m_window->findChild<CSummaryList*>(); }

    // The Device Manager's rows of sources with the subtitles its report
    // gives them.
    QList<QPair<CSummaryRow*, QString>> ListedRows() const
    {
        // A row is kept only if it is not a header, has a source, is visible, and its source's
        // GetReportEntry returns a non-negative result. Only the subtitle is kept for matching; a
        // receiver row reads as hardware id followed by the name in parentheses.
        QList<QPair<CSummaryRow*, QString>> rows;
        CSummaryList* list = DeviceManager();
        if (!list)
            return rows;
        for (CSummaryRow* row : list->Rows()) {
            if (row->IsHeader() || !row->m_pSource || !row->m_nVisible)
                continue;
            QString title;
            QString subtitle;
            QStringList labels;
            QStringList values;
            if (row->m_pSource->GetReportEntry(row->m_nRowId, &title, &subtitle, &labels, &values) >= 0)
                rows.append({row, subtitle});
        }
        return rows;
    }

    QStringList DeviceRows() const
    {
        QStringList subtitles;
        for (const auto& row : ListedRows())
            subtitles << row.second;
        return subtitles;
    }

    CHB440Tool* Hub(const QString& name) const
    {
        // Looked up by class id and the name "1"; the dynamic_cast yields nullptr when the
        // component's widget is not a CHB440Tool.
        IZarvoComponent* component = Host()->FindComponent(CLSID_HB440Tool, name, false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    bool Online(int channel, const QString& name) const
    {
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        // Both conditions must hold: the receiver must be online and the hub must report the
        // expected name, so after a rename only the new name counts.
        return hub && hub->GetEngine()->IsReceiverOnline(channel) && hub->GetEngine()->GetReceiverName(channel) == name;
    }

    // The hub tool offers a receiver (its properties, plots, scans, notes)
    // only while it reports it online; that lapses while the event loop
    // stands for a few seconds (the link polls from it), as it does while a
    // report prints on a busy machine.
    void WaitUntilOnline()
    {
        // An ASSERT inside a helper only returns from that helper; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(Wait([&] { return Online(m_channel, m_names[m_channel]); })) << qPrintable(m_names[m_channel]);
    }

    // A receiver of the simulated hub as the simulator holds it.
    QJsonObject SimReceiver(int channel)
    {
        // Walks the simulator's SIM1 port state through device, then hubs, then receivers, and
        // returns the first receiver on the channel. An empty object comes back when none matches,
        // so checks against it fail and a surrounding Wait retries.
        const QJsonArray hubs =
            m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("device")).toObject().value(QStringLiteral("hubs")).toArray();
        for (const QJsonValue& hub : hubs)
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                if (receiver.toObject().value(QStringLiteral("channel")).toInt() == channel)
                    return receiver.toObject();
        return {};
    }

    // The Device Manager's row of a receiver of the hub.
    CSummaryRow* ReceiverRow(int channel) const
    {
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        if (!hub)
            return nullptr;
        const QString id = hub->GetHardwareId(channel);
        // Matches either the whole subtitle or the id followed by a space, so an id such as A-1
        // cannot match a row whose id is A-10.
        for (const auto& row : ListedRows())
            if (row.second == id || row.second.startsWith(id + QLatin1Char(' ')))
                return row.first;
        return nullptr;
    }

    // A point inside the receiver's row, away from its flyout handle; the
    // list scrolls the row into view first.
    QPoint RowPoint(int channel) const
    {
        CSummaryList* list = DeviceManager();
        CSummaryRow* row = ReceiverRow(channel);
        // A null point means the list or the row was not found; callers assert on isNull.
        if (!list || !row)
            return QPoint();
        return WalkSteps::SummaryRowPoint(list, row);
    }

    void SelectReceiverRow(int channel)
    {
        const QPoint point = RowPoint(channel);
        ASSERT_FALSE(point.isNull());
        QTest::mouseClick(DeviceManager(), Qt::LeftButton, {}, point);
        // The row is looked up again after the click and must now be selected.
        ASSERT_TRUE(ReceiverRow(channel)->m_bSelected);
    }

    // Right click on the receiver's row and the entry of its menu.
    void ChooseFromRowMenu(int channel, const QString& text)
    {
        const QPoint point = RowPoint(channel);
        ASSERT_FALSE(point.isNull()) << channel;
        // The right click opens the row's context menu as the active popup. Its actions are read,
        // then the menu is closed before the chosen action is triggered, so the action does not
        // run under an open popup.
        QTest::mouseClick(DeviceManager(), Qt::RightButton, {}, point);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        QStringList offered;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == text)
                chosen = action;
        }
        menu->close();
        // The failure message lists every offered text, joined by |.
        ASSERT_NE(chosen, nullptr) << qPrintable(offered.join(QLatin1Char('|')));
        chosen->trigger();
        QApplication::processEvents();
    }

    template <class T>
    QList<T*> Tools(const GUID& classId) const
    {
        return WalkSteps::Widgets<T>(Host(), classId);
    }

    // A dialog's button by its text.
    static QAbstractButton* Button(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text().remove(QLatin1Char('&')) == text)
                return button;
        ADD_FAILURE() << "no button " << qPrintable(text);
        return nullptr;
    }

    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_LT(index, combo->count());
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted by hand to act as a user pick.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    static void ChooseText(QComboBox* combo, const QString& text)
    {
        ASSERT_NE(combo, nullptr);
        // findText matches exactly and case-sensitively by default; a result of -1 fails the
        // assert.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        Choose(combo, index);
    }

    static bool FileWritten(const QString& path)
    {
        // QFileInfo reports size 0 for a missing file, so this waits until the file both exists
        // and has content.
        return Wait([&] { return QFileInfo(path).size() > 0; });
    }

    // 1. First start: SIM1 and SIM2 (or the ports of rows) are added in the
    // connection dialog.
    void FirstStart(const QList<int>& rows = {0, 1})
    {
        // The connection dialog's handler runs during Start. Before each Add click, it queues a
        // handler for the port dialog that opens; that handler records the offered ports and picks
        // the given row, so offered ends up holding the list from the last port dialog. Both
        // handlers run while FirstStart is still on the stack, so capturing offered by reference
        // is valid. With the default rows {0, 1}, SIM1 and then SIM2 are added.
        QStringList offered;
        m_prompt.PushDialog([this, &offered, rows](QDialog* dialog) {
            EXPECT_STREQ(dialog->metaObject()->className(), "CConnectionDialog");
            dialog->show();
            for (int row : rows) {
                m_prompt.PushDialog([row, &offered](QDialog* ports) {
                    auto* list = ports->findChild<QListWidget*>(QStringLiteral("m_listBox"));
                    EXPECT_NE(list, nullptr);
                    if (!list)
                        return int(QDialog::Rejected);
                    offered.clear();
                    for (int i = 0; i < list->count(); ++i)
                        offered << list->item(i)->text();
                    list->setCurrentRow(row);
                    QTest::mouseClick(Child<QPushButton>(ports, "m_btnOk"), Qt::LeftButton);
                    return ports->result();
                });
                QTest::mouseClick(Child<QPushButton>(dialog, "m_btnAdd"), Qt::LeftButton);
            }
            auto* list = Child<QListWidget>(dialog, "m_listBox");
            // The dialog shows one connection row per added port.
            EXPECT_EQ(list->count(), rows.size());
            QTest::mouseClick(Child<QPushButton>(dialog, "m_btnClose"), Qt::LeftButton);
            return dialog->result();
        });
        Start();
        // Every queued dialog answer must have been used.
        ASSERT_TRUE(m_prompt.AllAnswered());
        const QStringList ports{QStringLiteral("SIM1"), QStringLiteral("SIM2")};
        EXPECT_EQ(offered, ports);
        QStringList added;
        for (int row : rows)
            added << ports.value(row);
        // Row 0 maps to SIM1 and row 1 to SIM2; the link names must match in the order the ports
        // were added.
        EXPECT_EQ(LinkNames(), added);
    }

    // A menu entry chosen, then the event loop's turn that follows it.
    void ChooseMenu(const QString& menu, const QString& text)
    {
        // After the trigger, one event-loop turn runs and deferred deletes are flushed, so objects
        // the command removed are gone before the next check.
        QAction* action = MenuAction(menu, text);
        ASSERT_NE(action, nullptr);
        action->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows of the connection dialog, opened from the Devices menu.
    QStringList ConfiguredConnections()
    {
        QStringList listed;
        // The handler reads the dialog's rows and closes it; listed is filled only if the dialog
        // really opened, which AllAnswered then confirms.
        m_prompt.PushDialog([&listed](QDialog* dialog) {
            auto* list = Child<QListWidget>(dialog, "m_listBox");
            for (int i = 0; list && i < list->count(); ++i)
                listed << list->item(i)->text();
            QTest::mouseClick(Child<QPushButton>(dialog, "m_btnClose"), Qt::LeftButton);
            return dialog->result();
        });
        ChooseMenu(QStringLiteral("Devices"), QStringLiteral("Configure Connections..."));
        EXPECT_TRUE(m_prompt.AllAnswered());
        return listed;
    }

    // The alerts the scene's serial tools raise now.
    QStringList SerialAlerts() const
    {
        QStringList texts;
        // Gathers alerts only from serial link tools that offer the alert interface; the
        // dynamic_cast skips the others.
        for (IZarvoComponent* link : Host()->GetComponents(CLSID_SerialZarvoLinkTool, 3))
            if (auto* source = dynamic_cast<IAlertSource*>(link->GetInterface(IID_IAlertSource)))
                for (const CAlertInfo& alert : source->GetAlerts())
                    texts << alert.m_strText;
        return texts;
    }

    // 2. Live mode: the hub and its receivers by name in the Device Manager;
    // the loopback on SIM2 is no hub.
    void GoLive()
    {
        QAction* live = MenuAction(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        // The switch to live is checked right after the trigger, but the receivers come online
        // later, so they are waited for.
        live->trigger();
        ASSERT_TRUE(Host()->IsLive());
        ASSERT_TRUE(Wait([&] { return Online(0, m_names[0]) && Online(1, m_names[1]) && Online(2, m_names[2]); }));
        // Each receiver's row: its hardware id and its name.
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        QStringList expected;
        // Each expected subtitle is the hub's hardware id with the receiver name in parentheses.
        // The first must start with the prefix SIM1-1-, which ties the row to that port.
        for (int channel : {0, 1, 2})
            expected << QStringLiteral("%1 (%2)").arg(hub->GetHardwareId(channel), m_names[channel]);
        EXPECT_TRUE(expected[0].startsWith(QStringLiteral("SIM1-1-"))) << qPrintable(expected[0]);
        ASSERT_TRUE(Wait([&] {
            const QStringList rows = DeviceRows();
            return rows.contains(expected[0]) && rows.contains(expected[1]) && rows.contains(expected[2]);
        })) << qPrintable(DeviceRows().join(QLatin1Char('|')));
        // Only one hub tool may exist; for SIM2's loopback, the alert below is expected instead.
        EXPECT_EQ(Host()->GetComponents(CLSID_HB440Tool, 3).size(), 1);
        EXPECT_TRUE(Wait([&] { return Alerts().contains(QStringLiteral("No HB440/HB220 on connection")); }))
            << qPrintable(Alerts().join(QLatin1Char('|')));

        // The Device Manager's printed report holds the hub and its receivers.
        const QList<CSummaryTool*> managers = Tools<CSummaryTool>(CLSID_SummaryTool);
        ASSERT_EQ(managers.size(), 1);
        const QString pdf = Path(QStringLiteral("devices.pdf"));
        // The manager's printer writes a PDF into m_dir, so no printer is needed. The print dialog
        // is answered Accepted by the script queued before Print runs.
        managers.first()->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
        managers.first()->GetPrinter()->setOutputFileName(pdf);
        m_prompt.PushDialog([](QDialog* dialog) {
            EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
            return int(QDialog::Accepted);
        });
        managers.first()->Print(true);
        ASSERT_TRUE(m_prompt.AllAnswered());
        QString text;
        for (int page = 0; page < PdfText::PageCount(pdf); ++page)
            text += PdfText::Text(pdf, page);
        // The range is evaluated before the loop variable is declared, so expected[0] here still
        // names the outer list of row subtitles.
        for (const QString& expected : {QStringLiteral("HB440 Network Interface"), QStringLiteral("W6 Receiver"),
                                        QStringLiteral("Working Receivers"), expected[0]})
            EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    }

    // 3. A W6 status view opened from the receiver's row; its properties
    // dialog renames the receiver and tunes it to the next channel.
    void EditReceiverFromItsView()
    {
        const QPoint point = RowPoint(m_channel);
        ASSERT_FALSE(point.isNull());
        // A double click on the row opens the receiver's status view, and exactly one must exist.
        QTest::mouseDClick(DeviceManager(), Qt::LeftButton, {}, point);
        const QList<CW6Tool*> views = Tools<CW6Tool>(CLSID_W6Tool);
        ASSERT_EQ(views.size(), 1);
        CW6Tool* view = views[0];
        EXPECT_TRUE(Wait([&] { return view->windowTitle() == m_names[m_channel]; })) << qPrintable(view->windowTitle());

        CHB440Data* engine = Hub(QStringLiteral("1"))->GetEngine();
        // The edit begins only after the engine has left its startup grace with no transfer busy,
        // and the receiver is online.
        ASSERT_TRUE(Wait([&] { return !engine->IsInStartupGrace() && !engine->IsTransferBusy(); }));
        ASSERT_NO_FATAL_FAILURE(WaitUntilOnline());
        const int oldChannel = engine->GetChannel(m_channel);
        const QString renamed = QStringLiteral("SOLO");
        // The handler selects the whole name and types the new one over it. One Down key then
        // moves the channel combo to the next entry, which is why the engine is expected on
        // oldChannel + 1.
        m_prompt.PushDialog([&renamed](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("m_wndEditName"));
            auto* channel = dialog->findChild<QComboBox*>(QStringLiteral("m_wndComboChannel"));
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okPB"));
            EXPECT_TRUE(name && channel && ok);
            if (!name || !channel || !ok)
                return int(QDialog::Rejected);
            name->selectAll();
            QTest::keyClicks(name, renamed);
            QTest::keyClick(channel, Qt::Key_Down);
            QTest::mouseClick(ok, Qt::LeftButton);
            return dialog->result();
        });
        // Return sent to the status view opens the properties dialog that the handler above
        // answers.
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(engine->GetChannel(m_channel), oldChannel + 1);

        // The simulated hub holds the new name and channel.
        IBandManager* plan = engine->GetBandManager();
        // The band plan's group and channel codes for the new channel are computed here, to
        // compare with the simulator's raw codes.
        const int band = engine->GetBandCode(m_channel);
        const int groupCode = plan->GetGroupCode(band, engine->GetGroup(m_channel));
        const int channelCode = plan->GetChannelCode(band, engine->GetGroup(m_channel), oldChannel + 1);
        EXPECT_TRUE(Wait([&] {
            const QJsonObject sim = SimReceiver(m_channel);
            // The simulator holds names padded to eight characters, so SOLO is compared as SOLO
            // followed by four spaces.
            return sim.value(QStringLiteral("name")).toString() == renamed.leftJustified(8) &&
                   sim.value(QStringLiteral("groupCode")).toInt() == groupCode &&
                   sim.value(QStringLiteral("channelCode")).toInt() == channelCode;
        })) << QJsonDocument(SimReceiver(m_channel)).toJson().constData();
        // Later steps look the receiver up by name, so the list follows the rename.
        m_names[m_channel] = renamed;
        EXPECT_TRUE(Wait([&] { return view->windowTitle() == renamed && Online(m_channel, renamed); }))
            << qPrintable(view->windowTitle());
    }

    // 4. An RF history plot of the receiver records it, gets a mark and is
    // saved.
    void RecordHistory()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilOnline());
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(m_channel, QStringLiteral("RF History Plot")));
        const QList<CHistoryGraphTool*> plots = Tools<CHistoryGraphTool>(CLSID_HistoryGraphTool);
        ASSERT_EQ(plots.size(), 1);
        CHistoryGraphTool* plot = plots[0];
        IHistorySource* source = plot->CurrentSource();
        ASSERT_NE(source, nullptr);
        // The plot opened from the row records the followed receiver, whose source is named by its
        // channel number, here "1".
        EXPECT_EQ(source->GetName(), QString::number(m_channel));

        QTest::mouseClick(Child<QToolButton>(plot, "buttonStart"), Qt::LeftButton);
        ASSERT_TRUE(Wait([&] {
            QVector<qint64> times;
            QVector<float> values;
            QString label;
            // Polls until at least three samples exist, so the plot has data to mark.
            source->GetSamples(0, 0, 0, 0, &times, &values, &label);
            return times.size() >= 3;
        }));

        // The plot shows the samples: a mark can go at the newest.
        auto* mark = Child<QPushButton>(plot, "buttonMark");
        ASSERT_TRUE(Wait([&] { return mark->isEnabled(); })) << "can mark " << plot->CanMark();
        m_prompt.PushDialog([](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Annotation"));
            dialog->findChild<QLineEdit*>()->setText(QStringLiteral("Walk mark"));
            QTest::mouseClick(Button(dialog, QStringLiteral("OK")), Qt::LeftButton);
            return dialog->result();
        });
        QTest::mouseClick(mark, Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_EQ(source->GetAnnotations().size(), 1);
        EXPECT_EQ(source->GetAnnotations()[0].text, QStringLiteral("Walk mark"));

        // PushFileName answers the next file dialog with this path, so Save writes walk.his into
        // m_dir without a real dialog.
        const QString path = Path(QStringLiteral("walk.his"));
        m_prompt.PushFileName(path);
        QTest::mouseClick(Child<QToolButton>(plot, "buttonSave"), Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(FileWritten(path));

        // Loaded again, the file is a source of the plot with the mark.
        m_prompt.PushFileName(path);
        QTest::mouseClick(Child<QToolButton>(plot, "buttonLoad"), Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        // Loading adds a history file tool named after the file; the plot's current source must
        // belong to that tool and carry the one mark.
        IZarvoComponent* file = NamedFileTool(CLSID_HistoryFileTool, QStringLiteral("walk.his"));
        ASSERT_NE(file, nullptr);
        ASSERT_NE(plot->CurrentSource(), nullptr);
        EXPECT_EQ(plot->CurrentSource()->GetComponent(), file);
        const QList<CHistoryAnnotation> marks = plot->CurrentSource()->GetAnnotations();
        ASSERT_EQ(marks.size(), 1);
        EXPECT_EQ(marks[0].text, QStringLiteral("Walk mark"));
    }

    // Waits for the plot's single scan to end (its title marks the unsaved
    // scan) and saves it through the bar's Save.
    void SaveFinishedScan(CScanGraphTool* plot, IScanner* scanner, const QString& path)
    {
        // The trailing * in the title is expected while the finished scan is unsaved, and must be
        // gone after saving.
        ASSERT_TRUE(Wait([&] { return !scanner->IsScanBusy(); })) << "the scan did not end";
        ASSERT_TRUE(Wait([&] { return plot->windowTitle().endsWith(QLatin1Char('*')); }))
            << qPrintable(plot->windowTitle());
        m_prompt.PushFileName(path);
        auto* save = Child<QPushButton>(plot->ScanBar(), "pushButtonSave");
        ASSERT_TRUE(Wait([&] { return save->isEnabled(); })) << "can start " << scanner->CanStartScan();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(FileWritten(path));
        EXPECT_TRUE(Wait([&] { return !plot->windowTitle().endsWith(QLatin1Char('*')); }))
            << qPrintable(plot->windowTitle());

        // Loaded again through the bar, the file holds the same scan.
        const QVector<float> levels = scanner->GetScanLevels(0);
        m_prompt.PushFileName(path);
        QTest::mouseClick(Child<QPushButton>(plot->ScanBar(), "pushButtonLoad"), Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        IZarvoComponent* file = NamedFileTool(CLSID_ScanFileTool, QFileInfo(path).fileName());
        ASSERT_NE(file, nullptr);
        auto* loaded = dynamic_cast<IScanner*>(file->GetInterface(IID_IScanner));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->GetScanTimes().size(), 1);
        EXPECT_EQ(loaded->GetScanLevels(0), levels);
    }

    // The file tool that holds the loaded file of that name.
    IZarvoComponent* NamedFileTool(const GUID& classId, const QString& name) const
    {
        // Returns the first tool of the class whose file name, without its folder, equals name, or
        // nullptr if there is none.
        for (IZarvoComponent* tool : Host()->GetComponents(classId, 3))
            if (FileName(tool) == name)
                return tool;
        return nullptr;
    }

    // 5a. A frequency plot scans ten channels of the receiver's group once:
    // a probed trace with the receivers as markers, saved when done.
    void ScanReceiverChannels()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilOnline());
        ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(m_channel, QStringLiteral("Frequency Plot")));
        const QList<CScanGraphTool*> plots = Tools<CScanGraphTool>(CLSID_ScanGraphTool);
        ASSERT_EQ(plots.size(), 1);
        CScanGraphTool* plot = plots[0];
        ScanBarWidget* bar = plot->ScanBar();
        CScanGraphToolEntry* entry = plot->Entry(0);
        IScanner* scanner = entry->GetScanner();
        ASSERT_NE(scanner, nullptr);

        const CW6ChannelInfo info = Hub(QStringLiteral("1"))->GetChannelInfo(m_channel);
        // The bar's group is set to the followed receiver's group, and the range to entries 0
        // through 9 of the channel combos: ten channels.
        ASSERT_NO_FATAL_FAILURE(ChooseText(Child<QComboBox>(bar, "comboBoxGroup"), info.m_strGroupName));
        ASSERT_NO_FATAL_FAILURE(Choose(Child<QComboBox>(bar, "comboBoxFrequencyFrom"), 0));
        ASSERT_NO_FATAL_FAILURE(Choose(Child<QComboBox>(bar, "comboBoxFrequencyTo"), 9));
        auto* single = Child<QCheckBox>(bar, "checkBoxSingleScan");
        // The box is clicked only when unchecked, so it ends checked whatever its starting state.
        if (!single->isChecked())
            QTest::mouseClick(single, Qt::LeftButton);
        auto* receivers = Child<QCheckBox>(bar, "checkBoxReceivers");
        if (!receivers->isChecked())
            QTest::mouseClick(receivers, Qt::LeftButton);

        QTest::mouseClick(Child<QPushButton>(bar, "pushButtonStart"), Qt::LeftButton);
        // The scan must already be running when the click returns.
        ASSERT_TRUE(scanner->IsScanBusy());
        ASSERT_NO_FATAL_FAILURE(SaveFinishedScan(plot, scanner, Path(QStringLiteral("channels.sca"))));

        const std::vector<TracePoint>& trace = entry->GetTracePoints();
        ASSERT_GE(trace.size(), 10u);
        const auto peak = std::max_element(trace.begin(), trace.end(),
                                           [](const TracePoint& a, const TracePoint& b) { return a.y < b.y; });
        // The loudest trace point is expected at 470.1 MHz, the strongest carrier (-52 dB) of
        // SerialWorld's spectrum, within 0.01 MHz.
        EXPECT_NEAR(peak->x, 470.1, 0.01);
        QStringList marked;
        for (const GenericGraphMarker& marker : entry->GetGraph()->GetMarkers())
            marked << marker.text;
        // The receivers option puts marker texts on the trace; the followed receiver appears under
        // its new name.
        EXPECT_TRUE(marked.contains(m_names[m_channel])) << qPrintable(marked.join(QLatin1Char('|')));
    }

    // 5b. A waterfall on the WiNRADiO sweeps 470-471 MHz once and shows the
    // carrier at 470.5 MHz; saved when done.
    void SweepWinRadio()
    {
        // An empty menu name searches every menu. The new plot is expected second in Tools' list,
        // after the frequency plot from step 5a.
        QAction* add = MenuAction(QString(), QStringLiteral("Add Waterfall Plot"));
        ASSERT_NE(add, nullptr);
        add->trigger();
        QApplication::processEvents();
        QList<CScanGraphTool*> plots = Tools<CScanGraphTool>(CLSID_ScanGraphTool);
        ASSERT_EQ(plots.size(), 2);
        CScanGraphTool* plot = plots[1];
        ScanBarWidget* bar = plot->ScanBar();
        CScanGraphToolEntry* entry = plot->Entry(0);
        const QList<IZarvoComponent*> radios = Host()->GetComponents(CLSID_WinRadioTool, 3);
        ASSERT_EQ(radios.size(), 1);
        IZarvoComponent* radio = radios[0];
        // The plot starts on the receiver selected in the Device Manager: the
        // WiNRADiO is picked from its list of scanners.
        CScanGraphTunableTree* list = Child<CScanGraphTunableTree>(bar, "tunablesList");
        QTreeWidgetItem* radioItem = nullptr;
        // The loop keeps the last item whose provider is the radio component.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            CScannerEntry* listed = list->EntryOfItem(list->topLevelItem(i));
            if (listed && listed->m_pProvider == radio)
                radioItem = list->topLevelItem(i);
        }
        ASSERT_NE(radioItem, nullptr);
        list->scrollToItem(radioItem);
        // Item views take mouse input on their viewport, at the item's visual rectangle, so the
        // item is scrolled into view first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(radioItem).center());
        ASSERT_NE(entry->GetScanner(), nullptr);
        ASSERT_EQ(entry->GetScanner()->GetComponent(), radio);
        IScanner* scanner = entry->GetScanner();

        // A free range: no band.
        ASSERT_NO_FATAL_FAILURE(ChooseText(Child<QComboBox>(bar, "comboBoxBand"), QStringLiteral("None")));
        QLineEdit* from = Child<QLineEdit>(bar, "m_wndEditMin");
        QLineEdit* to = Child<QLineEdit>(bar, "m_wndEditMax");
        // Band None switches the bar to the free-range edits, which must then be enabled.
        ASSERT_TRUE(from->isEnabled() && to->isEnabled());
        from->setText(QStringLiteral("470"));
        // setText does not emit editingFinished, so it is emitted by hand, as if the user had left
        // the field.
        emit from->editingFinished();
        to->setText(QStringLiteral("471"));
        emit to->editingFinished();
        auto* single = Child<QCheckBox>(bar, "checkBoxSingleScan");
        if (!single->isChecked())
            QTest::mouseClick(single, Qt::LeftButton);

        QTest::mouseClick(Child<QPushButton>(bar, "pushButtonStart"), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(SaveFinishedScan(plot, scanner, Path(QStringLiteral("sweep.sca"))));
        // One sweep over 470-471 MHz; its loudest point is the carrier.
        ASSERT_EQ(scanner->GetScanTimes().size(), 1);
        const ScanSetup setup = ScanSetup::Of(scanner);
        const double low = setup.minMHz;
        const double high = setup.maxMHz;
        EXPECT_DOUBLE_EQ(low, 470.0);
        EXPECT_DOUBLE_EQ(high, 471.0);
        const QVector<float> levels = scanner->GetScanLevels(0);
        ASSERT_GT(levels.size(), 10);
        // The loudest index is mapped back to MHz linearly over the range. For example, with 101
        // levels, index 50 gives 470 + 1.0 * 50 / 100 = 470.5, which must match within 0.03 MHz.
        const int loudest = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
        EXPECT_NEAR(low + (high - low) * loudest / (levels.size() - 1), 470.5, 0.03);
        // The carrier must also be above -60, well over the world's -110 noise floor.
        EXPECT_GT(levels[loudest], -60.0f);
    }

    CNotesTool* NotesManager() const { return m_window->findChild<CNotesTool*>(); }

    // The notes the Notes Manager lists: receiver and text.
    QStringList ListedNotes() const
    {
        // Each note is listed as receiver name, colon, text, in list order.
        QStringList notes;
        if (CNotesTool* tool = NotesManager())
            for (int i = 0; i < tool->List()->count(); ++i)
                notes << tool->List()->GetNote(i).m_strReceiverName + QLatin1Char(':') + tool->List()->GetNote(i).m_strText;
        return notes;
    }

    // 6. The coordination wizard's scanning page finds a free channel for the
    // receiver with a scan of its W6 channel; its programming page tunes the
    // receiver there.
    void CoordinateReceiver()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilOnline());
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        ASSERT_NE(hub, nullptr);
        const CW6ChannelInfo old = hub->GetChannelInfo(m_channel);
        QString found;
        bool programmed = false;
        // The whole wizard is driven inside this handler. next clicks Next; giveUp clicks Cancel
        // and returns the result, so the outer asserts on found and programmed then fail.
        m_prompt.PushDialog([&](QDialog* dialog) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            EXPECT_NE(wizard, nullptr);
            if (!wizard)
                return int(QDialog::Rejected);
            wizard->show();
            const auto next = [wizard] { QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton); };
            const auto giveUp = [wizard] {
                QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
                return wizard->result();
            };
            QTest::mouseClick(Child<QRadioButton>(wizard, "singleChannelRB"), Qt::LeftButton);
            // At most five Next clicks are allowed to reach the scanner selection page, so a page
            // that never arrives cannot loop forever.
            for (int i = 0; i < 5 && wizard->currentId() != KelmoratPageId::ScannerSelection; ++i)
                next();
            EXPECT_EQ(wizard->currentId(), KelmoratPageId::ScannerSelection);
            QWizardPage* selection = wizard->currentPage();
            auto* receivers = Child<QComboBox>(selection, "receiverCO");
            const int index = receivers ? receivers->findText(m_names[m_channel]) : -1;
            // On failure, the message lists every receiver offered, built by an immediately
            // invoked lambda.
            EXPECT_GE(index, 0) << (receivers ? qPrintable(QStringList([&] {
                QStringList items;
                for (int i = 0; i < receivers->count(); ++i)
                    items << receivers->itemText(i);
                return items;
            }()).join(QLatin1Char('|'))) : "");
            if (index < 0)
                return giveUp();
            // Only a changed choice is set and announced with activated, as a user pick would be.
            if (receivers->currentIndex() != index) {
                receivers->setCurrentIndex(index);
                emit receivers->activated(index);
            }
            auto* find = Child<QPushButton>(selection, "findPB");
            EXPECT_TRUE(Wait([&] { return find->isEnabled(); }));
            // Find runs the scan page, which hands the channel it found back to the selection
            // page. The wait ends once that page is current again with the MHz field filled.
            QTest::mouseClick(find, Qt::LeftButton);
            // The scan page hands the channel found back to the selection page.
            auto* mhz = Child<QLineEdit>(selection, "mhzLE");
            EXPECT_TRUE(Wait([&] {
                return wizard->currentId() == KelmoratPageId::ScannerSelection && !mhz->text().isEmpty();
            })) << "page " << wizard->currentId();
            found = mhz->text();
            if (found.isEmpty())
                return giveUp();

            // The setup page offers that channel to the receiver that scanned.
            next();
            EXPECT_EQ(wizard->currentId(), KelmoratPageId::FrequencySetup);
            QWizardPage* setup = wizard->currentPage();
            auto* devices = Child<QTreeWidget>(setup, "deviceList");
            auto* frequencies = Child<QTreeWidget>(setup, "resultList");
            const auto click = [](QTreeWidget* tree, QTreeWidgetItem* row) {
                tree->scrollToItem(row);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
            };
            // The receiver must appear exactly once in the device tree, searched recursively by
            // exact name.
            const QList<QTreeWidgetItem*> receiverRows =
                devices->findItems(m_names[m_channel], Qt::MatchExactly | Qt::MatchRecursive);
            EXPECT_EQ(receiverRows.size(), 1);
            if (receiverRows.size() != 1)
                return giveUp();
            click(devices, receiverRows[0]);
            // The frequency tree is searched in column 2, whose MHz text must equal found exactly.
            const int mhzColumn = 2;
            const QList<QTreeWidgetItem*> offered =
                frequencies->findItems(found, Qt::MatchExactly | Qt::MatchRecursive, mhzColumn);
            EXPECT_EQ(offered.size(), 1) << qPrintable(found);
            if (offered.size() != 1)
                return giveUp();
            click(frequencies, offered[0]);
            auto* assign = Child<QPushButton>(setup, "assignPB");
            EXPECT_TRUE(assign->isEnabled());
            // Assigning the offered frequency to the selected receiver must enable Next.
            QTest::mouseClick(assign, Qt::LeftButton);
            EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());

            // The programming page tunes the receiver and moves on by itself.
            next();
            // The programming page advances to Finish without a click, so the wait watches the
            // current page id.
            programmed = Wait([&] { return wizard->currentId() == KelmoratPageId::Finish; });
            EXPECT_TRUE(programmed) << "page " << wizard->currentId();
            if (!programmed)
                return giveUp();
            QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
            return wizard->result();
        });
        QAction* open = MenuAction(QStringLiteral("Devices"), QStringLiteral("Frequency Compatibility..."));
        ASSERT_NE(open, nullptr);
        // The entry must be enabled; triggering it opens the wizard that the handler above
        // answers.
        ASSERT_TRUE(open->isEnabled());
        open->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_FALSE(found.isEmpty());
        ASSERT_TRUE(programmed);

        // A channel of the receiver's plan, other than its own.
        EXPECT_NE(found, QString::number(double(old.m_fFrequency), 'f', 3));
        CHB440Data* engine = hub->GetEngine();
        IBandManager* plan = engine->GetBandManager();
        const int band = engine->GetBandCode(m_channel);
        const int group = engine->GetGroup(m_channel);
        const QVector<float> channels = plan->GetFrequencies(band, group);
        // Frequencies are compared as text with three decimals, the form the MHz field was read
        // in, and found must differ from the receiver's old frequency. The loop finds found's
        // index in the plan's list for the band and group; the last equal entry wins, and -1 fails
        // the assert.
        int position = -1;
        for (int i = 0; i < channels.size(); ++i)
            if (QString::number(double(channels[i]), 'f', 3) == found)
                position = i;
        ASSERT_GE(position, 0) << qPrintable(found);

        // The receiver is on it, and so is the simulated hub.
        EXPECT_TRUE(Wait([&] { return engine->GetChannel(m_channel) == position; }))
            << engine->GetChannel(m_channel) << " " << position;
        // The engine must be on that index, and the simulator must hold the plan's group and
        // channel codes for it.
        const int groupCode = plan->GetGroupCode(band, group);
        const int channelCode = plan->GetChannelCode(band, group, position);
        EXPECT_TRUE(Wait([&] {
            const QJsonObject sim = SimReceiver(m_channel);
            return sim.value(QStringLiteral("groupCode")).toInt() == groupCode &&
                   sim.value(QStringLiteral("channelCode")).toInt() == channelCode;
        })) << QJsonDocument(SimReceiver(m_channel)).toJson().constData();
        EXPECT_EQ(QString::number(double(hub->GetChannelInfo(m_channel).m_fFrequency), 'f', 3), found);
    }

    // 7. A note on the receiver selected in the Device Manager.
    void WriteNote()
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilOnline());
        // The Notes Manager is opened from the View menu only if no CNotesTool exists yet.
        if (!NotesManager()) {
            QAction* show = MenuAction(QStringLiteral("View"), QStringLiteral("Notes Manager"));
            ASSERT_NE(show, nullptr);
            show->trigger();
        }
        CNotesTool* notes = NotesManager();
        ASSERT_NE(notes, nullptr);
        // The selected row is what the New Note dialog's receiver combo is expected to offer.
        ASSERT_NO_FATAL_FAILURE(SelectReceiverRow(m_channel));
        QString offered;
        m_prompt.PushDialog([&offered](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Note"));
            offered = dialog->findChild<QComboBox*>()->currentText();
            QTest::keyClicks(dialog->findChild<NotesTextEdit*>(), QStringLiteral("Walk note"));
            // Save, then Close; the list must then hold exactly one note, for the renamed
            // receiver.
            QTest::mouseClick(Button(dialog, QStringLiteral("Save")), Qt::LeftButton);
            QTest::mouseClick(Button(dialog, QStringLiteral("Close")), Qt::LeftButton);
            return dialog->result();
        });
        QTest::mouseClick(Button(notes, QStringLiteral("New Note")), Qt::LeftButton);
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(offered, m_names[m_channel]);
        EXPECT_EQ(ListedNotes(), QStringList{m_names[m_channel] + QStringLiteral(":Walk note")});
    }

    // 8. A cut cable on SIM1, and its repair.
    void CutAndRepairCable()
    {
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        // The cut starts only after the startup grace. It expects both the port's silence alert
        // and the receiver's not-responding alert; after the repair, both must clear and the
        // receiver must come back online under its current name.
        ASSERT_TRUE(Wait([&] { return !hub->GetEngine()->IsInStartupGrace(); }));
        const QString silent = QStringLiteral("SIM1: Not receiving data");
        const QString lost = m_names[m_channel] + QStringLiteral(": Not responding");
        ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), true));
        EXPECT_TRUE(Wait([&] { return Alerts().contains(silent) && Alerts().contains(lost); }))
            << qPrintable(Alerts().join(QLatin1Char('|')));
        ASSERT_TRUE(m_control.SetCut(QStringLiteral("SIM1"), false));
        EXPECT_TRUE(Wait([&] { return !Alerts().contains(silent) && !Alerts().contains(lost); }))
            << qPrintable(Alerts().join(QLatin1Char('|')));
        EXPECT_TRUE(Wait([&] { return Online(m_channel, m_names[m_channel]); }));
    }

    // What the scene shows of the walk so far.
    struct SceneView
    {
        // Titles of channels 0-2 as the hub tool shows them; compared to m_names before saving.
        QStringList receivers;
        // Only its group name and channel number are compared after reopening.
        CW6ChannelInfo followed;
        QStringList notes;
        QStringList historyFiles;
        QStringList scanFiles;
        // Only the number of history plot tools is kept.
        int historyPlots = 0;
        QStringList scanPlots;
    };

    static QString FileName(IZarvoComponent* tool)
    {
        auto* file = dynamic_cast<IFileObject*>(tool->GetInterface(IID_IFileObject));
        // Empty when the tool has no file interface; only the file name, without its folder, is
        // kept.
        return file ? QFileInfo(file->GetFileName()).fileName() : QString();
    }

    SceneView Scene() const
    {
        SceneView view;
        if (CHB440Tool* hub = Hub(QStringLiteral("1"))) {
            for (int channel : {0, 1, 2})
                view.receivers << hub->GetChannelTitle(channel);
            view.followed = hub->GetChannelInfo(m_channel);
        }
        view.notes = ListedNotes();
        // The tools of loaded files; the nameless ones only wrote a file.
        for (IZarvoComponent* file : Host()->GetComponents(CLSID_HistoryFileTool, 3))
            if (!FileName(file).isEmpty())
                view.historyFiles << FileName(file);
        for (IZarvoComponent* file : Host()->GetComponents(CLSID_ScanFileTool, 3))
            if (!FileName(file).isEmpty())
                view.scanFiles << FileName(file);
        // Sorting makes the comparison independent of the order in which the components are
        // listed.
        view.historyFiles.sort();
        view.scanFiles.sort();
        view.historyPlots = int(Host()->GetComponents(CLSID_HistoryGraphTool, 3).size());
        for (IZarvoComponent* plot : Host()->GetComponents(CLSID_ScanGraphTool, 3))
            view.scanPlots << plot->GetName();
        view.scanPlots.sort();
        return view;
    }

    // What a scan plot's bar shows: its kind, the chosen scanner and its scan.
    struct PlotView
    {
        QString kind;
        QString scanner;
        QString step;
        QString band;
        QString group;
        QString from;
        QString to;
        bool canStart = false;

        // Every field takes part, so a plot that comes back on another scanner, step, band, group
        // or range compares unequal.
        bool operator==(const PlotView& other) const
        {
            return kind == other.kind && scanner == other.scanner && step == other.step && band == other.band &&
                   group == other.group && from == other.from && to == other.to && canStart == other.canStart;
        }
        QString Text() const
        {
            // Fields joined with |, used only in failure messages.
            return QStringList{kind, scanner, step, band, group, from, to, canStart ? "start" : "no start"}.join('|');
        }
    };

    QList<PlotView> PlotViews() const
    {
        QList<PlotView> views;
        for (CScanGraphTool* plot : Tools<CScanGraphTool>(CLSID_ScanGraphTool)) {
            ScanBarWidget* bar = plot->ScanBar();
            PlotView view;
            view.kind = plot->GetComponentInterface()->GetName();
            // The scanner is the entry of the list's current item; if there is none, the name is
            // empty.
            const CScannerEntry* entry = bar->tunablesList->EntryOfItem(bar->tunablesList->currentItem());
            view.scanner = entry ? entry->m_strName : QString();
            view.step = bar->comboBoxStepSize->currentText();
            view.band = bar->comboBoxBand->currentText();
            view.group = bar->comboBoxGroup->currentText();
            // The bar shows the free-range edits when page_2 is the current page of the From
            // stack; then from and to are the edit texts, otherwise the channel combo texts.
            const bool free = bar->stackedWidgetFrequencyFrom->currentWidget() == bar->page_2;
            view.from = free ? bar->m_wndEditMin->text() : bar->comboBoxFrequencyFrom->currentText();
            view.to = free ? bar->m_wndEditMax->text() : bar->comboBoxFrequencyTo->currentText();
            view.canStart = bar->pushButtonStart->isEnabled();
            views.append(view);
        }
        // Sorted by kind, so two snapshots compare regardless of component order.
        std::sort(views.begin(), views.end(), [](const PlotView& a, const PlotView& b) { return a.kind < b.kind; });
        return views;
    }

    static QString Texts(const QList<PlotView>& views)
    {
        QStringList texts;
        for (const PlotView& view : views)
            texts << view.Text();
        return texts.join(QStringLiteral("\n"));
    }

    // The waterfall goes back to the WiNRADiO, on a free range at its second step.
    void TuneWaterfallToWinRadio()
    {
        CScanGraphTool* plot = nullptr;
        // The waterfall is found by its component name, keeping the last match.
        for (CScanGraphTool* tool : Tools<CScanGraphTool>(CLSID_ScanGraphTool))
            if (tool->GetComponentInterface()->GetName() == QLatin1String("waterfall"))
                plot = tool;
        ASSERT_NE(plot, nullptr);
        ScanBarWidget* bar = plot->ScanBar();
        CScanGraphTunableTree* list = bar->tunablesList;
        QTreeWidgetItem* radioItem = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            CScannerEntry* listed = list->EntryOfItem(list->topLevelItem(i));
            // Here the radio item is found by its provider's class id rather than by a component
            // pointer.
            if (listed && listed->m_pProvider && listed->m_pProvider->GetDescription()->m_classId == CLSID_WinRadioTool)
                radioItem = list->topLevelItem(i);
        }
        ASSERT_NE(radioItem, nullptr);
        list->scrollToItem(radioItem);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(radioItem).center());
        ASSERT_NE(bar->GetScanner(), nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseText(bar->comboBoxBand, QStringLiteral("None")));
        bar->m_wndEditMin->setText(QStringLiteral("465"));
        emit bar->m_wndEditMin->editingFinished();
        bar->m_wndEditMax->setText(QStringLiteral("480"));
        emit bar->m_wndEditMax->editingFinished();
        // Index 1 is the second entry of the step combo.
        ASSERT_NO_FATAL_FAILURE(Choose(bar->comboBoxStepSize, 1));
        // The bar is expected to rewrite the edited bounds with three decimals.
        EXPECT_EQ(bar->m_wndEditMin->text(), QStringLiteral("465.000"));
        EXPECT_EQ(bar->m_wndEditMax->text(), QStringLiteral("480.000"));
        EXPECT_TRUE(bar->pushButtonStart->isEnabled());
    }

    // 9. Design mode, the scene saved, a new scene, the scene opened again.
    void SaveNewAndReopen()
    {
        QAction* live = MenuAction(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        // The same action toggles back to design mode; the wait also requires the action to be
        // unchecked.
        live->trigger();
        // The switch waits until the devices are idle.
        ASSERT_TRUE(Wait([&] { return !Host()->IsLive() && !live->isChecked(); }));
        const SceneView before = Scene();
        // Before saving, the scene must hold the renamed receivers, one history file, both scan
        // files, one history plot and the two scan plots.
        EXPECT_EQ(before.receivers, m_names);
        EXPECT_EQ(before.historyFiles, QStringList{QStringLiteral("walk.his")});
        EXPECT_EQ(before.scanFiles, (QStringList{QStringLiteral("channels.sca"), QStringLiteral("sweep.sca")}));
        EXPECT_EQ(before.historyPlots, 1);
        EXPECT_EQ(before.scanPlots, (QStringList{QStringLiteral("frequency"), QStringLiteral("waterfall")}));
        // The waterfall is put on a free range first, so the saved scene has a non-default plot
        // state to restore.
        ASSERT_NO_FATAL_FAILURE(TuneWaterfallToWinRadio());
        const QList<PlotView> plotsBefore = PlotViews();

        const QString scene = Path(QStringLiteral("walk.scn"));
        m_prompt.PushFileName(scene);
        MenuAction(QStringLiteral("File"), QStringLiteral("Save Scene As..."))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        ASSERT_TRUE(FileWritten(scene));

        // Nothing is queued for New Scene here; AllAnswered confirms that no earlier answer is
        // left over.
        MenuAction(QStringLiteral("File"), QStringLiteral("New Scene"))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        QApplication::processEvents();
        const SceneView cleared = Scene();
        EXPECT_TRUE(cleared.notes.isEmpty());
        EXPECT_TRUE(cleared.historyFiles.isEmpty());
        EXPECT_TRUE(cleared.scanFiles.isEmpty());
        EXPECT_EQ(cleared.historyPlots, 0);
        EXPECT_TRUE(cleared.scanPlots.isEmpty());

        m_prompt.PushFileName(scene);
        MenuAction(QStringLiteral("File"), QStringLiteral("Open Scene..."))->trigger();
        ASSERT_TRUE(m_prompt.AllAnswered());
        // The files may appear after the Open command returns, so the wait covers the history file
        // and both scan files.
        ASSERT_TRUE(Wait([&] { return Scene().historyFiles.size() == 1 && Scene().scanFiles.size() == 2; }));
        const SceneView after = Scene();
        EXPECT_EQ(after.receivers, before.receivers);
        EXPECT_EQ(after.followed.m_strGroupName, before.followed.m_strGroupName);
        EXPECT_EQ(after.followed.m_strChannelNumber, before.followed.m_strChannelNumber);
        EXPECT_EQ(after.notes, before.notes);
        EXPECT_EQ(after.historyFiles, before.historyFiles);
        EXPECT_EQ(after.scanFiles, before.scanFiles);
        EXPECT_EQ(after.historyPlots, before.historyPlots);
        EXPECT_EQ(after.scanPlots, before.scanPlots);
        EXPECT_EQ(LinkNames(), (QStringList{QStringLiteral("SIM1"), QStringLiteral("SIM2")}));
        // Each plot shows the scanner it showed, scanning what it scanned.
        EXPECT_TRUE(Wait([&] { return PlotViews() == plotsBefore; }))
            << "before:\n" << qPrintable(Texts(plotsBefore)) << "\nafter:\n" << qPrintable(Texts(PlotViews()));
        // The files are read again: the mark and the scans are there.
        if (IZarvoComponent* file = NamedFileTool(CLSID_HistoryFileTool, QStringLiteral("walk.his"))) {
            auto* history = dynamic_cast<IHistorySource*>(file->GetInterface(IID_IHistorySource));
            ASSERT_NE(history, nullptr);
            ASSERT_EQ(history->GetAnnotations().size(), 1);
            EXPECT_EQ(history->GetAnnotations()[0].text, QStringLiteral("Walk mark"));
        }
        for (const QString& name : before.scanFiles) {
            IZarvoComponent* file = NamedFileTool(CLSID_ScanFileTool, name);
            auto* scans = file ? dynamic_cast<IScanner*>(file->GetInterface(IID_IScanner)) : nullptr;
            ASSERT_NE(scans, nullptr) << qPrintable(name);
            EXPECT_EQ(scans->GetScanTimes().size(), 1) << qPrintable(name);
        }

        // At exit the state file remembers both connections.
        Close();
        // Close deletes the window, and the state file is read only afterwards; it must mention
        // both ports.
        QFile state(Path(QStringLiteral("program/ZVT.xml")));
        ASSERT_TRUE(state.open(QIODevice::ReadOnly));
        const QByteArray text = state.readAll();
        EXPECT_TRUE(text.contains("SIM1")) << text.constData();
        EXPECT_TRUE(text.contains("SIM2")) << text.constData();
    }

    // Back in the event loop after a command: what it removed is deleted.
    static void Settle()
    {
        // Events run, deferred deletes are flushed, then events run again to handle anything the
        // deletions posted.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The frequency plot the View menu adds.
    CScanGraphTool* AddFrequencyPlot()
    {
        // The plot returned is the one not in the before list, since the new plot may sit anywhere
        // in Tools' order.
        const QList<CScanGraphTool*> before = Tools<CScanGraphTool>(CLSID_ScanGraphTool);
        QAction* add = MenuAction(QString(), QStringLiteral("Add Frequency Plot"));
        if (!add)
            return nullptr;
        add->trigger();
        QApplication::processEvents();
        for (CScanGraphTool* plot : Tools<CScanGraphTool>(CLSID_ScanGraphTool))
            if (!before.contains(plot))
                return plot;
        ADD_FAILURE() << "no frequency plot was added";
        return nullptr;
    }

    // The WiNRADiO scanners the plot's list offers, by name.
    static QStringList OfferedWinRadios(CScanGraphTool* plot)
    {
        QStringList names;
        // Takes the entries whose names start with the radio's prefix, sorted, so they compare to
        // the expected pair regardless of list order.
        auto* list = plot->ScanBar()->findChild<CScanGraphTunableTree*>(QStringLiteral("tunablesList"));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            if (CScannerEntry* entry = list->EntryOfItem(list->topLevelItem(i)))
                if (entry->m_strName.startsWith(QStringLiteral("WiNRADiO")))
                    names << entry->m_strName;
        names.sort();
        return names;
    }

    // Holds every file the test writes; QTemporaryDir removes it when the fixture is destroyed.
    QTemporaryDir m_dir;
    SimSerialControl m_control;
    // Holds the scripted answers pushed before each command: dialog handlers, file names and
    // message-box buttons. AllAnswered checks that they were all used.
    ScriptedPrompt m_prompt;
    // Becomes null once the window is deleted, which Close relies on.
    QPointer<MainWindow> m_window;
    // The receivers' names on channels 0-2, as the hub reports them.
    QStringList m_names{Receiver0, Receiver1, Receiver2};
    // The receiver the walk follows from step 3 on.
    int m_channel = 1;
};
}

// The steps share state and must run in this order. Step 3 renames the followed receiver in
// m_names, and steps 4 to 7 leave the files, plots and note that step 9 expects to survive
// reopening. The first SCOPED_TRACE is at function scope and stays on for every step; each later
// one ends with its block.
TEST_F(DeviceWalk, DevicesScansAndHistoryFromFirstStartToReopenedScene)
{
    SCOPED_TRACE("1. first start");
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    {
        SCOPED_TRACE("2. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLive());
    }
    {
        SCOPED_TRACE("3. W6 view and properties");
        ASSERT_NO_FATAL_FAILURE(EditReceiverFromItsView());
    }
    {
        SCOPED_TRACE("4. history");
        ASSERT_NO_FATAL_FAILURE(RecordHistory());
    }
    {
        SCOPED_TRACE("5. frequency plot");
        ASSERT_NO_FATAL_FAILURE(ScanReceiverChannels());
    }
    {
        SCOPED_TRACE("5. waterfall");
        ASSERT_NO_FATAL_FAILURE(SweepWinRadio());
    }
    {
        SCOPED_TRACE("6. coordination");
        ASSERT_NO_FATAL_FAILURE(CoordinateReceiver());
    }
    {
        SCOPED_TRACE("7. note");
        ASSERT_NO_FATAL_FAILURE(WriteNote());
    }
    {
        SCOPED_TRACE("8. cut cable");
        ASSERT_NO_FATAL_FAILURE(CutAndRepairCable());
    }
    {
        SCOPED_TRACE("9. scene");
        ASSERT_NO_FATAL_FAILURE(SaveNewAndReopen());
    }
}

// New, Open, live and design mode again and again: the two WiNRADiO scanners
// of the demo world stay on offer in every frequency plot.
TEST_F(DeviceWalk, WinRadioScannersStayOfferedThroughNewOpenLiveAndDesign)
{
    // Before Start, the radio world is rewritten with the "wr1000" object and its library pointed
    // at the simulator, so two scanners are expected. The destructor still unsets the variable.
    QFile winradio(Path(QStringLiteral("winradio.json")));
    ASSERT_TRUE(winradio.open(QIODevice::WriteOnly | QIODevice::Truncate) && winradio.write(WinRadioWorld(true)) > 0);
    winradio.close();
    qputenv("ZARVO_WRAPI_LIBRARY", QByteArray(WINRADIO_SIM_DIR "/libwrapi32.so"));
    // No connection dialog at start: the serial ports play no part here.
    QSettings().setValue(QStringLiteral("Show Connection Dialog"), false);
    ASSERT_NO_FATAL_FAILURE(Start());
    const QStringList both{QStringLiteral("WiNRADiO\u00AE-0(COM)"), QStringLiteral("WiNRADiO\u00AE-1(USB)")};
    // An ASSERT_NE inside the lambda returns only from the lambda, so the test checks plot again
    // before using it.
    const auto offersBoth = [&](const char* step, CScanGraphTool* plot) {
        SCOPED_TRACE(step);
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(Wait([&] { return OfferedWinRadios(plot) == both; }))
            << qPrintable(OfferedWinRadios(plot).join(QLatin1Char('|')));
    };

    CScanGraphTool* plot = AddFrequencyPlot();
    offersBoth("first plot", plot);
    ASSERT_NE(plot, nullptr);
    // Closing the plot's window removes the tool; Settle lets the deletion finish before the list
    // is checked.
    Host()->GetComponentWindow(plot->GetComponentInterface())->close();
    Settle();
    ASSERT_TRUE(Tools<CScanGraphTool>(CLSID_ScanGraphTool).isEmpty());

    // The plot came and went: the scene asks to be saved.
    m_prompt.PushButton(QMessageBox::No);
    MenuAction(QStringLiteral("File"), QStringLiteral("New Scene"))->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    Settle();
    offersBoth("after New Scene", AddFrequencyPlot());

    const QString scene = Path(QStringLiteral("radios.scn"));
    m_prompt.PushFileName(scene);
    MenuAction(QStringLiteral("File"), QStringLiteral("Save Scene As..."))->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    ASSERT_TRUE(FileWritten(scene));
    m_prompt.PushFileName(scene);
    MenuAction(QStringLiteral("File"), QStringLiteral("Open Scene..."))->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    Settle();
    QList<CScanGraphTool*> plots = Tools<CScanGraphTool>(CLSID_ScanGraphTool);
    ASSERT_EQ(plots.size(), 1);
    offersBoth("after Open Scene", plots[0]);

    // Live with the hardware copied to a new scene, then design mode.
    m_prompt.PushDialog([](QDialog* dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "hardwareToScenePB"), Qt::LeftButton);
        return dialog->result();
    });
    // Entering live mode here shows a dialog, which the handler queued above answers by copying
    // the hardware into a new scene.
    QAction* live = MenuAction(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
    ASSERT_NE(live, nullptr);
    live->trigger();
    ASSERT_TRUE(m_prompt.AllAnswered());
    ASSERT_TRUE(Host()->IsLive());
    Settle();
    plot = AddFrequencyPlot();
    offersBoth("live", plot);
    // The second trigger leaves live mode; the plot made while live must still offer both
    // scanners.
    live->trigger();
    ASSERT_TRUE(Wait([&] { return !Host()->IsLive() && !live->isChecked(); }));
    offersBoth("design again", plot);
}

// SIM1 added at the first start, then a working day's New, Open and New:
// still one connection, in the dialog, live and in the state file.
TEST_F(DeviceWalk, OnePortStaysOneConnectionThroughNewOpenAndNew)
{
    // Only SIM1 is added.
    ASSERT_NO_FATAL_FAILURE(FirstStart({0}));
    const QString scene = Path(QStringLiteral("links.scn"));
    m_prompt.PushFileName(scene);
    // Save, New, Open and New again, each followed by an event-loop turn through ChooseMenu; the
    // two queued file names serve Save As and Open.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Save Scene As..."));
    ASSERT_TRUE(FileWritten(scene));

    ChooseMenu(QStringLiteral("File"), QStringLiteral("New Scene"));
    m_prompt.PushFileName(scene);
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Open Scene..."));
    ChooseMenu(QStringLiteral("File"), QStringLiteral("New Scene"));
    ASSERT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(LinkNames(), QStringList{QStringLiteral("SIM1")});
    // The connection dialog must list the one port as a single row.
    EXPECT_EQ(ConfiguredConnections(), QStringList{QStringLiteral("Serial Port (SIM1)")});

    // Live, the one port opens and finds the hub.
    ChooseMenu(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
    ASSERT_TRUE(Host()->IsLive());
    // Receiver 0 online under its original name shows the hub was found, and the serial tools must
    // raise no alert.
    ASSERT_TRUE(Wait([&] { return Online(0, Receiver0); }));
    EXPECT_EQ(SerialAlerts(), QStringList());
    ChooseMenu(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
    ASSERT_TRUE(Wait([&] { return !Host()->IsLive(); }));

    // The next run starts with SIM1 once.
    Close();
    QFile state(Path(QStringLiteral("program/ZVT.xml")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray text = state.readAll();
    // The state file written at Close must contain the substring ,SIM1 exactly once.
    EXPECT_EQ(text.count(",SIM1"), 1) << text.constData();
}
