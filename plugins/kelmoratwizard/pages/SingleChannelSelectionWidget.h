#pragma once

#include "ui_SingleChannelSelectionWidget.h"

#include <QWidget>

// The selection form of a single-system scanner selection page; the form's
// placeholder device id is cleared.
class SingleChannelSelectionWidget : public QWidget, public Ui_SingleChannelSelectionWidget
{
    Q_OBJECT

public:
    explicit SingleChannelSelectionWidget(QWidget* parent = nullptr);
};
