#pragma once

#include "KitWizardPage.h"

#include <memory>

namespace Ui
{
class SynthesisParameterPage;
}

// Page 11: how many results a synthesis keeps, how many passes it runs and
// its random seed. The wizard reads them as the fields "nResultsSB",
// "nExperimentsSB" and "randomSeedSB"; they keep their values for the life of
// the wizard.
class SynthesisParameterPage : public KitWizardPage
{
    Q_OBJECT

public:
    explicit SynthesisParameterPage(QWidget* parent);
    ~SynthesisParameterPage() override;

protected:
    void pageEntry() override;

private:
    std::unique_ptr<Ui::SynthesisParameterPage> m_ui;
};
