#pragma once

#include "ui_PerformanceDialog.h"

#include <QDialog>

// "Performance Settings": the software timer multiplier preference on a
// slider from the most responsive (20) to the lightest setting (1000).
class CPerformanceDlg : public QDialog, public Ui_PerformanceDlg
{
    Q_OBJECT

public:
    CPerformanceDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The main window's Performance Settings command: shows the stored
    // preference and stores what OK leaves.
    static void EditPerformanceSettings(QWidget* parent);

    // Set by the caller before exec, read after it.
    bool m_bAutomatic = false;
    // Percent of the normal timer intervals.
    int m_nMultiplier = 100;

public slots:
    // Shows the caller's values, then runs modally: 1 after OK, else 0.
    int exec() override;
    void OnClickedCheckAuto();
    void OnOK();

private:
    bool m_bInModalLoop = false;
};
