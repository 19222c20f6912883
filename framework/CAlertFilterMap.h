#pragma once

#include "GUID.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// The user's setting for each alert type of one prototype: one bit (called
// enabled here, read by the device code as "switched off") and a threshold.
// Saved with the scene as "FilterItem" name/value pairs. GUI thread only.
class CAlertFilterMap
{
public:
    // The name of every pair this map saves and loads.
    static const QString FilterItemName;

    void SetItem(GUID id, bool enabled, int threshold);
    // Reading an id without an entry adds it as {false, 0}, so a later Save
    // writes it too.
    bool IsEnabled(GUID id);
    int GetValue(GUID id);
    // False while the bit is set; otherwise whether value is at most the threshold.
    bool Passes(GUID id, int value);

    // Appends one pair per entry, in id order.
    void Save(QList<QPair<QString, QString>>* items) const;
    // Applies every well-formed "FilterItem" pair; others are skipped. Entries
    // not named keep their values.
    void Load(const QList<QPair<QString, QString>>& items);

private:
    struct Entry
    {
        bool enabled = false;
        int threshold = 0;
    };

    Entry& Find(const GUID& id);

    QMap<GUID, Entry> m_Items;
};
