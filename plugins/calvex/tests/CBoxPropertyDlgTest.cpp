// The box property dialog on the shipped KT7 band plan, run through the
// prompt service as the tool runs it.
#include "CBoxPropertyDlg.h"
#include "CIPAddressDlg.h"
#include "CalvexTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace
{
// Expected wording of the band-change question as the prompt service records it. It is compared
// verbatim with AskedLines, so any change to the dialog's text must be made here too.
const QString BandChangeQuestion =
    QStringLiteral("KT7 Properties: Changing the band of an existing receiver will reset all custom groups. Continue?");

// Collects every item text of the combo in list order, so a whole list can be checked in one
// comparison. An empty combo gives an empty list.
QStringList Texts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// Records what the two sub-dialogs of other files are handed.
class RecordingBoxDlg : public CBoxPropertyDlg
{
public:
    using CBoxPropertyDlg::CBoxPropertyDlg;

    // One entry per EditBandLimits call: the four limits followed by the band's low and high kHz.
    // An empty list means the band-limit button never reached the editor.
    QList<QList<int>> bandLimitRuns;
    // Band name handed to each EditBandLimits call, in step with bandLimitRuns.
    QStringList bandLimitNames;
    // Plays the user of the custom group editor on the working copy the dialog hands over, and
    // returns that editor's result. When unset, the editor returns 0, which the dialog treats as a
    // cancel.
    std::function<int(CCalvexPropertyStore*)> customGroups;

private:
    // Records the arguments and opens nothing, so a test can check what the dialog passes from its
    // working copy.
    void EditBandLimits(const int limits[4], const QString& band, int lowKHz, int highKHz) override
    {
        bandLimitRuns.append({limits[0], limits[1], limits[2], limits[3], lowKHz, highKHz});
        bandLimitNames.append(band);
    }
    // The tests show a return of 0 drops the copy's edits and a return of 1 takes them into the
    // working copy.
    int EditCustomGroups(IBandManager*, CCalvexPropertyStore* copy) override
    {
        return customGroups ? customGroups(copy) : 0;
    }
};

// Sets up a store for a dual receiver on hardware id 9 with firmware 1.147, plus a free-id set.
// Each test builds dialogs on these with Make and drives them with Run.
class BoxDialog : public CalvexFixture
{
protected:
    BoxDialog()
    {
        // Ids 3 and 9 are taken, which leaves 254 free ids. The dialog also lists the receiver's
        // own id 9, so its combo holds 255 ids plus Offline, 256 items in all.
        for (int id = 0; id < 256; ++id)
            if (id != 3 && id != 9)
                m_freeIds.insert(id);
        // Band edges come from the band manager, so no test hard-codes a frequency of the shipped
        // plan.
        m_pBands->GetBandRange(m_pBands->FindBand(QStringLiteral("A")), &m_lowA, &m_highA);
        m_pBands->GetBandRange(m_pBands->FindBand(QStringLiteral("B")), &m_lowB, &m_highB);
        // A dual receiver on band A whose custom groups and limits span the band.
        m_store.SetModelNameText(QStringLiteral("KT7D"));
        m_store.SetFreqBand(QStringLiteral("A"));
        m_store.SetHardwareId(9);
        m_store.SetTokens(QStringLiteral("SW_VERSION"), -1, {QStringLiteral("1.147")});
        // Limits in the shape the band-change test expects after a reset: low edge first, then the
        // high edge three times.
        const int limits[4] = {m_lowA, m_highA, m_highA, m_highA};
        m_store.SetBandLimits(limits);
        // Six groups of 60 entries each, all set to band A's lowest frequency.
        for (int group = 1; group <= 6; ++group)
            m_store.SetCustomGroup(group, std::vector<int>(60, m_lowA));
        m_store.SetIpMode(3);
    }

    // Runs a dialog as the tool does: handler plays the user.
    int Run(RecordingBoxDlg* dialog, const std::function<void(RecordingBoxDlg*)>& handler)
    {
        // The prompt service answers the next dialog it shows by calling this handler. Its return
        // becomes DoModal's result, so the OK or Cancel press in the handler decides it.
        m_prompt.PushDialog([handler](QDialog* shown) {
            // The cast holds because the first dialog shown is the box dialog passed to DoModal.
            // Nested dialogs need their own pushed handlers.
            handler(static_cast<RecordingBoxDlg*>(shown));
            return shown->result();
        });
        return dialog->DoModal();
    }
    std::unique_ptr<RecordingBoxDlg> Make(bool live, bool editing = true)
    {
        // The live and editing flags select the mode under test; the dialog edits m_store and
        // picks ids from m_freeIds.
        return std::make_unique<RecordingBoxDlg>(m_pBands, &m_store, &m_freeIds, live, editing, nullptr);
    }

    QSet<int> m_freeIds;
    CCalvexPropertyStore m_store;
    int m_lowA = -1, m_highA = -1, m_lowB = -1, m_highB = -1;
};
}

TEST_F(BoxDialog, DesignModeOffersTheFreeIdsAndTheBandsWithoutUpgrade)
{
    auto dialog = Make(false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("KT7 Properties"));
    Run(dialog.get(), [&](RecordingBoxDlg* shown) {
        // The combined band "X" needs a firmware upgrade.
        EXPECT_EQ(Texts(shown->m_wndComboBand), (QStringList{"A", "B", "X-A", "X-B"}));
        EXPECT_EQ(shown->m_wndComboBand->currentText(), QStringLiteral("A"));
        const QStringList ids = Texts(shown->m_wndComboHardwareId);
        EXPECT_EQ(ids.size(), 1 + 255);
        // Id 3 is missing between 2 and 4 because the fixture marks it taken.
        EXPECT_EQ(ids.mid(0, 5), (QStringList{"Offline", "0", "1", "2", "4"}));
        EXPECT_TRUE(ids.contains(QStringLiteral("9")));
        EXPECT_EQ(shown->m_wndComboHardwareId->currentText(), QStringLiteral("9"));
        // The Offline entry carries -1 as item data; this is the id the store receives when
        // Offline is accepted.
        EXPECT_EQ(shown->m_wndComboHardwareId->itemData(0).toInt(), -1);
        EXPECT_EQ(Texts(shown->m_wndComboChannels), (QStringList{"1 (KT-7S)", "2 (KT-7D)"}));
        // Index 1 is "2 (KT-7D)", chosen because the model text is KT7D.
        EXPECT_EQ(shown->m_wndComboChannels->currentIndex(), 1);
        EXPECT_EQ(shown->m_wndLabelFirmware->text(), QStringLiteral("Firmware Version: 1.147"));
        for (QWidget* control : std::initializer_list<QWidget*>{shown->m_wndComboBand, shown->m_wndComboHardwareId,
                                                                shown->m_wndComboChannels,
                                                                shown->m_wndButtonCustomGroups,
                                                                shown->m_wndButtonBandLimits})
            EXPECT_TRUE(control->isEnabled());
        // Network settings can be edited only in live mode.
        EXPECT_FALSE(shown->m_wndButtonIPAddress->isEnabled());

        // One channel means the model becomes KT7S when OK is pressed.
        shown->m_wndComboChannels->setCurrentIndex(0);
        shown->m_wndComboHardwareId->setCurrentIndex(shown->m_wndComboHardwareId->findText(QStringLiteral("4")));
        shown->okPB->click();
    });
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_store.GetModelNameText(), QStringLiteral("KT7S"));
    EXPECT_EQ(m_store.GetHardwareId(), 4);
    EXPECT_EQ(m_store.GetFreqBand(), QStringLiteral("A"));
    // Confirms the single pushed handler was used and nothing else was asked.
    EXPECT_TRUE(m_prompt.AllAnswered());

    // A band that needs an upgrade is not offered: the list shows none, and
    // OK leaves the receiver's band as it is.
    m_store.SetFreqBand(QStringLiteral("X"));
    m_store.SetString(QStringLiteral("SW_VERSION"), -1, QString());
    dialog = Make(false);
    Run(dialog.get(), [](RecordingBoxDlg* shown) {
        // No entry is selected.
        EXPECT_EQ(shown->m_wndComboBand->currentIndex(), -1);
        EXPECT_EQ(shown->m_wndLabelFirmware->text(), QStringLiteral("Firmware Version: Unknown"));
        shown->okPB->click();
    });
    // Pressing OK with no band selected keeps X. The model keeps the KT7S written by the first
    // run.
    EXPECT_EQ(m_store.GetFreqBand(), QStringLiteral("X"));
    EXPECT_EQ(m_store.GetModelNameText(), QStringLiteral("KT7S"));
}

TEST_F(BoxDialog, LiveModeChangesOnlyThroughTheNetworkSettings)
{
    auto dialog = Make(true);
    const int result = Run(dialog.get(), [&](RecordingBoxDlg* shown) {
        EXPECT_FALSE(shown->m_wndComboBand->isEnabled());
        EXPECT_FALSE(shown->m_wndComboHardwareId->isEnabled());
        EXPECT_FALSE(shown->m_wndComboChannels->isEnabled());
        EXPECT_TRUE(shown->m_wndButtonIPAddress->isEnabled());
        EXPECT_TRUE(shown->m_wndButtonCustomGroups->isEnabled());
        // The list positions do not count live.
        shown->m_wndComboHardwareId->setCurrentIndex(0);
        // Pushed before the click, so the IP dialog opened by the button gets this handler rather
        // than the box dialog's.
        m_prompt.PushDialog([](QDialog* ip) {
            auto* network = static_cast<CIPAddressDlg*>(ip);
            network->m_wndRadioManual->setChecked(true);
            network->m_wndEditIpAddress->setText(QStringLiteral("10.0.0.7"));
            network->m_wndEditSubnet->setText(QStringLiteral("255.255.255.0"));
            network->m_wndEditGateway->setText(QStringLiteral("10.0.0.1"));
            network->okPB->click();
            return ip->result();
        });
        shown->m_wndButtonIPAddress->click();
        // The IP dialog writes into the box dialog's working copy. The store changes only when the
        // box dialog's OK is pressed.
        EXPECT_EQ(shown->GetWorkingCopy().GetIpAddr(), QStringLiteral("10.0.0.7"));
        shown->okPB->click();
    });
    // DoModal returns 1, the value of QDialog::Accepted.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_store.GetIpMode(), 1);
    EXPECT_EQ(m_store.GetIpAddr(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(m_store.GetHardwareId(), 9);
    EXPECT_TRUE(m_prompt.AllAnswered());
}

TEST_F(BoxDialog, SubDialogsWorkOnCopiesThatCancelDrops)
{
    auto dialog = Make(true);
    // Snapshot of every entry, to prove that Cancel leaves the store untouched.
    const auto before = m_store.GetEntries();
    Run(dialog.get(), [&](RecordingBoxDlg* shown) {
        // A return of 0: the group edit made on the copy must not reach the working copy.
        shown->customGroups = [](CCalvexPropertyStore* copy) {
            copy->SetCustomGroup(1, std::vector<int>(60, 480000));
            return 0;
        };
        shown->m_wndButtonCustomGroups->click();
        EXPECT_EQ(shown->GetWorkingCopy().GetCustomGroup(1).front(), m_lowA);
        shown->customGroups = [](CCalvexPropertyStore* copy) {
            copy->SetCustomGroup(1, std::vector<int>(60, 480000));
            return 1;
        };
        shown->m_wndButtonCustomGroups->click();
        // A return of 1: the edited copy replaces the working copy's group.
        EXPECT_EQ(shown->GetWorkingCopy().GetCustomGroup(1).front(), 480000);
        // Hands over the limits and band A's range: {lowA, highA, highA, highA, lowA, highA}.
        shown->m_wndButtonBandLimits->click();
        // Cancel discards the working copy, including the group edit already taken into it.
        shown->cancelPB->click();
    });
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_store.GetEntries(), before);
    ASSERT_EQ(dialog->bandLimitRuns.size(), 1);
    EXPECT_EQ(dialog->bandLimitRuns[0], (QList<int>{m_lowA, m_highA, m_highA, m_highA, m_lowA, m_highA}));
    EXPECT_EQ(dialog->bandLimitNames, QStringList{"A"});

    // Without limits the button does nothing.
    m_store.SetString(QStringLiteral("BANDLIMITS"), -1, QString());
    dialog = Make(true);
    // This handler presses neither OK nor Cancel; only the empty record matters here.
    Run(dialog.get(), [](RecordingBoxDlg* shown) { shown->m_wndButtonBandLimits->click(); });
    EXPECT_TRUE(dialog->bandLimitRuns.isEmpty());
}

TEST_F(BoxDialog, ABandChangeAsksBeforeItResetsTheCustomGroups)
{
    m_store.SetCustomGroup(4, std::vector<int>(60, 480000));
    auto dialog = Make(false);
    Run(dialog.get(), [&](RecordingBoxDlg* shown) {
        // Answers are consumed in order: No for the first band change, Yes for the second.
        m_prompt.PushButton(QMessageBox::No);
        m_prompt.PushButton(QMessageBox::Yes);
        QComboBox* bands = shown->m_wndComboBand;
        // setCurrentIndex fires the change handler at once, so the question is asked before the
        // next line runs.
        bands->setCurrentIndex(bands->findText(QStringLiteral("B")));
        // No: the old band comes back and nothing changed.
        EXPECT_EQ(bands->currentText(), QStringLiteral("A"));
        EXPECT_EQ(shown->GetWorkingCopy().GetFreqBand(), QStringLiteral("A"));
        EXPECT_EQ(shown->GetWorkingCopy().GetCustomGroup(4).front(), 480000);
        // Chosen again, asked again.
        bands->setCurrentIndex(bands->findText(QStringLiteral("B")));
        EXPECT_EQ(bands->currentText(), QStringLiteral("B"));
        shown->okPB->click();
    });
    // The first recorded line is the box dialog being shown. It is followed by one question per
    // band change.
    EXPECT_EQ(AskedLines(m_prompt), (QStringList{"dialog KT7 Properties", BandChangeQuestion, BandChangeQuestion}));
    EXPECT_EQ(m_store.GetFreqBand(), QStringLiteral("B"));
    // Saying Yes resets every group to 60 entries at band B's lowest frequency.
    for (int group = 1; group <= 6; ++group)
        EXPECT_EQ(m_store.GetCustomGroup(group), std::vector<int>(60, m_lowB)) << group;
    int limits[4] = {};
    ASSERT_TRUE(m_store.GetBandLimits(limits));
    // The limits are reset too, to {lowB, highB, highB, highB}.
    EXPECT_EQ(QList<int>({limits[0], limits[1], limits[2], limits[3]}), QList<int>({m_lowB, m_highB, m_highB, m_highB}));

    // Groups that hold only the new band's lowest frequency (or nothing) ask nothing.
    for (int group = 1; group <= 5; ++group)
        m_store.SetCustomGroup(group, std::vector<int>(60, m_lowA));
    // Group 6 is emptied, so it holds nothing at all.
    m_store.SetString(QStringLiteral("CUSTOM_GROUP_C6"), -1, QString());
    dialog = Make(false);
    Run(dialog.get(), [](RecordingBoxDlg* shown) {
        shown->m_wndComboBand->setCurrentIndex(shown->m_wndComboBand->findText(QStringLiteral("A")));
        shown->okPB->click();
    });
    EXPECT_TRUE(m_prompt.AllAnswered());
    EXPECT_EQ(m_store.GetFreqBand(), QStringLiteral("A"));
    // The empty group is filled with the new band's lowest frequency after the change.
    EXPECT_EQ(m_store.GetCustomGroup(6), std::vector<int>(60, m_lowA));
}

TEST_F(BoxDialog, OfflineInDesignModeAsksAndCancelStays)
{
    const QString offline = QStringLiteral(
        "KT7 Properties: You have not specified a hardware ID for this device. This device will be disabled when "
        "you go into Live Mode.  Choose OK to continue, or Cancel to go back and specify a hardware ID for this "
        "device.");
    auto dialog = Make(false);
    Run(dialog.get(), [&](RecordingBoxDlg* shown) {
        // The Cancel answer goes to the first OK and the Ok answer to the second.
        m_prompt.PushButton(QMessageBox::Cancel);
        m_prompt.PushButton(QMessageBox::Ok);
        shown->m_wndComboHardwareId->setCurrentIndex(0);
        // Pressing OK with Offline selected asks first. Cancel keeps the dialog open with the id
        // unchanged.
        shown->okPB->click();
        EXPECT_EQ(shown->result(), QDialog::Rejected);
        EXPECT_EQ(m_store.GetHardwareId(), 9);
        shown->okPB->click();
    });
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // mid(1) skips the line recording the box dialog itself.
    EXPECT_EQ(AskedLines(m_prompt).mid(1), (QStringList{offline, offline}));
    EXPECT_EQ(m_store.GetHardwareId(), -1);
}

TEST_F(BoxDialog, WithoutEditingNothingChanges)
{
    // With editing off, both modes behave the same way.
    for (bool live : {true, false}) {
        auto dialog = Make(live, false);
        const auto before = m_store.GetEntries();
        Run(dialog.get(), [](RecordingBoxDlg* shown) {
            for (QWidget* control : std::initializer_list<QWidget*>{
                     shown->m_wndComboBand, shown->m_wndComboHardwareId, shown->m_wndComboChannels,
                     shown->m_wndButtonCustomGroups, shown->m_wndButtonIPAddress})
                EXPECT_FALSE(control->isEnabled());
            // The band-limit button stays enabled even when editing is off.
            EXPECT_TRUE(shown->m_wndButtonBandLimits->isEnabled());
            // Offline is chosen, yet OK writes nothing: the entries match the snapshot.
            shown->m_wndComboHardwareId->setCurrentIndex(0);
            shown->okPB->click();
        });
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(m_store.GetEntries(), before);
    }
    auto dialog = Make(true);
    // Help goes through the prompt service, which records the URL it is asked to open.
    Run(dialog.get(), [](RecordingBoxDlg* shown) { shown->helpPB->click(); });
    ASSERT_EQ(m_prompt.openedUrls.size(), 1);
    EXPECT_TRUE(m_prompt.openedUrls[0].toString().endsWith(QStringLiteral("kt7_receivers/editing_kt7_properties.htm")));
}
