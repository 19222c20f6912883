/*
 * Shows the scan-found TV channels in a table with their number, modulation, a signal meter and a
 * checkable TV box, and writes the checks back as each channel's active flag. The table is rebuilt
 * from the core's scan-found list on each entry, and leaving forward matches rows to channels by
 * number.
 */
#include "ActiveTVChannelsScanPage.h"

#include "ActiveTVChannelsManualPage.h"
#include "CenteredCheckBoxItemDelegate.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "SignalMeter.h"

#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QTableWidget>

namespace
{
// The order matches the header labels.
enum Column
{
    ChannelColumn,
    ModulationColumn,
    StrengthColumn,
    TVColumn
};

QTableWidgetItem* CentredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Cells are read-only.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
}

ActiveTVChannelsScanPage::ActiveTVChannelsScanPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_pTable(new QTableWidget(0, 4, this))
    , m_pCore(core)
{
    const QColor yellow(255, 255, 0);
    const QColor orange(255, 128, 64);
    const QColor red(255, 0, 0);
    // Six meter segments: two yellow, two orange, two red. setSegments takes its count from this
    // list.
    m_meterColours = {yellow, yellow, orange, orange, red, red};
    setTitle(tr(" Scan - Active TV Channels"));

    m_pTable->setHorizontalHeaderLabels({tr("TV Channel"), tr("Modulation"), tr("Signal Strength"), tr("TV")});
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setShowGrid(false);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->horizontalHeader()->setSectionsMovable(false);
    m_pTable->setItemDelegate(new CenteredCheckBoxItemDelegate(m_pTable));

    auto* layout = new QGridLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addWidget(m_pTable, 0, 0);
}

void ActiveTVChannelsScanPage::pageEntry()
{
    const QList<KelmoratTVChannel> channels = m_pCore->tvChannels(false);
    setSubTitle(channels.isEmpty()
                    ? tr("No active TV channels were found during the scan.")
                    : tr("The active TV channels found by the scan are shown below with their relative signal "
                         "strength. Uncheck the box next to the channel if the frequency is misidentified as TV. The "
                         "FCC prohibits the use of wireless microphones within active TV. Click Next when done."));
    // Setting 0 first drops the earlier rows and their meters before the table is sized for the
    // new list.
    m_pTable->setRowCount(0);
    m_pTable->setRowCount(int(channels.size()));
    for (int row = 0; row < channels.size(); ++row) {
        const KelmoratTVChannel& channel = channels[row];
        QTableWidgetItem* number = CentredItem(QString::number(channel.number));
        number->setData(Qt::UserRole, channel.number);
        m_pTable->setItem(row, ChannelColumn, number);
        m_pTable->setItem(row, ModulationColumn, CentredItem(ActiveTVChannelsManualPage::typeName(channel.type)));
        auto* meter = new SignalMeter(m_pTable);
        meter->setSegments(int(m_meterColours.size()), m_meterColours);
        meter->setLevel(SignalLevelStep(channel.strength));
        m_pTable->setCellWidget(row, StrengthColumn, meter);
        auto* tv = new QTableWidgetItem;
        // Checkable only; the cell is not editable.
        tv->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tv->setCheckState(channel.active ? Qt::Checked : Qt::Unchecked);
        m_pTable->setItem(row, TVColumn, tv);
    }
    SetCurrentPageHelpId(555);
}

void ActiveTVChannelsScanPage::leavingForward()
{
    // Checks keyed by channel number. For a repeated number, the last row wins.
    QHash<int, bool> active;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const QTableWidgetItem* number = m_pTable->item(row, ChannelColumn);
        const QTableWidgetItem* tv = m_pTable->item(row, TVColumn);
        if (number && tv)
            active.insert(number->data(Qt::UserRole).toInt(), tv->checkState() == Qt::Checked);
    }
    QList<KelmoratTVChannel> channels = m_pCore->tvChannels(false);
    for (KelmoratTVChannel& channel : channels)
        channel.active = active.value(channel.number, false);
    // Both lists are emptied, which drops the earlier manual channels, and then the edited
    // scan-found list is set back.
    m_pCore->clearTVChannels(false);
    m_pCore->clearTVChannels(true);
    m_pCore->setTVChannels(channels, false);
}
