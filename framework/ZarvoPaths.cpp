/*
 * Chooses the folder the program writes to: a test override first, then the per-user data folder
 * in Qt's test mode, else the program folder if it is writable.
 */
#include "ZarvoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace
{
QMutex g_mutex;
QString g_override;

QString DataDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Created if missing, so callers can write into it at once.
    QDir().mkpath(data);
    return data;
}
}

QString ZarvoPaths::WritableDirectory()
{
    {
        // Only the override is locked; the block releases the lock before the file-system checks.
        QMutexLocker locker(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    // Qt's test mode moves every place the program writes to test folders;
    // beside the program is one of them.
    if (QStandardPaths::isTestModeEnabled())
        return DataDirectory();
    return ChooseWritableDirectory(QCoreApplication::applicationDirPath());
}

QString ZarvoPaths::ChooseWritableDirectory(const QString& programDirectory)
{
    const QFileInfo program(programDirectory);
    if (program.isDir() && program.isWritable())
        return programDirectory;
    return DataDirectory();
}

void ZarvoPaths::SetWritableDirectory(const QString& directory)
{
    QMutexLocker locker(&g_mutex);
    g_override = directory;
}
