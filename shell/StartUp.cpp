#include "StartUp.h"

#include "MainWindow.h"
#include "PlatformWindow.h"
#include "ShellResources.h"
#include "ZarvoSingleInstance.h"
#include "ZarvoStyle.h"

#include <QApplication>

namespace
{
const QString WindowClass = QStringLiteral("VantrelClass");
const QString ApplicationId = QStringLiteral("Zarvo Vantrel");
const QString ExistMessage = QStringLiteral("Do I exist?");
constexpr int ExistTimeoutMs = 5000;
}

int VantrelMain(int argc, char** argv)
{
    RegisterShellResources();
    if (PlatformWindow::RaiseWindowOfClass(WindowClass))
        return 1;

    QApplication app(argc, argv);
    ZarvoSingleInstance instance(ApplicationId);
    if (instance.sendMessage(ExistMessage, ExistTimeoutMs)) {
        qDebug("ZVT-Qt main: another instance of this application is running, exiting");
        return 0;
    }
    instance.listen();
    QObject::connect(&instance, &ZarvoSingleInstance::messageReceived, &instance,
                     &ZarvoSingleInstance::activateMainWidget);

    QApplication::setStyle(new ZarvoStyle);
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zarvo.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));

    // Only the main window ends the program. Boxes that close while it is
    // still hidden (a band manager's warning during plug-in loading) are the
    // last visible windows then, and must not end it with them.
    app.setQuitOnLastWindowClosed(false);

    // Shown by the framework once the plug-ins are loaded; it deletes itself
    // after an accepted close, and the program ends with it.
    auto* window = new MainWindow(nullptr);
    instance.setActivationWindow(window);
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);

    const int code = app.exec();
    // A window deleted later that is still waiting goes now (the framework
    // writes its state on the way), while the application still lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
