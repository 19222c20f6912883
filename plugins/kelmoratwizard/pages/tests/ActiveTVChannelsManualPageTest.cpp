/*
 * Drives the manual active-TV-channels page inside a one-page wizard and checks how it lists the
 * channel plan, pre-ticks channels from the model, runs postal-code searches and writes the ticks
 * back. The fixture loads the country data before it builds the core model and the page, so the
 * page sees the countries from its first entry. Each test sets model state, calls EnterForward to
 * fill the page, works its widgets by object name and calls LeaveForward to store the result.
 * ScriptedPrompt records the message boxes the page raises and answers them with buttons pushed
 * onto it beforehand.
 */
#include "ActiveTVChannelsManualPage.h"
#include "CoordinationScene.h"
#include "KelmoratCore.h"
#include "KelmoratCountryData.h"
#include "OnePageWizard.h"
#include "ScriptedPrompt.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace
{
class TVChannelsManual : public CoordinationScene
{
protected:
    // The country data is one shared instance, so it is cleared before FCContinents.txt is loaded
    // to drop anything a previous test left. The page is created without a parent and handed to
    // OnePageWizard; m_page stays a plain pointer beside the wizard.
    TVChannelsManual()
    {
        m_framework.m_strCompatibilityDirectory = QStringLiteral(ZARVO_BIN_DIR "/Compatibility");
        KelmoratCountryData::instance()->clear();
        KelmoratCountryData::instance()->load(m_framework.m_strCompatibilityDirectory + "/FCContinents.txt");
        m_model = std::make_unique<KelmoratCore>();
        m_model->setFramework(&m_framework);
        m_page = new ActiveTVChannelsManualPage(m_model.get(), nullptr);
        m_wizard = std::make_unique<OnePageWizard>(m_page);
    }
    // The wizard is reset before the shared country data is cleared, and the clear leaves the
    // instance empty for the next test, mirroring the constructor.
    ~TVChannelsManual() override
    {
        m_wizard.reset();
        KelmoratCountryData::instance()->clear();
    }

    // Looks a widget up by object name among the page's descendants; findChild returns null when
    // no child of type T has that name.
    template <class T> T* Child(const char* name) { return m_page->findChild<T*>(QString::fromLatin1(name)); }
    QTreeWidget* Channels() { return Child<QTreeWidget>("channelList"); }
    QTreeWidget* Hits() { return Child<QTreeWidget>("searchResultsList"); }
    QComboBox* Radius() { return Child<QComboBox>("radiusCO"); }

    // Scans the channel rows for the one whose column 0 UserRole holds the channel number. It
    // returns null when the plan has no such channel, as for channel 80 in the first test.
    QTreeWidgetItem* Row(int channel)
    {
        for (int i = 0; i < Channels()->topLevelItemCount(); ++i)
            if (Channels()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == channel)
                return Channels()->topLevelItem(i);
        return nullptr;
    }
    // The ticked type columns of the row, as "ADP" letters.
    QString Ticks(int channel)
    {
        QString ticks;
        // Columns 1 to 3 map to A, D and P in turn, so a row with only column 3 checked gives "P".
        // The channel must be in the plan, because Row's result is used without a check.
        for (int column = 1; column <= 3; ++column)
            if (Row(channel)->checkState(column) == Qt::Checked)
                ticks += QStringLiteral("ADP")[column - 1];
        return ticks;
    }
    // Flattens each search result to "distance|channel|type" from its first three columns, so a
    // whole result list compares as one QStringList. A station with no distance text gives a
    // leading empty field, as in "|16|Public Safety".
    QStringList HitRows()
    {
        QStringList rows;
        for (int i = 0; i < Hits()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Hits()->topLevelItem(i);
            rows << QStringLiteral("%1|%2|%3").arg(item->text(0), item->text(1), item->text(2));
        }
        return rows;
    }
    // The radius goes in as edit text, so values outside the combo's own entries, such as 71,
    // still reach the page's range check when Go is clicked.
    void Search(const char* code, const char* radius)
    {
        Child<QLineEdit>("zipED")->setText(QString::fromLatin1(code));
        Radius()->setEditText(QString::fromLatin1(radius));
        QTest::mouseClick(Child<QPushButton>("goPB"), Qt::LeftButton);
    }
    // Builds a scanned channel with only number, type and active set; every other field keeps its
    // default.
    static KelmoratTVChannel Found(int number, int type, bool active)
    {
        KelmoratTVChannel channel;
        channel.number = number;
        channel.type = type;
        channel.active = active;
        return channel;
    }

    // Collects the text and title of each prompt raised during a test and answers it with the next
    // button pushed with PushButton.
    ScriptedPrompt m_prompt;
    std::unique_ptr<KelmoratCore> m_model;
    ActiveTVChannelsManualPage* m_page = nullptr;
    // Declared after m_model, so even without the explicit reset it would be destroyed before the
    // model the page was built on.
    std::unique_ptr<OnePageWizard> m_wizard;
};
}

TEST_F(TVChannelsManual, ListsThePlanPreTicksActiveScanFoundChannelsAndStoresTheTicks)
{
    // Channel 31 is found but inactive and channel 80 lies outside the plan, so neither is ticked;
    // 30 and 15 are ticked in the column of their own type.
    m_model->setTVChannels({Found(30, KelmoratTVChannel::Digital, true), Found(31, KelmoratTVChannel::Digital, false),
                            Found(80, KelmoratTVChannel::Analog, true), Found(15, KelmoratTVChannel::PublicSafety, true)},
                           false);
    m_wizard->EnterForward();
    EXPECT_EQ(m_page->title(), QStringLiteral("Manual - Active TV Channels"));
    // The plan gives one row per channel from 14 to 69, 56 in all. Channel 14 holds 470000 in its
    // column-1 UserRole, and channel 30 is later stored at 566000, which is 6000 per channel
    // between them.
    ASSERT_EQ(Channels()->topLevelItemCount(), 56);
    EXPECT_EQ(Channels()->topLevelItem(0)->text(0), QStringLiteral("Channel 14"));
    EXPECT_EQ(Channels()->topLevelItem(0)->data(1, Qt::UserRole).toInt(), 470000);
    EXPECT_EQ(Channels()->topLevelItem(55)->text(0), QStringLiteral("Channel 69"));
    EXPECT_EQ(Row(30)->text(2), QStringLiteral("Digital"));
    EXPECT_EQ(Ticks(30), QStringLiteral("D"));
    EXPECT_EQ(Ticks(31), QString());
    EXPECT_EQ(Ticks(15), QStringLiteral("P"));
    EXPECT_EQ(Row(80), nullptr);

    // Ticking Analog on row 30 clears its Digital tick, so the three type columns act as one
    // choice per row.
    Row(30)->setCheckState(1, Qt::Checked);
    EXPECT_EQ(Ticks(30), QStringLiteral("A"));
    // Row 40 gets Public Safety and then Digital; the later tick wins and only D remains.
    Row(40)->setCheckState(3, Qt::Checked);
    Row(40)->setCheckState(2, Qt::Checked);
    EXPECT_EQ(Ticks(40), QStringLiteral("D"));

    // Leaving forward stores the ticked rows as channels 15, 30 and 40. Each carries the type of
    // its single tick and the plan frequency, and the one checked keeps active set.
    m_wizard->LeaveForward();
    const QList<KelmoratTVChannel> manual = m_model->tvChannels(true);
    ASSERT_EQ(manual.size(), 3);
    EXPECT_EQ(manual[0].number, 15);
    EXPECT_EQ(manual[0].type, int(KelmoratTVChannel::PublicSafety));
    EXPECT_EQ(manual[1].number, 30);
    EXPECT_EQ(manual[1].type, int(KelmoratTVChannel::Analog));
    EXPECT_EQ(manual[1].frequency.kHz, 566000);
    EXPECT_TRUE(manual[1].active);
    EXPECT_EQ(manual[2].number, 40);
    EXPECT_EQ(manual[2].type, int(KelmoratTVChannel::Digital));
}

TEST_F(TVChannelsManual, ACountryWithoutPlanOrFilesHasAnEmptyListAndNoSearch)
{
    m_model->setTVChannels({Found(30, KelmoratTVChannel::Digital, true)}, true);
    // A country the data has no plan for gives an empty list and a disabled search. Leaving then
    // stores no manual channels, even though channel 30 was scanned as active.
    m_model->setSelectedCountry(QStringLiteral("Nowhere"));
    m_wizard->EnterForward();
    EXPECT_EQ(Channels()->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QLineEdit>("zipED")->isEnabled());
    m_wizard->LeaveForward();
    EXPECT_TRUE(m_model->tvChannels(true).isEmpty());

    m_model->setSelectedCountry(QStringLiteral("Canada"));
    m_wizard->EnterForward();
    // Canada has the 56-channel plan, yet every widget of the search panel stays disabled.
    EXPECT_EQ(Channels()->topLevelItemCount(), 56);
    for (const char* name : {"zipLA", "zipED", "radiusLA", "radiusCO", "milesRB", "kmRB", "searchResultsList",
                             "searchLabel", "goPB", "useEntriesPB"})
        EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    // The disabled panel still follows the country's units.
    EXPECT_TRUE(Child<QRadioButton>("kmRB")->isChecked());
    // Kilometres bring a default radius of 50, as for France below, while miles start at 30.
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("50"));
    // Back in a country with files, the panel is there again.
    m_model->setSelectedCountry(QStringLiteral("Germany"));
    // No EnterForward follows the switch to Germany, so the page reacts to the country change by
    // itself: the search enables and the plan now starts at channel 21.
    EXPECT_TRUE(Child<QLineEdit>("zipED")->isEnabled());
    EXPECT_EQ(Channels()->topLevelItem(0)->text(0), QStringLiteral("Channel 21"));
}

TEST_F(TVChannelsManual, FindsTheStationsAroundAPostalCodeAndTicksThem)
{
    m_wizard->EnterForward();
    // In the fixture's default country the page starts in miles with radius 30, and Go is disabled
    // while the postal code is empty.
    EXPECT_TRUE(Child<QRadioButton>("milesRB")->isChecked());
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("30"));
    EXPECT_FALSE(Child<QPushButton>("goPB")->isEnabled());

    Search("43201", "50");
    EXPECT_TRUE(m_prompt.AskedTexts().isEmpty());
    // The Public Safety row has no distance. At 50 miles the rows come as channels 16, 22 and 30,
    // with 30 as the analog station 40 mi away.
    EXPECT_EQ(HitRows(), QStringList({"|16|Public Safety", "0 mi|22|Digital", "40 mi|30|Analog"}));
    // Besides the displayed name, column 2 keeps the type as an int in its UserRole.
    EXPECT_EQ(Hits()->topLevelItem(2)->data(2, Qt::UserRole).toInt(), int(KelmoratTVChannel::Analog));
    QPushButton* use = Child<QPushButton>("useEntriesPB");
    // Use Entries stays disabled until the postal code field has focus, and Go remains the default
    // button after that.
    EXPECT_FALSE(use->isEnabled());
    Child<QLineEdit>("zipED")->setFocus();
    EXPECT_TRUE(use->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("goPB")->isDefault());
    // Use Entries ticks each hit's channel in the column of its type.
    QTest::mouseClick(use, Qt::LeftButton);
    EXPECT_EQ(Ticks(16), QStringLiteral("P"));
    EXPECT_EQ(Ticks(22), QStringLiteral("D"));
    EXPECT_EQ(Ticks(30), QStringLiteral("A"));

    // Within 40 miles only the digital station on 30 is left there.
    Search("43201", "40");
    // Channel 30's row changes from the analog station at 40 mi to a digital one at 10 mi.
    EXPECT_EQ(HitRows(), QStringList({"|16|Public Safety", "0 mi|22|Digital", "10 mi|30|Digital"}));
    // Switching to km converts the radius text, 40 mi to 64 km, and relabels the shown distances,
    // so 10 mi reads 16 km.
    Child<QRadioButton>("kmRB")->click();
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("64"));
    EXPECT_EQ(HitRows(), QStringList({"|16|Public Safety", "0 km|22|Digital", "16 km|30|Digital"}));
    Child<QRadioButton>("milesRB")->click();
    // Back in miles, 64 km converts to 40 again, not 39.8.
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("40"));

    // Next empties the search and resets the units.
    m_wizard->LeaveForward();
    EXPECT_TRUE(HitRows().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>("zipED")->text().isEmpty());
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("30"));
}

TEST_F(TVChannelsManual, RefusesRadiiOutsideTheUnitsRangeAndReportsUnknownCodesAndEmptyResults)
{
    m_wizard->EnterForward();
    // One OK is queued for each of the three searches below that raise a prompt.
    for (int i = 0; i < 3; ++i)
        m_prompt.PushButton(QMessageBox::Ok);
    // 71 is one above the mile range of 1 to 70.
    Search("43201", "71");
    // A 1-mile radius around 10001 finds nothing, and the message names the radius in its units.
    Search("10001", "1");
    Search("99999", "30");
    // In kilometres the range becomes 2 to 113, the mile ends 1 and 70 converted and rounded (70
    // mi is about 112.65 km), so 1 is refused.
    Child<QRadioButton>("kmRB")->click();
    m_prompt.PushButton(QMessageBox::Ok);
    Search("43201", "1");
    EXPECT_EQ(m_prompt.AskedTexts(),
              QStringList({"The Radius value should be in range from 1 to 70 miles",
                           "The search found no stations within 1 miles of postal code 10001.",
                           "Postal code 99999 is not in the postal code list.",
                           "The Radius value should be in range from 2 to 113 kilometers"}));
    // Every prompt, whatever its text, carries the calculator title.
    for (const ScriptedPrompt::Asked& asked : m_prompt.AskedSoFar())
        EXPECT_EQ(asked.title, QStringLiteral("Frequency Compatibility Calculator"));
    // None of the searches produced hits, so the result list stays empty.
    EXPECT_TRUE(HitRows().isEmpty());

    // A country outside the imperial two starts in kilometres.
    m_model->setSelectedCountry(QStringLiteral("France"));
    m_wizard->EnterForward();
    EXPECT_TRUE(Child<QRadioButton>("kmRB")->isChecked());
    EXPECT_EQ(Radius()->currentText(), QStringLiteral("50"));
    // 2 km, the smallest radius allowed, still finds the station at 0 km.
    Search("75001", "2");
    EXPECT_EQ(HitRows(), QStringList({"0 km|35|Digital"}));
}

TEST_F(TVChannelsManual, MatchesCodesInUpperCaseAndReportsAnUnreadableList)
{
    // m_dir comes from the CoordinationScene base. The test writes one-line postal code and
    // station files under Country/Testland and points the compatibility directory there.
    const QString country = m_dir.filePath(QStringLiteral("Country/Testland"));
    ASSERT_TRUE(QDir().mkpath(country));
    QFile codes(country + "/ZipCode.csv");
    ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
    codes.write("AB1CD,40,-80\n");
    codes.close();
    QFile stations(country + "/TVChannels.csv");
    ASSERT_TRUE(stations.open(QIODevice::WriteOnly));
    // The third field is the channel, 20, and "DT" shows as Digital in the hit row below.
    stations.write("40.1,-80,20,\"DT\"\n");
    stations.close();
    m_framework.m_strCompatibilityDirectory = m_dir.path();
    m_model->setSelectedCountry(QStringLiteral("Testland"));
    m_wizard->EnterForward();

    m_prompt.PushButton(QMessageBox::Ok);
    // Only the unknown code prompts. The lower-case ab1cd matches AB1CD from the file, while the
    // message quotes the code as it was typed.
    Search("zz9zz", "50");
    Search("ab1cd", "50");
    EXPECT_EQ(m_prompt.AskedTexts(), QStringList({"Postal code zz9zz is not in the postal code list."}));
    EXPECT_EQ(HitRows(), QStringList({"10 km|20|Digital"}));

    // The lists are read again after a change of country.
    ASSERT_TRUE(codes.remove());
    // A directory standing where the postal code file was leaves the list unopenable.
    ASSERT_TRUE(QDir().mkpath(codes.fileName()));
    // Switching to Germany and back makes the page read the lists again. The next search reports
    // the open failure as the second prompt and disables the postal code field.
    m_model->setSelectedCountry(QStringLiteral("Germany"));
    m_model->setSelectedCountry(QStringLiteral("Testland"));
    m_prompt.PushButton(QMessageBox::Ok);
    Search("ab1cd", "50");
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar()[1].text,
              QStringLiteral("Could not open postal code list \"%1\".").arg(codes.fileName()));
    EXPECT_FALSE(Child<QLineEdit>("zipED")->isEnabled());
}
