// The RF channel properties dialog, alone on a fake band plan and through
// the hub tool's receiver editing.
#include "CPropDialog.h"

#include "DialogDriving.h"
#include "HubPluginFixture.h"

#include <QSignalSpy>

using namespace DialogDriving;

namespace
{
// Runs dialog with handler as the user; the dialog's result.
int RunDialog(ScriptedPrompt& prompt, CPropDialog& dialog, const std::function<void(CPropDialog*)>& handler)
{
    // PushUser queues the handler on the prompt before DoModal runs, so it is waiting when the
    // dialog shows. The value returned is whatever the handler's OK or Cancel click set, because
    // the queued lambda returns shown->result().
    PushUser(prompt, handler);
    return dialog.DoModal();
}

// The fixture's plan gives band 1 the groups G2 and G3, so tests can switch between two groups of
// different lengths: eight channels in G2 and three in G3.
class PropDialog : public HubPluginTest
{
protected:
    PropDialog()
    {
        // Band 1 gets a second group of three channels.
        m_plan.AddGroup(1, QStringLiteral("G3"), {474.5, 476.2, 477.3}, {"21", "22", "23"});
    }

    // Edits channel 0 of a hub whose receiver reports with the inquiry's
    // settings (squelch code 33, band 1).
    CHB440Tool* OnlineHub()
    {
        CHB440Tool* hub = AddHub(QStringLiteral("0"));
        // The steps run in order: add the hub, make it live, then learn receiver 0 from a default
        // inquiry reply, whose fields tests below rely on (name VOX1, band 1, lock 1, squelch 33).
        LiveLongAgo();
        LearnReceiver(hub, InquiryFields{});
        return hub;
    }

    void EditWith(CHB440Tool* hub, const std::function<void(CPropDialog*)>& handler)
    {
        // The handler goes on the fixture's m_prompt before EditReceiver(0) opens the properties
        // dialog for channel 0.
        PushUser(m_prompt, handler);
        hub->EditReceiver(0);
    }
};
}

TEST_F(PropDialog, FormFromTheReceiversSnapshot)
{
    CHB440Tool* hub = OnlineHub();
    // This is asserted before the dialog opens, so the 0.0 the spin box shows below comes from the
    // engine's stored value.
    ASSERT_EQ(hub->GetEngine()->GetSquelch(0), 0.0f);
    EditWith(hub, [&](CPropDialog* dialog) {
        // ExpectForm checks the object name, the 411x320 size, that minimumSizeHint fits inside
        // it, application modality and the absence of a context-help button.
        ExpectForm(dialog, QStringLiteral("PropDialog"), QSize(411, 320));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("VOX1: RF Channel Properties"));
        EXPECT_EQ(dialog->m_wndEditName->text(), QStringLiteral("VOX1"));
        // The whole name starts selected, so typing replaces it: the OK test types "vox.3b" and
        // gets "VOX 3b", with nothing left of "VOX1".
        EXPECT_EQ(dialog->m_wndEditName->selectedText(), QStringLiteral("VOX1"));
        EXPECT_EQ(dialog->m_wndEditName->maxLength(), 8);
        // The inquiry's lock value 1 is an unlocked front panel.
        EXPECT_FALSE(dialog->m_wndCheckLock->isChecked());
        // The label reads "<band name> (<low> - <high> MHz)"; band 1 is L1, spanning 470 to 477
        // here.
        EXPECT_EQ(dialog->m_wndLabelBand->text(), QStringLiteral("L1 (470 - 477 MHz)"));
        EXPECT_EQ(Items(dialog->m_wndComboGroup), QStringList({"G2", "G3"}));
        // Group G2 has eight channels; item 1 is 470.5, shown with three decimals.
        EXPECT_EQ(dialog->m_wndComboChannel->count(), 8);
        EXPECT_EQ(dialog->m_wndComboFrequency->itemText(1), QStringLiteral("470.500"));

        // Squelch code 33 is 0.0 dB; the box stops at -10.0 and 10.0 in steps of 0.5.
        QDoubleSpinBox* squelch = dialog->m_wndEditSquelch;
        EXPECT_DOUBLE_EQ(squelch->value(), 0.0);
        // Up adds one step of 0.5. Each PageUp is ten steps (5.0), so 30 of them would reach 150.5
        // but clamp at 10.0. Sixty PageDowns clamp at -10.0, shown with one decimal.
        QTest::keyClick(squelch, Qt::Key_Up);
        EXPECT_DOUBLE_EQ(squelch->value(), 0.5);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(squelch, Qt::Key_PageUp);
        EXPECT_DOUBLE_EQ(squelch->value(), 10.0);
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(squelch, Qt::Key_PageDown);
        EXPECT_DOUBLE_EQ(squelch->value(), -10.0);
        EXPECT_EQ(squelch->text(), QStringLiteral("-10.0"));

        // The mute check and every sync control must be disabled in this setup; the object name
        // printed on failure tells which control broke the rule.
        EXPECT_FALSE(dialog->m_wndCheckMute->isEnabled());
        for (QWidget* sync : std::initializer_list<QWidget*>{dialog->m_wndComboGain, dialog->m_wndComboPower,
                                                              dialog->m_wndComboLocks, dialog->m_wndComboSensitivity,
                                                              dialog->m_wndGroupSync})
            EXPECT_FALSE(sync->isEnabled()) << sync->objectName().toStdString();
        // Cancel must leave the engine without a programming request and the framework unmodified.
        Click(dialog->cancelPB);
    });
    // Cancelled: nothing is programmed.
    EXPECT_FALSE(hub->GetEngine()->IsProgrammingRequested(0));
    EXPECT_FALSE(m_framework.m_bModified);
}

TEST_F(PropDialog, AnotherGroupSelectsItsFirstChannelInBothLists)
{
    // The dialog runs here without a hub, on the fixture's plan, with editing rights.
    CPropDialog dialog(true, nullptr);
    dialog.SetBandManager(&m_plan);
    dialog.SetBand(1);
    dialog.SetGroup(0);
    dialog.SetChannel(5);
    EXPECT_EQ(RunDialog(m_prompt, dialog, [](CPropDialog* shown) {
        // Channel index 5 in G2 shows the name "6", and its frequency is 472.600.
        EXPECT_EQ(shown->m_wndComboChannel->currentText(), QStringLiteral("6"));
        EXPECT_EQ(shown->m_wndComboFrequency->currentText(), QStringLiteral("472.600"));
        // Channel and frequency follow each other.
        QTest::keyClick(shown->m_wndComboChannel, Qt::Key_Down);
        EXPECT_EQ(shown->m_wndComboFrequency->currentIndex(), 6);
        QTest::keyClick(shown->m_wndComboFrequency, Qt::Key_Up);
        QTest::keyClick(shown->m_wndComboFrequency, Qt::Key_Up);
        EXPECT_EQ(shown->m_wndComboChannel->currentIndex(), 4);

        // Moving to G3 refills both lists with G3's three entries and resets both to index 0,
        // which is why OK reports group 1 and channel 0.
        QTest::keyClick(shown->m_wndComboGroup, Qt::Key_Down);
        EXPECT_EQ(shown->m_wndComboGroup->currentText(), QStringLiteral("G3"));
        EXPECT_EQ(Items(shown->m_wndComboChannel), QStringList({"21", "22", "23"}));
        EXPECT_EQ(Items(shown->m_wndComboFrequency), QStringList({"474.500", "476.200", "477.300"}));
        EXPECT_EQ(shown->m_wndComboChannel->currentIndex(), 0);
        EXPECT_EQ(shown->m_wndComboFrequency->currentIndex(), 0);
        Click(shown->okPB);
    }), int(QDialog::Accepted));
    EXPECT_EQ(dialog.GetGroup(), 1);
    EXPECT_EQ(dialog.GetChannel(), 0);
}

TEST_F(PropDialog, BandLabelAndUnknownBand)
{
    // AddBand returns the new band's id. The band has an empty name, and the cases use that id.
    const int empty = m_plan.AddBand(QString());
    // Bounds show as whole MHz: 600.4 appears as 600 and 601.9996 as 602 in the label below.
    m_plan.AddGroup(empty, QStringLiteral("01"), {600.4, 601.9996});
    const struct
    {
        int band;
        QString label;
    } cases[] = {
        {1, QStringLiteral("L1 (470 - 477 MHz)")},
        {2, QStringLiteral("M1 (518 - 519 MHz)")},
        {empty, QStringLiteral("Unknown (600 - 602 MHz)")},
        {9, QStringLiteral("Unknown (0 - 0 MHz)")},
    };
    // Each case gets a fresh dialog and is cancelled; only the band label is checked.
    for (const auto& c : cases) {
        CPropDialog dialog(true, nullptr);
        dialog.SetBandManager(&m_plan);
        dialog.SetBand(c.band);
        RunDialog(m_prompt, dialog, [&](CPropDialog* shown) {
            EXPECT_EQ(shown->m_wndLabelBand->text(), c.label);
            Click(shown->cancelPB);
        });
    }
}

TEST_F(PropDialog, WithoutEditingRightsEverythingIsDisabledAndOKStillAccepts)
{
    CPropDialog dialog(false, nullptr);
    dialog.SetBandManager(&m_plan);
    dialog.SetBand(1);
    dialog.SetName(QStringLiteral("VOX1"));
    EXPECT_EQ(RunDialog(m_prompt, dialog, [](CPropDialog* shown) {
        // Only combo boxes, spin boxes, line edits and check boxes placed directly in receiverGB
        // or syncGB must be disabled; buttons such as OK and Help stay usable.
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                qobject_cast<QLineEdit*>(control) || qobject_cast<QCheckBox*>(control))
                if (control->parentWidget() == shown->receiverGB || control->parentWidget() == shown->syncGB)
                    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_TRUE(shown->okPB->isEnabled());
        // Help opens one URL through the prompt, which is counted in openedUrls after the dialog
        // closes.
        Click(shown->helpPB);
        Click(shown->okPB);
    }), int(QDialog::Accepted));
    EXPECT_EQ(m_prompt.openedUrls.size(), 1);
}

TEST_F(PropDialog, OKProgramsTheCleanedNameAndTheChosenSettings)
{
    CHB440Tool* hub = OnlineHub();
    CHB440Data* engine = hub->GetEngine();
    EditWith(hub, [&](CPropDialog* dialog) {
        // The typed "vox.3b" replaces the selected name and is stored as "VOX 3b".
        QTest::keyClicks(dialog->m_wndEditName, QStringLiteral("vox.3b"));
        // Four Down steps of 0.5 from 0.0 give the -2.0 checked below.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(dialog->m_wndEditSquelch, Qt::Key_Down);
        // Space turns the lock on, from the unchecked state shown for lock value 1.
        QTest::keyClick(dialog->m_wndCheckLock, Qt::Key_Space);
        // The group goes from G2 to G3 (index 1), which resets the channel to 0; Down then moves
        // the channel to 1. The band code stays 1.
        QTest::keyClick(dialog->m_wndComboGroup, Qt::Key_Down);
        QTest::keyClick(dialog->m_wndComboChannel, Qt::Key_Down);
        Click(dialog->okPB);
    });
    EXPECT_TRUE(engine->IsProgrammingRequested(0));
    EXPECT_EQ(engine->GetReceiverName(0), QStringLiteral("VOX 3b"));
    EXPECT_FLOAT_EQ(engine->GetSquelch(0), -2.0f);
    EXPECT_TRUE(engine->IsLocked(0));
    EXPECT_EQ(engine->GetGroup(0), 1);
    EXPECT_EQ(engine->GetChannel(0), 1);
    EXPECT_EQ(engine->GetBandCode(0), 1);
    EXPECT_TRUE(m_framework.m_bModified);
}

TEST_F(PropDialog, ReceiverThatBeganScanningIsNotProgrammed)
{
    CHB440Tool* hub = OnlineHub();
    CHB440Data* engine = hub->GetEngine();
    // The type is given explicitly because a lambda does not deduce to
    // std::function<void(Dialog*)>.
    PushUser<CPropDialog>(m_prompt, [&](CPropDialog* dialog) {
        QTest::keyClicks(dialog->m_wndEditName, QStringLiteral("NEW"));
        QTest::keyClick(dialog->m_wndComboGroup, Qt::Key_Down);
        // The scan starts while the dialog is open.
        EXPECT_TRUE(engine->StartReceiverScan(0));
        Click(dialog->okPB);
    });
    // The warning's answer is queued after the dialog, as the second prompt; AskedSoFar then holds
    // the dialog and the warning.
    m_prompt.PushButton(QMessageBox::Ok);
    hub->EditReceiver(0);
    ASSERT_EQ(m_prompt.AskedSoFar().size(), 2);
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).title, QStringLiteral("Warning"));
    EXPECT_EQ(m_prompt.AskedSoFar().at(1).text, QStringLiteral("Cannot change receiver settings while scanning."));
    // Neither the name nor the group chosen in the dialog reaches the engine, and the framework is
    // not marked modified.
    EXPECT_EQ(engine->GetReceiverName(0), QStringLiteral("VOX1"));
    EXPECT_EQ(engine->GetGroup(0), 0);
    EXPECT_FALSE(m_framework.m_bModified);

    // While it scans, the dialog does not even open.
    m_prompt.PushButton(QMessageBox::Ok);
    // While the scan goes on, EditReceiver shows only a message; AllAnswered confirms both queued
    // Ok answers were used.
    hub->EditReceiver(0);
    EXPECT_EQ(m_prompt.AskedSoFar().size(), 3);
    EXPECT_EQ(m_prompt.AskedSoFar().at(2).kind, QStringLiteral("message"));
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(PropDialog, OKWithNoGroupSelectedKeepsTheReceiversTuning)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    LiveLongAgo();
    // The receiver reported a group code the plan cannot place.
    InquiryFields fields;
    fields.groupCode = 90;
    engine->SetReceiverInUse(0, true);
    ReportValue(hub, 0, 5, 9);
    // The reply's group code 90 cannot be placed, so the engine reports Rejected and channel 0 is
    // left with NoGroup.
    ASSERT_EQ(engine->ProcessReply(InquiryReply(fields)), CHB440Data::Rejected);
    ASSERT_EQ(engine->GetGroup(0), int(W6Data::NoGroup));
    EditWith(hub, [&](CPropDialog* dialog) {
        // With no group, both combos open with no current item.
        EXPECT_EQ(dialog->m_wndComboGroup->currentIndex(), -1);
        EXPECT_EQ(dialog->m_wndComboChannel->currentIndex(), -1);
        dialog->m_wndEditName->setText(QStringLiteral("NEW"));
        Click(dialog->okPB);
    });
    // OK keeps NoGroup, NoChannel and band code 1, but still stores the new name; the log must
    // carry a line for receiver 0.
    EXPECT_EQ(engine->GetGroup(0), int(W6Data::NoGroup));
    EXPECT_EQ(engine->GetChannel(0), int(W6Data::NoChannel));
    EXPECT_EQ(engine->GetBandCode(0), 1);
    EXPECT_EQ(engine->GetReceiverName(0), QStringLiteral("NEW"));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("HB440: receiver 0:"))) << m_log.Lines().join('\n').toStdString();
}

using PropDialogOnShippedPlan = HubOnShippedPlanTest;

// A receiver on N1, the shipped plan's band id 3, takes the group and
// channel chosen for it.
TEST_F(PropDialogOnShippedPlan, OKTunesAReceiverOnTheLastBand)
{
    CHB440Tool* hub = AddHub(QStringLiteral("0"));
    CHB440Data* engine = hub->GetEngine();
    LiveLongAgo();
    InquiryFields fields;
    fields.band = 3;
    LearnReceiver(hub, fields);
    ASSERT_EQ(engine->GetBandCode(0), 3);
    PushUser<CPropDialog>(m_prompt, [](CPropDialog* dialog) {
        const QString band = dialog->m_wndLabelBand->text();
        EXPECT_TRUE(band.startsWith(QStringLiteral("N1 ("))) << band.toStdString();
        // The indices are set directly rather than by keys; group 2 and channel 5 must come back
        // unchanged on band 3.
        dialog->m_wndComboGroup->setCurrentIndex(2);
        dialog->m_wndComboChannel->setCurrentIndex(5);
        Click(dialog->okPB);
    });
    hub->EditReceiver(0);
    EXPECT_EQ(engine->GetBandCode(0), 3);
    EXPECT_EQ(engine->GetGroup(0), 2);
    EXPECT_EQ(engine->GetChannel(0), 5);
    EXPECT_TRUE(engine->IsProgrammingRequested(0));
    // No "is not in the band plan" log line means the engine accepted this tuning on the shipped
    // plan's band 3.
    EXPECT_FALSE(m_log.Contains(QStringLiteral("is not in the band plan"))) << m_log.Lines().join('\n').toStdString();
}
