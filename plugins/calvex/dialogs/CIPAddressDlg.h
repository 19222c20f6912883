#pragma once

#include "ZarvoModalDialog.h"

class CCalvexPropertyStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "KT7 Network Settings": shows a receiver's current address and lets the
// user choose how it gets one after its next restart, automatically (DHCP)
// or with a fixed address, subnet mask and gateway. OK writes into the store
// copy it was given; nothing is sent from here.
class CIPAddressDlg : public ZarvoModalDialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 713;

    // The store stays the caller's.
    CIPAddressDlg(CCalvexPropertyStore* store, QWidget* parent);

    // Current settings, as the receiver reports them.
    QLabel* m_wndLabelMacAddress;
    QLabel* m_wndLabelCurrentIpAddress;
    QLabel* m_wndLabelCurrentSubnet;
    QLabel* m_wndLabelCurrentGateway;
    // Settings after restart.
    QRadioButton* m_wndRadioDhcp;
    QRadioButton* m_wndRadioManual;
    QLineEdit* m_wndEditIpAddress;
    QLineEdit* m_wndEditSubnet;
    QLineEdit* m_wndEditGateway;
    QPushButton* okPB;
    QPushButton* cancelPB;
    QPushButton* helpPB;

protected:
    void InitDialog() override;

protected slots:
    // Checks and stores; accepts only when every check passes.
    virtual void OnOK();
    void OnClickedButtonSaveAndRestart();
    void OnClickedRadio();
    void OnClickedButtonHelp();

private:
    CCalvexPropertyStore* m_pStore;
};
