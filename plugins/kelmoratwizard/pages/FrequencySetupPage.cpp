/*
 * Pairs receivers with frequencies. The deviceList tree lists receivers under their series and
 * band. The resultList tree lists the frequencies offered to the selected receiver. Assign,
 * Unassign, Auto and Reset edit m_assignments, which maps a receiver's index in the core's list to
 * the frequency it is to get. setColumns fixes the result columns on each entry, and m_showDevices
 * picks between device results and the selected solution. fillResultList rebuilds the offer each
 * time the receiver selection changes. Every change to m_assignments is followed by
 * refreshItemStates and updateButtonStates, which recolour the rows and recompute the buttons and
 * whether the page is complete.
 */
#include "FrequencySetupPage.h"

#include "FCSeriesInfo.h"
#include "ITunable.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ui_FrequencySetupPage.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// The receiver tree's columns are fixed; the result tree's columns vary and are kept in the
// m_*Column members.
enum ReceiverColumn
{
    ReceiverName = 0,
    ReceiverDevice = 1,
    ReceiverMHz = 2,
    ReceiverGroup = 3,
    ReceiverChannel = 4
};

// An empty group or channel text shows as a dash.
QString ShownText(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

void SetupTree(QTreeWidget* tree)
{
    tree->header()->setSectionsMovable(false);
    tree->header()->setMinimumSectionSize(40);
    tree->setUniformRowHeights(false);
    tree->setRootIsDecorated(false);
}
}

FrequencySetupPage::FrequencySetupPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::FrequencySetupPage>())
    , m_core(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Frequency Setup - Networked Systems"));
    SetupTree(m_ui->resultList);
    SetupTree(m_ui->deviceList);
    connect(m_ui->resetPB, &QPushButton::clicked, this, &FrequencySetupPage::reset);
    connect(m_ui->assignPB, &QPushButton::clicked, this, &FrequencySetupPage::assign);
    connect(m_ui->unassignPB, &QPushButton::clicked, this, &FrequencySetupPage::unassign);
    connect(m_ui->autoPB, &QPushButton::clicked, this, &FrequencySetupPage::autoAssign);
    connect(m_ui->resultList, &QTreeWidget::itemSelectionChanged, this, &FrequencySetupPage::updateButtonStates);
    connect(m_ui->deviceList, &QTreeWidget::itemSelectionChanged, this, &FrequencySetupPage::updateButtonStates);
    connect(m_ui->deviceList, &QTreeWidget::itemSelectionChanged, this, &FrequencySetupPage::fillResultList);
}

FrequencySetupPage::~FrequencySetupPage() = default;

void FrequencySetupPage::firstForwardEntry()
{
    // The bold font is taken from a default item's font, so it matches the font the trees' items
    // use.
    m_boldFont = QTreeWidgetItem().font(0);
    m_boldFont.setWeight(QFont::Bold);
}

void FrequencySetupPage::pageEntry()
{
    const KelmoratCore::Mode mode = m_core->mode();
    const QString withAuto =
        tr("Select a receiver. Select a frequency. Click Assign to assign the selected frequency to the selected "
           "receiver, or click Auto to automatically assign all receivers. Existing receiver settings are shown in "
           "gray. Click Next to program the receivers.");
    switch (mode) {
    case KelmoratCore::SingleChannel:
    case KelmoratCore::Backup:
        setSubTitle(tr("Select a receiver. Select a frequency. Click Assign to assign the selected frequency to the "
                       "selected receiver. Existing receiver settings are shown in gray. Click Next to program the "
                       "receivers."));
        SetCurrentPageHelpId(540);
        break;
    case KelmoratCore::SingleBandGroup:
        setSubTitle(withAuto);
        SetCurrentPageHelpId(539);
        break;
    default:
        setSubTitle(withAuto);
        SetCurrentPageHelpId(538);
        break;
    }
    // Auto is shown only in these two modes. The device view is used only in SingleChannel and
    // Backup.
    m_ui->autoPB->setVisible(mode == KelmoratCore::SingleBandGroup || mode == KelmoratCore::Synthesis);
    m_showDevices = mode == KelmoratCore::SingleChannel || mode == KelmoratCore::Backup;
    // The column indices must be set before fillResultList places text by them.
    setColumns();

    fillReceiverList();
    fillResultList();
    m_ui->resultList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->deviceList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // If fillReceiverList made no row current, the first top-level row is taken; that row is a
    // series row.
    if (!m_ui->deviceList->currentItem() && m_ui->deviceList->topLevelItemCount() > 0)
        m_ui->deviceList->setCurrentItem(m_ui->deviceList->topLevelItem(0));

    // Assignments never carry over into a new entry; each entry starts with none.
    m_assignments.clear();
    refreshItemStates();
    updateButtonStates();
}

void FrequencySetupPage::setColumns()
{
    QStringList headers;
    // With devices shown, the Name and Device columns come first and there is no power column.
    // Otherwise frequencies carry a Tx Power column instead.
    if (m_showDevices) {
        headers = {tr("Name"), tr("Device"), tr("MHz"), tr("Grp"), tr("Ch")};
        m_nameColumn = 0;
        m_deviceColumn = 1;
        m_mhzColumn = 2;
        m_groupColumn = 3;
        m_channelColumn = 4;
        m_txPowerColumn = -1;
    } else {
        headers = {tr("MHz"), tr("Grp"), tr("Ch"), tr("Tx Power")};
        m_nameColumn = -1;
        m_deviceColumn = -1;
        m_mhzColumn = 0;
        m_groupColumn = 1;
        m_channelColumn = 2;
        m_txPowerColumn = 3;
    }
    // Series and band labels always go in the first column, whatever that column holds for
    // frequency rows.
    m_firstColumn = 0;
    // These indexes point at items of the tree that is about to be cleared, so they are dropped
    // with it.
    forgetFrequencyItems();
    m_ui->resultList->clear();
    m_ui->resultList->setColumnCount(headers.size());
    m_ui->resultList->setHeaderLabels(headers);
}

void FrequencySetupPage::fillReceiverList()
{
    // Clearing the tree changes the selection, which refreshes the rows:
    // the index must not hold them any more by then.
    m_receiverItems.clear();
    QTreeWidget* tree = m_ui->deviceList;
    tree->clear();

    // The receiver that scanned: from the last scanner-table entry with a choice.
    QString scannedSeries;
    QString scannedBand;
    QString scannedName;
    QString scannedDevice;
    // An entry counts only if its chosen index is within its scanner list, and a later valid entry
    // overrides an earlier one.
    for (const KelmoratBandScanners& entry : m_core->bandScanners()) {
        if (entry.chosenScanner < 0 || entry.chosenScanner >= entry.scanners.size())
            continue;
        scannedSeries = entry.series;
        scannedBand = entry.band;
        scannedName = entry.scanners[entry.chosenScanner].receiverName;
        scannedDevice = entry.scanners[entry.chosenScanner].deviceId;
    }
    // A receiver in any sub-band of the scanned band counts as being in the same group.
    const QStringList subBands = SubBandNames(scannedSeries, scannedBand);

    const KelmoratCore::Mode mode = m_core->mode();
    QHash<QString, QTreeWidgetItem*> seriesRows;
    QHash<SeriesBand, QTreeWidgetItem*> bandRows;
    QTreeWidgetItem* current = nullptr;
    const QList<KelmoratReceiver>& receivers = m_core->receivers();
    for (int position = 0; position < receivers.size(); ++position) {
        const KelmoratReceiver& receiver = receivers[position];
        qDebug() << "Receiver" << receiver.series << receiver.band;
        qDebug() << "Scanned" << scannedSeries << scannedBand;
        qDebug() << "Sub-bands" << subBands;
        // E.g. with scanned series X, band B and sub-bands B1 and B2, a receiver of series X in B2
        // is in the same group. It is the scanned receiver only if its channel name and device
        // name also match.
        const bool sameGroup = receiver.series == scannedSeries
                               && (receiver.band == scannedBand || subBands.contains(receiver.band));
        const bool scanned =
            sameGroup && receiver.channelName == scannedName && receiver.deviceName == scannedDevice;
        // A skipped receiver gets no item and so can never be assigned or auto-assigned.
        if (mode == KelmoratCore::Synthesis && !receiver.participates)
            continue;
        if (mode == KelmoratCore::SingleBandGroup && !sameGroup)
            continue;

        // References into the hashes make sure each series row and each band row is created only
        // once, on first use.
        QTreeWidgetItem*& seriesRow = seriesRows[receiver.series];
        if (!seriesRow) {
            seriesRow = new QTreeWidgetItem(tree, {receiver.series});
            seriesRow->setFont(0, m_boldFont);
            seriesRow->setExpanded(true);
        }
        QTreeWidgetItem*& bandRow = bandRows[qMakePair(receiver.series, receiver.band)];
        if (!bandRow) {
            bandRow = new QTreeWidgetItem(seriesRow, {receiver.band});
            bandRow->setFont(0, m_boldFont);
            bandRow->setExpanded(true);
        }
        auto* row = new QTreeWidgetItem(bandRow, {receiver.channelName, receiver.deviceName});
        // The receiver's index in the core's list is kept in the item and also as its key in
        // m_receiverItems.
        row->setData(ReceiverName, Qt::UserRole, position);
        m_receiverItems.insert(position, row);

        // A removed receiver's tunable is gone: it is asked nothing.
        if (((mode == KelmoratCore::SingleChannel || mode == KelmoratCore::SingleBandGroup) && scanned)
            || (mode == KelmoratCore::Backup && receiver.tunable && receiver.tunable->IsSelected()))
            current = row;
    }
    // Sorting by the first column orders series, bands and receiver names alphabetically at each
    // level.
    tree->sortItems(0, Qt::AscendingOrder);
    // When several receivers match, the last one in list order becomes current.
    if (current)
        tree->setCurrentItem(current);
}

void FrequencySetupPage::forgetFrequencyItems()
{
    m_frequencyItems.clear();
    m_offeredFrequencies.clear();
    m_bandItems.clear();
    m_seriesItems.clear();
}

QTreeWidgetItem* FrequencySetupPage::seriesItem(const QString& series)
{
    // A series row is created on first request, keyed by the series name.
    QTreeWidgetItem*& item = m_seriesItems[series];
    if (!item) {
        item = new QTreeWidgetItem(m_ui->resultList);
        item->setText(m_firstColumn, series);
        item->setFont(m_firstColumn, m_boldFont);
        item->setExpanded(true);
    }
    return item;
}

QTreeWidgetItem* FrequencySetupPage::bandItem(const QString& series, const QString& band, int kind)
{
    // kind 0 is a band of the solution, 1 a band of the device results shown as Backup, and 2
    // other receivers' existing settings. Each kind gets its own row under the series.
    QTreeWidgetItem*& item = m_bandItems[BandKey(series, band, kind)];
    if (!item) {
        item = new QTreeWidgetItem(seriesItem(series));
        QString text = band;
        if (kind == 1)
            text = QStringLiteral("%1  (%2)").arg(band, tr("Backup"));
        else if (kind == 2)
            text = QStringLiteral("%1  (%2)").arg(band, tr("Existing"));
        item->setText(m_firstColumn, text);
        // The bare band name is stored as user data, so selectedFrequency reads it without the
        // suffix.
        item->setData(m_firstColumn, Qt::UserRole, band);
        item->setFont(m_firstColumn, m_boldFont);
        item->setExpanded(true);
    }
    return item;
}

void FrequencySetupPage::addFrequencyItem(QTreeWidgetItem* band, const KelmoratFrequency& frequency,
                                          const QString& txPower, const QString& series, const QString& bandName)
{
    auto* item = new QTreeWidgetItem(band);
    item->setText(m_mhzColumn, frequency.toMHzString());
    item->setData(m_mhzColumn, Qt::UserRole, frequency.kHz);
    item->setText(m_groupColumn, ShownText(frequency.group()));
    item->setText(m_channelColumn, ShownText(frequency.channel()));
    // A frequency with no power text shows as 10mW.
    if (m_txPowerColumn >= 0)
        item->setText(m_txPowerColumn, txPower.isEmpty() ? QStringLiteral("10mW") : txPower);
    m_frequencyItems.insert(frequency, item);
    // Each offered frequency is also recorded under its series and band; autoAssign and
    // leavingForward work from that record.
    m_offeredFrequencies[qMakePair(series, bandName)].append(frequency);
}

void FrequencySetupPage::fillResultList()
{
    // m_filling turns away any call made while a fill is already running.
    if (m_filling)
        return;
    m_filling = true;
    QTreeWidget* tree = m_ui->resultList;
    QList<int> remembered;
    // Selected frequencies are remembered by kHz and selected again after the rebuild if they are
    // offered again.
    for (QTreeWidgetItem* item : tree->selectedItems())
        remembered << item->data(m_mhzColumn, Qt::UserRole).toInt();

    forgetFrequencyItems();
    tree->clear();

    const int position = selectedReceiver();
    const KelmoratCore::Mode mode = m_core->mode();
    // With no valid receiver, or in Backup with a receiver that has no channel name, the tree
    // stays empty.
    if (position < 0 || position >= m_core->receivers().size()
        || (mode == KelmoratCore::Backup && m_core->receiver(position).channelName.isEmpty())) {
        m_filling = false;
        return;
    }
    const KelmoratReceiver receiver = m_core->receiver(position);
    const QString receiverBand = m_core->knownBandName(receiver.series, receiver.band);

    // Device results when devices are shown (SingleChannel and Backup); otherwise the selected
    // solution.
    const QList<KelmoratDeviceResult> source = m_showDevices ? m_core->deviceResults() : m_core->selectedSolution();
    for (QString series : SeriesOfDeviceResults(source)) {
        // A null name would match every series.
        if (series.isNull())
            series = QStringLiteral("");
        for (const KelmoratDeviceResult& entry : FilterDeviceResults(source, series, QString())) {
            // In the device view, only the receiver's own series and band are offered, with bands
            // compared by their known names.
            if (m_showDevices
                && (series != receiver.series || m_core->knownBandName(series, entry.band) != receiverBand))
                continue;
            QTreeWidgetItem* band = bandItem(series, entry.band, m_showDevices ? 1 : 0);
            for (const KelmoratFrequency& frequency : entry.frequencies) {
                addFrequencyItem(band, frequency, entry.txPower, series, entry.band);
                if (remembered.contains(frequency.kHz))
                    m_frequencyItems.value(frequency)->setSelected(true);
            }
        }
    }

    // In the device view, other receivers of the same series and band are listed under Existing
    // with their names. Any receiver on the selected receiver's kHz is left out, the selected
    // receiver included.
    if (m_showDevices && !receiver.channelName.isEmpty()) {
        for (const KelmoratReceiver& other : m_core->receivers()) {
            if (other.kHz == receiver.kHz || other.series != receiver.series || other.band != receiver.band)
                continue;
            QTreeWidgetItem* band = bandItem(other.series, other.band, 2);
            auto* item = new QTreeWidgetItem(band);
            KelmoratFrequency frequency(other.kHz);
            frequency.setGroup(other.group);
            frequency.setChannel(other.channel);
            item->setText(m_nameColumn, other.channelName);
            item->setText(m_deviceColumn, other.deviceName);
            item->setText(m_mhzColumn, frequency.toMHzString());
            item->setData(m_mhzColumn, Qt::UserRole, frequency.kHz);
            item->setText(m_groupColumn, other.group);
            item->setText(m_channelColumn, other.channel);
            m_frequencyItems.insert(frequency, item);
            m_offeredFrequencies[qMakePair(other.series, other.band)].append(frequency);
        }
    }

    tree->sortItems(0, Qt::AscendingOrder);
    for (auto it = m_seriesItems.begin(); it != m_seriesItems.end();) {
        if (it.value()->childCount() == 0) {
            delete it.value();
            it = m_seriesItems.erase(it);
        } else {
            ++it;
        }
    }
    refreshItemStates();
    m_filling = false;
}

void FrequencySetupPage::refreshItemStates()
{
    // Normal and gray are the application palette's active and disabled window-text brushes.
    const QBrush normal = QApplication::palette().brush(QPalette::Active, QPalette::WindowText);
    const QBrush gray = QApplication::palette().brush(QPalette::Disabled, QPalette::WindowText);

    for (auto it = m_frequencyItems.cbegin(); it != m_frequencyItems.cend(); ++it) {
        // A frequency is grayed as soon as any receiver holds it.
        const QBrush& brush = isAssigned(it.key().kHz) ? gray : normal;
        for (int column : {m_mhzColumn, m_channelColumn, m_groupColumn})
            it.value()->setForeground(column, brush);
    }

    for (auto it = m_receiverItems.cbegin(); it != m_receiverItems.cend(); ++it) {
        const KelmoratReceiver& receiver = m_core->receiver(it.key());
        KelmoratFrequency shown;
        QBrush brush;
        // An assigned receiver shows its new frequency in the normal colour, and one with a
        // channel name but no assignment shows its existing setting in gray. A receiver with
        // neither keeps whatever its row already shows.
        if (m_assignments.contains(it.key())) {
            shown = m_assignments.value(it.key());
            brush = normal;
        } else if (!receiver.channelName.isEmpty()) {
            shown = KelmoratFrequency(receiver.kHz);
            shown.setGroup(receiver.group);
            shown.setChannel(receiver.channel);
            brush = gray;
        } else {
            continue;
        }
        QTreeWidgetItem* item = it.value();
        item->setText(ReceiverMHz, shown.toMHzString());
        item->setData(ReceiverMHz, Qt::UserRole, shown.kHz);
        item->setText(ReceiverGroup, ShownText(shown.group()));
        item->setText(ReceiverChannel, ShownText(shown.channel()));
        for (int column : {ReceiverMHz, ReceiverGroup, ReceiverChannel})
            item->setForeground(column, brush);
    }
}

int FrequencySetupPage::selectedReceiver() const
{
    const QList<QTreeWidgetItem*> selected = m_ui->deviceList->selectedItems();
    if (selected.size() != 1)
        return -1;
    // Series and band rows hold no position and so stand for the first receiver.
    return selected.first()->data(ReceiverName, Qt::UserRole).toInt();
}

KelmoratFrequency FrequencySetupPage::selectedFrequency(QString* series, QString* band) const
{
    const QList<QTreeWidgetItem*> selected = m_ui->resultList->selectedItems();
    if (selected.size() != 1)
        return KelmoratFrequency();
    QTreeWidgetItem* item = selected.first();
    // Only third-level items, a frequency under a band under a series, count as selectable
    // frequencies.
    if (!item->parent() || !item->parent()->parent())
        return KelmoratFrequency();
    bool ok = false;
    const int kHz = item->data(m_mhzColumn, Qt::UserRole).toInt(&ok);
    if (!ok)
        return KelmoratFrequency();
    KelmoratFrequency frequency(kHz);
    frequency.setChannel(item->text(m_channelColumn));
    frequency.setGroup(item->text(m_groupColumn));
    // The power text is read only when the power column exists.
    if (m_txPowerColumn >= 0)
        frequency.setTxPower(item->text(m_txPowerColumn));
    if (band)
        *band = item->parent()->data(m_firstColumn, Qt::UserRole).toString();
    if (series)
        *series = item->parent()->parent()->text(m_firstColumn);
    return frequency;
}

int FrequencySetupPage::currentReceiver() const
{
    QTreeWidgetItem* current = m_ui->deviceList->currentItem();
    // A row with children is a series or band row and gives no receiver here, unlike
    // selectedReceiver.
    if (!current || current->childCount() > 0)
        return -1;
    const int position = selectedReceiver();
    return position >= 0 && position < m_core->receivers().size() ? position : -1;
}

bool FrequencySetupPage::isAssigned(int kHz) const
{
    // Matches by kHz alone, whatever the group or channel, and searches every assignment.
    return std::any_of(m_assignments.cbegin(), m_assignments.cend(),
                       [kHz](const KelmoratFrequency& f) { return f.kHz == kHz; });
}

bool FrequencySetupPage::canAssign() const
{
    const int position = currentReceiver();
    if (position < 0)
        return false;
    const KelmoratReceiver& receiver = m_core->receiver(position);
    // A receiver without a channel name cannot be assigned.
    if (receiver.channelName.isEmpty())
        return false;
    // In Backup a receiver takes only one assignment until it is unassigned; in other modes a new
    // Assign replaces the old one.
    if (m_core->mode() == KelmoratCore::Backup && m_assignments.contains(position))
        return false;
    QString series;
    QString band;
    const KelmoratFrequency frequency = selectedFrequency(&series, &band);
    if (frequency.kHz == 0 || isAssigned(frequency.kHz))
        return false;
    // The series must match, and the band must equal either the receiver's known band name or its
    // raw band.
    return series == receiver.series
           && (band == m_core->knownBandName(receiver.series, receiver.band) || band == receiver.band);
}

void FrequencySetupPage::updateButtonStates()
{
    // Auto works only from an empty assignment set, and Reset only when there is something to
    // reset.
    m_ui->autoPB->setEnabled(m_assignments.isEmpty());
    m_ui->resetPB->setEnabled(!m_assignments.isEmpty());
    m_ui->assignPB->setEnabled(canAssign());
    const int position = currentReceiver();
    m_ui->unassignPB->setEnabled(position >= 0 && m_assignments.contains(position));
    // isComplete depends on m_assignments, so the wizard is told to check Next again.
    emit completeChanged();
}

void FrequencySetupPage::reset()
{
    m_assignments.clear();
    refreshItemStates();
    updateButtonStates();
}

void FrequencySetupPage::assign()
{
    // The button's rule also holds for a call that bypasses the button.
    if (!canAssign())
        return;
    // insert replaces any earlier assignment of the same receiver.
    m_assignments.insert(currentReceiver(), selectedFrequency());
    refreshItemStates();
    updateButtonStates();
}

void FrequencySetupPage::unassign()
{
    const int position = currentReceiver();
    if (position < 0 || !m_assignments.contains(position))
        return;
    m_assignments.remove(position);
    refreshItemStates();
    updateButtonStates();
}

void FrequencySetupPage::autoAssign()
{
    m_assignments.clear();
    // A copy is used, so the offered frequencies stay intact for the next Auto and for
    // leavingForward.
    QMap<SeriesBand, QList<KelmoratFrequency>> pool = m_offeredFrequencies;
    const QHash<int, KelmoratSelectionSetting> settings = m_core->selectionSettings();
    QList<int> positions = m_receiverItems.keys();
    // Receivers are served in list order, and each takes its frequency out of its own pool, so two
    // receivers never draw the same entry.
    std::sort(positions.begin(), positions.end());
    for (int position : positions) {
        const KelmoratReceiver& receiver = m_core->receiver(position);
        // The pool is keyed by the receiver's raw band; a receiver whose pair has nothing left
        // gets no assignment.
        QList<KelmoratFrequency>& list = pool[qMakePair(receiver.series, receiver.band)];
        if (list.isEmpty())
            continue;
        int chosen = 0;
        const auto setting = settings.constFind(position);
        if (setting != settings.cend()) {
            // E.g. with pool [A 10mW, B 50mW] and a saved setting of 50mW with B's rule, B is
            // taken and A stays for the next receiver. Without a saved setting or a match, the
            // pool's first frequency is taken.
            const auto preferred = std::find_if(list.cbegin(), list.cend(), [&](const KelmoratFrequency& f) {
                return f.txPower() == setting->txPower && f.rule() == setting->levelKey;
            });
            if (preferred != list.cend())
                chosen = int(preferred - list.cbegin());
        }
        m_assignments.insert(position, list.takeAt(chosen));
    }
    refreshItemStates();
    updateButtonStates();
}

bool FrequencySetupPage::isComplete() const
{
    // Next is enabled once at least one receiver has a frequency.
    return !m_assignments.isEmpty();
}

void FrequencySetupPage::leavingForward()
{
    // Assignments are handed over in every mode; the leftover frequencies only in the three modes
    // below.
    m_core->setFrequencyAssignments(m_assignments);
    const KelmoratCore::Mode mode = m_core->mode();
    if (mode != KelmoratCore::SingleBandGroup && mode != KelmoratCore::Analysis && mode != KelmoratCore::Synthesis)
        return;
    QList<KelmoratDeviceResult> results;
    // Each offered series and band gives one result minus the assigned frequencies; a pair whose
    // frequencies were all taken still gives an entry with none.
    for (auto it = m_offeredFrequencies.cbegin(); it != m_offeredFrequencies.cend(); ++it) {
        KelmoratDeviceResult entry;
        entry.series = it.key().first;
        entry.band = it.key().second;
        for (const KelmoratFrequency& frequency : it.value())
            if (!isAssigned(frequency.kHz))
                entry.frequencies.append(frequency);
        results.append(entry);
    }
    m_core->setDeviceResults(results);
}

void FrequencySetupPage::arrivingBack()
{
    // Coming back from a later page starts over with no assignments and a rebuilt offer.
    m_assignments.clear();
    refreshItemStates();
    updateButtonStates();
    fillResultList();
}
