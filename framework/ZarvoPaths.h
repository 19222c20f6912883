#pragma once

#include <QString>

// Where the program keeps the files it writes beside itself (the state file,
// update records, logs): the program directory when it can be written, else
// the per-user application data folder. In Qt's test mode always the latter.
namespace ZarvoPaths
{
QString WritableDirectory();
// The choice for this program directory.
QString ChooseWritableDirectory(const QString& programDirectory);
// Points WritableDirectory at another folder (tests); empty restores the choice.
void SetWritableDirectory(const QString& directory);
}
