/*
 * Converts custom group files to and from a 60-entry vector of kHz values. Parse keeps lines whose
 * channel is 1-60 and whose frequency is in the allowed set, and Format writes one line per
 * non-zero entry. Read adds a size-limited read, and Write adds a save-file write.
 */
#include "CCustomGroupFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringList>

int CCustomGroupFile::Parse(const QByteArray& bytes, const std::set<int>& allowed, std::vector<int>* values)
{
    // Every channel starts empty, so a channel the file never names comes out as 0.
    values->assign(Channels, 0);
    int count = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QStringList parts = QString::fromLatin1(line).split(QLatin1Char(','));
        if (parts.size() != 2)
            continue;
        // Unreadable numbers count as 0, which no line may use.
        const int channel = parts.at(0).toInt();
        const int kHz = parts.at(1).toInt();
        if (channel < 1 || channel > Channels || allowed.count(kHz) == 0)
            continue;
        (*values)[channel - 1] = kHz;
        // A channel given on two lines counts twice here, though only its last value stays.
        ++count;
    }
    return count;
}

bool CCustomGroupFile::Read(const QString& path, const std::set<int>& allowed, std::vector<int>* values, int* count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    // The size can change while the file is open: never read past the limit.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // Asking for one byte past the limit shows whether the file grew beyond it after the size
    // check.
    if (bytes.size() > MaxFileSize)
        return false;
    *count = Parse(bytes, allowed, values);
    return true;
}

QByteArray CCustomGroupFile::Format(const std::vector<int>& values, int* count)
{
    QByteArray bytes;
    *count = 0;
    for (int i = 0; i < int(values.size()); ++i) {
        if (values[i] == 0)
            continue;
        // Index 2 holding 540125 gives the line "3,540125".
        bytes += QStringLiteral("%1,%2").arg(i + 1).arg(values[i]).toLatin1();
        bytes += '\n';
        ++*count;
    }
    return bytes;
}

bool CCustomGroupFile::Write(const QString& path, const std::vector<int>& values, int* count)
{
    const QByteArray bytes = Format(values, count);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
