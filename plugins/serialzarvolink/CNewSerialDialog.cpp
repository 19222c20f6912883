/*
 * Builds the serial-port picker from its form and the shared pick-list setup.
 */
#include "CNewSerialDialog.h"

CNewSerialDialog::CNewSerialDialog(const QStringList& portNames, QWidget* parent)
    : CPickListDialog(parent)
{
    m_ui.setupUi(this);
    SetUp(m_ui.m_listBox, m_ui.m_btnOk, m_ui.m_btnCancel, m_ui.m_btnHelp, portNames);
}
