// Custom group files: both forms in the field read alike; the written form is
// exact; oversized files are not read.
#include "CCustomGroupFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The frequencies Parse and Read may accept in these tests. A line whose frequency is not in this
// set, such as 500000, is dropped and not counted.
const std::set<int> Allowed = {470000, 480000, 560000};

// Builds a full channel vector of CCustomGroupFile::Channels entries, with zero meaning unused,
// from 1-based channel/frequency pairs; {{2, 470000}} sets index 1.
std::vector<int> Values(std::initializer_list<std::pair<int, int>> entries)
{
    std::vector<int> values(CCustomGroupFile::Channels, 0);
    for (const auto& entry : entries)
        values[entry.first - 1] = entry.second;
    return values;
}
}

// Each case pairs raw bytes with the count Parse must return and the vector it must fill. The
// count is of accepted lines, so a channel given twice counts twice while only its last frequency
// stays.
TEST(CCustomGroupFile, ParsesLinesOfBothForms)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        int count;
        std::vector<int> values;
    } cases[] = {
        {"ours", "2,470000\n60,560000\n", 2, Values({{2, 470000}, {60, 560000}})},
        {"wizard", "1, 470000\r\n2, 480000\r\n", 2, Values({{1, 470000}, {2, 480000}})},
        {"no last line end", "1,470000\n5,480000", 2, Values({{1, 470000}, {5, 480000}})},
        {"blanks around numbers", "  7 , 480000 \r\n", 1, Values({{7, 480000}})},
        {"a channel twice: the last wins, both count", "3, 470000\n3,480000\n", 2, Values({{3, 480000}})},
        {"channels 0 and 61, off-band and malformed lines", "0,470000\n61,470000\n4,500000\n4,470000,1\n"
                                                           "x,470000\n4,47o000\n\n4\n",
         0, Values({})},
        {"non-ASCII bytes", "\xff\xfe\n9,480000\xe9\n8,480000\n", 1, Values({{8, 480000}})},
    };
    // Bytes that are not ASCII make their line unreadable without spoiling the lines around them,
    // as the last case shows with channel 8 kept.
    for (const auto& c : cases) {
        // The vector starts short and non-zero, so every case also shows that Parse resizes it and
        // clears it instead of appending. A case with count 0 still ends all zeros.
        std::vector<int> values{1, 2, 3};
        EXPECT_EQ(CCustomGroupFile::Parse(c.bytes, Allowed, &values), c.count) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST(CCustomGroupFile, WritesOneLinePerUsedChannel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("U1.grp"));
    int count = 0;
    // Write reports through count how many non-zero channels became lines. Each is written in
    // ascending channel order as "channel,frequency\n" with no blanks.
    ASSERT_TRUE(CCustomGroupFile::Write(path, Values({{2, 470000}, {60, 560000}}), &count));
    EXPECT_EQ(count, 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("2,470000\n60,560000\n"));
    file.close();

    // What it writes reads back unchanged.
    std::vector<int> values;
    // Read fills the same vector and count that Parse gives for the written bytes.
    ASSERT_TRUE(CCustomGroupFile::Read(path, Allowed, &values, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values, Values({{2, 470000}, {60, 560000}}));

    // A failed write reports it and leaves the old file.
    EXPECT_FALSE(CCustomGroupFile::Write(dir.path(), Values({{1, 470000}}), &count));
}

TEST(CCustomGroupFile, RefusesFilesOverOneMebibyte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.grp"));
    QByteArray bytes = "1,470000\n";
    // Pads with spaces to exactly MaxFileSize bytes, the largest file Read still takes. The
    // trailing blanks leave a single valid line.
    bytes += QByteArray(CCustomGroupFile::MaxFileSize - bytes.size(), ' ');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();

    std::vector<int> values;
    int count = -1;
    ASSERT_TRUE(CCustomGroupFile::Read(path, Allowed, &values, &count)) << "exactly 1 MiB is read";
    EXPECT_EQ(count, 1);
    // One more byte takes the file past MaxFileSize, so Read must now fail although the same valid
    // line is still there.
    file.write(" ");
    file.close();
    EXPECT_FALSE(CCustomGroupFile::Read(path, Allowed, &values, &count));
    // A file that cannot be opened fails the same way.
    EXPECT_FALSE(CCustomGroupFile::Read(dir.filePath(QStringLiteral("missing.grp")), Allowed, &values, &count));
}
