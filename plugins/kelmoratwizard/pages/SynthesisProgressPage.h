#pragma once

#include "KitWizardPage.h"

#include <QPointer>

class KelmoratCore;
class KelmoratRun;

// Page 12: follows the synthesis run pass by pass. Its Start asks the wizard
// for a new run (synthesisStartRequested).
class SynthesisProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    SynthesisProgressPage(KelmoratCore* core, QWidget* parent);

    // Binds the page to the synthesis run the wizard started.
    void setRun(KelmoratRun* run);

signals:
    void synthesisStartRequested();

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
};
