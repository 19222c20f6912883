#include "MainWindow.h"

#include "CComponentDescription.h"
#include "Framework.h"
#include "IZarvoComponent.h"
#include "InterfaceIds.h"
#include "KeyboardLocks.h"
#include "ScreenPlacement.h"
#include "ShellResources.h"
#include "ZarvoClock.h"
#include "ZarvoHelpClient.h"
#include "ZarvoModeSwitch.h"
#include "ZarvoToolBar.h"
#include "ZarvoToolButton.h"
#include "ZarvoVersion.h"
#include "ZarvoWorkspace.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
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
constexpr int MaxRecentFiles = 4;
constexpr int GeneralHelpTopic = 501;
constexpr int UiTimerMs = 1000;

QString ClockText()
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(ZarvoClock::Current()->UtcMsSinceEpoch());
    return QLatin1Char(' ') + now.time().toString(Qt::TextDate) + QLatin1Char(' ');
}
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ZarvoPrintable()
{
    RegisterShellResources();
    m_pFramework = new Framework(this);
    ui = new Ui_MainWindow;
    ui->setupUi(this);
    m_pFramework->SetMainWindow(this);
    connect(m_pFramework, &Framework::pluginsLoaded, this, &MainWindow::initMenus);
    m_pToolBar = new ZarvoToolBar(tr("Toolbar"), this);
    QTimer::singleShot(0, m_pFramework, &Framework::LoadPlugins);
    m_pToolBar->setFocusPolicy(Qt::ClickFocus);
    menuBar()->setFocusPolicy(Qt::ClickFocus);
    init();
}

MainWindow::~MainWindow()
{
    m_pUiTimer->stop();
    delete ui;
    ui = nullptr;
    // The framework removes the tools while their windows still stand.
    delete m_pFramework;
    m_pFramework = nullptr;
}

QString MainWindow::ProductTitle()
{
    return tr("Zarvo Vantrel\u2122 Software");
}

void MainWindow::init()
{
    QPalette menuPalette = menuBar()->palette();
    menuPalette.setColor(QPalette::All, QPalette::Button, QColor(231, 231, 239));
    menuBar()->setPalette(menuPalette);
    setAnimated(false);

    addToolBar(Qt::TopToolBarArea, m_pToolBar);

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

    updateRecentFiles(QString());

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

    ui->actionMonitor_Only->setChecked(m_pFramework->IsMonitorOnly());
    m_pFramework->SetMonitorOnly(ui->actionMonitor_Only->isChecked());
    ui->actionMonitor_Only->setChecked(m_pFramework->IsMonitorOnly());

    updateActions();
    slotRestoreStatusBar();
    setMinimumSize(1, 1);
}

QMenu* MainWindow::findMenu(const QString& title) const
{
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (menu->title() == title)
            return menu;
    return nullptr;
}

void MainWindow::initMenus()
{
    const QList<IZarvoComponent*> components = m_pFramework->GetComponents(IID_IZarvoComponent, 1);
    for (IZarvoComponent* component : components) {
        for (const CMenuInfo& info : component->GetMenuInfo()) {
            if (QAction* action = info.m_pMenuAction) {
                QMenu* menu = findMenu(info.m_strMenu);
                if (!menu)
                    continue;
                action->setMenuRole(QAction::NoRole);
                const QList<QAction*> present = menu->actions();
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
    ui->actionLive_Mode->setChecked(live);

    ui->action_New_Scene->setEnabled(!live && !monitor);
    ui->action_Open_Scene->setEnabled(!live && !monitor);
    ui->action_Save_Scene->setEnabled(!live);
    ui->actionSave_Scene_As->setEnabled(!live);
    ui->actionRemove_Inactive->setEnabled(live);
    ui->actionCheck_For_Updates->setEnabled(!live);
    for (QAction* action : std::as_const(m_recentFileActs))
        action->setEnabled(!live && !monitor);

    m_pToolBar->setMode(live ? ZarvoToolBar::Live : ZarvoToolBar::Design);
    updateWindowTitle();
    UpdateLockLabels();
}

QString MainWindow::strippedName() const
{
    return m_strCurFile.isEmpty() ? tr("Untitled Scene") : QFileInfo(m_strCurFile).fileName();
}

void MainWindow::updateWindowTitle()
{
    const QString suffix = m_pFramework->IsLive() ? tr(" (Live Mode)") : tr(" (Design Mode)");
    setWindowTitle(strippedName() + QStringLiteral("[*]") + QStringLiteral(" - ") + ProductTitle() + suffix);
}

void MainWindow::UpdateLockLabel(QLabel* label, bool on)
{
    // An off lock keeps its place but cannot be seen: text in the background colour.
    QPalette palette = label->palette();
    const QColor text = on ? QGuiApplication::palette().color(palette.currentColorGroup(), QPalette::WindowText)
                           : palette.color(QPalette::Window);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

void MainWindow::UpdateLockLabels()
{
    UpdateLockLabel(m_pCapLabel, KeyboardLocks::IsOn(LockKey::Caps));
    UpdateLockLabel(m_pNumLabel, KeyboardLocks::IsOn(LockKey::Num));
    UpdateLockLabel(m_pScrlLabel, KeyboardLocks::IsOn(LockKey::Scroll));
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        UpdateLockLabels();
    return QMainWindow::event(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_CapsLock:
        UpdateLockLabel(m_pCapLabel, KeyboardLocks::IsOn(LockKey::Caps));
        break;
    case Qt::Key_NumLock:
        UpdateLockLabel(m_pNumLabel, KeyboardLocks::IsOn(LockKey::Num));
        break;
    case Qt::Key_ScrollLock:
        UpdateLockLabel(m_pScrlLabel, KeyboardLocks::IsOn(LockKey::Scroll));
        break;
    case Qt::Key_Escape:
        slotClosePrintPreview();
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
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
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::UpdateClock()
{
    m_pClockLabel->setText(ClockText());
}

void MainWindow::slotTimer()
{
    UpdateClock();
    updateActions();
    if (m_bClosePending && !m_pFramework->IsLive())
        close();
}

void MainWindow::slotRestoreStatusBar()
{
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
    const CComponentDescription* description = m_pHelpComp ? m_pHelpComp->GetDescription() : nullptr;
    ZarvoHelpClient::Instance().ShowHelp(description ? description->m_nHelpTopic : GeneralHelpTopic);
}

void MainWindow::slotAbout()
{
    // The About list of components comes with its plug-in.
}

void MainWindow::slotCheckForUpdates()
{
    // The internet update dialog comes with the update service.
}

void MainWindow::slotPerformanceSettings()
{
    // The performance dialog comes with the timer settings it edits.
}

void MainWindow::slotShowReleaseNotes()
{
    slotShowReleaseNotes(true);
}

void MainWindow::slotShowReleaseNotes(bool force)
{
    if (m_pReadme)
        return;
    const ZarvoVersion current;
    QSettings settings;
    const ZarvoVersion shown(settings.value(ReleaseNotesKey).toString());
    // Unless asked for, only after an update to a newer version.
    if (!force && (shown > current || shown == current))
        return;

    auto* dialog = new QDialog(this);
    dialog->setWindowIcon(windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Release Notes"));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    layout->addWidget(browser);
    auto* close = new QPushButton(tr("&Close"), dialog);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog, &QDialog::rejected, this, &MainWindow::slotReadmeClosed);

    QFile notes(QStringLiteral(":/Texts/README.TXT"));
    if (notes.open(QIODevice::ReadOnly | QIODevice::Text))
        browser->setHtml(QString::fromUtf8(notes.readAll()));
    else
        browser->setPlainText(tr("No README.TXT available"));

    dialog->resize(600, 400);
    dialog->show();
    m_pReadme = dialog;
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
    auto* workspace = qobject_cast<QMdiArea*>(centralWidget());
    // A closing window has hidden its frame, which goes later.
    bool hasWindows = false;
    if (workspace)
        for (QMdiSubWindow* frame : workspace->subWindowList())
            hasWindows = hasWindows || !frame->isHidden();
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
        m_bPlacementChecked = true;
        QList<QRect> screens;
        for (QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QRect frame = frameGeometry();
        const QRect placed = ClampToScreens(frame, screens);
        if (placed != frame) {
            const QRect client = geometry();
            setGeometry(QRect(placed.topLeft() + (client.topLeft() - frame.topLeft()),
                              client.size() - (frame.size() - placed.size())));
        }
    }
    QMainWindow::showEvent(event);
    slotShowReleaseNotes(false);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QSettings().setValue(ShowStatusBarKey, statusBar()->isVisible());
    slotClosePrintPreview();
    if (m_pReadme)
        m_pReadme->close();
    // The save question and leaving live mode first come with the scene commands.
    event->accept();
    deleteLater();
}

// Recent scene files

void MainWindow::updateRecentFiles(const QString& path)
{
    QSettings settings;
    QStringList files = settings.value(RecentFilesKey).toStringList();
    if (!path.isEmpty()) {
        files.removeAll(path);
        files.append(path);
    }
    while (files.size() > MaxRecentFiles)
        files.removeFirst();

    for (QAction* action : std::as_const(m_recentFileActs)) {
        ui->menu_File->removeAction(action);
        action->deleteLater();
    }
    m_recentFileActs.clear();
    for (int i = 0; i < files.size(); ++i) {
        auto* action = new QAction(tr("&%1 %2").arg(files.size() - i).arg(QFileInfo(files[i]).fileName()), this);
        action->setStatusTip(tr("Open this document"));
        action->setData(files[i]);
        connect(action, &QAction::triggered, this, &MainWindow::slotLoadMRUFile);
        m_recentFileActs.prepend(action);
    }
    ui->menu_File->insertActions(ui->actionMRU_List, m_recentFileActs);
    settings.setValue(RecentFilesKey, files);
}

// Scenes and modes

void MainWindow::slotNewSceneFile()
{
    // Scene files are not handled yet.
}

void MainWindow::slotOpenSceneFile()
{
    // Scene files are not handled yet.
}

void MainWindow::slotLoadMRUFile()
{
    // Scene files are not handled yet.
}

bool MainWindow::slotSaveScene()
{
    // Scene files are not handled yet.
    return false;
}

bool MainWindow::slotSaveSceneAs()
{
    // Scene files are not handled yet.
    return false;
}

void MainWindow::slotSetLiveMode(bool live)
{
    // The save question and the going-live choice come with the scene commands.
    if (live != m_pFramework->IsLive())
        m_pFramework->SetMode(live);
    updateActions();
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
    m_pFramework->SetPrintComponent(m_printComp);
    if (canAppPrintNow())
        Print(true);
    m_pFramework->SetPrintComponent(nullptr);
}

void MainWindow::slotPrintPreview()
{
    // The print preview comes with its widget.
}

void MainWindow::slotClosePrintPreview()
{
    // The print preview comes with its widget.
}

void MainWindow::raisePrintPreview()
{
    // The print preview comes with its widget.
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
    return canAppPrintNow() && m_printComp->PrintPage(painter, page);
}

void MainWindow::EndPrinting(QPrinter* printer, QPainter* painter)
{
    if (canAppPrintNow())
        m_printComp->EndPrinting(printer, painter);
}
