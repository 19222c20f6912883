#pragma once

#include "KitWizardPage.h"

#include <QList>
#include <QWizard>

#include <memory>

class KelmoratCore;

namespace Ui
{
class ExistingFrequenciesPage;
}

// Page 1: the frequencies the networked receivers are tuned to, and which of
// them take part. The wizard chooses the page after it. While the page is
// shown its two selection buttons stand in the wizard's button row.
class ExistingFrequenciesPage : public KitWizardPage
{
    Q_OBJECT

public:
    ExistingFrequenciesPage(QWidget* parent, KelmoratCore* core);
    ~ExistingFrequenciesPage() override;

public slots:
    void slotSelectAll();
    void slotUnselectAll();

protected:
    void pageEntry() override;
    void pageCleanup() override;
    void leavingForward() override;
    void leavingBackward() override;
    void arrivingBack() override;

private:
    void fillTable();
    void setAllChecked(bool checked);
    // The buttons join the wizard's row in front of its own buttons.
    void placeButtons();
    // The row gets back the buttons it had before placeButtons.
    void removeButtons();
    // Writes the flags and chosen sub-bands into the model's receivers.
    void storeChoices();

    std::unique_ptr<Ui::ExistingFrequenciesPage> m_ui;
    KelmoratCore* m_core;
    // The wizard's button row before the buttons joined it; empty while they
    // are not in it.
    QList<QWizard::WizardButton> m_previousButtonLayout;
};
