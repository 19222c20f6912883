/*
 * Edits one hub: the link it is attached to, its device type (HB440 or HB220), its address, and
 * for each of eight receiver slots whether none, one or both of its paired channels are in use and
 * which band they carry. InitDialog reads the engine and the links' free addresses into
 * m_nConnection, m_nAddress, m_nDeviceType and m_shownBands. Every change handler updates one of
 * these fields and then calls UpdateControls, which rebuilds the link and address lists from them
 * and enables controls to fit the device type. OnOK writes the address, type and link to the tool,
 * then applies the in-use changes and, in design mode only, the bands.
 */
#include "CHB440Dialog.h"

#include "BandManager.h"
#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440Tool.h"
#include "IBandManager.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QAbstractButton>

#include <algorithm>

namespace
{
// Slot k pairs channel FirstChannels[k] with SecondChannels[k]; slot 0 is channels 1 and 0. Across
// the two tables each of channels 0 to 15 appears exactly once.
constexpr int FirstChannels[CHB440Dialog::SlotCount] = {1, 5, 9, 13, 3, 7, 11, 15};
constexpr int SecondChannels[CHB440Dialog::SlotCount] = {0, 4, 8, 12, 2, 6, 10, 14};
// These values also serve as the item data of the device type box.
constexpr int HB440 = 0;
constexpr int HB220 = 1;
// An HB220 can only go on a link where all four addresses are free.
constexpr int AddressCount = 4;

bool SameCandidate(const CConnectionCandidate& a, const CConnectionCandidate& b)
{
    // Two candidates match only when their name, component, hint and description are all equal.
    return a.m_strName == b.m_strName && a.m_pComponent == b.m_pComponent && a.m_strHint == b.m_strHint &&
           a.m_strDescription == b.m_strDescription;
}
}

CHB440Dialog::CHB440Dialog(CHB440Tool* tool, bool editingAllowed, QWidget* parent)
    : CHubDialogBase(parent, HelpTopic)
    , m_pTool(tool)
    , m_bEditingAllowed(editingAllowed)
{
    setupUi(this);
    ConnectButtons(okPB, cancelPB, helpPB);
    ToggleButton* const toggles[SlotCount] = {receiverAtoggle, receiverBtoggle, receiverCtoggle, receiverDtoggle,
                                              receiverEtoggle, receiverFtoggle, receiverGtoggle, receiverHtoggle};
    QComboBox* const bands[SlotCount] = {bandACO, bandBCO, bandCCO, bandDCO, bandECO, bandFCO, bandGCO, bandHCO};
    QLabel* const labels[SlotCount] = {receiverALA, receiverBLA, receiverCLA, receiverDLA,
                                       receiverELA, receiverFLA, receiverGLA, receiverHLA};
    for (int slot = 0; slot < SlotCount; ++slot) {
        m_toggles[slot] = toggles[slot];
        m_bands[slot] = bands[slot];
        m_labels[slot] = labels[slot];
        connect(toggles[slot], &ToggleButton::indexChanged, this, &CHB440Dialog::OnChangeToggle);
        connect(bands[slot], &QComboBox::activated, this, &CHB440Dialog::OnChange);
    }
    connect(m_wndComboConnection, &QComboBox::activated, this, &CHB440Dialog::OnChangeConnection);
    connect(m_wndComboDeviceType, &QComboBox::activated, this, &CHB440Dialog::OnChangeDeviceType);
    connect(m_wndComboAddress, &QComboBox::activated, this, &CHB440Dialog::OnChangeAddress);
}

int CHB440Dialog::FirstChannel(int slot)
{
    return FirstChannels[slot];
}

int CHB440Dialog::SecondChannel(int slot)
{
    return SecondChannels[slot];
}

QList<QPair<int, bool>> CHB440Dialog::InUseSteps(int f, int s, bool fInUse, bool sInUse, int choice)
{
    // Returns the ordered in-use changes that move a slot from its current state to the choice.
    // Going from Single to Dual with f = 1 and s = 0 gives 1 off, 0 on, 1 on, so the second
    // channel is always switched on before the first. A choice that matches the current state, and
    // a slot where only the second channel is in use, give an empty list and leave the slot as it
    // is.
    if (fInUse && !sInUse) {
        if (choice == Dual)
            return {{f, false}, {s, true}, {f, true}};
        if (choice == None)
            return {{f, false}};
    } else if (fInUse && sInUse) {
        if (choice == Single)
            return {{f, false}, {s, false}, {f, true}};
        if (choice == None)
            return {{f, false}, {s, false}};
    } else if (!fInUse && !sInUse) {
        if (choice == Single)
            return {{f, true}};
        if (choice == Dual)
            return {{s, true}, {f, true}};
    }
    return {};
}

bool CHB440Dialog::IsDesignMode() const
{
    IZarvoFramework* framework = m_pTool->GetFramework();
    // Counts as design mode when there is no framework or the framework is not live.
    return !framework || !framework->IsLive();
}

void CHB440Dialog::BuildCandidates()
{
    m_candidates.clear();
    // One candidate per link record, each with that link's free addresses.
    for (const CHB440Prototype::FreeAddresses& record : CHB440Prototype::ListFreeAddresses(m_pTool->GetFramework()))
        m_candidates.append({record.connection, record.addresses});
}

void CHB440Dialog::InitDialog()
{
    CHB440Data* engine = m_pTool->GetEngine();
    for (ToggleButton* toggle : m_toggles) {
        // Toggles that already have buttons are skipped, so running InitDialog again does not add
        // a second set.
        if (toggle->findChild<QAbstractButton*>())
            continue;
        toggle->AddButton(tr("None"));
        toggle->AddButton(tr("Single"));
        toggle->AddButton(tr("Dual"));
        // Narrower than push buttons are by default, so the eight rows fit the form.
        for (QAbstractButton* button : toggle->findChildren<QAbstractButton*>())
            button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 12);
    }
    // Without an engine the dialog starts as an HB440 at address 0.
    m_nDeviceType = engine ? engine->GetDeviceType() : HB440;
    m_nAddress = engine ? engine->GetAddress() : 0;
    m_nConnection = -1;

    // The hub's own address is free for itself on its own link.
    BuildCandidates();
    if (IZarvoComponent* link = m_pTool->GetLinkClient()) {
        for (int i = 0; i < m_candidates.size(); ++i) {
            if (m_candidates.at(i).connection.m_pComponent == link) {
                m_nConnection = i;
                break;
            }
        }
    }
    // The address is added once and the list re-sorted, so the address box stays in ascending
    // order.
    if (m_nConnection >= 0) {
        QList<int>& free = m_candidates[m_nConnection].freeAddresses;
        if (!free.contains(m_nAddress)) {
            free.append(m_nAddress);
            std::sort(free.begin(), free.end());
        }
    }

    for (int slot = 0; slot < SlotCount; ++slot) {
        // A slot shows Dual whenever its second channel is in use, even when the first is not, and
        // Single only when the first alone is in use.
        const bool dual = engine && engine->IsInUse(SecondChannel(slot));
        const bool single = engine && engine->IsInUse(FirstChannel(slot));
        m_toggles[slot]->setCurrentIndex(dual ? Dual : single ? Single : None);
    }

    if (IBandManager* plan = FindBandManager(m_pTool->GetFramework(), 1)) {
        const QVector<int> bands = plan->GetBandIds();
        for (int slot = 0; slot < SlotCount; ++slot) {
            QComboBox* box = m_bands[slot];
            box->clear();
            for (const int band : bands)
                box->addItem(plan->GetBandName(band), band);
            // findData gives -1 when the receiver's band is not in the plan, leaving the box
            // empty. m_shownBands records what was shown so OnOK can tell a band the user chose
            // from the one already there.
            box->setCurrentIndex(engine ? box->findData(engine->GetBandCode(FirstChannel(slot))) : -1);
            m_shownBands[slot] = box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
        }
        // The plan's reference count is lowered once the names have been read.
        --plan->m_nRefCount;
    }

    m_wndComboDeviceType->clear();
    m_wndComboDeviceType->addItem(tr("HB440"), HB440);
    m_wndComboDeviceType->addItem(tr("HB220"), HB220);

    UpdateControls();

    // Link, type, address and receiver controls can only be changed in design mode and when the
    // caller allows editing.
    const bool editable = IsDesignMode() && m_bEditingAllowed;
    m_wndComboConnection->setEnabled(editable);
    m_wndComboDeviceType->setEnabled(editable);
    m_wndComboAddress->setEnabled(editable);
    receiverGB->setEnabled(editable);
    if (editable)
        UpdateControls();
}

void CHB440Dialog::UpdateControls()
{
    const bool hb220 = m_nDeviceType == HB220;
    m_wndComboDeviceType->setCurrentIndex(m_wndComboDeviceType->findData(m_nDeviceType));

    // Links with room for this hub, and its own.
    m_wndComboConnection->clear();
    m_wndComboConnection->addItem(tr("Offline"), -1);
    const CConnectionCandidate* chosen =
        m_nConnection >= 0 && m_nConnection < m_candidates.size() ? &m_candidates.at(m_nConnection).connection : nullptr;
    int selected = 0;
    for (int i = 0; i < m_candidates.size(); ++i) {
        const Candidate& candidate = m_candidates.at(i);
        const bool own = chosen && candidate.connection.m_pComponent == chosen->m_pComponent;
        // An HB220 needs all four addresses free; an HB440 needs at least one.
        const bool room = hb220 ? candidate.freeAddresses.size() == AddressCount : !candidate.freeAddresses.isEmpty();
        if (!own && !room)
            continue;
        m_wndComboConnection->addItem(candidate.connection.m_strName, i);
        if (chosen && SameCandidate(candidate.connection, *chosen))
            selected = m_wndComboConnection->count() - 1;
    }
    m_wndComboConnection->setCurrentIndex(selected);
    // When no entry matched, Offline at row 0 stays selected and m_nConnection becomes -1.
    m_nConnection = m_wndComboConnection->itemData(selected).toInt();

    QList<int> addresses;
    // An HB220 is always at address 0; offline, any of the four addresses can be picked; on a
    // link, only its free addresses are offered.
    if (hb220)
        addresses = {0};
    else if (m_nConnection < 0)
        addresses = {0, 1, 2, 3};
    else
        addresses = m_candidates.at(m_nConnection).freeAddresses;
    m_wndComboAddress->clear();
    for (const int address : std::as_const(addresses))
        m_wndComboAddress->addItem(QString::number(address), address);
    // An address missing from the list leaves the box with no selection while m_nAddress keeps its
    // value.
    m_wndComboAddress->setCurrentIndex(m_wndComboAddress->findData(m_nAddress));

    m_wndComboAddress->setEnabled(!hb220);
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (slot > 0) {
            m_labels[slot]->setEnabled(!hb220);
            m_toggles[slot]->setEnabled(!hb220);
            if (hb220)
                m_toggles[slot]->setCurrentIndex(None);
        }
        // A band box is usable only when its slot is not None, and on an HB220 only for slot 0.
        m_bands[slot]->setEnabled(m_toggles[slot]->currentIndex() != None && (slot == 0 || !hb220));
    }
}

void CHB440Dialog::OnChangeConnection(int index)
{
    m_nConnection = m_wndComboConnection->itemData(index).toInt();
    if (m_nConnection >= 0) {
        const QList<int>& free = m_candidates.at(m_nConnection).freeAddresses;
        // Moves to the lowest free address when the current one is taken: free {1, 3} with address
        // 0 gives 1.
        if (!free.isEmpty() && !free.contains(m_nAddress))
            m_nAddress = *std::min_element(free.begin(), free.end());
    }
    UpdateControls();
}

void CHB440Dialog::OnChangeDeviceType(int index)
{
    m_nDeviceType = m_wndComboDeviceType->itemData(index).toInt();
    if (m_nDeviceType == HB220) {
        m_nAddress = 0;
        // An HB220 occupies its link alone: the same test the link list applies.
        if (m_nConnection >= 0 && m_candidates.at(m_nConnection).freeAddresses.size() != AddressCount)
            m_nConnection = -1;
    }
    UpdateControls();
}

void CHB440Dialog::OnChangeAddress(int index)
{
    m_nAddress = m_wndComboAddress->itemData(index).toInt();
    UpdateControls();
}

void CHB440Dialog::OnChangeToggle(int)
{
    UpdateControls();
}

void CHB440Dialog::OnChange(int)
{
    UpdateControls();
}

void CHB440Dialog::OnOK()
{
    IZarvoFramework* framework = m_pTool->GetFramework();
    if (framework)
        framework->SetModified(true);
    m_pTool->SetAddress(m_nAddress);
    m_pTool->SetDeviceType(m_nDeviceType);

    IZarvoComponent* self = m_pTool->GetComponentInterface();
    if (m_nConnection < 0) {
        m_pTool->DetachLink();
    } else {
        const CConnectionCandidate& candidate = m_candidates.at(m_nConnection).connection;
        // The link is connected only when it differs from the current one; the same link is left
        // untouched.
        if (candidate.m_pComponent && candidate.m_pComponent != m_pTool->GetLinkClient())
            candidate.m_pComponent->ConnectTo(self, IID_IZarvoLinkDevice, candidate.m_strHint);
    }

    CHB440Data* engine = m_pTool->GetEngine();
    if (!engine) {
        accept();
        return;
    }
    // Records which receivers were in use before the toggles apply, because the band step below
    // treats those receivers differently.
    bool wasInUse[CHB440Data::ChannelCount];
    for (int channel = 0; channel < CHB440Data::ChannelCount; ++channel)
        wasInUse[channel] = engine->IsInUse(channel);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int f = FirstChannel(slot);
        const int s = SecondChannel(slot);
        // The steps run in the order InUseSteps returns them.
        const auto steps = InUseSteps(f, s, engine->IsInUse(f), engine->IsInUse(s), m_toggles[slot]->currentIndex());
        for (const auto& [channel, inUse] : steps)
            engine->SetReceiverInUse(channel, inUse);
    }
    // The band the slot shows goes, with group and channel 0, to a receiver
    // of another band or of none. One of that band keeps its tuning, also
    // when this OK put it back in use. A receiver that stays in use keeps
    // its band unless the user chose another for the slot: the box shows the
    // first receiver's band, which is no choice for the second. In live mode
    // the receivers keep what they report.
    for (int slot = 0; slot < SlotCount && IsDesignMode(); ++slot) {
        QComboBox* box = m_bands[slot];
        if (box->currentIndex() < 0)
            continue;
        const int band = box->currentData().toInt();
        // A band counts as chosen only when it differs from the one InitDialog showed. If the box
        // still shows band 3, a receiver already in use on band 5 keeps 5, while a newly used
        // receiver with no band is set to band 3.
        const bool chosen = band != m_shownBands[slot];
        for (const int channel : {FirstChannel(slot), SecondChannel(slot)}) {
            if (!engine->IsInUse(channel))
                continue;
            const int own = engine->GetBandCode(channel);
            if (own == band || (wasInUse[channel] && own != W6Data::NoBand && !chosen))
                continue;
            // Only band, group and channel change; squelch, lock and name are carried over from
            // the engine.
            engine->ProgramReceiver(channel, band, 0, 0, engine->GetSquelch(channel), engine->IsLocked(channel),
                                    engine->GetReceiverName(channel));
        }
    }
    accept();
}
