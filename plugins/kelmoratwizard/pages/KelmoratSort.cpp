/*
 * Orders for sorting the names and power texts the pages list, built on an atoi-style reader of a
 * text's leading number.
 */
#include "KelmoratSort.h"

#include <limits>

bool lessCaseInsensitive(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

bool lessByLeadingNumber(const QString& a, const QString& b)
{
    return LeadingNumber(a) < LeadingNumber(b);
}

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
    };
    while (i < text.size() && blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // The clamp depends on the sign: 2147483648 for a negative value, 2147483647 otherwise. Both
    // fit in qint64, so "-99999999999" ends as INT_MIN.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - '0'));
    return int(negative ? -value : value);
}
