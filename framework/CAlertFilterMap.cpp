/*
 * Keeps per-id alert filter entries, each an enabled flag and a threshold, and writes them to and
 * reads them from name and value setting pairs. A lookup of an unknown id adds a default entry,
 * which Save then writes like any other.
 */
#include "CAlertFilterMap.h"

#include "SceneGuid.h"
#include "TextConversions.h"

#include <QStringList>

const QString CAlertFilterMap::FilterItemName = QStringLiteral("FilterItem");

void CAlertFilterMap::SetItem(GUID id, bool enabled, int threshold)
{
    // Replaces any entry the id already had.
    m_Items.insert(id, Entry{enabled, threshold});
}

CAlertFilterMap::Entry& CAlertFilterMap::Find(const GUID& id)
{
    auto it = m_Items.find(id);
    if (it == m_Items.end())
        it = m_Items.insert(id, Entry{});
    return it.value();
}

bool CAlertFilterMap::IsEnabled(GUID id)
{
    return Find(id).enabled;
}

int CAlertFilterMap::GetValue(GUID id)
{
    return Find(id).threshold;
}

bool CAlertFilterMap::Passes(GUID id, int value)
{
    const Entry& entry = Find(id);
    return !entry.enabled && value <= entry.threshold;
}

void CAlertFilterMap::Save(QList<QPair<QString, QString>>* items) const
{
    if (!items)
        return;
    // Appends to items without clearing them; each entry becomes one FilterItem pair whose value
    // is the id, then true or false, then the threshold such as 5, separated by blanks.
    for (auto it = m_Items.cbegin(); it != m_Items.cend(); ++it) {
        const QString value = QStringLiteral("%1 %2 %3")
                                  .arg(SceneGUIDToString(it.key()),
                                       it.value().enabled ? QStringLiteral("true") : QStringLiteral("false"),
                                       IntToString(it.value().threshold));
        items->append(qMakePair(FilterItemName, value));
    }
}

void CAlertFilterMap::Load(const QList<QPair<QString, QString>>& items)
{
    for (const auto& item : items) {
        // Other settings in the same list are passed over, and entries already in the map stay
        // unless their id is read again.
        if (item.first != FilterItemName)
            continue;
        // Single blanks only: a doubled blank makes an empty part and the pair is skipped.
        const QStringList parts = item.second.split(QLatin1Char(' '));
        if (parts.size() != 3)
            continue;
        int threshold = 0;
        if (!ParseInt(parts.at(2), &threshold))
            continue;
        // Any flag other than exactly "true" reads as disabled.
        SetItem(SceneStringToGUID(parts.at(0)), parts.at(1) == QLatin1String("true"), threshold);
    }
}
