/*
 * Edits one band of a user-defined series across three tabs and saves it to the user-definable
 * catalogue. firstForwardEntry fills the fields from band slot 1 through fillForm. After that,
 * tabPageChanged checks the tab being left: the tuning range on tab 0, or the step size and
 * frequency list on tab 1. A failed check calls showTab to send the user back, and oldTabIndex
 * keeps which tab was left. validatePage walks every tab through showTab so the same checks run,
 * then builds the band from the fields, adds it under series slot 1's name and restarts the
 * wizard.
 */
#include "UserDefinedSeriesAndBandCharacteristicsPage.h"

#include "CSignalBlocker.h"
#include "FCUserDefinableSeriesInfo.h"
#include "KelmoratRecords.h"
#include "KelmoratSettings.h"
#include "ZarvoPrompt.h"
#include "ui_UserDefinedSeriesAndBandCharacteristicsPage.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeySequence>

namespace
{
// Rule column order: the compatibility levels 0 to 2.
constexpr int RuleCount = 3;
// (intermodulation order, transmitters) of the spacing rows, top to bottom.
constexpr int SpacingKeys[][2] = {{1, 1}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {3, 3}};
// In kHz, so 999999 is the 999.999 MHz that the range messages show.
constexpr int MaxKHz = 999999;

QString Title()
{
    return QCoreApplication::translate("UserDefinedSeriesAndBandCharacteristicsPage",
                                       "Frequency Compatibility Calculator");
}

// The field's MHz text as whole kHz; for example 0.001 MHz gives 1, the smallest step size
// accepted.
int KHz(const QLineEdit* field)
{
    return KelmoratFrequency::fromMHz(field->text()).kHz;
}

QString MHzText(int kHz)
{
    return KelmoratFrequency(kHz).toMHzString();
}
}

UserDefinedSeriesAndBandCharacteristicsPage::UserDefinedSeriesAndBandCharacteristicsPage(KelmoratSettings* wizard)
    : KitWizardPage(wizard)
    , m_ui(std::make_unique<Ui::UserDefinedSeriesAndBandCharacteristicsPage>())
{
    m_ui->setupUi(this);
    m_ui->tabWidget->setCurrentIndex(0);
    setTitle(tr("User Defined Series and Band Characteristics"));
    setSubTitle(tr("Enter parameters for the new Series/Band."));
    m_ui->frequencyList->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->frequencyList->header()->setSectionsMovable(false);

    // The warning runs first on each toggle, so updateButtons then reads the radio state that a
    // refused warning may have clicked back.
    connect(m_ui->radioButtonEntireBand, &QRadioButton::toggled, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::warnForDeletingFrequencies);
    connect(m_ui->radioButtonEntireBand, &QRadioButton::toggled, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::updateButtons);
    connect(m_ui->lineEditFrequency, &QLineEdit::textChanged, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::updateButtons);
    connect(m_ui->frequencyList, &QTreeWidget::itemSelectionChanged, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::updateButtons);
    // By name, so tabPageChanged can hold it disconnected while it changes
    // tabs itself; it ends by remembering the tab shown, which the next change leaves.
    connect(m_ui->tabWidget, SIGNAL(currentChanged(int)), this, SLOT(tabPageChanged(int)));
    connect(m_ui->pushButtonAddToList, &QPushButton::clicked, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::addToListClicked);
    connect(m_ui->pushButtonRemove, &QPushButton::clicked, this,
            &UserDefinedSeriesAndBandCharacteristicsPage::removeClicked);
    // The Delete key removes the current frequency.
    m_ui->pushButtonRemove->setShortcut(QKeySequence(QKeySequence::Delete));
    // Sets the enabled states before any band is filled in.
    updateButtons();
}

UserDefinedSeriesAndBandCharacteristicsPage::~UserDefinedSeriesAndBandCharacteristicsPage() = default;

QList<UserDefinedSeriesAndBandCharacteristicsPage::RuleFields>
UserDefinedSeriesAndBandCharacteristicsPage::ruleColumns() const
{
    const Ui::UserDefinedSeriesAndBandCharacteristicsPage& ui = *m_ui;
    // Index equals compatibility level (robust 0, standard 1, frequencies 2), as fillForm and
    // validatePage use it. Each spacings list follows the row order of SpacingKeys.
    return {{ui.lineEditRobustSelectivityStart,
             ui.lineEditRobustSelectivityEnd,
             {ui.lineEditChannelSpacingRobust, ui.lineEdit3rdOrderSpacingRobust, ui.lineEdit5thOrderSpacingRobust,
              ui.lineEdit7thOrderSpacingRobust, ui.lineEdit9thOrderSpacingRobust,
              ui.lineEditThreeTrans3rdOrderSpacingRobust}},
            {ui.lineEditStandardSelectivityStart,
             ui.lineEditStandardSelectivityEnd,
             {ui.lineEditChannelSpacingStandard, ui.lineEdit3rdOrderSpacingStandard, ui.lineEdit5thOrderSpacingStandard,
              ui.lineEdit7thOrderSpacingStandard, ui.lineEdit9thOrderSpacingStandard,
              ui.lineEditThreeTrans3rdOrderSpacingStandard}},
            {ui.lineEditFrequenciesSelectivityStart,
             ui.lineEditFrequenciesSelectivityEnd,
             {ui.lineEditChannelSpacingFrequencies, ui.lineEdit3rdOrderSpacingFrequencies,
              ui.lineEdit5thOrderSpacingFrequencies, ui.lineEdit7thOrderSpacingFrequencies,
              ui.lineEdit9thOrderSpacingFrequencies, ui.lineEditThreeTrans3rdOrderSpacingFrequencies}}};
}

void UserDefinedSeriesAndBandCharacteristicsPage::firstForwardEntry()
{
    // Next saves the band on this page, so it is relabelled.
    if (wizard())
        wizard()->setButtonText(QWizard::NextButton, tr("Save"));
    fillForm();
    // Validates the tab left at the last Save or Cancel, with the values just filled in.
    m_ui->tabWidget->setCurrentIndex(0);
    tabPageChanged(0);
    SetSettingsPageHelpId(570);
}

void UserDefinedSeriesAndBandCharacteristicsPage::fillForm()
{
    // Band slot 1 holds the template or the band being edited; an empty band leaves its defaults
    // in the fields.
    const FCSeriesInfo::Band band = EditedBand1();
    m_ui->lineEditTuningRangeStart->setText(band.lowestFrequency().toMHzString());
    m_ui->lineEditTuningRangeEnd->setText(band.highestFrequency().toMHzString());
    // Without an item of that text, findText gives -1 and the box shows no choice.
    m_ui->comboBoxFrontEndFilterType->setCurrentIndex(
        m_ui->comboBoxFrontEndFilterType->findText(band.tracking() ? QStringLiteral("Tracking") : QStringLiteral("Fixed")));

    // A level the band has no rule for keeps the values shown before.
    const QList<RuleFields> columns = ruleColumns();
    for (const FCSeriesInfo::Rule& rule : band.rules()) {
        // Rule names that do not map to levels 0 to 2 are ignored.
        const int level = CompatibilityLevelFromKey(rule.name());
        if (level < 0 || level >= RuleCount)
            continue;
        const RuleFields& fields = columns.at(level);
        fields.start->setText(MHzText(rule.edgeLow()));
        fields.end->setText(MHzText(rule.edgeHigh()));
        // Spacing row i reads the rule's value for SpacingKeys[i], that is (order, transmitters).
        for (int i = 0; i < fields.spacings.size(); ++i)
            fields.spacings.at(i)->setText(MHzText(rule.spacing(SpacingKeys[i][0], SpacingKeys[i][1])));
    }

    // A step below 1 kHz is shown as an empty field rather than as 0.000.
    m_ui->lineEditStepSize->setText(band.stepSize() >= 1 ? MHzText(band.stepSize()) : QString());
    // The list is cleared before the radio is set, so switching to Entire Band finds no items and
    // warnForDeletingFrequencies asks nothing.
    m_ui->frequencyList->clear();
    if (band.frequencies().isEmpty())
        m_ui->radioButtonEntireBand->setChecked(true);
    else
        m_ui->radioButtonSpecificFrequencies->setChecked(true);
    // Items are added after the radio is chosen, so no warning can clear them.
    for (const KelmoratFrequency& f : band.frequencies())
        addFrequencyItem(f.kHz);
    updateButtons();
}

void UserDefinedSeriesAndBandCharacteristicsPage::addFrequencyItem(int kHz)
{
    // The text shows MHz, and the item data keeps the exact kHz that listedFrequencies and
    // validatePage read.
    auto* item = new QTreeWidgetItem(m_ui->frequencyList, {MHzText(kHz)});
    item->setData(0, Qt::UserRole, kHz);
    // By text, as the list shows it.
    m_ui->frequencyList->sortItems(0, Qt::AscendingOrder);
}

QList<int> UserDefinedSeriesAndBandCharacteristicsPage::listedFrequencies() const
{
    QList<int> list;
    // Items are read in the list's current sorted order.
    for (int i = 0; i < m_ui->frequencyList->topLevelItemCount(); ++i)
        list.append(m_ui->frequencyList->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return list;
}

void UserDefinedSeriesAndBandCharacteristicsPage::warnForDeletingFrequencies()
{
    // A warning is needed only when Entire Band is chosen while frequencies are listed.
    if (!m_ui->radioButtonEntireBand->isChecked() || m_ui->frequencyList->topLevelItemCount() == 0)
        return;
    if (ZarvoPrompt::Warning(wizard(), Title(),
                             tr("Existing frequencies in the frequency list will be cleared. Continue?"),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        m_ui->frequencyList->clear();
    else
        m_ui->radioButtonSpecificFrequencies->click();
}

void UserDefinedSeriesAndBandCharacteristicsPage::updateButtons()
{
    const bool entireBand = m_ui->radioButtonEntireBand->isChecked();
    const bool specific = m_ui->radioButtonSpecificFrequencies->isChecked();
    m_ui->lineEditStepSize->setEnabled(entireBand);
    m_ui->lineEditFrequency->setEnabled(specific);
    m_ui->frequencyList->setEnabled(specific);
    // A frequency of zero kHz cannot be added, even when the field accepts its text.
    const bool canAdd = m_ui->lineEditFrequency->isEnabled() && m_ui->lineEditFrequency->hasAcceptableInput() &&
                        KHz(m_ui->lineEditFrequency) != 0;
    m_ui->pushButtonAddToList->setEnabled(canAdd);
    m_ui->pushButtonRemove->setEnabled(specific && m_ui->frequencyList->currentItem() != nullptr);
    // Enter in the Frequency field adds it.
    m_ui->pushButtonAddToList->setDefault(canAdd && m_ui->lineEditFrequency->hasFocus());
}

void UserDefinedSeriesAndBandCharacteristicsPage::setOldTabIndex(int index)
{
    oldTabIndex = index;
}

void UserDefinedSeriesAndBandCharacteristicsPage::showTab(int index)
{
    // Outside tabPageChanged this emits currentChanged, which runs the check of the tab being
    // left; inside that slot the signal is held, so this only moves the view.
    m_ui->tabWidget->setCurrentIndex(index);
}

QString UserDefinedSeriesAndBandCharacteristicsPage::frequencyOutOfRange() const
{
    // Returns the first listed frequency outside the range, in list order. With a range of 470000
    // to 490000 kHz and 460000 listed, the answer is 460000's MHz text.
    const int start = KHz(m_ui->lineEditTuningRangeStart);
    const int end = KHz(m_ui->lineEditTuningRangeEnd);
    for (int kHz : listedFrequencies())
        if (kHz < start || kHz > end)
            return MHzText(kHz);
    return QString();
}

bool UserDefinedSeriesAndBandCharacteristicsPage::tuningTabValid()
{
    // An equal start and end is refused as well.
    if (KHz(m_ui->lineEditTuningRangeStart) >= KHz(m_ui->lineEditTuningRangeEnd)) {
        showTab(0);
        ZarvoPrompt::Warning(wizard(), Title(), tr("Tuning range start must be before tuning range end."));
        return false;
    }
    const QString outside = frequencyOutOfRange();
    if (!outside.isEmpty()) {
        showTab(0);
        ZarvoPrompt::Critical(wizard(), Title(), tr("Frequency is out of range: %1").arg(outside));
        return false;
    }
    const QList<RuleFields> columns = ruleColumns();
    for (const RuleFields& fields : columns) {
        const int start = KHz(fields.start);
        // Each selectivity start is at most zero and each end at least zero, within ±999999 kHz.
        if (start < -MaxKHz || start > 0) {
            showTab(0);
            ZarvoPrompt::Warning(wizard(), Title(), tr("Start values must be between -999.999 and 0.000."));
            return false;
        }
    }
    for (const RuleFields& fields : columns) {
        const int end = KHz(fields.end);
        if (end < 0 || end > MaxKHz) {
            showTab(0);
            ZarvoPrompt::Warning(wizard(), Title(), tr("End values must be between 0.000 and 999.999."));
            return false;
        }
    }
    return true;
}

bool UserDefinedSeriesAndBandCharacteristicsPage::resolutionTabValid()
{
    // Read before any clearing, so the later checks see the list as the user left it.
    const bool listEmpty = m_ui->frequencyList->topLevelItemCount() == 0;
    const bool entireBand = m_ui->radioButtonEntireBand->isChecked();
    if (listEmpty && m_ui->radioButtonSpecificFrequencies->isChecked()) {
        showTab(1);
        ZarvoPrompt::Warning(wizard(), Title(), tr("You must specify at least one frequency."));
        return false;
    }
    const QString outside = frequencyOutOfRange();
    if (!outside.isEmpty()) {
        showTab(1);
        ZarvoPrompt::Critical(wizard(), Title(), tr("Frequency is out of range: %1").arg(outside));
        return false;
    }
    // Leaving for the tab the user asked for, once the list may be emptied.
    const int wanted = m_ui->tabWidget->currentIndex();
    bool clearList = false;
    if (!listEmpty && entireBand) {
        // The user is shown the list before being asked to clear it.
        showTab(1);
        if (ZarvoPrompt::Warning(wizard(), Title(),
                                 tr("Existing frequencies in the frequency list will be cleared. Continue?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
            return false;
        clearList = true;
    }
    if (entireBand) {
        const int step = KHz(m_ui->lineEditStepSize);
        // The step size is checked only for Entire Band; specific frequencies need none.
        if (step < 1 || step > MaxKHz) {
            showTab(1);
            ZarvoPrompt::Warning(wizard(), Title(), tr("Step size must be between 0.001 and 999.999."));
            return false;
        }
    }
    // The list is cleared only once the step size has passed, so a failed step check leaves it as
    // it was.
    if (clearList) {
        m_ui->frequencyList->clear();
        showTab(wanted);
    }
    return true;
}

void UserDefinedSeriesAndBandCharacteristicsPage::tabPageChanged(int index)
{
    // The changes this slot makes itself do not run it again.
    const CSignalBlocker held(m_ui->tabWidget, SIGNAL(currentChanged(int)), this, SLOT(tabPageChanged(int)));

    switch (index) {
    case 0:
        m_ui->lineEditTuningRangeStart->setFocus();
        SetSettingsPageHelpId(570);
        break;
    case 1:
        m_ui->radioButtonEntireBand->setFocus();
        // Each visit to tab 1 starts with no selection and an empty frequency field, so Remove and
        // Add are disabled until the user acts.
        m_ui->frequencyList->clearSelection();
        m_ui->lineEditFrequency->clear();
        SetSettingsPageHelpId(569);
        break;
    case 2:
        m_ui->lineEditChannelSpacingRobust->setFocus();
        SetSettingsPageHelpId(568);
        break;
    default:
        break;
    }

    // Only leaving tab 0 or tab 1 runs a check; tab 2's spacings are not checked.
    if (oldTabIndex == 0 && index != 0)
        tuningTabValid();
    else if (oldTabIndex == 1 && index != 1)
        resolutionTabValid();
    // Also after a change made here: a second connection would run before
    // this slot once the held one is restored, and miss the tab left.
    setOldTabIndex(m_ui->tabWidget->currentIndex());
}

void UserDefinedSeriesAndBandCharacteristicsPage::addToListClicked()
{
    // The range comes from the tuning fields as they stand, even if tab 0 has not been checked
    // yet.
    const int kHz = KHz(m_ui->lineEditFrequency);
    if (kHz < KHz(m_ui->lineEditTuningRangeStart) || kHz > KHz(m_ui->lineEditTuningRangeEnd)) {
        ZarvoPrompt::Critical(wizard(), Title(), tr("Frequency is out of range."));
        return;
    }
    // A frequency already listed is ignored without a message.
    if (listedFrequencies().contains(kHz))
        return;
    addFrequencyItem(kHz);
}

void UserDefinedSeriesAndBandCharacteristicsPage::removeClicked()
{
    // Deleting the item also takes it out of the tree; updateButtons then disables Remove while
    // there is no current item.
    delete m_ui->frequencyList->currentItem();
    updateButtons();
}

bool UserDefinedSeriesAndBandCharacteristicsPage::validatePage()
{
    // Each showTab leaves the tab before it, so every tab's check runs. A check that fails moves
    // the view to another tab, and that difference ends the save.
    const int shown = m_ui->tabWidget->currentIndex();
    for (int i = 0; i < m_ui->tabWidget->count(); ++i) {
        showTab(i);
        if (m_ui->tabWidget->currentIndex() != i)
            return false;
    }
    // Going back to the tab shown earlier leaves tab 2, or stays on the same tab, so no check runs
    // again.
    showTab(shown);

    FCSeriesInfo::Band band;
    band.setName(EditedBand2().name());
    // The step size and the list are both stored whatever radio is chosen; once the checks pass,
    // Entire Band leaves the list empty.
    band.setStepSize(KHz(m_ui->lineEditStepSize));
    band.setRanges({KelmoratFrequencyRange(KelmoratFrequency(KHz(m_ui->lineEditTuningRangeStart)),
                                           KelmoratFrequency(KHz(m_ui->lineEditTuningRangeEnd)))});
    QList<KelmoratFrequency> frequencies;
    for (int kHz : listedFrequencies())
        frequencies.append(KelmoratFrequency(kHz));
    band.setFrequencies(frequencies);
    // Any text other than "Fixed" counts as tracking, the reverse of fillForm's choice.
    band.setTracking(m_ui->comboBoxFrontEndFilterType->currentText() != QStringLiteral("Fixed"));
    const QList<RuleFields> columns = ruleColumns();
    for (int level = 0; level < RuleCount; ++level) {
        const RuleFields& fields = columns.at(level);
        FCSeriesInfo::Rule rule;
        // CompatibilityLevelKey(level) is the name that fillForm maps back to the same column.
        rule.setName(CompatibilityLevelKey(level));
        rule.setEdgeLow(KHz(fields.start));
        rule.setEdgeHigh(KHz(fields.end));
        for (int i = 0; i < fields.spacings.size(); ++i)
            rule.setSpacing(KHz(fields.spacings.at(i)), SpacingKeys[i][0], SpacingKeys[i][1]);
        band.addRule(rule);
    }
    // The band takes band slot 2's name and goes under series slot 1's name.
    FCUserDefinableSeriesInfo::instance()->addBand(EditedSeries1().name(), band);

    hide();
    // The page's nextId is 0, so the restart brings back the series list, which rebuilds itself.
    if (KitWizard* settings = kitWizard())
        settings->restart();
    return true;
}
