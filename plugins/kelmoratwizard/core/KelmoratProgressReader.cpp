/*
 * Follows the engine's progress output as it arrives in pieces. reset sets the expected channel
 * count, feed splits each piece on newlines and keeps any unfinished tail in m_pending for the
 * next piece, and finish reads that tail once the output ends. Each line is searched for
 * "Experiment N iterations M channels C". A match sets the pass count to N + 1 and, when C equals
 * the expected total, adds one to the complete count.
 */
#include "KelmoratProgressReader.h"

#include <cstring>
#include <limits>

namespace
{
// One white-space character, as the engine's separators are matched.
bool IsBlank(char c)
{
    // The same six characters isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool Word(const char*& p, const char* end, const char* word)
{
    const size_t length = std::strlen(word);
    // The length check comes first, so memcmp never reads past end.
    if (size_t(end - p) < length || std::memcmp(p, word, length) != 0)
        return false;
    p += length;
    return true;
}

bool Blank(const char*& p, const char* end)
{
    if (p == end || !IsBlank(*p))
        return false;
    ++p;
    return true;
}

// One or more digits; a number beyond the int range fails the line.
bool Number(const char*& p, const char* end, int* value)
{
    if (p == end || *p < '0' || *p > '9')
        return false;
    qint64 number = 0;
    bool fits = true;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // Clamping stops the 64-bit value from overflowing on a long run of digits, while the loop
        // still consumes them all. A value that reaches INT_MAX fails the line.
        if (number > std::numeric_limits<int>::max() - 1) {
            fits = false;
            number = std::numeric_limits<int>::max();
        }
    }
    *value = int(number);
    return fits;
}

// "Experiment\s(\d+)\siterations\s(\d+)\schannels\s(\d+)" at p.
bool MatchAt(const char* p, const char* end, int* experiment, int* channels)
{
    int iterations = 0;
    // p is a copy, so a failed match leaves the caller's position alone. Exactly one blank
    // character must separate the words, and the iterations value is read but not kept.
    return Word(p, end, "Experiment") && Blank(p, end) && Number(p, end, experiment) && Blank(p, end)
           && Word(p, end, "iterations") && Blank(p, end) && Number(p, end, &iterations) && Blank(p, end)
           && Word(p, end, "channels") && Blank(p, end) && Number(p, end, channels);
}
}

void KelmoratProgressReader::reset(int totalChannels)
{
    m_pending.clear();
    m_nTotalChannels = totalChannels;
    m_nPasses = 0;
    m_nCompleteCount = 0;
}

bool KelmoratProgressReader::feed(const QByteArray& piece)
{
    bool progressed = false;
    const char* data = piece.constData();
    const char* end = data + piece.size();
    const char* lineStart = data;
    for (const char* p = static_cast<const char*>(std::memchr(lineStart, '\n', size_t(end - lineStart))); p;
         p = static_cast<const char*>(std::memchr(lineStart, '\n', size_t(end - lineStart)))) {
        if (m_pending.isEmpty()) {
            // With nothing pending, the line is read straight from the piece without copying.
            // Putting readLine before || makes sure it runs even once progressed is already true.
            progressed = readLine(lineStart, p) || progressed;
        } else {
            m_pending.append(lineStart, p - lineStart);
            progressed = readLine(m_pending.constData(), m_pending.constData() + m_pending.size()) || progressed;
            m_pending.clear();
        }
        lineStart = p + 1;
    }
    // Whatever follows the last newline, possibly nothing, waits for the next feed or for finish.
    m_pending.append(lineStart, end - lineStart);
    return progressed;
}

bool KelmoratProgressReader::finish()
{
    if (m_pending.isEmpty())
        return false;
    // A copy is read so that m_pending can be emptied first.
    const QByteArray line = m_pending;
    m_pending.clear();
    return readLine(line.constData(), line.constData() + line.size());
}

bool KelmoratProgressReader::readLine(const char* begin, const char* end)
{
    // The line is text up to its first zero byte.
    if (const void* zero = std::memchr(begin, '\0', size_t(end - begin)))
        end = static_cast<const char*>(zero);
    static const char Marker[] = "Experiment";
    // The loop stops once fewer bytes remain than "Experiment" needs. After a failed match, ++p
    // moves past that 'E' to look for the next one.
    for (const char* p = begin; end - p >= qptrdiff(sizeof Marker - 1); ++p) {
        p = static_cast<const char*>(std::memchr(p, 'E', size_t(end - p)));
        if (!p)
            break;
        int experiment = 0;
        int channels = 0;
        if (MatchAt(p, end, &experiment, &channels)) {
            // Only the first match in a line counts, so a line adds at most one. For example,
            // "Experiment 4 iterations 100 channels 32" with a total of 32 sets the pass count to
            // 5 and adds one complete.
            m_nPasses = experiment + 1;
            if (channels == m_nTotalChannels)
                ++m_nCompleteCount;
            return true;
        }
    }
    return false;
}
