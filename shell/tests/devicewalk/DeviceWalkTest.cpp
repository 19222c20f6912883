// The walk through the device, scan and history views: the real main window
// and framework with every linked-in plug-in, on the simulated serial port
// world (a hub with three W6 receivers on SIM1, a loopback on SIM2) and one
// simulated G3 WiNRADiO, driven through menus, widgets and dialogs as a user
// would, every dialog answered by the script. Waits for real-time events are
// bounded by ZARVO_TEST_WAIT_MS (TestWait).
#include "CHB440Data.h"
#include "CHB440Tool.h"
#include "Framework.h"
#include "HB440Ids.h"
#include "ISummarySource.h"
#include "MainWindow.h"
#include "RavikInteractor.h"
#include "ScriptedPrompt.h"
#include "SerialLinkIds.h"
#include "SimSerialControl.h"
#include "TestWait.h"
#include "ZarvoPaths.h"

#include "AlertListWidgetItem.h"
#include "CSummaryList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
const QString SerialStub = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// Names as the hub reports them: eight characters, upper case.
const QString Receiver0 = QStringLiteral("LEAD");
const QString Receiver1 = QStringLiteral("BASS");
const QString Receiver2 = QStringLiteral("DRUMS");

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

QByteArray WinRadioWorld()
{
    const QJsonObject world{
        {"latencyMs", 1},
        {"spectrum", QJsonObject{{"noiseFloor", -110},
                                 {"seed", 5},
                                 {"carriers", QJsonArray{QJsonObject{{"mhz", 470.5}, {"level", -42}, {"widthKHz", 60}}}}}},
        {"g3", QJsonArray{QJsonObject{{"serial", "G3W-000035"}}}}};
    return QJsonDocument(world).toJson();
}

class DeviceWalk : public ::testing::Test
{
protected:
    DeviceWalk()
        : m_control(SerialStub, m_dir.filePath(QStringLiteral("serial.json")))
    {
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
        EXPECT_TRUE(m_control.IsLoaded()) << qPrintable(m_control.ErrorString());
        EXPECT_TRUE(m_control.WriteWorld(SerialWorld()));
        QFile winradio(m_dir.filePath(QStringLiteral("winradio.json")));
        EXPECT_TRUE(winradio.open(QIODevice::WriteOnly) && winradio.write(WinRadioWorld()) > 0);
        winradio.close();
        qputenv("ZARVO_SIM_WINRADIO", winradio.fileName().toUtf8());
        qputenv("ZARVO_WRAPI_LIBRARY", QByteArray(WINRADIO_SIM_DIR "/libwrapi32.so"));
        qputenv("ZARVO_WRG3_LIBRARY", QByteArray(WINRADIO_SIM_DIR "/libwrg305api.so"));

        // The engine and the shipped data; the program's own files in our folder.
        const QDir built(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
        QDir().mkpath(Path(QStringLiteral("Compatibility")));
        for (const QString& name : built.entryList(QDir::Files))
            QFile::copy(built.filePath(name), Path(QStringLiteral("Compatibility/") + name));
        QSettings settings;
        settings.setValue(QStringLiteral("Compatibility Directory"), Path(QStringLiteral("Compatibility")));
        settings.setValue(QStringLiteral("Band Directory"), QStringLiteral(ZARVO_BIN_DIR "/Bands"));
        QDir().mkpath(Path(QStringLiteral("program")));
        ZarvoPaths::SetWritableDirectory(Path(QStringLiteral("program")));
    }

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
        m_window = new MainWindow;
        QSignalSpy loaded(m_window->GetFramework(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(TestWait::LimitMs()));
        m_window->show();
        QApplication::processEvents();
    }

    void Close()
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Framework* Host() const { return m_window->GetFramework(); }

    // The entry of a menu of the menu bar (sub-menus searched too), by its
    // text without the ampersands.
    QAction* MenuAction(const QString& menu, const QString& text) const
    {
        const auto plain = [](QString shown) { return shown.remove(QLatin1Char('&')); };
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
        for (QAction* top : m_window->menuBar()->actions())
            if (top->menu() && plain(top->text()) == menu)
                if (QAction* found = search(top->menu()))
                    return found;
        ADD_FAILURE() << "no menu entry " << qPrintable(menu) << " > " << qPrintable(text);
        return nullptr;
    }

    static bool Wait(const std::function<bool()>& condition) { return TestWait::Until(condition); }

    template <class T>
    static T* Child(QWidget* parent, const char* name)
    {
        T* widget = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The alert texts the Alert Manager lists.
    QStringList Alerts() const
    {
        QStringList texts;
        for (AlertListWidgetItem* item : m_window->findChildren<AlertListWidgetItem*>())
            if (!item->IsHeader() && !item->IsSuppressed())
                texts.append(item->Title());
        return texts;
    }

    // The serial connections of the scene, by port.
    QStringList LinkNames() const
    {
        QStringList names;
        for (IZarvoComponent* link : Host()->GetComponents(CLSID_SerialZarvoLinkTool, 3))
            names << link->GetName();
        names.sort();
        return names;
    }

    CSummaryList* DeviceManager() const { return m_window->findChild<CSummaryList*>(); }

    // The titles of the Device Manager's rows as its report gives them.
    QStringList DeviceRows() const
    {
        QStringList rows;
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
                rows.append(subtitle);
        }
        return rows;
    }

    CHB440Tool* Hub(const QString& name) const
    {
        IZarvoComponent* component = Host()->FindComponent(CLSID_HB440Tool, name, false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    bool Online(int channel, const QString& name) const
    {
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        return hub && hub->GetEngine()->IsReceiverOnline(channel) && hub->GetEngine()->GetReceiverName(channel) == name;
    }

    // A receiver of the simulated hub as the simulator holds it.
    QJsonObject SimReceiver(int channel)
    {
        const QJsonArray hubs =
            m_control.PortState(QStringLiteral("SIM1")).value(QStringLiteral("device")).toObject().value(QStringLiteral("hubs")).toArray();
        for (const QJsonValue& hub : hubs)
            for (const QJsonValue& receiver : hub.toObject().value(QStringLiteral("receivers")).toArray())
                if (receiver.toObject().value(QStringLiteral("channel")).toInt() == channel)
                    return receiver.toObject();
        return {};
    }

    // 1. First start: SIM1 and SIM2 are added in the connection dialog.
    void FirstStart()
    {
        QStringList offered;
        m_prompt.PushDialog([this, &offered](QDialog* dialog) {
            EXPECT_STREQ(dialog->metaObject()->className(), "CConnectionDialog");
            dialog->show();
            for (int row : {0, 1}) {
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
            EXPECT_EQ(list->count(), 2);
            QTest::mouseClick(Child<QPushButton>(dialog, "m_btnClose"), Qt::LeftButton);
            return dialog->result();
        });
        Start();
        ASSERT_TRUE(m_prompt.AllAnswered());
        EXPECT_EQ(offered, (QStringList{QStringLiteral("SIM1"), QStringLiteral("SIM2")}));
        EXPECT_EQ(LinkNames(), (QStringList{QStringLiteral("SIM1"), QStringLiteral("SIM2")}));
    }

    // 2. Live mode: the hub and its receivers by name in the Device Manager;
    // the loopback on SIM2 is no hub.
    void GoLive()
    {
        QAction* live = MenuAction(QStringLiteral("Devices"), QStringLiteral("Live Mode"));
        ASSERT_NE(live, nullptr);
        live->trigger();
        ASSERT_TRUE(Host()->IsLive());
        ASSERT_TRUE(Wait([&] { return Online(0, m_names[0]) && Online(1, m_names[1]) && Online(2, m_names[2]); }));
        // Each receiver's row: its hardware id and its name.
        CHB440Tool* hub = Hub(QStringLiteral("1"));
        QStringList expected;
        for (int channel : {0, 1, 2})
            expected << QStringLiteral("%1 (%2)").arg(hub->GetHardwareId(channel), m_names[channel]);
        EXPECT_TRUE(expected[0].startsWith(QStringLiteral("SIM1-1-"))) << qPrintable(expected[0]);
        ASSERT_TRUE(Wait([&] {
            const QStringList rows = DeviceRows();
            return rows.contains(expected[0]) && rows.contains(expected[1]) && rows.contains(expected[2]);
        })) << qPrintable(DeviceRows().join(QLatin1Char('|')));
        EXPECT_EQ(Host()->GetComponents(CLSID_HB440Tool, 3).size(), 1);
        EXPECT_TRUE(Wait([&] { return Alerts().contains(QStringLiteral("No HB440/HB220 on connection")); }))
            << qPrintable(Alerts().join(QLatin1Char('|')));
    }

    QTemporaryDir m_dir;
    SimSerialControl m_control;
    ScriptedPrompt m_prompt;
    QPointer<MainWindow> m_window;
    // The receivers' names on channels 0-2, as the hub reports them.
    QStringList m_names{Receiver0, Receiver1, Receiver2};
};
}

TEST_F(DeviceWalk, DevicesScansAndHistoryFromFirstStartToReopenedScene)
{
    SCOPED_TRACE("1. first start");
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    {
        SCOPED_TRACE("2. live mode");
        ASSERT_NO_FATAL_FAILURE(GoLive());
    }
}
