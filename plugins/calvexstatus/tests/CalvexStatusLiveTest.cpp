// The status view live: the real framework with the network link, the KT7
// band plan, the KT7 plug-in and the status plug-in; the link starts the
// simulated daemon itself, on a free port, with a world of one receiver.
#include "BandManagerCalvexPlugin.h"
#include "BandManagerStart.h"
#include "CCalvexGlobals.h"
#include "CCalvexStatusImages.h"
#include "CCalvexStatusTool.h"
#include "CCalvexTool.h"
#include "CalvexPlugin.h"
#include "CalvexStatusPlugin.h"
#include "Framework.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "LoopbackPorts.h"
#include "PluginShutdown.h"
#include "RavikInteractor.h"
#include "RavikPlugin.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"
#include "ZarvoPaths.h"

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the live setup before the plug-ins load: a temporary settings folder, the shipped band
// folder, one free UDP port written both to the link's settings and to the daemon's environment,
// and a one-receiver world file. The destructor undoes each of these after the framework is gone,
// so later tests start from empty settings and environment.
class StatusLive : public ::testing::Test
{
protected:
    StatusLive()
    {
        // Points the writable folder into m_dir, which QTemporaryDir deletes along with the
        // fixture.
        ZarvoPaths::SetWritableDirectory(m_dir.path());
        QSettings().setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        // The same port number goes to the link's settings here and to the daemon's environment
        // below, so both ends meet on it.
        const quint16 port = FreeLoopbackPort(QAbstractSocket::UdpSocket);
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).setValue(QStringLiteral("Local UDP port"), port);
        const QString world = m_dir.filePath(QStringLiteral("world.json"));
        QFile file(world);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // One KT7D receiver, hardware id 7, band A, with two channels; the view later connects to
        // the first of them, "0".
        file.write(R"({"receivers": [{"model": "KT7D", "hardwareId": 7, "band": "A", "version": "1.147",
                      "channels": [{"name": "Lead Vox"}, {"name": "Guitar"}]}]})");
        file.close();
        qputenv("ZARVO_SIM_RAVIK_CONFIG", world.toLocal8Bit());
        // The daemon does not share the test's settings folder.
        qputenv("ZARVO_SIM_RAVIK_PORT", QByteArray::number(port));
        qputenv("ZARVO_SIM_RAVIK_BANDS", ShippedDataDir(QStringLiteral("Bands")).toLocal8Bit());
        // Autostart: no "-no-ravik-autostart".
        RavikInteractor::SetCommandLine({QStringLiteral("test")});

        m_mainWindow.setCentralWidget(m_workspace);
        m_mainWindow.resize(1000, 700);
        m_framework = std::make_unique<Framework>();
        // The four plug-ins are fixture members handed over as prototypes, so the fixture owns
        // them and shuts them down itself after the framework is reset.
        m_framework->SetPluginSource([this] { return QObjectList{&m_ravik, &m_bands, &m_calvex, &m_status}; });
        m_framework->SetMainWindow(&m_mainWindow);
        m_framework->LoadPlugins();
    }
    ~StatusLive() override
    {
        // A test may leave live mode on; it is switched off and waited for, so the framework is
        // never destroyed while still live.
        if (m_framework->IsLive()) {
            m_framework->SetMode(false);
            EXPECT_TRUE(TestWait::Until([this] { return !m_framework->IsLive(); }));
        }
        m_framework.reset();
        ShutdownPrototypes({&m_ravik, &m_bands, &m_calvex, &m_status});
        RavikInteractor::SetCommandLine({});
        qunsetenv("ZARVO_SIM_RAVIK_CONFIG");
        qunsetenv("ZARVO_SIM_RAVIK_BANDS");
        qunsetenv("ZARVO_SIM_RAVIK_PORT");
        // Removing the empty key wipes every key in the link's settings scope; clear() below does
        // the same for the application's default scope.
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
        QSettings().clear();
        ZarvoPaths::SetWritableDirectory(QString());
    }

    // Returns the one KT7 tool once it is attached and its ready ticks are not negative; otherwise
    // null, including when zero or several tools exist, so TestWait::Until keeps polling. The two
    // flags are read under the tool's own mutex.
    CCalvexTool* ReadyTool()
    {
        const QList<ICalvexTool*>& tools = CCalvexGlobals::Instance().tools;
        if (tools.size() != 1)
            return nullptr;
        auto* tool = qobject_cast<CCalvexTool*>(tools.first()->GetComponent()->GetWidget());
        QMutexLocker locker(tool->GetMutex());
        return tool->IsAttached() && tool->GetReadyTicks() >= 0 ? tool : nullptr;
    }

    // The meters' part of the panel (RF and audio lights), in widget pixels.
    static QRect MeterArea(const CCalvexStatusTool& tool)
    {
        const CCalvexStatusImages& images = CCalvexStatusImages::Instance();
        QRect area;
        // Ids 32 to 37 and 42 to 47 are the two six-light columns on the left, and 52 to 59 the
        // eight-light column on the right. The area is their bounding rectangle in skin pixels.
        for (int id : {32, 33, 34, 35, 36, 37, 42, 43, 44, 45, 46, 47, 52, 53, 54, 55, 56, 57, 58, 59})
            area |= images.Element(id);
        const CCalvexStatusPanel::Placement& placement = tool.GetPlacement();
        // A stretched edge pixel may spread one pixel further.
        return CCalvexStatusPanel::ScaleRect(area, placement.sx, placement.sy).adjusted(-1, -1, 2, 2);
    }

    LogCapture m_log;
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    QMainWindow m_mainWindow;
    QMdiArea* m_workspace = new QMdiArea;
    RavikPlugin m_ravik;
    BandManagerCalvexPlugin m_bands;
    CalvexPlugin m_calvex;
    CalvexStatusPlugin m_status;
    std::unique_ptr<Framework> m_framework;
};
}

// Goes live, waits for the receiver, opens a status view at location 2 on channel "0", and waits
// until the snapshot has a frequency, an audio level and an RSSI. Only then is a first picture
// taken, so a later change can only come from the meters.
TEST_F(StatusLive, MetersMoveAndNothingElse)
{
    m_framework->SetMode(true);
    CCalvexTool* receiver = nullptr;
    ASSERT_TRUE(TestWait::Until([&] { return (receiver = ReadyTool()) != nullptr; }))
        << qPrintable(m_log.Lines().mid(0, 40).join(QLatin1Char('\n')));

    IZarvoComponent* view = m_framework->CreateComponent(CLSID_CalvexStatusTool, QString(), 2);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ConnectTo(receiver->GetComponentInterface(), IID_ICalvexChannel, QStringLiteral("0")), nullptr);
    EXPECT_EQ(m_framework->GetComponentLocation(view), 2);
    auto* tool = qobject_cast<CCalvexStatusTool*>(view->GetWidget());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(TestWait::Until([tool] {
        const CCalvexChannelInfo& info = tool->GetSnapshot();
        return info.frequency > 0 && info.audioLevel >= 0 && info.rssiA >= 0;
    }));
    // The window title follows the channel name from the snapshot, and that name must not be
    // empty.
    EXPECT_EQ(tool->windowTitle(), tool->GetSnapshot().name);
    EXPECT_FALSE(tool->windowTitle().isEmpty());

    QImage before = tool->grab().toImage();
    const QRect meters = MeterArea(*tool);
    bool moved = false;
    // The simulated meters wander; within a few seconds they light other lights.
    for (int second = 0; second < 10 && !moved; ++second) {
        QTest::qWait(1000);
        const QImage after = tool->grab().toImage();
        ASSERT_EQ(after.size(), before.size());
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                ASSERT_TRUE(meters.contains(x, y)) << x << "," << y << " outside the meters";
                moved = true;
            }
        }
        // Each grab is compared with the one just before it, not with the first.
        before = after;
    }
    EXPECT_TRUE(moved);
}
