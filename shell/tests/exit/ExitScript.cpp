// The program itself (its own main) driven by a script from its start to File
// > Exit while a WiNRADiO driver call hangs: live, a frequency plot on the G3
// receiver, Start, and once the sweep's call hangs, Exit in the order named by
// ZARVO_EXIT_ORDER:
//   "StopDesignExit": Stop, design mode, Exit;
//   "ExitLive": Exit while the sweep is live (Exit again when the window
//   stays open in design mode);
//   "ReleasedExit": Stop, the call let go and returned, design mode, Exit.
// Every save question is answered No. It prints "hung" once the call hangs
// and "exit" as it chooses Exit; a step that fails prints "script failed: "
// and the reason, and ends the process with code 3.
#include "CScanGraphTool.h"
#include "Framework.h"
#include "IScanner.h"
#include "MainWindow.h"
#include "ScanBarWidget.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"
#include "WinRadioIds.h"
#include "ZarvoPaths.h"
#include "ZarvoProcessEnd.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

[[noreturn]] void Fail(const char* why)
{
    std::printf("script failed: %s\n", why);
    std::fflush(stdout);
    std::_Exit(3);
}

// A sim-only entry point of the G3 stand-in the program loaded; 0 when it is
// not loaded.
int CallStub(const char* entry)
{
    void* library = dlopen(QFile::encodeName(qEnvironmentVariable("ZARVO_WRG3_LIBRARY")).constData(),
                           RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return 0;
    int result = 0;
    if (void* symbol = dlsym(library, entry))
        result = reinterpret_cast<int (*)()>(symbol)();
    dlclose(library);
    return result;
}

// A driver library's exit handler that waits for its own hung call, as the
// stand-in's once did: the process must not run it while the call hangs.
void WaitForTheHungCallAtExit()
{
    while (CallStub("WinRadioSimHangingCalls") > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Say("exit handlers ran");
}

MainWindow* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window->isVisible() ? window : nullptr;
    return nullptr;
}

QAction* ViewEntry(MainWindow* window, const QString& text)
{
    if (QMenu* view = window->findMenu(QStringLiteral("&View")))
        for (QAction* action : view->actions())
            if (action->text().remove(QLatin1Char('&')) == text)
                return action;
    return nullptr;
}

void Exit(ScriptedPrompt* prompt, MainWindow* window)
{
    prompt->PushButton(QMessageBox::No);
    Say("exit");
    window->findChild<QAction*>(QStringLiteral("actionExit"))->trigger();
}

void Run(ScriptedPrompt* prompt)
{
    const QString order = qEnvironmentVariable("ZARVO_EXIT_ORDER");
    MainWindow* window = ShownMainWindow();
    Framework* host = window->GetFramework();

    window->slotSetLiveMode(true);
    if (!host->IsLive())
        Fail("not live");
    ViewEntry(window, QStringLiteral("Add Frequency Plot"))->trigger();
    const QList<IZarvoComponent*> plots = host->GetComponents(CLSID_ScanGraphTool, 3);
    auto* plot = plots.size() == 1 ? qobject_cast<CScanGraphTool*>(plots.first()->GetWidget()) : nullptr;
    if (!plot)
        Fail("no frequency plot");
    ScanBarWidget* bar = plot->ScanBar();
    // The G3 is the only scanner: the plot takes it.
    if (!TestWait::Until([&] { return bar->GetScanner() && bar->pushButtonStart->isEnabled(); }))
        Fail("the plot has no scanner to start");
    bar->pushButtonStart->click();
    if (!TestWait::Until([] { return CallStub("WinRadioSimHangingCalls") == 1; }))
        Fail("no call hangs");
    Say("hung");
    std::atexit(WaitForTheHungCallAtExit);

    if (order == QLatin1String("ExitLive")) {
        Exit(prompt, window);
        // A switch to design mode that ended at once leaves the window open
        // in design mode: the user chooses Exit again.
        if (!host->IsLive())
            Exit(prompt, window);
        return;
    }
    bar->pushButtonStop->click();
    if (bar->GetScanner()->IsScanBusy())
        Fail("still scanning after Stop");
    if (order == QLatin1String("ReleasedExit")) {
        CallStub("WinRadioSimReleaseHang");
        if (!TestWait::Until([] { return ZarvoProcessEnd::StrandedThreads() == 0; }))
            Fail("the sweep did not return");
    }
    window->slotSetDesignMode(true);
    if (!TestWait::Until([&] { return !host->IsLive(); }))
        Fail("still live");
    Exit(prompt, window);
}

// Set up as the application starts, before the program builds its window.
void Prepare()
{
    // The state file goes to the test's folder, not beside the program.
    ZarvoPaths::SetWritableDirectory(QDir::homePath());
    auto* prompt = new ScriptedPrompt;
    // The script begins once the start is over: the window shown, the
    // plug-ins' menu entries in and the receiver's tool made. A local event
    // loop of the start sees nothing to do yet.
    auto* begin = new QTimer;
    QObject::connect(begin, &QTimer::timeout, [prompt, begin] {
        MainWindow* window = ShownMainWindow();
        if (!window || !ViewEntry(window, QStringLiteral("Add Frequency Plot"))
            || window->GetFramework()->GetComponents(CLSID_WinRadioTool, 3).isEmpty())
            return;
        begin->stop();
        begin->deleteLater();
        QTimer::singleShot(0, [prompt] { Run(prompt); });
    });
    begin->start(100);
}
}

Q_COREAPP_STARTUP_FUNCTION(Prepare)
