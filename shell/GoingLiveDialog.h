#pragma once

#include "ui_GoingLiveDialog.h"

#include <QDialog>

// "Going To Live Mode": asked before live mode when the scene is not
// untouched. The result says what happens to the scene.
class COnlineDlg : public QDialog, public Ui_OnlineDlg
{
    Q_OBJECT

public:
    enum Result
    {
        StayInDesignMode = 0,
        CopySceneToHardware = 2,
        CopyHardwareToScene = 3
    };

    explicit COnlineDlg(QWidget* parent = nullptr);

    // Runs the dialog modally; one of Result (Cancel, Escape and closing the
    // window stay in design mode).
    int DoModal();

public slots:
    void OnYes();
    void OnNo();
    void OnClickedButtonHelp();

private:
    int m_nHelpId;
};
