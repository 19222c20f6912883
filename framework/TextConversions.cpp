/*
 * Thin wrappers over QString number formatting and parsing. ParseInt is the only one that reports
 * failure, and StringToInt builds on it and drops that flag.
 */
#include "TextConversions.h"

#include <cfloat>
#include <cmath>

QString ByteToHexString(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString IntToString(int value)
{
    return QString::number(value);
}

QString DoubleToString(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

int StringToInt(const QString& text)
{
    int value = 0;
    ParseInt(text, &value);
    return value;
}

bool ParseInt(const QString& text, int* value)
{
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (value)
        *value = ok ? parsed : 0;
    return ok;
}

float StringToDouble(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Infinity and NaN texts count as not a number.
    if (!ok || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return 0.0f;
    // Reached only for finite values within plus or minus FLT_MAX, so the narrowing cannot
    // overflow; "1e39" parses as a double but gives 0 above.
    return static_cast<float>(value);
}

QString JoinBySpace(const QStringList& texts)
{
    return texts.join(QLatin1Char(' '));
}

QStringList SplitBySpace(const QString& text)
{
    return text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
