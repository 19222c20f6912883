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
}

QString ZarvoPaths::WritableDirectory()
{
    {
        QMutexLocker locker(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return ChooseWritableDirectory(QCoreApplication::applicationDirPath());
}

QString ZarvoPaths::ChooseWritableDirectory(const QString& programDirectory)
{
    const QFileInfo program(programDirectory);
    if (program.isDir() && program.isWritable())
        return programDirectory;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

void ZarvoPaths::SetWritableDirectory(const QString& directory)
{
    QMutexLocker locker(&g_mutex);
    g_override = directory;
}
