/*
 * Checks the threshold dialog that the prototype's threshold action runs: which alert definitions
 * it lists, how its rows show and edit them, what Save, Close and Restore Defaults store, when a
 * save marks the scene, and how the rows are laid out. Before each test, two fake master
 * prototypes are added to the fake framework: W6 with three definitions and KT7 with one.
 * RunDialog hands the dialog to a test's lambda inside m_prompt, which then returns the dialog's
 * result. Stored reads back what a master's filter holds for a definition, and Row finds a row by
 * its definition's text.
 */
#include "AlertTestSupport.h"
#include "GuidText.h"
#include "ThresholdDialog.h"
#include "ThresholdListView.h"
#include "ThresholdListViewItem.h"
#include "ZarvoToolButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace
{
// Each definition gets a fresh random id, so definitions with equal text or values stay distinct.
CAlertDefinition Definition(const QString& text, int minimum, int maximum, int standard, const QString& unit = QString(),
                            bool noThreshold = false)
{
    CAlertDefinition definition;
    definition.m_id = CreateRandomGUID();
    definition.m_strText = text;
    definition.m_nMinimum = minimum;
    definition.m_nMaximum = maximum;
    definition.m_nDefault = standard;
    definition.m_strUnit = unit;
    definition.m_bNoThreshold = noThreshold;
    return definition;
}

// off takes the filter's IsEnabled result; in these tests it is true exactly when a row's check
// box is cleared.
struct Setting
{
    bool off;
    int threshold;
    bool operator==(const Setting& other) const { return off == other.off && threshold == other.threshold; }
};

class ThresholdDialogTest : public AlertTest
{
protected:
    ThresholdDialogTest()
    {
        m_pW6 = new FakeAlertMasterPrototype;
        // Low battery offers 0 to 5 with default 2; Not responding is marked as having no
        // threshold and is not listed; Muted has the range 0 to 0 and so leaves nothing to choose.
        m_pW6->m_master.AddDefinition(Definition(QStringLiteral("W6: Low battery"), 0, 5, 2, QStringLiteral("Segments")));
        m_pW6->m_master.AddDefinition(Definition(QStringLiteral("W6: Not responding"), 0, 0, 0, QString(), true));
        m_pW6->m_master.AddDefinition(Definition(QStringLiteral("W6: Muted"), 0, 0, 0));
        m_pKt7 = new FakeAlertMasterPrototype;
        m_pKt7->m_master.AddDefinition(Definition(QStringLiteral("KT7: Low RF level"), 1, 6, 3, QStringLiteral("dB")));
        // Registration order sets the row order, so W6's rows come before KT7's.
        m_framework.AddComponent(m_pW6->Component());
        m_framework.AddComponent(m_pKt7->Component());
    }

    // Runs the dialog from the View menu; handle works it as the user would.
    void RunDialog(const std::function<void(ThresholdDialog*)>& handle)
    {
        // The lambda captures handle by reference, which holds only while RunDialog runs;
        // AllAnswered afterwards checks that the pushed handler was used.
        m_prompt.PushDialog([&handle](QDialog* dialog) {
            auto* thresholds = qobject_cast<ThresholdDialog*>(dialog);
            EXPECT_NE(thresholds, nullptr);
            if (!thresholds)
                return int(QDialog::Rejected);
            // Showing the dialog makes the visibility checks on row widgets meaningful; the
            // buttons clicked by handle set the result returned here.
            dialog->show();
            handle(thresholds);
            return dialog->result();
        });
        Prototype()->ThresholdAction()->trigger();
        EXPECT_TRUE(m_prompt.AllAnswered());
    }
    static Setting Stored(FakeAlertMaster& master, int index)
    {
        // index counts all of a master's definitions, whether listed or not.
        const GUID id = master.m_definitions[std::size_t(index)].m_id;
        return {master.m_filter.IsEnabled(id), master.m_filter.GetValue(id)};
    }
    static ThresholdListViewItem* Row(ThresholdDialog* dialog, const QString& text)
    {
        for (ThresholdListViewItem* row : dialog->ListView()->Items())
            if (row->Definition().m_strText == text)
                return row;
        return nullptr;
    }

    FakeAlertMasterPrototype* m_pW6;
    FakeAlertMasterPrototype* m_pKt7;
};
}

TEST_F(ThresholdDialogTest, ListsTheTypesWithASettingOfEveryPrototypeInOrder)
{
    // Battery is set to 4 with IsEnabled true, so its row should show a cleared check box and the
    // value 4.
    m_pW6->m_master.SetThreshold(m_pW6->m_master.m_definitions[0].m_id, true, 4);
    QWidget mainWindow;
    mainWindow.setWindowIcon(QIcon(QPixmap(16, 16)));
    m_framework.SetMainWindow(&mainWindow);

    RunDialog([&](ThresholdDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Alert Thresholds"));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(dialog->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_FALSE(dialog->windowIcon().isNull());
        EXPECT_EQ(dialog->HelpButton()->shortcut(), QKeySequence(QKeySequence::HelpContents));
        auto* scroll = qobject_cast<QScrollArea*>(dialog->ListView()->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->widgetResizable());

        QStringList rows;
        for (ThresholdListViewItem* row : dialog->ListView()->Items())
            rows << row->CheckBox()->text();
        // Not responding is left out, and the rows keep registration order.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("W6: Low battery"), QStringLiteral("W6: Muted"),
                                     QStringLiteral("KT7: Low RF level")}));

        ThresholdListViewItem* battery = Row(dialog, QStringLiteral("W6: Low battery"));
        EXPECT_FALSE(battery->CheckBox()->isChecked()) << "switched off";
        // Six entries for 0 to 5; each item's data holds the value itself, so index 5 holds 5.
        EXPECT_EQ(battery->ComboBox()->count(), 6);
        EXPECT_EQ(battery->ComboBox()->currentText(), QStringLiteral("4"));
        EXPECT_EQ(battery->ComboBox()->itemData(5).toInt(), 5);
        EXPECT_EQ(battery->UnitLabel()->text(), QStringLiteral("Segments"));
        EXPECT_TRUE(battery->ComboBox()->isVisible());

        ThresholdListViewItem* muted = Row(dialog, QStringLiteral("W6: Muted"));
        EXPECT_TRUE(muted->CheckBox()->isChecked());
        // With minimum and maximum both 0 there is nothing to choose, so the box and the unit are
        // hidden.
        EXPECT_FALSE(muted->ComboBox()->isVisible()) << "a switch without a range to choose from";
        EXPECT_FALSE(muted->UnitLabel()->isVisible());

        ThresholdListViewItem* rf = Row(dialog, QStringLiteral("KT7: Low RF level"));
        // RF shows its default 3, since no threshold was set for it beforehand.
        EXPECT_EQ(rf->ComboBox()->currentText(), QStringLiteral("3"));
        EXPECT_EQ(rf->Master(), &m_pKt7->m_master);
        // Each row holds one reference to its master: 1 for KT7's single row, 2 for W6's two
        // listed rows.
        EXPECT_EQ(m_pKt7->m_master.m_nRefCount.load(), 1) << "one reference per row";
        EXPECT_EQ(m_pW6->m_master.m_nRefCount.load(), 2);

        // Help opens a URL, which m_prompt records; Close then ends the dialog.
        QTest::mouseClick(dialog->HelpButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    });
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    EXPECT_TRUE(m_prompt.openedUrls[0].path().endsWith(QStringLiteral("configuring_the_alert_manager.htm")));
    // Once the dialog has closed, every row's reference is released.
    EXPECT_EQ(m_pW6->m_master.m_nRefCount.load(), 0) << "a closed dialog holds nothing";
    EXPECT_EQ(m_pKt7->m_master.m_nRefCount.load(), 0);
}

TEST_F(ThresholdDialogTest, CloseDiscardsEverythingAndSaveStoresEveryRow)
{
    FakeAlertMaster& w6 = m_pW6->m_master;
    FakeAlertMaster& kt7 = m_pKt7->m_master;
    w6.SetThreshold(w6.m_definitions[0].m_id, true, 5);
    w6.SetThreshold(w6.m_definitions[1].m_id, true, 0);
    w6.SetThreshold(w6.m_definitions[2].m_id, true, 0);
    kt7.SetThreshold(kt7.m_definitions[0].m_id, false, 6);
    // The counts are reset so that only the dialog's own SetThreshold calls are counted below.
    w6.m_nSetCalls = kt7.m_nSetCalls = 0;

    // Changes, Restore Defaults, then Close: nothing is stored.
    RunDialog([&](ThresholdDialog* dialog) {
        // Close discards both the edits and Restore Defaults: there are no SetThreshold calls and
        // the stored values stay unchanged.
        Row(dialog, QStringLiteral("KT7: Low RF level"))->ComboBox()->setCurrentIndex(0);
        Row(dialog, QStringLiteral("W6: Muted"))->CheckBox()->click();
        QTest::mouseClick(dialog->RestoreDefaultsButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    });
    EXPECT_EQ(w6.m_nSetCalls + kt7.m_nSetCalls, 0);
    EXPECT_EQ(Stored(w6, 0), (Setting{true, 5}));
    EXPECT_EQ(Stored(w6, 2), (Setting{true, 0}));
    EXPECT_EQ(Stored(kt7, 0), (Setting{false, 6}));

    // Restore Defaults, then Save: every listed type on at its default.
    RunDialog([&](ThresholdDialog* dialog) {
        // Restore Defaults then Save stores every listed row with its check box set (IsEnabled
        // false) and its default value: 2 for battery, 0 for Muted, 3 for RF. That is one call per
        // listed row, 2 for W6 and 1 for KT7.
        QTest::mouseClick(dialog->RestoreDefaultsButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    });
    EXPECT_EQ(Stored(w6, 0), (Setting{false, 2}));
    EXPECT_EQ(Stored(w6, 2), (Setting{false, 0}));
    EXPECT_EQ(Stored(kt7, 0), (Setting{false, 3}));
    EXPECT_EQ(Stored(w6, 1), (Setting{true, 0})) << "a type without a setting is not touched";
    EXPECT_EQ(w6.m_nSetCalls, 2);
    EXPECT_EQ(kt7.m_nSetCalls, 1);
    EXPECT_EQ(w6.m_nRefCount.load(), 0);

    // A row's switch and threshold as the user leaves them.
    RunDialog([&](ThresholdDialog* dialog) {
        // Battery's check box, set by the last save, is cleared here, which stores IsEnabled true;
        // RF's index 4 counts from its minimum 1, giving 5.
        Row(dialog, QStringLiteral("W6: Low battery"))->CheckBox()->click();
        Row(dialog, QStringLiteral("KT7: Low RF level"))->ComboBox()->setCurrentIndex(4);
        QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Stored(w6, 0), (Setting{true, 2}));
    EXPECT_EQ(Stored(kt7, 0), (Setting{false, 5}));
}

// The device prototypes keep the thresholds with the scene: a Save that
// changes one marks the scene; saving what is stored, closing, or changing a
// threshold that no scene keeps does not.
TEST_F(ThresholdDialogTest, SavingAChangedThresholdMarksTheScene)
{
    // KT7's thresholds are marked as not kept with the scene, so only W6 changes can mark it.
    m_pKt7->m_bSceneKeepsThresholds = false;
    const auto save = [](ThresholdDialog* dialog) { QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton); };
    struct Case
    {
        const char* what;
        std::function<void(ThresholdDialog*)> work;
        bool marks;
    };
    const Case cases[] = {
        {"saved unchanged", save, false},
        {"changed and closed",
         [](ThresholdDialog* dialog) {
             Row(dialog, QStringLiteral("W6: Low battery"))->ComboBox()->setCurrentIndex(4);
             QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
         },
         false},
        {"a threshold saved",
         [&](ThresholdDialog* dialog) {
             Row(dialog, QStringLiteral("W6: Low battery"))->ComboBox()->setCurrentIndex(4);
             save(dialog);
         },
         true},
        {"a switch saved",
         [&](ThresholdDialog* dialog) {
             Row(dialog, QStringLiteral("W6: Muted"))->CheckBox()->click();
             save(dialog);
         },
         true},
        {"a threshold no scene keeps",
         [&](ThresholdDialog* dialog) {
             Row(dialog, QStringLiteral("KT7: Low RF level"))->ComboBox()->setCurrentIndex(0);
             save(dialog);
         },
         false},
    };
    // The cases run in order on shared state, so each starts from what the previous one stored;
    // m_bModified is cleared before each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_framework.m_bModified = false;
        RunDialog(c.work);
        EXPECT_EQ(m_framework.m_bModified, c.marks);
    }
    // Final state: battery holds 4, index 4 with minimum 0; Muted's click stored IsEnabled true;
    // RF's index 0 is its minimum 1, saved without marking the scene.
    EXPECT_EQ(Stored(m_pW6->m_master, 0), (Setting{false, 4}));
    EXPECT_EQ(Stored(m_pW6->m_master, 2), (Setting{true, 0}));
    EXPECT_EQ(Stored(m_pKt7->m_master, 0), (Setting{false, 1}));
}

TEST_F(ThresholdDialogTest, RowsStackAtTheirHeightsAcrossTheView)
{
    RunDialog([&](ThresholdDialog* dialog) {
        ThresholdListView* view = dialog->ListView();
        int width = 0;
        int height = 0;
        for (ThresholdListViewItem* row : view->Items()) {
            width = std::max(width, row->sizeHint().width());
            height += row->sizeHint().height();
        }
        // The view asks for the widest row's width and for the rows' summed heights less one
        // pixel.
        EXPECT_EQ(view->sizeHint(), QSize(width, height - 1));
        // grab() renders the view; after it, each row is expected to span the full view width,
        // starting at the running sum of the heights above it.
        view->grab();
        int y = 0;
        for (ThresholdListViewItem* row : view->Items()) {
            EXPECT_EQ(row->geometry(), QRect(0, y, view->width(), row->sizeHint().height()));
            y += row->sizeHint().height();
        }
        QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    });
}
