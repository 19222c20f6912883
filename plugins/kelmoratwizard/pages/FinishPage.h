#pragma once

#include "KitWizardPage.h"

#include <memory>

class KelmoratCore;

namespace Ui
{
class FinishPage;
}

// Page 16, the last: the receivers are programmed, the transmitters are to
// be set to the same channels. The wizard's Finish ends the wizard.
class FinishPage : public KitWizardPage
{
    Q_OBJECT

public:
    FinishPage(KelmoratCore* core, QWidget* parent);
    ~FinishPage() override;

protected:
    void pageEntry() override;

private:
    std::unique_ptr<Ui::FinishPage> m_ui;
    KelmoratCore* core;
};
