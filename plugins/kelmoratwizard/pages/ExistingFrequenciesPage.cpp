/*
 * Shows one table row per networked receiver and writes the row's check and any chosen sub-band
 * back into the core's receivers when the page is left in either direction. The series item of
 * each row holds the receiver's index in the core's list, and storeChoices finds the receiver by
 * that index. While the page is shown, its select and unselect buttons join the wizard's button
 * row. placeButtons saves the old row and removeButtons restores it; an empty
 * m_previousButtonLayout means the row is the wizard's own.
 */
#include "ExistingFrequenciesPage.h"

#include "CenteredCheckBoxItemDelegate.h"
#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ui_ExistingFrequenciesPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace
{
// The table's columns in display order; ColumnCount sizes the table and drives the header loop.
enum Column
{
    SeriesColumn = 0,
    BandColumn = 1,
    NameColumn = 2,
    FrequencyColumn = 3,
    CheckColumn = 4,
    ColumnCount = 5
};

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

QTableWidgetItem* TextItem(const QString& text, const QVariant& data = QVariant())
{
    auto* item = new QTableWidgetItem(text);
    // Enabled only, so the cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(kCentred);
    if (data.isValid())
        item->setData(Qt::UserRole, data);
    return item;
}

// The wizard's button row as setButtonLayout would rebuild it; QWizard has no
// getter, so it is read from the layout that holds the wizard's buttons.
QList<QWizard::WizardButton> CurrentButtonLayout(QWizard* wizard)
{
    // The row is a horizontal layout that directly holds the Next button. If none is found the
    // result is empty, and placeButtons then leaves the buttons alone.
    QHBoxLayout* row = nullptr;
    for (QHBoxLayout* layout : wizard->findChildren<QHBoxLayout*>())
        if (layout->indexOf(wizard->button(QWizard::NextButton)) >= 0)
            row = layout;
    QList<QWizard::WizardButton> buttons;
    if (!row)
        return buttons;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        // Any spacer counts as a stretch, whatever its size.
        if (item->spacerItem()) {
            buttons << QWizard::Stretch;
            continue;
        }
        for (int which = 0; which < QWizard::NButtons; ++which) {
            const auto button = QWizard::WizardButton(which);
            // A widget that is none of the wizard's buttons is left out of the result.
            if (item->widget() && item->widget() == wizard->button(button)) {
                buttons << button;
                break;
            }
        }
    }
    return buttons;
}
}

ExistingFrequenciesPage::ExistingFrequenciesPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::ExistingFrequenciesPage>())
    , m_core(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Existing Frequencies"));
    connect(m_ui->selectPB, &QPushButton::clicked, this, &ExistingFrequenciesPage::slotSelectAll);
    connect(m_ui->unselectPB, &QPushButton::clicked, this, &ExistingFrequenciesPage::slotUnselectAll);

    QTableWidget* table = m_ui->tableWidget;
    table->setColumnCount(ColumnCount);
    QHeaderView* header = table->horizontalHeader();
    // All columns share the width equally, and the last one gets no extra.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate centres the indicator of the check column and its click area.
    table->setItemDelegate(new CenteredCheckBoxItemDelegate(table));
}

ExistingFrequenciesPage::~ExistingFrequenciesPage() = default;

void ExistingFrequenciesPage::slotSelectAll()
{
    setAllChecked(true);
}

void ExistingFrequenciesPage::slotUnselectAll()
{
    setAllChecked(false);
}

void ExistingFrequenciesPage::setAllChecked(bool checked)
{
    QTableWidget* table = m_ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row)
        if (QTableWidgetItem* item = table->item(row, CheckColumn))
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ExistingFrequenciesPage::pageEntry()
{
    const bool synthesis = m_core->mode() == KelmoratCore::Synthesis;
    // The table is rebuilt on every entry, so each check starts from the receiver's participates
    // flag as it was last stored.
    fillTable();
    QTableWidget* table = m_ui->tableWidget;
    const QStringList headers = {tr("Series"), tr("Band"), tr("Receiver Name"), tr("Frequency (MHz)"),
                                 synthesis ? tr("Synthesize") : tr("Analyze")};
    for (int column = 0; column < ColumnCount; ++column)
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(headers[column]));
    table->verticalHeader()->hide();
    setSubTitle(synthesis ? tr("These are the frequencies that the network receivers are tuned to. Uncheck the "
                               "Synthesize box if the frequency is to remain the same. Click Next when done.")
                          : tr("These are the frequencies that the network receivers are tuned to. Uncheck the "
                               "Analyze box if they are not to be considered. Click Next when done."));
    // placeButtons does nothing while the buttons already stand in the row, so repeated entries do
    // not add them twice.
    placeButtons();
    SetCurrentPageHelpId(synthesis ? 571 : 572);
}

void ExistingFrequenciesPage::fillTable()
{
    QTableWidget* table = m_ui->tableWidget;
    // clear also drops the header items, so pageEntry sets the headers after the table is filled.
    table->clear();
    const QList<KelmoratReceiver>& receivers = m_core->receivers();
    table->setRowCount(receivers.size());
    for (int i = 0; i < receivers.size(); ++i) {
        const KelmoratReceiver& receiver = receivers[i];
        // The receiver's index rides on the series item, for storeChoices.
        table->setItem(i, SeriesColumn, TextItem(receiver.series, i));
        table->setItem(i, BandColumn, TextItem(receiver.band));
        const KelmoratFrequency frequency(receiver.kHz);
        const QString baseBand = BaseBandName(receiver.band);
        const QStringList subBands = SubBandNames(receiver.series, baseBand);
        // Only a band with more than one sub-band gets a chooser; otherwise the text item is the
        // band cell.
        if (subBands.size() > 1) {
            auto* box = new QComboBox(this);
            box->addItems(subBands);
            // The sub-band chosen when the page was left before stays chosen;
            // otherwise the one the receiver is tuned in, so that leaving the
            // page untouched does not move it into the other half.
            int index = int(subBands.indexOf(receiver.band));
            if (index < 0)
                index = int(subBands.indexOf(FCSeriesInfo::instance()->bandFor(receiver.series, baseBand, frequency)));
            // If neither lookup finds a match, the first sub-band is shown.
            box->setCurrentIndex(std::max(0, index));
            table->setCellWidget(i, BandColumn, box);
        }
        table->setItem(i, NameColumn, TextItem(receiver.channelName));
        table->setItem(i, FrequencyColumn, TextItem(frequency.toMHzString(), receiver.kHz));
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(receiver.participates ? Qt::Checked : Qt::Unchecked);
        table->setItem(i, CheckColumn, check);
    }
}

void ExistingFrequenciesPage::placeButtons()
{
    QWizard* wizard = this->wizard();
    // A saved row that is not empty means the buttons are already placed. The saved row then stays
    // the one from before the first placement.
    if (!wizard || !m_previousButtonLayout.isEmpty())
        return;
    m_previousButtonLayout = CurrentButtonLayout(wizard);
    if (m_previousButtonLayout.isEmpty())
        return;
    // The wizard keeps the buttons from now on and hides them whenever its
    // row does not name them.
    if (wizard->button(QWizard::CustomButton1) != m_ui->selectPB) {
        wizard->setButton(QWizard::CustomButton1, m_ui->selectPB);
        wizard->setButton(QWizard::CustomButton2, m_ui->unselectPB);
    }
    QList<QWizard::WizardButton> row = m_previousButtonLayout;
    // For a row of Stretch, Back, Next, Cancel, the new row is CustomButton1, CustomButton2,
    // Stretch, Back, Next, Cancel.
    row.insert(0, QWizard::CustomButton1);
    row.insert(1, QWizard::CustomButton2);
    wizard->setButtonLayout(row);
}

void ExistingFrequenciesPage::removeButtons()
{
    if (m_previousButtonLayout.isEmpty() || !wizard())
        return;
    // Clearing the saved row lets the next placeButtons save the row afresh.
    wizard()->setButtonLayout(m_previousButtonLayout);
    m_previousButtonLayout.clear();
}

void ExistingFrequenciesPage::storeChoices()
{
    QTableWidget* table = m_ui->tableWidget;
    QList<KelmoratReceiver>& receivers = m_core->receivers();
    for (int row = 0; row < table->rowCount(); ++row) {
        // A row is matched to its receiver by the stored index, not by the row number; an index
        // outside the list is skipped.
        const int position = table->item(row, SeriesColumn)->data(Qt::UserRole).toInt();
        if (position < 0 || position >= receivers.size())
            continue;
        KelmoratReceiver& receiver = receivers[position];
        receiver.participates = table->item(row, CheckColumn)->checkState() == Qt::Checked;
        // Only rows with a chooser change the band; every other receiver keeps its band.
        if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, BandColumn)))
            receiver.band = box->currentText();
    }
    // Leaving in either direction takes the buttons out of the row; arrivingBack puts them back.
    removeButtons();
}

void ExistingFrequenciesPage::pageCleanup()
{
    // Cleanup takes the buttons out of the row without storing the choices.
    removeButtons();
}

void ExistingFrequenciesPage::leavingForward()
{
    storeChoices();
}

void ExistingFrequenciesPage::leavingBackward()
{
    storeChoices();
}

void ExistingFrequenciesPage::arrivingBack()
{
    placeButtons();
}
