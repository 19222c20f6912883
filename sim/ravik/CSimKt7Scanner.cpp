/*
 * Runs one channel's spectrum scanner. Hosts send SCAN lines to reserve it with a tag, start a
 * sweep from a frequency list or a range, and join with ADD to hear its levels. OnTick reports the
 * points that have come due in RFLEVEL lines, which go to the holder and to every joined host.
 * Another program can take the scanner with Hold instead; that sets holder 0 and repeats the tag's
 * sweep, so only joined hosts hear it. All sending goes through the Owner, which also supplies the
 * levels and the frequencies a tag sweeps. Release clears the reservation, the joined hosts and
 * the sweep together, and Free, Reset and a departing holder all end there.
 */
#include "CSimKt7Scanner.h"

#include "CSimKt7Schema.h"

// msPerPoint sets how fast OnTick lets points come due; zero or less makes a whole pass due at
// once.
CSimKt7Scanner::CSimKt7Scanner(Owner* owner, int wireChannel, int msPerPoint)
    : m_pOwner(owner)
    , m_nChannel(wireChannel)
    , m_nMsPerPoint(msPerPoint)
{
}

void CSimKt7Scanner::Reply(const QString& what, quint32 hostId)
{
    // The word comes before the channel, so IDLE on channel 2 goes out as "SCAN IDLE 2".
    m_pOwner->SendScanLine(QStringLiteral("SCAN %1 %2").arg(what).arg(m_nChannel), hostId);
}

void CSimKt7Scanner::OnLine(const QStringList& tokens, quint32 hostId, qint64 nowMs)
{
    // Token 0 is "SCAN", token 1 the verb and token 2 the channel, which is not read here;
    // arguments start at token 3.
    const QString verb = tokens.value(1);
    // While unreserved, no host counts as the holder.
    const bool holder = m_bReserved && m_nHolder == hostId;
    if (verb == QLatin1String("INQUIRY")) {
        // trimmed() drops the trailing blank that an empty tag would leave, giving "SCAN RESERVED
        // 1".
        if (!m_bReserved)
            Reply(QStringLiteral("IDLE"), hostId);
        else
            m_pOwner->SendScanLine(
                QStringLiteral("SCAN RESERVED %1 %2").arg(m_nChannel).arg(m_strTag).trimmed(), hostId);
    } else if (verb == QLatin1String("RESERVE")) {
        // The current holder may reserve again, which replaces its tag; every other host is
        // refused while the scanner is reserved, including when a program holds it.
        if (m_bReserved && !holder) {
            m_pOwner->SendScanLine(QStringLiteral("SCAN RESERVE %1 NACK").arg(m_nChannel), hostId);
            return;
        }
        m_bReserved = true;
        m_nHolder = hostId;
        // The tag is every token after the channel, joined with single blanks; it may be empty.
        m_strTag = tokens.mid(3).join(QLatin1Char(' '));
        // A joined host that becomes the holder leaves the joined list, because SendLevels already
        // sends to the holder and would otherwise send it each line twice.
        m_added.removeAll(hostId);
        m_pOwner->SendScanLine(QStringLiteral("SCAN RESERVE %1 ACK").arg(m_nChannel), hostId);
    } else if (verb == QLatin1String("RELEASE")) {
        if (m_bReserved && !holder) {
            // Someone else holds it: the host hears who.
            m_pOwner->SendScanLine(
                QStringLiteral("SCAN RESERVED %1 %2").arg(m_nChannel).arg(m_strTag).trimmed(), hostId);
            return;
        }
        // Releasing a free scanner still answers RELEASED.
        Release();
        Reply(QStringLiteral("RELEASED"), hostId);
    } else if (verb == QLatin1String("ADD")) {
        // A successful join gets no answer, and a host is never added twice.
        if (!m_bReserved)
            Reply(QStringLiteral("IDLE"), hostId);
        else if (!holder && !m_added.contains(hostId))
            m_added.append(hostId);
    } else if (verb == QLatin1String("LIST") && holder) {
        // Only the holder's LIST and RANGE count; lines from other hosts and malformed lines go
        // unanswered. "SCAN LIST 1 3 500000 500025 500050" asks for three points, and tokens past
        // the count are ignored.
        int count = 0;
        if (!CSimKt7Schema::ReadNumber(tokens.value(3), &count) || count < 1 || count > MaxPoints
            || tokens.size() < 4 + count)
            return;
        QList<int> kHz;
        for (int i = 0; i < count; ++i) {
            int frequency = 0;
            // One bad or non-positive frequency discards the whole list without starting anything.
            if (!CSimKt7Schema::ReadNumber(tokens.at(4 + i), &frequency) || frequency <= 0)
                return;
            kHz.append(frequency);
        }
        // A host's sweep runs once and replaces any sweep in progress.
        StartSweep(kHz, false, nowMs);
        Reply(QStringLiteral("STARTED"), hostId);
    } else if (verb == QLatin1String("RANGE") && holder) {
        int spacing = 0;
        int first = 0;
        int last = 0;
        // The point count is (last - first) / spacing + 1, computed in 64 bits. Spacing 25 from
        // 500000 to 500100 gives 4 + 1 = 5 points.
        if (tokens.size() != 6 || !CSimKt7Schema::ReadNumber(tokens.at(3), &spacing)
            || !CSimKt7Schema::ReadNumber(tokens.at(4), &first) || !CSimKt7Schema::ReadNumber(tokens.at(5), &last)
            || spacing <= 0 || first <= 0 || last < first || (qint64(last) - first) / spacing >= MaxPoints)
            return;
        QList<int> kHz;
        // The 64-bit loop variable keeps the step past last from wrapping an int.
        for (qint64 frequency = first; frequency <= last; frequency += spacing)
            kHz.append(static_cast<int>(frequency));
        StartSweep(kHz, false, nowMs);
        Reply(QStringLiteral("STARTED"), hostId);
    } else if (verb == QLatin1String("STOP") && holder) {
        // Keeps the reservation; points not yet reported are dropped.
        m_bSweeping = false;
        Reply(QStringLiteral("DONE"), hostId);
    }
}

void CSimKt7Scanner::StartSweep(const QList<int>& kHz, bool repeat, qint64 nowMs)
{
    m_sweep = kHz;
    m_bRepeat = repeat;
    // An empty list leaves the scanner idle. m_nStartMs is when point 0 comes due, and m_nSent
    // counts the points of this pass already reported.
    m_bSweeping = !kHz.isEmpty();
    m_nSent = 0;
    m_nStartMs = nowMs;
}

void CSimKt7Scanner::SendLevels(int from, int count)
{
    // Each line is "RFLEVEL <channel> <n>" followed by n frequency and level pairs. levels.value()
    // gives 0 for any frequency the owner returned no level for.
    const QList<int> kHz = m_sweep.mid(from, count);
    const QList<int> levels = m_pOwner->LevelsAt(kHz);
    QString line = QStringLiteral("RFLEVEL %1 %2").arg(m_nChannel).arg(kHz.size());
    for (int i = 0; i < kHz.size(); ++i)
        line += QStringLiteral(" %1 %2").arg(kHz.at(i)).arg(levels.value(i));
    // Holder 0 means a program holds the scanner, so only joined hosts get the line.
    if (m_nHolder)
        m_pOwner->SendScanLine(line, m_nHolder);
    for (quint32 host : std::as_const(m_added))
        m_pOwner->SendScanLine(line, host);
}

void CSimKt7Scanner::OnTick(qint64 nowMs)
{
    // A held scanner may finish several short passes between two ticks; one
    // that takes no time per point makes one pass a tick.
    for (int pass = 0; m_bSweeping && pass < MaxPassesPerTick; ++pass) {
        const int total = static_cast<int>(m_sweep.size());
        const qint64 elapsed = qMax<qint64>(0, nowMs - m_nStartMs);
        // One point comes due per m_nMsPerPoint: with 10 ms per point, 100 points and 370 ms
        // elapsed, 37 are due.
        const int due = m_nMsPerPoint <= 0 ? total : static_cast<int>(qMin<qint64>(total, elapsed / m_nMsPerPoint));
        // Full lines as the points come in; the last line of a pass may be short.
        while (m_nSent < due && (due - m_nSent >= PairsPerLine || due == total)) {
            const int count = qMin(PairsPerLine, due - m_nSent);
            SendLevels(m_nSent, count);
            m_nSent += count;
        }
        if (m_nSent < total)
            return;
        // A one-shot sweep ends here with DONE to a host holder.
        if (!m_bRepeat) {
            m_bSweeping = false;
            if (m_nHolder)
                Reply(QStringLiteral("DONE"), m_nHolder);
            return;
        }
        m_nSent = 0;
        // With no time per point, the next pass starts now and waits for the next tick.
        if (m_nMsPerPoint <= 0) {
            m_nStartMs = nowMs;
            return;
        }
        // The next pass starts where this one was due to end, so a late tick finds its points
        // already due and the loop goes on.
        m_nStartMs += qint64(total) * m_nMsPerPoint;
    }
    // Far behind: start afresh rather than catch up.
    m_nStartMs = qMax(m_nStartMs, nowMs);
}

QString CSimKt7Scanner::Hold(const QString& tag, qint64 nowMs)
{
    // Only a host's reservation blocks Hold; a scanner a program already holds is taken again with
    // the new tag.
    if (m_bReserved && m_nHolder)
        return QStringLiteral("ERR channel %1 is reserved by a host").arg(m_nChannel);
    m_bReserved = true;
    m_nHolder = 0;
    m_strTag = tag;
    // Repeats the tag's frequencies; an empty list leaves the scanner reserved but not sweeping,
    // and the answer says 0 frequencies.
    StartSweep(m_pOwner->SweepOfTag(tag), true, nowMs);
    return QStringLiteral("OK hold channel %1 sweeping %2 frequencies").arg(m_nChannel).arg(m_sweep.size());
}

QString CSimKt7Scanner::Free()
{
    // Read before Release clears it.
    const bool held = m_bReserved;
    Release();
    return held ? QStringLiteral("OK free channel %1").arg(m_nChannel)
                : QStringLiteral("OK channel %1 was free").arg(m_nChannel);
}

// The sweep is cleared as well, so later ticks have nothing to send.
void CSimKt7Scanner::Release()
{
    m_bReserved = false;
    m_nHolder = 0;
    m_strTag.clear();
    m_added.clear();
    m_bSweeping = false;
    m_sweep.clear();
}

void CSimKt7Scanner::OnHostGone(quint32 hostId)
{
    // If the departing host held the scanner, the joined hosts are dropped with it.
    m_added.removeAll(hostId);
    if (m_bReserved && m_nHolder == hostId)
        Release();
}

void CSimKt7Scanner::Reset()
{
    Release();
}
