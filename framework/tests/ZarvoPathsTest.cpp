#include "ZarvoPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

TEST(ZarvoPaths, WritesBesideTheProgramOnlyWhereThatIsPossible)
{
    QTemporaryDir program;
    EXPECT_EQ(ZarvoPaths::ChooseWritableDirectory(program.path()), program.path());
    // A folder that cannot be written (here: one that does not exist).
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(ZarvoPaths::ChooseWritableDirectory(program.filePath(QStringLiteral("missing"))), data);
    EXPECT_TRUE(QFileInfo(data).isDir());

    // Tests never write beside the test program.
    EXPECT_EQ(ZarvoPaths::WritableDirectory(), data);
    ZarvoPaths::SetWritableDirectory(program.path());
    EXPECT_EQ(ZarvoPaths::WritableDirectory(), program.path());
    ZarvoPaths::SetWritableDirectory(QString());
}

// Test programs that run at the same time must not share a state file: each
// writes under a home folder of its own, never the account's.
TEST(ZarvoPaths, TestProgramsWriteUnderTheirOwnHome)
{
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QFileInfo(QString::fromLocal8Bit(account->pw_dir)).canonicalFilePath();
    EXPECT_NE(QFileInfo(QDir::homePath()).canonicalFilePath(), accountHome);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(data.startsWith(QDir::homePath() + QLatin1Char('/'))) << qPrintable(data);
    EXPECT_FALSE(data.startsWith(accountHome + QLatin1Char('/'))) << qPrintable(data);
}
