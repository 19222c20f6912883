/*
 * Tests the existing frequencies page: its receiver table, the sub-band combo boxes, the check
 * column named by mode, and the Select All and Unselect All buttons it places in the wizard's
 * custom button slots. The ReceiverPagesScene base adds receivers, opens the wizard on a page in a
 * given mode, and clicks Next and Back. Each test checks what the page writes back into the
 * model's receivers when it is left in either direction. WalkOntoPage enters from the mode page,
 * so Back has that page to return to.
 */
#include "ExistingFrequenciesPage.h"
#include "ReceiverPagesScene.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <iterator>

namespace
{
class ExistingPage : public ReceiverPagesScene
{
protected:
    QTableWidget* Table() { return Child<QTableWidget>(KelmoratPageId::ExistingFrequencies, "tableWidget"); }
    QStringList Headers()
    {
        QStringList headers;
        for (int column = 0; column < Table()->columnCount(); ++column)
            headers << Table()->horizontalHeaderItem(column)->text();
        return headers;
    }
    // The page's buttons are in the wizard's row and shown.
    bool ButtonsInRow()
    {
        // The page uses CustomButton1 and CustomButton2 for its two buttons; both texts and both
        // visibilities must match.
        QAbstractButton* select = Wizard()->button(QWizard::CustomButton1);
        QAbstractButton* unselect = Wizard()->button(QWizard::CustomButton2);
        return select->text() == QLatin1String("Select All") && unselect->text() == QLatin1String("Unselect All")
               && select->isVisible() && unselect->isVisible();
    }
    // Once placed, the wizard holds the page's buttons.
    bool ButtonsShown()
    {
        // Stays true while either custom button is visible, so a false result after leaving shows
        // both were hidden.
        return Wizard()->button(QWizard::CustomButton1)->isVisible()
               || Wizard()->button(QWizard::CustomButton2)->isVisible();
    }
    // From the mode page in analysis mode onto the page.
    void WalkOntoPage()
    {
        OpenOn(KelmoratPageId::SelectMode, KelmoratCore::Analysis);
        ModeButton("analysisModeRB")->click();
        ClickNext();
        ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    }
};
}

TEST_F(ExistingPage, WithoutReceiversShowsTheHeadersAndTheButtonsInTheRow)
{
    // With no receivers the table is empty but keeps its five headers, and its row header is
    // hidden.
    OpenOn(KelmoratPageId::ExistingFrequencies, KelmoratCore::Analysis);
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Headers(), QStringList({"Series", "Band", "Receiver Name", "Frequency (MHz)", "Analyze"}));
    EXPECT_FALSE(Table()->verticalHeader()->isVisible());
    EXPECT_TRUE(ButtonsInRow());
    // The wizard's own buttons stay in the row beside them.
    EXPECT_TRUE(Wizard()->button(QWizard::NextButton)->isVisible());
    EXPECT_TRUE(Wizard()->button(QWizard::HelpButton)->isVisible());

    ClickNext();
    // Leaving forward hides both custom buttons while Next and Back stay visible.
    EXPECT_NE(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    EXPECT_FALSE(ButtonsShown());
    EXPECT_TRUE(Wizard()->button(QWizard::NextButton)->isVisible());
    EXPECT_TRUE(Wizard()->button(QWizard::BackButton)->isVisible());

    // Back again: the buttons return to the row.
    ClickBack();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    EXPECT_TRUE(ButtonsInRow());
}

TEST_F(ExistingPage, ListsTheReceiversWithASubBandBoxWhereTheBandHasSeveral)
{
    // Band A has two sub-bands, B has none and C-1 belongs to a band with one, so only row 0 gets
    // a combo box.
    AddReceiver("S", "A", 470.125, "1");
    AddReceiver("S", "B", 510.5, "2");
    AddReceiver("S", "C-1", 531.0, "3");
    Model();
    ASSERT_EQ(Model()->receivers().size(), 3);
    // Receiver 1 is marked as not taking part, so its check cell starts unchecked and the others
    // start checked.
    Model()->receiver(1).participates = false;
    OpenOn(KelmoratPageId::ExistingFrequencies, KelmoratCore::Analysis);

    QTableWidget* table = Table();
    ASSERT_EQ(table->rowCount(), 3);
    const char* const texts[3][4] = {{"S", "A", "Ch 1", "470.125"}, {"S", "B", "Ch 2", "510.500"},
                                     {"S", "C-1", "Ch 3", "531.000"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(table->item(row, column)->text(), QString::fromLatin1(texts[row][column])) << row << column;
            // Every text cell shares one alignment value and is read-only, and column 0 keeps the
            // receiver's index in its UserRole.
            EXPECT_EQ(table->item(row, column)->textAlignment(), 132);
            EXPECT_FALSE(table->item(row, column)->flags() & Qt::ItemIsEditable);
        }
        EXPECT_EQ(table->item(row, 0)->data(Qt::UserRole).toInt(), row);
        EXPECT_EQ(table->item(row, 4)->checkState(), row == 1 ? Qt::Unchecked : Qt::Checked);
    }
    // The frequency cell keeps kHz as an int, so 470.125 MHz becomes 470125.
    EXPECT_EQ(table->item(0, 3)->data(Qt::UserRole).toInt(), 470125);

    auto* box = qobject_cast<QComboBox*>(table->cellWidget(0, 1));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("A-1"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("A-2"));
    // Because the receiver's band is the base band A, the combo starts at its first sub-band.
    EXPECT_EQ(box->currentText(), QStringLiteral("A-1"));
    // One sub-band (C) or none (B): no box.
    EXPECT_FALSE(table->cellWidget(1, 1));
    EXPECT_FALSE(table->cellWidget(2, 1));

    // Leaving without touching the box stores its first sub-band.
    ClickNext();
    EXPECT_EQ(Model()->receiver(0).band, QStringLiteral("A-1"));
    EXPECT_EQ(Model()->receiver(1).band, QStringLiteral("B"));
    EXPECT_EQ(Model()->receiver(2).band, QStringLiteral("C-1"));
    // Leaving forward also carries the unchecked cell through as participates false.
    EXPECT_FALSE(Model()->receiver(1).participates);
}

// A receiver of a band the catalogue holds only as halves (the shipped
// catalogue's QMVN "X": "X-A" 606-630 MHz, "X-B" 630-654 MHz) starts at the
// half its frequency lies in, and leaving the page untouched keeps it there;
// a frequency in neither starts at the first half, and a half the receiver
// already holds stays chosen whatever its frequency.
TEST_F(ExistingPage, StartsTheSubBandBoxAtTheHalfTheReceiverIsTunedIn)
{
    // The shipped compatibility directory supplies the catalogue that splits X into two halves.
    m_framework.m_strCompatibilityDirectory = QStringLiteral(ZARVO_BIN_DIR "/Compatibility");
    const struct
    {
        const char* band;
        double mhz;
        const char* expected;
    } cases[] = {{"X", 615.0, "X-A"}, {"X", 640.0, "X-B"}, {"X", 700.0, "X-A"}, {"X-B", 615.0, "X-B"}};
    int key = 0;
    // Each receiver gets a distinct key, 1 to 4, from the pre-increment.
    for (const auto& c : cases)
        AddReceiver(QStringLiteral("QMVN"), QString::fromLatin1(c.band), c.mhz, QString::number(++key));
    ASSERT_EQ(Model()->receivers().size(), int(std::size(cases)));
    OpenOn(KelmoratPageId::ExistingFrequencies, KelmoratCore::Analysis);

    for (int row = 0; row < int(std::size(cases)); ++row) {
        auto* box = qobject_cast<QComboBox*>(Table()->cellWidget(row, 1));
        ASSERT_TRUE(box) << row;
        EXPECT_EQ(box->count(), 2) << row;
        EXPECT_EQ(box->currentText(), QString::fromLatin1(cases[row].expected)) << row;
    }
    // Next without touching any box stores each starting half as that receiver's band.
    ClickNext();
    ASSERT_NE(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(Model()->receiver(row).band, QString::fromLatin1(cases[row].expected)) << row;
}

// The sub-band chosen on the page is the one the box shows when the page is
// entered again, and the one stored when it is left again.
TEST_F(ExistingPage, ReEnteringKeepsTheChosenSubBand)
{
    AddReceiver("S", "A", 470.125, "1");
    Model();
    WalkOntoPage();
    auto* box = qobject_cast<QComboBox*>(Table()->cellWidget(0, 1));
    ASSERT_TRUE(box);
    // Choosing A-2 and going Back stores the choice too, so the receiver already holds A-2 on the
    // mode page.
    box->setCurrentIndex(box->findText(QStringLiteral("A-2")));
    ClickBack();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SelectMode);
    EXPECT_EQ(Model()->receiver(0).band, QStringLiteral("A-2"));

    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    // The combo is fetched again after re-entry. It shows A-2 because the receiver's stored band
    // is now A-2, like the X-B receiver in the previous test.
    box = qobject_cast<QComboBox*>(Table()->cellWidget(0, 1));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), QStringLiteral("A-2"));
    ClickNext();
    EXPECT_EQ(Model()->receiver(0).band, QStringLiteral("A-2"));
}

TEST_F(ExistingPage, WritesTheChecksBackInEitherDirection)
{
    AddReceiver("S", "B", 510.5, "1");
    AddReceiver("T", "A", 471.0, "2");
    Model();
    // Both receivers start out of the analysis, so every check cell starts unchecked.
    for (KelmoratReceiver& receiver : Model()->receivers())
        receiver.participates = false;
    WalkOntoPage();
    EXPECT_TRUE(ButtonsInRow());

    // Select All and then Back: leaving backwards writes every check into participates, and the
    // custom buttons are hidden on the mode page.
    QTest::mouseClick(Wizard()->button(QWizard::CustomButton1), Qt::LeftButton);
    ClickBack();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::SelectMode);
    EXPECT_FALSE(ButtonsShown());
    for (const KelmoratReceiver& receiver : Model()->receivers())
        EXPECT_TRUE(receiver.participates) << receiver.channelName.toStdString();

    ClickNext();
    ASSERT_EQ(Wizard()->currentId(), KelmoratPageId::ExistingFrequencies);
    // Unselect All clears both cells, and then the click below ticks only receiver 1's.
    QTest::mouseClick(Wizard()->button(QWizard::CustomButton2), Qt::LeftButton);
    // A click in the middle of a check cell sets it again.
    QTableWidget* table = Table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 4)).center());
    ClickNext();
    EXPECT_FALSE(Model()->receiver(0).participates);
    EXPECT_TRUE(Model()->receiver(1).participates);
}

TEST_F(ExistingPage, NamesTheCheckColumnAndHelpByMode)
{
    const struct
    {
        KelmoratCore::Mode mode;
        const char* header;
        int help;
        const char* subtitleWord;
    } cases[] = {{KelmoratCore::Synthesis, "Synthesize", 571, "Uncheck the Synthesize box"},
                 {KelmoratCore::Analysis, "Analyze", 572, "Uncheck the Analyze box"},
                 {KelmoratCore::SingleChannel, "Analyze", 572, "Uncheck the Analyze box"}};
    // Each case reopens the wizard in its mode. Synthesis names the column Synthesize and has its
    // own help id, while Analysis and SingleChannel share Analyze and one help id.
    for (const auto& c : cases) {
        OpenOn(KelmoratPageId::ExistingFrequencies, c.mode);
        EXPECT_EQ(Headers().value(4), QString::fromLatin1(c.header));
        EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::ExistingFrequencies), c.help);
        EXPECT_TRUE(Wizard()->currentPage()->subTitle().contains(QString::fromLatin1(c.subtitleWord)));
        EXPECT_TRUE(ButtonsInRow());
    }
}
