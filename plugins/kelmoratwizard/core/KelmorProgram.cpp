#include "KelmorProgram.h"

#include <QDir>
#include <QProcess>

QString KelmorProgramPath(const QString& directory)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Kelmor.exe");
#else
    const QString name = QStringLiteral("Kelmor");
#endif
    // Absolute, so that the program is never looked for along the search path.
    return QDir(directory).absoluteFilePath(name);
}

void SetUpKelmorProcess(QProcess& process, const QString& directory)
{
    process.setProgram(KelmorProgramPath(directory));
    process.setWorkingDirectory(directory);
}
