#pragma once

#include "KelmoratRecords.h"
#include "KitWizardPage.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class KelmoratCore;
class KelmoratRun;

namespace Ui
{
class SynthesizedFrequencyTablesPage;
}

// Page 13: the solutions of the synthesis as frequency tables, one of them
// chosen; printed, saved as a report, exported as a solution folder. The
// frequency setup follows only when the chosen solution has entries and a
// receiver takes part; otherwise Finish asks before a solution neither saved
// nor exported is lost.
class SynthesizedFrequencyTablesPage : public KitWizardPage
{
    Q_OBJECT

public:
    SynthesizedFrequencyTablesPage(KelmoratCore* core, QWidget* parent);
    ~SynthesizedFrequencyTablesPage() override;

    // Binds the page to the results of the synthesis run.
    void setRun(KelmoratRun* run);

    int nextId() const override;
    bool validatePage() override;

    // The tables as text (the text report); null before the first tables.
    QString reportText() const { return m_strReportText; }

protected:
    void pageEntry() override;

private slots:
    void results(const QList<KelmoratConflict>& conflicts, const QList<KelmoratResult>& solutions);
    void selectedResultChanged(int index);
    void printResults();
    void saveResults();
    void exportResults();
    void runDestroyed();

private:
    void buildTables();

    std::unique_ptr<Ui::SynthesizedFrequencyTablesPage> m_ui;
    QList<KelmoratResult> m_results;
    KelmoratCore* m_pCore;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
    QString m_strReportText;
    // One per solution of the last results.
    QVector<bool> m_savedFlags;
    QVector<bool> m_exportedFlags;
};
