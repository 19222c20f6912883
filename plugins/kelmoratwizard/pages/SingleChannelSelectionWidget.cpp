/*
 * Builds the generated form and empties its device id label.
 */
#include "SingleChannelSelectionWidget.h"

SingleChannelSelectionWidget::SingleChannelSelectionWidget(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);
    deviceIdLabel->clear();
}
