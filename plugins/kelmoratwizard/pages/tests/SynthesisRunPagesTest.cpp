/*
 * Runs the synthesis progress and summary pages against FakeKelmor, a scripted engine that follows
 * the print, stderr, sleep, hang and exit lines each test supplies, and once against the real
 * engine in the built Compatibility directory. RunPages points the framework's compatibility
 * directory at the fake engine. Its StartSynthesis and StartAnalysis helpers restart the wizard on
 * the page before the one under test and click Next, so that page starts a run. ExpectErrorBox
 * queues an answer for the error box shown when the engine fails, and the destructor closes the
 * wizard and checks that no busy cursor is left. SummaryInputs builds a SummaryPage and a
 * KelmoratRun by hand over a loaded catalogue to check the inputs HTML and the results.
 */
#include "CompatLevelComboBox.h"
#include "KelmoratRun.h"
#include "SummaryPage.h"
#include "SynthesisParameterPage.h"
#include "SynthesisProgressPage.h"
#include "TestWait.h"
#include "WizardScene.h"

#include "../../core/tests/FakeKelmor.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace
{
QString Progress(int experiment, int channels)
{
    // %2 fills both channel counts, so Progress(3, 2) gives "Experiment 3 iterations 3 channels 2
    // best so far 2".
    return QStringLiteral("Experiment %1 iterations 3 channels %2 best so far %2").arg(experiment).arg(channels);
}

// A synthesis request for a number of channels at 10mW, with the level given by its text.
KelmoratSynthesisRequest Row(const QString& series, const QString& band, int channels, const QString& level)
{
    KelmoratSynthesisRequest row;
    row.series = series;
    row.band = band;
    row.channels = channels;
    row.txPower = QStringLiteral("10mW");
    row.levelText = level;
    return row;
}

KelmoratTVChannel TV(int type, int number)
{
    // An active TV channel of the given type and number.
    KelmoratTVChannel channel;
    channel.type = type;
    channel.number = number;
    channel.active = true;
    return channel;
}

KelmoratFixedFrequency Fixed(const QString& series, const QString& band, int kHz, const QString& power)
{
    KelmoratFixedFrequency fixed;
    fixed.series = series;
    fixed.band = band;
    fixed.frequency = KelmoratFrequency(kHz);
    fixed.frequency.setTxPower(power);
    return fixed;
}

// The coordination wizard whose engine is the stand-in (or the real one).
class RunPages : public WizardScene
{
protected:
    RunPages()
    {
        // Creates the wizard first, then points the compatibility directory at the fake engine so
        // that runs start the fake.
        Wizard();
        m_framework.m_strCompatibilityDirectory = m_engine.directory();
    }
    ~RunPages() override
    {
        // Closing the wizard ends its pages and runs, which must restore any cursor they set; the
        // check that follows relies on this order.
        m_wizard.reset();
        // No page leaves its busy cursor behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Clears any leftover cursors so that a failure here does not carry into later tests.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    template <class T>
    T* Child(int page, const char* name)
    {
        return Wizard()->page(page)->findChild<T*>(QString::fromLatin1(name));
    }
    QString State() { return Child<QLabel>(KelmoratPageId::SynthesisProgress, "stateLabel")->text(); }
    QTreeWidget* Tree() { return Child<QTreeWidget>(KelmoratPageId::SynthesisProgress, "resultTree"); }
    bool NextEnabled() { return Wizard()->button(QWizard::NextButton)->isEnabled(); }

    // From the parameters to the progress page: the wizard starts a synthesis.
    void StartSynthesis(int passes, int results, const QString& country = QString())
    {
        OpenWizard();
        Model()->setMode(KelmoratCore::Synthesis);
        // A restart puts the fields of the pages it cleans up back.
        Wizard()->setStartId(KelmoratPageId::SynthesisParameter);
        Wizard()->restart();
        // Sets the mode field directly instead of clicking the mode button.
        Wizard()->setField(QStringLiteral("synthesisModeRB"), true);
        Wizard()->setField(QStringLiteral("nExperimentsSB"), passes);
        Wizard()->setField(QStringLiteral("nResultsSB"), results);
        if (!country.isEmpty()) {
            auto* countries = Wizard()->findChild<QComboBox*>(QStringLiteral("m_countryCO"));
            // Picks the country by its shown text.
            countries->setCurrentIndex(countries->findText(country));
        }
        // Next from the parameter page starts the synthesis on the progress page.
        ClickNext();
        ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesisProgress);
    }
    // From the manual on-air page to the summary: the wizard starts an analysis.
    void StartAnalysis(KelmoratCore::Mode mode)
    {
        OpenWizard();
        Model()->setMode(mode);
        Wizard()->setStartId(KelmoratPageId::OnAirFrequenciesManual);
        Wizard()->restart();
        // The analysis button is set only for Analysis mode, so Synthesis mode also reaches the
        // summary.
        Wizard()->setField(QStringLiteral("analysisModeRB"), mode == KelmoratCore::Analysis);
        ClickNext();
        ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::Summary);
    }
    // The engine's error box answered; its text and details.
    void ExpectErrorBox(QString* details)
    {
        // Queued before the run starts, because the box can appear while the test is waiting for
        // the engine.
        m_prompt.PushDialog([details](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            EXPECT_NE(box, nullptr);
            if (box) {
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                EXPECT_EQ(box->text(), QStringLiteral("An error occurred while executing Kelmor."));
                *details = box->detailedText();
            }
            // Accepts the box so that the test goes on.
            return int(QDialog::Accepted);
        });
    }

    FakeKelmor m_engine;
};
}

TEST_F(RunPages, TheProgressPageFollowsTheRunToItsSolutions)
{
    // The script prints no conflicts, then three passes with 1 channel and a pause that lets the
    // "3 of 10" state be seen. Seven more passes with 2 channels follow, then five solution lines.
    QStringList script{"print \\nNo Conflicts\\n"};
    for (int i = 0; i < 3; ++i)
        script << "print " + Progress(i, 1) + "\\n";
    script << "sleep 400";
    for (int i = 3; i < 10; ++i)
        script << "print " + Progress(i, 2) + "\\n";
    // The five solutions reach 2, 1, 2, 1 and 0 of 2 requested channels, so two are complete and
    // the label reads "2 of 5".
    script << "print \\nSynthesis completed. Here is the best result:\\n"
           << "print ---> QMVN A median 10mW 2 of 2 requested: 471200 523625\\n"
           << "print ---> QMVN A median 10mW 1 of 2 requested: 505275\\n"
           << "print ---> QMVN A median 10mW 2 of 2 requested: 480000 490000\\n"
           << "print ---> QMVN A median 10mW 1 of 2 requested: 500000\\n"
           << "print ---> QMVN A median 10mW 0 of 2 requested:\\n";
    m_engine.script(script);
    Model()->setSynthesisRequests({Row("QMVN", "A", 2, "Standard")});
    StartSynthesis(10, 5);
    EXPECT_EQ(State(), QStringLiteral("Synthesis Progress: Not started"));
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::SynthesisProgress), 557);
    EXPECT_EQ(Child<QLabel>(KelmoratPageId::SynthesisProgress, "completeLabel")->text(),
              QStringLiteral("Complete Solutions: 0 of 5"));
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Running"); }));
    EXPECT_FALSE(Child<QPushButton>(KelmoratPageId::SynthesisProgress, "startPB")->isEnabled());
    EXPECT_FALSE(NextEnabled());
    // After three progress lines, the state and the bar both read 3.
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: 3 of 10 passes"); }));
    EXPECT_EQ(Child<QProgressBar>(KelmoratPageId::SynthesisProgress, "progressBar")->value(), 3);

    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Done"); }));
    EXPECT_TRUE(NextEnabled());
    EXPECT_TRUE(Child<QPushButton>(KelmoratPageId::SynthesisProgress, "startPB")->isEnabled());
    EXPECT_EQ(Child<QLabel>(KelmoratPageId::SynthesisProgress, "completeLabel")->text(),
              QStringLiteral("Complete Solutions: 2 of 5"));
    // There is one row per request.
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = Tree()->topLevelItem(0);
    // Columns hold series, band, power, requested count and best count; column 3 holds a level
    // combo box instead of text.
    EXPECT_EQ(QStringList({row->text(0), row->text(1), row->text(2), row->text(4), row->text(5)}),
              QStringList({"QMVN", "A", "10mW", "2", "2"}));
    // The best count meets the request, so the cell is green.
    EXPECT_EQ(row->background(5).color(), QColor(Qt::green));
    auto* level = qobject_cast<CompatLevelComboBox*>(Tree()->itemWidget(row, 3));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->currentText(), QStringLiteral("Standard"));

    // Start with another level: the requests take it and a new run starts, emptying the tree.
    m_engine.script({"print \\nNo Conflicts\\n", "hang"});
    level->setCurrentText(QStringLiteral("More Robust"));
    // Start copies the row's level into the request before starting the new run.
    Child<QPushButton>(KelmoratPageId::SynthesisProgress, "startPB")->click();
    ASSERT_EQ(Model()->synthesisRequests().size(), 1);
    EXPECT_EQ(Model()->synthesisRequests()[0].levelText, QStringLiteral("More Robust"));
    EXPECT_EQ(Model()->synthesisRequests()[0].channels, 2);
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Running"); }));
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    // The arguments name the robust level chosen above.
    EXPECT_TRUE(TestWait::Until([&] { return m_engine.arguments().contains(QStringLiteral("robust")); }));

    // Back kills the running engine.
    ClickBack();
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesisParameter);
    // Leaving backward resets the progress page's state.
    EXPECT_EQ(State(), QStringLiteral("Synthesis Progress: Not started"));
}

TEST_F(RunPages, AnIncompleteBestCountStaysUncolouredAndBackFromTheTablesLandsOnTheParameters)
{
    m_engine.script({"print \\nSynthesis completed. Here is the best result:\\n",
                     "print ---> QMVN A median 10mW 1 of 2 requested: 471200\\n"});
    Model()->setSynthesisRequests({Row("QMVN", "A", 2, "Standard")});
    StartSynthesis(10, 1);
    ASSERT_TRUE(TestWait::Until([&] { return Tree()->topLevelItemCount() == 1; }));
    // A count short of the request gets no brush.
    EXPECT_EQ(Tree()->topLevelItem(0)->background(5).style(), Qt::NoBrush);
    ASSERT_TRUE(TestWait::Until([&] { return NextEnabled(); }));
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesizedFrequencyTables);
    // Back from the tables skips the progress page.
    ClickBack();
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesisParameter);
}

namespace
{
// The synthesis parameter page, telling when Back arrives on it.
class ArrivalTellingParameterPage : public SynthesisParameterPage
{
public:
    // Calls the given function from arrivingBack, the hook that runs when Back arrives on the
    // page.
    ArrivalTellingParameterPage(QWidget* parent, std::function<void()> arrived)
        : SynthesisParameterPage(parent)
        , m_arrived(std::move(arrived))
    {
    }

protected:
    void arrivingBack() override { m_arrived(); }

private:
    std::function<void()> m_arrived;
};
}

// Back from the tables passes the progress page on to the parameters as the
// wizard's own Back does: the progress page is left backward (its run is
// killed), kept (independent pages), and the parameters are arrived back at.
TEST_F(RunPages, BackFromTheTablesRunsThePageHooksOfTheWizard)
{
    QStringList hooks;
    // Replaces the parameter page under the same id with one that reports its arrival.
    Wizard()->removePage(KelmoratPageId::SynthesisParameter);
    auto* parameters = new ArrivalTellingParameterPage(Wizard(), [&hooks, this] {
        // wasEntered tells whether the progress page was kept or cleaned up at the moment the hook
        // runs.
        hooks << (Wizard()->kitPage(KelmoratPageId::SynthesisProgress)->wasEntered()
                      ? QStringLiteral("arrived back on the parameters, progress page kept")
                      : QStringLiteral("arrived back on the parameters, progress page cleaned up"));
    });
    parameters->setObjectName(QStringLiteral("m_synthesisParameterPage"));
    Wizard()->setPage(KelmoratPageId::SynthesisParameter, parameters);

    m_engine.script({"print \\nSynthesis completed. Here is the best result:\\n",
                     "print ---> QMVN A median 10mW 2 of 2 requested: 471200 523625\\n"});
    Model()->setSynthesisRequests({Row("QMVN", "A", 2, "Standard")});
    StartSynthesis(10, 1);
    // The wizard holds exactly one run as its child.
    const QList<KelmoratRun*> runs = Wizard()->findChildren<KelmoratRun*>();
    ASSERT_EQ(runs.size(), 1);
    // Records the kill, which marks the progress page as left backward.
    QObject::connect(runs[0], &KelmoratRun::killed, [&hooks] { hooks << QStringLiteral("progress page left backward"); });
    ASSERT_TRUE(TestWait::Until([&] { return NextEnabled(); }));
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesizedFrequencyTables);

    ClickBack();
    EXPECT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesisParameter);
    // The kill comes first, and the progress page is still entered when the parameters are
    // reached.
    EXPECT_EQ(hooks, QStringList({"progress page left backward", "arrived back on the parameters, progress page kept"}));
}

TEST_F(RunPages, MoreResultsThanPassesEndAtTheResultCount)
{
    QStringList script;
    // Fifty progress lines, although only 20 passes are asked for.
    for (int i = 0; i < 50; ++i)
        script << "print " + Progress(i, 1) + "\\n";
    script << "sleep 300";
    m_engine.script(script);
    Model()->setSynthesisRequests({Row("QMVN", "A", 2, "Standard")});
    StartSynthesis(20, 50);
    // The bar's maximum is the larger of passes and results, here 50.
    EXPECT_EQ(Child<QProgressBar>(KelmoratPageId::SynthesisProgress, "progressBar")->maximum(), 50);
    // The count goes on to 50 of 50 rather than stopping at 20.
    EXPECT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: 50 of 50 passes"); }))
        << State().toStdString();
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Done"); }));
}

TEST_F(RunPages, AnEngineFailureShowsTheErrorBoxAndKeepsNextDisabled)
{
    // One line on standard output, one on standard error, and exit code 1.
    m_engine.script({"print bad rule\\n", "stderr trouble\\n", "exit 1"});
    Model()->setSynthesisRequests({Row("QMVN", "A", 2, "Standard")});
    QString details;
    ExpectErrorBox(&details);
    StartSynthesis(10, 5);
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Error"); }));
    EXPECT_TRUE(m_prompt.AllAnswered());
    // The arguments begin with 10 and 5, the passes and results given above.
    EXPECT_TRUE(details.startsWith(QStringLiteral("Exit code: 1\n\nArguments:\n 10 5 ")));
    EXPECT_TRUE(details.endsWith(QStringLiteral("\n\nStandard Output:\nbad rule\n\n\nStandard Error:\ntrouble\n\n")))
        << details.toStdString();
    EXPECT_FALSE(NextEnabled());
    // Start is enabled again so that the run can be retried.
    EXPECT_TRUE(Child<QPushButton>(KelmoratPageId::SynthesisProgress, "startPB")->isEnabled());
}

TEST_F(RunPages, TheSummaryShowsTheInputsThenNoConflictsAndTheBusyCursorGoes)
{
    // The pause lets the busy state be checked before any output arrives.
    m_engine.script({"sleep 200", "print \\nNo Conflicts\\n"});
    StartAnalysis(KelmoratCore::Analysis);
    // The busy cursor stays set and Finish stays disabled while the engine runs.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Wizard()->button(QWizard::FinishButton)->isEnabled());
    auto* browser = Child<QTextBrowser>(KelmoratPageId::Summary, "textBrowser");
    // The inputs are shown before any result has come.
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Summary of Inputs")));
    ASSERT_TRUE(TestWait::Until([&] { return browser->toPlainText().contains(QStringLiteral("No Conflicts")); }));
    EXPECT_TRUE(Wizard()->button(QWizard::FinishButton)->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // In analysis mode the summary is the last page.
    EXPECT_EQ(Wizard()->page(KelmoratPageId::Summary)->nextId(), -1);
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::Summary), 558);
    EXPECT_FALSE(Wizard()->page(KelmoratPageId::Summary)->subTitle().contains(QStringLiteral("Click Next")));

    // Back and again: a new run, the cursor set once.
    m_engine.script({"hang"});
    // Each entry onto the summary starts a run, but after two entries only one cursor is set.
    ClickBack();
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::Summary);
    ClickBack();
    ClickNext();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Wizard()->button(QWizard::FinishButton)->isEnabled());
    // Closing the wizard while a run hangs restores the cursor.
    m_wizard.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RunPages, InSynthesisTheSummaryLeadsToTheSystemSelectionAndAFailureKeepsItIncomplete)
{
    m_engine.script({"print trouble\\n", "exit 1"});
    QString details;
    ExpectErrorBox(&details);
    StartAnalysis(KelmoratCore::Synthesis);
    // In synthesis mode the summary leads on to the system selection.
    EXPECT_EQ(Wizard()->page(KelmoratPageId::Summary)->nextId(), KelmoratPageId::SystemSynthesisSelection);
    EXPECT_TRUE(Wizard()->page(KelmoratPageId::Summary)->subTitle().endsWith(QStringLiteral("Click Next to add more channels.")));
    ASSERT_TRUE(TestWait::Until([&] { return m_prompt.AllAnswered(); }));
    // The arguments in this mode begin with 0 0 0.
    EXPECT_TRUE(details.startsWith(QStringLiteral("Exit code: 1\n\nArguments:\n 0 0 0 ")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After a failure, Next stays off and no results section is added.
    EXPECT_FALSE(NextEnabled());
    EXPECT_FALSE(Child<QTextBrowser>(KelmoratPageId::Summary, "textBrowser")
                     ->toPlainText()
                     .contains(QStringLiteral("Summary of Results")));
}

TEST_F(RunPages, TheRealEngineSynthesisesThroughTheProgressPage)
{
    // Overrides the fixture's directory so that the real engine runs.
    m_framework.m_strCompatibilityDirectory = QStringLiteral(ZARVO_BIN_DIR "/Compatibility");
    Model()->setSynthesisRequests({Row("QMVN", "A", 3, "Standard")});
    // A country without user groups: the whole band is open.
    StartSynthesis(5, 2, QStringLiteral("Germany"));
    ASSERT_TRUE(TestWait::Until([&] { return State() == QStringLiteral("Synthesis Progress: Done"); }))
        << State().toStdString();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    // The best count of 3 meets the request.
    EXPECT_EQ(Tree()->topLevelItem(0)->text(5), QStringLiteral("3"));
    EXPECT_EQ(Child<QLabel>(KelmoratPageId::SynthesisProgress, "completeLabel")->text(),
              QStringLiteral("Complete Solutions: 2 of 2"));
    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SynthesizedFrequencyTables);
    // The tables page offers one entry per complete result.
    EXPECT_EQ(Wizard()->page(KelmoratPageId::SynthesizedFrequencyTables)->findChild<QComboBox*>("resultCO")->count(),
              2);
}

namespace
{
// The catalogue has series Multi with band B and powers 10mW and 50mW, and series Single with band
// C and power 10mW.
class SummaryInputs : public CoordinationScene
{
protected:
    SummaryInputs()
    {
        LoadCatalogue("series=Multi\n"
                      "band={B;25;T;;;;;;;470000 534000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "series=Single\n"
                      "band={C;25;T;;;;;;;470000 534000}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n");
    }
    ~SummaryInputs() override
    {
        // Clears cursors that these tests' setRun calls leave set.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // A Standard device at 10mW, with one existing frequency for each kHz and power pair.
    KelmoratDevice Device(const QString& series, const QString& band, const QList<QPair<int, QString>>& existing)
    {
        KelmoratDevice device;
        device.series = series;
        device.band = band;
        device.level = KelmoratDevice::Standard;
        device.txPower = QStringLiteral("10mW");
        for (const auto& [kHz, power] : existing) {
            KelmoratFrequency f(kHz);
            f.setTxPower(power);
            device.existing << f;
        }
        return device;
    }
    KelmoratCore m_model;
};
}

TEST_F(SummaryInputs, TheInputsListTVChannelsAndExistingFrequencies)
{
    SummaryPage page(&m_model, nullptr);
    KelmoratRun run(&m_model, QString());
    // Multi B lists 500.125 twice, and Single C appears twice, once with no frequencies.
    run.setDevices({Device("Multi", "B", {{500125, "10mW"}, {470000, "50mW"}, {500125, "10mW"}}),
                    Device("Single", "C", {{480000, "10mW"}}), Device("Single", "C", {})});
    // The TV channels are given out of order.
    m_model.setTVChannels({TV(KelmoratTVChannel::Digital, 30), TV(KelmoratTVChannel::Analog, 5),
                           TV(KelmoratTVChannel::Analog, 2), TV(KelmoratTVChannel::Analog, 7)},
                          true);
    page.setRun(&run);
    const QString html = page.buildInputsHtml();
    // Analog numbers come sorted before Digital, and Multi's frequencies are sorted, shown once
    // and given with their power. Single C shows no power, and the empty device adds no line.
    EXPECT_EQ(html,
              QStringLiteral("<h1>Summary of Inputs and Results</h1>&nbsp;<h2>Summary of Inputs</h2>&nbsp;"
                             "<p><strong>Compatibility Level</strong>: Standard</p>"
                             "<br><h3>Active TV Channels</h3>&nbsp;<p>Analog - (2 5 7)</p><p>Digital - (30)</p>"
                             "<br><h3>Active Public Safety Channels</h3>&nbsp;<p>None</p>"
                             "<h3>Other Active Frequencies</h3>"
                             "<p>Multi, B - (470.000,50mW 500.125,10mW)</p><p>Single, C - (480.000)</p>"))
        << html.toStdString();

    // Only digital: no analog line; no frequencies: "None".
    m_model.setTVChannels({TV(KelmoratTVChannel::Digital, 30), TV(KelmoratTVChannel::PublicSafety, 14)}, true);
    // The series name contains an ampersand.
    run.setDevices({Device("A & B", "C", {})});
    const QString other = page.buildInputsHtml();
    // With only digital channels there is no analog paragraph, and public-safety channel 14 goes
    // under Channel Allocations.
    EXPECT_TRUE(other.contains(QStringLiteral("&nbsp;<p>Digital - (30)</p><br>"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QStringLiteral("<p>Channel Allocations - (14)</p>")));
    // With no existing frequencies, the section reads "None".
    EXPECT_TRUE(other.endsWith(QStringLiteral("<h3>Other Active Frequencies</h3><p>None</p>")));

    m_model.setTVChannels({}, true);
    run.setDevices({Device("A & B", "C", {{470000, "N/A"}})});
    const QString none = page.buildInputsHtml();
    EXPECT_TRUE(none.contains(QStringLiteral("Active TV Channels</h3>&nbsp;<p>None</p>")));
    // The ampersand is escaped, and the "N/A" power is left off.
    EXPECT_TRUE(none.contains(QStringLiteral("<p>A &amp; B, C - (470.000)</p>"))) << none.toStdString();

    // Binding twice sets the busy cursor once.
    page.setRun(&run);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SummaryInputs, ConflictsAreListedEscapedUnderTheResults)
{
    SummaryPage page(&m_model, nullptr);
    KelmoratRun run(&m_model, QString());
    page.setRun(&run);
    KelmoratConflict conflict;
    conflict.heading = QStringLiteral("Channel to Channel Spacing Conflicts");
    conflict.lines << QStringLiteral("A<1> B - 470.000,10mW with A B - 470.100,10mW");
    // Emits the run's results signal directly, with one conflict and an empty second list.
    emit run.results({conflict}, {});
    const QString html = page.findChild<QTextBrowser*>(QStringLiteral("textBrowser"))->toPlainText();
    EXPECT_TRUE(html.contains(QStringLiteral("Summary of Results")));
    EXPECT_TRUE(html.contains(QStringLiteral("Channel to Channel Spacing Conflicts")));
    // The plain text shows the angle brackets, so the line was escaped in the HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("A<1> B - 470.000,10mW with A B - 470.100,10mW")));
    EXPECT_FALSE(html.contains(QStringLiteral("No Conflicts")));
    // Results arriving clear the busy cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A long conflict report scrolls like any text view: the scroll bar's
// handle dragged to the end of its groove brings the last conflict line into
// view.
TEST_F(RunPages, TheSummaryScrollsToItsLastConflictLine)
{
    QStringList script{"print \\nChannel to Channel Spacing Conflicts\\n"};
    // The lines run from 470 to 549 MHz, so the last one is 549.
    for (int i = 0; i < 80; ++i)
        script << QStringLiteral("print QMVN A - %1.000,10mW\\n").arg(470 + i);
    m_engine.script(script);
    StartAnalysis(KelmoratCore::Analysis);
    ASSERT_TRUE(TestWait::Until([&] { return Wizard()->button(QWizard::FinishButton)->isEnabled(); }));
    auto* browser = Child<QTextBrowser>(KelmoratPageId::Summary, "textBrowser");
    const QString last = QStringLiteral("QMVN A - 549.000");
    ASSERT_TRUE(browser->toPlainText().contains(last));
    const auto shown = [browser](int y) {
        // Returns the text of the block drawn at x 20 and height y in the viewport.
        return browser->cursorForPosition(QPoint(20, y)).block().text();
    };
    EXPECT_TRUE(shown(10).contains(QStringLiteral("Summary of Inputs and Results")));

    QScrollBar* bar = browser->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QStyleOptionSlider option;
    // Builds the slider option from the bar's current state so the style can report where the
    // handle is drawn.
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(handle.isEmpty());
    // Presses on the handle's centre, drags through the middle and past the bottom of the bar, and
    // releases there.
    QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(bar, QPoint(handle.center().x(), bar->height() / 2));
    QTest::mouseMove(bar, QPoint(handle.center().x(), bar->height() + 20));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(handle.center().x(), bar->height() + 20));
    // A drag past the end of the groove clamps the bar at its maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(shown(browser->viewport()->height() - 10).contains(last))
        << qPrintable(shown(browser->viewport()->height() - 10));
}
