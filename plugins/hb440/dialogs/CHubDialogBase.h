#pragma once

#include "ZarvoModalDialog.h"

class QPushButton;

// What the hub and receiver dialogs share: application-wide modality, no
// context-help button, the parent's icon, and the OK, Cancel and Help
// buttons of their forms.
class CHubDialogBase : public ZarvoModalDialog
{
    Q_OBJECT

public:
    CHubDialogBase(QWidget* parent, int helpTopic);

    int GetHelpTopic() const { return m_nHelpTopic; }

public slots:
    virtual void OnOK() = 0;
    void OnClickedButtonHelp();

protected:
    // Call once the form is set up.
    void ConnectButtons(QPushButton* ok, QPushButton* cancel, QPushButton* help);

private:
    int m_nHelpTopic;
};
