/*
 * Edits the receiver-wide KT7 settings through a working copy. The constructor builds the controls
 * and grid in code. InitDialog copies the caller's store into m_working and fills the band,
 * hardware-id and channel lists from it. OnOK runs Commit, which writes the lists into the copy
 * and then the copy over the caller's store. Until then, band changes, custom groups and IP
 * settings change only m_working; band limits are only shown. Live mode and the editing flag
 * decide which controls are enabled. The UniqueConnection flags keep a second InitDialog run from
 * connecting any slot twice.
 */
#include "CBoxPropertyDlg.h"

#include "CBandLimitDlg.h"
#include "CCustomGroupsDlg.h"
#include "CIPAddressDlg.h"
#include "CSignalBlocker.h"
#include "CalvexDialogLists.h"
#include "IBandManager.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace
{
// Custom groups are numbered 1 to 6, and a band change refills each with 60 slots.
constexpr int CustomGroups = 6;
constexpr int CustomGroupSlots = 60;

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}

CBoxPropertyDlg::CBoxPropertyDlg(IBandManager* bands, CCalvexPropertyStore* store, const QSet<int>* freeIds,
                                 bool live, bool editingAllowed, QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pBands(bands)
    , m_pStore(store)
    , m_pFreeIds(freeIds)
    , m_bLive(live)
    , m_bEditingAllowed(editingAllowed)
{
    setWindowTitle(tr("KT7 Properties"));
    SetDeviceDialogLook(true);

    m_wndComboBand = new QComboBox(this);
    m_wndComboHardwareId = new QComboBox(this);
    m_wndComboChannels = new QComboBox(this);
    m_wndButtonBandLimits = new QPushButton(tr("Band Limits..."), this);
    m_wndButtonCustomGroups = new QPushButton(tr("Custom Groups..."), this);
    m_wndButtonIPAddress = new QPushButton(tr("IP Addressing..."), this);
    okPB = new QPushButton(tr("OK"), this);
    cancelPB = new QPushButton(tr("Cancel"), this);
    helpPB = new QPushButton(tr("Help"), this);
    helpPB->setShortcut(QKeySequence::HelpContents);
    m_wndLabelFirmware = new QLabel(this);

    // Captions sit in column 0 and controls in column 1. OK, Cancel and Help are in column 2, with
    // Help centred in row 2 by the two stretches.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(tr("Band:"), this), 0, 0);
    grid->addWidget(m_wndComboBand, 0, 1);
    grid->addWidget(Caption(tr("Hardware ID:"), this), 1, 0);
    grid->addWidget(m_wndComboHardwareId, 1, 1);
    grid->addWidget(Caption(tr("Channels:"), this), 2, 0);
    grid->addWidget(m_wndComboChannels, 2, 1);
    grid->addWidget(m_wndButtonBandLimits, 3, 1);
    grid->addWidget(m_wndButtonCustomGroups, 4, 1);
    grid->addWidget(m_wndButtonIPAddress, 5, 1);
    grid->addWidget(okPB, 0, 2);
    grid->addWidget(cancelPB, 1, 2);
    auto* help = new QVBoxLayout;
    help->addStretch();
    help->addWidget(helpPB);
    help->addStretch();
    grid->addLayout(help, 2, 2);
    grid->addWidget(m_wndLabelFirmware, 6, 1);
    // As the default button, OK is triggered by Enter.
    okPB->setDefault(true);
    okPB->setFocus();
}

void CBoxPropertyDlg::InitDialog()
{
    // The lists can be changed only offline with editing allowed; live, the band, id and channel
    // count are read only.
    const bool editable = !m_bLive && m_bEditingAllowed;
    // Everything below reads the copy; the caller's store stays untouched until Commit.
    m_working = *m_pStore;

    const QString version = m_working.GetSwVersion();
    m_wndLabelFirmware->setText(QStringLiteral("Firmware Version: ") + (version.isEmpty() ? tr("Unknown") : version));

    {
        // Filling the lists must not count as a choice of the user.
        CSignalBlocker blockBand(m_wndComboBand);
        m_wndComboBand->clear();
        if (m_pBands) {
            const QStringList names = m_pBands->GetBandNames();
            const QVector<int> ids = m_pBands->GetBandIds();
            // Bands that need a firmware upgrade are left out, and each entry carries the band's
            // id as its data.
            for (int i = 0; i < ids.size(); ++i)
                if (!m_pBands->NeedsFirmwareUpgrade(i))
                    m_wndComboBand->addItem(names.value(i), ids.at(i));
        }
        // A band the list does not offer (one that needs a firmware upgrade)
        // shows as no entry and stays the receiver's unless the user picks one.
        m_wndComboBand->setCurrentIndex(
            m_wndComboBand->findText(m_working.GetFreqBand(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_wndComboBand->setEnabled(editable);
    }

    const int ownId = m_working.GetHardwareId();
    m_wndComboHardwareId->clear();
    // Offline carries -1 and is made current first, so the list has a current entry before
    // SelectDatum looks for the receiver's id.
    m_wndComboHardwareId->addItem(tr("Offline"), -1);
    m_wndComboHardwareId->setCurrentIndex(0);
    // Ids are listed in ascending order and include only the receiver's own id and the free ones,
    // so no id another receiver uses is offered.
    for (int id = 0; id <= 255; ++id)
        if (id == ownId || (m_pFreeIds && m_pFreeIds->contains(id)))
            m_wndComboHardwareId->addItem(QString::number(id), id);
    SelectDatum(m_wndComboHardwareId, ownId);
    m_wndComboHardwareId->setEnabled(editable);

    m_wndComboChannels->clear();
    // The entries carry model names as data, and these are matched against the store's model name
    // text.
    m_wndComboChannels->addItem(tr("1 (KT-7S)"), QStringLiteral("KT7S"));
    m_wndComboChannels->addItem(tr("2 (KT-7D)"), QStringLiteral("KT7D"));
    ShowDatum(m_wndComboChannels, m_working.GetModelNameText());
    m_wndComboChannels->setEnabled(editable);

    // IP addressing needs live mode and editing rights, custom groups need only editing rights,
    // and band limits are always open since that dialog only shows them.
    m_wndButtonIPAddress->setEnabled(m_bLive && m_bEditingAllowed);
    m_wndButtonCustomGroups->setEnabled(m_bEditingAllowed);
    m_wndButtonBandLimits->setEnabled(true);

    connect(okPB, &QPushButton::clicked, this, &CBoxPropertyDlg::OnOK, Qt::UniqueConnection);
    connect(cancelPB, &QPushButton::clicked, this, &QDialog::reject, Qt::UniqueConnection);
    connect(helpPB, &QPushButton::clicked, this, &CBoxPropertyDlg::OnClickedButtonHelp, Qt::UniqueConnection);
    connect(m_wndButtonCustomGroups, &QPushButton::clicked, this, &CBoxPropertyDlg::OnClickedButtonCustomGroups,
            Qt::UniqueConnection);
    connect(m_wndButtonBandLimits, &QPushButton::clicked, this, &CBoxPropertyDlg::OnClickedButtonBandLimits,
            Qt::UniqueConnection);
    connect(m_wndButtonIPAddress, &QPushButton::clicked, this, &CBoxPropertyDlg::OnClickedButtonIPAddress,
            Qt::UniqueConnection);
    // currentIndexChanged also fires on index changes made in code, so the revert below runs this
    // slot again.
    connect(m_wndComboBand, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CBoxPropertyDlg::OnCloseupComboBand, Qt::UniqueConnection);
}

// A new band resets the custom groups and band limits to the band's range;
// the user is asked first when a group holds anything else.
void CBoxPropertyDlg::OnCloseupComboBand()
{
    const QString oldBand = m_working.GetFreqBand();
    const QString band = m_wndComboBand->currentText();
    int low = -1;
    int high = -1;
    // Nothing happens for an empty entry, a re-pick of the current band, or a band whose range the
    // plan cannot give.
    if (band.isEmpty() || band == oldBand || !FindBandRange(band, &low, &high))
        return;

    for (int group = 1; group <= CustomGroups; ++group) {
        // An empty or unreadable group holds nothing to lose.
        const std::vector<int> frequencies = m_working.GetCustomGroup(group);
        bool holdsOther = false;
        // A group counts as holding something when any slot differs from the new band's low edge.
        // With low 470000, a group of all 470000 is treated as already reset and asks nothing.
        for (int kHz : frequencies)
            holdsOther = holdsOther || kHz != low;
        if (!holdsOther)
            continue;
        // The question is asked at most once: Yes breaks out of the loop, and anything else
        // restores the list and leaves the copy unchanged.
        if (ZarvoPrompt::Question(this, tr("KT7 Properties"),
                                  tr("Changing the band of an existing receiver will reset all custom groups. "
                                     "Continue?"),
                                  QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            // Setting the old band back runs this slot again, and that call returns at once
            // because the text then equals the stored band.
            const int previous = m_wndComboBand->findText(oldBand, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (previous >= 0)
                m_wndComboBand->setCurrentIndex(previous);
            return;
        }
        break;
    }

    // Each of the six groups is refilled with 60 slots at the low edge. The limits become {low,
    // high, high, high}, so F2 = F3 leaves no gap and the whole band is usable: 470000 to 698000
    // gives {470000, 698000, 698000, 698000}.
    m_working.SetFreqBand(band);
    for (int group = 1; group <= CustomGroups; ++group)
        m_working.SetCustomGroup(group, std::vector<int>(CustomGroupSlots, low));
    const int limits[4] = {low, high, high, high};
    m_working.SetBandLimits(limits);
}

void CBoxPropertyDlg::OnOK()
{
    // Without editing rights, OK only closes and nothing is written to the caller's store.
    if (!m_bEditingAllowed) {
        accept();
        return;
    }
    if (Commit())
        accept();
}

bool CBoxPropertyDlg::Commit()
{
    // Live, the lists are disabled and none of them is written; the copy, with any sub-dialog
    // changes, still goes over the store.
    if (!m_bLive) {
        // A list without a current entry leaves the value it could not show.
        if (m_wndComboChannels->currentIndex() >= 0)
            m_working.SetModelNameText(m_wndComboChannels->currentData().toString());
        // Offline carries -1, and that is the id written when it is chosen.
        const int id = SelectedDatum(m_wndComboHardwareId, -1);
        m_working.SetHardwareId(id);
        if (m_wndComboBand->currentIndex() >= 0)
            m_working.SetFreqBand(m_wndComboBand->currentText());
        // Choosing Cancel at the prompt returns false: the dialog stays open and the caller's
        // store is not written.
        if (id == -1
            && ZarvoPrompt::Information(
                   this, tr("KT7 Properties"),
                   tr("You have not specified a hardware ID for this device. This device will be disabled when you "
                      "go into Live Mode.  Choose OK to continue, or Cancel to go back and specify a hardware ID "
                      "for this device."),
                   QMessageBox::Ok | QMessageBox::Cancel)
                != QMessageBox::Ok)
            return false;
    }
    *m_pStore = m_working;
    return true;
}

void CBoxPropertyDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}

void CBoxPropertyDlg::OnClickedButtonBandLimits()
{
    int limits[4] = {};
    const QString band = m_working.GetFreqBand();
    int low = -1;
    int high = -1;
    // Nothing opens when the copy has no limits or no band, or when the plan has no range for the
    // band.
    if (m_working.GetBandLimits(limits) && !band.isEmpty() && FindBandRange(band, &low, &high))
        EditBandLimits(limits, band, low, high);
}

void CBoxPropertyDlg::OnClickedButtonCustomGroups()
{
    // The sub-dialog edits a second copy, and m_working takes it over only on a result of 1, so
    // cancelling the sub-dialog leaves m_working as it was.
    CCalvexPropertyStore copy(m_working);
    if (EditCustomGroups(m_pBands, &copy) == 1)
        m_working = copy;
}

void CBoxPropertyDlg::OnClickedButtonIPAddress()
{
    // The same copy-then-take-over rule as for custom groups, with the result of DoModal deciding.
    CCalvexPropertyStore copy(m_working);
    CIPAddressDlg dialog(&copy, this);
    if (dialog.DoModal() == 1)
        m_working = copy;
}

bool CBoxPropertyDlg::FindBandRange(const QString& band, int* lowKHz, int* highKHz) const
{
    // Without a band manager, or for a band it does not know, the range is not found and the
    // outputs are left as they were.
    const int index = m_pBands ? m_pBands->FindBand(band) : -1;
    if (index == -1)
        return false;
    m_pBands->GetBandRange(index, lowKHz, highKHz);
    // A -1 in either output counts as no range.
    return *lowKHz != -1 && *highKHz != -1;
}

void CBoxPropertyDlg::EditBandLimits(const int limits[4], const QString& band, int lowKHz, int highKHz)
{
    // The plot may order the limits it shows; the receiver's stay as they are.
    int shown[4] = {limits[0], limits[1], limits[2], limits[3]};
    CBandLimitDlg dialog(shown, band, lowKHz, highKHz, this);
    dialog.DoModal();
}

int CBoxPropertyDlg::EditCustomGroups(IBandManager* bands, CCalvexPropertyStore* copy)
{
    // Returns the sub-dialog's DoModal result unchanged, and OnClickedButtonCustomGroups compares
    // that result with 1.
    CCustomGroupsDlg dialog(bands, copy, this);
    return dialog.DoModal();
}
