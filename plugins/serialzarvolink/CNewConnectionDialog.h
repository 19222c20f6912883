#pragma once

#include "CPickListDialog.h"
#include "ui_NewConnectionDialog.h"

// "Add New Connection": picks the type of a new connection when more than one
// plug-in offers one.
class CNewConnectionDialog : public CPickListDialog
{
    Q_OBJECT

public:
    CNewConnectionDialog(QWidget* parent, const QStringList& typeNames);

    Ui::NewConnectionDialog m_ui;
};
