#pragma once

// The real program started as a user starts it: a child process on a virtual X
// display of the test's own, optionally under a window manager, driven through
// the X server (xdotool), nothing scripted inside it.
#include "TestWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace VantrelOnX11
{
const QString Program = QStringLiteral(ZARVO_BIN_DIR "/Vantrel");
const QString Bands = QStringLiteral(ZARVO_BIN_DIR "/Bands");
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

// An Xvfb server of the test's own, on the first free display. By default a
// server resets each time its last client leaves, and a client that connects
// during the reset is refused: the program, starting while an xdotool call
// looks for its first window, then "could not connect to display". This one
// never resets.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                        QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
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
    ~VirtualDisplay() { Stop(&m_server); }

    // Empty when the server did not come up.
    QString Name() const { return m_strName; }

    static void Stop(QProcess* process)
    {
        if (process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

private:
    QProcess m_server;
    QString m_strName;
};

// A window manager on the display: it decorates, places and maps the
// program's windows as on a user's desktop.
class WindowManager
{
public:
    explicit WindowManager(const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_manager.setProcessEnvironment(environment);
        m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_manager.waitForStarted(10000);
    }
    ~WindowManager() { VirtualDisplay::Stop(&m_manager); }

    bool Running() { return m_manager.state() == QProcess::Running && !m_manager.waitForFinished(0); }

private:
    QProcess m_manager;
};

// The first of the tools that is not installed; empty when all are.
inline QString MissingTool(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return QString();
}

// Runs xdotool on a display; its standard output, or null when it failed:
// a search that finds nothing, or one during which a window went (X reports a
// bad window). What looks for windows therefore looks again, within a wait.
inline QString XDoTool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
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

// The display's root window; empty when the look failed.
inline QString RootWindow(const QString& display)
{
    return XDoTool(display, {QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                             QStringLiteral("--name"), QString()})
        .trimmed();
}

struct XWindow
{
    QString id;
    QString title;
};

class Fixture : public ::testing::Test
{
protected:
    // withWindowManager: openbox runs on the display before the program starts.
    void SetUpDisplay(bool withWindowManager)
    {
        QStringList tools{QStringLiteral("Xvfb"), QStringLiteral("xdotool")};
        if (withWindowManager)
            tools << QStringLiteral("openbox");
        const QString missing = MissingTool(tools);
        if (!missing.isEmpty())
            GTEST_SKIP() << qPrintable(missing) << " is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(m_root.isValid());
        m_display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(m_display->Name().isEmpty()) << "Xvfb did not start";
        if (withWindowManager) {
            m_manager = std::make_unique<WindowManager>(m_display->Name());
            // It takes the screen over (and announces its desktops) before
            // the program's first window shows.
            ASSERT_TRUE(TestWait::Until([this] {
                return m_manager->Running() && XDoTool({QStringLiteral("get_num_desktops")}).trimmed().toInt() > 0;
            })) << "openbox did not start";
        }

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
        m_manager.reset();
    }

    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    // QProcess learns that the child ended only when asked to wait.
    bool ProgramRunning() { return m_program.state() != QProcess::NotRunning && !m_program.waitForFinished(0); }

    // A value of the program's settings store, written before it starts.
    void SetSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(Path(QStringLiteral("config/Zarvo/Zarvo Vantrel Software 5.0.conf")),
                           QSettings::IniFormat);
        settings.setValue(key, value);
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

    // Runs xdotool on the test's display.
    QString XDoTool(const QStringList& arguments) { return VantrelOnX11::XDoTool(m_display->Name(), arguments); }

    // The ids of the windows whose titles match, mapped or not; with
    // onlyViewable, those mapped on the screen.
    QStringList WindowIds(const QString& titlePattern, bool onlyViewable)
    {
        QStringList arguments{QStringLiteral("search")};
        if (onlyViewable)
            arguments << QStringLiteral("--onlyvisible");
        arguments << QStringLiteral("--name") << titlePattern;
        return XDoTool(arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A window's place and size on the screen (without the manager's frame).
    QRect Geometry(const QString& id)
    {
        QRect rect;
        const QStringList lines = XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("X=")))
                rect.moveLeft(value.toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                rect.moveTop(value.toInt());
            else if (line.startsWith(QLatin1String("WIDTH=")))
                rect.setWidth(value.toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                rect.setHeight(value.toInt());
        }
        return rect;
    }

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

    // The shown main window's id; empty when it is not shown or the look failed.
    QString MainWindowId()
    {
        for (const XWindow& window : VisibleWindows())
            if (MainWindowTitle.match(window.title).hasMatch())
                return window.id;
        return QString();
    }

    // The main window's id once it is shown; empty when it is not.
    QString ShownMainWindowId()
    {
        QString id;
        TestWait::Until([&] {
            id = MainWindowId();
            return !id.isEmpty();
        });
        return id;
    }

    bool MainWindowShown() { return !ShownMainWindowId().isEmpty(); }

    // What the display shows, for a failure message: whether the program
    // runs, and each window mapped on the screen with its owner and title.
    QString DisplayReport()
    {
        QString report = ProgramRunning() ? QStringLiteral("the program runs") : QStringLiteral("the program ended");
        const QStringList ids =
            XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QString()})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        report += QStringLiteral(" (pid %1); windows mapped: %2").arg(m_program.processId()).arg(ids.size());
        // The window manager's frame parts have neither owner nor title.
        for (const QString& id : ids) {
            const QString pid = XDoTool({QStringLiteral("getwindowpid"), id}).trimmed();
            const QString title = XDoTool({QStringLiteral("getwindowname"), id}).trimmed();
            if (!pid.isEmpty() || !title.isEmpty())
                report += QStringLiteral("\n  %1 pid %2 \"%3\"").arg(id, pid, title);
        }
        return report;
    }

    // Keys pressed in the main window, made the active window first. The X
    // focus goes to the root window and back first, so that the program hears
    // from the server that the main window has it even when it had it all
    // along: Qt takes a window manager's late offer of the focus to a window
    // that opened while the program was busy as that window's activation,
    // although the server kept the focus on the main window; once that window
    // is gone the program has no active window, and shortcuts go nowhere.
    void PressInMainWindow(const QStringList& keys)
    {
        const QString mainWindow = ShownMainWindowId();
        ASSERT_FALSE(mainWindow.isEmpty());
        const QString root = RootWindow(m_display->Name());
        ASSERT_FALSE(root.isEmpty());
        XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), root});
        XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow});
        XDoTool(QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), mainWindow,
                            QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                + keys);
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
        ASSERT_TRUE(TestWait::Until([&] {
            before.clear();
            for (const XWindow& window : VisibleWindows()) {
                before.insert(window.id);
                if (MainWindowTitle.match(window.title).hasMatch())
                    mainWindow = window.id;
            }
            return !mainWindow.isEmpty();
        }));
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

    QTemporaryDir m_root;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<WindowManager> m_manager;
    QString m_strProgram;
    QProcess m_program;
};
}
