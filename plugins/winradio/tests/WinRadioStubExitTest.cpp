// A stand-in driver library holds no process's exit: a call that hangs in it
// is left waiting when the process ends through its exit handlers.
#include "TestWait.h"
#include "WinRadioStubFixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace
{
// One test case per library family. g3 selects the world's shape and whether the radio gets a
// serial.
struct StubFamily
{
    const char* name;
    const char* library;
    bool g3;
};

// Lets gtest print the parameter by its name.
void PrintTo(const StubFamily& family, std::ostream* out)
{
    *out << family.name;
}

const StubFamily Families[] = {
    {"g3", "libwrg305api.so", true},
    {"wr1000", "libwrapi32.so", false},
};

class WinRadioStubExitTest : public WinRadioStubFixture, public ::testing::WithParamInterface<StubFamily>
{
};
}

TEST_P(WinRadioStubExitTest, AProcessEndsWithACallStillHanging)
{
    const StubFamily& family = GetParam();
    // The world tells the stub radio to hang, with hangAfter set to 0.
    QJsonObject radio{{"hangAfter", 0}};
    if (family.g3)
        radio.insert(QStringLiteral("serial"), QStringLiteral("G3A"));
    ASSERT_NO_FATAL_FAILURE(WriteWorld(family.g3 ? World({}, QJsonArray{radio}) : World(radio, {})));
    QProcess program;
    // Runs the helper program with the stub library's path and the family name.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/winradio_stub_exit_program"),
                  {StubPath(family.library), QString::fromLatin1(family.name)});
    ASSERT_TRUE(program.waitForStarted(10000)) << qPrintable(program.errorString());
    const bool ended = program.waitForFinished(TestWait::LimitMs());
    // A program that did not end is killed, so it cannot outlive the test, and its output still
    // goes into the failure message.
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_TRUE(ended) << "still running; it printed: " << qPrintable(out) << qPrintable(errors);
    // The program must report the hang and still exit normally with code 0.
    EXPECT_EQ(out, QStringLiteral("hung\n")) << qPrintable(errors);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << qPrintable(errors);
}

// Test names take the family name.
INSTANTIATE_TEST_SUITE_P(Stubs, WinRadioStubExitTest, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<StubFamily>& info) { return info.param.name; });
