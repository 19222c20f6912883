/*
 * Hosts the component plug-ins and the scene built from them. At start-up the framework takes the
 * static plug-in instances, sorts them by their prototype's sort order, and registers each
 * prototype with the tool class ids its plug-in handles. It then initializes them and restores the
 * state file and the main window placement before starting the prototypes. Tools are made by the
 * plug-in mapped to their class id, listed in m_components and m_listed, and announced to every
 * listed component; removal unlists, broadcasts and destroys later through a reaper deleted from
 * the event loop. Scenes are saved and loaded as AppState, and a master timer drives the timer
 * clients and any pending switch to design mode.
 */
#include "Framework.h"

#include "AppState.h"
#include "CComponentControl.h"
#include "CComponentDescription.h"
#include "CWaitCursor.h"
#include "GuidText.h"
#include "IZarvoComponent.h"
#include "IZarvoComponentPlugin.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "ZarvoClock.h"
#include "ZarvoDockWidget.h"
#include "ZarvoPaths.h"
#include "ZarvoPrompt.h"
#include "ZarvoSplashScreen.h"
#include "ZarvoVersion.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmapCache>
#include <QPluginLoader>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QThread>

#include <algorithm>

// Destroys a removed component when it is deleted, which happens later from
// the event loop (deleteLater), so never under a handler of the component
// that is still running, nested event loops included.
class CComponentReaper : public QObject
{
public:
    // The widget is taken at removal time; the guarded pointer clears itself if the widget is
    // deleted before the reaper runs, and m_bHadWidget tells that apart from a tool that never had
    // one.
    CComponentReaper(Framework* framework, IZarvoComponent* component)
        : m_pFramework(framework)
        , m_pComponent(component)
        , m_widget(component->GetWidget())
        , m_bHadWidget(component->GetWidget() != nullptr)
    {
    }
    // Runs from the event loop or from ~Framework; DestroyRemoved takes this reaper's entry off
    // m_pendingDestroy, which is what lets the framework's destructor loop end.
    ~CComponentReaper() override { m_pFramework->DestroyRemoved(m_pComponent, m_widget, m_bHadWidget); }

private:
    Framework* m_pFramework;
    IZarvoComponent* m_pComponent;
    QPointer<QWidget> m_widget;
    bool m_bHadWidget;
};

namespace
{
const QString OrganizationName = QStringLiteral("Zarvo");
const QString OrganizationDomain = QStringLiteral("zarvo.com");
const QString ApplicationName = QStringLiteral("Zarvo Vantrel Software 5.0");
const QString SplashPicture = QStringLiteral(":/Images/Resources/splash_screen.png");

// A pending switch to design mode completes after this long in any case.
constexpr qint64 DesignSwitchTimeoutMs = 4000;
// How long a status message stays in the status bar, in milliseconds, as passed to
// QStatusBar::showMessage.
constexpr int StatusTextMs = 2000;
// Option 4 of IZarvoComponent::SetOption: editing allowed.
constexpr int OptionEditing = 4;

// A multiplier in percent; anything that is not a positive number counts as 100.
int ReadMultiplier(const QSettings& settings, const QString& key)
{
    // For example, a stored "abc" fails the conversion and "-5" is not positive, so both give 100,
    // while "150" gives 150.
    bool ok = false;
    const int value = settings.value(key, 100).toInt(&ok);
    return ok && value > 0 ? value : 100;
}

// An automatic value outside 20 to 1000 (say 10) falls through to the manual key, which itself
// falls back to 100 when absent or bad.
int ReadSoftwareMultiplier(const QSettings& settings)
{
    // The performance dialog's automatic choice wins when it holds a sane value.
    const QString autoKey = QStringLiteral("Auto Software Timer Multiplier");
    if (settings.contains(autoKey)) {
        bool ok = false;
        const int value = settings.value(autoKey).toInt(&ok);
        if (ok && value >= 20 && value <= 1000)
            return value;
    }
    return ReadMultiplier(settings, QStringLiteral("Software Timer Multiplier"));
}

// A component without a description never matches, so lookups by class id pass over it.
bool HasClassId(IZarvoComponent* component, const GUID& classId)
{
    const CComponentDescription* description = component->GetDescription();
    return description && description->m_classId == classId;
}

// Marks a scene operation (new scene, loading, the removal at exit) while it
// runs: the tools it adds and removes are no change of the user's.
class CSceneWork
{
public:
    // Nested operations stack: NewScene calls RemoveTools, each adds one, and MarkSceneChanged
    // only sets the flag once the depth is back at 0.
    explicit CSceneWork(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~CSceneWork() { --m_depth; }
    // Not copyable, so each increment is undone exactly once, by the one object that made it.
    CSceneWork(const CSceneWork&) = delete;
    CSceneWork& operator=(const CSceneWork&) = delete;

private:
    int& m_depth;
};
}

// m_pluginSource is the callable LoadPlugins asks for plug-in objects; by default it returns Qt's
// static plug-in instances.
Framework::Framework(QObject* parent)
    : QObject(parent)
    , m_pluginSource([] { return QPluginLoader::staticInstances(); })
{
    // These names must be set before the first default-constructed QSettings below, which picks
    // its store from them.
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setOrganizationDomain(OrganizationDomain);
    QCoreApplication::setApplicationName(ApplicationName);

    // Read once: a changed setting takes effect at the next start.
    const QSettings settings;
    // Both multipliers are fixed for the life of the timer list built from them just below.
    m_nSoftwareTimerMultiplier = ReadSoftwareMultiplier(settings);
    m_nHardwareTimerMultiplier = ReadMultiplier(settings, QStringLiteral("Hardware Timer Multiplier "));
    m_timers = std::make_unique<CTimerClientList>(m_nSoftwareTimerMultiplier, m_nHardwareTimerMultiplier);

    connect(&m_masterTimer, &QTimer::timeout, this, &Framework::slotMasterTimerTimeout);
    // The master timer ticks from construction on, before any plug-in is loaded; each timeout
    // stops it and starts it again.
    m_masterTimer.start(m_nMasterInterval);
    connect(qApp, &QApplication::focusChanged, this, &Framework::slotFocusChanged);
    // Stored as a bool: true means monitor only; SetMonitorOnly writes the same key back.
    m_bMonitorOnly = settings.value(QStringLiteral("Access Level"), false).toBool();
}

Framework::~Framework()
{
    // Everything removed during shutdown counts as scene work, so no removal marks the scene
    // modified.
    CSceneWork closing(m_nSceneWork);
    // Written before the tools go, so the saved scene still holds all of them.
    WriteStateFile();
    // Nothing is previewed any more: the print component goes with the others.
    m_pPrintComponent = nullptr;
    // With m_pPrintComponent cleared, RemoveComponent no longer refuses the print component; the
    // following loop ends because deleting a reaper runs DestroyRemoved, which removes its own
    // entry.
    RemoveTools(false);
    // Nothing runs after us: destroy what is still waiting now.
    while (!m_pendingDestroy.isEmpty())
        delete m_pendingDestroy.first().second;
    // The plug-ins and their prototypes outlive us (they go at exit): each
    // prototype lets go of what it holds here now, while all of it stands.
    for (IZarvoComponent* component : QList<IZarvoComponent*>(m_components))
        if (m_pluginComponents.contains(component))
            if (auto* control = dynamic_cast<CComponentControl::XZarvoComponent*>(component))
                control->m_pOwner->Shutdown();
    // Stopped only after the components are gone, so no pass runs against a half-removed scene.
    m_masterTimer.stop();
    m_timers->Clear();
}

// Takes the list by value; a component removed by an earlier handler during the same walk is no
// longer in m_listed and is skipped.
void Framework::ForEachListed(QList<IZarvoComponent*> components,
                              const std::function<void(IZarvoComponent*)>& call)
{
    // Walks its own copy: a handler may remove components (itself included)
    // or add new ones.
    for (IZarvoComponent* component : components)
        if (m_listed.contains(component))
            call(component);
}

// Plug-in loading

void Framework::LoadPlugins()
{
    // A second call returns at once; m_bLoadStarted also gates WriteStateFile.
    if (m_bLoadStarted)
        return;
    m_bLoadStarted = true;
    qDebug("Loading of dynamic plugins is disabled");
    qDebug("Loading static plugins: ");

    QObjectList objects = m_pluginSource();
    // Stable sort: plug-ins with equal order, or with none, keep the order the source gave them.
    std::stable_sort(objects.begin(), objects.end(), &Framework::ComparePluginOrder);
    QList<IZarvoComponent*> registered;
    for (QObject* object : objects)
        if (IZarvoComponent* component = RegisterPluginInstance(object))
            registered.append(component);
    // Initialization starts only after every plug-in is registered, so each ComponentAdded
    // broadcast reaches all prototypes.
    InitializeComponents(registered);

    QStringList tools;
    for (const GUID& id : m_toolClassIds)
        tools << GUIDToString(id);
    qDebug().noquote() << QStringLiteral("Available tools: ") + tools.join(QStringLiteral(", "));

    QSettings settings;
    const QString contextKey = QStringLiteral("Context Directory");
    // Writes the value back so the key always exists afterwards, defaulting to the application
    // directory.
    settings.setValue(contextKey, settings.value(contextKey, QCoreApplication::applicationDirPath()).toString());

    // Left above right makes this rectangle invalid, so with no state file
    // RestoreMainWindowPlacement keeps the window's own geometry.
    QRect appRect(QPoint(0, 0), QPoint(-1, -1));
    bool maximized = false;
    QList<QPair<GUID, Settings>> extraContexts;
    ReadStateFile(&appRect, &maximized, &extraContexts);
    RestoreMainWindowPlacement(appRect, maximized);
    // Mode 1 matches the mode WriteStateFile saves with; a context whose class no component has is
    // skipped.
    for (const auto& context : extraContexts)
        if (IZarvoComponent* component = FindAnyComponentOfClass(context.first))
            component->LoadSettings(context.second, 1);

    if (m_pMainWindow)
        m_pMainWindow->show();
    emit pluginsLoaded();
    // Walks a copy; a prototype removed while an earlier one starts is no longer in m_prototypes
    // and is skipped.
    for (IZarvoPrototype* prototype : QList<IZarvoPrototype*>(m_prototypes))
        if (m_prototypes.contains(prototype))
            prototype->Start();
    // After this the splash goes (deleting a null pointer does nothing) and m_bStartupDone lets
    // MarkSceneChanged set the flag and stops SetStatusText using the splash.
    ForEachListed(m_components, [](IZarvoComponent* component) { component->ResetScene(); });
    delete m_pSplash.data();
    m_bStartupDone = true;
}

// Objects with a sort order come first, in ascending order; two without one compare false both
// ways. For example, orders 5, none and 2 sort as 2, 5, none.
bool Framework::ComparePluginOrder(QObject* a, QObject* b)
{
    // The sort order of a component plug-in's prototype; none for any other object.
    auto sortOrder = [](QObject* object, int* order) {
        auto* plugin = qobject_cast<IZarvoComponentPlugin*>(object);
        IZarvoComponent* prototype = plugin ? plugin->GetPrototypeComponent() : nullptr;
        const CComponentDescription* description = prototype ? prototype->GetDescription() : nullptr;
        if (!description)
            return false;
        *order = description->m_nSortOrder;
        return true;
    };
    int orderA = 0;
    int orderB = 0;
    const bool hasA = sortOrder(a, &orderA);
    const bool hasB = sortOrder(b, &orderB);
    if (hasA != hasB)
        return hasA;
    return hasA && orderA < orderB;
}

// A null object, or one that is not a component plug-in, is logged at most and yields null.
IZarvoComponent* Framework::RegisterPluginInstance(QObject* object)
{
    if (!object)
        return nullptr;
    const char* className = object->metaObject()->className();
    qDebug("Found plugin: %s", className);
    auto* plugin = qobject_cast<IZarvoComponentPlugin*>(object);
    if (!plugin)
        return nullptr;
    qDebug("Found component plugin: %s", className);
    return RegisterPlugin(plugin);
}

// The plug-in's prototype interface is kept even when it has no prototype component; then nothing
// else is registered.
IZarvoComponent* Framework::RegisterPlugin(IZarvoComponentPlugin* plugin)
{
    if (IZarvoPrototype* prototype = plugin->GetPrototype())
        m_prototypes.append(prototype);
    IZarvoComponent* component = plugin->GetPrototypeComponent();
    if (!component)
        return nullptr;
    component->SetFramework(this);
    m_components.append(component);
    m_listed.insert(component);
    m_pluginComponents.insert(component);
    // The prototype starts with the editing option matching the current access level.
    component->SetOption(OptionEditing, OptionEditingValue(), 0);

    const QList<GUID> ids = plugin->GetToolClassIds();
    m_toolClassIds += ids;
    for (const GUID& id : ids) {
        // For a class id claimed twice the first plug-in keeps the mapping; the id is still
        // appended to m_toolClassIds.
        if (!m_pluginMap.contains(id))
            m_pluginMap.insert(id, plugin);
        else
            qWarning().noquote() << QStringLiteral("Tool with CLSID %1 is already handled by a different plugin!")
                                        .arg(GUIDToString(id));
    }
    return component;
}

void Framework::InitializeComponents(const QList<IZarvoComponent*>& components)
{
    // The total is summed before any Initialize runs, so the splash knows its step count while
    // initialization reports progress through SetStatusText.
    m_nInitStepsTotal = 0;
    for (IZarvoComponent* component : components)
        m_nInitStepsTotal += component->GetInitializationSteps(QString());

    QList<IZarvoComponent*> failed;
    for (IZarvoComponent* prototype : components) {
        // A prototype removed by an earlier one's Initialize or handlers is not initialized.
        if (!HasComponent(prototype))
            continue;
        // Failures are only collected here and removed after the loop; a prototype removed by its
        // own Initialize is not announced.
        if (!prototype->Initialize(QString()))
            failed.append(prototype);
        else if (HasComponent(prototype))
            ForEachListed(m_components,
                          [prototype](IZarvoComponent* component) { component->ComponentAdded(prototype); });
    }
    // A prototype without what it needs (a band manager without band files)
    // leaves; the others keep working.
    for (IZarvoComponent* prototype : failed)
        RemoveComponent(prototype);
}

QString Framework::StateFilePath()
{
    // Kept in the writable directory, so the state is per user.
    return ZarvoPaths::WritableDirectory() + QStringLiteral("/ZVT.xml");
}

// When the file is missing, the outputs are left untouched and the caller's defaults stand.
void Framework::ReadStateFile(QRect* appRect, bool* maximized, QList<QPair<GUID, Settings>>* extraContexts)
{
    const QString path = StateFilePath();
    if (!QFileInfo::exists(path))
        return;
    // A state file that fails part-way still gives what was read before.
    AppState state;
    // Load's result is not checked; the fields copied below hold whatever it filled in.
    state.Load(path);
    *appRect = state.m_appRect;
    *maximized = state.m_bMaximized;
    *extraContexts = state.m_extraContexts;
}

void Framework::WriteStateFile()
{
    // Before the plug-ins were loaded there is nothing to save, and writing
    // would drop the prototypes' settings saved last time.
    if (m_bLoadStarted)
        SaveScene(StateFilePath(), 1);
}

// A rectangle is used only when left ≤ right, top ≤ bottom and not all four coordinates are 0: the
// default (0,0)-(-1,-1) fails the first test and (0,0)-(0,0) the last.
void Framework::RestoreMainWindowPlacement(const QRect& appRect, bool maximized)
{
    const bool allZero = appRect.left() == 0 && appRect.top() == 0 && appRect.right() == 0 && appRect.bottom() == 0;
    if (appRect.left() <= appRect.right() && appRect.top() <= appRect.bottom() && !allZero) {
        if (m_pMainWindow)
            m_pMainWindow->setGeometry(appRect);
    } else {
        qDebug("Framework::LoadPlugins: app rect is not valid, not restoring.");
    }
    // Maximized false keeps the window's present state rather than restoring it to normal.
    if (m_pMainWindow)
        m_pMainWindow->setWindowState(maximized ? Qt::WindowMaximized : m_pMainWindow->windowState());
}

// Scenes

bool Framework::SaveScene(const QString& path, int mode)
{
    // Only a successful write clears the modified flag; a failed one leaves it as it was.
    CWaitCursor wait;
    AppState state;
    CaptureScene(mode, &state);
    if (!state.Save(path))
        return false;
    SetModified(false);
    return true;
}

void Framework::CaptureScene(int mode, AppState* state)
{
    // Only prototypes with something to save get an entry; one without a description is stored
    // under an empty class id.
    for (IZarvoComponent* prototype : GetComponents(IID_IZarvoPrototype, 1)) {
        Settings settings;
        prototype->SaveSettings(&settings, mode);
        if (!settings.isEmpty()) {
            const CComponentDescription* description = prototype->GetDescription();
            state->m_extraContexts.append(qMakePair(description ? description->m_classId : GUID{}, settings));
        }
    }

    // A tool's serial id is its index in this list; saved connections refer to providers by that
    // index.
    const QList<IZarvoComponent*> tools = GetComponents(IID_IZarvoTool, 1);
    QMainWindow* mainWindow = MainWindow();
    QList<DockState::CDockWindow> dockWindows;
    // Control ids are handed out only to location 1 tools, counting up from
    // DockState::FirstControlId, and tie each tool record to its dock entry.
    int nextControlId = DockState::FirstControlId;
    for (int serialId = 0; serialId < tools.size(); ++serialId) {
        IZarvoComponent* tool = tools.at(serialId);
        const CComponentDescription* description = tool->GetDescription();
        CComponentRecord record;
        record.m_nSerialId = serialId;
        record.m_classId = description ? description->m_classId : GUID{};
        IZarvoComponentPlugin* plugin = m_pluginMap.value(record.m_classId, nullptr);
        IZarvoPrototype* prototype = plugin ? plugin->GetPrototype() : nullptr;
        if (prototype)
            record.m_strName = prototype->GetComponentInfo().m_strName;
        record.m_strHint = tool->GetName();
        record.m_nLocation = GetComponentLocation(tool);

        QWidget* window = GetComponentWindow(tool);
        // Location 1 records dock data, location 2 the window's offset and size; any other
        // location records neither.
        if (record.m_nLocation == 1) {
            record.m_nControlId = nextControlId++;
            if (auto* dock = qobject_cast<ZarvoDockWidget*>(window)) {
                const Qt::DockWidgetArea area =
                    mainWindow ? mainWindow->dockWidgetArea(dock) : Qt::NoDockWidgetArea;
                dockWindows.append({record.m_nControlId, DockState::BarIdOfArea(area, dock->isFloating()),
                                    dock->pos()});
                // All three stored sizes take the dock's present size.
                record.m_toolbarHorzSize = dock->size();
                record.m_toolbarVertSize = dock->size();
                record.m_toolbarFloatSize = dock->size();
            }
        } else if (record.m_nLocation == 2 && window) {
            record.m_surfaceOffset = window->pos();
            record.m_surfaceSize = window->size();
        }
        tool->SaveSettings(&record.m_extra, mode);

        // Connections to prototypes are not saved: the consumer makes them
        // again by itself.
        for (IZarvoInterface* connection : tool->GetConnections()) {
            // A connection to a component not among the tools (a prototype, say) or a null one
            // gives -1 and is not written.
            const int provider = connection ? tools.indexOf(connection->GetComponent()) : -1;
            if (provider >= 0)
                record.m_connections.append({provider, connection->GetInterfaceId(), connection->GetName()});
        }
        state->m_components.append(record);
    }

    state->m_dockState.emplace();
    const QScreen* screen = QGuiApplication::primaryScreen();
    QSize screenSize = screen ? screen->geometry().size() : QSize();
    // A file whose screen is 0 by 0 does not load: without a screen a
    // placeholder keeps the scene loadable.
    if (screenSize.isEmpty())
        screenSize = QSize(1, 1);
    state->m_dockState->m_screenSize = screenSize;
    state->m_dockState->SetDockWindows(dockWindows);

    // Mode 2 writes no window placement; the state keeps its own defaults for it.
    if (mode != 2 && m_pMainWindow) {
        state->m_appRect = m_pMainWindow->geometry();
        state->m_bMaximized = m_pMainWindow->isMaximized();
    }
}

bool Framework::LoadToolGraph(const QString& path, int mode)
{
    CWaitCursor wait;
    // Read completely first: a file that does not load leaves the scene as it is.
    AppState state;
    // Only mode 2 shows a warning dialog; other modes fail silently.
    if (!state.Load(path)) {
        if (mode == 2)
            ZarvoPrompt::Warning(m_pMainWindow, tr("Invalid scene file."),
                                 tr("The selected file is not a valid scene file."), QMessageBox::Ok);
        return false;
    }
    // The scene work starts only once the file has loaded; removing every tool and recreating them
    // does not mark the scene modified.
    CSceneWork loading(m_nSceneWork);
    RemoveTools(false);

    for (const auto& context : state.m_extraContexts) {
        if (IZarvoComponent* component = FindAnyComponentOfClass(context.first))
            component->LoadSettings(context.second, mode);
        else
            qWarning().noquote() << QStringLiteral("Framework::LoadToolGraph - Failed to load component with CLSID: ")
                                        + GUIDToString(context.first);
    }

    QMap<int, IZarvoComponent*> bySerialId;
    QMap<int, QPointer<ZarvoDockWidget>> dockByControlId;
    for (CComponentRecord& record : state.m_components) {
        // The created component is kept in the record for the connection pass; a failed creation
        // leaves it null, so connections to its serial id later warn.
        record.m_pComponent = CreateComponentEx(record.m_classId, record.m_strHint, record.m_nLocation);
        IZarvoComponent* component = record.m_pComponent;
        if (!component) {
            qWarning().noquote() << QStringLiteral("Failed to create a component with serialization id: ")
                                        + QString::number(record.m_nSerialId);
            continue;
        }
        component->LoadSettings(record.m_extra, mode);
        // Mapped before the HasComponent check, so a provider removed during its LoadSettings is
        // still found here but refused in the connection pass.
        bySerialId.insert(record.m_nSerialId, component);
        if (!HasComponent(component))
            continue;
        QWidget* window = GetComponentWindow(component);
        if (record.m_nLocation == 2 && window) {
            window->move(record.m_surfaceOffset);
            // A missing or empty size keeps the window's own.
            if (!record.m_surfaceSize.isEmpty())
                window->resize(record.m_surfaceSize);
        } else if (record.m_nLocation == 1) {
            if (auto* dock = qobject_cast<ZarvoDockWidget*>(window))
                dockByControlId.insert(record.m_nControlId, dock);
        }
    }

    // Connections are made only once every tool exists, so a consumer can connect to a provider
    // with a higher serial id.
    for (const CComponentRecord& record : state.m_components) {
        if (!record.m_pComponent || !HasComponent(record.m_pComponent))
            continue;
        for (const CConnectionRecord& connection : record.m_connections) {
            IZarvoComponent* provider = bySerialId.value(connection.m_nSerialId, nullptr);
            if (provider && HasComponent(provider))
                record.m_pComponent->ConnectTo(provider, connection.m_iid, connection.m_strHint);
            else
                qWarning().noquote() << QStringLiteral("Failed to find the component to connect to: ")
                                            + QString::number(connection.m_nSerialId);
        }
    }

    QMainWindow* mainWindow = MainWindow();
    // Bar id 0 is skipped; every other bar id is turned into a dock area for its listed control
    // ids.
    for (const CControlBarInfo& bar : state.m_dockState->m_controlBars) {
        if (bar.m_nBarId == 0)
            continue;
        const Qt::DockWidgetArea area = DockAreaFromBarId(bar.m_nBarId);
        for (int controlId : bar.m_bars) {
            // The 0 entries frame the list and name no window.
            ZarvoDockWidget* dock = controlId ? dockByControlId.value(controlId).data() : nullptr;
            if (!dock)
                continue;
            const bool floating = bar.m_nBarId == DockState::BarFloating;
            // Setting the state a window already has hides and shows it again:
            // a window manager still mapping it may then withdraw it for good.
            if (dock->isFloating() != floating)
                dock->setFloating(floating);
            // A floating window goes to its stored position; a docked one is added to the area
            // only when there is a main window and the bar maps to a real area.
            if (floating)
                dock->move(bar.m_nXPos, bar.m_nYPos);
            else if (mainWindow && area != Qt::NoDockWidgetArea)
                mainWindow->addDockWidget(area, dock);
        }
    }

    RestoreMainWindowPlacement(state.m_appRect, state.m_bMaximized);
    // The flag is cleared before SceneLoaded, so a component that changes the scene from that
    // handler marks it modified again.
    SetModified(false);
    ForEachListed(m_components, [](IZarvoComponent* component) { component->SceneLoaded(); });
    return true;
}

// Creating, removing and finding components

IZarvoComponent* Framework::CreateComponent(GUID classId, const QString& name, int location)
{
    return CreateComponentEx(classId, name, location);
}

IZarvoComponent* Framework::CreateComponentEx(GUID classId, const QString& name, int location)
{
    // A class id no plug-in registered yields null without asking any plug-in.
    IZarvoComponentPlugin* plugin = m_pluginMap.value(classId, nullptr);
    if (!plugin) {
        qDebug().noquote() << QStringLiteral("No plugin handles CLSID ") + GUIDToString(classId);
        return nullptr;
    }
    IZarvoComponent* component = plugin->CreateTool(name, location);
    if (!component)
        return nullptr;

    QWidget* widget = component->GetWidget();
    // Keyed by class id and name; a later tool with the same pair replaces the earlier entry.
    m_widgetMap[qMakePair(classId, name)] = widget;
    component->SetFramework(this);
    m_components.append(component);
    m_listed.insert(component);
    if (widget) {
        m_widgetComponents.insert(widget, component);
        // The unique connection keeps one destroyed() connection per widget even if the same
        // widget is registered again.
        connect(widget, &QObject::destroyed, this, &Framework::OnToolWidgetDestroyed, Qt::UniqueConnection);
    }
    // Initialize runs after the component is listed and mapped, so it can already use the
    // framework's services.
    if (!component->Initialize(name)) {
        // It never joined the scene.
        CSceneWork failed(m_nSceneWork);
        // Not a prototype, so RemoveComponent destroys it later through a reaper.
        RemoveComponent(component);
        return nullptr;
    }
    // A tool may also remove itself from its Initialize.
    if (!HasComponent(component))
        return nullptr;
    CreateComponentWindow(component, location);
    ForEachListed(m_components, [component](IZarvoComponent* other) { other->ComponentAdded(component); });
    // A handler may have removed it again.
    if (!HasComponent(component))
        return nullptr;
    // The editing option is set after the announcement, matching the current access level.
    component->SetOption(OptionEditing, OptionEditingValue(), 0);
    MarkSceneChanged();
    return component;
}

// The print component is refused while it is being previewed.
void Framework::RemoveComponent(IZarvoComponent* component)
{
    // Removing twice, or removing a component that was never listed, does nothing.
    if (!component || component == m_pPrintComponent || !HasComponent(component))
        return;
    Unlist(component);
    QWidget* widget = component->GetWidget();
    if (widget)
        m_widgetComponents.remove(widget);
    // A removed component is called no more.
    m_timers->SetTimerClient(component, 0, 0);
    // A removed component must not stay the focused one.
    ForgetFocusedComponent(component);
    // For a prototype its IZarvoPrototype leaves m_prototypes, so later walks such as Start skip
    // it.
    const bool isPrototype = m_pluginComponents.contains(component);
    if (isPrototype)
        m_prototypes.erase(std::remove_if(m_prototypes.begin(), m_prototypes.end(),
                                          [component](IZarvoPrototype* prototype) {
                                              return prototype->GetComponent() == component;
                                          }),
                           m_prototypes.end());

    // Broadcast after Unlist, so the removed component is not told of its own removal.
    ForEachListed(m_components, [component](IZarvoComponent* other) { other->ComponentRemoved(component); });
    if (widget)
        DetachWindow(widget);
    // Plug-ins own their prototypes: a removed one stays alive, unlisted, so
    // that the plug-in's pointer to it never dangles.
    if (!isPrototype) {
        // Destroyed only from the event loop, after the handlers above have returned.
        DestroyLater(component);
        MarkSceneChanged();
    }
}

void Framework::MarkSceneChanged()
{
    // The first scene is built at start-up; scene operations set the flag themselves.
    if (m_bStartupDone && m_nSceneWork == 0)
        SetModified(true);
}

void Framework::Unlist(IZarvoComponent* component)
{
    // Removes every occurrence, and the set entry keeps ForEachListed from calling it again.
    m_components.removeAll(component);
    m_listed.remove(component);
}

void Framework::DestroyLater(IZarvoComponent* component)
{
    // The pending entry lets ~Framework destroy it at once if the event loop never gets to the
    // reaper.
    auto* reaper = new CComponentReaper(this, component);
    m_pendingDestroy.append({component, reaper});
    reaper->deleteLater();
}

void Framework::DestroyRemoved(IZarvoComponent* component, const QPointer<QWidget>& widget, bool hadWidget)
{
    // Drops the entry first, so the destructor's loop over m_pendingDestroy ends.
    m_pendingDestroy.removeIf(
        [component](const std::pair<IZarvoComponent*, CComponentReaper*>& entry) { return entry.first == component; });
    // A tool is its widget: when that went meanwhile, the tool went with it.
    if (hadWidget && !widget)
        return;
    component->Destroy();
}

void Framework::OnToolWidgetDestroyed(QObject* widget)
{
    // Only the framework should destroy tools. One destroyed otherwise (its
    // window or parent deleted it) is dropped without calling it again.
    auto* key = static_cast<QWidget*>(widget);
    // The window entry goes even for a widget that belongs to no listed tool.
    m_windowOfWidget.remove(key);
    // take() removes the mapping, so a second destroyed signal for the same widget finds nothing.
    IZarvoComponent* component = m_widgetComponents.take(key);
    if (!component || !HasComponent(component))
        return;
    qWarning("Framework: a tool was destroyed without being removed; dropping it");
    // Unlike RemoveComponent, no ComponentRemoved broadcast is sent and Destroy is never called.
    Unlist(component);
    m_timers->Forget(component);
    if (m_pPrintComponent == component)
        m_pPrintComponent = nullptr, m_bRemoveAfterPrint = false;
    ForgetFocusedComponent(component);
}

void Framework::RemoveTools(bool keepFlagged)
{
    // Clearing the tools counts as scene work, so it does not mark the scene modified.
    CSceneWork clearing(m_nSceneWork);
    QList<IZarvoComponent*> tools;
    for (IZarvoComponent* component : m_components) {
        // Prototypes always stay; with keepFlagged, so do tools flagged to survive a new scene.
        if (component->SupportsInterface(IID_IZarvoPrototype, 1))
            continue;
        const CComponentDescription* description = component->GetDescription();
        if (keepFlagged && description && description->m_windowFlags[CComponentDescription::FlagSurvivesNewScene])
            continue;
        tools.append(component);
    }
    // Removing one tool may remove others.
    for (IZarvoComponent* tool : tools)
        if (HasComponent(tool))
            RemoveComponent(tool);
    // The style's and icons' cached pictures of the windows that went would
    // otherwise stay until Qt's cache is full: every New or Open would leave
    // its scene's behind. What is still shown draws its own again.
    if (!tools.isEmpty())
        QPixmapCache::clear();
}

// m_bUntouched is set last because SetModified clears it.
void Framework::NewScene(bool keepFlagged)
{
    CSceneWork clearing(m_nSceneWork);
    RemoveTools(keepFlagged);
    ForEachListed(m_components, [](IZarvoComponent* component) { component->ResetScene(); });
    SetModified(false);
    m_bUntouched = true;
}

void Framework::RemoveInactiveDevices()
{
    if (ZarvoPrompt::Question(m_pMainWindow, QStringLiteral("Confirm Device Remove"),
                              QStringLiteral("Are you sure you want to remove inactive devices from the scene?"))
        != QMessageBox::Yes)
        return;
    // After a component reports removals the list is fetched again; HasComponent skips any entry
    // removed meanwhile.
    QList<IZarvoComponent*> components = GetComponents(IID_IZarvoComponent, 1);
    for (int i = 0; i < components.size(); ++i) {
        IZarvoComponent* component = components.at(i);
        if (HasComponent(component) && component->RemoveInactiveDevices())
            components = GetComponents(IID_IZarvoComponent, 1);
    }
}

// Kind 3 matches by class id, kinds 1 and 2 by supported interface; any other kind gives an empty
// list.
QList<IZarvoComponent*> Framework::GetComponents(GUID id, int kind)
{
    QList<IZarvoComponent*> found;
    if (kind == 3) {
        for (IZarvoComponent* component : m_components)
            if (HasClassId(component, id))
                found.append(component);
    } else if (kind == 1 || kind == 2) {
        for (IZarvoComponent* component : m_components)
            if (component->SupportsInterface(id, kind))
                found.append(component);
    }
    return found;
}

void Framework::BroadcastComponentChanged(IZarvoComponent* component)
{
    ForEachListed(m_components, [component](IZarvoComponent* other) { other->ComponentChanged(component); });
}

void Framework::BroadcastInterfaceReleased(IZarvoInterface* iface)
{
    ForEachListed(m_components, [iface](IZarvoComponent* other) { other->InterfaceReleased(iface); });
}

IZarvoComponent* Framework::FindComponent(GUID classId, const QString& name, bool anyName)
{
    // The first match in list order wins.
    for (IZarvoComponent* component : m_components)
        if (HasClassId(component, classId) && (anyName || component->GetName() == name))
            return component;
    return nullptr;
}

IZarvoComponent* Framework::FindAnyComponentOfClass(GUID classId)
{
    return FindComponent(classId, QString(), true);
}

QList<CConnectionCandidate> Framework::GetConnectionCandidates(GUID iid, int kind)
{
    QList<CConnectionCandidate> candidates;
    // Candidates are joined in list order.
    ForEachListed(m_components, [&](IZarvoComponent* component) {
        candidates += component->GetConnectionCandidates(iid, kind);
    });
    return candidates;
}

// Scene flags, settings and status

void Framework::SetModified(bool modified)
{
    // Clearing m_bUntouched on both true and false is why NewScene sets it again afterwards.
    m_bModified = modified;
    m_bUntouched = false;
    if (m_pMainWindow)
        m_pMainWindow->setWindowModified(modified);
}

void Framework::SetMonitorOnly(bool monitorOnly)
{
    if (monitorOnly == m_bMonitorOnly)
        return;
    // All or nothing. Example: with three prototypes and the second refusing, the first gets back
    // the editing value matching the unchanged m_bMonitorOnly, and the third is never asked.
    const QList<IZarvoComponent*> prototypes = GetComponents(IID_IZarvoPrototype, 1);
    int refused = -1;
    for (int i = 0; i < prototypes.size(); ++i) {
        if (!prototypes.at(i)->SetOption(OptionEditing, monitorOnly ? 0 : 1, 0)) {
            refused = i;
            break;
        }
    }
    if (refused < 0) {
        m_bMonitorOnly = monitorOnly;
    } else {
        // One prototype refused: those that agreed go back.
        for (int i = 0; i < refused; ++i)
            prototypes.at(i)->SetOption(OptionEditing, OptionEditingValue(), 0);
    }
    // Written whether or not the change took effect.
    QSettings().setValue(QStringLiteral("Access Level"), m_bMonitorOnly);
}

QString Framework::GetVersionString()
{
    return ZarvoVersion().ToString();
}

QString Framework::GetBandDirectory()
{
    // Falls back to a Bands folder next to the executable when no directory is stored.
    return QSettings()
        .value(QStringLiteral("Band Directory"), QCoreApplication::applicationDirPath() + QStringLiteral("/Bands"))
        .toString();
}

QString Framework::GetCompatibilityDirectory()
{
    return QSettings()
        .value(QStringLiteral("Compatibility Directory"),
               QCoreApplication::applicationDirPath() + QStringLiteral("/Compatibility"))
        .toString();
}

void Framework::SetStatusText(const QString& text)
{
    // Link threads report here too; widgets are touched on the GUI thread only.
    if (QThread::currentThread() != thread()) {
        // Queued, so the call runs again on the framework's thread with the same text.
        QMetaObject::invokeMethod(this, [this, text] { SetStatusText(text); }, Qt::QueuedConnection);
        return;
    }
    if (!m_pMainWindow)
        return;
    // The splash shows start-up only; a hidden main window later gets the status bar alone.
    if (!m_pMainWindow->isVisible() && !m_bStartupDone) {
        if (!m_pSplash) {
            m_pSplash = new ZarvoSplashScreen(QPixmap(SplashPicture));
            m_pSplash->show();
        }
        m_pSplash->SetStepCount(m_nInitStepsTotal);
        m_pSplash->SetProgress(++m_nInitStep);
        m_pSplash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
    }
    m_strPendingStatus = text;
    // The status bar is updated from the event loop; several calls before it runs leave only the
    // last text.
    QTimer::singleShot(0, this, &Framework::CommitStatusText);
}

void Framework::CommitStatusText()
{
    if (QMainWindow* mainWindow = MainWindow())
        mainWindow->statusBar()->showMessage(m_strPendingStatus, StatusTextMs);
}

// Master timer and modes

void Framework::SetTimerClient(IZarvoComponent* client, int intervalMs, int kind)
{
    m_timers->SetTimerClient(client, intervalMs, kind);
}

void Framework::slotMasterTimerTimeout()
{
    // Stopped while the pass runs and restarted afterwards, so a long pass never overlaps the next
    // tick.
    m_masterTimer.stop();
    const qint64 now = ZarvoClock::Current()->MonotonicMs();
    const qint64 sinceCheck = now - m_nLastDesignCheckMs;
    // The design check runs at most once per m_nDesignCheckInterval; a negative difference (the
    // clock went back) also forces it.
    if (!m_bDesignChecked || sinceCheck > m_nDesignCheckInterval || sinceCheck < 0) {
        m_nLastDesignCheckMs = now;
        m_bDesignChecked = true;
        if (m_bSwitchPending) {
            const qint64 waited = now - m_nPendingSinceMs;
            // A busy component holds the switch back for a few seconds at most.
            if (CheckLeaveLiveMode(false) || waited > DesignSwitchTimeoutMs || waited < 0)
                FinishDesignSwitch();
        }
    }
    m_timers->RunPass(now);
    m_masterTimer.start(m_nMasterInterval);
}

// Live only applies at once; for design mode every component is first asked whether it can switch
// without a prompt, then, if not all can finish yet, the switch waits for the master timer.
void Framework::SetMode(bool live)
{
    // A switch back to live while a switch to design is pending is ignored.
    if (live == m_bLive || m_bSwitchPending)
        return;
    if (!live) {
        if (!CheckLeaveLiveMode(true))
            return;
        if (!CheckLeaveLiveMode(false)) {
            m_nPendingSinceMs = ZarvoClock::Current()->MonotonicMs();
            m_bSwitchPending = true;
            return;
        }
    }
    m_bLive = live;
    ForEachListed(GetComponents(IID_IZarvoComponent, 1), [live](IZarvoComponent* component) {
        component->SetMode(live);
    });
}

// With ask true a single no brings up a question to the user, whose answer decides; with ask false
// the result is just whether every component can finish.
bool Framework::CheckLeaveLiveMode(bool ask)
{
    // Every component is asked, also after one said no.
    bool all = true;
    ForEachListed(GetComponents(IID_IZarvoComponent, 1), [ask, &all](IZarvoComponent* component) {
        if (!(ask ? component->CanSwitchWithoutPrompt() : component->CanFinishDesignSwitch()))
            all = false;
    });
    if (!ask || all)
        return all;
    const QString title = m_pMainWindow ? m_pMainWindow->windowTitle() : QString();
    return ZarvoPrompt::Question(
               m_pMainWindow, title,
               tr("Vantrel is performing a scan. Switching to design mode will stop the scan. Are you sure?"))
           == QMessageBox::Yes;
}

// Clears the pending flag first, so a SetMode arriving from a handler below is no longer ignored.
void Framework::FinishDesignSwitch()
{
    m_bSwitchPending = false;
    m_bLive = false;
    ForEachListed(GetComponents(IID_IZarvoComponent, 1), [](IZarvoComponent* component) {
        component->SetMode(false);
    });
}
