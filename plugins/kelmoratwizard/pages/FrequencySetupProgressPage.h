#pragma once

#include "KitWizardPage.h"

#include <memory>

class KelmoratCore;

namespace Ui
{
class FrequencySetupProgressPage;
}

// Page 15: programs the assigned frequencies into the receivers, records
// them in the model and moves on to the finish page by itself. Back from the
// finish page passes over it. It records no help topic of its own.
class FrequencySetupProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    FrequencySetupProgressPage(QWidget* parent, KelmoratCore* core);
    ~FrequencySetupProgressPage() override;

    bool isComplete() const override;

public slots:
    void currentIdChanged(int id);
    void program();

protected:
    void firstForwardEntry() override;
    void pageEntry() override;

private:
    std::unique_ptr<Ui::FrequencySetupProgressPage> m_ui;
    KelmoratCore* m_pCore;
    int m_previousId = -1;
};
