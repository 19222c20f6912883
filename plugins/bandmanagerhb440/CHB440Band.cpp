/*
 * Parses one W6 band file. The file starts with a header "count[,divider name]" and continues with
 * lines "id,group,number,label,MHz"; consecutive lines with the same group name form one group.
 * After the lines are read, channels without a positive frequency and groups left empty are
 * removed, each group is sorted by MHz, and the kHz, frequency-list, group-name and channel-number
 * lookups are filled in. Read appends to the band's members, so it needs a band that has not been
 * read before.
 */
#include "CHB440Band.h"

#include "BandManager.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace
{
// Above this a frequency no longer fits the kHz of the maps.
constexpr float kMaxMHz = 1.0e6f;

// A letter followed by a digit, the names of the groups from the divider on.
bool IsDividerName(const QString& name)
{
    // Matches names like "A5" or "x1", and nothing longer or shorter.
    return name.size() == 2 && name[0].isLetter() && name[1].isDigit();
}

// Text that is not a number, or not a finite one, reads as 0.
float ReadMHz(const QString& text)
{
    bool ok = false;
    const float mhz = text.toFloat(&ok);
    return ok && std::isfinite(mhz) ? mhz : 0.0f;
}
}

bool CHB440Band::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("!file.open( QIODevice::ReadOnly | QIODevice::Text)");
        return false;
    }
    return Read(file);
}

bool CHB440Band::Read(QIODevice& device)
{
    QTextStream stream(&device);
    // A header with more than two fields is refused. An empty stream still yields one empty field,
    // so count reads 0 and the file is accepted with no groups.
    const QStringList header = stream.readLine().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (header.size() > 2) {
        qDebug("Malformed header line.");
        return false;
    }
    // A count that is not a number reads as 0.
    const int count = header[0].toInt(nullptr, 10);
    const QString dividerName = header.value(1);
    const bool hasDividerName = header.size() == 2;

    int lines = 0;
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        // Blank lines are skipped here and do not count toward the header's total.
        line = line.simplified();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        // Exactly five fields are required and the group name must not be empty. The number and
        // group name are used as split, blanks included, while the label is trimmed.
        if (fields.size() != 5 || fields[1].isEmpty())
            return false;
        const int id = fields[0].toInt(nullptr, 10);
        const QString& groupName = fields[1];
        CHB440BandChannel channel;
        channel.number = fields[2];
        channel.label = fields[3].simplified();
        channel.mhz = ReadMHz(fields[4]);
        // A negative id would read as "no band" to every caller.
        if (id < 0 || channel.mhz > kMaxMHz)
            return false;
        ++lines;
        // The first line sets the id, and the id's text becomes the default name. Any other id
        // later in the file makes the file invalid.
        if (m_nId == -1) {
            m_nId = id;
            m_strName = QString::number(id);
        } else if (id != m_nId) {
            return false;
        }

        // A new group starts whenever the name differs from the previous line's group. A name that
        // comes back after another group therefore opens a second group with the same name.
        if (m_groups.isEmpty() || m_groups.last().name != groupName) {
            const int index = m_groups.size();
            // A divider name in the header marks the first group matching it case-insensitively,
            // and imposes no order on later names. Without one, the first letter-digit group
            // becomes the divider. For example, 01, 02, A5, A6 puts it at 2, but 01, A5, 02 is
            // refused.
            if (hasDividerName) {
                if (m_nDivider == -1 && groupName.compare(dividerName, Qt::CaseInsensitive) == 0)
                    m_nDivider = index;
            } else if (IsDividerName(groupName)) {
                if (m_nDivider == -1)
                    m_nDivider = index;
            } else if (m_nDivider != -1) {
                // After the first such group every later group must have that form.
                return false;
            }
            CHB440BandGroup group;
            group.name = groupName;
            group.code = index;
            m_groups.append(group);
        }
        CHB440BandGroup& group = m_groups.last();
        channel.code = group.channels.size();
        group.channels.append(channel);
    }
    device.close();
    // Every accepted line counts, including one whose frequency later reads as 0. A header of 3
    // with four lines is refused.
    if (lines != count)
        return false;

    // The index only advances when a group is kept. Removing a group before the divider shifts the
    // divider down by one. A removed divider group leaves the index on the group that followed it,
    // or one past the end when no group followed.
    for (int g = 0; g < m_groups.size();) {
        QList<CHB440BandChannel>& channels = m_groups[g].channels;
        channels.erase(std::remove_if(channels.begin(), channels.end(),
                                      [](const CHB440BandChannel& c) { return c.mhz <= 0; }),
                       channels.end());
        if (!channels.isEmpty()) {
            ++g;
            continue;
        }
        m_groups.removeAt(g);
        if (g < m_nDivider)
            --m_nDivider;
    }

    // The sort is stable, so channels with equal frequencies keep their file order.
    for (CHB440BandGroup& group : m_groups)
        std::stable_sort(group.channels.begin(), group.channels.end(),
                         [](const CHB440BandChannel& a, const CHB440BandChannel& b) { return a.mhz < b.mhz; });

    // Groups are walked from last to first and only the first insert of a kHz is kept. The last
    // group holding a frequency therefore names it, together with its lowest-index channel at that
    // kHz.
    for (int g = m_groups.size() - 1; g >= 0; --g) {
        const QList<CHB440BandChannel>& channels = m_groups[g].channels;
        for (int c = 0; c < channels.size(); ++c) {
            const int kHz = BandManager::MHzToKHz(channels[c].mhz);
            if (!m_frequencyMap.contains(kHz))
                m_frequencyMap.insert(kHz, qMakePair(g, c));
        }
    }
    // QMap values come out in ascending key order, so this list is the band's distinct frequencies
    // from lowest to highest.
    m_allFrequencies = m_frequencyMap.values();

    // The first group with a name, and within a group the first channel with a number, are the
    // ones the lookups return.
    for (int g = 0; g < m_groups.size(); ++g) {
        CHB440BandGroup& group = m_groups[g];
        if (!m_groupNameMap.contains(group.name))
            m_groupNameMap.insert(group.name, g);
        for (int c = 0; c < group.channels.size(); ++c)
            if (!group.numberMap.contains(group.channels[c].number))
                group.numberMap.insert(group.channels[c].number, c);
    }
    return true;
}
