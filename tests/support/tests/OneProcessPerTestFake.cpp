// Fake tests for the runner of the programs over the whole program: they
// pass, fail, skip or hang as their suites say.
#include "OneProcessPerTest.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Suites enough that a wrong shuffle shows.
TEST(Alpha, One) {}
TEST(Alpha, Two) {}
TEST(Bravo, One) {}
TEST(Bravo, Two) {}
TEST(Charlie, One) {}
TEST(Charlie, Two) {}
TEST(Delta, One) {}
TEST(Delta, Two) {}

TEST(Fails, Once)
{
    ADD_FAILURE() << "the fake failure";
}

TEST(Skips, Once)
{
    GTEST_SKIP() << "the fake skip";
}

TEST(Hangs, Forever)
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int main(int argc, char** argv)
{
    // gtest's own run in this one process: the order the runner must follow.
    if (qEnvironmentVariableIsSet("FAKE_TESTS_IN_ONE_PROCESS"))
        return RunQtTestProgram(argc, argv, [](const QStringList&) { return RUN_ALL_TESTS(); });
    return RunQtTestProgram(argc, argv, &OneProcessPerTest::RunAllTests);
}
