// WiNRADiO scanners in scene files, in the real framework: a scene holding
// the receivers' tools and a frequency plot connected to one opens, as the
// main window opens it (a new scene, then the file), onto the receivers that
// are present, each with one tool, the plot connected again.
#include "CScanGraphTool.h"
#include "CScannerEntryList.h"
#include "CWinRadio.h"
#include "CWinRadioApi.h"
#include "CWinRadioPlugin.h"
#include "FakeBandManager.h"
#include "FakePlugin.h"
#include "Framework.h"
#include "IScanner.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "ScanGraphPlugin.h"
#include "ScriptedPrompt.h"
#include "WinRadioIds.h"
#include "ZarvoPaths.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
QString StubPath(const char* name)
{
    return QStringLiteral(WINRADIO_SIM_DIR "/") + QLatin1String(name);
}

class WinRadioSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ZarvoPaths::SetWritableDirectory(m_dir.path());
        qputenv("ZARVO_WRAPI_LIBRARY", StubPath("libwrapi32.so").toUtf8());
        qputenv("ZARVO_WRG3_LIBRARY", StubPath("libwrg305api.so").toUtf8());
        WriteWorld(true);
        CScannerEntryList::Clear();
        m_mainWindow.setCentralWidget(new QMdiArea);
        m_plan.m_nFamily = IBandManager::FamilyCalvex;
        m_plan.m_strFamilyName = QStringLiteral("KT7");
        m_plan.AddGroup(m_plan.AddBand(QStringLiteral("A")), QStringLiteral("1"), {470.0, 470.5, 471.0});
        m_plans.Prototype()->Provide(IID_IBandManager, &m_plan);

        m_framework = std::make_unique<Framework>();
        const QObjectList plugins{&m_plans, &m_winRadio, &m_scanGraph};
        m_framework->SetPluginSource([plugins] { return plugins; });
        m_framework->SetMainWindow(&m_mainWindow);
        m_framework->LoadPlugins();
    }

    void TearDown() override
    {
        m_framework.reset();
        CScannerEntryList::Clear();
        CWinRadioApi::Instance().ClearDevices();
        ZarvoPaths::SetWritableDirectory(QString());
        for (const char* name : {"ZARVO_SIM_WINRADIO", "ZARVO_WRAPI_LIBRARY", "ZARVO_WRG3_LIBRARY"})
            qunsetenv(name);
    }

    // The WR-1000 and, with g3, one G3 receiver.
    void WriteWorld(bool g3)
    {
        const QJsonObject world{{"latencyMs", 1},
                                {"wr1000", QJsonObject{{"R", 50}}},
                                {"g3", g3 ? QJsonArray{QJsonObject{{"serial", "G3A"}}} : QJsonArray()}};
        QFile file(m_dir.filePath(QStringLiteral("winradio.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(world).toJson());
        file.close();
        qputenv("ZARVO_SIM_WINRADIO", file.fileName().toUtf8());
    }

    // Runs the deferred deletions, as the event loop would.
    static void Reap() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Opened as the main window opens a scene file, the old scene's tools
    // then deleted as the event loop deletes them.
    bool Open(const QString& path)
    {
        m_framework->NewScene(false);
        const bool loaded = m_framework->LoadToolGraph(path, 2);
        Reap();
        return loaded;
    }

    // The receivers of the scene's WiNRADiO tools, by name; each holds its
    // registry entry and offers itself as a scanner.
    QStringList Receivers() const
    {
        QStringList names;
        for (IZarvoComponent* tool : m_framework->GetComponents(CLSID_WinRadioTool, 3)) {
            auto* scanner = dynamic_cast<IScanner*>(tool->GetInterface(IID_IScanner));
            QString name;
            scanner->GetNames(&name, nullptr);
            if (tool->GetConnectionCandidates(IID_IScanner, 1).isEmpty())
                name += QStringLiteral(" (not offered)");
            names << name;
        }
        names.sort();
        return names;
    }

    // The scanner the plot shows, by name.
    QString PlotScanner() const
    {
        const QList<IZarvoComponent*> plots = m_framework->GetComponents(CLSID_ScanGraphTool, 3);
        if (plots.size() != 1)
            return QStringLiteral("%1 plots").arg(plots.size());
        QList<IZarvoInterface*> connections = plots.first()->GetConnections();
        if (connections.isEmpty())
            return QStringLiteral("no connection");
        QString name;
        if (auto* scanner = dynamic_cast<IScanner*>(connections.first()))
            scanner->GetNames(&name, nullptr);
        return name;
    }

    // The framework's lines about records it could not make or connect,
    // since the last look.
    std::string Failures()
    {
        const QStringList lines = m_log.Lines().filter(QRegularExpression(QStringLiteral("^Failed to (create|find)")));
        m_log.Clear();
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir m_dir;
    LogCapture m_log;
    ScriptedPrompt m_prompt;
    QMainWindow m_mainWindow;
    FakePlugin m_plans{QStringLiteral("plans"), 100};
    FakeBandManager m_plan{m_plans.Prototype()->GetComponentInterface()};
    CWinRadioPlugin m_winRadio;
    ScanGraphPlugin m_scanGraph;
    std::unique_ptr<Framework> m_framework;
};
}

TEST_F(WinRadioSceneTest, ASavedSceneOpensAgainOntoThePresentReceivers)
{
    const QStringList both{QStringLiteral("WiNRADiO\u00AE-0(COM)"), QStringLiteral("WiNRADiO\u00AE-1(USB)")};
    ASSERT_EQ(Receivers(), both);
    auto* prototype =
        dynamic_cast<IZarvoPrototype*>(m_scanGraph.GetPrototypeComponent()->GetInterface(IID_IZarvoPrototype));
    ASSERT_NE(prototype, nullptr);
    IZarvoComponent* plot = prototype->CreateTool(QStringLiteral("frequency"), 1);
    ASSERT_NE(plot, nullptr);
    IZarvoComponent* g3 = m_framework->GetComponents(CLSID_WinRadioTool, 3).last();
    plot->ConnectTo(g3, IID_IScanner, g3->GetName());
    ASSERT_EQ(PlotScanner(), both[1]);
    const QString scene = m_dir.filePath(QStringLiteral("radios.scn"));
    ASSERT_TRUE(m_framework->SaveScene(scene, 2));

    // Opened again and again, as a user does all day.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Open(scene));
        EXPECT_EQ(Failures(), "");
        EXPECT_EQ(Receivers(), both);
        EXPECT_EQ(PlotScanner(), both[1]);
    }

    // A receiver that is gone: its tool fails as before, and so does the
    // plot's connection to it; the other receiver stays.
    WriteWorld(false);
    ASSERT_TRUE(Open(scene));
    EXPECT_EQ(Failures(), "Failed to create a component with serialization id: 1\n"
                          "Failed to find the component to connect to: 1");
    EXPECT_EQ(Receivers(), QStringList{both[0]});
}

// A new scene and a loaded one each end with one tool per present receiver,
// whichever way the framework's deferred deletions fall.
TEST_F(WinRadioSceneTest, NewAndOpenLeaveOneToolPerReceiver)
{
    const QString scene = m_dir.filePath(QStringLiteral("radios.scn"));
    ASSERT_TRUE(m_framework->SaveScene(scene, 2));
    const QStringList both{QStringLiteral("WiNRADiO\u00AE-0(COM)"), QStringLiteral("WiNRADiO\u00AE-1(USB)")};
    m_framework->NewScene(true);
    EXPECT_EQ(Receivers(), both);
    ASSERT_TRUE(m_framework->LoadToolGraph(scene, 2));
    EXPECT_EQ(Receivers(), both);
    Reap();
    EXPECT_EQ(Receivers(), both);
    ASSERT_TRUE(Open(scene));
    m_framework->NewScene(true);
    Reap();
    EXPECT_EQ(Receivers(), both);
    EXPECT_EQ(Failures(), "");
}
