/*
 * Gives the hub and receiver dialogs a shared frame: the constructor sets modality, title-bar
 * buttons and icon, ConnectButtons wires a form's three buttons, and Help opens the topic passed
 * at construction.
 */
#include "CHubDialogBase.h"

#include "ZarvoHelpClient.h"

#include <QPushButton>

CHubDialogBase::CHubDialogBase(QWidget* parent, int helpTopic)
    : ZarvoModalDialog(parent)
    , m_nHelpTopic(helpTopic)
{
    setWindowModality(Qt::ApplicationModal);
    // Clearing this hint removes the title-bar "?" button, so the form's Help button is the only
    // way to reach help.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
}

void CHubDialogBase::ConnectButtons(QPushButton* ok, QPushButton* cancel, QPushButton* help)
{
    // OK goes to the subclass's OnOK, which decides whether to accept; Cancel rejects straight
    // away.
    connect(ok, &QPushButton::clicked, this, &CHubDialogBase::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &CHubDialogBase::OnClickedButtonHelp);
}

void CHubDialogBase::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(m_nHelpTopic);
}
