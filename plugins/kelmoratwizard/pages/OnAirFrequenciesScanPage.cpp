/*
 * Builds a five-column table of the scan-found on-air frequencies each time the page is entered,
 * and writes the user's choices back to the same model list when the page is left forward. Each
 * row's series box drives its band box: m_bandBoxOf and m_frequencyOf map a series box to its band
 * box and to its row's frequency. The maps are emptied and refilled on every entry, and
 * fillBandBox depends on them. A focus change onto a row's box or check box scrolls the table to
 * that cell.
 */
#include "OnAirFrequenciesScanPage.h"

#include "CenteredCheckBox.h"
#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratSort.h"
#include "OnAirFrequenciesManualPage.h"
#include "SignalMeter.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace
{
// The order matches the header labels set in the constructor; the values are column indexes.
enum Column
{
    FrequencyColumn,
    SeriesColumn,
    BandColumn,
    StrengthColumn,
    AvoidColumn
};

// The names of the series' bands that hold f.
QStringList BandsHolding(const FCSeriesInfo::Series& series, const KelmoratFrequency& f)
{
    // Keeps the catalogue's band order; callers sort the result when they need to.
    QStringList names;
    for (const FCSeriesInfo::Band& band : series.bands())
        if (band.containsFrequency(f))
            names << band.name();
    return names;
}
}

OnAirFrequenciesScanPage::OnAirFrequenciesScanPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_pTable(new QTableWidget(0, 5, this))
    , m_pCore(core)
{
    // Six meter segments, two of each colour from low to high; pageEntry takes the segment count
    // from this list's size.
    const QColor yellow(255, 255, 0);
    const QColor orange(255, 128, 64);
    const QColor red(255, 0, 0);
    m_meterColors = {yellow, yellow, orange, orange, red, red};
    setTitle(tr(" Scan - On Air Frequencies"));

    auto* layout = new QGridLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addWidget(m_pTable, 0, 0);

    m_pTable->setDropIndicatorShown(false);
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setShowGrid(false);
    m_pTable->setHorizontalHeaderLabels(
        {tr("Frequency (MHz)"), tr("Series"), tr("Band"), tr("Signal Strength"), tr("Avoid")});
    QHeaderView* header = m_pTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    m_pTable->verticalHeader()->hide();
}

void OnAirFrequenciesScanPage::fillBandBox(QComboBox* seriesBox, const QString& series)
{
    // A box not registered by the latest pageEntry has no band box and is left alone.
    QComboBox* bandBox = m_bandBoxOf.value(seriesBox);
    if (!bandBox)
        return;
    const KelmoratFrequency frequency = m_frequencyOf.value(seriesBox);
    bandBox->clear();
    QStringList bands = BandsHolding(FCSeriesInfo::instance()->series(series), frequency);
    std::sort(bands.begin(), bands.end());
    bandBox->addItems(bands);
    // This happens only when the series named is not in the catalogue or none of its bands holds
    // the row's frequency.
    if (bandBox->count() == 0) {
        // Removing the current series makes another current, which comes back here.
        const int index = seriesBox->findText(series, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            seriesBox->removeItem(index);
    }
}

void OnAirFrequenciesScanPage::pageEntry()
{
    // The false argument selects the scan-found list, which leavingForward writes back the same
    // way.
    const QList<KelmoratOnAirFrequency> found = m_pCore->onAirFrequencies(false);
    setSubTitle(found.isEmpty()
                    ? tr("No occupied frequencies were found during the scan.")
                    : tr("The frequencies found by the scan are indicated below with their relative signal strength. "
                         "Adjust series and band of each frequency for more accurate synthesis. Uncheck the box next "
                         "to the frequency to allow wireless channels around it. Click Next when done."));
    m_bandBoxOf.clear();
    m_frequencyOf.clear();
    // Dropping every row first deletes the previous entry's cell widgets before the new rows are
    // made.
    m_pTable->setRowCount(0);
    m_pTable->setRowCount(int(found.size()));

    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    for (int row = 0; row < found.size(); ++row) {
        const KelmoratOnAirFrequency& entry = found[row];
        auto* frequency = new QTableWidgetItem(entry.frequency.toMHzString());
        frequency->setFlags(frequency->flags() & ~Qt::ItemIsEditable);
        frequency->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // leavingForward matches rows to model entries by this kHz value.
        frequency->setData(OnAirFrequenciesManualPage::FrequencyKHzRole, entry.frequency.kHz);
        m_pTable->setItem(row, FrequencyColumn, frequency);

        // Only series with at least one band holding this frequency are offered.
        QStringList seriesNames;
        for (const QString& name : catalogue->seriesNames())
            if (!BandsHolding(catalogue->series(name), entry.frequency).isEmpty())
                seriesNames << name;
        std::sort(seriesNames.begin(), seriesNames.end(), lessCaseInsensitive);
        auto* seriesBox = new QComboBox;
        seriesBox->addItems(seriesNames);
        auto* bandBox = new QComboBox;
        // The maps are filled before any call to fillBandBox, which looks the band box up in them.
        m_bandBoxOf.insert(seriesBox, bandBox);
        m_frequencyOf.insert(seriesBox, entry.frequency);
        m_pTable->setCellWidget(row, SeriesColumn, seriesBox);
        m_pTable->setCellWidget(row, BandColumn, bandBox);
        // The connection comes after addItems, so filling the box does not refill the band box. If
        // setCurrentIndex below leaves the index unchanged, no signal fires; that is why
        // fillBandBox is also called directly.
        connect(seriesBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, seriesBox](int index) { fillBandBox(seriesBox, seriesBox->itemText(index)); });

        // A scan-found entry has no series until this page stored one.
        int seriesIndex = seriesBox->findText(entry.series, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // With no stored series, a strength step above 2 proposes "Generic" and a weaker one
        // "Intermod". If the box lacks that name too, the first series is used.
        if (seriesIndex < 0)
            seriesIndex = seriesBox->findText(SignalLevelStep(entry.strength) > 2 ? QStringLiteral("Generic")
                                                                                  : QStringLiteral("Intermod"),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
        seriesBox->setCurrentIndex(qMax(seriesIndex, 0));
        fillBandBox(seriesBox, seriesBox->currentText());
        // Keeps the stored band when the refilled box offers it, else takes the first band.
        bandBox->setCurrentIndex(qMax(bandBox->findText(entry.band, Qt::MatchExactly | Qt::MatchCaseSensitive), 0));

        auto* meter = new SignalMeter(m_pTable);
        meter->setSegments(int(m_meterColors.size()), m_meterColors);
        meter->setLevel(SignalLevelStep(entry.strength));
        m_pTable->setCellWidget(row, StrengthColumn, meter);
        auto* avoid = new CenteredCheckBox(m_pTable);
        avoid->setChecked(entry.avoid);
        m_pTable->setCellWidget(row, AvoidColumn, avoid);
        for (int column : {SeriesColumn, BandColumn, AvoidColumn})
            m_pTable->setItem(row, column, new QTableWidgetItem);
    }
    // UniqueConnection keeps repeated entries from connecting the slot more than once.
    connect(qApp, &QApplication::focusChanged, this, &OnAirFrequenciesScanPage::focusChanged, Qt::UniqueConnection);
    SetCurrentPageHelpId(529);
}

void OnAirFrequenciesScanPage::leavingForward()
{
    struct Choice
    {
        bool avoid = false;
        QString series;
        QString band;
    };
    // Keyed by kHz: when two rows share a frequency, the later row's choice wins.
    QHash<int, Choice> choices;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        const QTableWidgetItem* frequency = m_pTable->item(row, FrequencyColumn);
        if (!frequency)
            continue;
        const auto* avoid = qobject_cast<const CenteredCheckBox*>(m_pTable->cellWidget(row, AvoidColumn));
        const auto* series = qobject_cast<const QComboBox*>(m_pTable->cellWidget(row, SeriesColumn));
        const auto* band = qobject_cast<const QComboBox*>(m_pTable->cellWidget(row, BandColumn));
        choices.insert(frequency->data(OnAirFrequenciesManualPage::FrequencyKHzRole).toInt(),
                       {avoid && avoid->isChecked(), series ? series->currentText() : QString(),
                        band ? band->currentText() : QString()});
    }
    // A model entry with no matching row gets a default Choice: Avoid cleared, with empty series
    // and band.
    QList<KelmoratOnAirFrequency> found = m_pCore->onAirFrequencies(false);
    for (KelmoratOnAirFrequency& entry : found) {
        const Choice choice = choices.value(entry.frequency.kHz);
        entry.avoid = choice.avoid;
        entry.series = choice.series;
        entry.band = choice.band;
    }
    m_pCore->setOnAirFrequencies(found, false);
}

void OnAirFrequenciesScanPage::focusChanged(QWidget* /*old*/, QWidget* now)
{
    // Cell widgets live in the viewport; focus anywhere else is ignored.
    if (!now || !m_pTable->viewport()->isAncestorOf(now))
        return;
    // A series box is a key of m_bandBoxOf and a band box is a value of it. key() returns a null
    // pointer for a widget that is not a value.
    const bool box = qobject_cast<QComboBox*>(now) && (m_bandBoxOf.contains(static_cast<QComboBox*>(now))
                                                       || m_bandBoxOf.key(static_cast<QComboBox*>(now)));
    if (!box && !qobject_cast<CenteredCheckBox*>(now))
        return;
    // The widget's geometry is in viewport coordinates, which is what indexAt expects.
    m_pTable->scrollTo(m_pTable->indexAt(now->geometry().center()));
}
