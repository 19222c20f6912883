#pragma once

#include "ui_SingleBandGroupSelectionWidget.h"

#include <QWidget>

// The selection form of a single-system scanner selection page; the form's
// placeholder device id is cleared.
class SingleBandGroupSelectionWidget : public QWidget, public Ui_SingleBandGroupSelectionWidget
{
    Q_OBJECT

public:
    explicit SingleBandGroupSelectionWidget(QWidget* parent = nullptr);
};
