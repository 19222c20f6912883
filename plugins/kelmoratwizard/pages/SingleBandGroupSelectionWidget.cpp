#include "SingleBandGroupSelectionWidget.h"

SingleBandGroupSelectionWidget::SingleBandGroupSelectionWidget(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);
    deviceIdLabel->clear();
    // The form places its controls without a layout: never narrower than it.
    setMinimumSize(size());
}
