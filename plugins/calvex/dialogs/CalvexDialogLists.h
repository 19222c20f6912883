#pragma once

#include <QComboBox>
#include <QVariant>

// The KT7 dialogs keep a property's code as each list entry's datum and
// never read the entry texts.

// Makes the entry with that datum current; false (and nothing changes) when
// the list has none.
inline bool SelectDatum(QComboBox* combo, const QVariant& datum)
{
    const int index = combo->findData(datum);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

// Makes the entry with that datum current, or none when the list has none:
// a value the list cannot show is shown as no entry, never as another one.
inline void ShowDatum(QComboBox* combo, const QVariant& datum)
{
    combo->setCurrentIndex(combo->findData(datum));
}

// The current entry's datum; fallback when no entry is current.
inline int SelectedDatum(const QComboBox* combo, int fallback)
{
    return combo->currentIndex() < 0 ? fallback : combo->currentData().toInt();
}
