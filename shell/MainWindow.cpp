/*
 * Main window of the shell: it builds the menus, the toolbar with its design and live switches,
 * the MDI control surface, a status bar with a clock and lock-key indicators, and a print-preview
 * overlay. It passes each user command to the Framework, which owns the components, the scene and
 * the mode; updateActions then reads the live and monitor-only state back from the Framework and
 * sets every action to match, on each command and once a second from the timer. Anything that
 * replaces or leaves the scene goes through maybeSave first, and the recent scene files live in
 * QSettings. For printing, the window itself is the printable and forwards each call to
 * m_printComp, the focused printable component. Closing in live mode first switches to design
 * mode, and the close may wait for the timer.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AppState.h"
#include "CComponentDescription.h"
#include "Framework.h"
#include "GoingLiveDialog.h"
#include "IZarvoComponent.h"
#include "InterfaceIds.h"
#include "KeyboardLocks.h"
#include "PerformanceDialog.h"
#include "PrintPreviewWidget.h"
#include "ScreenPlacement.h"
#include "ShellResources.h"
#include "UpdateDialog.h"
#include "ZarvoClock.h"
#include "ZarvoDockWidget.h"
#include "ZarvoHelpClient.h"
#include "ZarvoModeSwitch.h"
#include "ZarvoPrompt.h"
#include "ZarvoToolBar.h"
#include "ZarvoToolButton.h"
#include "ZarvoVersion.h"
#include "ZarvoWorkspace.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
const QString ShowStatusBarKey = QStringLiteral("show status bar");
const QString ReleaseNotesKey = QStringLiteral("ReleaseNotesShownForVersion");
const QString RecentFilesKey = QStringLiteral("mrulist");
const QString SceneDirectoryKey = QStringLiteral("Scene Directory");
const QString SceneSuffix = QStringLiteral("scn");
// Longest recent-file list kept; updateRecentFiles drops the oldest entries first.
constexpr int MaxRecentFiles = 4;
// Help topic used when no focused component gives a description.
constexpr int GeneralHelpTopic = 501;
// Period of slotTimer, which refreshes the clock and actions and finishes a waiting close.
constexpr int UiTimerMs = 1000;

// Current time of day in Qt::TextDate form, padded with a space on each side like the lock labels.
QString ClockText()
{
    return QLatin1Char(' ') + ZarvoClock::Now().time().toString(Qt::TextDate) + QLatin1Char(' ');
}
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ZarvoPrintable()
{
    // Resources are registered before the form and anything else that reads them.
    RegisterShellResources();
    // The Framework exists before setupUi and init, which connect to it and call it.
    m_pFramework = new Framework(this);
    ui = new Ui_MainWindow;
    ui->setupUi(this);
    m_pFramework->SetMainWindow(this);
    // Connected before LoadPlugins is queued, so initMenus sees the first pluginsLoaded.
    connect(m_pFramework, &Framework::pluginsLoaded, this, &MainWindow::initMenus);
    m_pToolBar = new ZarvoToolBar(tr("Toolbar"), this);
    // Zero delay runs the load from the event loop, after init has built the toolbar and workspace
    // that initMenus fills.
    QTimer::singleShot(0, m_pFramework, &Framework::LoadPlugins);
    m_pToolBar->setFocusPolicy(Qt::ClickFocus);
    menuBar()->setFocusPolicy(Qt::ClickFocus);
    init();
}

MainWindow::~MainWindow()
{
    // Stopped first, so slotTimer cannot run while the form and framework are being taken down.
    m_pUiTimer->stop();
    // Removing the tools below moves the focus and closes windows: the form
    // is gone by then, so the window no longer listens to the framework.
    disconnect(m_pFramework, nullptr, this, nullptr);
    delete ui;
    ui = nullptr;
    // The framework removes the tools while their windows still stand.
    delete m_pFramework;
    m_pFramework = nullptr;
}

QString MainWindow::ProductTitle()
{
    // Used in the window title and as the caption of every message box here.
    return tr("Zarvo Vantrel\u2122 Software");
}

void MainWindow::init()
{
    QPalette menuPalette = menuBar()->palette();
    menuPalette.setColor(QPalette::All, QPalette::Button, QColor(231, 231, 239));
    menuBar()->setPalette(menuPalette);
    // Dock and toolbar moves happen at once, without animation.
    setAnimated(false);

    addToolBar(Qt::TopToolBarArea, m_pToolBar);

    // The two mode switches sit at fixed places on the toolbar, ahead of the buttons made for the
    // actions below.
    m_pDesignSwitch = new ZarvoModeSwitch(false, m_pToolBar);
    m_pDesignSwitch->setToolTip(tr("Design Mode"));
    m_pDesignSwitch->setStatusTip(tr("Design Mode"));
    m_pDesignSwitch->move(4, 4);
    m_pLiveSwitch = new ZarvoModeSwitch(true, m_pToolBar);
    m_pLiveSwitch->setToolTip(tr("Live Mode"));
    m_pLiveSwitch->setStatusTip(tr("Live Mode"));
    m_pLiveSwitch->move(149, 4);

    for (QAction* action : {ui->action_New_Scene, ui->action_Open_Scene, ui->action_Save_Scene, ui->actionPrint})
        ZarvoToolButton::CreateForAction(action, m_pToolBar);

    // clicked carries the checked state: a checked design switch asks for live mode false.
    connect(m_pDesignSwitch, &QAbstractButton::clicked, this, qOverload<bool>(&MainWindow::slotSetDesignMode));
    connect(m_pLiveSwitch, &QAbstractButton::clicked, this, qOverload<bool>(&MainWindow::slotSetLiveMode));
    connect(ui->actionLive_Mode, &QAction::triggered, this, qOverload<bool>(&MainWindow::slotSetLiveMode));
    connect(ui->actionSave_Scene_As, &QAction::triggered, this, &MainWindow::slotSaveSceneAs);
    connect(ui->action_Save_Scene, &QAction::triggered, this, &MainWindow::slotSaveScene);
    connect(ui->action_Open_Scene, &QAction::triggered, this, &MainWindow::slotOpenSceneFile);
    connect(ui->actionPrint, &QAction::triggered, this, &MainWindow::slotPrint);
    connect(ui->actionPrint_Preview, &QAction::triggered, this, &MainWindow::slotPrintPreview);
    connect(ui->actionPrint_Setup, &QAction::triggered, this, &MainWindow::slotPrintSetup);
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->action_New_Scene, &QAction::triggered, this, &MainWindow::slotNewSceneFile);
    connect(ui->actionMonitor_Only, &QAction::triggered, this, &MainWindow::slotMonitorOnly);
    connect(ui->actionPerformance_Settings, &QAction::triggered, this, &MainWindow::slotPerformanceSettings);
    connect(ui->actionCompact_Tools_on_Control_Surface, &QAction::triggered, this, &MainWindow::slotCompactTools);

    m_pWorkspace = new ZarvoWorkspace(this);
    setCentralWidget(m_pWorkspace);

    m_pPrintPreview = new PrintPreviewWidget(this);
    m_pPrintPreview->setPrintable(this);
    m_pPrintPreview->setPrinter(GetPrinter());
    // The preview closes before the print dialog opens.
    connect(m_pPrintPreview, &PrintPreviewWidget::printClicked, this, &MainWindow::slotPrint, Qt::QueuedConnection);
    connect(m_pPrintPreview, &PrintPreviewWidget::printClicked, this, &MainWindow::slotClosePrintPreview);
    connect(m_pPrintPreview, &PrintPreviewWidget::closeClicked, this, &MainWindow::slotClosePrintPreview);
    m_pPrintPreview->hide();
    // A dock window that opens or docks would cover the overlay, so the preview is raised again.
    connect(m_pFramework, &Framework::dockWindowOpened, m_pPrintPreview, &QWidget::raise);
    connect(m_pFramework, &Framework::dockWindowDocked, m_pPrintPreview, &QWidget::raise);

    // Stored by closeEvent; a missing key shows the bar.
    const bool showStatusBar = QSettings().value(ShowStatusBarKey, true).toBool();
    statusBar()->setVisible(showStatusBar);
    ui->actionStatus_Bar->setChecked(showStatusBar);
    connect(ui->actionStatus_Bar, &QAction::toggled, statusBar(), &QWidget::setVisible);

    connect(ui->actionCheck_For_Updates, &QAction::triggered, this, &MainWindow::slotCheckForUpdates);
    connect(ui->actionAbout_Zarvo_Vantrel_Software, &QAction::triggered, this, &MainWindow::slotAbout);
    connect(ui->actionZarvo_Vantrel_Software_Help, &QAction::triggered, this, &MainWindow::slotHelp);
    connect(ui->actionShow_Release_Notes, &QAction::triggered, this, qOverload<>(&MainWindow::slotShowReleaseNotes));
    connect(ui->actionRemove_Inactive, &QAction::triggered, this, &MainWindow::slotRemoveInactiveDevices);
    connect(ui->actionClear_Control_Surface, &QAction::triggered, m_pWorkspace, &QMdiArea::closeAllSubWindows);

    // An empty path only rebuilds the recent-file actions from the stored list.
    updateRecentFiles(QString());

    // An opened MDI window enables the surface commands. Closing windows and docks clears the help
    // component and, unless a print is running, the print component; a focus change with a
    // component sets both.
    connect(m_pFramework, &Framework::MDIWindowOpened, this, &MainWindow::slotActivateClearSurface);
    connect(m_pFramework, &Framework::MDIWindowClosed, this, &MainWindow::slotDeactivateClearSurface);
    connect(m_pFramework, &Framework::MDIWindowClosed, this, qOverload<>(&MainWindow::slotActivatePrintActions));
    connect(m_pFramework, &Framework::MDIWindowClosed, this, qOverload<>(&MainWindow::slotSetHelpComponent));
    connect(m_pFramework, &Framework::dockWindowClosed, this, qOverload<>(&MainWindow::slotActivatePrintActions));
    connect(m_pFramework, &Framework::dockWindowClosed, this, qOverload<>(&MainWindow::slotSetHelpComponent));
    connect(m_pFramework, qOverload<IZarvoComponent*>(&Framework::componentFocusChanged), this,
            qOverload<IZarvoComponent*>(&MainWindow::slotActivatePrintActions));
    connect(m_pFramework, qOverload<IZarvoComponent*>(&Framework::componentFocusChanged), this,
            qOverload<IZarvoComponent*>(&MainWindow::slotSetHelpComponent));
    connect(m_pFramework, qOverload<>(&Framework::componentFocusChanged), this,
            qOverload<>(&MainWindow::slotSetHelpComponent));
    connect(m_pFramework, &Framework::dockWindowDocked, this, &MainWindow::raisePrintPreview);

    // Nothing is open yet, so Clear and Compact start disabled.
    slotDeactivateClearSurface();

    m_pClockLabel = new QLabel(ClockText(), this);
    m_pCapLabel = new QLabel(tr(" CAP "), this);
    m_pNumLabel = new QLabel(tr(" NUM "), this);
    m_pScrlLabel = new QLabel(tr(" SCRL "), this);
    for (QLabel* label : {m_pClockLabel, m_pCapLabel, m_pNumLabel, m_pScrlLabel})
        statusBar()->addPermanentWidget(label);

    updateActions();

    m_pUiTimer = new QTimer(this);
    connect(m_pUiTimer, &QTimer::timeout, this, &MainWindow::slotTimer);
    m_pUiTimer->start(UiTimerMs);
    connect(statusBar(), &QStatusBar::messageChanged, this, &MainWindow::slotRestoreStatusBar);

    // The box takes the Framework's state, the Framework is set from the box, and the box reads
    // back what the Framework accepted, since the Framework can refuse.
    ui->actionMonitor_Only->setChecked(m_pFramework->IsMonitorOnly());
    m_pFramework->SetMonitorOnly(ui->actionMonitor_Only->isChecked());
    ui->actionMonitor_Only->setChecked(m_pFramework->IsMonitorOnly());

    // Runs again because the monitor-only state decides which scene commands are enabled.
    updateActions();
    slotRestoreStatusBar();
    // Lets the window shrink almost to nothing; raisePrintPreview hides docked tools when no
    // height is left.
    setMinimumSize(1, 1);
}

// Exact title match among the menu bar's direct child menus; the first match wins and null means
// no such menu.
QMenu* MainWindow::findMenu(const QString& title) const
{
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (menu->title() == title)
            return menu;
    return nullptr;
}

// Runs on pluginsLoaded. Every menu action a component offers goes to the menu named in its info,
// and every toolbar action gets a button with text beside its icon. Clear Control Surface is added
// last, so it ends the toolbar after the plugin buttons.
void MainWindow::initMenus()
{
    const QList<IZarvoComponent*> components = m_pFramework->GetComponents(IID_IZarvoComponent, 1);
    for (IZarvoComponent* component : components) {
        for (const CMenuInfo& info : component->GetMenuInfo()) {
            if (QAction* action = info.m_pMenuAction) {
                QMenu* menu = findMenu(info.m_strMenu);
                // An entry for a menu the window does not have is dropped.
                if (!menu)
                    continue;
                // Stops Qt from moving the action to the application menu on macOS by its text.
                action->setMenuRole(QAction::NoRole);
                const QList<QAction*> present = menu->actions();
                // A plugin separator after a menu that already ends in a separator is skipped, so
                // two never stand together.
                const bool doubleSeparator = action->isSeparator() && !present.isEmpty() && present.last()->isSeparator();
                if (!doubleSeparator)
                    menu->addAction(action);
            }
            if (QAction* toolBarAction = info.m_pToolBarAction) {
                ZarvoToolButton* button = ZarvoToolButton::CreateForAction(toolBarAction, m_pToolBar);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                button->show();
            }
        }
    }
    ZarvoToolButton* clear = ZarvoToolButton::CreateForAction(ui->actionClear_Control_Surface, m_pToolBar);
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->show();
}

// Pulls the mode and monitor-only state from the Framework and sets switches, actions, toolbar,
// title and lock labels to match. The timer calls it once a second, so mode changes made outside
// this window also show.
void MainWindow::updateActions()
{
    const bool live = m_pFramework->IsLive();
    const bool monitor = m_pFramework->IsMonitorOnly();

    // The background only changes with the mode.
    if (m_backgroundLive != live) {
        m_backgroundLive = live;
        m_pWorkspace->setBackground(QBrush(ZarvoToolButton::CachedPixmap(
            live ? QStringLiteral(":/Images/Resources/workspace_blue.png")
                 : QStringLiteral(":/Images/Resources/workspace_normal.png"))));
    }
    (live ? m_pLiveSwitch : m_pDesignSwitch)->setChecked(true);
    // Only the switch for the current mode is set checked here.
    ui->actionLive_Mode->setChecked(live);

    // New and Open need design mode and not monitor-only. Saving is still allowed in monitor-only,
    // but never in live mode.
    ui->action_New_Scene->setEnabled(!live && !monitor);
    ui->action_Open_Scene->setEnabled(!live && !monitor);
    ui->action_Save_Scene->setEnabled(!live);
    ui->actionSave_Scene_As->setEnabled(!live);
    ui->actionRemove_Inactive->setEnabled(live);
    ui->actionCheck_For_Updates->setEnabled(!live);
    // Recent files replace the scene, so they follow the same rule as Open.
    for (QAction* action : std::as_const(m_recentFileActs))
        action->setEnabled(!live && !monitor);

    m_pToolBar->setMode(live ? ZarvoToolBar::Live : ZarvoToolBar::Design);
    updateWindowTitle();
    UpdateLockLabels();
}

QString MainWindow::strippedName() const
{
    // File name without its folder, for example "plant.scn" for ".../scenes/plant.scn".
    return m_strCurFile.isEmpty() ? tr("Untitled Scene") : QFileInfo(m_strCurFile).fileName();
}

void MainWindow::updateWindowTitle()
{
    const QString suffix = m_pFramework->IsLive() ? tr(" (Live Mode)") : tr(" (Design Mode)");
    // Qt shows the modified mark in place of "[*]" while windowWillModified is set, for example
    // "plant.scn* - " followed by the product title and " (Design Mode)".
    setWindowTitle(strippedName() + QStringLiteral("[*]") + QStringLiteral(" - ") + ProductTitle() + suffix);
}

void MainWindow::UpdateLockLabel(QLabel* label, bool on)
{
    // An off lock keeps its place but cannot be seen: text in the background colour.
    QPalette palette = label->palette();
    // On: the application's window-text colour for the label's current colour group. Off: the
    // label's own background colour.
    const QColor text = on ? QGuiApplication::palette().color(palette.currentColorGroup(), QPalette::WindowText)
                           : palette.color(QPalette::Window);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

void MainWindow::UpdateLockLabels()
{
    // Polls all three locks, because their state can change while the window is not seeing keys.
    UpdateLockLabel(m_pCapLabel, KeyboardLocks::IsOn(LockKey::Caps));
    UpdateLockLabel(m_pNumLabel, KeyboardLocks::IsOn(LockKey::Num));
    UpdateLockLabel(m_pScrlLabel, KeyboardLocks::IsOn(LockKey::Scroll));
}

bool MainWindow::event(QEvent* event)
{
    // Lock keys pressed in another application are picked up when this window becomes active
    // again.
    if (event->type() == QEvent::WindowActivate)
        UpdateLockLabels();
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    UpdateLockLabelForKey(event->key());
    // Escape ends the print preview before normal key handling.
    if (event->key() == Qt::Key_Escape)
        slotClosePrintPreview();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    UpdateLockLabelForKey(event->key());
    QMainWindow::keyReleaseEvent(event);
}

// Only the label of the lock key just pressed or released is refreshed.
void MainWindow::UpdateLockLabelForKey(int key)
{
    switch (key) {
    case Qt::Key_CapsLock:
        UpdateLockLabel(m_pCapLabel, KeyboardLocks::IsOn(LockKey::Caps));
        break;
    case Qt::Key_NumLock:
        UpdateLockLabel(m_pNumLabel, KeyboardLocks::IsOn(LockKey::Num));
        break;
    case Qt::Key_ScrollLock:
        UpdateLockLabel(m_pScrlLabel, KeyboardLocks::IsOn(LockKey::Scroll));
        break;
    default:
        break;
    }
}

void MainWindow::UpdateClock()
{
    m_pClockLabel->setText(ClockText());
}

void MainWindow::slotTimer()
{
    UpdateClock();
    updateActions();
    // Finishes a close that closeEvent put off until the framework left live mode.
    if (m_bClosePending && !m_pFramework->IsLive())
        close();
}

void MainWindow::slotRestoreStatusBar()
{
    // messageChanged fires with an empty text when a message is cleared or times out, and "Ready"
    // fills the gap. The new text is not empty, so it does not trigger itself again.
    if (statusBar()->currentMessage().isEmpty())
        statusBar()->showMessage(tr("Ready"));
}

void MainWindow::slotSetHelpComponent(IZarvoComponent* component)
{
    m_pHelpComp = component;
}

void MainWindow::slotSetHelpComponent()
{
    m_pHelpComp = nullptr;
}

void MainWindow::slotHelp()
{
    // The focused component's own help topic, or the general topic when none is focused or it has
    // no description.
    const CComponentDescription* description = m_pHelpComp ? m_pHelpComp->GetDescription() : nullptr;
    ZarvoHelpClient::Instance().ShowHelp(description ? description->m_nHelpTopic : GeneralHelpTopic);
}

void MainWindow::slotAbout()
{
    AboutDialog dialog(this);
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}

void MainWindow::slotCheckForUpdates()
{
    CInternetUpdateDlg dialog(this);
    dialog.DoModal();
}

void MainWindow::slotPerformanceSettings()
{
    CPerformanceDlg::EditPerformanceSettings(this);
}

void MainWindow::slotShowReleaseNotes()
{
    slotShowReleaseNotes(true);
}

void MainWindow::slotShowReleaseNotes(bool force)
{
    // Only one release-notes window at a time; slotReadmeClosed clears the pointer.
    if (m_pReadme)
        return;
    const ZarvoVersion current;
    QSettings settings;
    // Version recorded the last time the notes were shown.
    const ZarvoVersion shown(settings.value(ReleaseNotesKey).toString());
    // Unless asked for, only after an update to a newer version.
    if (!force && (shown > current || shown == current))
        return;

    // Non-modal and deleted when closed, so the main window stays usable while the notes are open.
    auto* dialog = new QDialog(this);
    dialog->setWindowIcon(windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Release Notes"));
    // Removes the context-help button from the title bar.
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    layout->addWidget(browser);
    auto* close = new QPushButton(tr("&Close"), dialog);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The Close button, Escape and the window's close box all end in reject for a QDialog, so
    // every way of closing clears m_pReadme.
    connect(dialog, &QDialog::rejected, this, &MainWindow::slotReadmeClosed);

    QFile notes(QStringLiteral(":/Texts/README.TXT"));
    // The resource text is shown as HTML, whatever its name says.
    if (notes.open(QIODevice::ReadOnly | QIODevice::Text))
        browser->setHtml(QString::fromUtf8(notes.readAll()));
    else
        browser->setPlainText(tr("No README.TXT available"));

    dialog->resize(600, 400);
    dialog->show();
    m_pReadme = dialog;
    // Recorded when the notes are shown, so the automatic showing happens once for each newer
    // version.
    settings.setValue(ReleaseNotesKey, current.ToString());
}

void MainWindow::slotReadmeClosed()
{
    m_pReadme = nullptr;
}

void MainWindow::slotActivateClearSurface()
{
    ui->actionClear_Control_Surface->setEnabled(true);
    ui->actionCompact_Tools_on_Control_Surface->setEnabled(true);
}

void MainWindow::slotDeactivateClearSurface()
{
    // The central widget is the workspace, but a null cast is handled.
    auto* workspace = qobject_cast<QMdiArea*>(centralWidget());
    // A closing window has hidden its frame, which goes later.
    bool hasWindows = false;
    if (workspace)
        for (QMdiSubWindow* frame : workspace->subWindowList())
            hasWindows = hasWindows || !frame->isHidden();
    // Clear and Compact are enabled only while some control-surface window is still visible.
    ui->actionClear_Control_Surface->setEnabled(hasWindows);
    ui->actionCompact_Tools_on_Control_Surface->setEnabled(hasWindows);
    if (!hasWindows && workspace) {
        // Switching the scroll bars off and on again resets the scrolled area.
        workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Before the window first appears: a stored placement from a larger or
    // absent monitor would put it off-screen.
    if (!m_bPlacementChecked && !isMaximized()) {
        // Runs once, for the first show that is not maximized.
        m_bPlacementChecked = true;
        // Without a stored place the window takes the middle of its screen
        // itself rather than wait for the window manager to put it somewhere:
        // what opens over it at once (the first start's dialog) needs to know
        // where it stands.
        if (!testAttribute(Qt::WA_Moved))
            if (const QScreen* own = screen())
                move(own->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        // Usable area of every connected screen, for ClampToScreens.
        QList<QRect> screens;
        for (QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QRect frame = frameGeometry();
        const QRect placed = ClampToScreens(frame, screens);
        if (placed != frame) {
            const QRect client = geometry();
            // Turns the clamped frame back into client geometry: the client keeps its offset
            // inside the frame, and shrinks by as much as the frame did. Example: a frame 1000x800
            // at (-50,0) with its client at (-42,30) 984x762, clamped to 1000x800 at (0,0), gives
            // a client at (8,30), 984x762.
            setGeometry(QRect(placed.topLeft() + (client.topLeft() - frame.topLeft()),
                              client.size() - (frame.size() - placed.size())));
        }
    }
    QMainWindow::showEvent(event);
    // After the window has been shown, so the notes open over it; not forced, so it runs only
    // after an update.
    slotShowReleaseNotes(false);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The preview overlay follows the new size of the space between the bars.
    raisePrintPreview();
    // Handles the geometry changes just posted before the resize returns.
    QCoreApplication::processEvents();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Minimizing, or a state change while the preview is shown, hides floating docks; any
        // other change brings back docks that have a title widget.
        if (isMinimized() || (m_pPrintPreview && m_pPrintPreview->isVisible()))
            HideFloatingDockWindows();
        else
            ShowTitledDockWindows();
    } else if (event->type() == QEvent::ModifiedChange && m_pFramework
               && isWindowModified() != m_pFramework->IsModified()) {
        // Qt takes the mark off whenever a control-surface window is hidden
        // or destroyed; the title tells the scene's own state.
        setWindowModified(m_pFramework->IsModified());
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Saved first, since every path below can end the window.
    QSettings().setValue(ShowStatusBarKey, statusBar()->isVisible());
    slotClosePrintPreview();
    if (m_pReadme)
        m_pReadme->close();

    if (m_bClosePending) {
        // The switch to design mode that an earlier close waited for has ended.
        if (!m_pFramework->IsLive() && maybeSave() != QMessageBox::Cancel) {
            event->accept();
            // The window deletes itself once the close is accepted.
            deleteLater();
            return;
        }
        m_bClosePending = false;
        unsetCursor();
        event->ignore();
        return;
    }
    if (m_pFramework->IsLive()) {
        event->ignore();
        // The close is refused for now while the framework leaves live mode.
        slotSetLiveMode(false);
        if (m_pFramework->IsModeSwitchPending()) {
            // slotTimer closes again once the components have left live mode.
            m_bClosePending = true;
            setCursor(Qt::WaitCursor);
        }
        return;
    }
    if (maybeSave() == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}

// Recent scene files

void MainWindow::updateRecentFiles(const QString& path)
{
    QSettings settings;
    // The stored list runs from oldest to newest; the path is moved to the end, and the oldest are
    // dropped beyond MaxRecentFiles. Example: [a,b,c,d] plus e gives [b,c,d,e].
    QStringList files = settings.value(RecentFilesKey).toStringList();
    if (!path.isEmpty()) {
        files.removeAll(path);
        files.append(path);
    }
    while (files.size() > MaxRecentFiles)
        files.removeFirst();

    for (QAction* action : std::as_const(m_recentFileActs)) {
        ui->menu_File->removeAction(action);
        // deleteLater rather than delete: this can run inside slotLoadMRUFile, triggered by one of
        // these very actions.
        action->deleteLater();
    }
    m_recentFileActs.clear();
    for (int i = 0; i < files.size(); ++i) {
        // Numbered from the newest: with [b,c,d,e], b gets "&4" and e gets "&1". Prepending puts e
        // first in the menu, above actionMRU_List.
        auto* action = new QAction(tr("&%1 %2").arg(files.size() - i).arg(QFileInfo(files[i]).fileName()), this);
        action->setStatusTip(tr("Open this document"));
        action->setData(files[i]);
        connect(action, &QAction::triggered, this, &MainWindow::slotLoadMRUFile);
        m_recentFileActs.prepend(action);
    }
    ui->menu_File->insertActions(ui->actionMRU_List, m_recentFileActs);
    settings.setValue(RecentFilesKey, files);
}

void MainWindow::removeRecentFile(const QString& path)
{
    QSettings settings;
    QStringList files = settings.value(RecentFilesKey).toStringList();
    // Removes every copy of the path, then rebuilds the menu from what is left.
    files.removeAll(path);
    settings.setValue(RecentFilesKey, files);
    updateRecentFiles(QString());
}

// Scenes and modes

bool MainWindow::isModalWindowOpen()
{
    // A print dialog counts as modal even though it is not in the widget list.
    if (PrintDialogOpen)
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal())
            return true;
    return false;
}

QMessageBox::StandardButton MainWindow::maybeSave()
{
    // Unmodified scenes need no question; No lets the caller go on.
    if (!m_pFramework->IsModified())
        return QMessageBox::No;
    // No question while a print dialog is up; Cancel stops the caller.
    if (PrintDialogOpen)
        return QMessageBox::Cancel;
    // The question waits until no other window holds the user.
    while (isModalWindowOpen()) {
        // Checks again every 50 ms, keeping events flowing so the other modal window can close.
        QCoreApplication::processEvents();
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    const QMessageBox::StandardButton answer =
        ZarvoPrompt::Question(this, ProductTitle(), tr("Save changes to %1?").arg(strippedName()),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        return slotSaveScene() ? QMessageBox::Yes : QMessageBox::Cancel;
    return answer;
}

void MainWindow::slotNewSceneFile()
{
    if (maybeSave() == QMessageBox::Cancel)
        return;
    // The previewed tool cannot be removed: end the preview so it goes with the scene.
    slotClosePrintPreview();
    m_pFramework->NewScene(true);
    m_strCurFile.clear();
    updateWindowTitle();
}

QString MainWindow::SceneDirectory()
{
    // Folder of the last scene opened or saved, or the home folder if none is stored.
    return QSettings().value(SceneDirectoryKey, QDir::homePath()).toString();
}

void MainWindow::slotOpenSceneFile()
{
    const QString path = ZarvoPrompt::Instance().OpenFileName(this, tr("Select Scene File to Open..."),
                                                              SceneDirectory(), tr("Scene Files (*.scn)"), nullptr,
                                                              SceneSuffix);
    // A cancelled dialog leaves the folder as it was.
    if (path.isEmpty())
        return;
    // Compared case-insensitively, so "PLANT.SCN" is accepted.
    if (QFileInfo(path).suffix().compare(SceneSuffix, Qt::CaseInsensitive) != 0) {
        ZarvoPrompt::Critical(this, ProductTitle(), tr("Incorrect File Extension."), QMessageBox::Ok);
        return;
    }
    openScene(path);
    // Stored even when the scene does not load.
    QSettings().setValue(SceneDirectoryKey, QFileInfo(path).path());
}

void MainWindow::slotLoadMRUFile()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        openScene(action->data().toString());
}

bool MainWindow::openScene(const QString& path)
{
    if (maybeSave() == QMessageBox::Cancel)
        return false;
    // Menus and toolbar stay disabled during the load, so no other command starts in the middle of
    // it.
    menuBar()->setEnabled(false);
    m_pToolBar->setEnabled(false);
    // The scene goes only for a file that reads completely. LoadToolGraph reads
    // the file before it changes anything and tells the user about one that
    // does not load; the scene, its path and its modified flag then stay.
    if (AppState().Load(path)) {
        slotClosePrintPreview();
        m_pFramework->NewScene(false);
    }
    const bool loaded = m_pFramework->LoadToolGraph(path, 2);
    m_pToolBar->setEnabled(true);
    menuBar()->setEnabled(true);
    // A loaded file goes to the top of the recent list; one that fails is removed from it.
    if (loaded) {
        m_strCurFile = path;
        updateRecentFiles(path);
        updateWindowTitle();
    } else {
        removeRecentFile(path);
    }
    return loaded;
}

bool MainWindow::slotSaveScene()
{
    // With no current file, or when the save fails, the user is asked for a name instead.
    if (!m_strCurFile.isEmpty() && m_pFramework->SaveScene(m_strCurFile, 2)) {
        updateRecentFiles(m_strCurFile);
        return true;
    }
    return slotSaveSceneAs();
}

bool MainWindow::slotSaveSceneAs()
{
    // The dialog adds the suffix to a name typed without one, and asks before
    // it replaces that file.
    QString path = ZarvoPrompt::Instance().SaveFileName(this, tr("Save as..."),
                                                        SceneDirectory() + QStringLiteral("/Untitled Scene.scn"),
                                                        tr("Scene Files (*.scn)"), nullptr, SceneSuffix);
    if (path.isEmpty())
        return false;
    const QString suffix = QFileInfo(path).suffix();
    // Exact comparison here: only "scn" or no suffix passes; a wrong one stops the save with a
    // message.
    if (!suffix.isEmpty() && suffix != SceneSuffix) {
        ZarvoPrompt::Critical(this, ProductTitle(), tr("Incorrect File Extension."), QMessageBox::Ok);
        return false;
    }
    // A dialog that left the suffix off never asked about the completed name.
    path = ZarvoPrompt::CompleteSaveName(this, ProductTitle(), path, SceneSuffix);
    if (path.isEmpty())
        return false;
    if (!m_pFramework->SaveScene(path, 2)) {
        ZarvoPrompt::Warning(this, ProductTitle(), tr("The scene file could not be written."), QMessageBox::Ok);
        return false;
    }
    // The folder is remembered only after a successful write.
    QSettings().setValue(SceneDirectoryKey, QFileInfo(path).path());
    m_strCurFile = path;
    updateRecentFiles(path);
    updateWindowTitle();
    return true;
}

void MainWindow::slotSetLiveMode(bool live)
{
    // Already in the requested mode: the UI is resynced only. The fallback calls below come back
    // through here, which ends the recursion after one step.
    if (live == m_pFramework->IsLive()) {
        updateActions();
        statusBar()->clearMessage();
        ui->actionCheck_For_Updates->setEnabled(true);
        return;
    }
    if (live) {
        statusBar()->showMessage(tr("Live Mode"));
        // A cancelled save keeps design mode.
        if (maybeSave() == QMessageBox::Cancel) {
            slotSetLiveMode(false);
            return;
        }
        if (!m_pFramework->IsSceneUntouched()) {
            COnlineDlg dialog(this);
            const int choice = dialog.DoModal();
            if (choice == COnlineDlg::StayInDesignMode) {
                slotSetLiveMode(false);
                return;
            }
            // The scene is emptied and marked modified, so whatever the framework reads from the
            // hardware fills it. CopySceneToHardware just carries on with the scene as it is.
            if (choice == COnlineDlg::CopyHardwareToScene) {
                slotClosePrintPreview();
                m_pFramework->NewScene(true);
                m_pFramework->SetModified(true);
            }
        }
        m_pFramework->SetMode(true);
        // The framework did not go live: the call with false takes the same-mode path and resyncs
        // the UI.
        if (!m_pFramework->IsLive()) {
            slotSetLiveMode(false);
            return;
        }
    } else {
        statusBar()->showMessage(tr("Design Mode Mode"));
        // The framework may ask to stop a scan, or wait until the components are idle.
        m_pFramework->SetMode(false);
        // The framework stayed live, for example when a scan was not stopped; the UI is put back
        // to live.
        if (m_pFramework->IsLive()) {
            slotSetLiveMode(true);
            return;
        }
    }
    updateActions();
    // Every completed mode switch marks the scene modified.
    m_pFramework->SetModified(true);
    statusBar()->clearMessage();
}

void MainWindow::slotSetLiveMode()
{
    slotSetLiveMode(true);
}

void MainWindow::slotSetDesignMode(bool design)
{
    slotSetLiveMode(!design);
}

void MainWindow::slotSetDesignMode()
{
    slotSetDesignMode(true);
}

void MainWindow::slotMonitorOnly()
{
    // The framework may refuse the change, so the box reads back the state it accepted.
    m_pFramework->SetMonitorOnly(ui->actionMonitor_Only->isChecked());
    ui->actionMonitor_Only->setChecked(m_pFramework->IsMonitorOnly());
    updateActions();
}

void MainWindow::slotCompactTools()
{
    m_pWorkspace->compactWindows();
}

void MainWindow::slotRemoveInactiveDevices()
{
    m_pFramework->RemoveInactiveDevices();
}

// Printing

bool MainWindow::canAppPrintNow()
{
    if (m_printComp && !m_pFramework->HasComponent(m_printComp)) {
        qDebug("Warning: MainWindow::canAppPrintNow() found invalid m_printComp setting.");
        m_printComp = nullptr;
        return false;
    }
    if (!m_printComp)
        return false;
    const CComponentDescription* description = m_printComp->GetDescription();
    return description && description->m_windowFlags[CComponentDescription::FlagPrintable];
}

void MainWindow::slotActivatePrintActions(IZarvoComponent* component)
{
    // While a print or preview holds a component in the framework, focus changes leave m_printComp
    // alone.
    if (m_pFramework->GetPrintComponent())
        return;
    const CComponentDescription* description = component ? component->GetDescription() : nullptr;
    m_printComp = description && description->m_windowFlags[CComponentDescription::FlagPrintable] ? component
                                                                                                   : nullptr;
    const bool canPrint = canAppPrintNow();
    ui->actionPrint->setEnabled(canPrint);
    ui->actionPrint_Preview->setEnabled(canPrint);
}

void MainWindow::slotActivatePrintActions()
{
    slotActivatePrintActions(nullptr);
}

void MainWindow::slotPrint()
{
    // The framework holds the component only while Print(true) runs.
    m_pFramework->SetPrintComponent(m_printComp);
    if (canAppPrintNow())
        Print(true);
    m_pFramework->SetPrintComponent(nullptr);
}

void MainWindow::HideFloatingDockWindows()
{
    // Only floating docks are hidden; docked ones stay in the layout.
    for (ZarvoDockWidget* dock : ZarvoDockWidget::GetAllDockWidgets())
        if (dock->isFloating())
            dock->hide();
}

void MainWindow::ShowTitledDockWindows()
{
    // Brings back docks with a custom title widget, the ones raisePrintPreview hides.
    for (ZarvoDockWidget* dock : ZarvoDockWidget::GetAllDockWidgets())
        if (dock->titleBarWidget())
            dock->show();
}

void MainWindow::slotPrintPreview()
{
    QPrinter* printer = GetPrinter();
    // A resolution of 0 means no usable printer yet: printer setup is offered once, and the
    // preview is abandoned if there is still none.
    if (printer->resolution() == 0) {
        PrinterSetup();
        if (printer->resolution() == 0)
            return;
    }
    // The framework keeps the previewed component until the preview closes.
    m_pFramework->SetPrintComponent(m_printComp);
    // Restored into m_printComp when the preview closes.
    m_pPreviewComp = m_printComp;
    ui->actionPrint_Preview->setEnabled(false);
    ui->actionPrint->setEnabled(false);
    m_pPrintPreview->gotoFirstPage();
    HideFloatingDockWindows();
    raisePrintPreview();
    // Lets the hidden docks and new geometry take effect before the overlay shows.
    QCoreApplication::processEvents();
    m_pPrintPreview->raise();
    m_pPrintPreview->show();
    m_pPrintPreview->setFocus(Qt::OtherFocusReason);
    // The surface cannot be cleared or compacted under an open preview.
    ui->actionClear_Control_Surface->setEnabled(false);
    ui->actionCompact_Tools_on_Control_Surface->setEnabled(false);
}

void MainWindow::slotClosePrintPreview()
{
    // Nothing to close: the print component must not fall back to the last preview's.
    if (m_pPrintPreview->isHidden())
        return;
    m_pPrintPreview->hide();
    ShowTitledDockWindows();
    slotDeactivateClearSurface();
    // The component that was previewed becomes the print component again, then the framework lets
    // go of it.
    m_printComp = m_pPreviewComp;
    m_pFramework->SetPrintComponent(nullptr);
    const bool canPrint = canAppPrintNow();
    ui->actionPrint_Preview->setEnabled(canPrint);
    ui->actionPrint->setEnabled(canPrint);
}

void MainWindow::raisePrintPreview()
{
    if (!m_pPrintPreview)
        return;
    // The overlay covers the space between the menu bar and toolbar above and the status bar
    // below. Example: height 600, menu 22, toolbar 30, status 20 gives top 52 and bottom 579.
    const int top = menuBar()->height() + (m_pToolBar->isHidden() ? 0 : m_pToolBar->height());
    const int bottom = height() - 1 - (statusBar()->isHidden() ? 0 : statusBar()->height());
    const QRect area(QPoint(0, top), QPoint(width() - 1, bottom));
    m_pPrintPreview->setGeometry(area);
    const QList<ZarvoDockWidget*> docks = ZarvoDockWidget::GetAllDockWidgets();
    for (ZarvoDockWidget* dock : docks)
        if (!dock->isFloating() && dock->titleBarWidget())
            dock->setVisible(area.height() > 0);
    if (m_pPrintPreview->isVisible())
        m_pPrintPreview->raise();
    // Docked docks are lowered so the overlay lies above them.
    for (ZarvoDockWidget* dock : docks)
        if (!dock->isFloating())
            dock->lower();
}

void MainWindow::slotPrintSetup()
{
    PrinterSetup();
}

void MainWindow::PreparePrinting(const QRect& paper, double xScale, double yScale, int* pageCount)
{
    if (!canAppPrintNow()) {
        *pageCount = 0;
        return;
    }
    m_printComp->PreparePrinting(&paper, xScale, yScale, pageCount);
}

bool MainWindow::PrintPage(QPainter* painter, int page)
{
    // False when the component has gone away or cannot print.
    return canAppPrintNow() && m_printComp->PrintPage(painter, page);
}

void MainWindow::EndPrinting(QPrinter* printer, QPainter* painter)
{
    if (canAppPrintNow())
        m_printComp->EndPrinting(printer, painter);
}
