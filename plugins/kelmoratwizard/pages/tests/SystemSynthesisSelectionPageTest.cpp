/*
 * Tests the page where the user builds and orders a list of synthesis requests: channel count,
 * series, band, transmit power and compatibility level. Tunable receivers appear as rows with
 * their own combo boxes. The fixture loads one catalogue and creates model and page lazily through
 * Page(), so a test can add receivers first. The SelectionPage subclass exposes the protected
 * hooks pageEntry and leavingForward. Add fills the input boxes by object name and presses add,
 * while Requests and Rows read back the merged requests and the visible rows.
 */
#include "CompatLevelComboBox.h"
#include "KelmoratCore.h"
#include "SystemSynthesisSelectionPage.h"
#include "TransmitPowerComboBox.h"

#include "CoordinationScene.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace
{
// The page hooks the wizard calls.
class SelectionPage : public SystemSynthesisSelectionPage
{
public:
    using SystemSynthesisSelectionPage::SystemSynthesisSelectionPage;
    using SystemSynthesisSelectionPage::leavingForward;
    using SystemSynthesisSelectionPage::pageEntry;
};

// The texts are kept in box order, so checks see the sorting exactly.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The flag shows as "R" or "U". An empty power leaves two spaces, for example "R QMV L1 1
// Standard".
QString Describe(const KelmoratSynthesisRequest& r)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(r.flag ? "R" : "U", r.series, r.band, QString::number(r.channels), r.txPower, r.levelText);
}

class SystemSelection : public CoordinationScene
{
protected:
    SystemSelection()
    {
        // Zed's band B has rules at 50mW and 10mW, while band A and QMV's L1 have only 50mW.
        // Generic and alpha carry no rules.
        LoadCatalogue("series=Zed\n"
                      "band={B;25;T;;;;;;;470000 534000}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={median;10mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "rules={robust;10mW;0;0;400;0;0;0;0;0;;;;;;}\n"
                      "band={A;25;T;;;;;;;534000 598000}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "series=QMV\n"
                      "band={L1;25;F;;;;;;;470000 506000}\n"
                      "rules={median;50mW;0;0;300;0;0;0;0;0;;;;;;}\n"
                      "series=Generic\n"
                      "band={UHF;25;T;;;;;;;470000 862000}\n"
                      "series=alpha\n"
                      "band={V;25;T;;;;;;;470000 862000}\n");
    }

    // The page over a model of the scene as it is now.
    SelectionPage* Page()
    {
        // Built on the first call only, so a test that changes the scene before calling sees a
        // model made from that state. Later calls reuse the same page.
        if (!m_page) {
            m_model = std::make_unique<KelmoratCore>();
            m_page = std::make_unique<SelectionPage>(m_model.get(), nullptr);
        }
        return m_page.get();
    }
    template <class T>
    T* Child(const char* name)
    {
        // findChild searches all descendants and returns null when no child has that name.
        return Page()->findChild<T*>(QString::fromLatin1(name));
    }
    QTreeWidget* List() { return Child<QTreeWidget>("synthesisList"); }
    void Add(int channels, const QString& series, const QString& band, const QString& power, const QString& level)
    {
        // The boxes are set in this order because the band list follows the series and the power
        // list follows the band.
        Child<QSpinBox>("numChannelsSB")->setValue(channels);
        Child<QComboBox>("seriesCB")->setCurrentText(series);
        Child<QComboBox>("bandCB")->setCurrentText(band);
        Child<QComboBox>("transmitPowerCB")->setCurrentText(power);
        Child<QComboBox>("compatibilityLevelCB")->setCurrentText(level);
        Child<QPushButton>("addToListPB")->click();
    }
    QStringList Requests()
    {
        QStringList texts;
        for (const KelmoratSynthesisRequest& r : Page()->synthesisRequests())
            texts << Describe(r);
        return texts;
    }
    // The rows as they stand: channel text, series, band, power, level.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = List()->topLevelItem(i);
            // Columns 4 and 5 are read through cellText because receiver rows keep their power and
            // level in widgets, not in item text.
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(item->text(0), item->text(1), item->text(2), Page()->cellText(item, 4),
                             Page()->cellText(item, 5));
        }
        return rows;
    }
    void Select(std::initializer_list<int> rows)
    {
        // Selection is cleared first, so exactly the listed rows end up selected.
        List()->clearSelection();
        for (int row : rows)
            List()->topLevelItem(row)->setSelected(true);
    }

    // Declared before the page, the model is destroyed after it.
    std::unique_ptr<KelmoratCore> m_model;
    std::unique_ptr<SelectionPage> m_page;
};
}

TEST_F(SystemSelection, TheBoxesOfferTheCataloguesSeriesBandsAndPowers)
{
    // Series sort regardless of case: alpha, QMV, Zed. Generic does not appear.
    EXPECT_EQ(Items(Child<QComboBox>("seriesCB")), QStringList({"alpha", "QMV", "Zed"}));
    Child<QComboBox>("seriesCB")->setCurrentText(QStringLiteral("Zed"));
    EXPECT_EQ(Items(Child<QComboBox>("bandCB")), QStringList({"A", "B"}));
    // Band A of Zed has one power, so the box is disabled. Band B has two and enables it.
    EXPECT_EQ(Items(Child<QComboBox>("transmitPowerCB")), QStringList({"50mW"}));
    EXPECT_FALSE(Child<QComboBox>("transmitPowerCB")->isEnabled());
    Child<QComboBox>("bandCB")->setCurrentText(QStringLiteral("B"));
    EXPECT_EQ(Items(Child<QComboBox>("transmitPowerCB")), QStringList({"10mW", "50mW"}));
    EXPECT_TRUE(Child<QComboBox>("transmitPowerCB")->isEnabled());
    Child<QComboBox>("seriesCB")->setCurrentText(QStringLiteral("alpha"));
    // A series without rules offers only "N/A".
    EXPECT_EQ(Items(Child<QComboBox>("transmitPowerCB")), QStringList({"N/A"}));
    EXPECT_EQ(Items(Child<QComboBox>("compatibilityLevelCB")),
              QStringList({"Standard", "More Robust", "More Frequencies"}));
    EXPECT_EQ(Child<QComboBox>("compatibilityLevelCB")->currentText(), QStringLiteral("Standard"));
}

TEST_F(SystemSelection, OnlyNeighbouringEqualRowsMergeIntoOneRequest)
{
    EXPECT_TRUE(Page()->synthesisRequests().isEmpty());
    EXPECT_TRUE(Page()->selectionSettings().isEmpty());

    // Neighbouring rows with the same series, band, power and level merge and add their channels,
    // so 2 + 3 gives 5. Auto-prioritize is disabled while only one row exists.
    Add(2, "Zed", "B", "10mW", "Standard");
    EXPECT_FALSE(Child<QPushButton>("autoPB")->isEnabled());
    Add(3, "Zed", "B", "10mW", "Standard");
    EXPECT_TRUE(Child<QPushButton>("autoPB")->isEnabled());
    EXPECT_EQ(Requests(), QStringList({"U Zed B 5 10mW Standard"}));

    Add(1, "QMV", "L1", "50mW", "Standard");
    // This row equals the first but is not adjacent, so it stays a request of its own.
    Add(4, "Zed", "B", "10mW", "Standard");
    EXPECT_EQ(Requests(), QStringList({"U Zed B 5 10mW Standard", "U QMV L1 1 50mW Standard", "U Zed B 4 10mW Standard"}));
    // leavingForward copies the requests into the model. No receiver rows means no selection
    // settings.
    Page()->leavingForward();
    EXPECT_EQ(m_model->synthesisRequests().size(), 3);
    EXPECT_TRUE(m_model->selectionSettings().isEmpty());
}

TEST_F(SystemSelection, AutoPrioritizeOrdersByLevelThenListedSeriesThenTexts)
{
    Add(9, "QMV", "L1", "50mW", "Standard");
    Add(10, "QMV", "L1", "50mW", "Standard");
    Add(1, "Zed", "B", "10mW", "Standard");
    Add(1, "QMV", "L1", "50mW", "More Frequencies");
    Add(2, "QMV", "L1", "50mW", "More Robust");
    // More Robust comes first and More Frequencies last. Within Standard, the expected order puts
    // Zed before QMV, and "10" before "9", as text comparison would.
    Child<QPushButton>("autoPB")->click();
    EXPECT_EQ(Rows(), QStringList({"2 QMV L1 50mW More Robust", "1 Zed B 10mW Standard", "10 QMV L1 50mW Standard",
                                   "9 QMV L1 50mW Standard", "1 QMV L1 50mW More Frequencies"}));
    EXPECT_FALSE(Child<QPushButton>("autoPB")->isEnabled());

    // Moving enables it again; removing down to one row disables it.
    Select({1});
    EXPECT_TRUE(Child<QPushButton>("moveUpPB")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("moveDownPB")->isEnabled());
    Child<QPushButton>("moveUpPB")->click();
    EXPECT_EQ(Rows().first(), QStringLiteral("1 Zed B 10mW Standard"));
    EXPECT_TRUE(Child<QPushButton>("autoPB")->isEnabled());
    Select({0});
    EXPECT_FALSE(Child<QPushButton>("moveUpPB")->isEnabled());
    Select({0, 1});
    EXPECT_TRUE(Child<QPushButton>("removePB")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("moveDownPB")->isEnabled());

    // The delete key removes every selected row.
    Select({0, 1, 2, 3});
    // The delete key removes all four selected rows. With one row left, auto-prioritize turns off.
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_FALSE(Child<QPushButton>("autoPB")->isEnabled());
}

TEST_F(SystemSelection, ReceiverRowsCarryTheirOwnBoxesWhichMovesAndOrderKeep)
{
    AddTunable(QStringLiteral("Zed"), QStringLiteral("B"), 480.0, QStringLiteral("1"));
    AddTunable(QStringLiteral("QMV"), QStringLiteral("L1"), 490.0, QStringLiteral("2"));
    AddTunable(QStringLiteral("Zed"), QStringLiteral("A"), 540.0, QStringLiteral("3"));
    // The call creates m_model, which must exist before a receiver can be excluded from
    // participating.
    Page();
    // The third receiver is left out, so only two rows appear.
    m_model->receiver(2).participates = false;
    Page()->pageEntry();
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    // Receivers are sorted by series: QMV first.
    QTreeWidgetItem* qmv = List()->topLevelItem(0);
    EXPECT_EQ(qmv->text(3), QStringLiteral("Ch 2"));
    auto* qmvPower = qobject_cast<TransmitPowerComboBox*>(List()->itemWidget(qmv, 4));
    ASSERT_NE(qmvPower, nullptr);
    // No "10mW" in that band: the box shows none and the row carries an empty power.
    EXPECT_EQ(qmvPower->currentIndex(), -1);
    auto* zedLevel = qobject_cast<CompatLevelComboBox*>(List()->itemWidget(List()->topLevelItem(1), 5));
    auto* zedPower = qobject_cast<TransmitPowerComboBox*>(List()->itemWidget(List()->topLevelItem(1), 4));
    ASSERT_TRUE(zedLevel && zedPower);
    // Zed's row starts at 10mW, the lower of band B's two powers, as in the Standard column.
    EXPECT_EQ(zedPower->currentText(), QStringLiteral("10mW"));
    zedLevel->setCurrentText(QStringLiteral("More Frequencies"));
    zedPower->setCurrentText(QStringLiteral("50mW"));
    EXPECT_EQ(Requests(), QStringList({"R QMV L1 1  Standard", "R Zed B 1 50mW More Frequencies"}));

    Select({1});
    Child<QPushButton>("moveUpPB")->click();
    // Moving a row moves its boxes with it, so the edited power and level travel along.
    EXPECT_EQ(Requests(), QStringList({"R Zed B 1 50mW More Frequencies", "R QMV L1 1  Standard"}));
    Child<QPushButton>("autoPB")->click();
    EXPECT_EQ(Requests(), QStringList({"R QMV L1 1  Standard", "R Zed B 1 50mW More Frequencies"}));
    // The boxes replaced along the way are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(List()->findChildren<TransmitPowerComboBox*>().size(), 2);
    EXPECT_EQ(List()->findChildren<CompatLevelComboBox*>().size(), 2);

    const QHash<int, KelmoratSelectionSetting> settings = Page()->selectionSettings();
    ASSERT_EQ(settings.size(), 2);
    EXPECT_EQ(settings.value(0).txPower, QString());
    // Standard is stored as level key "median" and More Frequencies as "quantity".
    EXPECT_EQ(settings.value(0).levelKey, QStringLiteral("median"));
    EXPECT_EQ(settings.value(1).txPower, QStringLiteral("50mW"));
    EXPECT_EQ(settings.value(1).levelKey, QStringLiteral("quantity"));
}

TEST_F(SystemSelection, ADefaultLevelChangeEmptiesTheListAndReceiverRowsReturnAtTheNewLevel)
{
    AddTunable(QStringLiteral("Zed"), QStringLiteral("B"), 480.0, QStringLiteral("1"));
    Page()->pageEntry();
    Add(2, "QMV", "L1", "50mW", "Standard");
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    // Entering again with rows adds none.
    Page()->pageEntry();
    EXPECT_EQ(List()->topLevelItemCount(), 2);

    // Changing the default level empties the whole list, including manual rows, and moves the
    // level box to the new level.
    m_model->setDefaultCompatibilityLevel(KelmoratDevice::MoreRobust);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(Child<QComboBox>("compatibilityLevelCB")->currentText(), QStringLiteral("More Robust"));
    Page()->pageEntry();
    // The next entry brings the receiver row back at More Robust.
    EXPECT_EQ(Requests(), QStringList({"R Zed B 1 10mW More Robust"}));
}

// Leaving the scanner selection always announces the default level, which
// empties the list before the page is first shown: the receiver rows it then
// brings find Auto-prioritize as it started, enabled.
TEST_F(SystemSelection, AutoPrioritizeIsThereForTheReceiverRowsAfterALevelChange)
{
    // Four receivers give four rows, so auto-prioritize has something to order.
    for (const char* key : {"1", "2", "3", "4"})
        AddTunable(QStringLiteral("Zed"), QStringLiteral("B"), 480.0, QString::fromLatin1(key));
    Page();
    EXPECT_TRUE(Child<QPushButton>("autoPB")->isEnabled());
    // The level is announced before the page is first entered, as the comment above describes.
    m_model->setDefaultCompatibilityLevel(KelmoratDevice::Unspecified);
    m_model->setDefaultCompatibilityLevel(KelmoratDevice::Standard);
    Page()->pageEntry();
    ASSERT_EQ(List()->topLevelItemCount(), 4);
    EXPECT_TRUE(Child<QPushButton>("autoPB")->isEnabled());

    // Pressed, it stays off through a level change and the rows' return.
    Child<QPushButton>("autoPB")->click();
    m_model->setDefaultCompatibilityLevel(KelmoratDevice::MoreRobust);
    Page()->pageEntry();
    ASSERT_EQ(List()->topLevelItemCount(), 4);
    EXPECT_FALSE(Child<QPushButton>("autoPB")->isEnabled());
}
