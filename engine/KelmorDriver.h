#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Kelmor
{
class ZarvoFC;

// Exit codes of a run.
enum ExitCode
{
    ExitDone = 0,
    ExitFailed = 1,  // also after the usage text, the version line and any engine failure
    ExitRefused = 2, // a command line that does not make a task
};

// One run of the program: arguments without the program name; everything goes
// to out. The data files are read from dataDirectory (empty: the working
// directory). Returns the exit code; never ends the process.
int Run(const std::vector<std::string>& arguments, std::ostream& out, const std::string& dataDirectory = std::string());
int Run(int argc, const char* const* argv, std::ostream& out, const std::string& dataDirectory = std::string());

// The part of a run after the engine has read its data files.
int RunTask(ZarvoFC& engine, const std::vector<std::string>& arguments, std::ostream& out);
}
