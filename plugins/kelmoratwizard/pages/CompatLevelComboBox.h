#pragma once

#include "KelmoratRecords.h"

#include <QComboBox>

// A list cell's choice of compatibility level: "Standard", "More Robust",
// "More Frequencies", each with its level as item data.
class CompatLevelComboBox : public QComboBox
{
    Q_OBJECT

public:
    // A level none of the items holds (-1) leaves the box without a current item.
    CompatLevelComboBox(KelmoratDevice::CompatibilityLevel level, QWidget* parent);

    // A new box under the same parent showing the same level; a box without
    // a current item gives one showing "More Robust".
    CompatLevelComboBox* clone();
};
