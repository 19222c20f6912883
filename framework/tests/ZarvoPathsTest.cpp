#include "ZarvoPaths.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
