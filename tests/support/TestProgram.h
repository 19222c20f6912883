#pragma once

#include <QStringList>

#include <functional>

// The main of the Qt test programs: a headless process (see
// HeadlessProcess.h), the application object and gtest's flags; runTests then
// runs the tests. It gets the command line as given, before Qt and gtest took
// their flags out of argv.
int RunQtTestProgram(int argc, char** argv, const std::function<int(const QStringList& arguments)>& runTests);
