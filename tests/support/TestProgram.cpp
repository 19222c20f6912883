/*
 * Copies the command line before QApplication and gtest strip their flags, and prepares a headless
 * process on a temporary home before the application object exists. It then names the organization
 * and application and hands the saved arguments to runTests.
 */
#include "TestProgram.h"

#include "HeadlessProcess.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int RunQtTestProgram(int argc, char** argv, const std::function<int(const QStringList& arguments)>& runTests)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The folder lives until runTests returns, so it lasts for the whole run.
    QTemporaryDir home;
    if (!home.isValid())
        return 3;
    PrepareHeadlessProcess(home);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));

    ::testing::InitGoogleMock(&argc, argv);
    return runTests(arguments);
}
