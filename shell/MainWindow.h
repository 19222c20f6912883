#pragma once

#include "ZarvoPrintable.h"

#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <optional>

class Framework;
class IZarvoComponent;
class PrintPreviewWidget;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QTimer;
class Ui_MainWindow;
class ZarvoModeSwitch;
class ZarvoToolBar;
class ZarvoWorkspace;

// The program's one top-level window. It owns the component framework, shows
// the control surface as its central widget, and gives the user the File,
// View, Devices and Help menus (into which every component's entries are
// merged once the plug-ins are loaded), the skinned tool bar with the mode
// switches, and the status bar with the clock and the keyboard-lock labels.
class MainWindow : public QMainWindow, public ZarvoPrintable
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Framework* GetFramework() const { return m_pFramework; }
    ZarvoWorkspace* GetWorkspace() const { return m_pWorkspace; }
    ZarvoToolBar* GetToolBar() const { return m_pToolBar; }
    ZarvoModeSwitch* GetDesignSwitch() const { return m_pDesignSwitch; }
    ZarvoModeSwitch* GetLiveSwitch() const { return m_pLiveSwitch; }
    PrintPreviewWidget* GetPrintPreview() const { return m_pPrintPreview; }
    // The current scene file; empty for an untitled scene.
    QString GetSceneFile() const { return m_strCurFile; }
    Ui_MainWindow* GetForm() const { return ui; }
    // The menu of the menu bar with exactly this title, or null.
    QMenu* findMenu(const QString& title) const;
    // The file-name part of the scene path, or "Untitled Scene".
    QString strippedName() const;
    // The product title that also titles the message boxes.
    static QString ProductTitle();

    void updateActions();
    void updateWindowTitle();

    // Printing the component that has the focus.
    void PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount) override;
    bool PrintPage(QPainter* painter, int page) override;
    void EndPrinting(QPrinter* printer, QPainter* painter) override;

public slots:
    void init();
    void initMenus();
    void slotTimer();
    void slotRestoreStatusBar();
    void slotSetHelpComponent(IZarvoComponent* component);
    void slotSetHelpComponent();
    void slotHelp();
    void slotAbout();
    void slotCheckForUpdates();
    void slotPerformanceSettings();
    void slotShowReleaseNotes(bool force);
    void slotShowReleaseNotes();
    void slotReadmeClosed();
    void slotActivateClearSurface();
    void slotDeactivateClearSurface();

    // Scenes, modes and printing.
    void slotNewSceneFile();
    void slotOpenSceneFile();
    void slotLoadMRUFile();
    bool slotSaveScene();
    bool slotSaveSceneAs();
    void slotSetLiveMode(bool live);
    void slotSetLiveMode();
    void slotSetDesignMode(bool design);
    void slotSetDesignMode();
    void slotMonitorOnly();
    void slotCompactTools();
    void slotRemoveInactiveDevices();
    void slotActivatePrintActions(IZarvoComponent* component);
    void slotActivatePrintActions();
    void slotPrint();
    void slotPrintPreview();
    void slotClosePrintPreview();
    void raisePrintPreview();
    void slotPrintSetup();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateLockLabels();
    void UpdateLockLabel(QLabel* label, bool on);
    void UpdateLockLabelForKey(int key);
    void UpdateClock();
    void updateRecentFiles(const QString& path);
    void removeRecentFile(const QString& path);
    // Asks to save a modified scene: Yes (saved), No, or Cancel.
    QMessageBox::StandardButton maybeSave();
    bool openScene(const QString& path);
    // "Scene Directory", the user's home folder unless set.
    static QString SceneDirectory();
    bool canAppPrintNow();
    // Whether a visible top-level window is modal, or a print dialog is open.
    static bool isModalWindowOpen();
    // Shows every dock window that has a title bar of its own.
    static void ShowTitledDockWindows();
    static void HideFloatingDockWindows();

    Framework* m_pFramework = nullptr;
    ZarvoWorkspace* m_pWorkspace = nullptr;
    PrintPreviewWidget* m_pPrintPreview = nullptr;
    IZarvoComponent* m_printComp = nullptr;
    IZarvoComponent* m_pPreviewComp = nullptr;
    IZarvoComponent* m_pHelpComp = nullptr;
    QLabel* m_pClockLabel = nullptr;
    QLabel* m_pCapLabel = nullptr;
    QLabel* m_pNumLabel = nullptr;
    QLabel* m_pScrlLabel = nullptr;
    QPointer<QDialog> m_pReadme;
    QString m_strCurFile;
    ZarvoToolBar* m_pToolBar = nullptr;
    ZarvoModeSwitch* m_pDesignSwitch = nullptr;
    ZarvoModeSwitch* m_pLiveSwitch = nullptr;
    QList<QAction*> m_recentFileActs;
    Ui_MainWindow* ui = nullptr;
    bool m_bClosePending = false;
    QTimer* m_pUiTimer = nullptr;
    // The mode the control surface's background was last set for.
    std::optional<bool> m_backgroundLive;
    bool m_bPlacementChecked = false;
};
