// The series-file reader and writer on any bytes: reading never fails, and a
// catalogue that saves writes a file that reads back into the same bytes.
#include "FCSeriesInfo.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qInstallMessageHandler(Quiet);
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QString input = folder.filePath(QStringLiteral("input.txt"));
    const QString first = folder.filePath(QStringLiteral("first.txt"));
    const QString second = folder.filePath(QStringLiteral("second.txt"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    FCSeriesInfo read;
    read.load(input);
    if (!read.save(first))
        return 0; // a name the engine could not read
    FCSeriesInfo reread;
    reread.load(first);
    if (!reread.save(second))
        std::abort();
    if (ReadAll(first) != ReadAll(second))
        std::abort();
    if (reread.seriesNames() != read.seriesNames())
        std::abort();
    return 0;
}
