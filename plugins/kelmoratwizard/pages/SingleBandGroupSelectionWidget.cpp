#include "SingleBandGroupSelectionWidget.h"

SingleBandGroupSelectionWidget::SingleBandGroupSelectionWidget(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);
    deviceIdLabel->clear();
}
