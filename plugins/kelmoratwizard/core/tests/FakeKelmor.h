#pragma once

#include "KelmorProgram.h"
#include "TestWait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A compatibility directory whose engine is the test stand-in fake_kelmor
// (see its source): the test writes its script and reads back the argument
// list it was started with.
class FakeKelmor
{
public:
    FakeKelmor()
    {
        EXPECT_TRUE(QFile::link(QStringLiteral(FAKE_KELMOR_PATH), KelmorProgramPath(m_dir.path())));
    }

    QString directory() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    void script(const QStringList& commands)
    {
        QFile file(m_dir.filePath(QStringLiteral("fake_kelmor.script")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(commands.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    bool ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("fake_kelmor.args"))); }

    // The arguments of the last start, in order.
    QStringList arguments() const
    {
        QFile file(m_dir.filePath(QStringLiteral("fake_kelmor.args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList list = QString::fromUtf8(file.readAll()).split(QLatin1Char('\0'));
        list.removeLast();
        return list;
    }

private:
    QTemporaryDir m_dir;
};

// The folder of the real engine and its data files, as a build leaves them.
inline QString ShippedCompatibilityDirectory()
{
    return QStringLiteral(ZARVO_BIN_DIR "/Compatibility");
}

inline QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(ZARVO_SOURCE_DIR "/core/tests/fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return file.readAll();
}

inline QString FixturePath(const QString& name)
{
    return QStringLiteral(ZARVO_SOURCE_DIR "/core/tests/fixtures/") + name;
}
