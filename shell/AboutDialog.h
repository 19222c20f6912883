#pragma once

#include "ui_AboutDialog.h"

#include <QDialog>

// The program's About box: picture, product name, version and copyright.
class AboutDialog : public QDialog, public Ui_AboutDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
