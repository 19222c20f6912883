#pragma once

#include <QByteArray>
#include <QString>

#include <set>
#include <vector>

// A custom group file (*.grp): Latin-1 text, one channel per line, the channel
// number (1-60), a comma and the frequency in kHz. Files written by the
// coordination wizard have a blank after the comma and CR LF line ends; ours
// have neither. Both read the same.
class CCustomGroupFile
{
public:
    static constexpr int Channels = 60;
    // Anything larger is no group file and is not read.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Fills values (Channels entries, 0 = empty) from the lines of a file: a
    // line "channel,kHz" with channel 1-60 and a frequency in allowed sets
    // that channel, a later line for the same channel winning. Every other
    // line is skipped. The number of lines taken.
    static int Parse(const QByteArray& bytes, const std::set<int>& allowed, std::vector<int>* values);
    // Parse of a file; false when it cannot be opened or is too large.
    static bool Read(const QString& path, const std::set<int>& allowed, std::vector<int>* values, int* count);

    // One line "channel,kHz" and a line feed for every non-zero value;
    // count receives the number of lines.
    static QByteArray Format(const std::vector<int>& values, int* count);
    // Format written through a save file: the old file stays intact when the
    // write fails, and false is returned.
    static bool Write(const QString& path, const std::vector<int>& values, int* count);
};
