// The real program started as a user starts it: a child process on a virtual X
// display, its boxes answered by key presses through the X server, nothing
// scripted inside it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
const QString Program = QStringLiteral(ZARVO_BIN_DIR "/Vantrel");
const QString HealthyBands = QStringLiteral(ZARVO_BIN_DIR "/Bands");
const QString BandBoxTitle = QStringLiteral("Missing Band Files");
// A start on a loaded machine (CI on two cores) takes a few seconds; these
// only bound a start that hangs.
constexpr int StartUpMs = 90000;
constexpr int ExitMs = 30000;
// Nothing more comes up for this long: the start is over.
constexpr int QuietMs = 1500;

// The main window's title in either mode; a window without a title of its own
// carries the application name instead and counts as no box.
const QRegularExpression MainWindowTitle(QStringLiteral("Zarvo Vantrel\u2122 Software \\((Design|Live) Mode\\)$"));
const QStringList UntitledNames = {QStringLiteral("Vantrel"), QStringLiteral("Zarvo Vantrel Software 5.0")};

// An Xvfb server of the test's own, on the first free display.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"),
                                                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return;
        // The server writes its display number once it takes clients.
        const QDeadlineTimer deadline(20000);
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(200);
            out += m_server.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            m_strName = QStringLiteral(":%1").arg(number);
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    // Empty when the server did not come up.
    QString Name() const { return m_strName; }

private:
    QProcess m_server;
    QString m_strName;
};

class VantrelStartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
        ASSERT_TRUE(m_root.isValid());
        m_display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(m_display->Name().isEmpty()) << "Xvfb did not start";

        // A copy of the program, so that what it writes beside itself (the
        // state file) stays in the test's folder.
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("program"))));
        m_strProgram = Path(QStringLiteral("program/Vantrel"));
        ASSERT_TRUE(QFile::copy(Program, m_strProgram));
        for (const char* folder : {"config", "data", "cache", "state", "home", "runtime", "empty-bands"})
            ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(folder))));
        QFile::setPermissions(Path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    // QProcess learns that the child ended only when asked to wait.
    bool ProgramRunning() { return m_program.state() != QProcess::NotRunning && !m_program.waitForFinished(0); }

    void SetBandDirectory(const QString& directory)
    {
        QSettings settings(Path(QStringLiteral("config/Zarvo/Zarvo Vantrel Software 5.0.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Band Directory"), directory);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    void StartProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DISPLAY"), m_display->Name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        m_program.setProcessEnvironment(environment);
        // Its debug log is only read when something fails.
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(m_strProgram, {QStringLiteral("-no-ravik-autostart")});
        ASSERT_TRUE(m_program.waitForStarted(10000)) << qPrintable(m_program.errorString());
    }

    // Runs xdotool on the display; its standard output, or null when it failed.
    QString XDoTool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display->Name());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(10000)) {
            tool.kill();
            tool.waitForFinished(2000);
            return QString();
        }
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        return tool.exitCode() == 0 ? out : QString();
    }

    struct XWindow
    {
        QString id;
        QString title;
    };

    // The program's windows that are shown now.
    QList<XWindow> VisibleWindows()
    {
        QList<XWindow> windows;
        const QString pid = QString::number(m_program.processId());
        const QStringList ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), pid})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids)
            windows.append({id, XDoTool({QStringLiteral("getwindowname"), id}).trimmed()});
        return windows;
    }

    bool MainWindowShown()
    {
        for (const XWindow& window : VisibleWindows())
            if (MainWindowTitle.match(window.title).hasMatch())
                return true;
        return false;
    }

    // Presses Return on every box the start brings up until the main window
    // is shown and nothing more comes up. The titles of the boxes pressed, one
    // entry per box.
    QStringList AnswerStartUpBoxes()
    {
        QStringList pressed;
        QSet<QString> seen;
        const QDeadlineTimer deadline(StartUpMs);
        QDeadlineTimer quiet(QuietMs);
        bool mainShown = false;
        while (!deadline.hasExpired() && ProgramRunning()) {
            bool box = false;
            for (const XWindow& window : VisibleWindows()) {
                if (MainWindowTitle.match(window.title).hasMatch()) {
                    mainShown = true;
                    continue;
                }
                if (window.title.isEmpty() || UntitledNames.contains(window.title))
                    continue;
                box = true;
                // A box still there after a press is pressed again, not counted again.
                if (!seen.contains(window.id)) {
                    seen.insert(window.id);
                    pressed.append(window.title);
                }
                XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id, QStringLiteral("key"),
                         QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
                break;
            }
            if (box || !mainShown)
                quiet = QDeadlineTimer(QuietMs);
            else if (quiet.hasExpired())
                break;
            m_program.waitForFinished(100);
        }
        return pressed;
    }

    // File, Exit through the main window's menu bar, as a user ends the program.
    void ExitThroughTheMenu()
    {
        QSet<QString> before;
        QString mainWindow;
        for (const XWindow& window : VisibleWindows()) {
            before.insert(window.id);
            if (MainWindowTitle.match(window.title).hasMatch())
                mainWindow = window.id;
        }
        ASSERT_FALSE(mainWindow.isEmpty());
        XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow, QStringLiteral("key"),
                 QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
        // The File menu is a window of its own; x is its Exit.
        const QDeadlineTimer deadline(ExitMs);
        while (!deadline.hasExpired() && ProgramRunning()) {
            for (const XWindow& window : VisibleWindows()) {
                if (!before.contains(window.id)) {
                    XDoTool({QStringLiteral("key"), QStringLiteral("x")});
                    return;
                }
            }
            m_program.waitForFinished(100);
        }
        ADD_FAILURE() << "the File menu did not open";
    }

    QString Log() { return QString::fromLocal8Bit(m_program.readAll()); }

    // Starts with the band directory, answers every box, and checks that the
    // program then runs on with its main window shown until File, Exit ends it.
    QStringList StartAndExit(const QString& bandDirectory)
    {
        SetBandDirectory(bandDirectory);
        StartProgram();
        if (HasFatalFailure())
            return {};
        const QStringList boxes = AnswerStartUpBoxes();
        if (!ProgramRunning()) {
            ADD_FAILURE() << "the program ended with code " << m_program.exitCode() << " after the boxes "
                          << qPrintable(boxes.join(QStringLiteral(", "))) << "\n" << qPrintable(Log());
            return boxes;
        }
        EXPECT_TRUE(MainWindowShown()) << qPrintable(Log());
        // Still there a moment later.
        EXPECT_FALSE(m_program.waitForFinished(1000)) << qPrintable(Log());

        ExitThroughTheMenu();
        EXPECT_TRUE(m_program.waitForFinished(ExitMs)) << "File, Exit did not end the program";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0) << qPrintable(Log());
        // The framework wrote its state on the way out.
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("program/ZVT.xml"))));
        return boxes;
    }

    QTemporaryDir m_root;
    std::unique_ptr<VirtualDisplay> m_display;
    QString m_strProgram;
    QProcess m_program;
};
}

TEST_F(VantrelStartUpTest, MissingBandFilesWarnAndTheProgramRunsOn)
{
    const QStringList boxes = StartAndExit(Path(QStringLiteral("empty-bands")));
    // One warning per band manager: generic, KT7 and HB440/W6.
    EXPECT_EQ(boxes.count(BandBoxTitle), 3) << qPrintable(boxes.join(", "));
}

TEST_F(VantrelStartUpTest, HealthyBandDirectoryStartsWithoutBandWarnings)
{
    const QStringList boxes = StartAndExit(HealthyBands);
    EXPECT_EQ(boxes.count(BandBoxTitle), 0) << qPrintable(boxes.join(", "));
}
