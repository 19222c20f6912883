#pragma once

#include <QStringList>

// Runs the tests of a program over the whole program. The program starts once
// per process: its linked-in plug-ins and their prototypes live as long as
// the process, and a framework that goes shuts them down for good. So when
// more than one test run is asked for (several tests, or a repeat), each runs
// in a child process of its own - this program with that test's filter and
// the other arguments as given - in the order gtest runs them (filter,
// shuffle, seed and repeat as given); their output passes through, and the
// run fails when a child fails. A child that runs longer than a walk may (30
// waits of TestWait) is ended and fails. An xml report (--gtest_output=xml)
// lists each test with what its child did: passed, skipped or failed with its
// failures. A single run (as ctest starts them) runs in this process.
// arguments: the command line as given, the program first.
namespace OneProcessPerTest
{
int RunAllTests(const QStringList& arguments);
}
