// Starts of the real program on a virtual X display, its boxes answered by
// key presses through the X server.
#include "VantrelOnX11.h"

using namespace VantrelOnX11;

namespace
{
const QString BandBoxTitle = QStringLiteral("Missing Band Files");

class VantrelStartUpTest : public Fixture
{
protected:
    void SetUp() override { SetUpDisplay(false); }

    // Starts with the band directory, answers every box, and checks that the
    // program then runs on with its main window shown until File, Exit ends it.
    QStringList StartAndExit(const QString& bandDirectory)
    {
        SetSetting(QStringLiteral("Band Directory"), bandDirectory);
        StartProgram();
        if (HasFatalFailure())
            return {};
        const QStringList boxes = AnswerStartUpBoxes();
        if (!ProgramRunning()) {
            ADD_FAILURE() << "the program ended with code " << m_program.exitCode() << " after the boxes "
                          << qPrintable(boxes.join(QStringLiteral(", "))) << "\n" << qPrintable(Log());
            return boxes;
        }
        EXPECT_TRUE(MainWindowShown()) << "boxes pressed: " << qPrintable(boxes.join(QStringLiteral(", "))) << "\n"
                                       << qPrintable(DisplayReport()) << "\n" << qPrintable(Log());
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
    const QStringList boxes = StartAndExit(Bands);
    EXPECT_EQ(boxes.count(BandBoxTitle), 0) << qPrintable(boxes.join(", "));
}
