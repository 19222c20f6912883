/*
 * Edits one receiver's name, squelch, lockout, group and channel, and changes nothing itself. The
 * caller sets the band manager, band, group and channel before the dialog runs. InitDialog then
 * fills the band label and group list from the band manager. FillChannelLists fills two parallel
 * boxes, channel numbers and frequencies, in one loop so their indexes match, and each selection
 * slot moves the other box to the same index. Changing the group refills both boxes, and the
 * getters read the widgets directly.
 */
#include "CPropDialog.h"

#include "CSignalBlocker.h"
#include "IBandManager.h"

#include <algorithm>

CPropDialog::CPropDialog(bool editingAllowed, QWidget* parent)
    : CHubDialogBase(parent, HelpTopic)
    , m_bEditingAllowed(editingAllowed)
{
    setupUi(this);
    ConnectButtons(okPB, cancelPB, helpPB);
    connect(m_wndComboChannel, &QComboBox::currentIndexChanged, this, &CPropDialog::OnSelchangeChannel);
    connect(m_wndComboFrequency, &QComboBox::currentIndexChanged, this, &CPropDialog::OnSelchangeFreq);
    connect(m_wndComboGroup, &QComboBox::currentIndexChanged, this, &CPropDialog::OnSelchangeGroup);
}

void CPropDialog::SetName(const QString& name)
{
    setWindowTitle(tr("%1: RF Channel Properties").arg(name));
    m_wndEditName->setText(name);
    m_wndEditName->selectAll();
}

void CPropDialog::SetLocked(bool locked)
{
    m_wndCheckLock->setChecked(locked);
}

void CPropDialog::SetSquelch(double squelchDb)
{
    m_wndEditSquelch->setValue(squelchDb);
}

QString CPropDialog::GetName() const
{
    return m_wndEditName->text();
}

bool CPropDialog::IsLocked() const
{
    return m_wndCheckLock->isChecked();
}

double CPropDialog::GetSquelch() const
{
    return m_wndEditSquelch->value();
}

int CPropDialog::GetGroup() const
{
    return m_wndComboGroup->currentIndex();
}

int CPropDialog::GetChannel() const
{
    return m_wndComboChannel->currentIndex();
}

void CPropDialog::InitDialog()
{
    // Signals stay blocked during setup so the selection slots don't refill or resync the lists
    // while the stored group and channel are still being applied.
    CSignalBlocker groupBlocker(m_wndComboGroup);
    CSignalBlocker channelBlocker(m_wndComboChannel);
    CSignalBlocker frequencyBlocker(m_wndComboFrequency);

    if (m_pBandManager) {
        // A band the plan does not list has no name of its own there.
        QString name = m_pBandManager->GetBandIds().contains(m_nBand) ? m_pBandManager->GetBandName(m_nBand)
                                                                     : QString();
        if (name.isEmpty())
            name = tr("Unknown");
        QVector<float> all = m_pBandManager->GetFrequencies(m_nBand, -1);
        // Sorting all frequencies of the band (group -1) gives the range's ends. Adding 0.001
        // before truncating keeps a value stored as 479.9999 from showing as 479 instead of 480.
        std::sort(all.begin(), all.end());
        const int low = all.isEmpty() ? 0 : int(all.first() + 0.001);
        const int high = all.isEmpty() ? 0 : int(all.last() + 0.001);
        m_wndLabelBand->setText(tr("%1 (%2 - %3 MHz)").arg(name).arg(low).arg(high));

        m_wndComboGroup->clear();
        m_wndComboGroup->addItems(m_pBandManager->GetGroupNames(m_nBand));
        // The group must be selected before FillChannelLists runs, because that method reads the
        // group box's current index.
        m_wndComboGroup->setCurrentIndex(m_nGroup);
    }
    // With no band manager the group box is never filled and both channel lists stay empty.
    FillChannelLists();
    m_wndComboChannel->setCurrentIndex(m_nChannel);
    m_wndComboFrequency->setCurrentIndex(m_nChannel);

    QWidget* const editors[] = {m_wndEditName,    m_wndEditSquelch,     m_wndComboGroup,
                                m_wndComboChannel, m_wndComboFrequency, m_wndCheckLock};
    // Without editing rights every editor is disabled, so the dialog only shows the values, though
    // OK still accepts.
    for (QWidget* editor : editors)
        editor->setEnabled(m_bEditingAllowed);
}

void CPropDialog::FillChannelLists()
{
    CSignalBlocker channelBlocker(m_wndComboChannel);
    CSignalBlocker frequencyBlocker(m_wndComboFrequency);
    m_wndComboChannel->clear();
    m_wndComboFrequency->clear();
    if (!m_pBandManager)
        return;
    const int group = m_wndComboGroup->currentIndex();
    const QVector<float> frequencies = m_pBandManager->GetFrequencies(m_nBand, group);
    const QStringList numbers = m_pBandManager->GetChannelNumbers(m_nBand, group);
    for (int i = 0; i < frequencies.size(); ++i) {
        // value(i) yields an empty text when the number list is shorter than the frequency list,
        // so both boxes always get the same count.
        m_wndComboChannel->addItem(numbers.value(i));
        // Frequencies show three decimals, so 482.05 appears as "482.050".
        m_wndComboFrequency->addItem(QString::number(frequencies.at(i), 'f', 3));
    }
    // A refilled list selects its first entry, or nothing (-1) when the group has no frequencies.
    m_wndComboChannel->setCurrentIndex(frequencies.isEmpty() ? -1 : 0);
    m_wndComboFrequency->setCurrentIndex(frequencies.isEmpty() ? -1 : 0);
}

void CPropDialog::OnSelchangeGroup(int)
{
    FillChannelLists();
}

void CPropDialog::OnSelchangeChannel(int index)
{
    CSignalBlocker blocker(m_wndComboFrequency);
    // Blocking stops the frequency box's own change signal from calling OnSelchangeFreq back and
    // looping between the two boxes.
    m_wndComboFrequency->setCurrentIndex(index);
}

void CPropDialog::OnSelchangeFreq(int index)
{
    CSignalBlocker blocker(m_wndComboChannel);
    m_wndComboChannel->setCurrentIndex(index);
}

// Nothing is validated or written here; the caller reads the getters after the accepted run.
void CPropDialog::OnOK()
{
    accept();
}
