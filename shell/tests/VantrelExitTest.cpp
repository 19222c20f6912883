// File > Exit while a WiNRADiO driver call hangs ends the program: the real
// program (its own main, every plug-in) on the G3 stand-in whose 101st tuning
// hangs, driven by the script of tests/exit in a process of its own, in the
// orders a user takes.
#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
const QString BinDir = QStringLiteral(ZARVO_BIN_DIR);
// The start, going live and the sweep up to its hung call; this bounds a
// script that hangs before it chooses Exit.
constexpr int UpToExitMs = 120000;

struct ExitOrder
{
    const char* name;
    // The hung call is still inside the library when the program ends.
    bool hung;
};

void PrintTo(const ExitOrder& order, std::ostream* out)
{
    *out << order.name;
}

const ExitOrder Orders[] = {
    {"StopDesignExit", true},
    {"ExitLive", true},
    {"ReleasedExit", false},
};

class VantrelExitTest : public ::testing::TestWithParam<ExitOrder>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* folder : {"config", "data", "cache", "state", "home", "runtime"})
            ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(folder))));
        QFile::setPermissions(Path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings settings(Path(QStringLiteral("config/Zarvo/Zarvo Vantrel Software 5.0.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Band Directory"), BinDir + QStringLiteral("/Bands"));
        settings.setValue(QStringLiteral("Show Connection Dialog"), false);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        const QJsonObject world{
            {"latencyMs", 1},
            {"g3", QJsonArray{QJsonObject{{"serial", "G3X-000100"}, {"hangAfter", 100}}}}};
        QFile file(Path(QStringLiteral("winradio.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(world).toJson()) > 0);
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    void Start(const char* order)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ZARVO_SIM_SERIAL", "ZARVO_SERIAL_LINK_LIBRARY", "ZARVO_SIM_RAVIK_CONFIG"})
            environment.remove(QString::fromLatin1(name));
        const QStringList folders{QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("cache"),
                                  QStringLiteral("state")};
        for (const QString& folder : folders)
            environment.insert(QStringLiteral("XDG_%1_HOME").arg(folder.toUpper()), Path(folder));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ZARVO_SIM_WINRADIO"), Path(QStringLiteral("winradio.json")));
        // The G3 alone: the older series' library is not there.
        environment.insert(QStringLiteral("ZARVO_WRAPI_LIBRARY"),
                           BinDir + QStringLiteral("/sim/missing/libwrapi32.so"));
        environment.insert(QStringLiteral("ZARVO_WRG3_LIBRARY"), BinDir + QStringLiteral("/sim/libwrg305api.so"));
        environment.insert(QStringLiteral("ZARVO_EXIT_ORDER"), QString::fromLatin1(order));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::SeparateChannels);
        m_program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel_exit_script"),
                        {QStringLiteral("-no-ravik-autostart")});
        ASSERT_TRUE(m_program.waitForStarted(10000)) << qPrintable(m_program.errorString());
    }

    // Reads the script's lines until one is line; false when the program
    // ended or the time passed first.
    bool ReadUntil(const QString& line, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!m_out.split(QLatin1Char('\n')).contains(line)) {
            if (deadline.hasExpired() || m_program.state() == QProcess::NotRunning)
                return false;
            m_program.waitForReadyRead(100);
            m_out += QString::fromLocal8Bit(m_program.readAllStandardOutput());
        }
        return true;
    }

    QString Report()
    {
        m_out += QString::fromLocal8Bit(m_program.readAllStandardOutput());
        return QStringLiteral("script:\n%1\nprogram log:\n%2")
            .arg(m_out, QString::fromLocal8Bit(m_program.readAllStandardError()).right(6000));
    }

    QTemporaryDir m_root;
    QProcess m_program;
    QString m_out;
};
}

TEST_P(VantrelExitTest, TheProgramEndsSoonAfterExit)
{
    const ExitOrder& order = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(order.name));
    ASSERT_TRUE(ReadUntil(QStringLiteral("exit"), UpToExitMs)) << qPrintable(Report());

    // The stop of a sweep that is still running waits its 5 s; nothing else waits.
    QElapsedTimer ending;
    ending.start();
    const bool ended = m_program.waitForFinished(TestWait::LimitMs());
    const QString report = Report();
    ASSERT_TRUE(ended) << "still running " << ending.elapsed() << " ms after Exit\n" << qPrintable(report);
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit) << qPrintable(report);
    EXPECT_EQ(m_program.exitCode(), 0) << qPrintable(report);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("home/ZVT.xml")))) << "the window-state file";
    // A call still hung leaves the exit handlers unrun: a driver library's
    // own may wait for that call or unload what it runs in.
    EXPECT_EQ(m_out.contains(QStringLiteral("exit handlers ran")), !order.hung) << qPrintable(report);
}

INSTANTIATE_TEST_SUITE_P(Orders, VantrelExitTest, ::testing::ValuesIn(Orders),
                         [](const ::testing::TestParamInfo<ExitOrder>& info) { return info.param.name; });
