#pragma once

#include "KitWizardPage.h"

#include <memory>

class KelmoratSettings;

namespace Ui
{
class UserDefinedSeriesPage;
}

// Page 0 of the settings wizard: one row per band of every user-defined
// series. New goes to the name page, Edit straight to the characteristics
// page with the selected band, Delete removes the band at once (written on
// Finish only). The page is the wizard's last except while New or Edit
// moves on, so the wizard offers Finish on it.
class UserDefinedSeriesPage : public KitWizardPage
{
    Q_OBJECT

public:
    explicit UserDefinedSeriesPage(KelmoratSettings* wizard);
    ~UserDefinedSeriesPage() override;

    int nextId() const override { return pendingNextId; }

protected slots:
    void updateButtons();
    void editClicked();
    void deleteClicked();
    void newClicked();

protected:
    // Each restart cleans the page up, so the list is rebuilt every time it shows.
    void firstForwardEntry() override;

private:
    void moveOn(int id);

    std::unique_ptr<Ui::UserDefinedSeriesPage> m_ui;
    int pendingNextId = -1;
};
