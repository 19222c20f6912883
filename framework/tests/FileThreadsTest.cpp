/*
 * Exercises FileWriterThread and FileReaderThread as run by RunFileThread, inside a temporary
 * folder with log output captured. Each case runs a thread to completion and checks the result
 * flag, the bytes on disk or in the buffer, and the warning line logged on failure. Failures must
 * leave the existing file or the caller's buffer as they were. The last two cases cover the owner
 * object passed to RunFileThread. When the owner is deleted during the wait, the call reports
 * false, yet the thread is still joined and its result written.
 */
#include "FileReaderThread.h"
#include "FileThreadWait.h"
#include "FileWriterThread.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class FileThreads : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // Writes test input directly, bypassing the threads; a failed open stops the test.
    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray Get(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The flag starts true, so a false result can only come from the thread clearing it; a false
    // return from RunFileThread itself fails the test.
    static bool Save(const QString& path, const QByteArray& bytes)
    {
        bool ok = true;
        FileWriterThread thread(path, &bytes, &ok);
        EXPECT_TRUE(RunFileThread(thread, nullptr));
        return ok;
    }

    static bool Load(const QString& path, QByteArray* bytes)
    {
        bool ok = true;
        FileReaderThread thread(path, bytes, &ok);
        EXPECT_TRUE(RunFileThread(thread, nullptr));
        return ok;
    }

    // Builds the expected log line: the warning text, a space, then the path in double quotes.
    static QString Line(const char* text, const QString& path)
    {
        return QString::fromLatin1(text) + QStringLiteral(" \"") + path + QLatin1Char('"');
    }

    QTemporaryDir m_Dir;
    LogCapture m_Log;
};
}

TEST_F(FileThreads, SavedBytesLoadBackAndReplaceTheOldFile)
{
    const QString path = Path(QStringLiteral("a.his"));
    // The old file is longer than the new data, so an equal read-back shows it was truncated, not
    // overwritten in place.
    Put(path, QByteArray(100, 'o'));
    const QByteArray bytes("HIST\x03\x00\x00\x00", 8);
    EXPECT_TRUE(Save(path, bytes));
    EXPECT_EQ(Get(path), bytes);

    QByteArray loaded;
    EXPECT_TRUE(Load(path, &loaded));
    EXPECT_EQ(loaded, bytes);
    // A successful save and load log nothing.
    EXPECT_TRUE(m_Log.Lines().isEmpty());
}

TEST_F(FileThreads, EmptyBufferFailsAndLeavesTheFileAlone)
{
    const QString path = Path(QStringLiteral("kept.his"));
    Put(path, "old contents");
    EXPECT_FALSE(Save(path, QByteArray()));
    EXPECT_EQ(Get(path), QByteArray("old contents"));
    EXPECT_TRUE(m_Log.HasLine(Line("Empty history file! - ", path)));

    const QString absent = Path(QStringLiteral("absent.his"));
    // An empty buffer does not create a missing file either.
    EXPECT_FALSE(Save(absent, QByteArray()));
    EXPECT_FALSE(QFile::exists(absent));
}

TEST_F(FileThreads, UnwritableTargetsFail)
{
    Put(Path(QStringLiteral("plain")), "x");
    QDir(m_Dir.path()).mkdir(QStringLiteral("folder"));
    const QString targets[] = {
        Path(QStringLiteral("missing/a.his")),   // folder does not exist
        Path(QStringLiteral("plain/a.his")),     // parent is a file
        Path(QStringLiteral("folder")),          // target is a folder
    };
    for (const QString& path : targets) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(Save(path, QByteArray("data")));
        EXPECT_TRUE(m_Log.HasLine(Line("Failed to open history file for writing! - ", path)));
    }
    // The folder target is still a folder afterwards.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("folder"))).isDir());
}

TEST_F(FileThreads, UnreadableEmptyAndOversizeFilesFail)
{
    const QString missing = Path(QStringLiteral("missing.sca"));
    const QString empty = Path(QStringLiteral("empty.sca"));
    const QString huge = Path(QStringLiteral("huge.sca"));
    Put(empty, QByteArray());
    {
        // Sparse: no bytes are written, and none are read.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over MaxFileSize.
        ASSERT_TRUE(file.resize(FileReaderThread::MaxFileSize + 1));
    }
    struct Case
    {
        QString path;
        const char* warning;
    };
    const Case cases[] = {
        {missing, "Failed to open history file for reading! - "},
        {m_Dir.path(), "Failed to open history file for reading! - "},
        {empty, "Empty history file! - "},
        {huge, "History file too large! - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // The buffer is pre-filled so each failure can be seen to leave it untouched.
        QByteArray bytes("untouched");
        EXPECT_FALSE(Load(c.path, &bytes));
        EXPECT_EQ(bytes, QByteArray("untouched"));
        EXPECT_TRUE(m_Log.HasLine(Line(c.warning, c.path)));
    }
}

TEST_F(FileThreads, OwnerDeletedWhileWaitingIsReportedAndTheThreadJoined)
{
    const QString path = Path(QStringLiteral("b.his"));
    Put(path, "payload");
    auto* owner = new QObject;
    // Posted before the thread starts, so it runs inside the wait.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [owner] { delete owner; }, Qt::QueuedConnection);

    QByteArray bytes;
    bool ok = false;
    FileReaderThread thread(path, &bytes, &ok);
    // The posted deletion runs while RunFileThread waits, so it reports false; the thread has
    // nonetheless finished and filled both buffer and flag.
    EXPECT_FALSE(RunFileThread(thread, owner));
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, QByteArray("payload"));
}

TEST_F(FileThreads, LivingOwnerWaitsForTheResult)
{
    const QString path = Path(QStringLiteral("c.his"));
    QObject owner;
    const QByteArray bytes("abc");
    bool ok = false;
    FileWriterThread thread(path, &bytes, &ok);
    // With the owner alive throughout, the call returns true and the file holds the bytes.
    EXPECT_TRUE(RunFileThread(thread, &owner));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Get(path), bytes);
}
