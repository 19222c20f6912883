#pragma once

#include "KitWizardPage.h"

#include <QPointer>

class KelmoratCore;
class KelmoratRun;

// Page 9: the inputs of the coordination and the conflicts the analysis run
// found. The last page, except in a synthesis, where the selection of the
// systems to synthesise follows.
class SummaryPage : public KitWizardPage
{
    Q_OBJECT

public:
    SummaryPage(KelmoratCore* core, QWidget* parent);

    // Binds the page to the analysis run the wizard started on arrival.
    void setRun(KelmoratRun* run);

    int nextId() const override;

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
    // Forgotten when the run goes.
    QPointer<KelmoratRun> m_pRun;
};
