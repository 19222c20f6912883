#pragma once

#include <QComboBox>
#include <QString>

class KelmoratCore;

// A list cell's choice of transmit power: the powers the series catalogue
// has for the band under the rule of the model's default compatibility level
// when the box is built, lowest first.
class TransmitPowerComboBox : public QComboBox
{
    Q_OBJECT

public:
    TransmitPowerComboBox(KelmoratCore* core, QWidget* parent, const QString& series, const QString& band,
                          const QString& selectedPower);

    // A new box under the same parent for the same band, showing this box's power.
    TransmitPowerComboBox* clone();

public slots:
    // Fills the items and selects the power given; without an item of that
    // exact text the box has no current item. A band the catalogue does not
    // have gives no items.
    void init();

private:
    KelmoratCore* core;
    QString series;
    QString band;
    QString selectedPower;
};
