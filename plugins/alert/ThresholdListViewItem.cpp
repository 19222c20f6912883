/*
 * One row of the threshold dialog: a check box with the alert text, a unit label, and a combo box
 * holding every integer from the definition's minimum to its maximum. The check box and combo box
 * keep m_bOff and m_nThreshold up to date through their slots. Save hands both values to the
 * master. The reference taken in the constructor is dropped once, by Save, ReleaseMaster or the
 * destructor, whichever comes first.
 */
#include "ThresholdListViewItem.h"

#include "IAlertMaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

ThresholdListViewItem::ThresholdListViewItem(const CAlertDefinition& definition, IAlertMaster* master, bool off,
                                             int threshold, QWidget* parent)
    : QWidget(parent)
    , m_definition(definition)
    , m_pMaster(master)
    , m_bOff(off)
    , m_nThreshold(threshold)
    , m_pCheckBox(new QCheckBox(definition.m_strText, this))
    , m_pUnit(new QLabel(definition.m_strUnit, this))
    , m_pComboBox(new QComboBox(this))
{
    // The row's own reference, released in ReleaseMaster.
    if (m_pMaster)
        ++m_pMaster->m_nRefCount;

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pCheckBox);
    m_pUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_pUnit);
    // Index i holds the value minimum + i; for example, minimum 2 and maximum 5 give 2, 3, 4, 5,
    // with index 1 holding 3. A maximum below the minimum leaves the box empty.
    for (int value = definition.m_nMinimum; value <= definition.m_nMaximum; ++value)
        m_pComboBox->addItem(QString::number(value), value);
    m_pComboBox->setSizePolicy(QSizePolicy::Maximum, m_pComboBox->sizePolicy().verticalPolicy());
    layout->addWidget(m_pComboBox);
    // With only one value there is nothing to choose, so only the check box shows.
    if (definition.m_nMinimum == definition.m_nMaximum) {
        m_pUnit->hide();
        m_pComboBox->hide();
    }

    m_pCheckBox->setChecked(!off);
    // Threshold 4 with minimum 2 selects index 2. The slots are connected afterwards, so this
    // setup leaves the constructor's values untouched.
    m_pComboBox->setCurrentIndex(threshold - definition.m_nMinimum);
    connect(m_pCheckBox, &QCheckBox::toggled, this, &ThresholdListViewItem::slotCheckBox);
    connect(m_pComboBox, &QComboBox::currentIndexChanged, this, &ThresholdListViewItem::slotComboBox);
}

ThresholdListViewItem::~ThresholdListViewItem()
{
    ReleaseMaster();
}

void ThresholdListViewItem::slotCheckBox()
{
    m_bOff = !m_pCheckBox->isChecked();
}

void ThresholdListViewItem::slotComboBox()
{
    // A threshold outside the range shows no entry; it stays until one is chosen.
    if (m_pComboBox->currentIndex() < 0)
        return;
    m_nThreshold = m_definition.m_nMinimum + m_pComboBox->currentIndex();
}

void ThresholdListViewItem::RestoreDefault()
{
    // Works through the controls, so their signals update m_bOff and m_nThreshold.
    m_pCheckBox->setChecked(true);
    m_pComboBox->setCurrentIndex(m_definition.m_nDefault - m_definition.m_nMinimum);
}

void ThresholdListViewItem::Save()
{
    // Once the master has been released, Save writes nothing.
    if (m_pMaster)
        m_pMaster->SetThreshold(m_definition.m_id, m_bOff, m_nThreshold);
    ReleaseMaster();
}

void ThresholdListViewItem::ReleaseMaster()
{
    if (m_pMaster)
        --m_pMaster->m_nRefCount;
    // Clearing the pointer makes any later call a no-op, so the count drops only once.
    m_pMaster = nullptr;
}
