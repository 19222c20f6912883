/*
 * Tests the settings wizard for user-defined frequency series. Page 0 lists the user bands, page 1
 * takes the names and a template for a new band, and page 2 edits a band's characteristics on
 * three tabs. Each test works in a temporary compatibility folder holding a copy of the shipped
 * FCSeries.txt and, where a test writes one, an FCUserDefined.txt. Every message box is answered
 * from the buttons pushed on a ScriptedPrompt. Edits and deletions reach the
 * FCUserDefinableSeriesInfo catalogue at once, while the file is written only on Finish; one test
 * then runs the shipped engine on that file.
 */
#include "FCUserDefinableSeriesInfo.h"
#include "FakeFramework.h"
#include "KelmoratSettings.h"
#include "KelmoratWizard.h"
#include "ScriptedPrompt.h"

#include "../../core/tests/EditedRecords.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Title carried by the warnings these tests check.
const char* const Title = "Frequency Compatibility Calculator";

// Two user series, the first with three bands.
const char* const UserFile = "// user\n"
                             "series=Mine\n"
                             "band={A;25;T; ; ; ; ; ; ;470000 542000 }\n"
                             "rules={robust;-20000;20000;400;150;100;50;25;100; ; ; ; ; ; }\n"
                             "rules={quantity;-10000;10000;250;75;25;0;0;25; ; ; ; ; ; }\n"
                             "band={B;0;F; ; ; ; ; ; ;480000 490000;480000,485000,490000 }\n"
                             "rules={median;-20000;20000;300;100;50;25;0;50; ; ; ; ; ; }\n"
                             "band={C;25;T; ; ; ; ; ; ;470000 480000,500000 542000 }\n"
                             "rules={median;-20000;20000;300;100;50;25;0;50; ; ; ; ; ; }\n"
                             "series=Solo\n"
                             "band={X;25;T; ; ; ; ; ; ;600000 610000 }\n"
                             "rules={median;-20000;20000;300;100;50;25;0;50; ; ; ; ; ; }\n"
                             "\nend.\n";

// The settings wizard over a compatibility folder of its own holding the
// shipped series; every box it shows is answered by the script. The pages'
// process-wide edited records are emptied again afterwards.
class SettingsWizard : public ::testing::Test
{
protected:
    // Only FCSeries.txt is copied, so there is no user file until a test writes one, and the
    // series templates come from the shipped file.
    SettingsWizard()
    {
        Copy(QStringLiteral("FCSeries.txt"));
        m_framework.m_strCompatibilityDirectory = m_dir.path();
    }
    // The wizard goes first; then the process-wide edited records are emptied, so the next test's
    // pages start with none.
    ~SettingsWizard() override
    {
        m_wizard.reset();
        ForgetEditedRecords();
    }

    // Copies a shipped file by name from the build's Compatibility folder; a failed copy ends the
    // helper with a fatal failure that names the file.
    void Copy(const QString& name)
    {
        const QDir shipped(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), m_dir.filePath(name))) << qPrintable(name);
    }
    QString UserPath() const { return m_dir.filePath(QStringLiteral("FCUserDefined.txt")); }
    void WriteUserFile(const QByteArray& text)
    {
        QFile file(UserPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray UserFileText() const
    {
        QFile file(UserPath());
        // Returning "<missing>" for an absent file keeps it from comparing equal to any expected
        // text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Waits until the window is active before returning, so the simulated clicks that follow reach
    // its widgets.
    KelmoratSettings* Open()
    {
        m_wizard = std::make_unique<KelmoratSettings>(&m_framework);
        m_wizard->show();
        m_wizard->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_wizard.get()));
        return m_wizard.get();
    }
    template <class T>
    T* Find(const char* name) const
    {
        // A missing child is reported with its object name, and the null is still returned to the
        // caller.
        T* widget = m_wizard->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    void Press(QWizard::WizardButton which)
    {
        // A hidden button fails the test here instead of being clicked.
        ASSERT_TRUE(m_wizard->button(which)->isVisible()) << which;
        QTest::mouseClick(m_wizard->button(which), Qt::LeftButton);
    }
    // Clearing first makes the inserted text replace the old value rather than join it.
    void Type(const char* field, const QString& text)
    {
        QLineEdit* edit = Find<QLineEdit>(field);
        edit->clear();
        edit->insert(text);
    }

    // Reads each row as "series/band" from the first two columns.
    QStringList Rows() const
    {
        QStringList rows;
        QTreeWidget* list = m_wizard->findChild<QTreeWidget*>(QStringLiteral("seriesList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + QLatin1Char('/') + list->topLevelItem(i)->text(1);
        return rows;
    }
    void SelectRow(int row)
    {
        QTreeWidget* list = Find<QTreeWidget>("seriesList");
        list->setCurrentItem(list->topLevelItem(row));
    }
    QStringList Listed() const
    {
        QStringList texts;
        QTreeWidget* list = m_wizard->findChild<QTreeWidget*>(QStringLiteral("frequencyList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    // The text of the last box shown, empty when none was.
    QString LastAsked() const
    {
        return m_prompt.AskedSoFar().isEmpty() ? QString() : m_prompt.AskedSoFar().last().text;
    }
    QTabWidget* Tabs() const { return m_wizard->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    QStringList Bands(const QString& series) const
    {
        const FCUserDefinableSeriesInfo* catalogue = FCUserDefinableSeriesInfo::instance();
        return catalogue->FCSeriesInfo::series(series).bandNames();
    }

    // New, the names, then Next: the characteristics page.
    void NewBand(const QString& series, const QString& band)
    {
        Click("pushButtonNew");
        // Page 1 must be showing after New. Callers then check whether Next reached page 2 or was
        // refused and stayed on 1.
        ASSERT_EQ(m_wizard->currentId(), 1);
        Type("lineEditNewWirelessSeries", series);
        Type("lineEditNewSeriesBand", band);
        Press(QWizard::NextButton);
    }

    QTemporaryDir m_dir;
    FakeFramework m_framework;
    // Holds the pushed answers; tests read from it each box shown and each URL opened.
    ScriptedPrompt m_prompt;
    std::unique_ptr<KelmoratSettings> m_wizard;
};
}

TEST_F(SettingsWizard, WithoutAUserFileTheListIsEmptyAndFinishWritesAnEmptyCatalogue)
{
    KelmoratSettings* wizard = Open();
    EXPECT_EQ(wizard->currentId(), 0);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(Find<QPushButton>("pushButtonEdit")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("pushButtonDelete")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("pushButtonNew")->isEnabled());
    // On the list page Next and Back are hidden, while Help shows.
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible());
    EXPECT_TRUE(wizard->button(QWizard::HelpButton)->isVisible());
    EXPECT_EQ(wizard->buttonText(QWizard::HelpButton), QStringLiteral("Help"));
    // Help ids depend on the page: 566 here, 567 on the names page, and 568 to 570 on page 2
    // depending on its tab.
    EXPECT_EQ(KelmoratSettings::pageHelpId(0), 566);
    // The built-in series stay out of the user list; the lookups see both.
    EXPECT_TRUE(FCUserDefinableSeriesInfo::instance()->hasSeries(QStringLiteral("QMVN")));

    Press(QWizard::FinishButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    // With no series, the written file holds only the two header lines, a blank line and "end.".
    EXPECT_EQ(UserFileText(), QByteArray("// This file contains user-defined Series for the Zarvo Frequency "
                                         "Compatability Calculator.\n// This file has a strict format and should "
                                         "only be changed using Zarvo software.\n\nend.\n"));
}

TEST_F(SettingsWizard, ListsEveryBandAndDeletesOnlyOnFinish)
{
    WriteUserFile(UserFile);
    Open();
    // One row per band in file order, each beside its series name.
    EXPECT_EQ(Rows(), QStringList({"Mine/A", "Mine/B", "Mine/C", "Solo/X"}));
    SelectRow(3);
    EXPECT_TRUE(Find<QPushButton>("pushButtonEdit")->isEnabled());
    Click("pushButtonDelete");
    EXPECT_EQ(Rows(), QStringList({"Mine/A", "Mine/B", "Mine/C"}));
    // The series went with its only band; the file waits for Finish.
    EXPECT_FALSE(FCUserDefinableSeriesInfo::instance()->hasSeries(QStringLiteral("Solo")));
    EXPECT_EQ(UserFileText(), QByteArray(UserFile));

    Press(QWizard::FinishButton);
    const QByteArray written = UserFileText();
    EXPECT_FALSE(written.contains("Solo"));
    EXPECT_TRUE(written.contains("series=Mine"));
}

TEST_F(SettingsWizard, CancelAfterADeleteLeavesTheFileAsItWas)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    SelectRow(0);
    Click("pushButtonDelete");
    // Cancel rejects the dialog; the deletion reached only the catalogue, so the file is
    // unchanged.
    Press(QWizard::CancelButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(UserFileText(), QByteArray(UserFile));
}

TEST_F(SettingsWizard, EditThenCancelReturnsToTheListAndASecondCancelCloses)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    SelectRow(0);
    Click("pushButtonEdit");
    // Edit opens page 2 directly, skipping the names page; there, Next reads Save and Finish is
    // hidden.
    ASSERT_EQ(wizard->currentId(), 2);
    EXPECT_EQ(wizard->buttonText(QWizard::NextButton), QStringLiteral("Save"));
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isVisible());
    Type("lineEditTuningRangeStart", QStringLiteral("480.000"));

    // Cancel on page 2 returns to the list and drops the typed start, so Mine/A still starts at
    // 470000 kHz.
    Press(QWizard::CancelButton);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentId(), 0);
    EXPECT_EQ(Rows(), QStringList({"Mine/A", "Mine/B", "Mine/C", "Solo/X"}));
    EXPECT_EQ(FCUserDefinableSeriesInfo::instance()->series(QStringLiteral("Mine")).band(QStringLiteral("A"))
                  .lowestFrequency().kHz,
              470000);
    Press(QWizard::CancelButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(UserFileText(), QByteArray(UserFile));
}

TEST_F(SettingsWizard, TheNamePageRefusesWhatTheEngineCouldNotReadOrWouldClash)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    // Spaces and special characters, empty names, a built-in series name and a band already in
    // Mine are refused. The built-in name in lower case and a band name with '-' and '_' are
    // accepted.
    const struct
    {
        const char* series;
        const char* band;
        const char* refusal;   // null: accepted
    } cases[] = {
        {"My Series", "A", "Special characters or spaces are not allowed in series and band names."},
        {"Mine", "B/2", "Special characters or spaces are not allowed in series and band names."},
        {"Fresh", "", "You must specify a series and band name."},
        {"", "", "You must specify a series and band name."},
        {"QMVN", "Z", "There is already a pre-defined series using that name."},
        {"Mine", "B", "That band name is already in use in that series."},
        {"qmvn", "Z", nullptr},
        {"Mine", "D-2_x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.series) + "/" + c.band);
        // A refusal shows one warning, so one Ok is pushed before it; accepted cases push none,
        // and AllAnswered after the loop checks the pushed answers against the boxes shown.
        if (c.refusal)
            m_prompt.PushButton(QMessageBox::Ok);
        NewBand(QString::fromLatin1(c.series), QString::fromLatin1(c.band));
        if (c.refusal) {
            EXPECT_EQ(wizard->currentId(), 1);
            ASSERT_FALSE(m_prompt.AskedSoFar().isEmpty());
            EXPECT_EQ(LastAsked(), QString::fromLatin1(c.refusal));
            EXPECT_EQ(m_prompt.AskedSoFar().last().title, QString::fromLatin1(Title));
        } else {
            EXPECT_EQ(wizard->currentId(), 2);
            // On acceptance the wizard's edited series and band carry the typed names.
            EXPECT_EQ(EditedSeries1().name(), QString::fromLatin1(c.series));
            EXPECT_EQ(EditedBand2().name(), QString::fromLatin1(c.band));
        }
        // Cancel on page 1 would close the wizard: start again from the list.
        wizard->restart();
    }
    EXPECT_TRUE(m_prompt.AllAnswered());
    // An existing user series keeps its bands in the target slot.
    EXPECT_EQ(EditedSeries1().bandNames(), QStringList({"A", "B", "C"}));
    // Both name fields take at most 20 characters.
    EXPECT_EQ(Find<QLineEdit>("lineEditNewWirelessSeries")->maxLength(), 20);
    EXPECT_EQ(Find<QLineEdit>("lineEditNewSeriesBand")->maxLength(), 20);
}

TEST_F(SettingsWizard, TheNamePageOffersEveryKnownSeriesAsTemplate)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    Click("pushButtonNew");
    QComboBox* series = Find<QComboBox>("comboBoxSeriesTemplate");
    QComboBox* bands = Find<QComboBox>("comboBoxBandTemplate");
    // With no choice made the template is Generic, whose bands are UHF and VHF.
    EXPECT_EQ(series->currentText(), QStringLiteral("Generic"));
    EXPECT_NE(series->findText(QStringLiteral("Mine")), -1);
    EXPECT_NE(series->findText(QStringLiteral("QMVN")), -1);
    // Sorted without regard to case.
    for (int i = 1; i < series->count(); ++i)
        EXPECT_LE(series->itemText(i - 1).toLower().localeAwareCompare(series->itemText(i).toLower()), 0);
    EXPECT_EQ(bands->count(), 2);
    EXPECT_EQ(bands->itemText(0), QStringLiteral("UHF"));
    EXPECT_EQ(bands->itemText(1), QStringLiteral("VHF"));

    // Choosing Mine refills the band combo with A, B and C; index 1 is B.
    series->setCurrentIndex(series->findText(QStringLiteral("Mine")));
    EXPECT_EQ(bands->count(), 3);
    bands->setCurrentIndex(1);
    Type("lineEditNewWirelessSeries", QStringLiteral("Copy"));
    Type("lineEditNewSeriesBand", QStringLiteral("B2"));
    Press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), 2);
    // The template band B is held as the first edited band, while the new band will be named B2.
    EXPECT_EQ(EditedBand1().name(), QStringLiteral("B"));
    // The template's single frequencies, sorted.
    EXPECT_TRUE(Find<QRadioButton>("radioButtonSpecificFrequencies")->isChecked());
    // B has step 0 and three listed frequencies, so the specific-frequencies choice is shown with
    // them.
    EXPECT_EQ(Listed(), QStringList({"480.000", "485.000", "490.000"}));

    // Each New starts afresh.
    Press(QWizard::CancelButton);
    // After Cancel on page 2, New clears both names.
    Click("pushButtonNew");
    EXPECT_TRUE(Find<QLineEdit>("lineEditNewWirelessSeries")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("lineEditNewSeriesBand")->text().isEmpty());
    // Next also loses the Save label it had on page 2.
    EXPECT_EQ(wizard->buttonText(QWizard::NextButton), QStringLiteral("Next >"));
    EXPECT_EQ(KelmoratSettings::pageHelpId(1), 567);
}

TEST_F(SettingsWizard, WithoutATemplateTheBandStartsEmpty)
{
    // No "FCSeries.txt": no series to offer, none named "Generic".
    QFile::remove(m_dir.filePath(QStringLiteral("FCSeries.txt")));
    KelmoratSettings* wizard = Open();
    NewBand(QStringLiteral("S"), QStringLiteral("B"));
    ASSERT_EQ(wizard->currentId(), 2);
    // With no template the numeric fields start at zero.
    EXPECT_EQ(Find<QLineEdit>("lineEditTuningRangeStart")->text(), QStringLiteral("0.000"));
    // A masked field keeps its point.
    EXPECT_EQ(Find<QLineEdit>("lineEditStepSize")->text(), QStringLiteral("."));
}

TEST_F(SettingsWizard, EditShowsTheBandAndSaveStoresOneRange)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    SelectRow(2);   // Mine/C: two ranges, 470-480 and 500-542 MHz
    Click("pushButtonEdit");
    ASSERT_EQ(wizard->currentId(), 2);
    // The file gives C two ranges, 470-480 and 500-542 MHz, which are shown as one span from the
    // lowest to the highest edge with the entire band chosen. Step 25 kHz is shown as 0.025,
    // filter type T as Tracking, and median spacing 300 as 0.300.
    EXPECT_EQ(Find<QLineEdit>("lineEditTuningRangeStart")->text(), QStringLiteral("470.000"));
    EXPECT_EQ(Find<QLineEdit>("lineEditTuningRangeEnd")->text(), QStringLiteral("542.000"));
    EXPECT_TRUE(Find<QRadioButton>("radioButtonEntireBand")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("lineEditStepSize")->text(), QStringLiteral("0.025"));
    EXPECT_EQ(Find<QComboBox>("comboBoxFrontEndFilterType")->currentText(), QStringLiteral("Tracking"));
    EXPECT_EQ(Find<QLineEdit>("lineEditChannelSpacingStandard")->text(), QStringLiteral("0.300"));

    // Save returns to the list with the rows unchanged.
    Press(QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), 0);
    EXPECT_EQ(Rows(), QStringList({"Mine/A", "Mine/B", "Mine/C", "Solo/X"}));
    const FCSeriesInfo::Band saved =
        FCUserDefinableSeriesInfo::instance()->series(QStringLiteral("Mine")).band(QStringLiteral("C"));
    // Saving stores the span as one range from 470000 to 542000 kHz, so the gap between 480 and
    // 500 MHz is gone.
    ASSERT_EQ(saved.ranges().size(), 1);
    EXPECT_EQ(saved.ranges().first().low.kHz, 470000);
    EXPECT_EQ(saved.ranges().first().high.kHz, 542000);
    EXPECT_EQ(saved.rule(QStringLiteral("median"), QString()).spacing(1, 1), 300);
    // Three rules after saving, though C's file entry had only median.
    EXPECT_EQ(saved.rules().size(), 3);
    // Saved in the catalogue, not on disk.
    EXPECT_EQ(UserFileText(), QByteArray(UserFile));
}

TEST_F(SettingsWizard, AMissingRuleKeepsTheValuesShownBefore)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    SelectRow(1);   // Mine/B: median only, channel spacing 0.300
    Click("pushButtonEdit");
    Press(QWizard::CancelButton);
    SelectRow(0);   // Mine/A: robust and quantity
    Click("pushButtonEdit");
    ASSERT_EQ(wizard->currentId(), 2);
    // Robust spacing 400 shows as 0.400 and quantity's -10000 as -10.000. A has no median rule, so
    // the standard field keeps B's 0.300, and saving A stores a median spacing of 300.
    EXPECT_EQ(Find<QLineEdit>("lineEditChannelSpacingRobust")->text(), QStringLiteral("0.400"));
    EXPECT_EQ(Find<QLineEdit>("lineEditChannelSpacingStandard")->text(), QStringLiteral("0.300"));
    EXPECT_EQ(Find<QLineEdit>("lineEditFrequenciesSelectivityStart")->text(), QStringLiteral("-10.000"));
    Press(QWizard::NextButton);
    const FCSeriesInfo::Band saved =
        FCUserDefinableSeriesInfo::instance()->series(QStringLiteral("Mine")).band(QStringLiteral("A"));
    EXPECT_EQ(saved.rule(QStringLiteral("median"), QString()).spacing(1, 1), 300);
}

TEST_F(SettingsWizard, LeavingATabChecksItsValues)
{
    // No template: an empty band, step 0.
    QFile::remove(m_dir.filePath(QStringLiteral("FCSeries.txt")));
    KelmoratSettings* wizard = Open();
    NewBand(QStringLiteral("S"), QStringLiteral("B"));
    ASSERT_EQ(wizard->currentId(), 2);
    QTabWidget* tabs = Tabs();
    // Page 2 opens on tab 0, whose help id is 570.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(KelmoratSettings::pageHelpId(2), 570);
    const struct
    {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"lineEditTuningRangeEnd", "470.000", "Tuning range start must be before tuning range end."},
        {"lineEditRobustSelectivityStart", "+1.000", "Start values must be between -999.999 and 0.000."},
        {"lineEditFrequenciesSelectivityEnd", "-0.001", "End values must be between 0.000 and 999.999."},
    };
    // Each case first types valid values into all four fields, then breaks one. Moving to tab 2 is
    // refused, tab 0 stays current, and a warning answered by the pushed Ok names the problem. For
    // example, an end of 470.000 equals the start of 470.000, so the end is not after the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Type("lineEditTuningRangeStart", QStringLiteral("470.000"));
        Type("lineEditTuningRangeEnd", QStringLiteral("542.000"));
        Type("lineEditRobustSelectivityStart", QStringLiteral("-10.000"));
        Type("lineEditFrequenciesSelectivityEnd", QStringLiteral("10.000"));
        Type(c.field, QString::fromLatin1(c.value));
        m_prompt.PushButton(QMessageBox::Ok);
        tabs->setCurrentIndex(2);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(LastAsked(), QString::fromLatin1(c.message));
    }
    Type("lineEditRobustSelectivityStart", QStringLiteral("-10.000"));
    Type("lineEditFrequenciesSelectivityEnd", QStringLiteral("10.000"));
    Type("lineEditTuningRangeEnd", QStringLiteral("542.000"));

    // Step size 0 gives an empty field, which leaving tab 1 refuses.
    tabs->setCurrentIndex(1);
    ASSERT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(KelmoratSettings::pageHelpId(2), 569);
    // A step of 0 shows only the mask's point.
    EXPECT_EQ(Find<QLineEdit>("lineEditStepSize")->text(), QStringLiteral("."));
    m_prompt.PushButton(QMessageBox::Ok);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(LastAsked(), QStringLiteral("Step size must be between 0.001 and 999.999."));

    // Specific frequencies: none listed is refused too.
    Find<QRadioButton>("radioButtonSpecificFrequencies")->click();
    m_prompt.PushButton(QMessageBox::Ok);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(LastAsked(), QStringLiteral("You must specify at least one frequency."));

    // Save on tab 2 with tab 1 still invalid ends on tab 1 and saves nothing.
    Find<QRadioButton>("radioButtonEntireBand")->click();
    Type("lineEditStepSize", QStringLiteral("0.025"));
    tabs->setCurrentIndex(2);
    ASSERT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(KelmoratSettings::pageHelpId(2), 568);
    // Help on tab 2 opens a URL ending in settings_intermods.htm.
    Press(QWizard::HelpButton);
    ASSERT_FALSE(m_prompt.openedUrls.isEmpty());
    EXPECT_TRUE(m_prompt.openedUrls.last().toString().endsWith(QStringLiteral("settings_intermods.htm")))
        << qPrintable(m_prompt.openedUrls.last().toString());
    // Save from tab 2 with an empty step checks tab 1 too: it moves there with a warning and keeps
    // series S out of the catalogue.
    Type("lineEditStepSize", QString());
    m_prompt.PushButton(QMessageBox::Ok);
    Press(QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(FCUserDefinableSeriesInfo::instance()->hasSeries(QStringLiteral("S")));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(SettingsWizard, TheFrequencyListTakesEachFrequencyOnceWithinTheRange)
{
    KelmoratSettings* wizard = Open();
    NewBand(QStringLiteral("S"), QStringLiteral("B"));
    ASSERT_EQ(wizard->currentId(), 2);
    Type("lineEditTuningRangeStart", QStringLiteral("80.000"));
    Type("lineEditTuningRangeEnd", QStringLiteral("542.000"));
    Type("lineEditStepSize", QStringLiteral("0.025"));
    Tabs()->setCurrentIndex(1);
    ASSERT_EQ(Tabs()->currentIndex(), 1);
    Find<QRadioButton>("radioButtonSpecificFrequencies")->click();
    QPushButton* add = Find<QPushButton>("pushButtonAddToList");
    // Add stays disabled while the frequency field is empty.
    EXPECT_FALSE(add->isEnabled());

    // 70.000 lies below the 80.000 start, so it is refused with a warning and the list stays
    // empty.
    Type("lineEditFrequency", QStringLiteral("70.000"));
    m_prompt.PushButton(QMessageBox::Ok);
    Click("pushButtonAddToList");
    EXPECT_EQ(LastAsked(), QStringLiteral("Frequency is out of range."));
    EXPECT_TRUE(Listed().isEmpty());
    // The second 470.125 has the same text and is dropped; 86.500 lies inside 80-542 and is kept
    // in the order added.
    for (const char* mhz : {"470.125", "86.500", "470.125"}) {
        Type("lineEditFrequency", QString::fromLatin1(mhz));
        Click("pushButtonAddToList");
    }
    // By text, not by value.
    EXPECT_EQ(Listed(), QStringList({"470.125", "86.500"}));

    // Entire band over a filled list asks; No keeps the list.
    m_prompt.PushButton(QMessageBox::No);
    // Answering No leaves the specific choice checked and both entries in place.
    Find<QRadioButton>("radioButtonEntireBand")->click();
    EXPECT_TRUE(Find<QRadioButton>("radioButtonSpecificFrequencies")->isChecked());
    EXPECT_EQ(LastAsked(),
              QStringLiteral("Existing frequencies in the frequency list will be cleared. Continue?"));
    EXPECT_EQ(Listed().size(), 2);

    QTreeWidget* list = Find<QTreeWidget>("frequencyList");
    list->setCurrentItem(list->topLevelItem(0));
    QPushButton* remove = Find<QPushButton>("pushButtonRemove");
    // Remove also answers to the Delete key.
    EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    Click("pushButtonRemove");
    EXPECT_EQ(Listed(), QStringList({"86.500"}));

    // Save stores only 86500 kHz, the one entry left.
    Press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), 0);
    EXPECT_TRUE(m_prompt.AllAnswered());
    const FCSeriesInfo::Band saved =
        FCUserDefinableSeriesInfo::instance()->series(QStringLiteral("S")).band(QStringLiteral("B"));
    ASSERT_EQ(saved.frequencies().size(), 1);
    EXPECT_EQ(saved.frequencies().first().kHz, 86500);

    // Written with step 0: the list decides.
    Press(QWizard::FinishButton);
    EXPECT_TRUE(UserFileText().contains("band={B;0;T;")) << UserFileText().constData();
}

TEST_F(SettingsWizard, AFailedWriteWarnsAndKeepsTheDialogAndTheOldFile)
{
    WriteUserFile(UserFile);
    KelmoratSettings* wizard = Open();
    SelectRow(0);
    Click("pushButtonDelete");
    // A folder that is not there cannot take the file.
    m_framework.m_strCompatibilityDirectory = m_dir.filePath(QStringLiteral("missing"));
    // The failed write shows one warning, answered by this Ok.
    m_prompt.PushButton(QMessageBox::Ok);
    Press(QWizard::FinishButton);
    EXPECT_TRUE(wizard->isVisible());
    // The warning names the folder that could not take the file.
    EXPECT_EQ(LastAsked(),
              QStringLiteral("Could not write to file %1/FCUserDefined.txt").arg(m_dir.filePath(QStringLiteral("missing"))));
    ASSERT_FALSE(m_prompt.AskedSoFar().isEmpty());
    EXPECT_EQ(m_prompt.AskedSoFar().last().title, QString::fromLatin1(Title));
    EXPECT_EQ(UserFileText(), QByteArray(UserFile));
    // The dialog stays open and its list still shows the deletion of Mine/A.
    EXPECT_EQ(Rows(), QStringList({"Mine/B", "Mine/C", "Solo/X"}));
}

// A series made through the wizard is one the real engine analyses, and the
// coordination wizard opened afterwards offers it.
TEST_F(SettingsWizard, ASeriesMadeHereRunsOnTheRealEngine)
{
    // The engine program and the continents file are copied beside the series files, since the
    // engine runs with this folder as its working directory.
    for (const char* name : {"Kelmor", "FCContinents.txt"})
        Copy(QString::fromLatin1(name));
    KelmoratSettings* wizard = Open();
    NewBand(QStringLiteral("Made"), QStringLiteral("U1"));
    ASSERT_EQ(wizard->currentId(), 2);
    // A range of 470 to 510 MHz in 0.025 MHz steps, with the rest from the Generic template.
    Type("lineEditTuningRangeStart", QStringLiteral("470.000"));
    Type("lineEditTuningRangeEnd", QStringLiteral("510.000"));
    Type("lineEditStepSize", QStringLiteral("0.025"));
    Press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), 0);
    EXPECT_EQ(Rows(), QStringList({"Made/U1"}));
    Press(QWizard::FinishButton);
    ASSERT_FALSE(wizard->isVisible());

    QProcess engine;
    engine.setWorkingDirectory(m_dir.path());
    // The engine is given the new series and band names, Made and U1, among its arguments and is
    // allowed up to a minute to finish.
    engine.start(m_dir.filePath(QStringLiteral("Kelmor")),
                 {"0", "1", "1", "United States", "-", "Made", "U1", "median", "0", "N/A", "480000", "480050"});
    ASSERT_TRUE(engine.waitForFinished(60000));
    const QString output = QString::fromUtf8(engine.readAllStandardOutput());
    EXPECT_EQ(engine.exitCode(), 0) << qPrintable(output);
    // The Generic template's spacing puts these two in conflict.
    EXPECT_TRUE(output.contains(QStringLiteral("Made U1"))) << qPrintable(output);

    // Once the coordination wizard is constructed, FCSeriesInfo sees the user series beside the
    // built-in ones.
    KelmoratWizard coordination(&m_framework);
    EXPECT_TRUE(FCSeriesInfo::instance()->series(QStringLiteral("Made")).hasBand(QStringLiteral("U1")));
    EXPECT_TRUE(FCSeriesInfo::instance()->hasSeries(QStringLiteral("QMVN")));
}
