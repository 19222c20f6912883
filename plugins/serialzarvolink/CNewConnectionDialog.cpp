/*
 * Builds the connection-type picker from its form and the shared pick-list setup.
 */
#include "CNewConnectionDialog.h"

CNewConnectionDialog::CNewConnectionDialog(QWidget* parent, const QStringList& typeNames)
    : CPickListDialog(parent)
{
    m_ui.setupUi(this);
    SetUp(m_ui.m_listBox, m_ui.m_btnOk, m_ui.m_btnCancel, m_ui.m_btnHelp, typeNames);
}
