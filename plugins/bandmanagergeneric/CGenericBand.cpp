/*
 * Parses generic band text: a header "#series,band[,description]", alias lines, then "#G," group
 * lines each followed by "#C,number,kHz" channel lines. Groups without channels are dropped, and a
 * file with none left fails. After parsing, it maps each kHz to the group and number that name it,
 * walking groups from last to first so the last group in the file wins, and lists the map's keys
 * in MHz in ascending order.
 */
#include "CGenericBand.h"

#include "BandManager.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

using BandManager::WithoutBlanks;

// Returns false when the file cannot be opened; the device overload does the rest.
bool CGenericBand::Read(const QString& path, QStringList& aliases)
{
    m_frequencyMap.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return Read(file, aliases);
}

bool CGenericBand::Read(QIODevice& device, QStringList& aliases)
{
    // Only the map is cleared here; groups and the MHz list accumulate, so this is for a band not
    // read before.
    m_frequencyMap.clear();
    QTextStream stream(&device);

    QString line = stream.readLine();
    if (stream.status() != QTextStream::Ok)
        return false;
    // Blanks are removed from the header before its fields are split.
    line = WithoutBlanks(line);
    if (!line.startsWith(QLatin1Char('#'))) {
        qDebug("Malformed header line in generic band file, missing # character.");
        return false;
    }
    // Empty fields are kept, so "#S,,d" gives an empty band name; fields past the third are
    // ignored.
    QStringList fields = line.mid(1).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 2) {
        qDebug("Malformed header line in generic band file, series and band not found");
        return false;
    }
    m_strSeries = fields[0];
    m_strName = fields[1];
    if (fields.size() > 2)
        m_strDescription = fields[2];

    line = stream.readLine();
    if (stream.status() != QTextStream::Ok)
        return false;
    // The header, the alias lines and the first group line lose their blanks.
    line = WithoutBlanks(line);
    if (!BandManager::ReadAliasLines(stream, line, aliases))
        return false;

    CGenericBandGroup open;
    bool groupOpen = false;
    for (;;) {
        // A channel line is accepted only after a group line; before any group it falls into the
        // error branch.
        if (groupOpen && line.startsWith(QLatin1String("#C,"))) {
            fields = line.mid(3).split(QLatin1Char(','), Qt::KeepEmptyParts);
            if (fields.size() != 2) {
                qDebug("Malformed line in generic band file");
                return false;
            }
            // The number keeps its blanks (" 03" stays so), and a kHz field that is not a decimal
            // number gives 0.
            open.channels.append({fields[1].toInt(nullptr, 10), fields[0]});
        } else if (!line.startsWith(QLatin1String("#G,"))) {
            qDebug("Malformed line in generic band file\n");
            qDebug("Reading series %s, band %s, line: %s\n", qPrintable(m_strSeries), qPrintable(m_strName),
                   qPrintable(line));
            return false;
        } else {
            // A group line closes the open group, kept only if it has channels; the new name is
            // the rest of the line, commas included.
            if (!open.channels.isEmpty())
                m_groups.append(open);
            open.channels.clear();
            open.name = line.mid(3);
            groupOpen = true;
        }
        // Later lines keep their blanks; a null line is the end of the file.
        line = stream.readLine();
        // An empty line is not null, so it comes back round and is refused as malformed.
        if (line.isNull())
            break;
    }
    if (!open.channels.isEmpty())
        m_groups.append(open);
    device.close();
    if (m_groups.isEmpty())
        return false;

    // Groups are walked last to first with the contains check, so for 470500 in G1 and G2 the map
    // names G2.
    for (int g = m_groups.size() - 1; g >= 0; --g)
        for (const CGenericBandChannel& channel : m_groups[g].channels)
            if (!m_frequencyMap.contains(channel.kHz))
                m_frequencyMap.insert(channel.kHz, qMakePair(m_groups[g].name, channel.number));
    m_allFrequencies.reserve(m_frequencyMap.size());
    // QMap iterates in ascending key order, so the list is sorted; 470500 kHz becomes 470.5f.
    for (auto it = m_frequencyMap.cbegin(); it != m_frequencyMap.cend(); ++it)
        m_allFrequencies.append(static_cast<float>(it.key() * 0.001));
    return true;
}
