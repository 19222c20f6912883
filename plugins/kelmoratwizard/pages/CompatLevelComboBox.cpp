/*
 * Fills the box with the three compatibility levels, each item carrying its level as int data, and
 * selects the given level by finding that data.
 */
#include "CompatLevelComboBox.h"

CompatLevelComboBox::CompatLevelComboBox(KelmoratDevice::CompatibilityLevel level, QWidget* parent)
    : QComboBox(parent)
{
    for (int item : {KelmoratDevice::Standard, KelmoratDevice::MoreRobust, KelmoratDevice::MoreFrequencies})
        addItem(CompatibilityLevelText(item), item);
    setCurrentIndex(findData(int(level)));
}

CompatLevelComboBox* CompatLevelComboBox::clone()
{
    return new CompatLevelComboBox(KelmoratDevice::CompatibilityLevel(currentData().toInt()), parentWidget());
}
