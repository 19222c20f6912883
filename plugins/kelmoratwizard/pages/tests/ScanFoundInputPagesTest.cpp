/*
 * Checks two wizard pages that list what a scan found: a page of active TV channels and a page of
 * occupied on-air frequencies. Each page reads its rows from a KelmoratCore model when the wizard
 * enters it, and writes the user's edits back when the wizard leaves it forward. ScanFoundPage
 * builds the catalogue first, then the model, then the page, then a one-page wizard around that
 * page. The page keeps a raw pointer to the model, so the model must be built before the page and
 * must outlive the wizard. Each test enters the page, checks the table, edits its cells, leaves,
 * and then reads the model back.
 */
#include "ActiveTVChannelsScanPage.h"
#include "CenteredCheckBox.h"
#include "CoordinationScene.h"
#include "KelmoratCore.h"
#include "OnAirFrequenciesScanPage.h"
#include "OnePageWizard.h"
#include "SignalMeter.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>

#include <memory>

#include <gtest/gtest.h>

namespace
{
// Returns the combo box texts in the box's own order, so the tests also check how the page sorts
// them. An empty box gives an empty list.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A model with one of the scan-found input pages in a wizard.
template <class Page> class ScanFoundPage : public CoordinationScene
{
protected:
    ScanFoundPage()
    {
        // Intermod and Generic each cover 470000 to 1500000. Series a holds Z2 (470000 to 500000),
        // Y (600000 to 610000), and Z1 and z0 (both 480000 to 490000). Series B holds only X
        // (600000 to 610000). So 485000 lies in a, Generic and Intermod but not in B, and 2000000
        // lies in no band at all.
        LoadCatalogue("series=Intermod\nband={I;25;T;;;;;;;470000 1500000}\n"
                      "series=Generic\nband={G;25;T;;;;;;;470000 1500000}\n"
                      "series=a\nband={Z2;25;T;;;;;;;470000 500000}\nband={Y;25;T;;;;;;;600000 610000}\n"
                      "band={Z1;25;T;;;;;;;480000 490000}\nband={z0;25;T;;;;;;;480000 490000}\n"
                      "series=B\nband={X;25;T;;;;;;;600000 610000}\n");
        // The model is created before MakePage because both page constructors take its raw
        // pointer.
        m_model = std::make_unique<KelmoratCore>();
        m_page = MakePage();
        m_wizard = std::make_unique<OnePageWizard>(m_page);
    }
    // The wizard is released first, while the model that its page points to still exists.
    ~ScanFoundPage() override { m_wizard.reset(); }
    // Specialised per page type because the two constructors take the model and the parent in
    // opposite orders.
    Page* MakePage();
    // The template keyword is needed because m_page has a type that depends on Page.
    QTableWidget* Table() { return m_page->template findChild<QTableWidget*>(); }

    std::unique_ptr<KelmoratCore> m_model;
    // Owned elsewhere, since the fixture never deletes it; it is kept only to reach the page's
    // widgets.
    Page* m_page = nullptr;
    std::unique_ptr<OnePageWizard> m_wizard;
};
template <> ActiveTVChannelsScanPage* ScanFoundPage<ActiveTVChannelsScanPage>::MakePage()
{
    return new ActiveTVChannelsScanPage(m_model.get(), nullptr);
}
template <> OnAirFrequenciesScanPage* ScanFoundPage<OnAirFrequenciesScanPage>::MakePage()
{
    return new OnAirFrequenciesScanPage(nullptr, m_model.get());
}

class TVChannelsScan : public ScanFoundPage<ActiveTVChannelsScanPage>
{
};

class OnAirScan : public ScanFoundPage<OnAirFrequenciesScanPage>
{
protected:
    // Each entry starts with avoid set, so every Avoid box should start out checked.
    static KelmoratOnAirFrequency Found(int kHz, int strength)
    {
        KelmoratOnAirFrequency found;
        found.frequency = KelmoratFrequency(kHz);
        found.strength = strength;
        found.avoid = true;
        return found;
    }
    // Table columns, as the helpers read them: 0 holds the frequency, 1 the series box, 2 the band
    // box, 3 the signal meter and 4 the Avoid box.
    QComboBox* SeriesBox(int row) { return qobject_cast<QComboBox*>(Table()->cellWidget(row, 1)); }
    QComboBox* BandBox(int row) { return qobject_cast<QComboBox*>(Table()->cellWidget(row, 2)); }
    CenteredCheckBox* Avoid(int row) { return qobject_cast<CenteredCheckBox*>(Table()->cellWidget(row, 4)); }
};
}

TEST_F(TVChannelsScan, ShowsTheScanFoundChannelsAndStoresTheirBoxes)
{
    m_wizard->EnterForward();
    EXPECT_EQ(m_page->title(), QStringLiteral(" Scan - Active TV Channels"));
    EXPECT_EQ(m_page->subTitle(), QStringLiteral("No active TV channels were found during the scan."));
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Table()->horizontalHeaderItem(3)->text(), QStringLiteral("TV"));

    KelmoratTVChannel digital;
    digital.number = 30;
    digital.type = KelmoratTVChannel::Digital;
    digital.active = true;
    digital.strength = -60;
    KelmoratTVChannel analog = digital;
    analog.number = 22;
    analog.type = KelmoratTVChannel::Analog;
    analog.strength = -92;
    // The first list, passed with false, is what the page shows. The second list, passed with
    // true, holds only channel 22, and leaving the page forward is expected to empty it.
    m_model->setTVChannels({digital, analog}, false);
    m_model->setTVChannels({analog}, true);
    m_wizard->EnterForward();
    EXPECT_TRUE(m_page->subTitle().startsWith(QStringLiteral("The active TV channels found by the scan")));
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(Table()->item(0, 0)->text(), QStringLiteral("30"));
    EXPECT_EQ(Table()->item(0, 0)->data(Qt::UserRole).toInt(), 30);
    EXPECT_FALSE(Table()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(Table()->item(0, 1)->text(), QStringLiteral("Digital"));
    EXPECT_EQ(Table()->item(1, 1)->text(), QStringLiteral("Analog"));
    // Strength maps onto a six-segment meter: -60 shows 5 segments and -92 shows 1.
    const auto* meter = dynamic_cast<SignalMeter*>(Table()->cellWidget(0, 2));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->level(), 5);
    EXPECT_EQ(meter->segmentCount(), 6);
    EXPECT_EQ(dynamic_cast<SignalMeter*>(Table()->cellWidget(1, 2))->level(), 1);
    // An active channel appears as a checked box in the TV column.
    EXPECT_EQ(Table()->item(0, 3)->checkState(), Qt::Checked);

    // Unchecking channel 30's box and leaving forward must store active=false for it, while
    // channel 22 stays active.
    Table()->item(0, 3)->setCheckState(Qt::Unchecked);
    m_wizard->LeaveForward();
    const QList<KelmoratTVChannel> found = m_model->tvChannels(false);
    ASSERT_EQ(found.size(), 2);
    EXPECT_FALSE(found[0].active);
    EXPECT_TRUE(found[1].active);
    EXPECT_TRUE(m_model->tvChannels(true).isEmpty());
}

// Frequencies are shown in MHz with three decimals. Each row's series box lists only the series
// that have a band containing that frequency.
TEST_F(OnAirScan, PreselectsBySignalPrunesSeriesToBandsHoldingTheFrequencyAndStoresTheChoices)
{
    m_wizard->EnterForward();
    EXPECT_EQ(m_page->subTitle(), QStringLiteral("No occupied frequencies were found during the scan."));
    EXPECT_EQ(Table()->rowCount(), 0);

    m_model->setOnAirFrequencies({Found(485000, -60), Found(486000, -92), Found(2000000, -60), Found(605000, -70)},
                                 false);
    m_wizard->EnterForward();
    EXPECT_TRUE(m_page->subTitle().startsWith(QStringLiteral("The frequencies found by the scan")));
    ASSERT_EQ(Table()->rowCount(), 4);
    EXPECT_EQ(Table()->item(0, 0)->text(), QStringLiteral("485.000"));
    // Series are sorted without regard to case, so a comes before Generic even though a lower-case
    // letter sorts after capitals.
    EXPECT_EQ(Items(SeriesBox(0)), QStringList({"a", "Generic", "Intermod"}));
    // A strong signal (-60) preselects Generic, while a weak one (-92) at almost the same
    // frequency preselects Intermod.
    EXPECT_EQ(SeriesBox(0)->currentText(), QStringLiteral("Generic"));
    EXPECT_EQ(Items(BandBox(0)), QStringList({"G"}));
    EXPECT_EQ(SeriesBox(1)->currentText(), QStringLiteral("Intermod"));
    // 2000000 kHz falls in no band, so both boxes stay empty and the stored series and band are
    // empty strings.
    EXPECT_EQ(Items(SeriesBox(2)), QStringList());
    EXPECT_EQ(Items(BandBox(2)), QStringList());
    EXPECT_EQ(Items(SeriesBox(3)), QStringList({"a", "B", "Generic", "Intermod"}));
    // -70 still fills 5 of the 6 segments.
    EXPECT_EQ(dynamic_cast<SignalMeter*>(Table()->cellWidget(3, 3))->level(), 5);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(Avoid(row)->isChecked()) << row;

    // Changing the series refills only this row's band box. The a bands holding 485000 are listed
    // in plain character order: Z1 and Z2 before z0, and Z2 is left out at 486000 only if its
    // range ends first, which it does not here.
    SeriesBox(0)->setCurrentText(QStringLiteral("a"));
    EXPECT_EQ(Items(BandBox(0)), QStringList({"Z1", "Z2", "z0"}));
    EXPECT_EQ(Items(BandBox(1)), QStringList({"I"}));
    // The band picked here and the cleared Avoid box on row 1 must both survive LeaveForward, and
    // must come back on the next EnterForward.
    BandBox(0)->setCurrentText(QStringLiteral("Z2"));
    Avoid(1)->setChecked(false);
    m_wizard->LeaveForward();

    const QList<KelmoratOnAirFrequency> found = m_model->onAirFrequencies(false);
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0].series, QStringLiteral("a"));
    EXPECT_EQ(found[0].band, QStringLiteral("Z2"));
    EXPECT_TRUE(found[0].avoid);
    EXPECT_EQ(found[1].series, QStringLiteral("Intermod"));
    EXPECT_FALSE(found[1].avoid);
    // A row with no matching band stores an empty series and band, but its avoid flag is kept.
    EXPECT_TRUE(found[2].series.isEmpty());
    EXPECT_TRUE(found[2].band.isEmpty());
    EXPECT_TRUE(found[2].avoid);
    EXPECT_EQ(found[3].strength, -70);

    // Coming back forward shows the stored choices.
    m_wizard->EnterForward();
    EXPECT_EQ(SeriesBox(0)->currentText(), QStringLiteral("a"));
    EXPECT_EQ(BandBox(0)->currentText(), QStringLiteral("Z2"));
    EXPECT_FALSE(Avoid(1)->isChecked());
}

// Forty rows do not fit in a 600 by 400 wizard, so the table needs a scroll bar. Giving focus to
// the last row's Avoid box must scroll the table until that cell's centre is inside the viewport.
TEST_F(OnAirScan, TabbingIntoALowerRowScrollsItIntoView)
{
    QList<KelmoratOnAirFrequency> found;
    for (int i = 0; i < 40; ++i)
        found.append(Found(470000 + i * 1000, -60));
    m_model->setOnAirFrequencies(found, false);
    m_wizard->resize(600, 400);
    m_wizard->EnterForward();
    QScrollBar* scroll = Table()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), 0);
    Avoid(39)->setFocus();
    EXPECT_GT(scroll->value(), 0);
    const QRect cell = Table()->visualRect(Table()->model()->index(39, 4));
    EXPECT_TRUE(Table()->viewport()->rect().contains(cell.center()));
}
