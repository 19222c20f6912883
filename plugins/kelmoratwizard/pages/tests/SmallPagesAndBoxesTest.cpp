/*
 * Checks small parts of the wizard on their own: the leading-number and case-insensitive
 * orderings, the compatibility level and transmit power combo boxes with their clone copies, the
 * synthesis parameter page's defaults and limits, and the finish page's text and help topic per
 * mode. Items reads a combo box's texts in order so whole lists can be compared. SmallPages opens
 * the full wizard for the page tests. PowerBox loads a small catalogue text so the power box has
 * rules to list.
 */
#include "CompatLevelComboBox.h"
#include "FinishPage.h"
#include "KelmoratSort.h"
#include "SynthesisParameterPage.h"
#include "TransmitPowerComboBox.h"
#include "WizardScene.h"

#include <QLabel>
#include <QSpinBox>

#include <climits>
#include <memory>

#include <gtest/gtest.h>

namespace
{
// Returns the item texts from first to last; an empty box gives an empty list.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

using SmallPages = WizardScene;
using PowerBox = CoordinationScene;
}

TEST(KelmoratSort, ReadsLeadingNumbersAsAtoiDoes)
{
    // Each text paired with the number read from its start. Leading whitespace is skipped and one
    // sign is allowed, and reading stops at the first non-digit. No digits gives 0, and overflow
    // clamps to INT_MAX or INT_MIN.
    const struct
    {
        const char* text;
        int number;
    } cases[] = {{"10mW", 10}, {"9mW", 9}, {"N/A", 0}, {"", 0}, {"  \t12x", 12}, {"-5mW", -5}, {"+7", 7},
                 {"1 2", 1}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"mW10", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    // The comparison uses that number, so 9 comes before 10, and "N/A" reads as 0 and also comes
    // before 10.
    EXPECT_TRUE(lessByLeadingNumber(QStringLiteral("9mW"), QStringLiteral("10mW")));
    EXPECT_TRUE(lessByLeadingNumber(QStringLiteral("N/A"), QStringLiteral("10mW")));
    // "10mW" and "10 mW" both read 10, so neither is less than the other.
    EXPECT_FALSE(lessByLeadingNumber(QStringLiteral("10mW"), QStringLiteral("10 mW")));
    EXPECT_TRUE(lessCaseInsensitive(QStringLiteral("abc"), QStringLiteral("ABD")));
    EXPECT_TRUE(lessCaseInsensitive(QStringLiteral("a"), QStringLiteral("B")));
    // The two texts are equal when case is ignored, so neither is less.
    EXPECT_FALSE(lessCaseInsensitive(QStringLiteral("QMV"), QStringLiteral("qmv")));
}

TEST(CompatLevelComboBox, ListsTheThreeLevelsAndCopiesItsChoice)
{
    QWidget parent;
    // The box is built with Standard preselected.
    CompatLevelComboBox standard(KelmoratDevice::Standard, &parent);
    EXPECT_EQ(Items(standard), QStringList({"Standard", "More Robust", "More Frequencies"}));
    EXPECT_EQ(standard.currentText(), QStringLiteral("Standard"));
    // Item data holds the level value: Standard 1, More Robust 0, More Frequencies 2, so the
    // listed order is not the numeric order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(standard.itemData(i).toInt(), QList<int>({1, 0, 2})[i]);

    CompatLevelComboBox more(KelmoratDevice::MoreFrequencies, &parent);
    EXPECT_EQ(Items(more), Items(standard));
    EXPECT_EQ(more.currentText(), QStringLiteral("More Frequencies"));
    // clone keeps the parent and the current choice, and the caller owns the copy.
    std::unique_ptr<CompatLevelComboBox> copy(more.clone());
    EXPECT_EQ(copy->parentWidget(), &parent);
    EXPECT_EQ(copy->currentText(), QStringLiteral("More Frequencies"));

    // Without a current item a copy reads level 0.
    CompatLevelComboBox unspecified(KelmoratDevice::Unspecified, &parent);
    // Unspecified selects no item.
    EXPECT_EQ(unspecified.currentIndex(), -1);
    std::unique_ptr<CompatLevelComboBox> robust(unspecified.clone());
    // With no current item the copy reads level 0, which is the More Robust item.
    EXPECT_EQ(robust->currentText(), QStringLiteral("More Robust"));
}

TEST_F(PowerBox, ListsTheBandsPowersForTheDefaultLevelLowestFirst)
{
    // In series S, band B has three median rules and one robust rule, and band Bare has no rules.
    LoadCatalogue("series=S\n"
                  "band={B;25;T;;;;;;;470000 534000}\n"
                  "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                  "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                  "rules={median;100mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                  "rules={robust;250mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                  "band={Bare;25;T;;;;;;;470000 534000}\n");
    KelmoratCore model;
    QWidget parent;
    TransmitPowerComboBox box(&model, &parent, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("10mW"));
    // Lists the powers of the median rules, the default level, sorted by leading number as 10, 50,
    // 100.
    EXPECT_EQ(Items(box), QStringList({"10mW", "50mW", "100mW"}));
    EXPECT_EQ(box.currentText(), QStringLiteral("10mW"));
    // Index 2 is 100mW, and the clone keeps that choice.
    box.setCurrentIndex(2);
    std::unique_ptr<TransmitPowerComboBox> copy(box.clone());
    EXPECT_EQ(copy->parentWidget(), &parent);
    EXPECT_EQ(copy->currentText(), QStringLiteral("100mW"));

    // The rules of the model's level when the box is built; later changes leave it.
    model.setDefaultCompatibilityLevel(KelmoratDevice::MoreRobust);
    // Built after the level change, so it lists only the robust rule's power. 10mW is not among
    // them, so nothing is selected.
    TransmitPowerComboBox robust(&model, &parent, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("10mW"));
    EXPECT_EQ(Items(robust), QStringList({"250mW"}));
    EXPECT_EQ(robust.currentIndex(), -1);
    // The box built earlier keeps its list.
    EXPECT_EQ(Items(box), QStringList({"10mW", "50mW", "100mW"}));

    // No rules: "N/A" only; an unknown band or series: nothing.
    TransmitPowerComboBox bare(&model, &parent, QStringLiteral("S"), QStringLiteral("Bare"), QStringLiteral("10mW"));
    EXPECT_EQ(Items(bare), QStringList({"N/A"}));
    EXPECT_EQ(bare.currentIndex(), -1);
    EXPECT_TRUE(bare.currentText().isEmpty());
    std::unique_ptr<TransmitPowerComboBox> bareCopy(bare.clone());
    // A clone of a box with no selection has no selection either.
    EXPECT_EQ(bareCopy->currentIndex(), -1);
    // Band C is unknown in series S, and series T is unknown altogether.
    for (const auto& [series, band] : {std::pair{"S", "C"}, std::pair{"T", "B"}}) {
        TransmitPowerComboBox none(&model, &parent, QString::fromLatin1(series), QString::fromLatin1(band),
                                   QStringLiteral("N/A"));
        EXPECT_EQ(none.count(), 0) << series << band;
    }
}

TEST_F(SmallPages, SynthesisParametersStartAtFiveResultsAHundredPassesAndSeedTenThousand)
{
    KelmoratWizard* wizard = OpenWizard();
    // The defaults are read through the wizard fields the page registers.
    EXPECT_EQ(wizard->field(QStringLiteral("nResultsSB")).toInt(), 5);
    EXPECT_EQ(wizard->field(QStringLiteral("nExperimentsSB")).toInt(), 100);
    EXPECT_EQ(wizard->field(QStringLiteral("randomSeedSB")).toInt(), 10000);

    auto* page = qobject_cast<SynthesisParameterPage*>(wizard->page(KelmoratPageId::SynthesisParameter));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Synthesis Parameters"));
    // Each value out of range, with the value the box keeps instead: results 1 to 1000, passes 1
    // to 1000000, and a seed of at most 99999.
    const struct
    {
        const char* box;
        int refused;
        int kept;
    } limits[] = {{"nResultsSB", 0, 1},        {"nResultsSB", 1001, 1000}, {"nExperimentsSB", 1000001, 1000000},
                  {"nExperimentsSB", 0, 1},    {"randomSeedSB", 100000, 99999}};
    for (const auto& limit : limits) {
        auto* box = page->findChild<QSpinBox*>(QString::fromLatin1(limit.box));
        box->setValue(limit.refused);
        EXPECT_EQ(box->value(), limit.kept) << limit.box;
    }

    wizard->setStartId(KelmoratPageId::SynthesisParameter);
    // Restarting on the parameter page gives focus to the results box.
    wizard->restart();
    EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::SynthesisParameter), 533);
    EXPECT_EQ(page->focusWidget(), page->findChild<QSpinBox*>(QStringLiteral("nResultsSB")));
}

TEST_F(SmallPages, TheFinishPageNamesTheFinishButtonAndRecordsItsTopicByMode)
{
    KelmoratWizard* wizard = OpenWizard();
    auto* page = qobject_cast<FinishPage*>(wizard->page(KelmoratPageId::Finish));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Vantrel Frequency Compatibility"));
    // The subtitle is a single space, not an empty string.
    EXPECT_EQ(page->subTitle(), QStringLiteral(" "));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("label"))->text(),
              QStringLiteral("Your receivers have been programmed.\n\nPlease program the transmitters to the same "
                             "channels that the receivers are programmed.\n\nClick Finish to complete the Frequency "
                             "Setup."));

    // For each mode, the mode is chosen on the mode page and the wizard then restarts on the
    // finish page, whose help topic follows that mode.
    for (const auto& [mode, topic] : {std::pair{"synthesisModeRB", 537}, std::pair{"analysisModeRB", 800}}) {
        wizard->setStartId(KelmoratPageId::SelectMode);
        wizard->restart();
        ModeButton(mode)->click();
        wizard->setStartId(KelmoratPageId::Finish);
        wizard->restart();
        EXPECT_EQ(KelmoratWizard::pageHelpId(KelmoratPageId::Finish), topic) << mode;
    }
}
