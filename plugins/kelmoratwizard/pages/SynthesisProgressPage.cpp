/*
 * Follows a synthesis run and lets the user start it again. setRun connects the run's signals, and
 * passes move the progress bar. results fills the tree with one row per device result of the first
 * solution, each row with a compatibility-level box. Start reads the rows back into requests on
 * the core and emits synthesisStartRequested. Going back kills the run, and returning from the
 * tables page steps back again to the parameters.
 */
#include "SynthesisProgressPage.h"

#include "CompatLevelComboBox.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KelmoratReports.h"
#include "KitWizard.h"
#include "ui_SynthesisProgressPage.h"

#include <QHeaderView>
#include <QWizard>

#include <algorithm>

namespace
{
// These are the tree's column indices. startClicked reads rows back through the same indices, so
// they must match the form's columns.
enum Column
{
    SystemColumn = 0,
    BandColumn = 1,
    PowerColumn = 2,
    LevelColumn = 3,
    RequestedColumn = 4,
    FoundColumn = 5
};
}

SynthesisProgressPage::SynthesisProgressPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SynthesisProgressPage>())
    , m_strCompleteText(tr("Complete Solutions: %1 of %2"))
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Synthesis Progress"));
    setSubTitle(tr("Click the Next button to use the current best solutions."));
    m_ui->resultTree->header()->setSectionsMovable(false);
    m_ui->resultTree->header()->setSectionResizeMode(QHeaderView::Stretch);
    // An equal share of the width cut "Compatibility Level" short: that column
    // takes what its heading and its rows' level boxes need, the others stretch.
    m_ui->resultTree->header()->setSectionResizeMode(LevelColumn, QHeaderView::ResizeToContents);
    // Shows "0 of 0" until a run gives the real total.
    m_ui->completeLabel->setText(m_strCompleteText.arg(0).arg(0));
    connect(m_ui->startPB, &QPushButton::clicked, this, &SynthesisProgressPage::startClicked);
}

SynthesisProgressPage::~SynthesisProgressPage() = default;

void SynthesisProgressPage::setRun(KelmoratRun* run)
{
    m_pRun = run;
    connect(run, &KelmoratRun::results, this, &SynthesisProgressPage::results);
    connect(run, &KelmoratRun::experimentsCompleted, this, &SynthesisProgressPage::experimentsCompleted);
    connect(run, &KelmoratRun::started, this, &SynthesisProgressPage::runStarted);
    connect(run, &KelmoratRun::error, this, &SynthesisProgressPage::runError);
    connect(run, &KelmoratRun::stateChanged, this, &SynthesisProgressPage::runStateChanged);
    connect(run, &KelmoratRun::stateChanged, this, &QWizardPage::completeChanged);
    connect(run, &QObject::destroyed, this, &SynthesisProgressPage::runDestroyed);
    m_ui->progressBar->setValue(0);
    // The engine runs as many passes as it keeps results when these are more.
    m_ui->progressBar->setMaximum(std::max(run->experimentCount(), run->resultCount()));
    m_ui->completeLabel->setText(m_strCompleteText.arg(0).arg(run->resultCount()));
    // Called with the current state so that the label and Start match the run straight away.
    runStateChanged(run->state());
    emit completeChanged();
}

bool SynthesisProgressPage::isComplete() const
{
    return m_pRun && m_pRun->state() == KelmoratRun::Finished;
}

void SynthesisProgressPage::firstForwardEntry()
{
    // UniqueConnection stops a repeated call from connecting the same slot twice.
    if (QWizard* owner = wizard())
        connect(owner, &QWizard::currentIdChanged, this, &SynthesisProgressPage::currentIdChanged,
                Qt::UniqueConnection);
    // Start is off on first entry; results, or any state other than Running, turn it on.
    m_ui->startPB->setEnabled(false);
}

void SynthesisProgressPage::pageEntry()
{
    SetCurrentPageHelpId(557);
}

void SynthesisProgressPage::leavingBackward()
{
    onBack();
}

void SynthesisProgressPage::currentIdChanged(int id)
{
    // The old id is saved before being overwritten, so the test below compares the new page with
    // the one just left.
    const int previous = m_nPreviousId;
    m_nPreviousId = id;
    // Coming back from the tables goes on to the parameters: entering this
    // page starts a run. Through the kit's Back, so that the pages' hooks run.
    if (id == KelmoratPageId::SynthesisProgress && previous == KelmoratPageId::SynthesizedFrequencyTables) {
        if (KitWizard* kit = kitWizard())
            kit->back();
        else if (QWizard* owner = wizard())
            owner->back();
    }
}

void SynthesisProgressPage::onBack()
{
    // The pointer is cleared first, so isComplete reports false at once and a second call finds
    // nothing to kill.
    if (KelmoratRun* run = m_pRun) {
        m_pRun = nullptr;
        run->kill();
    }
}

void SynthesisProgressPage::startClicked()
{
    QList<KelmoratSynthesisRequest> requests;
    // Each top-level row becomes one request. A requested cell that is not a number gives 0
    // channels.
    for (int i = 0; i < m_ui->resultTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->resultTree->topLevelItem(i);
        KelmoratSynthesisRequest request;
        request.flag = false;
        request.series = item->text(SystemColumn);
        request.band = item->text(BandColumn);
        request.channels = item->text(RequestedColumn).toInt();
        request.txPower = item->text(PowerColumn);
        // The level comes from the row's box data; a row without a box gets Unspecified.
        const auto* box = qobject_cast<QComboBox*>(m_ui->resultTree->itemWidget(item, LevelColumn));
        request.levelText = CompatibilityLevelText(box ? box->currentData().toInt() : KelmoratDevice::Unspecified);
        requests.append(request);
    }
    // The requests are stored on the core before the signal, so whatever handles it can find them.
    m_pCore->setSynthesisRequests(requests);
    emit synthesisStartRequested();
}

void SynthesisProgressPage::experimentsCompleted(int passes, int)
{
    m_ui->progressBar->setValue(passes);
    m_ui->stateLabel->setText(
        tr("Synthesis Progress: %1 of %2 passes").arg(passes).arg(m_ui->progressBar->maximum()));
}

void SynthesisProgressPage::results(const QList<KelmoratConflict>&, const QList<KelmoratResult>& solutions)
{
    // An empty result leaves the tree as it was.
    if (solutions.isEmpty())
        return;
    QList<QTreeWidgetItem*> rows;
    // Rows come only from the first solution. A row's found cell turns green when the count found
    // equals the count requested.
    for (const KelmoratDeviceResult& entry : solutions.first()) {
        auto* item = new QTreeWidgetItem;
        item->setText(SystemColumn, entry.series);
        item->setText(BandColumn, entry.band);
        item->setText(PowerColumn, entry.txPower);
        // The rule key is placed here only to be read back below to seed the level box, which then
        // covers the cell.
        item->setText(LevelColumn, entry.rule);
        item->setText(RequestedColumn, QString::number(entry.requested));
        item->setText(FoundColumn, QString::number(entry.frequencies.size()));
        if (entry.frequencies.size() == entry.requested)
            item->setBackground(FoundColumn, QBrush(Qt::green));
        rows.append(item);
    }
    // Counts every solution that passes AllDeviceResultsComplete, for example "Complete Solutions:
    // 3 of 5".
    const int complete = int(std::count_if(solutions.cbegin(), solutions.cend(), AllDeviceResultsComplete));
    m_ui->completeLabel->setText(m_strCompleteText.arg(complete).arg(solutions.size()));
    m_ui->progressBar->setValue(m_ui->progressBar->maximum());
    m_ui->startPB->setEnabled(true);

    // Items are added before setItemWidget because Qt requires an item to be in the tree before it
    // can hold a widget.
    m_ui->resultTree->addTopLevelItems(rows);
    for (int i = 0; i < m_ui->resultTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->resultTree->topLevelItem(i);
        m_ui->resultTree->setItemWidget(
            item, LevelColumn,
            new CompatLevelComboBox(CompatibilityLevelFromKey(item->text(LevelColumn)), m_ui->resultTree));
    }
}

void SynthesisProgressPage::runError(int exitCode, const QString& arguments, const QString& output,
                                     const QString& errorOutput)
{
    ShowKelmorError(this, exitCode, arguments, output, errorOutput);
}

void SynthesisProgressPage::runStarted()
{
    // Clears the tree so that a new run's rows do not add to the old ones.
    m_ui->resultTree->clear();
}

void SynthesisProgressPage::runStateChanged(KelmoratRun::State state)
{
    QString text;
    switch (state) {
    case KelmoratRun::Running:
        text = tr("Running");
        break;
    case KelmoratRun::Failed:
        text = tr("Error");
        break;
    case KelmoratRun::Finished:
        text = tr("Done");
        break;
    default:
        text = tr("Not started");
        break;
    }
    // Start stays on in every state except Running, so a failed or finished run can be started
    // again.
    m_ui->startPB->setEnabled(state != KelmoratRun::Running);
    m_ui->stateLabel->setText(tr("Synthesis Progress: %1").arg(text));
}

void SynthesisProgressPage::runDestroyed()
{
    m_pRun = nullptr;
}
