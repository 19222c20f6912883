/*
 * Builds the list of synthesis requests. The list has one row per receiver that takes part, each
 * with its own power and level boxes, and rows added from the input boxes, whose choices are kept
 * as plain text. The inputs cascade: choosing a series refills the bands, and choosing a band
 * refills the powers. Rows can be deleted, moved one step at a time or reordered by
 * autoPrioritizeDown, whose button is enabled only while a reorder has something to do. On leaving
 * forward, cellText reads each row through its box or its text, and the rows go to the core as
 * merged requests and per-receiver selection settings. A change of the core's default level
 * empties the list, and the next page entry refills it.
 */
#include "SystemSynthesisSelectionPage.h"

#include "CompatLevelComboBox.h"
#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratSort.h"
#include "TransmitPowerComboBox.h"
#include "ui_SystemSynthesisSelectionPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace
{
// Column indexes of the synthesis tree; all of a row's item data is kept on CountColumn.
enum Column
{
    CountColumn = 0,
    SeriesColumn = 1,
    BandColumn = 2,
    ReceiverColumn = 3,
    PowerColumn = 4,
    LevelColumn = 5
};

// Roles on CountColumn: whether the row is a receiver row, its channel count, and the receiver's
// position in the core's list.
constexpr int ReceiverRole = Qt::UserRole;
constexpr int ChannelsRole = Qt::UserRole + 1;
constexpr int PositionRole = Qt::UserRole + 2;

const QStringList& seriesPriorityList()
{
    // Series order used by auto-prioritize within one level. An earlier name sorts first, and a
    // series not in the list has index -1, so it sorts before every listed one.
    static const QStringList list{"NQT715", "NQT315", "RN",  "NQT515", "NQT815", "HJ",
                                  "RNW",    "TRB",    "TRB_master_list", "MCW", "QMV", "QMVN"};
    return list;
}

// A row while the rows are put in order: the row and the choices its boxes show.
struct PrioritizeEntry
{
    // A clone of the row, because the original is deleted when the list is cleared.
    QTreeWidgetItem* item = nullptr;
    QString txPower;
    int level = KelmoratDevice::Unspecified;
    // Clones of the row's boxes, or null for added rows, whose cells hold only text.
    TransmitPowerComboBox* powerBox = nullptr;
    CompatLevelComboBox* levelBox = nullptr;
};

bool prioritizeLessThan(const PrioritizeEntry& a, const PrioritizeEntry& b)
{
    // Rows are grouped by compatibility level first, the lower level value going first.
    if (a.level != b.level)
        return a.level < b.level;
    const int aPosition = int(seriesPriorityList().indexOf(a.item->text(SeriesColumn)));
    const int bPosition = int(seriesPriorityList().indexOf(b.item->text(SeriesColumn)));
    if (aPosition != bPosition)
        return aPosition < bPosition;
    // The last tie-breaker compares texts in turn: series, band, power, then count. Counts compare
    // as strings, so "10" comes before "9". A receiver row's empty count comes before any added
    // row with the same series, band and power.
    const QStringList aTexts{a.item->text(SeriesColumn), a.item->text(BandColumn), a.txPower,
                             a.item->text(CountColumn)};
    const QStringList bTexts{b.item->text(SeriesColumn), b.item->text(BandColumn), b.txPower,
                             b.item->text(CountColumn)};
    return std::lexicographical_compare(aTexts.cbegin(), aTexts.cend(), bTexts.cbegin(), bTexts.cend());
}
}

SystemSynthesisSelectionPage::SystemSynthesisSelectionPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SystemSynthesisSelectionPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("System Synthesis Selection"));
    setSubTitle(tr("Select transmit power and compatibility level to be synthesized for each networked receiver.  "
                   "Enter number of additional channels needed for each series, band, transmit power and "
                   "compatibility level to be synthesized below.  Click Next when done."));
    QHeaderView* header = m_ui->synthesisList->header();
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last column was squeezed below its heading once the others
    // grew; sized to its contents it never is.
    header->setStretchLastSection(false);
    // The list is wide enough for its headings and a receiver row's level
    // box, so the columns show whole at the wizard's normal size.
    const CompatLevelComboBox levelBox(KelmoratDevice::MoreFrequencies, nullptr);
    // Both frame edges and a vertical scroll bar are counted along with the column hints.
    int listWidth = 2 * m_ui->synthesisList->frameWidth()
                    + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_ui->synthesisList);
    for (int column = 0; column < header->count(); ++column)
        listWidth += column == LevelColumn ? std::max(header->sectionSizeHint(column), levelBox.sizeHint().width())
                                           : header->sectionSizeHint(column);
    m_ui->synthesisList->setMinimumWidth(listWidth);

    connect(m_ui->addToListPB, &QPushButton::clicked, this, &QWizardPage::completeChanged);
    connect(m_ui->removePB, &QPushButton::clicked, this, &QWizardPage::completeChanged);
    connect(m_ui->addToListPB, &QPushButton::clicked, this, &SystemSynthesisSelectionPage::addNewEntry);
    connect(m_ui->removePB, &QPushButton::clicked, this, &SystemSynthesisSelectionPage::removeEntries);
    connect(m_ui->synthesisList, &QTreeWidget::itemSelectionChanged, this,
            &SystemSynthesisSelectionPage::listSelectionChanged);
    connect(m_ui->moveUpPB, &QPushButton::clicked, this, &SystemSynthesisSelectionPage::moveItemUp);
    connect(m_ui->moveDownPB, &QPushButton::clicked, this, &SystemSynthesisSelectionPage::moveItemDown);
    connect(m_ui->autoPB, &QPushButton::clicked, this, &SystemSynthesisSelectionPage::autoPrioritizeDown);

    m_ui->seriesCB->clear();
    // Generic and Intermod are not offered as series to add.
    QStringList names = FCSeriesInfo::instance()->seriesNames();
    names.removeAll(QStringLiteral("Generic"));
    names.removeAll(QStringLiteral("Intermod"));
    std::sort(names.begin(), names.end(), lessCaseInsensitive);
    m_ui->seriesCB->addItems(names);
    // Runs before the connect below, so the first fill does not go through the signal; it fills
    // the bands of the first series.
    seriesChanged(m_ui->seriesCB->currentText());
    connect(m_ui->seriesCB, &QComboBox::currentIndexChanged, this,
            [this](int index) { seriesChanged(m_ui->seriesCB->itemText(index)); });

    connect(qApp, &QApplication::focusChanged, this, &SystemSynthesisSelectionPage::slotFocusChanged);

    for (int level : {KelmoratDevice::Standard, KelmoratDevice::MoreRobust, KelmoratDevice::MoreFrequencies})
        m_ui->compatibilityLevelCB->addItem(CompatibilityLevelText(level), level);
    // Selects the core's default level; findData returns -1, leaving nothing selected, if that
    // level is not one of the three.
    m_ui->compatibilityLevelCB->setCurrentIndex(
        m_ui->compatibilityLevelCB->findData(int(m_pCore->defaultCompatibilityLevel())));

    // Called directly because bandCB's signal is only connected below; this fills the powers for
    // the first band.
    seriesBandChanged(m_ui->bandCB->currentText());
    connect(m_ui->bandCB, &QComboBox::currentIndexChanged, this,
            [this](int index) { seriesBandChanged(m_ui->bandCB->itemText(index)); });

    connect(m_pCore, &KelmoratCore::defaultCompatibilityLevelChanged, this,
            &SystemSynthesisSelectionPage::defaultCompatibilityLevelChanged);
}

SystemSynthesisSelectionPage::~SystemSynthesisSelectionPage() = default;

QString SystemSynthesisSelectionPage::cellText(QTreeWidgetItem* item, int column) const
{
    // Only the power and level cells can hold a box, and added rows keep even those as plain text.
    if (column == PowerColumn || column == LevelColumn)
        if (const auto* box = qobject_cast<QComboBox*>(m_ui->synthesisList->itemWidget(item, column)))
            return box->currentText();
    return item->text(column);
}

void SystemSynthesisSelectionPage::firstForwardEntry()
{
    fillReceiverRows();
}

void SystemSynthesisSelectionPage::pageEntry()
{
    // Refills only an empty list. Coming back keeps the rows, moves and additions, while a list
    // cleared by a level change gets its receiver rows back.
    if (m_ui->synthesisList->topLevelItemCount() == 0)
        fillReceiverRows();
    SetCurrentPageHelpId(532);
    // Each entry resets the channel count to 1, clears the selection and makes Add the default
    // button.
    m_ui->numChannelsSB->setValue(1);
    m_ui->numChannelsSB->setFocus();
    m_ui->synthesisList->clearSelection();
    setDefaultButton(true);
}

void SystemSynthesisSelectionPage::leavingForward()
{
    // Both values are rebuilt from the current rows on every forward exit.
    m_pCore->setSynthesisRequests(synthesisRequests());
    m_pCore->setSelectionSettings(selectionSettings());
}

void SystemSynthesisSelectionPage::keyPressEvent(QKeyEvent* event)
{
    // Delete removes the selected rows; other keys go to the base page.
    if (event->matches(QKeySequence::Delete)) {
        removeEntries();
        return;
    }
    KitWizardPage::keyPressEvent(event);
}

void SystemSynthesisSelectionPage::fillReceiverRows()
{
    QList<KelmoratReceiver>& receivers = m_pCore->receivers();
    for (const KelmoratReceiver& receiver : receivers) {
        // Receivers that do not take part get no row.
        if (!receiver.participates)
            continue;
        auto* item = new QTreeWidgetItem;
        // Receiver rows store a channel count of 1 in data but show no count text.
        item->setData(CountColumn, ReceiverRole, true);
        item->setData(CountColumn, ChannelsRole, 1);
        // The receiver's position in the core's list, later the key in selectionSettings.
        item->setData(CountColumn, PositionRole, m_pCore->indexOfReceiver(receiver));
        item->setText(SeriesColumn, receiver.series);
        item->setText(BandColumn, receiver.band);
        item->setText(ReceiverColumn, receiver.channelName);
        m_ui->synthesisList->addTopLevelItem(item);
        // Each receiver row gets its own boxes, parented to the list, built from that receiver's
        // series and band.
        m_ui->synthesisList->setItemWidget(item, PowerColumn,
                                           new TransmitPowerComboBox(m_pCore, m_ui->synthesisList, receiver.series,
                                                                     receiver.band, QStringLiteral("10mW")));
        m_ui->synthesisList->setItemWidget(
            item, LevelColumn, new CompatLevelComboBox(m_pCore->defaultCompatibilityLevel(), m_ui->synthesisList));
    }
    // This can only disable auto-prioritize; adding receiver rows never enables it.
    updateAutoButtonAfterShrink();
}

QList<KelmoratSynthesisRequest> SystemSynthesisSelectionPage::synthesisRequests() const
{
    QList<KelmoratSynthesisRequest> requests;
    for (int i = 0; i < m_ui->synthesisList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->synthesisList->topLevelItem(i);
        KelmoratSynthesisRequest request;
        // Added rows have no ReceiverRole, so their flag reads false.
        request.flag = item->data(CountColumn, ReceiverRole).toBool();
        request.series = cellText(item, SeriesColumn);
        request.band = cellText(item, BandColumn);
        request.channels = item->data(CountColumn, ChannelsRole).toInt();
        request.txPower = cellText(item, PowerColumn);
        request.levelText = cellText(item, LevelColumn);
        // Only neighbouring rows merge. Rows of 2 and 3 channels with equal key(), one after the
        // other, give one request of 5; with a row of another key between them they stay two
        // requests.
        if (!requests.isEmpty() && requests.last().key() == request.key())
            requests.last().channels += request.channels;
        else
            requests.append(request);
    }
    return requests;
}

QHash<int, KelmoratSelectionSetting> SystemSynthesisSelectionPage::selectionSettings() const
{
    QHash<int, KelmoratSelectionSetting> settings;
    for (int i = 0; i < m_ui->synthesisList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->synthesisList->topLevelItem(i);
        // Only receiver rows give settings.
        if (!item->data(CountColumn, ReceiverRole).toBool())
            continue;
        KelmoratSelectionSetting setting;
        setting.row = item->data(CountColumn, PositionRole).toInt();
        setting.txPower = cellText(item, PowerColumn);
        // The box text is turned into a level, then into that level's key.
        setting.levelKey = CompatibilityLevelKey(CompatibilityLevelFromText(cellText(item, LevelColumn)));
        // Keyed by receiver position; a second row with the same position would replace the first.
        settings.insert(setting.row, setting);
    }
    return settings;
}

void SystemSynthesisSelectionPage::addNewEntry()
{
    auto* item = new QTreeWidgetItem;
    const int channels = m_ui->numChannelsSB->value();
    // The count is both shown and stored in ChannelsRole, which synthesisRequests reads.
    item->setText(CountColumn, QString::number(channels));
    item->setData(CountColumn, ChannelsRole, channels);
    item->setText(SeriesColumn, m_ui->seriesCB->currentText());
    item->setText(BandColumn, m_ui->bandCB->currentText());
    // Power and level are stored as plain text with no boxes, so they cannot be changed later in
    // the list.
    item->setText(PowerColumn, m_ui->transmitPowerCB->currentText());
    item->setText(LevelColumn, m_ui->compatibilityLevelCB->currentText());
    m_ui->synthesisList->addTopLevelItem(item);
    // Auto-prioritize needs two rows to have anything to order.
    m_ui->autoPB->setEnabled(m_ui->synthesisList->topLevelItemCount() > 1);
}

void SystemSynthesisSelectionPage::removeEntries()
{
    // Deleting a QTreeWidgetItem takes it out of its tree, and its boxes go with it.
    qDeleteAll(m_ui->synthesisList->selectedItems());
    updateAutoButtonAfterShrink();
}

void SystemSynthesisSelectionPage::updateAutoButtonAfterShrink()
{
    if (m_ui->synthesisList->topLevelItemCount() < 2)
        m_ui->autoPB->setEnabled(false);
}

void SystemSynthesisSelectionPage::listSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_ui->synthesisList->selectedItems();
    m_ui->removePB->setEnabled(!selected.isEmpty());
    // The move buttons need exactly one selected row; with three rows, the middle row enables both
    // buttons and the last row only Up.
    const int position = selected.size() == 1 ? m_ui->synthesisList->indexOfTopLevelItem(selected.first()) : -1;
    m_ui->moveUpPB->setEnabled(position > 0);
    m_ui->moveDownPB->setEnabled(position >= 0 && position < m_ui->synthesisList->topLevelItemCount() - 1);
}

void SystemSynthesisSelectionPage::moveItemUp()
{
    moveItem(-1);
}

void SystemSynthesisSelectionPage::moveItemDown()
{
    moveItem(1);
}

void SystemSynthesisSelectionPage::moveItem(int offset)
{
    QTreeWidget* list = m_ui->synthesisList;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    const int position = list->indexOfTopLevelItem(item);
    const int target = position + offset;
    // A move past either end does nothing.
    if (target < 0 || target >= list->topLevelItemCount())
        return;
    // Taking the row out drops its boxes: copies keep their choices.
    auto* powerBox = qobject_cast<TransmitPowerComboBox*>(list->itemWidget(item, PowerColumn));
    auto* levelBox = qobject_cast<CompatLevelComboBox*>(list->itemWidget(item, LevelColumn));
    TransmitPowerComboBox* powerCopy = powerBox ? powerBox->clone() : nullptr;
    CompatLevelComboBox* levelCopy = levelBox ? levelBox->clone() : nullptr;
    list->takeTopLevelItem(position);
    list->insertTopLevelItem(target, item);
    if (levelCopy)
        list->setItemWidget(item, LevelColumn, levelCopy);
    if (powerCopy)
        list->setItemWidget(item, PowerColumn, powerCopy);
    // Reselects the moved row, so repeated clicks keep moving the same row.
    list->clearSelection();
    item->setSelected(true);
    list->scrollToItem(item);
    // A move needs at least two rows, so auto-prioritize has something to order again.
    m_ui->autoPB->setEnabled(true);
}

void SystemSynthesisSelectionPage::seriesChanged(const QString& series)
{
    // Clearing emits currentIndexChanged with -1, which empties the powers; adding bands then
    // selects the first one and fills its powers.
    m_ui->bandCB->clear();
    const FCSeriesInfo::Series record = FCSeriesInfo::instance()->series(series);
    // An unknown series leaves the band box, and so the power box, empty.
    if (!FCSeriesInfo::instance()->seriesNames().contains(series))
        return;
    QStringList bands = record.bandNames();
    std::sort(bands.begin(), bands.end());
    m_ui->bandCB->addItems(bands);
}

void SystemSynthesisSelectionPage::seriesBandChanged(const QString& band)
{
    m_ui->transmitPowerCB->clear();
    const QString series = m_ui->seriesCB->currentText();
    const FCSeriesInfo::Series record = FCSeriesInfo::instance()->series(series);
    if (FCSeriesInfo::instance()->seriesNames().contains(series) && record.hasBand(band)) {
        QStringList powers =
            record.band(band).transmitPowers(CompatibilityLevelKey(m_pCore->defaultCompatibilityLevel()));
        // A stable sort by leading number, so choices with the same number keep the order the
        // series data gives.
        std::stable_sort(powers.begin(), powers.end(), lessByLeadingNumber);
        m_ui->transmitPowerCB->addItems(powers);
    }
    // A box with one choice or none is disabled, as there is nothing to pick.
    m_ui->transmitPowerCB->setEnabled(m_ui->transmitPowerCB->count() > 1);
}

void SystemSynthesisSelectionPage::setDefaultButton(bool add)
{
    // Exactly one of Add and Remove becomes the default button.
    m_ui->addToListPB->setDefault(add);
    m_ui->removePB->setDefault(!add);
}

void SystemSynthesisSelectionPage::slotFocusChanged()
{
    QWidget* focused = QApplication::focusWidget();
    // When no widget has focus, or a combo box's popup list has it, the default button stays as it
    // is, so opening a drop-down does not move it.
    if (!focused || focused->inherits("QComboBoxListView"))
        return;
    const QList<QWidget*> inputs{m_ui->numChannelsSB, m_ui->seriesCB, m_ui->bandCB, m_ui->transmitPowerCB,
                                 m_ui->compatibilityLevelCB};
    // An input with focus makes Add the default, and the list with focus makes Remove the default;
    // any other widget clears both.
    m_ui->addToListPB->setDefault(inputs.contains(focused));
    m_ui->removePB->setDefault(focused == m_ui->synthesisList);
}

void SystemSynthesisSelectionPage::autoPrioritizeDown()
{
    QTreeWidget* list = m_ui->synthesisList;
    QList<PrioritizeEntry> entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        PrioritizeEntry entry;
        // Rows and boxes are cloned first, because clear below deletes the originals along with
        // their boxes.
        entry.item = item->clone();
        entry.txPower = cellText(item, PowerColumn);
        entry.level = CompatibilityLevelFromText(cellText(item, LevelColumn));
        if (auto* box = qobject_cast<TransmitPowerComboBox*>(list->itemWidget(item, PowerColumn)))
            entry.powerBox = box->clone();
        if (auto* box = qobject_cast<CompatLevelComboBox*>(list->itemWidget(item, LevelColumn)))
            entry.levelBox = box->clone();
        entries.append(entry);
    }
    // stable_sort keeps rows that compare equal in their current order.
    std::stable_sort(entries.begin(), entries.end(), prioritizeLessThan);
    list->clear();
    for (const PrioritizeEntry& entry : entries) {
        list->addTopLevelItem(entry.item);
        if (entry.levelBox)
            list->setItemWidget(entry.item, LevelColumn, entry.levelBox);
        if (entry.powerBox)
            list->setItemWidget(entry.item, PowerColumn, entry.powerBox);
    }
    // The list is now sorted, so the button stays off until a move or an addition.
    m_ui->autoPB->setEnabled(false);
}

void SystemSynthesisSelectionPage::defaultCompatibilityLevelChanged(KelmoratDevice::CompatibilityLevel level)
{
    // All rows, receiver and added alike, are dropped; pageEntry rebuilds receiver rows whose
    // level boxes start at the new default.
    m_ui->synthesisList->clear();
    // Auto-prioritize keeps its state for the rows the next entry brings back.
    m_ui->compatibilityLevelCB->setCurrentIndex(m_ui->compatibilityLevelCB->findData(int(level)));
}
