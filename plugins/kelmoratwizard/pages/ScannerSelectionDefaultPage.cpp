/*
 * Shows one table row for each entry of the model's scanner table, which is held by reference so
 * choices land in the model's own vector. Each row has a receiver box, a read-only device-ID cell
 * whose UserRole data holds the chosen scanner, and a disabled step-size box. selectedScanners and
 * storeScannerSelection read the scanners back from those cells. m_rowEntries and m_entryRows link
 * a box to a copy of its entry, and that entry to its row. fillDeviceList rebuilds both maps, and
 * scannersRemoved strips a removed component from the copies and the boxes.
 */
#include "ScannerSelectionDefaultPage.h"

#include "CWaitCursor.h"
#include "IScanner.h"
#include "IZarvoComponent.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ScannerBoxItems.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace
{
// Column indices in the order of the header labels; the five values match the five columns the
// table is created with.
enum Column
{
    SeriesColumn,
    BandColumn,
    ReceiverColumn,
    DeviceIdColumn,
    StepSizeColumn
};

// Nulls the scanner of each record from the component but keeps the record, so the loops that skip
// null scanners pass over it.
void ForgetScanners(KelmoratBandScanners& entry, IZarvoComponent* component)
{
    for (KelmoratBandScanner& record : entry.scanners)
        if (record.component == component)
            record.scanner = nullptr;
}

QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
}

ScannerSelectionDefaultPage::ScannerSelectionDefaultPage(KelmoratCore* core, QWidget* parent)
    : AbstractScannerSelectionPage(core, parent)
    , deviceList(new QTableWidget(0, 5, this))
    , m_bandScanners(core->bandScanners())
{
    deviceList->setObjectName(QStringLiteral("deviceList"));
    deviceList->setHorizontalHeaderLabels(
        {tr("Series"), tr("Band"), tr("Receiver Name"), tr("Device ID"), tr("Step Size")});
    deviceList->setSelectionMode(QAbstractItemView::NoSelection);
    deviceList->setShowGrid(false);
    deviceList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    deviceList->horizontalHeader()->setStretchLastSection(false);
    deviceList->horizontalHeader()->setSectionsMovable(false);
    deviceList->verticalHeader()->hide();
    auto* layout = new QGridLayout(selectionParent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(deviceList, 0, 0);

    // Toggling the checkbox rebuilds the whole list, so hidden entries appear or vanish and every
    // row's choice is picked anew.
    connect(check_showFreeScan, &QAbstractButton::toggled, this, &ScannerSelectionDefaultPage::fillDeviceList);
    connect(core, &KelmoratCore::scannersRemoved, this, &ScannerSelectionDefaultPage::scannersRemoved);
    fillDeviceList();
}

ScannerSelectionDefaultPage::~ScannerSelectionDefaultPage()
{
    // The boxes that go with the page change the focus while this part of it is gone.
    disconnect(qApp, &QApplication::focusChanged, this, &ScannerSelectionDefaultPage::focusChanged);
}

void ScannerSelectionDefaultPage::fillDeviceList()
{
    // The rows' boxes go with the rows.
    for (QComboBox* box : m_rowEntries.keys())
        box->disconnect(this);
    deviceList->clearContents();
    deviceList->setRowCount(0);
    m_rowEntries.clear();
    m_entryRows.clear();

    // Disconnecting before connecting leaves exactly one focus connection, however often the list
    // is rebuilt.
    disconnect(qApp, &QApplication::focusChanged, this, &ScannerSelectionDefaultPage::focusChanged);
    connect(qApp, &QApplication::focusChanged, this, &ScannerSelectionDefaultPage::focusChanged);

    deviceList->setUpdatesEnabled(false);
    const CWaitCursor wait;
    const bool freeScan = check_showFreeScan->isChecked();
    // Indexed, not iterated: events run while the list fills, and a component
    // removed meanwhile leaves its records with a null scanner.
    for (int e = 0; e < m_bandScanners.size(); ++e) {
        const KelmoratBandScanners& entry = m_bandScanners[e];
        // This is true when every record has no scanner or is usable offline, and also for an
        // entry with no records, since all_of over an empty range is true. Such entries get a row
        // only while the checkbox is checked.
        const bool offlineOnly = std::all_of(entry.scanners.cbegin(), entry.scanners.cend(),
                                             [](const KelmoratBandScanner& record) {
                                                 return !record.scanner || IsUsableOffline(record.scanner);
                                             });
        if (!freeScan && offlineOnly)
            continue;

        const int row = deviceList->rowCount();
        deviceList->insertRow(row);
        // Both maps must hold the row before the box's selection slot is connected, because that
        // slot finds the row through them.
        m_entryRows.insert(entry, row);
        deviceList->setItem(row, SeriesColumn, FixedItem(entry.series));
        deviceList->setItem(row, BandColumn, FixedItem(entry.band));
        auto* receiverBox = new QComboBox(this);
        deviceList->setItem(row, ReceiverColumn, new QTableWidgetItem);
        deviceList->setCellWidget(row, ReceiverColumn, receiverBox);
        // This is connected before the None item is added, so adding it, which makes index 0
        // current, already runs the scanning check. deviceNameComboBoxActivated is connected later
        // and does not run for it.
        connect(receiverBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &AbstractScannerSelectionPage::doScanningCheck);
        auto* stepBox = new QComboBox(this);
        stepBox->setEnabled(false);
        deviceList->setCellWidget(row, StepSizeColumn, stepBox);
        m_rowEntries.insert(receiverBox, entry);

        receiverBox->addItem(tr("None"), QVariant(QString()));
        // The device cell starts with a null scanner and must exist before the next connection,
        // since that slot writes its text and data.
        QTableWidgetItem* deviceItem = FixedItem(QString());
        deviceItem->setData(Qt::UserRole, QVariant::fromValue<IScanner*>(nullptr));
        deviceList->setItem(row, DeviceIdColumn, deviceItem);
        connect(receiverBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ScannerSelectionDefaultPage::deviceNameComboBoxActivated);

        for (int r = 0; r < m_bandScanners[e].scanners.size(); ++r) {
            const KelmoratBandScanner& record = m_bandScanners[e].scanners[r];
            // Records with no scanner are always left out; offline-usable ones are left out only
            // while the checkbox is clear.
            if (!record.scanner || (!freeScan && IsUsableOffline(record.scanner)))
                continue;
            ScannerBoxItems::Add(receiverBox, record);
            // The last selected idle scanner of the entry is chosen.
            if (record.scanner->IsSelected() && !record.scanner->IsScanBusy())
                receiverBox->setCurrentIndex(receiverBox->count() - 1);
            // User input is held back so the half-built table cannot be used, while other events
            // still run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    deviceList->setUpdatesEnabled(true);
}

// Finds the row from the sending box through its entry copy, and returns quietly for a box the
// page does not know or an entry with no row. The step box is filled for no scanner whenever the
// device ID comes back as a null string.
void ScannerSelectionDefaultPage::deviceNameComboBoxActivated(int index)
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box || !m_rowEntries.contains(box))
        return;
    const KelmoratBandScanners entry = m_rowEntries.value(box);
    const int row = m_entryRows.value(entry, -1);
    if (row < 0)
        return;
    auto* stepBox = qobject_cast<QComboBox*>(deviceList->cellWidget(row, StepSizeColumn));
    IScanner* scanner = box->itemData(index).value<IScanner*>();

    const QString deviceId = m_pCore->deviceIdOfScanner(scanner);
    QTableWidgetItem* deviceItem = deviceList->item(row, DeviceIdColumn);
    deviceItem->setText(deviceId);
    deviceItem->setData(Qt::UserRole, QVariant::fromValue(scanner));
    if (stepBox)
        FillStepSizes(stepBox, deviceId.isNull() ? nullptr : scanner);

    // The choice is written into every model entry with the row's series and band at once, not
    // only on store.
    for (KelmoratBandScanners& tableEntry : m_bandScanners)
        if (tableEntry.series == entry.series && tableEntry.band == entry.band)
            tableEntry.selectScanner(scanner);
}

// QMap keys cannot be changed in place, so the entry-to-row map is rebuilt from cleaned copies.
// Its keys stay equal to the cleaned values in m_rowEntries.
void ScannerSelectionDefaultPage::scannersRemoved(IZarvoComponent* component)
{
    // The rows' copies of the table entries let go of the scanners first.
    QMap<KelmoratBandScanners, int> rows;
    for (auto it = m_entryRows.cbegin(); it != m_entryRows.cend(); ++it) {
        KelmoratBandScanners entry = it.key();
        ForgetScanners(entry, component);
        rows.insert(entry, it.value());
    }
    m_entryRows = rows;
    for (KelmoratBandScanners& entry : m_rowEntries)
        ForgetScanners(entry, component);
    for (QComboBox* box : m_rowEntries.keys())
        ScannerBoxItems::DropComponent(box, component);
}

// Cell widgets are children of the viewport, so the box's position is in the coordinates indexAt
// expects, and the cell under it is scrolled fully into view.
void ScannerSelectionDefaultPage::focusChanged(QWidget*, QWidget* now)
{
    auto* box = qobject_cast<QComboBox*>(now);
    if (!box || box->parentWidget() != deviceList->viewport())
        return;
    const QModelIndex index = deviceList->indexAt(box->pos());
    if (index.isValid())
        deviceList->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ScannerSelectionDefaultPage::pageEntry()
{
    // The title and subtitle leave out scanner selection when the model's table has no entries.
    if (!m_bandScanners.isEmpty()) {
        setTitle(tr("Scanner Selection and Compatibility Properties"));
        setSubTitle(tr("Choose which receiver should scan the spectrum for active TV channels and other wireless "
                       "devices for each series/band. Increase step size for less accurate but faster scan. "
                       "Select the country in which the equipment will be operated. Click Next to begin scan."));
    } else {
        setTitle(tr("Compatibility Properties"));
        setSubTitle(tr("Select the country in which the equipment will be operated. Click next to begin the scan."));
    }
    // The checkbox is shown only if some record in the model's table, whether it has a row or not,
    // has a scanner usable offline.
    bool offline = false;
    for (const KelmoratBandScanners& entry : m_bandScanners)
        for (const KelmoratBandScanner& record : entry.scanners)
            offline = offline || (record.scanner && IsUsableOffline(record.scanner));
    check_showFreeScan->setVisible(offline);
    m_compatLevelCO->setFocus();
    SetCurrentPageHelpId(700);
}

// Rows left at None hold a null scanner and are skipped, so the list can be shorter than the row
// count.
QList<IScanner*> ScannerSelectionDefaultPage::selectedScanners() const
{
    QList<IScanner*> scanners;
    for (int row = 0; row < deviceList->rowCount(); ++row)
        if (auto* scanner = deviceList->item(row, DeviceIdColumn)->data(Qt::UserRole).value<IScanner*>())
            scanners.append(scanner);
    return scanners;
}

void ScannerSelectionDefaultPage::storeScannerSelection()
{
    // Keys the rows that hold a scanner by series and band; of two rows with the same pair, the
    // later one is kept.
    QMap<QPair<QString, QString>, int> rows;
    for (int row = 0; row < deviceList->rowCount(); ++row)
        if (deviceList->item(row, DeviceIdColumn)->data(Qt::UserRole).value<IScanner*>())
            rows.insert(qMakePair(deviceList->item(row, SeriesColumn)->text(),
                                  deviceList->item(row, BandColumn)->text()),
                        row);
    for (KelmoratBandScanners& entry : m_bandScanners) {
        const int row = rows.value(qMakePair(entry.series, entry.band), -1);
        // An entry whose series and band have no such row gets null, and only entries with a row
        // store the step size from that row's box.
        entry.selectScanner(row < 0 ? nullptr
                                    : deviceList->item(row, DeviceIdColumn)->data(Qt::UserRole).value<IScanner*>());
        if (row >= 0)
            storeStepIndex(entry.series, entry.band,
                           qobject_cast<QComboBox*>(deviceList->cellWidget(row, StepSizeColumn)));
    }
}
