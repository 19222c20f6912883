/*
 * Lets the user pick one band from the list set by SetBands, a group of that band and a starting
 * channel, then gives every in-use receiver of that band on every hub consecutive channels of that
 * group. The band box is filled once in InitDialog; the group and channel boxes are refilled
 * whenever the band or group selection changes, so the channel list always matches the chosen
 * group. OnOK walks the hubs in order of their hub id text, reprograms each matching receiver
 * while keeping its name, squelch and lock, and reports how many were set.
 */
#include "CConfigureMultiDialog.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "IBandManager.h"
#include "ZarvoPrompt.h"

#include <QtGlobal>

#include <algorithm>

namespace
{
// Refills a combo box with texts, keeping its index within the new count.
void Refill(QComboBox* box, const QStringList& texts)
{
    // Keeps the old index clamped to the new range: index 5 with three new texts becomes 2, and
    // index -1 becomes 0. An empty list leaves the box with no selection.
    const int previous = box->currentIndex();
    box->clear();
    box->addItems(texts);
    if (!texts.isEmpty())
        box->setCurrentIndex(qBound(0, previous, int(texts.size()) - 1));
}
}

CConfigureMultiDialog::CConfigureMultiDialog(QWidget* parent)
    : CHubDialogBase(parent, HelpTopic)
{
    setupUi(this);
    ConnectButtons(okPB, cancelPB, helpPB);
    connect(m_cbBand, &QComboBox::activated, this, &CConfigureMultiDialog::OnSelchangeMultiBand);
    connect(m_cbGroup, &QComboBox::activated, this, &CConfigureMultiDialog::OnSelchangeMultiGroup);
}

CConfigureMultiDialog::~CConfigureMultiDialog()
{
    // Pairs with the reference the caller handed over through SetBandManager; without a band plan
    // there is nothing to release.
    if (m_pBandManager)
        --m_pBandManager->m_nRefCount;
}

int CConfigureMultiDialog::ChosenBand() const
{
    // The band id is read from the item data, not the row, because the ids in m_bands need not run
    // 0, 1, 2…
    return m_cbBand->currentIndex() >= 0 ? m_cbBand->currentData().toInt() : -1;
}

void CConfigureMultiDialog::InitDialog()
{
    m_cbBand->clear();
    if (m_pBandManager)
        for (const int band : std::as_const(m_bands))
            m_cbBand->addItem(m_pBandManager->GetBandName(band), band);
    m_cbBand->setCurrentIndex(m_cbBand->count() > 0 ? 0 : -1);
    m_cbGroup->setCurrentIndex(-1);
    m_cbChannel->setCurrentIndex(-1);
    FillGroups();
    FillChannels();
}

void CConfigureMultiDialog::FillGroups()
{
    const int band = ChosenBand();
    // With no plan or no band chosen the empty list clears the group box.
    Refill(m_cbGroup, m_pBandManager && band >= 0 ? m_pBandManager->GetGroupNames(band) : QStringList());
}

void CConfigureMultiDialog::FillChannels()
{
    const int band = ChosenBand();
    const int group = m_cbGroup->currentIndex();
    QStringList texts;
    if (m_pBandManager && band >= 0 && group >= 0) {
        // Entries are numbered from 1, so row i of the channel box stands for channel index i in
        // OnOK.
        const int count = m_pBandManager->GetFrequencies(band, group).size();
        for (int i = 1; i <= count; ++i)
            texts.append(QString::number(i));
    }
    Refill(m_cbChannel, texts);
}

void CConfigureMultiDialog::OnSelchangeMultiBand(int)
{
    FillGroups();
    FillChannels();
}

void CConfigureMultiDialog::OnSelchangeMultiGroup(int)
{
    FillChannels();
}

void CConfigureMultiDialog::OnOK()
{
    const int band = ChosenBand();
    const int group = m_cbGroup->currentIndex();
    int channel = m_cbChannel->currentIndex();
    if (m_pBandManager && band >= 0 && group >= 0 && channel >= 0) {
        const int channelCount = m_pBandManager->GetChannelCount(band, group);
        QList<CHB440Tool*> hubs = CHB440SharedState::Instance().m_hubTools;
        // Sorting by hub id text fixes the order in which channels are handed out; hubs with equal
        // text keep their shared-state order.
        std::stable_sort(hubs.begin(), hubs.end(),
                         [](CHB440Tool* a, CHB440Tool* b) { return a->GetHubIdText() < b->GetHubIdText(); });
        int count = 0;
        bool notEnough = false;
        for (CHB440Tool* hub : std::as_const(hubs)) {
            CHB440Data* engine = hub->GetEngine();
            if (!engine)
                continue;
            for (int i = 0; i < CHB440Tool::ChannelCount; ++i) {
                if (!engine->IsInUse(i) || engine->GetBandCode(i) != band)
                    continue;
                // With 4 channels and a start at 2, the first two matching receivers get 2 and 3
                // and the third sets notEnough. The break only leaves this hub, but every later
                // match fails the same test, so nothing more is programmed.
                if (channel >= channelCount) {
                    notEnough = true;
                    break;
                }
                const CW6ChannelInfo info = hub->GetChannelInfo(i);
                hub->ProgramReceiver(i, {info.m_strName, band, group, channel, info.m_fSquelch, info.m_bLocked});
                ++count;
                ++channel;
            }
        }
        QString text = tr("Configuration Complete.  %1 receiver%2 configured.")
                           .arg(count)
                           .arg(count == 1 ? tr(" was") : tr("s were"));
        if (notEnough)
            text += tr("\n\nNot enough channels in the group to set all receivers.");
        ZarvoPrompt::Information(this, tr("Configuration Complete"), text, QMessageBox::Ok);
    }
    // The dialog closes even when some selection is missing and nothing was programmed.
    accept();
}
