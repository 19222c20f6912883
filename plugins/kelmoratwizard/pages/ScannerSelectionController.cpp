/*
 * Drives the cascaded series, band, optional group and receiver boxes of a scanner selection page
 * from the model's band-scanner table. A change in each box fills the next one: a series lists its
 * bands, and a band lists its receivers. A receiver choice is written into the matching table
 * entry and announced through selectedScannerChanged, and then the group box is refilled. Table
 * entries are found by series plus base band name. Receiver items of a removed component are
 * dropped as the model reports it.
 */
#include "ScannerSelectionController.h"

#include "FCSeriesInfo.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "IZarvoComponent.h"
#include "KelmoratCore.h"
#include "ScannerBoxItems.h"

#include <QComboBox>
#include <QSet>

#include <algorithm>

namespace
{
constexpr Qt::MatchFlags ExactText = Qt::MatchExactly | Qt::MatchCaseSensitive;

// The first sub-band of the series' catalogue band, or the band itself.
QString FirstSubBandOr(const QString& series, const QString& band, const QString& otherwise)
{
    const QStringList subBands = SubBandNames(series, band);
    return subBands.isEmpty() ? otherwise : subBands.first();
}
}

ScannerSelectionController::ScannerSelectionController(QComboBox* seriesBox, QComboBox* bandBox,
                                                       QComboBox* groupBox, QComboBox* receiverBox,
                                                       KelmoratCore* model, QObject* parent)
    : QObject(parent)
    , m_pSeriesBox(seriesBox)
    , m_pBandBox(bandBox)
    , m_pGroupBox(groupBox)
    , m_pReceiverBox(receiverBox)
    , m_pModel(model)
{
    // Adding the first item to an empty box makes it current and fires currentIndexChanged, so
    // filling the series box below already cascades into bands and receivers. Clearing a box fires
    // the signal with -1, which gives an empty text.
    connect(m_pSeriesBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { seriesChanged(m_pSeriesBox->itemText(index)); });
    connect(m_pBandBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { bandChanged(m_pBandBox->itemText(index)); });
    if (m_pGroupBox)
        connect(m_pGroupBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) { groupChanged(m_pGroupBox->itemText(index)); });
    connect(m_pReceiverBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ScannerSelectionController::receiverChanged);
    connect(m_pModel, &KelmoratCore::scannersRemoved, this,
            [this](IZarvoComponent* component) { ScannerBoxItems::DropComponent(m_pReceiverBox, component); });

    m_pSeriesBox->clear();
    QSet<QString> seen;
    QStringList series;
    QString proposal;
    for (const KelmoratBandScanners& entry : m_pModel->bandScanners()) {
        if (!seen.contains(entry.series)) {
            seen.insert(entry.series);
            series.append(entry.series);
        }
        // Only a selected scanner that is not busy proposes its series, and the last such record
        // in table order wins.
        for (const KelmoratBandScanner& record : entry.scanners)
            if (record.scanner && record.scanner->IsSelected() && !record.scanner->IsScanBusy())
                proposal = entry.series;
    }
    std::sort(series.begin(), series.end());
    m_pSeriesBox->addItems(series);
    if (!proposal.isNull())
        m_pSeriesBox->setCurrentIndex(m_pSeriesBox->findText(proposal, ExactText));
}

void ScannerSelectionController::seriesChanged(const QString& series)
{
    m_pBandBox->clear();
    QStringList bands;
    QString proposal;
    for (const KelmoratBandScanners& entry : m_pModel->bandScanners()) {
        if (entry.series != series)
            continue;
        bands.append(entry.band);
        // A selected scanner proposes its band even while it is busy.
        for (const KelmoratBandScanner& record : entry.scanners)
            if (record.scanner && record.scanner->IsSelected())
                proposal = FirstSubBandOr(series, BaseBandName(entry.band), entry.band);
    }
    std::sort(bands.begin(), bands.end());
    m_pBandBox->addItems(bands);
    if (!proposal.isNull())
        m_pBandBox->setCurrentIndex(m_pBandBox->findText(BaseBandName(proposal), ExactText));
}

void ScannerSelectionController::bandChanged(const QString&)
{
    fillReceivers();
}

void ScannerSelectionController::fillReceivers()
{
    m_pReceiverBox->clear();
    // Item 0 is "None" with data false, which scannerAt reads as a null scanner.
    m_pReceiverBox->addItem(tr("None"), false);
    const QString series = m_pSeriesBox->currentText();
    const QString band = BaseBandName(m_pBandBox->currentText());
    for (const KelmoratBandScanners& entry : m_pModel->bandScanners()) {
        if (entry.band != band || entry.series != series)
            continue;
        for (const KelmoratBandScanner& record : entry.scanners) {
            if (!record.scanner)
                continue;
            ScannerBoxItems::Add(m_pReceiverBox, record);
            // As with series, the last selected and idle scanner becomes current, and that choice
            // runs receiverChanged.
            if (record.scanner->IsSelected() && !record.scanner->IsScanBusy())
                m_pReceiverBox->setCurrentIndex(m_pReceiverBox->count() - 1);
        }
    }
}

void ScannerSelectionController::groupChanged(const QString&)
{
    const int index = currentEntryIndex();
    // Clearing the group box before a refill also lands here with index -1, and that value is
    // stored until the refill makes a group current.
    if (index != -1)
        m_pModel->bandScanners()[index].groupIndex = m_pGroupBox->currentIndex();
    // Re-announces the current scanner so listeners see the new group along with it.
    emit selectedScannerChanged(scannerAt(m_pReceiverBox->currentIndex()));
}

void ScannerSelectionController::receiverChanged(int index)
{
    IScanner* scanner = scannerAt(index);
    const int entryIndex = currentEntryIndex();
    if (entryIndex != -1) {
        KelmoratBandScanners& entry = m_pModel->bandScanners()[entryIndex];
        if (m_pGroupBox)
            entry.groupIndex = m_pGroupBox->currentIndex();
        entry.selectScanner(scanner);
        // matchedBand takes the first sub-band of the band box text, or the entry's band when the
        // catalogue lists none.
        entry.matchedBand = FirstSubBandOr(entry.series, m_pBandBox->currentText(), entry.band);
    }
    emit selectedScannerChanged(scanner);
    if (!m_pGroupBox)
        return;
    // The group name is read before clearing, because clearing and refilling fire groupChanged and
    // move the index. A name missing from the new list falls back to the first group.
    const QString group = m_pGroupBox->currentText();
    m_pGroupBox->clear();
    fillGroups();
    const int kept = m_pGroupBox->findText(group, ExactText);
    m_pGroupBox->setCurrentIndex(kept >= 0 ? kept : 0);
}

int ScannerSelectionController::currentEntryIndex() const
{
    // Returns -1 while either box has no current item, as happens mid-clear; otherwise returns the
    // first entry matching series and base band.
    if (m_pSeriesBox->currentIndex() < 0 || m_pBandBox->currentIndex() < 0)
        return -1;
    const QString series = m_pSeriesBox->currentText();
    const QString band = BaseBandName(m_pBandBox->currentText());
    const QVector<KelmoratBandScanners>& table = m_pModel->bandScanners();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].series == series && table[i].band == band)
            return i;
    return -1;
}

void ScannerSelectionController::fillGroups()
{
    const int index = currentEntryIndex();
    if (index == -1)
        return;
    const KelmoratBandScanners& entry = m_pModel->bandScanners()[index];
    if (entry.scanners.isEmpty())
        return;
    const KelmoratBandScanner& record =
        entry.chosenScanner >= 0 ? entry.scanners[entry.chosenScanner] : entry.scanners.last();
    if (!record.scanner || record.bandIndex < 0)
        return;
    IBandManager* plan = record.scanner->GetBandManager();
    if (!plan)
        return;
    const QStringList groups = plan->GetGroupNames(record.bandIndex);
    // The plan's reference count is lowered once the names are read, and each group item's data is
    // its position in the list.
    --plan->m_nRefCount;
    for (int group = 0; group < groups.size(); ++group)
        m_pGroupBox->addItem(groups[group], group);
}

IScanner* ScannerSelectionController::scannerAt(int index) const
{
    // Out-of-range indices, including -1 from an empty box, give null.
    if (index < 0 || index >= m_pReceiverBox->count())
        return nullptr;
    return m_pReceiverBox->itemData(index).value<IScanner*>();
}
