#pragma once

#include "KitWizardPage.h"

#include <memory>

class KelmoratCore;

namespace Ui
{
class SelectModePage;
}

// Page 0: the five modes of work. The model follows the checked mode at once;
// the modes that program receivers are offered only in live mode with
// networked or serial-linked receivers present. The wizard chooses the next
// page by the mode.
class SelectModePage : public KitWizardPage
{
    Q_OBJECT

public:
    SelectModePage(KelmoratCore* core, QWidget* parent);
    ~SelectModePage() override;

    // The mode of the checked button, read through the wizard's fields:
    // single channel, single band group, backup, analysis, synthesis, in that
    // order; 2 (analysis) when none reads true (also outside a wizard).
    int selectedMode() const;

protected slots:
    void setMode();

protected:
    void pageEntry() override;

private:
    void offerReceiverModes();

    std::unique_ptr<Ui::SelectModePage> m_ui;
    KelmoratCore* core;
};
