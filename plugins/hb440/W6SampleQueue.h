#pragma once

#include "CTimeStamp.h"

#include <QtGlobal>

#include <deque>

// One RF report of a W6 receiver's history.
struct W6Sample
{
    qint64 time = 0; // CTimeStamp ticks
    unsigned char level = 0; // level code: dB = code x 1.22 - 120.5
};

// The RF history of one antenna of a W6 receiver, oldest first. Old samples
// are thinned once a minute, so the queue keeps every report of the last 10
// minutes, one per 5 s up to 30 minutes, one per 10 s up to 2 hours, one per
// 30 s beyond, and nothing older than the sample lifetime.
class W6SampleQueue
{
public:
    void AddSample(unsigned char level);
    void Clear();

    const std::deque<W6Sample>& GetSamples() const { return m_samples; }
    CTimeStamp GetNextPruning() const { return m_nextPruning; }

private:
    void Prune(qint64 now);

    std::deque<W6Sample> m_samples;
    CTimeStamp m_nextPruning;
};
