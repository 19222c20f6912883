// Test main of the programs over the whole program (a main window with every
// linked-in plug-in): as the Qt test main, but each test starts the program in
// a process of its own, as the user does.
#include "OneProcessPerTest.h"
#include "TestProgram.h"

int main(int argc, char** argv)
{
    return RunQtTestProgram(argc, argv, &OneProcessPerTest::RunAllTests);
}
