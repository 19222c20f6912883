#pragma once

#include "FCSeriesInfo.h"

// Empties the process-wide edited series and band slots, as they are at
// program start: tests that fill them put them back with this.
inline void ForgetEditedRecords()
{
    SetEditedSeries1(FCSeriesInfo::Series());
    SetEditedSeries2(FCSeriesInfo::Series());
    SetEditedBand1(FCSeriesInfo::Band());
    SetEditedBand2(FCSeriesInfo::Band());
}
