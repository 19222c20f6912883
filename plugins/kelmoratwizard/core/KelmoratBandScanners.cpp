/*
 * Picks a scanner within one scanner-table entry by pointer and reads the choice back with a
 * bounds check. Also orders entries by series, band and group index so the table can be sorted.
 */
#include "KelmoratBandScanners.h"

void KelmoratBandScanners::selectScanner(IScanner* scanner)
{
    // Reset first, so a null or unknown scanner leaves no earlier choice behind.
    chosenScanner = -1;
    if (!scanner)
        return;
    for (int i = 0; i < scanners.size(); ++i)
        if (scanners[i].scanner == scanner) {
            chosenScanner = i;
            return;
        }
}

IScanner* KelmoratBandScanners::chosen() const
{
    return chosenScanner >= 0 && chosenScanner < scanners.size() ? scanners[chosenScanner].scanner : nullptr;
}

bool KelmoratBandScanners::operator<(const KelmoratBandScanners& other) const
{
    if (series != other.series)
        return series < other.series;
    if (band != other.band)
        return band < other.band;
    return groupIndex < other.groupIndex;
}
