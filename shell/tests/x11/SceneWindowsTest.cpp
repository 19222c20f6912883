// The program's windows as a window manager shows them: the real program on a
// virtual X display under openbox, driven by keys through the X server as a
// hurried user drives it.
#include "VantrelOnX11.h"

#include <QStringList>

using namespace VantrelOnX11;

namespace
{
const QString Fixtures = QStringLiteral(ZARVO_X11_FIXTURES);
const QString PlotTitles = QStringLiteral("^(Frequency|Waterfall) Plot");
// Save, New and Open of the scene again, with no pause between them.
constexpr int Cycles = 25;

class SceneWindowsTest : public Fixture
{
protected:
    void SetUp() override
    {
        SetUpDisplay(true);
        if (IsSkipped() || HasFatalFailure())
            return;
        SetSetting(QStringLiteral("Band Directory"), Bands);
    }

    // The plot windows that have come up since the last look, once there are
    // two of them; empty when they did not come.
    QStringList NewPlotWindows(const QStringList& before)
    {
        QStringList fresh;
        TestWait::Until([&] {
            fresh.clear();
            for (const QString& id : WindowIds(PlotTitles, false))
                if (!before.contains(id))
                    fresh << id;
            return fresh.size() == 2;
        });
        return fresh.size() == 2 ? fresh : QStringList();
    }

    // Whether every one of the windows is mapped on the screen; unmapped ones
    // get the time a window manager needs and then count as never shown.
    bool AllShown(const QStringList& ids) { return AllMapped(ids, true); }

    // Whether none of the windows is on the screen any more.
    bool AllGone(const QStringList& ids) { return AllMapped(ids, false); }

    // Whether each of the windows is mapped (or unmapped) on the screen, within a wait.
    bool AllMapped(const QStringList& ids, bool mapped)
    {
        return TestWait::Until([&] {
            const QStringList viewable = WindowIds(PlotTitles, true);
            for (const QString& id : ids)
                if (viewable.contains(id) != mapped)
                    return false;
            return true;
        });
    }
};
}

// The first start's "Configure Connections" opens over the main window, where
// the window manager put that, like every other dialog.
TEST_F(SceneWindowsTest, TheFirstStartConnectionDialogOpensOverTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    QString dialog;
    QString mainWindow;
    ASSERT_TRUE(TestWait::Until([&] {
        const QStringList ids = WindowIds(QStringLiteral("^Configure Connections$"), true);
        dialog = ids.isEmpty() ? QString() : ids.first();
        mainWindow = MainWindowId();
        return !dialog.isEmpty() && !mainWindow.isEmpty();
    })) << qPrintable(Log());
    QRect dialogRect;
    QRect mainRect;
    // Centred on the main window within a title bar's height.
    const bool over = TestWait::Until([&] {
        dialogRect = Geometry(dialog);
        mainRect = Geometry(mainWindow);
        const QPoint offset = dialogRect.center() - mainRect.center();
        return qAbs(offset.x()) <= 60 && qAbs(offset.y()) <= 60;
    });
    EXPECT_TRUE(over) << "dialog at " << dialogRect.x() << "," << dialogRect.y() << " " << dialogRect.width() << "x"
                      << dialogRect.height() << ", main window at " << mainRect.x() << "," << mainRect.y() << " "
                      << mainRect.width() << "x" << mainRect.height();
}

// Two floating plots saved, then Save, New, Open of that scene again and again
// without a pause: every time both restored plot windows are mapped.
TEST_F(SceneWindowsTest, EveryRestoredPlotWindowIsShownAfterQuickSaveNewOpen)
{
    const QString scene = Path(QStringLiteral("home/plots.scn"));
    ASSERT_TRUE(QFile::copy(Fixtures + QStringLiteral("/two-floating-plots.scn"), scene));
    QFile::setPermissions(scene, QFile::ReadOwner | QFile::WriteOwner);
    // No connection dialog at the start; the scene is the newest recent file.
    SetSetting(QStringLiteral("Show Connection Dialog"), false);
    SetSetting(QStringLiteral("mrulist"), QStringList{scene});
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const QStringList boxes = AnswerStartUpBoxes();
    ASSERT_TRUE(MainWindowShown()) << "boxes pressed: " << qPrintable(boxes.join(QStringLiteral(", "))) << "\n"
                                   << qPrintable(DisplayReport()) << "\n" << qPrintable(Log());

    // The first Open after the start, from the File menu's recent files.
    ASSERT_NO_FATAL_FAILURE(PressInMainWindow({QStringLiteral("alt+f"), QStringLiteral("1")}));
    QStringList plots = NewPlotWindows({});
    ASSERT_EQ(plots.size(), 2) << qPrintable(Log());
    ASSERT_TRUE(AllShown(plots)) << "after the first Open";

    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(PressInMainWindow({QStringLiteral("ctrl+s"), QStringLiteral("ctrl+n")}));
        // The recent file is opened once New has closed the plot windows, as
        // a user sees them go. The focus may have been on one of them; until
        // a busy window manager gives it back, keys reach no window at all.
        ASSERT_TRUE(AllGone(plots)) << "cycle " << cycle << ": New left a plot window\n" << qPrintable(Log());
        ASSERT_NO_FATAL_FAILURE(PressInMainWindow({QStringLiteral("alt+f"), QStringLiteral("1")}));
        const QStringList before = plots;
        plots = NewPlotWindows(before);
        ASSERT_EQ(plots.size(), 2) << "cycle " << cycle << "\n" << qPrintable(Log());
        ASSERT_TRUE(AllShown(plots)) << "cycle " << cycle << ": a restored plot window stayed unmapped";
    }
}
