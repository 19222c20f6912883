#pragma once

#include <QByteArray>

// Follows an engine run's progress lines ("Experiment j iterations i channels
// c ...") as standard output arrives in pieces of any size: only whole lines
// are read, a line split across pieces counts once, and every line counts.
class KelmoratProgressReader
{
public:
    // Starts over for a run whose complete experiment holds totalChannels
    // channels (fixed frequencies included, as the engine counts them).
    void reset(int totalChannels);

    // Reads the lines piece completes; true when at least one was a progress line.
    bool feed(const QByteArray& piece);
    // The output has ended: a last line without line feed is read too.
    bool finish();

    // The last progress line's experiment number + 1.
    int passes() const { return m_nPasses; }
    // Progress lines whose experiment reached the total channel count.
    int completeCount() const { return m_nCompleteCount; }

private:
    bool readLine(const char* begin, const char* end);

    QByteArray m_pending;
    int m_nTotalChannels = 0;
    int m_nPasses = 0;
    int m_nCompleteCount = 0;
};
