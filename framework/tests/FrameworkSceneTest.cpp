/*
 * Tests saving and loading scenes and the state file with two scene plug-ins, "Dock" with sort
 * order 1 and "Surface" with sort order 2. Dock tools are checked as dock widgets and surface
 * tools through their frames, and the surface prototype provides an alert-master interface. Every
 * tool is a ConnectingTool that records each connection request, holds the interfaces it gets and
 * drops those of a removed component. SceneExample supplies the golden file, the expected state
 * and the positions used. Tests build that scene live and compare the saved bytes, load the file
 * and check windows, connections and settings, and feed damaged files to show nothing changes.
 */
#include "AppState.h"
#include "FrameworkFixture.h"
#include "GuidText.h"
#include "LogCapture.h"
#include "SceneExample.h"
#include "ScriptedPrompt.h"
#include "ZarvoDockWidget.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPixmapCache>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A tool that keeps what it connects to, as real consumers do, and provides
// one history source of its own.
class ConnectingTool : public FakeTool
{
public:
    // m_feed is built before this body runs, so Provide gets a constructed history-source
    // interface with hint "feed".
    ConnectingTool() { Provide(IID_IHistorySource, &m_feed); }

    struct Connection
    {
        IZarvoComponent* provider;
        GUID iid;
        QString hint;
    };
    // Every connection request in order, including those that returned null.
    QList<Connection> m_connectedTo;

protected:
    // Records the request first, then asks the provider to connect to this tool's component
    // interface. Only non-null results are held, so a failed connection still shows in
    // m_connectedTo.
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override
    {
        m_connectedTo.append({provider, iid, hint});
        IZarvoInterface* object = provider->Connect(GetComponentInterface(), iid, hint);
        if (object)
            m_held.append(object);
        return object;
    }
    // Appends the held interfaces to whatever the caller has already collected.
    void GetConnections(QList<IZarvoInterface*>& connections) override { connections += m_held; }
    // After the base handling, drops each held interface that IsInterfaceOf matches to the removed
    // component. This way GetConnections no longer reports it.
    void ComponentRemoved(IZarvoComponent* component) override
    {
        FakeTool::ComponentRemoved(component);
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                    [component](IZarvoInterface* held) { return IsInterfaceOf(component, held); }),
                     m_held.end());
    }

private:
    FakeInterface m_feed{GetComponentInterface(), IID_IHistorySource, QStringLiteral("feed")};
    QList<IZarvoInterface*> m_held;
};

// A FakePlugin whose tools are ConnectingTools, so scene tests can inspect connections.
class ScenePlugin : public FakePlugin
{
public:
    ScenePlugin(const QString& name, int sortOrder, const GUID& classId, QStringList* callLog)
        : FakePlugin(name, sortOrder, {classId}, callLog)
        , m_classId(classId)
        , m_strName(name)
        , m_pLog(callLog)
    {
    }

    // Builds a tool with the plug-in's class id, the display name "<plug-in name> tool", the
    // requested name as log name and the shared call log. The optional m_prepareTool hook then
    // adjusts it, and m_tools keeps it. The int argument is ignored.
    IZarvoComponent* CreateTool(const QString& name, int) override
    {
        auto* tool = new ConnectingTool;
        tool->SetClassId(m_classId);
        tool->Description().m_strDisplayName = m_strName + QStringLiteral(" tool");
        tool->m_strLogName = name;
        tool->m_pCallLog = m_pLog;
        if (m_prepareTool)
            m_prepareTool(tool);
        m_tools.append(tool);
        return tool->GetComponentInterface();
    }

private:
    GUID m_classId;
    QString m_strName;
    QStringList* m_pLog;
};

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates an existing file. A failed open fails the test but returns only
// from this helper.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FrameworkScenes : public FrameworkFixture
{
protected:
    void SetUp() override
    {
        // Each prototype gets its class id from SceneExample, so saved and loaded files name the
        // same prototypes.
        m_pDock = AddScenePlugin(QStringLiteral("Dock"), 1, SceneExample::DockClass);
        m_pDock->Prototype()->SetClassId(SceneExample::DockPrototypeClass);
        m_pSurface = AddScenePlugin(QStringLiteral("Surface"), 2, SceneExample::SurfaceClass);
        m_pSurface->Prototype()->SetClassId(SceneExample::SurfacePrototypeClass);
        // The alert-master interface lives in the fixture and is handed to the surface prototype
        // through Provide.
        m_master = std::make_unique<FakeInterface>(m_pSurface->Prototype()->GetComponentInterface(), IID_IAlertMaster);
        m_pSurface->Prototype()->Provide(IID_IAlertMaster, m_master.get());
        for (FakePlugin* plugin : {m_pDock, m_pSurface}) {
            // The hook reads m_nInitialArea when each tool is created, not when it is installed. A
            // test sets the field before Create to choose where the next tool starts, and every
            // tool gets a 200 by 150 size hint within 50 by 30 and 1000 by 1000.
            plugin->m_prepareTool = [this](FakeTool* tool) {
                CComponentDescription& description = tool->Description();
                description.m_nSizeHintWidth = 200;
                description.m_nSizeHintHeight = 150;
                description.m_nMinWidth = 50;
                description.m_nMinHeight = 30;
                description.m_nMaxWidth = 1000;
                description.m_nMaxHeight = 1000;
                description.m_placement[CComponentDescription::PlacementInitialArea] = m_nInitialArea;
            };
        }
        // Scene files go into the fixture's state directory.
        m_path = m_stateDirectory.filePath(QStringLiteral("scene.scn"));
    }

    // The held interface objects go before the framework would release them.
    void TearDown() override { m_framework.reset(); }

    // The fixture owns the plug-in through m_plugins, the raw pointer goes into the sources, and
    // its calls are logged into m_calls.
    ScenePlugin* AddScenePlugin(const QString& name, int sortOrder, const GUID& classId)
    {
        auto plugin = std::make_unique<ScenePlugin>(name, sortOrder, classId, &m_calls);
        ScenePlugin* raw = plugin.get();
        m_plugins.push_back(std::move(plugin));
        m_sources.append(raw);
        return raw;
    }

    // Finds a component by class and name and casts its owner to ConnectingTool. This holds only
    // for tools made by ScenePlugin, and the result is null when none is found.
    ConnectingTool* Tool(const GUID& classId, const char* name)
    {
        IZarvoComponent* component = m_framework->FindComponent(classId, QString::fromLatin1(name), false);
        return component ? static_cast<ConnectingTool*>(
                   static_cast<CComponentControl::XZarvoComponent*>(component)->m_pOwner)
                         : nullptr;
    }

    // The creation result is not checked; a failed creation shows as a null tool.
    ConnectingTool* Create(const GUID& classId, const char* name, int location)
    {
        m_framework->CreateComponent(classId, QString::fromLatin1(name), location);
        return Tool(classId, name);
    }

    // qobject_cast gives null when the tool's window is not a ZarvoDockWidget.
    ZarvoDockWidget* DockOf(FakeTool* tool)
    {
        return qobject_cast<ZarvoDockWidget*>(m_framework->GetComponentWindow(tool->GetComponentInterface()));
    }

    QWidget* FrameOf(FakeTool* tool) { return m_framework->GetComponentWindow(tool->GetComponentInterface()); }

    // The example scene live: A docked left, B floating, C on the surface,
    // connected to A and to its prototype.
    void BuildExample()
    {
        m_pDock->Prototype()->m_settingsToSave = SceneExample::PrototypeSettings();
        // Area 1 puts A in the left dock area and area 0 makes B float, as the save test asserts.
        m_nInitialArea = 1;
        ConnectingTool* a = Create(SceneExample::DockClass, "A", 1);
        a->m_settingsToSave = {{QStringLiteral("Channel"), QStringLiteral("3")}};
        m_nInitialArea = 0;
        ConnectingTool* b = Create(SceneExample::DockClass, "B", 1);
        DockOf(b)->move(SceneExample::FloatingPos);
        ConnectingTool* c = Create(SceneExample::SurfaceClass, "C", 2);
        // C saves an empty Title value next to Zoom.
        c->m_settingsToSave = {{QStringLiteral("Zoom"), QStringLiteral("2")}, {QStringLiteral("Title"), QString()}};
        FrameOf(c)->move(SceneExample::SurfaceOffset);
        FrameOf(c)->resize(SceneExample::SurfaceSize);
        IZarvoComponent* consumer = c->GetComponentInterface();
        // C connects to A's history source with hint "feed" and to the surface prototype's alert
        // master. Either null result ends this helper through ASSERT.
        ASSERT_NE(consumer->ConnectTo(a->GetComponentInterface(), IID_IHistorySource, QStringLiteral("feed")), nullptr);
        ASSERT_NE(consumer->ConnectTo(m_pSurface->Prototype()->GetComponentInterface(), IID_IAlertMaster, QString()),
                  nullptr);
    }

    ScenePlugin* m_pDock = nullptr;
    ScenePlugin* m_pSurface = nullptr;
    std::unique_ptr<FakeInterface> m_master;
    int m_nInitialArea = 1;
    QString m_path;
};
}

// Saving the live example writes the golden file's form, with the dock
// windows' own sizes and this screen's size.
TEST_F(FrameworkScenes, SavesTheExampleInTheGoldenForm)
{
    Load();
    BuildExample();
    ConnectingTool* a = Tool(SceneExample::DockClass, "A");
    ConnectingTool* b = Tool(SceneExample::DockClass, "B");
    ASSERT_EQ(DockOf(b)->pos(), SceneExample::FloatingPos);
    ASSERT_TRUE(DockOf(b)->isFloating());
    ASSERT_EQ(m_mainWindow.dockWidgetArea(DockOf(a)), Qt::LeftDockWidgetArea);
    // Marking the scene modified first shows that a successful save clears the flag.
    m_framework->SetModified(true);

    ASSERT_TRUE(m_framework->SaveScene(m_path, 2));
    EXPECT_FALSE(m_framework->IsModified());

    // The expected state takes A's and B's dock sizes from their actual widgets and the screen
    // size from the primary screen, since these depend on the machine. Comparing std::string lets
    // gtest print both texts.
    AppState expected = SceneExample::Build();
    CComponentRecord& recordA = expected.m_components[0];
    recordA.m_toolbarHorzSize = recordA.m_toolbarVertSize = recordA.m_toolbarFloatSize = DockOf(a)->size();
    CComponentRecord& recordB = expected.m_components[1];
    recordB.m_toolbarHorzSize = recordB.m_toolbarVertSize = recordB.m_toolbarFloatSize = DockOf(b)->size();
    expected.m_dockState->m_screenSize = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(ReadFile(m_path).toStdString(), expected.ToXml().toStdString());
}

TEST_F(FrameworkScenes, SavesAnEmptySceneInItsExactForm)
{
    Load();
    ASSERT_TRUE(m_framework->SaveScene(m_path, 2));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QString fixed;
    // An empty scene still writes these four control-bar entries in this order, each with no bars.
    for (const char* id : {"59646", "10000", "543", "59393"})
        fixed += QStringLiteral("      <ControlBarInfo>\n        <BarID>%1</BarID>\n        <Bars/>\n"
                                "      </ControlBarInfo>\n")
                     .arg(QLatin1String(id));
    const QString expected = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                            "<ZVTDoc>\n"
                                            "  <ApplicationMaximized>0</ApplicationMaximized>\n"
                                            "  <Components/>\n"
                                            "  <DockState>\n"
                                            "    <ScreenSize>\n"
                                            "      <CX>%1</CX>\n"
                                            "      <CY>%2</CY>\n"
                                            "    </ScreenSize>\n"
                                            "    <ControlBarInfoList>\n"
                                            "%3"
                                            "    </ControlBarInfoList>\n"
                                            "  </DockState>\n"
                                            "</ZVTDoc>\n")
                                 .arg(screen.width())
                                 .arg(screen.height())
                                 .arg(fixed);
    EXPECT_EQ(QString::fromUtf8(ReadFile(m_path)), expected);
}

// Opening the golden file replaces the tools: A docks left and B floats at its
// old position although both were made elsewhere, C takes its place and size
// on the surface and its connection to A; every component hears SceneLoaded.
TEST_F(FrameworkScenes, LoadingTheGoldenFileRestoresTheScene)
{
    Load();
    // "old" stands for the scene that loading must replace.
    ConnectingTool* old = Create(SceneExample::DockClass, "old", 1);
    // New tools would now start in area 2, so A docking left and B floating can only come from the
    // file.
    m_nInitialArea = 2;
    m_framework->SetModified(true);

    ASSERT_TRUE(m_framework->LoadToolGraph(SceneExample::FixturePath(), 2));
    // Loading removed the existing tool.
    EXPECT_FALSE(m_framework->HasComponent(old->GetComponentInterface()));
    ConnectingTool* a = Tool(SceneExample::DockClass, "A");
    ConnectingTool* b = Tool(SceneExample::DockClass, "B");
    ConnectingTool* c = Tool(SceneExample::SurfaceClass, "C");
    ASSERT_TRUE(a && b && c);

    EXPECT_FALSE(DockOf(a)->isFloating());
    EXPECT_EQ(m_mainWindow.dockWidgetArea(DockOf(a)), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(DockOf(b)->isFloating());
    EXPECT_EQ(DockOf(b)->pos(), SceneExample::FloatingPos);
    EXPECT_EQ(FrameOf(c)->geometry(), QRect(SceneExample::SurfaceOffset, SceneExample::SurfaceSize));

    // Loaded C made exactly one connection request, to A's history source with hint "feed".
    ASSERT_EQ(c->m_connectedTo.size(), 1);
    EXPECT_EQ(c->m_connectedTo.first().provider, a->GetComponentInterface());
    EXPECT_EQ(c->m_connectedTo.first().iid, IID_IHistorySource);
    EXPECT_EQ(c->m_connectedTo.first().hint, QStringLiteral("feed"));

    // Saved settings reach the dock prototype, A and C, and A, C and the surface prototype each
    // hear SceneLoaded once.
    EXPECT_EQ(m_pDock->Prototype()->m_loadedSettings, SceneExample::PrototypeSettings());
    EXPECT_EQ(a->m_loadedSettings, (AppState::Settings{{QStringLiteral("Channel"), QStringLiteral("3")}}));
    EXPECT_EQ(c->m_loadedSettings.size(), 2);
    for (FakeTool* component : {static_cast<FakeTool*>(a), static_cast<FakeTool*>(c)})
        EXPECT_EQ(component->Calls(QStringLiteral("SceneLoaded")), 1);
    EXPECT_EQ(m_pSurface->Prototype()->Calls(QStringLiteral("SceneLoaded")), 1);
    // A successful load leaves the scene unmodified.
    EXPECT_FALSE(m_framework->IsModified());
}

// A window that opens floating and is restored floating is shown once and
// never hidden on the way: a window manager that sees it withdrawn while it
// maps it may leave it unmapped for good.
TEST_F(FrameworkScenes, AFloatingWindowRestoredFloatingIsNeverHidden)
{
    Load();
    m_nInitialArea = 0;
    // Counts Hide events of dock widgets anywhere in the application and returns false so no event
    // is swallowed.
    struct HideCounter : QObject
    {
        QList<QObject*> hidden;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && qobject_cast<ZarvoDockWidget*>(watched))
                hidden << watched;
            return false;
        }
    } counter;
    // The filter covers the load and the events it posted, and is removed before the checks.
    qApp->installEventFilter(&counter);
    const bool loaded = m_framework->LoadToolGraph(SceneExample::FixturePath(), 2);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&counter);
    ASSERT_TRUE(loaded);

    ConnectingTool* b = Tool(SceneExample::DockClass, "B");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(DockOf(b)->isFloating());
    EXPECT_TRUE(DockOf(b)->isVisible());
    EXPECT_FALSE(counter.hidden.contains(DockOf(b)));
}

// The cached pictures of a cleared scene's windows go with them, or each New
// and Open would leave its scene's behind.
TEST_F(FrameworkScenes, ClearingTheSceneDropsTheCachedPicturesOfItsWindows)
{
    Load();
    BuildExample();
    const QString key = QStringLiteral("closed window's picture");
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // The entry's key names no window, so NewScene(false) must drop it from the cache all the
    // same.
    ASSERT_TRUE(QPixmapCache::insert(key, picture));

    m_framework->NewScene(false);
    EXPECT_FALSE(QPixmapCache::find(key, &picture));
}

// A file that is no valid scene is read completely before anything changes:
// the user is told and the current scene stays as it was.
TEST_F(FrameworkScenes, BadSceneFilesAreRefusedWithTheSceneIntact)
{
    Load();
    BuildExample();
    ConnectingTool* a = Tool(SceneExample::DockClass, "A");
    ConnectingTool* c = Tool(SceneExample::SurfaceClass, "C");
    m_framework->SetModified(true);
    const int toolCount = m_framework->GetComponents(IID_IZarvoTool, 1).size();
    const QByteArray golden = ReadFile(SceneExample::FixturePath());
    // dockEnd adds 13, the length of "</DockState>\n". The removed range therefore runs from the
    // indented opening tag to the end of the closing tag's line.
    const int dockStart = golden.indexOf("  <DockState>");
    const int dockEnd = golden.indexOf("</DockState>\n") + 13;

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // Each case changes one thing in the golden file. "too large" pads the comment with
    // AppState::MaxFileSize characters, and "not XML" passes its length of 12 so the bytes after
    // the embedded NUL are kept.
    const Case cases[] = {
        {"other root", QByteArray(golden).replace("ZVTDoc", "Scene")},
        {"no dock state", QByteArray(golden).remove(dockStart, dockEnd - dockStart)},
        {"screen 0 by 0", QByteArray(golden).replace("<CX>1920</CX>", "<CX>0</CX>").replace("<CY>1080</CY>", "<CY>0</CY>")},
        {"not well-formed", QByteArray(golden).replace("</Components>", "</Component>")},
        {"cut short", golden.left(golden.size() / 2)},
        {"surface window too large", QByteArray(golden).replace("<CX>320</CX>", "<CX>99999</CX>")},
        {"floating window far off", QByteArray(golden).replace("<XPos>240</XPos>", "<XPos>-40000</XPos>")},
        {"too large", QByteArray(golden).replace("<Comment/>", QByteArray("<Comment>") + QByteArray(AppState::MaxFileSize, 'x') + "</Comment>")},
        {"empty", QByteArray()},
        {"not XML", QByteArray("\x00\x01\xff\xfe garbage", 12)},
    };
    // Each bad file is written to the same path, one OK answer is scripted and the call log is
    // cleared. Any component call made during the refused load then shows up.
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        WriteFile(m_path, bad.bytes);
        ScriptedPrompt prompt;
        prompt.PushButton(QMessageBox::Ok);
        m_calls.clear();
        EXPECT_FALSE(m_framework->LoadToolGraph(m_path, 2));
        ASSERT_EQ(prompt.AskedSoFar().size(), 1);
        EXPECT_EQ(prompt.AskedSoFar().first().title, QStringLiteral("Invalid scene file."));
        EXPECT_EQ(prompt.AskedSoFar().first().text, QStringLiteral("The selected file is not a valid scene file."));
        EXPECT_TRUE(m_calls.isEmpty()) << m_calls.join(QLatin1Char(' ')).toStdString();
        // Tool count, A's dock area, C's frame and the modified flag must all be as before the
        // attempt.
        EXPECT_EQ(m_framework->GetComponents(IID_IZarvoTool, 1).size(), toolCount);
        EXPECT_TRUE(m_framework->HasComponent(a->GetComponentInterface()));
        EXPECT_EQ(m_mainWindow.dockWidgetArea(DockOf(a)), Qt::LeftDockWidgetArea);
        EXPECT_EQ(FrameOf(c)->geometry(), QRect(SceneExample::SurfaceOffset, SceneExample::SurfaceSize));
        EXPECT_TRUE(m_framework->IsModified());
    }

    // The state file's role asks nobody.
    ScriptedPrompt silent;
    // Role 1 with a missing file fails without any question.
    EXPECT_FALSE(m_framework->LoadToolGraph(m_stateDirectory.filePath(QStringLiteral("missing.xml")), 1));
    EXPECT_TRUE(silent.AskedSoFar().isEmpty());
}

TEST_F(FrameworkScenes, AMissingOrEmptySurfaceSizeKeepsTheWindowSize)
{
    Load();
    const QByteArray golden = ReadFile(SceneExample::FixturePath());
    const QByteArray size = "      <SurfaceSize>\n        <CX>320</CX>\n        <CY>210</CY>\n      </SurfaceSize>\n";
    ASSERT_TRUE(golden.contains(size));
    // The first variant drops the surface size block and the second sets it to 0 by 0.
    const QByteArray variants[] = {
        QByteArray(golden).replace(size, ""),
        QByteArray(golden).replace("<CX>320</CX>", "<CX>0</CX>").replace("<CY>210</CY>", "<CY>0</CY>"),
    };
    // Each variant loads into the same framework and replaces the previous scene. C keeps the
    // position from the file but its frame keeps its own size, 200 by 170.
    for (const QByteArray& bytes : variants) {
        WriteFile(m_path, bytes);
        ASSERT_TRUE(m_framework->LoadToolGraph(m_path, 2));
        QWidget* frame = FrameOf(Tool(SceneExample::SurfaceClass, "C"));
        EXPECT_EQ(frame->pos(), SceneExample::SurfaceOffset);
        EXPECT_EQ(frame->size(), QSize(200, 170));
    }
}

// What a scene names but this program lacks is reported and skipped; the rest loads.
TEST_F(FrameworkScenes, LoadingReportsWhatItCannotRestore)
{
    Load();
    const QByteArray golden = ReadFile(SceneExample::FixturePath());
    // One class id is swapped for one no plug-in handles. A SerialID 0 in front of an IID becomes
    // 7, so a connection names a component that does not exist.
    QByteArray bytes = QByteArray(golden)
                           .replace("{57AA46B0-2222-0001-0000-000000000001}", "{57AA46B0-9999-0001-0000-000000000001}")
                           .replace("<SerialID>0</SerialID>\n          <IID>", "<SerialID>7</SerialID>\n          <IID>");
    // Finds B's hint, then the next class id with the given prefix, and overwrites its 38
    // characters, the braces and 36-character GUID, with an id nobody handles, so B cannot be
    // created.
    const int b = bytes.indexOf("<Hint>B</Hint>");
    const int classOfB = bytes.indexOf("{57AA46B0-1111-0001", b);
    bytes.replace(classOfB, 38, "{57AA46B0-1111-0009-0000-000000000001}");
    WriteFile(m_path, bytes);

    LogCapture log;
    ASSERT_TRUE(m_framework->LoadToolGraph(m_path, 2));
    EXPECT_TRUE(log.HasLine(QStringLiteral(
        "Framework::LoadToolGraph - Failed to load component with CLSID: {57AA4642-9999-0001-0000-000000000001}")));
    // The log names the serialization id of the component that could not be created and the one
    // that could not be found to connect to.
    EXPECT_TRUE(log.HasLine(QStringLiteral("Failed to create a component with serialization id: 1")));
    EXPECT_TRUE(log.HasLine(QStringLiteral("Failed to find the component to connect to: 7")));
    // A scene file places no main window.
    EXPECT_TRUE(log.HasLine(QStringLiteral("Framework::LoadPlugins: app rect is not valid, not restoring.")));
    // What could be restored still loads: A is there, B is not, and C made no connection.
    EXPECT_NE(Tool(SceneExample::DockClass, "A"), nullptr);
    EXPECT_EQ(Tool(SceneExample::DockClass, "B"), nullptr);
    EXPECT_TRUE(Tool(SceneExample::SurfaceClass, "C")->m_connectedTo.isEmpty());
}

TEST_F(FrameworkScenes, AFailedSaveKeepsTheSceneModified)
{
    Load();
    m_framework->SetModified(true);
    // Saving into a folder that does not exist fails and leaves the scene modified.
    EXPECT_FALSE(m_framework->SaveScene(m_stateDirectory.filePath(QStringLiteral("no/such/folder/scene.scn")), 2));
    EXPECT_TRUE(m_framework->IsModified());
}

// At shut-down the framework writes the state file; at the next start it
// restores the main window's placement and the prototypes' settings, but no
// tools.
TEST_F(FrameworkScenes, TheStateFileCarriesPlacementAndSettingsToTheNextStart)
{
    Load();
    // The prototype setting and one tool are written when the framework is reset.
    m_pDock->Prototype()->m_settingsToSave = {{QStringLiteral("Band"), QStringLiteral("G50")}};
    Create(SceneExample::DockClass, "A", 1);
    const QRect placement(30, 40, 900, 650);
    m_mainWindow.setGeometry(placement);
    m_framework.reset();

    const QString stateFile = m_stateDirectory.filePath(QStringLiteral("ZVT.xml"));
    // The state file is ZVT.xml in the state directory.
    EXPECT_EQ(Framework::StateFilePath(), stateFile);
    AppState state;
    ASSERT_TRUE(state.Load(stateFile));
    EXPECT_EQ(state.m_appRect, placement);
    // The state file records the one tool, yet the next start at the end of this test restores no
    // tools.
    EXPECT_EQ(state.m_components.size(), 1);

    // The window is moved away first, so matching the old placement proves it was restored.
    m_mainWindow.setGeometry(QRect(0, 0, 500, 400));
    m_pDock->Prototype()->m_loadedSettings.clear();
    Load();
    EXPECT_EQ(m_mainWindow.geometry(), placement);
    EXPECT_EQ(m_pDock->Prototype()->m_loadedSettings,
              (AppState::Settings{{QStringLiteral("Band"), QStringLiteral("G50")}}));
    EXPECT_TRUE(m_framework->GetComponents(IID_IZarvoTool, 1).isEmpty());
}

// A state file is used as far as it was read: without its dock state it
// still gives placement and settings; one that is not XML gives nothing.
TEST_F(FrameworkScenes, AStateFileIsUsedAsFarAsItWasRead)
{
    // The placement reads left 30, top 40, right 929, bottom 689. With right and bottom inclusive
    // this gives 900 by 650 (929 - 30 + 1, 689 - 40 + 1). The file also has one settings item, a
    // component with an oversized surface size and no dock state.
    const QByteArray partial = "<?xml version=\"1.0\"?><ZVTDoc><ApplicationPosition><Left>30</Left><Top>40</Top>"
                               "<Right>929</Right><Bottom>689</Bottom></ApplicationPosition><ExtraContexts>"
                               "<ExtraContext><CLSID>{57AA46B0-2222-0001-0000-000000000001}</CLSID><Extra><Item>"
                               "<Key>Band</Key><Value>G50</Value></Item></Extra></ExtraContext></ExtraContexts>"
                               "<Components><Component><SurfaceSize><CX>99999</CX></SurfaceSize></Component>"
                               "</Components></ZVTDoc>";
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool restored;
    };
    const Case cases[] = {
        {"partial", partial, true},
        {"not XML", partial.left(partial.size() - 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Framework::StateFilePath(), c.bytes);
        m_mainWindow.setGeometry(QRect(0, 0, 500, 400));
        m_pDock->Prototype()->m_loadedSettings.clear();
        LogCapture log;
        Load();
        if (c.restored)
            EXPECT_EQ(m_mainWindow.geometry(), QRect(30, 40, 900, 650));
        else
            EXPECT_EQ(m_mainWindow.size(), QSize(500, 400));
        EXPECT_EQ(m_pDock->Prototype()->m_loadedSettings.size(), c.restored ? 1 : 0);
        EXPECT_EQ(log.HasLine(QStringLiteral("Framework::LoadPlugins: app rect is not valid, not restoring.")),
                  !c.restored);
        // Resetting and hiding between cases makes the next Load start without a framework and
        // with the window hidden.
        m_framework.reset();
        m_mainWindow.hide();
    }
}

// Without loaded plug-ins there is nothing to save: the last state file stays.
TEST_F(FrameworkScenes, AFrameworkThatNeverLoadedKeepsTheStateFile)
{
    WriteFile(Framework::StateFilePath(), "kept");
    // Qualifying the call reaches the fixture's Create without arguments, which the three-argument
    // Create above hides. The framework is created but never loaded.
    FrameworkFixture::Create();
    m_framework.reset();
    EXPECT_EQ(ReadFile(Framework::StateFilePath()), QByteArray("kept"));
}
