#pragma once

#include "CTimerClientList.h"
#include "GUID.h"
#include "IZarvoFramework.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class AppState;
class CComponentReaper;
class IZarvoComponentPlugin;
class IZarvoPrototype;
class QMainWindow;
class QMdiArea;
class ZarvoMdiWindow;
class ZarvoSplashScreen;

// The component host, the one implementation of IZarvoFramework: it loads the
// linked-in plug-ins, creates and removes components, answers the components'
// queries, runs the timer clients off one master timer, switches design and
// live mode, and places the tools' windows in dock windows or on the control
// surface.
//
// What it needs of the main window (SetMainWindow): a QMainWindow whose dock
// areas take the dock windows, whose status bar shows the status texts and
// whose title heads the mode question; its central widget, when it is a
// QMdiArea, is the control surface. The main window deletes the framework
// before its own child widgets go, so that the framework removes the tools.
//
// Its concerns stand in files of their own: Framework.cpp holds plug-in
// loading, the component list, modes and scenes; FrameworkWindows.cpp the
// component windows and the focus.
//
// A tool's widget is the tool itself (CToolControl). Removed components are
// told apart at once but deleted later, from the event loop, so a component
// may remove itself from inside any of its own handlers.
class Framework : public QObject, public IZarvoFramework
{
    Q_OBJECT
    Q_INTERFACES(IZarvoFramework)

public:
    using Settings = QList<QPair<QString, QString>>;
    // Where the plug-in objects come from.
    using PluginSource = std::function<QObjectList()>;

    explicit Framework(QObject* parent = nullptr);
    ~Framework() override;

    // Qt's static plug-in instances unless replaced (tests load their own).
    void SetPluginSource(PluginSource source) { m_pluginSource = std::move(source); }

    bool IsDemoMode() override { return m_bDemoMode; }
    bool IsLive() override { return m_bLive || m_bSwitchPending; }
    void SetMode(bool live) override;
    bool IsModeSwitchPending() override { return m_bSwitchPending; }
    void SetMainWindow(QWidget* mainWindow) override { m_pMainWindow = mainWindow; }
    QWidget* GetMainWindow() override { return m_pMainWindow; }
    IZarvoComponent* CreateComponent(GUID classId, const QString& name, int location) override;
    void RemoveComponent(IZarvoComponent* component) override;
    QList<IZarvoComponent*> GetComponents(GUID id, int kind) override;
    void BroadcastComponentChanged(IZarvoComponent* component) override;
    void BroadcastInterfaceReleased(IZarvoInterface* iface) override;
    IZarvoComponent* FindComponent(GUID classId, const QString& name, bool anyName) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    QWidget* FindComponentWidget(GUID classId, const QString& name) override;
    // Negative deltas shrink; the window stays within its minimum and maximum.
    void GrowComponentWindow(IZarvoComponent* component, int dw, int dh) override;
    void BeginLongOperation() override {}
    // May be called from any thread; the text is shown from the GUI thread.
    void SetStatusText(const QString& text) override;
    void EndLongOperation() override {}
    int GetSoftwareTimerMultiplier() override { return m_nSoftwareTimerMultiplier; }
    int GetHardwareTimerMultiplier() override { return m_nHardwareTimerMultiplier; }
    void SetTimerClient(IZarvoComponent* client, int intervalMs, int kind) override;
    void SetModified(bool modified) override;
    QString GetVersionString() override;
    QString GetBandDirectory() override;
    QString GetCompatibilityDirectory() override;

    IZarvoComponent* CreateComponentEx(GUID classId, const QString& name, int location);
    IZarvoComponent* FindAnyComponentOfClass(GUID classId);
    bool HasComponent(IZarvoComponent* component) const { return m_listed.contains(component); }
    bool IsModified() const { return m_bModified; }
    bool IsSceneUntouched() const { return m_bUntouched; }
    bool IsMonitorOnly() const { return m_bMonitorOnly; }
    void SetMonitorOnly(bool monitorOnly);
    // The component shown in print preview; it cannot be removed.
    IZarvoComponent* GetPrintComponent() const { return m_pPrintComponent; }
    void SetPrintComponent(IZarvoComponent* component);
    // Removes every tool; with keepFlagged those that survive a new scene stay.
    void RemoveTools(bool keepFlagged);
    void NewScene(bool keepFlagged);
    void RemoveInactiveDevices();

    // The steps of plug-in loading.
    IZarvoComponent* RegisterPluginInstance(QObject* object);
    IZarvoComponent* RegisterPlugin(IZarvoComponentPlugin* plugin);
    void InitializeComponents(const QList<IZarvoComponent*>& components);
    // Component plug-ins with a prototype by ascending sort order; every other
    // object after them. A strict weak order, for a stable sort.
    static bool ComparePluginOrder(QObject* a, QObject* b);

    // The two steps of leaving live mode.
    bool CheckLeaveLiveMode(bool ask);
    void FinishDesignSwitch();

    // Component windows (FrameworkWindows.cpp). Location 1 dock window, 2
    // control surface; a component that has a window already moves out of it.
    void CreateComponentWindow(IZarvoComponent* component, int location);
    QPoint ComputeSurfacePosition(ZarvoMdiWindow* window);
    // 1 dock window, 2 control surface, 0 neither.
    int GetComponentLocation(IZarvoComponent* component);
    // The dock window, or the frame of the control-surface window; null when none.
    QWidget* GetComponentWindow(IZarvoComponent* component);

    // Scenes. Mode 1 is the state file, 2 a scene file; the mode goes to every
    // component's SaveSettings and LoadSettings. Both end with the scene not
    // modified when they succeed.
    bool SaveScene(const QString& path, int mode);
    // A file that does not load changes nothing (mode 2 tells the user);
    // otherwise the tools are replaced by the file's.
    bool LoadToolGraph(const QString& path, int mode);
    // "ZVT.xml" in the folder for files written beside the program.
    static QString StateFilePath();

signals:
    void MDIWindowOpened(QWidget* window);
    void dockWindowOpened(QWidget* window);
    void MDIWindowClosed(QWidget* widget);
    void dockWindowClosed(QWidget* widget);
    void dockWindowDocked();
    void componentFocusChanged();
    void componentFocusChanged(IZarvoComponent* component);
    void pluginsLoaded();

public slots:
    void LoadPlugins() override;

private slots:
    void slotMasterTimerTimeout();
    void slotMDIWindowClosed(QWidget* widget);
    void slotMoveToSurface();
    void slotMoveToToolbar();
    void slotFocusChanged();
    void CommitStatusText();

private:
    friend class CComponentReaper;

    // Calls call for each of components (a copy) still listed when its turn comes.
    void ForEachListed(QList<IZarvoComponent*> components,
                       const std::function<void(IZarvoComponent*)>& call);
    // Takes a component out of the component list.
    void Unlist(IZarvoComponent* component);
    void DestroyLater(IZarvoComponent* component);
    void DestroyRemoved(IZarvoComponent* component, const QPointer<QWidget>& widget, bool hadWidget);
    void OnToolWidgetDestroyed(QObject* widget);
    int OptionEditingValue() const { return m_bMonitorOnly ? 0 : 1; }
    // A tool came or went: the scene is modified, unless a scene operation
    // (or start-up) is building it.
    void MarkSceneChanged();

    // Component windows and focus (FrameworkWindows.cpp).
    QMainWindow* MainWindow() const;
    QMdiArea* Workspace() const;
    void MapWindow(QWidget* widget, QWidget* window);
    // Unmaps the widget's window, takes the widget out of it and closes it.
    void DetachWindow(QWidget* widget);
    void MoveComponentWindow(QWidget* window, int location);
    // A new floating window opens over the main window's centre, on its
    // screen, and hides none of the floating windows already open.
    void PlaceFloatingWindow(QWidget* window);
    // A component that leaves while it holds the focus: nothing holds it any more.
    void ForgetFocusedComponent(IZarvoComponent* component);

    // The state file: window placement and the prototypes' saved settings.
    // Reading uses as much of the file as could be read.
    void ReadStateFile(QRect* appRect, bool* maximized, QList<QPair<GUID, Settings>>* extraContexts);
    void WriteStateFile();
    void CaptureScene(int mode, AppState* state);
    // The application rectangle and maximized flag of a state file or scene.
    void RestoreMainWindowPlacement(const QRect& appRect, bool maximized);

    std::atomic<bool> m_bLive{false};
    bool m_bDemoMode = false;
    QList<IZarvoPrototype*> m_prototypes;
    QList<IZarvoComponent*> m_components;
    // The same components, for quick checks while walking a copy of the list.
    QSet<IZarvoComponent*> m_listed;
    // Prototype components; their plug-ins own them, so they are never destroyed here.
    QSet<IZarvoComponent*> m_pluginComponents;
    QList<GUID> m_toolClassIds;
    QMap<QPair<GUID, QString>, QPointer<QWidget>> m_widgetMap;
    QMap<GUID, IZarvoComponentPlugin*> m_pluginMap;
    QPointer<QWidget> m_pMainWindow;
    QTimer m_masterTimer;
    int m_nMasterInterval = 50;
    int m_nSoftwareTimerMultiplier = 100;
    int m_nHardwareTimerMultiplier = 100;
    std::unique_ptr<CTimerClientList> m_timers;
    // The window of each tool widget (the close mapping).
    QMap<QWidget*, QPointer<QWidget>> m_windowOfWidget;
    QMap<QWidget*, IZarvoComponent*> m_widgetComponents;
    bool m_bModified = false;
    bool m_bUntouched = true;
    // Depth of the scene operations running now (new scene, loading, exit).
    int m_nSceneWork = 0;
    bool m_bMonitorOnly = false;
    std::atomic<bool> m_bSwitchPending{false};
    // Monotonic milliseconds.
    qint64 m_nLastDesignCheckMs = 0;
    bool m_bDesignChecked = false;
    qint64 m_nPendingSinceMs = 0;
    int m_nDesignCheckInterval = 200;
    int m_nDockX = 0;
    int m_nDockY = 0;
    int m_nInitStepsTotal = 0;
    int m_nInitStep = 0;
    QPointer<ZarvoSplashScreen> m_pSplash;
    IZarvoComponent* m_pPrintComponent = nullptr;
    // The print component's window was closed: remove it once the preview lets go.
    bool m_bRemoveAfterPrint = false;
    QString m_strPendingStatus;

    IZarvoComponent* m_pLastFocused = nullptr;
    PluginSource m_pluginSource;
    bool m_bLoadStarted = false;
    bool m_bStartupDone = false;
    // In removal order: what goes first is destroyed first, as the event loop would.
    QList<std::pair<IZarvoComponent*, CComponentReaper*>> m_pendingDestroy;
};
