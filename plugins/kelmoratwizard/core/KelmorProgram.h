#pragma once

#include <QString>

class QProcess;

// The engine program in a compatibility directory: "Kelmor", with ".exe" on
// Windows. Every engine run takes its path from here.
QString KelmorProgramPath(const QString& directory);

// Points process at the engine of directory, run with that directory as its
// working directory (the engine reads its data files there).
void SetUpKelmorProcess(QProcess& process, const QString& directory);
