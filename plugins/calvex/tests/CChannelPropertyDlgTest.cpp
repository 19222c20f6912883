// The channel property dialog on the shipped KT7 band plan: what it offers,
// what its lists do to each other and what OK writes into the store copy.
#include "CChannelPropertyDlg.h"
#include "CalvexTestSupport.h"
#include "FakeBandManager.h"

#include <QMap>
#include <QStyleOptionComboBox>
#include <QTest>

namespace
{
// Collects the entries in index order, so a test can compare a whole list, including its "--" or
// "Unknown" placeholder entries, in one expectation.
QStringList Texts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Picks the entry as the user does, so the list reports an activation.
void Choose(QComboBox* combo, const QString& text)
{
    // findText matches the exact entry text. If the entry is missing, the ASSERT ends only this
    // helper and reports the text, and the calling test carries on.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // setCurrentIndex alone does not raise activated, so the signal is emitted by hand after the
    // index is set. The dialog's handlers then see the new entry already current.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Each test starts from a KT7D store on band "A" with the typical channel set. That gives channel
// 0 the values that ShowsTheStoredChannel expects: "Lead Vox", group 01, channel 05, 472.200 MHz.
class ChannelDialog : public CalvexFixture
{
protected:
    ChannelDialog()
    {
        // The band index is looked up once so that tests can ask m_pBands for the same frequencies
        // and channels the dialog lists.
        m_nBand = m_pBands->FindBand(QStringLiteral("A"));
        m_store.SetModelNameText(QStringLiteral("KT7D"));
        m_store.SetFreqBand(QStringLiteral("A"));
        SetTypicalChannels(m_store);
    }

    // Defaults to a live, editable dialog on channel 0. The dialog is handed the address of
    // m_store, so OK writes into the fixture's store, which outlives every dialog a test opens.
    std::unique_ptr<CChannelPropertyDlg> Open(bool live = true, bool editing = true, int channel = 0)
    {
        return std::make_unique<CChannelPropertyDlg>(m_pBands, &m_store, channel, live, editing, nullptr);
    }
    // Converts the plan's MHz value to whole kHz, matching the item data of the frequency list.
    // Adding 0.5 before truncating rounds to the nearest kHz, so a float slightly under 472.2
    // (472199.98 kHz) still gives 472200.
    int KHz(int group, int channel) { return int(m_pBands->GetFrequency(m_nBand, group, channel) * 1000 + 0.5); }

    // Stays -1 only if FindBand finds no band "A".
    int m_nBand = -1;
    CCalvexPropertyStore m_store;
};
}

TEST_F(ChannelDialog, ShowsTheStoredChannel)
{
    auto dialog = Open();
    // Wider only where the lists' entries need it.
    EXPECT_EQ(dialog->height(), 383);
    // The height is pinned exactly, while the width may grow past 437 when a list needs more room.
    EXPECT_GE(dialog->width(), 437);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lead Vox: RF Channel Properties"));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog->m_wndEditName->text(), QStringLiteral("Lead Vox"));
    // The whole name starts selected, so the first keystroke replaces it rather than adding to it.
    EXPECT_EQ(dialog->m_wndEditName->selectedText(), QStringLiteral("Lead Vox"));
    EXPECT_EQ(dialog->m_wndEditSquelch->value(), 3);
    EXPECT_EQ(dialog->m_wndLabelBand->text(), QStringLiteral("A (470 - 533 MHz)"));
    EXPECT_EQ(dialog->m_wndComboGroup->currentText(), QStringLiteral("01"));
    // The group list's first entry, "--", carries -1 as its data rather than a group code.
    EXPECT_EQ(dialog->m_wndComboGroup->itemData(0).toInt(), -1);
    EXPECT_EQ(dialog->m_wndComboChannel->currentText(), QStringLiteral("05"));
    EXPECT_EQ(dialog->m_wndComboFrequency->currentText(), QStringLiteral("472.200"));
    // Frequency entries show MHz to three decimals but carry whole kHz as data, which is what the
    // store's frequency getters return.
    EXPECT_EQ(dialog->m_wndComboFrequency->currentData().toInt(), 472200);
    // Every tunable frequency of the band, after "--".
    EXPECT_EQ(dialog->m_wndComboFrequency->count(), m_pBands->GetFrequencies(m_nBand, -1).size() + 1);
    EXPECT_EQ(dialog->m_wndCheckFrontPanelLockout->checkState(), Qt::Checked);
    EXPECT_EQ(dialog->m_wndCheckMute->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->m_wndComboAudioGain->currentText(), QStringLiteral("-12"));
    EXPECT_EQ(dialog->m_wndComboAudioGain->itemText(0), QStringLiteral("0"));
    EXPECT_EQ(dialog->m_wndComboTrim->currentText(), QStringLiteral("0 dB"));
    EXPECT_EQ(dialog->m_wndComboPower->currentText(), QStringLiteral("High"));
    EXPECT_TRUE(dialog->m_wndComboPower->isEnabled());
    EXPECT_EQ(dialog->m_wndComboLock->currentText(), QStringLiteral("Power"));
    EXPECT_EQ(dialog->m_wndComboGain->currentText(), QStringLiteral("5"));
    // After "No Change", the transmitter gain list counts upward from -10.
    EXPECT_EQ(Texts(dialog->m_wndComboGain).mid(0, 3), (QStringList{"No Change", "-10", "-9"}));
    EXPECT_EQ(dialog->m_wndComboBatType->currentText(), QStringLiteral("Lithium"));
    EXPECT_EQ(dialog->helpPB->shortcut(), QKeySequence(Qt::Key_F1));

    // OK with nothing changed writes nothing.
    const auto before = m_store.GetEntries();
    // The snapshot taken just before lets the test show that an untouched dialog leaves every
    // store entry as it was.
    dialog->okPB->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_store.GetEntries(), before);

    // Help still works after OK; the URL is recorded by the fixture's prompt rather than opened.
    dialog->helpPB->click();
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    EXPECT_TRUE(m_prompt.openedUrls[0].toString().endsWith(QStringLiteral("system_setup/setting_rf_channel_properties.htm")));
}

TEST_F(ChannelDialog, EveryListShowsItsLongestEntryWhole)
{
    // Unknown values add the "Unknown" entries; the dialog as the user sees it.
    CCalvexPropertyStore unknown;
    unknown.SetModelNameText(QStringLiteral("KT7D"));
    unknown.SetFreqBand(QStringLiteral("A"));
    for (CCalvexPropertyStore* store : {&m_store, &unknown}) {
        auto dialog = std::make_unique<CChannelPropertyDlg>(m_pBands, store, 0, true, true, nullptr);
        // The widths are taken before show(), so the later check compares each list against the
        // size it had from the form alone.
        QMap<QString, int> widths;
        for (QComboBox* list : dialog->findChildren<QComboBox*>())
            widths.insert(list->objectName(), list->width());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The short wait lets the window's layout settle before any geometry is read.
        QTest::qWait(50);
        // A new group refills the channel list.
        Choose(dialog->m_wndComboGroup, dialog->m_wndComboGroup->itemText(2));
        for (QComboBox* list : dialog->findChildren<QComboBox*>()) {
            SCOPED_TRACE(list->objectName().toStdString());
            QStyleOptionComboBox option;
            // The option is built the way a combo box paints itself. The edit-field rectangle is
            // therefore the space an entry's text really has, with the frame and arrow taken out.
            option.initFrom(list);
            option.rect = list->rect();
            option.frame = list->hasFrame();
            const QRect field =
                list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            for (const QString& text : Texts(list))
                EXPECT_LE(list->fontMetrics().horizontalAdvance(text), field.width()) << text.toStdString();
            // A list shorter than its place keeps the place.
            EXPECT_GE(list->width(), widths.value(list->objectName()));
        }
        // Nothing in a frame hides behind a neighbour or runs over the frame's edge.
        for (QGroupBox* frame : {dialog->groupBox, dialog->groupBox_2}) {
            const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* child : children) {
                // Child geometry is in the frame's coordinates, so it is checked against
                // frame->rect(), not against the frame's geometry in the dialog.
                EXPECT_TRUE(frame->rect().contains(child->geometry())) << child->objectName().toStdString();
                for (QWidget* other : children)
                    EXPECT_TRUE(child == other || !child->geometry().intersects(other->geometry()))
                        << child->objectName().toStdString() << " " << other->objectName().toStdString();
            }
            EXPECT_TRUE(dialog->rect().contains(frame->geometry()));
        }
        for (QPushButton* button : {dialog->okPB, dialog->cancelPB, dialog->helpPB})
            EXPECT_TRUE(dialog->rect().contains(button->geometry()));
    }
}

// Values the receiver never reported, or that a list has no entry for, show
// as unknown or as no entry, and only what the user changes is written, live
// as in design mode.
TEST_F(ChannelDialog, ValuesItCannotShowAreLeftAloneUnlessTheUserChangesThem)
{
    // An empty string stands for a value the receiver never reported, on channel 0 only.
    for (const QString& name :
         {"SQUELCH", "MUTE", "AUDIO_GAIN", "TX_IR_POWER", "TX_IR_GAIN", "TX_IR_LOCK", "TX_IR_BAT_TYPE"})
        m_store.SetString(name, 0, QString());
    // Shown as Handheld in the properties view; the list has no entry for it.
    m_store.SetTokens(QStringLiteral("TX_IR_TRIM"), 0, {QStringLiteral("NONE")});
    // Group 01 channel 05 (472.200) lies outside the limits: the lists cannot show it.
    const int limits[4] = {473000, 480000, 480000, 480000};
    m_store.SetBandLimits(limits);
    // Taken after the store is prepared, so both passes must leave exactly this state.
    const auto before = m_store.GetEntries();
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "design");
        auto dialog = Open(live);
        EXPECT_EQ(dialog->m_wndEditSquelch->text().trimmed(), QString());
        EXPECT_EQ(dialog->m_wndCheckMute->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(dialog->m_wndComboAudioGain->isEnabled());
        for (QComboBox* combo : {dialog->m_wndComboAudioGain, dialog->m_wndComboPower, dialog->m_wndComboGain}) {
            EXPECT_EQ(combo->itemText(0), QStringLiteral("Unknown"));
            EXPECT_EQ(combo->currentIndex(), 0);
        }
        // The gain list's "Unknown" entry carries 0xFFFFFF as its data, unlike the group list's
        // "--", which carries -1.
        EXPECT_EQ(dialog->m_wndComboGain->itemData(0).toInt(), 0xFFFFFF);
        // Lists without an "Unknown" entry show none rather than another value.
        for (QComboBox* combo : {dialog->m_wndComboTrim, dialog->m_wndComboLock, dialog->m_wndComboBatType})
            EXPECT_EQ(combo->currentIndex(), -1) << combo->objectName().toStdString();

        // OK must not turn any of the unknown or unlisted values into a written value in either
        // mode.
        dialog->okPB->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_store.GetEntries(), before);
    }

    // What the user sets is written, whatever the box showed before.
    auto dialog = Open();
    // Stepping the blank squelch box gives -10, and OK writes it even though the box showed
    // nothing before.
    dialog->m_wndEditSquelch->stepUp();
    Choose(dialog->m_wndComboTrim, QStringLiteral("+15 dB"));
    Choose(dialog->m_wndComboLock, QStringLiteral("Unlock"));
    dialog->okPB->click();
    EXPECT_EQ(m_store.GetSquelch(0), -10);
    EXPECT_EQ(m_store.GetTxIrTrim(0), 15);
    EXPECT_EQ(m_store.GetTxIrLock(0), 0);
    // Values the user did not touch stay absent, although other boxes were changed.
    EXPECT_FALSE(m_store.Has(QStringLiteral("TX_IR_BAT_TYPE"), 0));
    EXPECT_FALSE(m_store.Has(QStringLiteral("TX_IR_POWER"), 0));
    // The group and channel that the limited lists could not show are kept as stored, because the
    // user chose no new tuning.
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 0), (QStringList{"1", "5"}));
}

TEST_F(ChannelDialog, TheMuteBoxDecidesTheAudioOutput)
{
    m_store.SetString(QStringLiteral("MUTE"), 0, QString());
    auto dialog = Open();
    QCheckBox* mute = dialog->m_wndCheckMute;
    // Partly checked, then checked, then unchecked, then partly checked again.
    const struct
    {
        Qt::CheckState state;
        bool audio;
    } steps[] = {{Qt::Checked, false}, {Qt::Unchecked, true}, {Qt::PartiallyChecked, false}};
    for (const auto& step : steps) {
        // A real mouse click walks the tristate order, partly checked to checked to unchecked and
        // back. The audio gain list is enabled only while the box is unchecked.
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_EQ(mute->checkState(), step.state);
        EXPECT_EQ(dialog->m_wndComboAudioGain->isEnabled(), step.audio) << step.state;
    }
    // The box is back to partly checked, so OK removes nothing and writes no MUTE.
    dialog->okPB->click();
    EXPECT_FALSE(m_store.Has(QStringLiteral("MUTE"), 0));
    // The same dialog can be accepted again. Setting the state directly, with no click, is enough
    // for the second OK to write 1.
    mute->setCheckState(Qt::Checked);
    dialog->okPB->click();
    EXPECT_EQ(m_store.GetMute(0), 1);
    // A fresh dialog that reads mute 1 starts with the audio gain list disabled.
    EXPECT_FALSE(Open()->m_wndComboAudioGain->isEnabled());
}

TEST_F(ChannelDialog, AnUnknownBandOffersNoTuning)
{
    m_store.SetFreqBand(QStringLiteral("Z"));
    // Opened in design mode, where a changed channel would also store its frequency; see
    // AChangedChannelStoresItsFrequencyOnlyInDesignMode.
    auto dialog = Open(false);
    EXPECT_EQ(dialog->GetBandIndex(), -1);
    EXPECT_EQ(dialog->m_wndLabelBand->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(Texts(dialog->m_wndComboGroup), QStringList{"--"});
    EXPECT_FALSE(dialog->m_wndComboGroup->isEnabled());
    EXPECT_EQ(dialog->m_wndComboChannel->count(), 0);
    EXPECT_EQ(dialog->m_wndComboFrequency->count(), 0);
    // With no tuning lists to read, OK keeps both the stored frequency and the stored group and
    // channel.
    dialog->okPB->click();
    EXPECT_EQ(m_store.GetFrequency(0), 472200);
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 0), (QStringList{"1", "5"}));
}

TEST_F(ChannelDialog, BandLimitsHideFrequenciesAndChannels)
{
    // Group 01 runs from 470.250 to 485.750 MHz.
    const int limits[4] = {470000, 480000, 500000, 520000};
    m_store.SetBandLimits(limits);
    auto dialog = Open();
    QComboBox* frequencies = dialog->m_wndComboFrequency;
    int expected = 0;
    for (float mhz : m_pBands->GetFrequencies(m_nBand, -1)) {
        const int kHz = int(mhz * 1000.0 + 0.5);
        // This mirrors the two ranges. No lower check against 470000 is needed, because band A's
        // frequencies start at 470 MHz, as its label shows.
        expected += (kHz <= 480000 || kHz >= 500000) && kHz <= 520000;
    }
    EXPECT_EQ(frequencies->count(), expected + 1);
    for (int i = 1; i < frequencies->count(); ++i) {
        const int kHz = frequencies->itemData(i).toInt();
        EXPECT_TRUE((kHz >= 470000 && kHz <= 480000) || (kHz >= 500000 && kHz <= 520000)) << kHz;
        // The text is rebuilt from the data. For example, 471150 gives "471.150" and 500000 gives
        // "500.000", so text and data always agree.
        EXPECT_EQ(frequencies->itemText(i), QString::asprintf("%03d.%03d", kHz / 1000, kHz % 1000));
    }
    // Both range ends are kept, so the ranges are inclusive. 490000 lies in the gap and 525000
    // lies above the top.
    EXPECT_GE(frequencies->findData(480000), 0);
    EXPECT_GE(frequencies->findData(500000), 0);
    EXPECT_LT(frequencies->findData(490000), 0);
    EXPECT_LT(frequencies->findData(525000), 0);

    const int group = m_pBands->FindGroupByCode(m_nBand, 1);
    QStringList inside{"--"};
    // Only group 01 channels at or below 480000 kHz remain, in plan order. The size check below
    // proves that some of the group's channels were dropped.
    for (int i = 0; i < m_pBands->GetChannelCount(m_nBand, group); ++i)
        if (KHz(group, i) <= 480000)
            inside.append(m_pBands->GetChannelNumber(m_nBand, group, i));
    EXPECT_EQ(Texts(dialog->m_wndComboChannel), inside);
    EXPECT_LT(inside.size(), m_pBands->GetChannelCount(m_nBand, group) + 1);

    // A group with every channel outside the limits leaves "--" alone.
    const int below[4] = {470000, 470100, 470100, 470100};
    // Every range ends at 470100 kHz, below every channel of group 02.
    m_store.SetBandLimits(below);
    dialog = Open();
    // A group with no channel inside the limits leaves "--" as the only channel entry.
    Choose(dialog->m_wndComboGroup, QStringLiteral("02"));
    EXPECT_EQ(Texts(dialog->m_wndComboChannel), QStringList{"--"});
}

TEST_F(ChannelDialog, AGroupSelectsItsFirstChannelAndAFrequencyDropsBoth)
{
    auto dialog = Open();
    Choose(dialog->m_wndComboGroup, QStringLiteral("02"));
    const int group = m_pBands->FindGroupByCode(m_nBand, 2);
    // Choosing a group selects its first channel and tunes the frequency list to it. Choosing a
    // channel then retunes the frequency list to that channel; "03" is index 2.
    EXPECT_EQ(dialog->m_wndComboChannel->currentText(), QStringLiteral("01"));
    EXPECT_EQ(dialog->m_wndComboFrequency->currentData().toInt(), KHz(group, 0));
    Choose(dialog->m_wndComboChannel, QStringLiteral("03"));
    EXPECT_EQ(dialog->m_wndComboFrequency->currentData().toInt(), KHz(group, 2));

    // 471.150 is a frequency picked directly, not through a channel. The group list falls back to
    // "--", and the channel list keeps only "--".
    Choose(dialog->m_wndComboFrequency, QStringLiteral("471.150"));
    EXPECT_EQ(dialog->m_wndComboGroup->currentText(), QStringLiteral("--"));
    EXPECT_EQ(Texts(dialog->m_wndComboChannel), QStringList{"--"});
    dialog->okPB->click();
    EXPECT_EQ(m_store.GetFrequency(0), 471150);
    // The direct frequency is stored, and group and channel are written as "--" tokens rather than
    // left at 1 and 5.
    EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 0), (QStringList{"--", "--"}));
}

TEST_F(ChannelDialog, AChangedChannelStoresItsFrequencyOnlyInDesignMode)
{
    const int group = m_pBands->FindGroupByCode(m_nBand, 3);
    for (bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "design");
        // A copy of the store is taken so that the design pass starts from the same channel 0 as
        // the live pass.
        CCalvexPropertyStore original(m_store);
        auto dialog = Open(live);
        Choose(dialog->m_wndComboGroup, QStringLiteral("03"));
        Choose(dialog->m_wndComboChannel, QStringLiteral("02"));
        dialog->okPB->click();
        EXPECT_EQ(m_store.GetTokens(QStringLiteral("GROUP_CHAN"), 0), (QStringList{"3", "2"}));
        // Storing the frequency resets the group and channel: it went first.
        EXPECT_EQ(m_store.GetFrequency(0), live ? 472200 : KHz(group, 1));
        m_store = original;
    }
}

TEST_F(ChannelDialog, NameAndSquelchAreWrittenByTheStoreRules)
{
    auto dialog = Open();
    dialog->m_wndEditName->clear();
    // Sixteen characters are typed but only twelve are accepted, so the name field holds at most
    // 12.
    QTest::keyClicks(dialog->m_wndEditName, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(dialog->m_wndEditName->text(), QStringLiteral("ABCDEFGHIJKL"));
    dialog->m_wndEditSquelch->setValue(-10);
    dialog->okPB->click();
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(m_store.GetSquelch(0), -10);

    dialog = Open();
    dialog->m_wndEditName->setText(QStringLiteral("   "));
    dialog->okPB->click();
    // A name of spaces is stored as "_" and read back through GetChanName as a single space.
    EXPECT_EQ(m_store.GetString(QStringLiteral("CHAN_NAME"), 0), QStringLiteral("_"));
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral(" "));
    // The second channel was never touched.
    EXPECT_EQ(m_store.GetChanName(1), QStringLiteral("Lead Vox"));
}

TEST_F(ChannelDialog, WithoutEditingEverythingIsDisabledAndOkWritesNothing)
{
    auto dialog = Open(true, false);
    for (QWidget* control : std::initializer_list<QWidget*>{
             dialog->m_wndEditName, dialog->m_wndEditSquelch, dialog->m_wndComboGroup, dialog->m_wndComboChannel,
             dialog->m_wndComboFrequency, dialog->m_wndComboAudioGain, dialog->m_wndCheckMute,
             dialog->m_wndCheckFrontPanelLockout, dialog->m_wndComboGain, dialog->m_wndComboPower,
             dialog->m_wndComboTrim, dialog->m_wndCheckSyncCustomGroups, dialog->m_wndComboLock,
             dialog->m_wndComboBatType})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    const auto before = m_store.GetEntries();
    // Disabled widgets still accept changes made from code, yet OK in a non-editing dialog writes
    // none of them.
    dialog->m_wndEditName->setText(QStringLiteral("Other"));
    dialog->m_wndComboBatType->setCurrentIndex(0);
    dialog->okPB->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_store.GetEntries(), before);
}

TEST_F(ChannelDialog, ThePowerListFollowsTheBandDescription)
{
    FakeBandManager plan;
    // A one-band plan that the test controls: band limits 600000-610000 kHz and one group at 600.1
    // and 600.5 MHz.
    const int band = plan.AddBand(QStringLiteral("P1"), 600000, 610000);
    plan.AddGroup(band, QStringLiteral("G1"), {600.1, 600.5});
    plan.m_bands[band].description = QStringLiteral("600-610 MHz P");
    m_store.SetFreqBand(QStringLiteral("P1"));
    {
        CChannelPropertyDlg dialog(&plan, &m_store, 0, true, true, nullptr);
        EXPECT_FALSE(dialog.m_wndComboPower->isEnabled());
        // The label range comes from the group's frequencies with the decimals cut off, not from
        // the band limits: 600.1 and 600.5 both give 600, and 610 is not shown.
        EXPECT_EQ(dialog.m_wndLabelBand->text(), QStringLiteral("P1 (600 - 600 MHz)"));
    }
    // Only the case of the final letter differs: an upper-case "P" disables the power list, and a
    // lower-case "p" enables it.
    plan.m_bands[band].description = QStringLiteral("600-610 MHz p");
    CChannelPropertyDlg dialog(&plan, &m_store, 0, true, true, nullptr);
    EXPECT_TRUE(dialog.m_wndComboPower->isEnabled());

    // A band without frequencies is named alone.
    const int empty = plan.AddBand(QStringLiteral("E"), 0, 0);
    ASSERT_GE(empty, 0);
    m_store.SetFreqBand(QStringLiteral("E"));
    CChannelPropertyDlg bare(&plan, &m_store, 0, true, true, nullptr);
    EXPECT_EQ(bare.m_wndLabelBand->text(), QStringLiteral("E"));
}

TEST_F(ChannelDialog, RunsThroughThePrompt)
{
    auto dialog = Open();
    // The queued handler takes the place of the modal loop. It edits and accepts the dialog, and
    // its returned result becomes DoModal's return value.
    m_prompt.PushDialog([](QDialog* shown) {
        auto* channel = static_cast<CChannelPropertyDlg*>(shown);
        channel->m_wndEditName->setText(QStringLiteral("Keys"));
        channel->okPB->click();
        return shown->result();
    });
    EXPECT_EQ(dialog->DoModal(), 1);
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral("Keys"));
    m_prompt.PushDialog([](QDialog* shown) {
        static_cast<CChannelPropertyDlg*>(shown)->cancelPB->click();
        return shown->result();
    });
    // A cancelled dialog returns 0 and writes nothing, so the name set by the first run survives.
    EXPECT_EQ(Open()->DoModal(), 0);
    EXPECT_EQ(m_store.GetChanName(0), QStringLiteral("Keys"));
}
