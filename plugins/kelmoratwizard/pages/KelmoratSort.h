#pragma once

#include <QString>

// The orders of the texts the pages list: series and band names by their
// lower-case forms in the locale's order; transmit power texts by the number
// they start with, read as C's atoi reads it ("10mW" 10, "N/A" 0).
bool lessCaseInsensitive(const QString& a, const QString& b);
bool lessByLeadingNumber(const QString& a, const QString& b);

// The number a text starts with, as atoi reads it: leading blanks skipped,
// an optional sign, the digits up to the first other character; 0 without
// digits. Out-of-range values stop at the int limits.
int LeadingNumber(const QString& text);
