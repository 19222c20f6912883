/*
 * Tests the coordination wizard through the WizardScene fixture. They check how it is built, which
 * page follows each page in each mode, how the scanner selection page is swapped, how many engine
 * runs the walk starts, when closing asks first, which help topic opens, and how wide a long title
 * makes it. Helpers restart the wizard at a chosen page to read its next id without a full walk.
 * m_prompt queues the answers to message boxes and records every question and opened help URL, so
 * the test can check both.
 */
#include "AbstractScannerSelectionPage.h"
#include "KelmoratPages.h"
#include "KelmoratRun.h"
#include "ScannerSelectionDefaultPage.h"
#include "ScannerSelectionSingleBandGroupPage.h"
#include "ScannerSelectionSingleChannelPage.h"
#include "TestWait.h"
#include "WizardScene.h"

#include <QFontMetrics>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Adds page-routing and run-counting helpers to WizardScene; tests drive the wizard synchronously
// through clicks, setField and restart.
class CoordinationWizard : public WizardScene
{
protected:
    // The next page after page, with the mode of the button checked on page 0.
    int NextFrom(int page, const char* mode)
    {
        // The mode is chosen by clicking its button on the mode page, so the wizard must first be
        // restarted there for the click to reach the model.
        KelmoratWizard* wizard = Wizard();
        wizard->setStartId(KelmoratPageId::SelectMode);
        wizard->restart();
        ModeButton(mode)->click();
        if (page != KelmoratPageId::SelectMode) {
            // Skipped for the mode page itself, where the click alone decides the next id.
            wizard->setStartId(page);
            // The restart resets the mode page's fields; the model keeps its mode.
            wizard->restart();
            // The field names are the mode buttons' object names, the same strings ModeButton
            // takes.
            wizard->setField(QString::fromLatin1(mode), true);
        }
        // Read without moving; -1 in the cases below marks a page that ends the wizard.
        return wizard->nextId();
    }

    // Each KelmoratRun the wizard starts is a child of it, so tests read this count as the number
    // of engine starts so far.
    int Runs() { return Wizard()->findChildren<KelmoratRun*>().size(); }

    // The file name of the last help URL opened, or an empty string before any help was shown.
    QString OpenedHelpPage()
    {
        const QList<QUrl>& urls = m_prompt.openedUrls;
        return urls.isEmpty() ? QString() : urls.last().fileName();
    }
};

// One routing expectation: the mode button's field name, the page the wizard restarts on, and the
// id expected after it.
struct NextCase
{
    const char* mode;
    int page;
    int next;
};

// std::function lets a test pass a lambda bound to its fixture; each failure names the mode and
// page so the failing case is obvious.
void ExpectNextIds(const std::function<int(int, const char*)>& nextFrom, const QList<NextCase>& cases)
{
    for (const NextCase& c : cases)
        EXPECT_EQ(nextFrom(c.page, c.mode), c.next) << c.mode << " on page " << c.page;
}
}

TEST_F(CoordinationWizard, IsBuiltAsTheKitWizardWithItsPagesAndButtons)
{
    KelmoratWizard* wizard = Wizard();
    EXPECT_EQ(KelmoratWizard::current(), wizard);
    EXPECT_EQ(wizard->objectName(), QStringLiteral("kelmoratWizard"));
    EXPECT_EQ(wizard->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(wizard->wizardStyle(), QWizard::ModernStyle);
    for (QWizard::WizardOption option : {QWizard::NoBackButtonOnStartPage, QWizard::HelpButtonOnRight,
                                         QWizard::HaveHelpButton, QWizard::IndependentPages})
        EXPECT_TRUE(wizard->testOption(option)) << option;
    EXPECT_FALSE(wizard->testOption(QWizard::NoCancelButton));
    // Through a QWizard pointer IndependentPages reads false, while through KelmoratWizard it
    // reads true: the wizard answers testOption with a member of its own that hides the base one.
    EXPECT_FALSE(static_cast<QWizard*>(wizard)->testOption(QWizard::IndependentPages));
    EXPECT_EQ(wizard->buttonText(QWizard::NextButton), QStringLiteral("Next >"));
    EXPECT_EQ(wizard->buttonText(QWizard::BackButton), QStringLiteral("< Back"));
    EXPECT_EQ(wizard->buttonText(QWizard::HelpButton), QStringLiteral("Help"));
    // The help button takes the platform's standard help key rather than a fixed key.
    EXPECT_EQ(wizard->button(QWizard::HelpButton)->shortcut(), QKeySequence(QKeySequence::HelpContents));
    for (QWizard::WizardPixmap pixmap : {QWizard::LogoPixmap, QWizard::WatermarkPixmap, QWizard::BackgroundPixmap,
                                         QWizard::BannerPixmap})
        EXPECT_FALSE(wizard->pixmap(pixmap).isNull()) << pixmap;

    // Ids 0 to 16 with object and class names; the size check below rules out any extra page.
    const struct
    {
        int id;
        const char* name;
        const char* className;
    } pages[] = {{0, "m_selectModePage", "SelectModePage"},
                 {1, "m_existingFrequenciesPage", "ExistingFrequenciesPage"},
                 {2, "m_scannerSelectionPage", "ScannerSelectionDefaultPage"},
                 {3, "m_scanProgressPage", "ScanProgressPage"},
                 {4, "m_availableFrequenciesByGroupPage", "AvailableFrequenciesByGroupPage"},
                 {5, "m_activeTVChannelsManualPage", "ActiveTVChannelsManualPage"},
                 {6, "m_activeTVChannelsScanPage", "ActiveTVChannelsScanPage"},
                 {7, "m_onAirFrequenciesManualPage", "OnAirFrequenciesManualPage"},
                 {8, "m_onAirFrequenciesScanPage", "OnAirFrequenciesScanPage"},
                 {9, "m_summaryPage", "SummaryPage"},
                 {10, "m_systemSynthesisSelection", "SystemSynthesisSelectionPage"},
                 {11, "m_synthesisParameterPage", "SynthesisParameterPage"},
                 {12, "m_synthesisProgressPage", "SynthesisProgressPage"},
                 {13, "m_synthesizedFrequencyTablesPage", "SynthesizedFrequencyTablesPage"},
                 {14, "m_frequencySetupPage", "FrequencySetupPage"},
                 {15, "m_frequencySetupProgressPage", "FrequencySetupProgressPage"},
                 {16, "m_finishPage", "FinishPage"}};
    EXPECT_EQ(wizard->pageIds().size(), 17);
    for (const auto& page : pages) {
        ASSERT_NE(wizard->page(page.id), nullptr) << page.id;
        EXPECT_EQ(wizard->page(page.id)->objectName(), QString::fromLatin1(page.name));
        EXPECT_STREQ(wizard->page(page.id)->metaObject()->className(), page.className);
        // Every page is a descendant widget of the wizard.
        EXPECT_TRUE(wizard->isAncestorOf(wizard->page(page.id)));
    }
    // The model is owned by the wizard and talks to the scene's framework.
    EXPECT_EQ(Model()->parent(), wizard);
    EXPECT_EQ(Model()->framework(), &m_framework);
}

// With no receivers and no scanner chosen, every scan mode goes from the mode page to scanner
// selection and backup goes straight to frequency setup. For example, analysis runs 0, 2, 6, 5, 7,
// 9, then ends.
TEST_F(CoordinationWizard, ChoosesThePagesOfTheModeWithoutReceiversOrScanners)
{
    GoLiveWithReceiverChannel();
    OpenWizard();
    using namespace KelmoratPageId;
    ExpectNextIds([this](int page, const char* mode) { return NextFrom(page, mode); },
                  {{"singleChannelRB", SelectMode, ScannerSelection},
                   {"singleBandRB", SelectMode, ScannerSelection},
                   {"analysisModeRB", SelectMode, ScannerSelection},
                   {"synthesisModeRB", SelectMode, ScannerSelection},
                   {"backupModeRB", SelectMode, FrequencySetup},
                   {"analysisModeRB", ExistingFrequencies, ScannerSelection},
                   {"singleChannelRB", ScannerSelection, FrequencySetup},
                   {"singleBandRB", ScannerSelection, ScanProgress},
                   {"analysisModeRB", ScannerSelection, ActiveTVChannelsScan},
                   {"synthesisModeRB", ScannerSelection, ActiveTVChannelsScan},
                   {"singleChannelRB", ScanProgress, ScannerSelection},
                   {"singleBandRB", ScanProgress, AvailableFrequenciesByGroup},
                   {"analysisModeRB", ScanProgress, ActiveTVChannelsScan},
                   {"singleBandRB", AvailableFrequenciesByGroup, FrequencySetup},
                   {"analysisModeRB", ActiveTVChannelsManual, OnAirFrequenciesManual},
                   {"analysisModeRB", ActiveTVChannelsScan, ActiveTVChannelsManual},
                   {"analysisModeRB", OnAirFrequenciesManual, Summary},
                   {"analysisModeRB", OnAirFrequenciesScan, OnAirFrequenciesManual},
                   {"analysisModeRB", Summary, -1},
                   {"synthesisModeRB", Summary, SystemSynthesisSelection},
                   {"synthesisModeRB", SystemSynthesisSelection, SynthesisParameter},
                   {"synthesisModeRB", SynthesisParameter, SynthesisProgress},
                   {"synthesisModeRB", SynthesisProgress, SynthesizedFrequencyTables},
                   {"synthesisModeRB", SynthesizedFrequencyTables, -1},
                   {"backupModeRB", FrequencySetup, FrequencySetupProgress},
                   {"backupModeRB", FrequencySetupProgress, Finish},
                   {"backupModeRB", Finish, -1}});
}

// With a receiver and a chosen live scanner, single channel, analysis and synthesis first visit
// the existing frequencies page. Analysis and synthesis also scan after scanner selection, and the
// manual TV page leads to the on-air scan page.
TEST_F(CoordinationWizard, ChoosesThePagesOfTheModeWithReceiversAndAChosenScanner)
{
    GoLiveWithReceiverChannel();
    AddTunable(QStringLiteral("QMVN"), QStringLiteral("A"), 500.0, QStringLiteral("1"));
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx"), true);
    OpenWizard();
    ASSERT_EQ(Model()->receivers().size(), 1);
    using namespace KelmoratPageId;
    ExpectNextIds([this](int page, const char* mode) { return NextFrom(page, mode); },
                  {{"singleChannelRB", SelectMode, ExistingFrequencies},
                   {"singleBandRB", SelectMode, ScannerSelection},
                   {"analysisModeRB", SelectMode, ExistingFrequencies},
                   {"synthesisModeRB", SelectMode, ExistingFrequencies},
                   {"backupModeRB", SelectMode, FrequencySetup},
                   {"singleChannelRB", ScannerSelection, FrequencySetup},
                   {"singleBandRB", ScannerSelection, ScanProgress},
                   {"analysisModeRB", ScannerSelection, ScanProgress},
                   {"synthesisModeRB", ScannerSelection, ScanProgress},
                   {"analysisModeRB", ActiveTVChannelsManual, OnAirFrequenciesScan}});

    // The tables page leads on when the chosen solution has entries and a
    // receiver takes part.
    KelmoratDeviceResult entry;
    entry.series = QStringLiteral("QMVN");
    entry.band = QStringLiteral("A");
    entry.frequencies.append(KelmoratFrequency(480000));
    // One solution holding one entry with one frequency, so the chosen solution is not empty.
    Model()->setSolutions({KelmoratResult{entry}});
    EXPECT_EQ(NextFrom(SynthesizedFrequencyTables, "synthesisModeRB"), FrequencySetup);
    // receiver(0) is changed in place; with no receiver taking part, the tables page ends the
    // wizard.
    Model()->receiver(0).participates = false;
    EXPECT_EQ(NextFrom(SynthesizedFrequencyTables, "synthesisModeRB"), -1);
}

// With the framework live and no receiver, Next from the mode page goes directly to scanner
// selection.
TEST_F(CoordinationWizard, BackFromTheTVPageSkipsTheScanPage)
{
    m_framework.m_bLive = true;
    AddLiveScanner(QStringLiteral("QMVN"), QStringLiteral("A"), QStringLiteral("Rx"), true);
    KelmoratWizard* wizard = OpenWizard();
    ClickNext();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::ScannerSelection);
    ClickNext();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::ScanProgress);
    // The scan page never enables Next; the wizard moves on by itself.
    wizard->next();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::ActiveTVChannelsScan);

    ClickBack();
    EXPECT_EQ(wizard->currentId(), KelmoratPageId::ScannerSelection);
    // The scan page is dropped from the visited list, so Back lands on scanner selection.
    EXPECT_EQ(wizard->visitedIds(), QList<int>({0, 2}));
    // Forward again, the scan page is shown once more.
    ClickNext();
    EXPECT_EQ(wizard->currentId(), KelmoratPageId::ScanProgress);
}

// Page 2 is rebuilt on every mode click. The old page is deleted, which the QPointer shows as
// null, and a page of the mode's class takes the same id and object name.
TEST_F(CoordinationWizard, AModeChangeReplacesTheScannerSelectionPageAndNamesTheFinishButton)
{
    GoLiveWithReceiverChannel();
    KelmoratWizard* wizard = OpenWizard();
    // Receivers present: the mode page checks single channel.
    EXPECT_EQ(Model()->mode(), KelmoratCore::SingleChannel);
    // With receivers present, the single channel mode brings its own scanner selection class.
    EXPECT_NE(qobject_cast<ScannerSelectionSingleChannelPage*>(wizard->page(2)), nullptr);
    EXPECT_EQ(wizard->buttonText(QWizard::FinishButton), QStringLiteral("Finish"));

    const struct
    {
        const char* button;
        const char* pageClass;
        const char* finishText;
    } steps[] = {{"singleBandRB", "ScannerSelectionSingleBandGroupPage", "Finish"},
                 {"analysisModeRB", "ScannerSelectionDefaultPage", "Done"},
                 {"synthesisModeRB", "ScannerSelectionDefaultPage", "Finish"},
                 {"backupModeRB", "ScannerSelectionDefaultPage", "Finish"},
                 {"analysisModeRB", "ScannerSelectionDefaultPage", "Done"}};
    // Analysis is repeated after backup to show the Finish text goes back to Done, not just that
    // it changes once.
    for (const auto& step : steps) {
        QPointer<QWizardPage> old = wizard->page(2);
        ModeButton(step.button)->click();
        EXPECT_TRUE(old.isNull()) << step.button;
        ASSERT_NE(wizard->page(2), nullptr);
        EXPECT_STREQ(wizard->page(2)->metaObject()->className(), step.pageClass);
        EXPECT_EQ(wizard->page(2)->objectName(), QStringLiteral("m_scannerSelectionPage"));
        EXPECT_EQ(wizard->scannerSelectionPage(), wizard->page(2));
        EXPECT_EQ(wizard->buttonText(QWizard::FinishButton), QString::fromLatin1(step.finishText));
    }
}

// Without receivers, the analysis walk shows 0, 2, 6, 5, 7 and 9, whose titles are compared
// exactly, spaces included.
TEST_F(CoordinationWizard, WalksTheAnalysisRoadThroughItsWidgets)
{
    KelmoratWizard* wizard = OpenWizard();
    const struct
    {
        int id;
        const char* title;
    } road[] = {{0, "Vantrel Frequency Compatibility"},
                {2, "Compatibility Properties"},
                {6, " Scan - Active TV Channels"},
                {5, "Manual - Active TV Channels"},
                {7, "Manual - On Air Frequencies"},
                {9, "Summary of Inputs and Results"}};
    for (const auto& step : road) {
        EXPECT_EQ(wizard->currentId(), step.id);
        EXPECT_EQ(wizard->currentPage()->title(), QString::fromLatin1(step.title));
        // Summary ends an analysis, so the loop stops clicking there.
        if (step.id != KelmoratPageId::Summary)
            ClickNext();
    }
    // Never narrower than what it shows: the header's banner stays whole.
    EXPECT_EQ(wizard->width(), wizard->pixmap(QWizard::BannerPixmap).width());
    // The summary ends an analysis: Finish, named Done, is offered.
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
    EXPECT_EQ(wizard->button(QWizard::FinishButton)->text(), QStringLiteral("Done"));
    // Arriving at the summary started exactly one analysis.
    EXPECT_EQ(Runs(), 1);
}

// In synthesis mode the summary still runs an analysis and then offers Next once it finishes.
TEST_F(CoordinationWizard, StartsOneAnalysisOnArrivalFromTheOnAirPage)
{
    KelmoratWizard* wizard = OpenWizard();
    ModeButton("synthesisModeRB")->click();
    while (wizard->currentId() != KelmoratPageId::Summary)
        ClickNext();
    EXPECT_EQ(Runs(), 1);
    // The summary goes on once its analysis is done.
    ASSERT_TRUE(TestWait::Until([wizard] { return wizard->button(QWizard::NextButton)->isEnabled(); }));
    ClickNext();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::SystemSynthesisSelection);
    ClickBack();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::Summary);
    // Going on to system selection and back to the summary starts no second analysis.
    EXPECT_EQ(Runs(), 1);

    // Arriving at the progress page from the parameters starts a synthesis.
    ClickNext();
    ClickNext();
    ClickNext();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::SynthesisProgress);
    EXPECT_EQ(Runs(), 2);
}

// From 0 the walk goes to 2, 6 and 5; reaching the manual TV page marks input as unsaved.
TEST_F(CoordinationWizard, AsksBeforeClosingOnlyWithUnsavedInput)
{
    KelmoratWizard* wizard = OpenWizard();
    // The mode page: nothing to lose (an unexpected question fails the test).
    EXPECT_FALSE(Model()->hasUnsavedData());
    ClickNext();
    ClickNext();
    ClickNext();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::ActiveTVChannelsManual);
    EXPECT_TRUE(Model()->hasUnsavedData());

    // Each queued No answers one question: close returns false and reject leaves the wizard open
    // on the same page.
    m_prompt.PushButton(QMessageBox::No);
    EXPECT_FALSE(wizard->close());
    m_prompt.PushButton(QMessageBox::No);
    wizard->reject();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentId(), KelmoratPageId::ActiveTVChannelsManual);
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar()[0].title, QStringLiteral("Frequency Compatibility Calculator"));
    EXPECT_EQ(m_prompt.AskedSoFar()[0].text, QStringLiteral("Are you sure? All data will be lost."));

    // Back on the mode page the input counts as given up.
    ClickBack();
    ClickBack();
    ClickBack();
    ASSERT_EQ(wizard->currentId(), KelmoratPageId::SelectMode);
    EXPECT_FALSE(Model()->hasUnsavedData());
    // With nothing unsaved, reject closes at once and asks nothing more, so the count stays at
    // two.
    wizard->reject();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), int(QDialog::Rejected));
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 2);
}

// A queued Yes lets reject close, and AllAnswered shows the question was actually asked.
TEST_F(CoordinationWizard, YesClosesAndTheProgrammingPageNeverAsks)
{
    KelmoratWizard* wizard = OpenWizard();
    Model()->setUnsavedData(true);
    m_prompt.PushButton(QMessageBox::Yes);
    wizard->reject();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(m_prompt.AllAnswered());

    OpenWizard();
    Model()->setUnsavedData(true);
    // Starting on the programming-progress page clears the unsaved flag, so close then succeeds
    // without a question.
    wizard->setStartId(KelmoratPageId::FrequencySetupProgress);
    wizard->restart();
    EXPECT_FALSE(Model()->hasUnsavedData());
    EXPECT_TRUE(wizard->close());
}

// Help opens the topic the current page recorded when it was shown. Emitting the signal and
// calling help() both lead there.
TEST_F(CoordinationWizard, HelpShowsTheTopicTheCurrentPageRecorded)
{
    KelmoratWizard* wizard = OpenWizard();
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::SelectMode), 531);
    // The mode page's topic opens as its help file.
    emit wizard->helpRequested();
    EXPECT_EQ(OpenedHelpPage(), QStringLiteral("frequency_compatibility_select_mode.htm"));

    ClickNext();
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ScannerSelection), 700);

    // The programming page records none: the general page is shown.
    wizard->setStartId(KelmoratPageId::FrequencySetupProgress);
    wizard->restart();
    wizard->help();
    // The programming page leaves the stored id alone, and the general help file is opened
    // instead.
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::FrequencySetupProgress), 501);
    EXPECT_EQ(OpenedHelpPage(), QStringLiteral("vtl5.htm"));
}

TEST_F(CoordinationWizard, ALongPageTitleWidensTheWizardForTheRestOfTheRun)
{
    // The title is set on the Finish page while it is not shown. The wizard still measures it, so
    // every page's title counts.
    KelmoratWizard* wizard = Wizard();
    const QString title = QStringLiteral("A page title much longer than any other page has, written out so that "
                                         "half of its width still exceeds every title of the wizard by far")
                              .repeated(3);
    wizard->page(KelmoratPageId::Finish)->setTitle(title);
    wizard->resize(200, 300);
    // Sends a resize event synchronously, so the wizard's width check runs without showing or
    // laying out the window.
    const auto resized = [wizard] {
        QResizeEvent event(wizard->size(), wizard->size());
        QCoreApplication::sendEvent(wizard, &event);
    };
    resized();
    // The minimum is half the title's advance plus 100; a title 3000 pixels wide gives 1600.
    const int expected = QFontMetrics(wizard->font()).horizontalAdvance(title) / 2 + 100;
    EXPECT_EQ(wizard->minimumWidth(), expected);
    EXPECT_EQ(wizard->width(), expected);
    // The height floor follows the size hint, not the title.
    EXPECT_EQ(wizard->minimumHeight(), wizard->sizeHint().height());

    // Measured once: a larger font later does not change it.
    QFont large = wizard->font();
    // Doubling the font would double the measured advance; the minimum width staying put shows the
    // title is measured only once.
    large.setPointSize(large.pointSize() * 2);
    wizard->setFont(large);
    resized();
    EXPECT_EQ(wizard->minimumWidth(), expected);

    // And every later wizard of the run starts at least as wide.
    m_wizard.reset();
    EXPECT_EQ(Wizard()->minimumWidth(), expected);
}
