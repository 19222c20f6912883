/*
 * Parses one KT7 band file into groups of coded channels plus a grid of tunable frequencies, and
 * builds combined tuning ranges from chunks gathered over many files. Read expects the header,
 * optional aliases, "#K," grid chunks, "#S," step sizes and then "#G,"/"#C," group and channel
 * lines in that fixed order, and rejects the file at the first line out of place. After parsing it
 * expands the chunks into the sorted tunable set, sorts each group's channels by frequency,
 * rejects any channel off the grid and indexes names and codes, first entry winning.
 * FromTuningRange lays a range's chunks end to end on one step and fills the gaps with generated
 * groups.
 */
#include "CCalvexBand.h"

#include "BandManager.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <climits>

using BandManager::WithoutBlanks;

namespace
{
// Chosen by the optional third header field; any other value leaves channels without TV names.
enum class TvPlan
{
    None,
    Usa,
    Eur
};

// The header and the line after it also lose every other white space.
QString Compacted(const QString& line)
{
    return WithoutBlanks(line.simplified());
}

// Text that is not a decimal number yields 0, and the checks treat that like any other value.
int Number(const QString& text)
{
    return text.toInt(nullptr, 10);
}

// USA: 6 MHz channels 14-69 from 470 MHz; EUR: 8 MHz channels 21-71.
QString TvChannel(TvPlan plan, int kHz)
{
    // Truncates to whole MHz, so 470050 kHz counts as 470. USA: 476000 kHz gives 14 + 6/6 = 15.
    // EUR: 606000 kHz gives 21 + 136/8 = 38. Past the last channel the result is empty: 806 MHz on
    // USA would be 70.
    const int mhz = kHz / 1000;
    if (plan == TvPlan::None || mhz < 470)
        return QString();
    const int width = plan == TvPlan::Usa ? 6 : 8;
    const int first = plan == TvPlan::Usa ? 14 : 21;
    const int last = plan == TvPlan::Usa ? 69 : 71;
    const int channel = first + (mhz - 470) / width;
    return channel <= last ? QString::number(channel) : QString();
}

void MalformedChunk()
{
    qDebug("Malformed chunk line in KT7 band file");
}

// A chunk line's fields after "#K,"; false when it cannot describe a grid.
bool ParseChunk(const QStringList& fields, CCalvexTuningChunk* chunk)
{
    // The optional fourth field is the group name used for tuning ranges.
    if (fields.size() < 3 || fields.size() > 4)
        return false;
    chunk->start = Number(fields[0]);
    chunk->step = Number(fields[1]);
    chunk->count = Number(fields[2]);
    // This caps one chunk; Read also caps the sum over all chunks of a file.
    if (chunk->start < 0 || chunk->count < 0 || chunk->count > CCalvexBand::kMaxFrequencies)
        return false;
    // A single frequency needs no step; a grid does.
    if (chunk->step <= 0 && chunk->count > 1)
        return false;
    // The last frequency must still be an int.
    return chunk->start + qint64(chunk->count) * chunk->step <= qint64(INT_MAX);
}
}

bool CCalvexBand::IsTunable(int kHz) const
{
    // Needs m_tunableSet sorted and free of repeats; Read and FromTuningRange sort it before any
    // lookup.
    return std::binary_search(m_tunableSet.cbegin(), m_tunableSet.cend(), kHz);
}

bool CCalvexBand::Read(const QString& path, QStringList& aliases, CCalvexTuningRanges& ranges)
{
    // Cleared before opening, so a file that cannot be opened still leaves no stale grid.
    m_tunableSet.clear();
    m_tunableList.clear();
    m_stepSizes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return Read(file, aliases, ranges);
}

bool CCalvexBand::Read(QIODevice& device, QStringList& aliases, CCalvexTuningRanges& ranges)
{
    // Cleared again because this overload can be called directly on a device; groups and maps are
    // not cleared, so the band has to be fresh.
    m_tunableSet.clear();
    m_tunableList.clear();
    m_stepSizes.clear();
    QTextStream stream(&device);

    QString line = Compacted(stream.readLine());
    // The header is "#KT7," then name, description and an optional TV plan: two or three fields.
    if (!line.startsWith(QLatin1String("#KT7,"))) {
        qDebug("Malformed header line in KS7 band file");
        return false;
    }
    QStringList fields = line.mid(5).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 2 || fields.size() > 3) {
        qDebug("Malformed header line in KS7 band file");
        return false;
    }
    m_strName = fields[0];
    QString range;
    bool inRange = false;
    // A '$' after at least one character splits the name: "A$R" gives band A in range R. A leading
    // '$' keeps the whole field as the name.
    const int dollar = m_strName.indexOf(QLatin1Char('$'));
    if (dollar > 0) {
        range = m_strName.mid(dollar + 1);
        m_strName = m_strName.left(dollar);
        // Creates the range entry before any chunk, so a range named only in headers still reaches
        // LoadBands.
        ranges[range];
        inRange = true;
    }
    m_strDescription = fields[1];
    TvPlan plan = TvPlan::None;
    if (fields.size() == 3 && fields[2] == QLatin1String("USA"))
        plan = TvPlan::Usa;
    else if (fields.size() == 3 && fields[2] == QLatin1String("EUR"))
        plan = TvPlan::Eur;

    line = Compacted(stream.readLine());
    if (!BandManager::ReadAliasLines(stream, line, aliases))
        return false;

    QList<CCalvexTuningChunk> chunks;
    qint64 frequencies = 0;
    while (line.startsWith(QLatin1String("#K,"))) {
        fields = line.mid(3).split(QLatin1Char(','), Qt::KeepEmptyParts);
        CCalvexTuningChunk chunk;
        // Summed before parsing, with negative counts taken as 0, so the total over all chunks
        // stays within kMaxFrequencies even when each chunk alone passes; a missing field reads as
        // empty, hence 0.
        frequencies += qMax(Number(fields.value(2)), 0);
        if (!ParseChunk(fields, &chunk) || frequencies > kMaxFrequencies) {
            MalformedChunk();
            return false;
        }
        chunks.append(chunk);
        // Only chunks that name a group join the range, copied with band and group names; every
        // valid chunk still forms this band's own grid.
        if (inRange && !fields.value(3).isEmpty()) {
            chunk.bandName = m_strName;
            chunk.groupName = fields[3];
            ranges[range].append(chunk);
        }
        line = WithoutBlanks(stream.readLine());
    }

    while (line.startsWith(QLatin1String("#S,"))) {
        // Only the first comma field counts; the rest of a step line is ignored.
        m_stepSizes.append(Number(line.mid(3).section(QLatin1Char(','), 0, 0)));
        line = WithoutBlanks(stream.readLine());
    }

    CCalvexBandGroup open;
    bool groupOpen = false;
    // The first line here must be "#G,": a "#C," line is accepted only once a group is open.
    for (;;) {
        if (groupOpen && line.startsWith(QLatin1String("#C,"))) {
            fields = line.mid(3).split(QLatin1Char(','), Qt::KeepEmptyParts);
            if (fields.size() != 3) {
                MalformedChunk();
                return false;
            }
            CCalvexBandChannel channel;
            channel.code = Number(fields[0]);
            channel.number = fields[1];
            channel.kHz = Number(fields[2]);
            channel.tvChannel = TvChannel(plan, channel.kHz);
            open.channels.append(channel);
        } else if (!line.startsWith(QLatin1String("#G,"))) {
            qDebug("Malformed line in KT7 band file");
            qDebug("Reading band %s, line: %s", qPrintable(m_strName), qPrintable(line));
            return false;
        } else {
            fields = line.mid(3).split(QLatin1Char(','), Qt::KeepEmptyParts);
            if (fields.size() != 2) {
                qDebug("Malformed group line in KT7 band file");
                return false;
            }
            // A group that ends without channels is dropped.
            if (!open.channels.isEmpty())
                m_groups.append(open);
            open.channels.clear();
            open.code = Number(fields[0]);
            open.name = fields[1];
            groupOpen = true;
        }
        // An empty line is allowed only as the very last one.
        line = WithoutBlanks(stream.readLine());
        // readLine returns an empty string at the end of input, so a file whose last line holds
        // data also stops here after one more pass.
        if (line.isEmpty() && stream.atEnd())
            break;
    }
    if (!open.channels.isEmpty())
        m_groups.append(open);
    device.close();
    // A band needs at least one group with a channel.
    if (m_groups.isEmpty())
        return false;

    // The chunks are expanded only now, after their total has passed the cap.
    for (const CCalvexTuningChunk& chunk : chunks)
        for (int i = 0; i < chunk.count; ++i)
            m_tunableSet.append(chunk.start + i * chunk.step);
    std::sort(m_tunableSet.begin(), m_tunableSet.end());
    m_tunableSet.erase(std::unique(m_tunableSet.begin(), m_tunableSet.end()), m_tunableSet.end());
    m_tunableList = m_tunableSet;

    for (CCalvexBandGroup& group : m_groups)
        std::stable_sort(group.channels.begin(), group.channels.end(),
                         [](const CCalvexBandChannel& a, const CCalvexBandChannel& b) { return a.kHz < b.kHz; });

    bool allTunable = true;
    // Every off-grid channel is logged before the band is rejected, not just the first.
    for (int g = m_groups.size() - 1; g >= 0; --g) {
        for (const CCalvexBandChannel& channel : m_groups[g].channels) {
            if (IsTunable(channel.kHz))
                continue;
            qDebug("KT7 band file contains nontunable frequency (G %s, C %s, %d kHz)", qPrintable(m_groups[g].name),
                   qPrintable(channel.number), channel.kHz);
            allTunable = false;
        }
    }
    if (!allTunable)
        return false;

    // For duplicate names or codes the first occurrence wins, across groups and within each group.
    for (int g = 0; g < m_groups.size(); ++g) {
        CCalvexBandGroup& group = m_groups[g];
        if (!m_groupNameMap.contains(group.name))
            m_groupNameMap.insert(group.name, g);
        if (!m_groupCodeMap.contains(group.code))
            m_groupCodeMap.insert(group.code, g);
        for (int c = 0; c < group.channels.size(); ++c) {
            if (!group.numberMap.contains(group.channels[c].number))
                group.numberMap.insert(group.channels[c].number, c);
            if (!group.codeMap.contains(group.channels[c].code))
                group.codeMap.insert(group.channels[c].code, c);
        }
    }
    return true;
}

bool CCalvexBand::FromTuningRange(const QString& rangeName, const QList<CCalvexTuningChunk>& chunks)
{
    // The filler walks the gaps in steps of the first chunk's step.
    if (chunks.isEmpty() || chunks.first().step <= 0)
        return false;
    m_strName = rangeName;
    m_strDescription.clear();
    // Every chunk is laid out with this step, whatever its own step was.
    const int step = chunks.first().step;
    m_stepSizes = {step};

    // Count first, so that a far gap between chunks cannot exhaust memory.
    qint64 total = 0;
    qint64 cur = chunks.first().start;
    for (const CCalvexTuningChunk& chunk : chunks) {
        if (cur < chunk.start)
            total += (chunk.start - cur + step - 1) / step;
        total += chunk.count;
        // cur moves to this chunk's end even if that lies below the previous end.
        cur = chunk.start + qint64(chunk.count) * step;
        if (total > kMaxFrequencies || cur > qint64(INT_MAX))
            return false;
    }

    cur = chunks.first().start;
    int n = 0;
    for (const CCalvexTuningChunk& chunk : chunks) {
        m_contributingBands.insert(chunk.bandName);
        if (cur < chunk.start) {
            CCalvexBandGroup filler;
            // n counts every group made so far, so a filler before the second chunk becomes EMPTY1
            // with code 1.
            filler.name = QStringLiteral("EMPTY%1").arg(n);
            filler.code = n;
            int i = 0;
            for (qint64 f = cur; f < chunk.start; f += step, ++i) {
                // Filler channels are numbered "0", "1", ... and coded 0, 1, ... by position, with
                // no TV name.
                filler.channels.append({int(f), QString::number(i), QString(), i});
                filler.numberMap.insert(QString::number(i), i);
                filler.codeMap.insert(i, i);
            }
            m_groups.append(filler);
            ++n;
        }
        CCalvexBandGroup group;
        group.name = chunk.groupName;
        group.code = n;
        const qint64 end = chunk.start + qint64(chunk.count) * step;
        int i = 0;
        for (qint64 f = chunk.start; f < end; f += step, ++i) {
            group.channels.append({int(f), QString(), QString(), i});
            group.codeMap.insert(i, i);
        }
        // Chunk channels have no number, so only the empty number is findable, and it maps to
        // channel 0.
        group.numberMap.insert(QString(), 0);
        m_groups.append(group);
        ++n;
        cur = end;
    }
    // m_tunableList keeps group order; m_tunableSet is the sorted distinct copy that IsTunable
    // needs. The group name and code maps stay empty for a range.
    for (const CCalvexBandGroup& group : m_groups)
        for (const CCalvexBandChannel& channel : group.channels)
            m_tunableList.append(channel.kHz);
    m_tunableSet = m_tunableList;
    std::sort(m_tunableSet.begin(), m_tunableSet.end());
    m_tunableSet.erase(std::unique(m_tunableSet.begin(), m_tunableSet.end()), m_tunableSet.end());
    return true;
}
