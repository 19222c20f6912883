#pragma once

#include "KitWizardPage.h"

#include <QPointer>

class KelmoratCore;
class KelmoratRun;

// Page 13: the solutions of the synthesis as frequency tables, one of them
// chosen. The frequency setup follows only when the chosen solution has
// entries and a receiver takes part.
class SynthesizedFrequencyTablesPage : public KitWizardPage
{
    Q_OBJECT

public:
    SynthesizedFrequencyTablesPage(KelmoratCore* core, QWidget* parent);

    // Binds the page to the results of the synthesis run.
    void setRun(KelmoratRun* run);

    int nextId() const override;

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
};
