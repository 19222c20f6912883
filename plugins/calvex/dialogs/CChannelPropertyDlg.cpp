/*
 * Edits one RF channel of a KT7 receiver, writing straight into the caller's store. The
 * constructor wires the signals, runs InitDialog to fill every control from the store, then widens
 * lists to fit their entries. InitDialog records each control's shown value in m_shown. OnOK
 * writes only the controls whose value differs both from that record and from the store. The
 * group, channel and frequency lists drive each other through FillChannelList and
 * SelectChannelFrequency under signal blockers. Frequencies outside the receiver's band limits are
 * left out of both the frequency and the channel lists.
 */
#include "CChannelPropertyDlg.h"

#include "BandManager.h"
#include "CCalvexPropertyStore.h"
#include "CSignalBlocker.h"
#include "CalvexDialogLists.h"
#include "IBandManager.h"
#include "ZarvoHelpClient.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace
{
// What the store's readers answer for a value they do not know.
constexpr int UnknownSquelch = 0xFFFFFF;
constexpr int UnknownGain = 0xFFFFFF;
// NoChange is the data of the "No Change" entry in the gain, power, trim and battery lists.
constexpr int NoChange = 65535;
// A known squelch is limited to -10 through 10.
constexpr int MinSquelch = -10;
constexpr int MaxSquelch = 10;
// An unknown squelch shows as an empty box one step below the range: the
// box holds a number only once the user has chosen one.
constexpr int SquelchShownUnknown = MinSquelch - 1;

// The values 0, 1 and -1 map to unchecked, checked and partly checked; any other value leaves the
// box as it is.
void SetCheckValue(QCheckBox* box, int value)
{
    if (value == 0)
        box->setCheckState(Qt::Unchecked);
    else if (value == 1)
        box->setCheckState(Qt::Checked);
    else if (value == -1)
        box->setCheckState(Qt::PartiallyChecked);
}

// The inverse of SetCheckValue: a partly checked box reads as -1.
int CheckValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return -1;
    }
}

// Three digits each side of the point, zero-padded: 470025 gives "470.025" and 95000 gives
// "095.000".
QString FrequencyText(int kHz)
{
    return QString::asprintf("%03d.%03d", kHz / 1000, kHz % 1000);
}
}

CChannelPropertyDlg::CChannelPropertyDlg(IBandManager* bands, CCalvexPropertyStore* store, int channel, bool live,
                                         bool editingAllowed, QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pBands(bands)
    , m_pStore(store)
    , m_nChannel(channel)
    , m_bLive(live)
    , m_bEditingAllowed(editingAllowed)
{
    setupUi(this);
    SetDeviceDialogLook(true);
    // InitDialog lowers the minimum by one when the stored squelch is unknown.
    m_wndEditSquelch->setRange(MinSquelch, MaxSquelch);
    m_wndEditSquelch->setSingleStep(1);

    connect(okPB, &QPushButton::clicked, this, &CChannelPropertyDlg::OnOK);
    connect(cancelPB, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_wndComboGroup, qOverload<int>(&QComboBox::activated), this,
            &CChannelPropertyDlg::OnSelchangeComboGroup);
    connect(m_wndComboChannel, qOverload<int>(&QComboBox::activated), this,
            &CChannelPropertyDlg::OnSelchangeComboChannel);
    connect(m_wndComboFrequency, qOverload<int>(&QComboBox::activated), this,
            &CChannelPropertyDlg::OnSelchangeComboFrequency);
    // Every change of a three-state box: going from partly checked to checked
    // is none of its toggles.
    connect(m_wndCheckFrontPanelLockout, &QCheckBox::stateChanged, this,
            &CChannelPropertyDlg::OnClickedCheckFrontPanelLockout);
    connect(m_wndCheckMute, &QCheckBox::stateChanged, this, &CChannelPropertyDlg::OnClickedCheckMute);
    connect(m_wndCheckSyncCustomGroups, &QCheckBox::stateChanged, this,
            &CChannelPropertyDlg::OnClickedCheckSyncCustomGroups);
    connect(helpPB, &QPushButton::clicked, this, &CChannelPropertyDlg::OnClickedButtonHelp);

    // InitDialog runs first so the lists already hold their entries when they are measured.
    InitDialog();
    FitListsToEntries();
}

void CChannelPropertyDlg::FitListsToEntries()
{
    QList<QComboBox*> lists = findChildren<QComboBox*>();
    // Lists are handled left to right, so a list pushed right by an earlier one is measured at its
    // new place.
    std::sort(lists.begin(), lists.end(), [](const QComboBox* a, const QComboBox* b) { return a->x() < b->x(); });
    for (QComboBox* list : std::as_const(lists)) {
        // The policy only measures: kept, it would shrink the list to its
        // entries, now and whenever they change.
        const QComboBox::SizeAdjustPolicy policy = list->sizeAdjustPolicy();
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The shortfall in width: a hint of 140 with a width of 100 gives 40.
        const int grow = list->sizeHint().width() - list->width();
        list->setSizeAdjustPolicy(policy);
        if (grow <= 0)
            continue;
        const QRect row = list->geometry();
        // Only siblings starting at or right of the list's right edge and overlapping its rows
        // vertically are shifted, which keeps controls in other rows in place.
        for (QWidget* other : list->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != list && other->x() >= row.right() && other->y() <= row.bottom()
                && other->geometry().bottom() >= row.top())
                other->move(other->x() + grow, other->y());
        list->resize(row.width() + grow, row.height());
    }

    // Frames as wide as their widest row, the buttons kept at the right edge.
    constexpr int FrameMargin = 6;
    const QList<QGroupBox*> frames = {groupBox, groupBox_2};
    int grow = 0;
    // The widest overhang of a child plus a 6 px margin: a child at x 200, 150 wide, in a 340-wide
    // frame needs 200 + 150 + 6 - 340 = 16 more.
    for (QGroupBox* frame : frames)
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            grow = std::max(grow, child->x() + child->width() + FrameMargin - frame->width());
    if (grow <= 0)
        return;
    // Both frames grow by the same amount, the buttons shift by it, and the dialog's fixed width
    // grows to match.
    for (QGroupBox* frame : frames)
        frame->resize(frame->width() + grow, frame->height());
    for (QPushButton* button : {okPB, cancelPB, helpPB})
        button->move(button->x() + grow, button->y());
    setFixedWidth(width() + grow);
}

// Fills every control from the store; running it again fills them the same way.
void CChannelPropertyDlg::InitDialog()
{
    CSignalBlocker blockGroup(m_wndComboGroup);
    CSignalBlocker blockChannel(m_wndComboChannel);
    CSignalBlocker blockFrequency(m_wndComboFrequency);
    const CCalvexPropertyStore& store = *m_pStore;
    const int channel = m_nChannel;

    // The name is trimmed and limited to 12 characters, and the window title uses the trimmed
    // name.
    const QString name = store.GetChanName(channel).trimmed();
    m_wndEditName->setMaxLength(12);
    m_wndEditName->setText(name);
    m_wndEditName->selectAll();
    m_wndEditName->setFocus();
    setWindowTitle(tr("%1: RF Channel Properties").arg(name));

    const int squelch = store.GetSquelch(channel);
    const bool squelchKnown = squelch != UnknownSquelch;
    // An unknown squelch gives a range of -11 to 10 with value -11. The special text " " then
    // shows that minimum as an empty box. A known 3 gives a range of -10 to 10 and no special
    // text.
    m_wndEditSquelch->setRange(squelchKnown ? MinSquelch : SquelchShownUnknown, MaxSquelch);
    m_wndEditSquelch->setSpecialValueText(squelchKnown ? QString() : QStringLiteral(" "));
    m_wndEditSquelch->setValue(squelchKnown ? squelch : SquelchShownUnknown);

    const QString band = store.GetFreqBand();
    m_nBandIndex = m_pBands ? m_pBands->FindBand(band) : -1;
    QString description;
    if (m_nBandIndex != -1) {
        description = m_pBands->GetBandDescription(m_nBandIndex);
        // The label spans the first and last frequency over all groups (-1), in whole MHz; adding
        // 0.001 lets a float such as 469.9999 read as 470.
        const QVector<float> all = m_pBands->GetFrequencies(m_nBandIndex, -1);
        if (all.isEmpty()) {
            m_wndLabelBand->setText(band);
        } else {
            const auto wholeMHz = [](float mhz) { return static_cast<int>(double(mhz) + 0.001); };
            m_wndLabelBand->setText(
                tr("%1 (%2 - %3 MHz)").arg(band).arg(wholeMHz(all.first())).arg(wholeMHz(all.last())));
        }
    } else {
        m_wndLabelBand->setText(tr("Unknown"));
    }

    const int groupCode = store.GetGroup(channel);
    // A group index is looked up only when both the band and the stored group code are known.
    const int groupIndex =
        m_nBandIndex != -1 && groupCode != -1 ? m_pBands->FindGroupByCode(m_nBandIndex, groupCode) : -1;

    m_wndComboGroup->clear();
    m_wndComboChannel->clear();
    m_wndComboFrequency->clear();
    m_wndComboGroup->setEnabled(m_nBandIndex != -1);
    if (m_nBandIndex == -1) {
        m_wndComboGroup->addItem(QStringLiteral("--"), -1);
        m_wndComboGroup->setCurrentIndex(0);
    } else {
        // The "--" entry carries 0, which OnOK treats as no frequency.
        m_wndComboFrequency->addItem(QStringLiteral("--"), 0);
        m_wndComboFrequency->setCurrentIndex(0);
        // The limits are read before filtering; without them every frequency of the band is
        // listed.
        m_bHasBandLimits = store.GetBandLimits(m_bandLimits);
        for (float mhz : m_pBands->GetFrequencies(m_nBandIndex, -1)) {
            const int kHz = BandManager::MHzToKHz(mhz);
            if (IsInsideBandLimits(kHz))
                m_wndComboFrequency->addItem(FrequencyText(kHz), kHz);
        }
        SelectDatum(m_wndComboFrequency, store.GetFrequency(channel));

        // Group entries carry their index in the band plan, not their code; OnOK maps the index
        // back through GetGroupCode.
        m_wndComboGroup->addItem(QStringLiteral("--"), -1);
        const QStringList groups = m_pBands->GetGroupNames(m_nBandIndex);
        for (int i = 0; i < groups.size(); ++i)
            m_wndComboGroup->addItem(groups.at(i), i);
        m_wndComboGroup->setCurrentIndex(0);
        SelectDatum(m_wndComboGroup, groupIndex);

        const int channelCode = store.GetChannel(channel);
        const int channelIndex = groupIndex != -1 && channelCode != -1
            ? m_pBands->FindChannelByCode(m_nBandIndex, groupIndex, channelCode)
            : -1;
        // Runs after the group is chosen, since it reads the group list to know which channels to
        // list.
        FillChannelList(channelIndex);
    }

    SetCheckValue(m_wndCheckFrontPanelLockout, store.GetFrontPanelLock(channel));
    const int mute = store.GetMute(channel);
    SetCheckValue(m_wndCheckMute, mute);

    m_wndComboGain->clear();
    if (store.GetTxIrGain(channel) == UnknownGain)
        m_wndComboGain->addItem(tr("Unknown"), UnknownGain);
    m_wndComboGain->addItem(tr("No Change"), NoChange);
    for (int gain = -10; gain <= 20; ++gain)
        m_wndComboGain->addItem(QString::number(gain), gain);
    ShowDatum(m_wndComboGain, store.GetTxIrGain(channel));

    m_wndComboAudioGain->clear();
    const int audioGain = store.GetAudioGain(channel);
    if (audioGain == -1)
        m_wndComboAudioGain->addItem(tr("Unknown"), -1);
    // Entries read as negative dB but carry the step: "-5" stores 5.
    for (int step = 0; step <= 32; ++step)
        m_wndComboAudioGain->addItem(QString::number(-step), step);
    ShowDatum(m_wndComboAudioGain, audioGain);
    // Audio gain starts enabled when mute is 0 or unknown (-1).
    m_wndComboAudioGain->setEnabled(mute <= 0);

    m_wndComboPower->clear();
    const int power = store.GetTxIrPower(channel);
    if (power == -1)
        m_wndComboPower->addItem(tr("Unknown"), -1);
    m_wndComboPower->addItem(tr("No Change"), NoChange);
    m_wndComboPower->addItem(tr("Normal"), 0);
    m_wndComboPower->addItem(tr("High"), 1);
    ShowDatum(m_wndComboPower, power);
    // Bands whose description carries a "P" have no power choice.
    m_wndComboPower->setEnabled(!description.contains(QLatin1Char('P'), Qt::CaseSensitive));

    m_wndComboTrim->clear();
    m_wndComboTrim->addItem(tr("No Change"), NoChange);
    m_wndComboTrim->addItem(tr("-10 dB"), -10);
    m_wndComboTrim->addItem(tr("0 dB"), 0);
    m_wndComboTrim->addItem(tr("+15 dB"), 15);
    // A value the list lacks (a receiver set to "NONE", or one not
    // reported) shows as no entry: nothing is chosen for the user.
    ShowDatum(m_wndComboTrim, store.GetTxIrTrim(channel));

    SetCheckValue(m_wndCheckSyncCustomGroups, store.GetTxIrCustomGps(channel));

    m_wndComboLock->clear();
    // Here "No Change" carries 4 rather than NoChange.
    m_wndComboLock->addItem(tr("No Change"), 4);
    m_wndComboLock->addItem(tr("Unlock"), 0);
    m_wndComboLock->addItem(tr("Frequency"), 1);
    m_wndComboLock->addItem(tr("Power"), 2);
    m_wndComboLock->addItem(tr("Frequency & Power"), 3);
    ShowDatum(m_wndComboLock, store.GetTxIrLock(channel));

    m_wndComboBatType->clear();
    m_wndComboBatType->addItem(tr("No Change"), NoChange);
    m_wndComboBatType->addItem(tr("Alkaline"), 0);
    m_wndComboBatType->addItem(tr("Lithium"), 1);
    m_wndComboBatType->addItem(tr("NiMH"), 2);
    ShowDatum(m_wndComboBatType, store.GetTxIrBatType(channel));

    // The snapshot taken after filling is the baseline OnOK compares against. Without editing
    // rights, every listed control is also disabled.
    m_shown.clear();
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_wndEditName, m_wndEditSquelch, m_wndComboGroup, m_wndComboChannel, m_wndComboFrequency,
             m_wndComboAudioGain, m_wndCheckMute, m_wndCheckFrontPanelLockout, m_wndComboGain, m_wndComboPower,
             m_wndComboTrim, m_wndCheckSyncCustomGroups, m_wndComboLock, m_wndComboBatType}) {
        m_shown.insert(control, ShownValue(control));
        if (!m_bEditingAllowed)
            control->setEnabled(false);
    }
}

// A check box reads as its state, and a list with no current entry reads as an empty QVariant. So
// a list showing no value counts as unchanged until the user picks an entry.
QVariant CChannelPropertyDlg::ShownValue(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return int(check->checkState());
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    return QVariant();
}

bool CChannelPropertyDlg::IsChanged(const QWidget* control) const
{
    return ShownValue(control) != m_shown.value(control);
}

// A frequency is usable within [F1, F4] but not strictly between F2 and F3. With {470000, 600000,
// 610000, 698000}, 600000 is usable while 605000 and 700000 are not.
bool CChannelPropertyDlg::IsInsideBandLimits(int kHz) const
{
    if (!m_bHasBandLimits)
        return true;
    return kHz >= m_bandLimits[0] && kHz <= m_bandLimits[3] && !(kHz > m_bandLimits[1] && kHz < m_bandLimits[2]);
}

// Rebuilds the channel list for the current group from "--" (-1) plus the group's channels that
// lie inside the limits, each carrying its index. selected picks an index, the first listed
// channel is taken when it is not listed, and the frequency list then follows the channel.
void CChannelPropertyDlg::FillChannelList(int selected)
{
    m_wndComboChannel->clear();
    m_wndComboChannel->addItem(QStringLiteral("--"), -1);
    m_wndComboChannel->setCurrentIndex(0);
    const int group = SelectedDatum(m_wndComboGroup, -1);
    if (group == -1)
        return;
    const QStringList numbers = m_pBands->GetChannelNumbers(m_nBandIndex, group);
    const QVector<float> frequencies = m_pBands->GetFrequencies(m_nBandIndex, group);
    // The shorter of the two lists sets the count, so each index is valid in both.
    const int count = std::min<int>(numbers.size(), frequencies.size());
    for (int i = 0; i < count; ++i) {
        const double mhz = std::min(double(frequencies.at(i)), 1000000.0);
        // Rounds half away from zero: 470.0249 MHz gives 470024.9 + 0.5, truncated to 470025.
        const int kHz = (mhz < 0 ? -1 : 1) * static_cast<int>(std::fabs(mhz) * 1000.0 + 0.5);
        if (!IsInsideBandLimits(kHz))
            continue;
        m_wndComboChannel->addItem(numbers.at(i), i);
        if (i == selected)
            m_wndComboChannel->setCurrentIndex(m_wndComboChannel->count() - 1);
    }
    // Index 0 is "--", so when the selected channel was left out the first real channel is taken
    // instead.
    if (m_wndComboChannel->currentIndex() <= 0 && m_wndComboChannel->count() > 1)
        m_wndComboChannel->setCurrentIndex(1);
    SelectChannelFrequency();
}

void CChannelPropertyDlg::SelectChannelFrequency()
{
    const int channel = SelectedDatum(m_wndComboChannel, -1);
    // With no channel chosen, the frequency list keeps its current entry.
    if (channel < 0)
        return;
    const int group = SelectedDatum(m_wndComboGroup, -1);
    try {
        const int kHz = BandManager::MHzToKHz(m_pBands->GetFrequency(m_nBandIndex, group, channel));
        SelectDatum(m_wndComboFrequency, kHz);
    } catch (const BandManagerException&) {
        // A channel the plan cannot place keeps the frequency shown.
    }
}

void CChannelPropertyDlg::OnSelchangeComboGroup()
{
    CSignalBlocker blockGroup(m_wndComboGroup);
    CSignalBlocker blockChannel(m_wndComboChannel);
    CSignalBlocker blockFrequency(m_wndComboFrequency);
    // A newly picked group starts at its channel index 0, or at its first listed channel when
    // index 0 lies outside the limits.
    FillChannelList(0);
}

void CChannelPropertyDlg::OnSelchangeComboChannel()
{
    CSignalBlocker blockGroup(m_wndComboGroup);
    CSignalBlocker blockChannel(m_wndComboChannel);
    CSignalBlocker blockFrequency(m_wndComboFrequency);
    SelectChannelFrequency();
}

// A frequency picked directly belongs to no group and channel.
void CChannelPropertyDlg::OnSelchangeComboFrequency()
{
    CSignalBlocker blockGroup(m_wndComboGroup);
    CSignalBlocker blockChannel(m_wndComboChannel);
    CSignalBlocker blockFrequency(m_wndComboFrequency);
    // With the group at "--", FillChannelList leaves only "--" in the channel list. OnOK then sees
    // group -1 and writes the frequency alone.
    m_wndComboGroup->setCurrentIndex(0);
    FillChannelList(-1);
}

void CChannelPropertyDlg::OnClickedCheckFrontPanelLockout() {}

void CChannelPropertyDlg::OnClickedCheckMute()
{
    m_wndComboAudioGain->setEnabled(m_wndCheckMute->checkState() == Qt::Unchecked);
}

void CChannelPropertyDlg::OnClickedCheckSyncCustomGroups() {}

void CChannelPropertyDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}

void CChannelPropertyDlg::OnOK()
{
    if (!m_bEditingAllowed) {
        accept();
        return;
    }
    CCalvexPropertyStore& store = *m_pStore;
    const int channel = m_nChannel;
    // Only what the user changed is written: a control left as shown keeps
    // the stored value, whether the list could show it or not.

    const QString name = m_wndEditName->text().trimmed();
    // Both sides are trimmed before comparing, and an emptied name is stored as a single space.
    if (IsChanged(m_wndEditName) && name != store.GetChanName(channel).trimmed())
        store.SetChanName(channel, name.isEmpty() ? QStringLiteral(" ") : name);

    if (IsChanged(m_wndEditSquelch) && m_wndEditSquelch->value() != store.GetSquelch(channel))
        store.SetSquelch(channel, m_wndEditSquelch->value());

    const int kHz = SelectedDatum(m_wndComboFrequency, 0);
    const int group = SelectedDatum(m_wndComboGroup, -1);
    const int channelIndex = SelectedDatum(m_wndComboChannel, -1);
    // Tuning is written only if one of the three lists moved. A chosen group writes its codes,
    // plus the frequency when offline, only when either code differs from the store; a group
    // without a channel writes nothing. Otherwise a changed frequency other than "--" (0) is
    // written on its own.
    const bool tuned = IsChanged(m_wndComboGroup) || IsChanged(m_wndComboChannel) || IsChanged(m_wndComboFrequency);
    if (tuned && group != -1) {
        if (channelIndex != -1) {
            const int groupCode = m_pBands->GetGroupCode(m_nBandIndex, group);
            const int channelCode = m_pBands->GetChannelCode(m_nBandIndex, group, channelIndex);
            if (groupCode != store.GetGroup(channel) || channelCode != store.GetChannel(channel)) {
                // Live, the receiver tunes itself to the channel it is given.
                if (!m_bLive)
                    store.SetFrequency(channel, kHz);
                store.SetGroupChan(channel, groupCode, channelCode);
            }
        }
    } else if (tuned && kHz != 0 && kHz != store.GetFrequency(channel)) {
        store.SetFrequency(channel, kHz);
    }

    const auto storeCheck = [this](QCheckBox* box, int stored, const auto& write) {
        // A box is written only when it moved from its shown state and its value differs from the
        // store.
        if (IsChanged(box) && CheckValue(box) != stored)
            write(CheckValue(box));
    };
    storeCheck(m_wndCheckFrontPanelLockout, store.GetFrontPanelLock(channel),
               [&](int v) { store.SetFrontPanelLock(channel, v); });
    storeCheck(m_wndCheckMute, store.GetMute(channel), [&](int v) { store.SetMute(channel, v); });

    const auto storeDatum = [this](QComboBox* combo, int stored, const auto& write) {
        // The stored value is passed as SelectedDatum's default. Picking "No Change" writes
        // NoChange itself: a stored gain of 5 becomes 65535.
        const int datum = SelectedDatum(combo, stored);
        if (IsChanged(combo) && datum != stored)
            write(datum);
    };
    storeDatum(m_wndComboGain, store.GetTxIrGain(channel), [&](int v) { store.SetTxIrGain(channel, v); });
    storeDatum(m_wndComboAudioGain, store.GetAudioGain(channel), [&](int v) { store.SetAudioGain(channel, v); });
    storeDatum(m_wndComboPower, store.GetTxIrPower(channel), [&](int v) { store.SetTxIrPower(channel, v); });
    storeDatum(m_wndComboTrim, store.GetTxIrTrim(channel), [&](int v) { store.SetTxIrTrim(channel, v); });
    storeDatum(m_wndComboBatType, store.GetTxIrBatType(channel), [&](int v) { store.SetTxIrBatType(channel, v); });

    storeCheck(m_wndCheckSyncCustomGroups, store.GetTxIrCustomGps(channel),
               [&](int v) { store.SetTxIrCustomGps(channel, v); });
    // The lock list's "No Change" writes 4.
    storeDatum(m_wndComboLock, store.GetTxIrLock(channel), [&](int v) { store.SetTxIrLock(channel, v); });

    // The dialog closes without further checks once the changed values are written.
    accept();
}
