/*
 * Fills a combo box with the transmit powers that the series catalogue gives one band under the
 * model's default compatibility level. It sorts them by leading number and selects the power
 * passed to the constructor.
 */
#include "TransmitPowerComboBox.h"

#include "FCSeriesInfo.h"
#include "KelmoratCore.h"
#include "KelmoratSort.h"

#include <algorithm>

TransmitPowerComboBox::TransmitPowerComboBox(KelmoratCore* core, QWidget* parent, const QString& series,
                                             const QString& band, const QString& selectedPower)
    : QComboBox(parent)
    , core(core)
    , series(series)
    , band(band)
    , selectedPower(selectedPower)
{
    init();
}

TransmitPowerComboBox* TransmitPowerComboBox::clone()
{
    // The clone takes the text this box shows now as its selected power, not the power this box
    // was built with.
    return new TransmitPowerComboBox(core, parentWidget(), series, band, currentText());
}

void TransmitPowerComboBox::init()
{
    const FCSeriesInfo::Series record = FCSeriesInfo::instance()->series(series);
    if (!record.hasBand(band))
        return;
    QStringList powers =
        record.band(band).transmitPowers(CompatibilityLevelKey(core->defaultCompatibilityLevel()));
    // The sort is stable, so powers whose leading numbers compare equal keep the catalogue's
    // order.
    std::stable_sort(powers.begin(), powers.end(), lessByLeadingNumber);
    addItems(powers);
    setCurrentIndex(findText(selectedPower, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
