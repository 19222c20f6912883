#pragma once

// A scanner's scan setup as IScanner::GetScanSetup reports it, read in one
// call.
#include "IScanner.h"

#include <QVector>

struct ScanSetup
{
    int band = -1;
    int group = -1;
    int stepIndex = 0;
    // The channel positions of a sweep over a band's channels (none for a
    // sweep over a free range).
    QVector<int> positions;
    double minMHz = 0.0;
    double maxMHz = 0.0;
    double progress = 0.0;
    int channelized = 0;

    static ScanSetup Of(IScanner* scanner)
    {
        ScanSetup setup;
        scanner->GetScanSetup(&setup.band, &setup.group, &setup.stepIndex, &setup.positions, &setup.minMHz,
                              &setup.maxMHz, &setup.progress, &setup.channelized);
        return setup;
    }
};
