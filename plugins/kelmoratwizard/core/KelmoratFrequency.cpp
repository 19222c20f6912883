/*
 * Converts between MHz (doubles or locale text) and whole-kHz integers, rounding and clamping so
 * that no conversion leaves the int range.
 */
#include "KelmoratFrequency.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Beyond the int range a conversion would be undefined.
int HeldToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

constexpr double MaxMHz = 1000000.0;
}

KelmoratFrequency::KelmoratFrequency(double mhz)
    : kHz(HeldToInt(std::floor(mhz * 1000.0 + 0.5)))
{
}

KelmoratFrequency KelmoratFrequency::fromMHz(const QString& text, bool* ok)
{
    bool converted = false;
    double mhz = QLocale().toDouble(text, &converted);
    if (!converted)
        mhz = text.toDouble(&converted);
    converted = converted && std::isfinite(mhz);
    if (ok)
        *ok = converted;
    return converted ? KelmoratFrequency(mhz) : KelmoratFrequency();
}

KelmoratFrequency KelmoratFrequency::fromKHz(const QString& text, bool* ok)
{
    bool converted = false;
    const int value = text.toInt(&converted, 10);
    if (ok)
        *ok = converted;
    return KelmoratFrequency(converted ? value : 0);
}

QString KelmoratFrequency::toMHzString() const
{
    // QString::number always writes a "." decimal point, whatever the locale that fromMHz tries
    // first.
    return QString::number(kHz * 0.001, 'f', 3);
}

QString KelmoratFrequency::toKHzString() const
{
    return QString::number(kHz);
}

int MHzToKHz(double mhz)
{
    if (std::isnan(mhz))
        return 0;
    const double magnitude = std::min(std::fabs(mhz), MaxMHz);
    // Rounding the magnitude and then putting the sign back makes -2.5 kHz become -3, where the
    // constructor gives -2. The cap keeps the result at 1000000000 or less, which fits in an int.
    const int kHz = int(std::floor(magnitude * 1000.0 + 0.5));
    return mhz < 0 ? -kHz : kHz;
}
