/*
 * Keeps the manual list of on-air frequencies. Rows are entered by hand from the series, band and
 * power combos, imported from .sol or .sl2 solution files, or exported to .sl2. Each time the page
 * is entered the list is rebuilt from the model. In Analysis and Synthesis modes the receivers'
 * present frequencies come first as fixed rows, then the avoided on-air frequencies. Leaving
 * forward writes every row back as a fixed or on-air frequency by its FixedEntryRole flag. The
 * series combo fills the band combo, which fills the power combo.
 */
#include "OnAirFrequenciesManualPage.h"

#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratSort.h"
#include "OnAirListFile.h"
#include "ZarvoPrompt.h"
#include "ui_OnAirFrequenciesPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace
{
const QString GroupsDirectoryKey = QStringLiteral("Groups Directory");

// Case-insensitive suffix test, e.g. "LIST.SL2" passes.
bool IsSolutionName(const QString& name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QStringLiteral(".sol")) || lower.endsWith(QStringLiteral(".sl2"));
}

// Browse and export both open in this folder next time.
void RememberFolderOf(const QString& fileName)
{
    QSettings().setValue(GroupsDirectoryKey, QFileInfo(fileName).absolutePath());
}
}

OnAirFrequenciesManualPage::OnAirFrequenciesManualPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::OnAirFrequenciesPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Manual - On Air Frequencies"));
    setSubTitle(tr("Enter frequencies below that are known to be in use."));

    QHeaderView* header = m_ui->frequencyList->header();
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(75);
    // A space left in the masked field is read as a zero by addFromForm.
    m_ui->frequencyLE->setInputMask(QStringLiteral("999.999"));
    m_ui->fileAddPB->setEnabled(false);

    connect(m_pCore, &KelmoratCore::modeChanged, m_ui->frequencyLE, &QLineEdit::clear);
    connect(m_pCore, &KelmoratCore::defaultCompatibilityLevelChanged, this,
            &OnAirFrequenciesManualPage::defaultCompatibilityLevelChanged);
    connect(m_ui->frequencyList, &QTreeWidget::itemSelectionChanged, this,
            &OnAirFrequenciesManualPage::listSelectionChanged);
    connect(m_ui->frequencyLE, &QLineEdit::textChanged, this, &OnAirFrequenciesManualPage::updateButtonState);
    connect(m_ui->fileLE, &QLineEdit::textChanged, this, &OnAirFrequenciesManualPage::updateButtonState);
    connect(m_ui->fileAddPB, &QPushButton::clicked, this, &OnAirFrequenciesManualPage::addFromFile);
    connect(m_ui->manualAddPB, &QPushButton::clicked, this, &OnAirFrequenciesManualPage::addFromForm);
    connect(m_ui->removePB, &QPushButton::clicked, this, &OnAirFrequenciesManualPage::removeEntry);
    connect(m_ui->exportPB, &QPushButton::clicked, this, &OnAirFrequenciesManualPage::exportList);
    connect(m_ui->browsePB, &QPushButton::clicked, this, &OnAirFrequenciesManualPage::selectFile);
    m_ui->removePB->setShortcut(QKeySequence::Delete);

    QStringList series = FCSeriesInfo::instance()->seriesNames();
    std::sort(series.begin(), series.end(), lessCaseInsensitive);
    m_ui->seriesCB->clear();
    m_ui->seriesCB->addItems(series);

    // Called once before the connection so the combos are filled for the initial series. The band
    // call comes after because it reads the series combo.
    seriesChanged(m_ui->seriesCB->currentText());
    connect(m_ui->seriesCB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { seriesChanged(m_ui->seriesCB->itemText(index)); });
    seriesBandChanged(m_ui->bandCB->currentText());
    connect(m_ui->bandCB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { seriesBandChanged(m_ui->bandCB->itemText(index)); });
    updateButtonState();
}

OnAirFrequenciesManualPage::~OnAirFrequenciesManualPage() = default;

// Returns an empty list for an unknown series or band. Otherwise the list holds the band's powers
// at the default compatibility level, sorted by leading number, e.g. "50mW", "N/A", "10mW" becomes
// "N/A", "10mW", "50mW".
QStringList OnAirFrequenciesManualPage::bandPowers(const QString& series, const QString& band) const
{
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    if (!catalogue->hasSeries(series) || !catalogue->series(series).hasBand(band))
        return {};
    QStringList powers = catalogue->series(series).band(band).transmitPowers(
        CompatibilityLevelKey(m_pCore->defaultCompatibilityLevel()));
    std::sort(powers.begin(), powers.end(), lessByLeadingNumber);
    return powers;
}

// The first power of that order, so "N/A" wins whenever it is listed; empty when the band has no
// powers.
QString OnAirFrequenciesManualPage::lowestPower(const QString& series, const QString& band) const
{
    const QStringList powers = bandPowers(series, band);
    return powers.isEmpty() ? QString() : powers.first();
}

QTreeWidgetItem* OnAirFrequenciesManualPage::appendEntry(int kHz, const QString& series, const QString& band,
                                                         const QString& power, bool fixed)
{
    // The row layout is shared with leavingForward and exportList. Column 0 holds the MHz text
    // with kHz under FrequencyKHzRole and, on fixed rows only, FixedEntryRole; columns 1 to 3 hold
    // series, band and power.
    auto* item = new QTreeWidgetItem;
    item->setText(0, KelmoratFrequency(kHz).toMHzString());
    item->setData(0, FrequencyKHzRole, kHz);
    if (fixed)
        item->setData(0, FixedEntryRole, true);
    item->setText(1, series);
    item->setText(2, band);
    item->setText(3, power);
    m_ui->frequencyList->addTopLevelItem(item);
    return item;
}

// Makes Enter act for the field being typed in: Browse for the file field, Add for the frequency
// field.
void OnAirFrequenciesManualPage::slotFocusChanged()
{
    m_ui->browsePB->setDefault(m_ui->fileLE->hasFocus());
    m_ui->manualAddPB->setDefault(m_ui->frequencyLE->hasFocus());
}

void OnAirFrequenciesManualPage::seriesChanged(const QString& series)
{
    // Clearing emits currentIndexChanged(-1), which empties the power combo. Filling the empty
    // combo then selects its first band, which fills the powers again.
    m_ui->bandCB->clear();
    const FCSeriesInfo* catalogue = FCSeriesInfo::instance();
    if (!catalogue->hasSeries(series))
        return;
    QStringList bands = catalogue->series(series).bandNames();
    std::sort(bands.begin(), bands.end(), lessCaseInsensitive);
    m_ui->bandCB->addItems(bands);
}

void OnAirFrequenciesManualPage::seriesBandChanged(const QString& band)
{
    m_ui->transmitPowerCB->clear();
    m_ui->transmitPowerCB->addItems(bandPowers(m_ui->seriesCB->currentText(), band));
    // The combo is enabled only when there is a real choice, two or more powers.
    m_ui->transmitPowerCB->setEnabled(m_ui->transmitPowerCB->count() > 1);
}

void OnAirFrequenciesManualPage::updateButtonState()
{
    const QString fileName = m_ui->fileLE->text();
    // Needs an existing regular file with a solution extension; the check runs again on every edit
    // of the field.
    m_ui->fileAddPB->setEnabled(QFileInfo(fileName).isFile() && IsSolutionName(fileName));
    m_ui->manualAddPB->setEnabled(KelmoratFrequency::fromMHz(m_ui->frequencyLE->text()).kHz > 0);
    m_ui->removePB->setEnabled(!m_ui->frequencyList->selectedItems().isEmpty());
}

void OnAirFrequenciesManualPage::listSelectionChanged()
{
    updateButtonState();
    if (!m_ui->frequencyList->selectedItems().isEmpty())
        m_ui->removePB->setFocus();
}

void OnAirFrequenciesManualPage::addFromForm()
{
    const QString title = tr("Frequency Compatibility Calculator");
    QString text = m_ui->frequencyLE->text();
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    const KelmoratFrequency frequency = KelmoratFrequency::fromMHz(text);
    // A text that does not parse gives kHz 0, which is refused here.
    if (frequency.kHz == 0) {
        ZarvoPrompt::Critical(this, title, tr("Invalid frequency. Please enter a valid frequency value."));
        return;
    }
    const QString series = m_ui->seriesCB->currentText();
    const QString band = m_ui->bandCB->currentText();
    // The frequency must lie in the chosen band as the catalogue gives it. The same frequency may
    // be added more than once.
    if (!FCSeriesInfo::instance()->series(series).band(band).containsFrequency(frequency)) {
        ZarvoPrompt::Critical(this, title, tr("Frequency is out of range."));
        return;
    }
    appendEntry(frequency.kHz, series, band, m_ui->transmitPowerCB->currentText(), false);
    m_ui->frequencyLE->clear();
    updateButtonState();
}

void OnAirFrequenciesManualPage::removeEntry()
{
    // Deleting a QTreeWidgetItem takes it out of its tree.
    qDeleteAll(m_ui->frequencyList->selectedItems());
    updateButtonState();
}

// The power list depends on the level, so it is rebuilt for the band shown.
void OnAirFrequenciesManualPage::defaultCompatibilityLevelChanged()
{
    seriesBandChanged(m_ui->bandCB->currentText());
}

void OnAirFrequenciesManualPage::pageEntry()
{
    m_ui->frequencyLE->clear();
    // Without a series named exactly "Generic", findText gives -1 and the series combo shows none.
    m_ui->seriesCB->setCurrentIndex(m_ui->seriesCB->findText(QStringLiteral("Generic"), Qt::MatchExactly
                                                                                            | Qt::MatchCaseSensitive));
    m_ui->bandCB->setCurrentIndex(m_ui->bandCB->count() > 0 ? 0 : -1);
    m_ui->fileLE->clear();
    // UniqueConnection keeps repeated entries from connecting the focus slot twice.
    connect(qApp, &QApplication::focusChanged, this, &OnAirFrequenciesManualPage::slotFocusChanged,
            Qt::UniqueConnection);

    m_ui->frequencyList->clear();
    const KelmoratCore::Mode mode = m_pCore->mode();
    // Analysis lists participating receivers and Synthesis lists the others, each as a fixed row
    // with its band's lowest power.
    if (mode == KelmoratCore::Analysis || mode == KelmoratCore::Synthesis) {
        for (const KelmoratReceiver& receiver : m_pCore->receivers())
            if (receiver.participates == (mode == KelmoratCore::Analysis))
                appendEntry(receiver.kHz, receiver.series, receiver.band, lowestPower(receiver.series, receiver.band),
                            true);
    }
    // Only entries marked avoid are listed, as editable on-air rows.
    for (const KelmoratOnAirFrequency& onAir : m_pCore->onAirFrequencies(true))
        if (onAir.avoid)
            appendEntry(onAir.frequency.kHz, onAir.series, onAir.band, lowestPower(onAir.series, onAir.band),
                        false);

    m_ui->fileLE->setFocus();
    m_ui->browsePB->setDefault(true);
    SetCurrentPageHelpId(527);
    // Widens the list to fit every column plus 4 pixels, e.g. four 75-pixel columns give 304.
    int width = 0;
    for (int column = 0; column < m_ui->frequencyList->columnCount(); ++column)
        width += m_ui->frequencyList->columnWidth(column);
    m_ui->frequencyList->setMinimumWidth(width + 4);
    updateButtonState();
}

// Both model lists are replaced by the rows, in list order. A fixed row keeps its power only in
// the frequency; an on-air row carries it in the entry as well.
void OnAirFrequenciesManualPage::leavingForward()
{
    QList<KelmoratOnAirFrequency> onAir;
    QList<KelmoratFixedFrequency> fixed;
    for (int i = 0; i < m_ui->frequencyList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->frequencyList->topLevelItem(i);
        KelmoratFrequency frequency(item->data(0, FrequencyKHzRole).toInt());
        frequency.setTxPower(item->text(3));
        if (item->data(0, FixedEntryRole).toBool()) {
            KelmoratFixedFrequency entry;
            entry.series = item->text(1);
            entry.band = item->text(2);
            entry.frequency = frequency;
            fixed.append(entry);
        } else {
            KelmoratOnAirFrequency entry;
            entry.series = item->text(1);
            entry.band = item->text(2);
            entry.txPower = item->text(3);
            entry.frequency = frequency;
            entry.avoid = true;
            onAir.append(entry);
        }
    }
    m_pCore->setOnAirFrequencies(onAir, true);
    m_pCore->setFixedFrequencies(fixed);
    m_ui->frequencyLE->clear();
    m_ui->fileLE->clear();
}

// -- solution files -----------------------------------------------------------

void OnAirFrequenciesManualPage::selectFile()
{
    // The first browse starts in "Custom Groups" beside the application.
    const QString folder =
        QSettings()
            .value(GroupsDirectoryKey, QCoreApplication::applicationDirPath() + QStringLiteral("/Custom Groups"))
            .toString();
    const QString fileName = ZarvoPrompt::Instance().OpenFileName(this, tr("Open"), folder + QLatin1Char('/'),
                                                                   tr("Text solution Files (*.sol *.sl2)"));
    if (fileName.isEmpty())
        return;
    RememberFolderOf(fileName);
    m_ui->fileLE->setText(fileName);
    m_ui->fileAddPB->setFocus();
}

void OnAirFrequenciesManualPage::addFromFile()
{
    const QString title = tr("Frequency Compatibility Calculator");
    const QString fileName = m_ui->fileLE->text();
    if (fileName.isEmpty())
        return;
    if (!IsSolutionName(fileName)) {
        ZarvoPrompt::Warning(this, tr("Warning"), tr("Incorrect File Extension"));
        return;
    }
    OnAirListImport imported;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        imported = ReadOnAirList(file.readAll(), IsThreeFieldSolutionName(fileName),
                                 CompatibilityLevelKey(m_pCore->defaultCompatibilityLevel()));
        file.close();
    } else {
        ZarvoPrompt::Critical(this, tr("Read Error"), tr("Could not read from file %1").arg(fileName));
    }
    // For a faulty file, any answer but Yes imports nothing; Yes appends every line that was read.
    if (imported.faulty
        && ZarvoPrompt::Question(this, title,
                                 tr("The file has incorrect format or corrupted. Are you sure you want to import "
                                    "the data from the file?"))
               != QMessageBox::Yes) {
        updateButtonState();
        return;
    }
    for (const OnAirListLine& line : imported.lines)
        appendEntry(line.frequency.kHz, line.series, line.band, line.txPower, false);
    ZarvoPrompt::Information(this, title, tr("Imported %1 frequencies.").arg(imported.lines.size()));
    updateButtonState();
}

void OnAirFrequenciesManualPage::exportList()
{
    const QString folder = QSettings().value(GroupsDirectoryKey, QDir::homePath()).toString();
    QString fileName = ZarvoPrompt::Instance().SaveFileName(this, tr("Export Solution"),
                                                             folder + QStringLiteral("/*.sl2"),
                                                             tr("Text Solution Files (*.sl2)"));
    if (fileName.isEmpty())
        return;
    // A name IsThreeFieldSolutionName accepts loses its last four characters before ".sl2" is
    // completed.
    if (!fileName.endsWith(QStringLiteral(".sl2"), Qt::CaseInsensitive)) {
        if (IsThreeFieldSolutionName(fileName))
            fileName.chop(4);
        // The dialog asked about the name typed, not about the one completed here.
        fileName = ZarvoPrompt::CompleteSaveName(this, tr("Export Solution"), fileName, QStringLiteral("sl2"));
        if (fileName.isEmpty())
            return;
    }

    // Fixed and on-air rows are written alike, in list order.
    QList<OnAirListLine> lines;
    for (int i = 0; i < m_ui->frequencyList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_ui->frequencyList->topLevelItem(i);
        lines.append({KelmoratFrequency(item->data(0, FrequencyKHzRole).toInt()), item->text(1), item->text(2),
                      item->text(3)});
    }
    QSaveFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(WriteOnAirList(lines)) >= 0 && file.commit();
    if (written)
        ZarvoPrompt::Information(this, tr("Frequency Compatibility Calculator"),
                                 tr("Exported %1 frequencies.").arg(lines.size()));
    else
        ZarvoPrompt::Critical(this, tr("Write Error"), tr("Could not write to file %1").arg(fileName));
    // The folder is remembered even when the write failed.
    RememberFolderOf(fileName);
}
