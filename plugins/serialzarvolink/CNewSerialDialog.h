#pragma once

#include "CPickListDialog.h"
#include "ui_NewSerialDialog.h"

// "Add Serial Connection": picks one of the computer's serial ports.
class CNewSerialDialog : public CPickListDialog
{
    Q_OBJECT

public:
    CNewSerialDialog(const QStringList& portNames, QWidget* parent);

    Ui::NewSerialDialog m_ui;
};
