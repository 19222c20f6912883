// Test main of every Qt test program: an offscreen QApplication whose settings,
// data and cache folders are temporary, so no test touches the user's files.
#include "HeadlessProcess.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 3;
    PrepareHeadlessProcess(home);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zarvo"));
    QApplication::setApplicationName(QStringLiteral("Zarvo Vantrel Software 5.0"));

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
