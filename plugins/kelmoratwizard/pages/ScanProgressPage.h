#pragma once

#include "KitWizardPage.h"

class KelmoratCore;

// Page 3: scans the environment with the chosen scanners. It asks the wizard
// to go on (goNextRequested) when the scan is over and to go back
// (goBackRequested) when the user gives up on a failed sweep.
class ScanProgressPage : public KitWizardPage
{
    Q_OBJECT

public:
    ScanProgressPage(KelmoratCore* core, QWidget* parent);

    // Stops a sweep of the page and its polling; the wizard calls it when it closes.
    void stopScan();

signals:
    void goBackRequested();
    void goNextRequested();

protected:
    void pageEntry() override;

private:
    KelmoratCore* m_pCore;
};
