// Test main of every Qt test program: an offscreen QApplication whose settings,
// data and cache folders are temporary, so no test touches the user's files.
// (The programs over the whole program link WalkTestMain.cpp instead.)
#include "TestProgram.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    return RunQtTestProgram(argc, argv, [](const QStringList&) { return RUN_ALL_TESTS(); });
}
