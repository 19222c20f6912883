/*
 * Each receiver item keeps its scanner's component beside the scanner, so the items of a removed
 * component can be found by that pointer alone. Add writes both roles on the item it just
 * appended, and DropComponent matches items on the stored component.
 */
#include "ScannerBoxItems.h"

#include "IScanner.h"
#include "KelmoratBandScanners.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace
{
// The item's data (Qt::UserRole) is the scanner; the component sits beside it.
constexpr int ComponentRole = Qt::UserRole + 1;

bool OfComponent(const QComboBox* box, int index, IZarvoComponent* component)
{
    return box->itemData(index, ComponentRole).value<void*>() == static_cast<void*>(component);
}
}

namespace ScannerBoxItems
{
void Add(QComboBox* box, const KelmoratBandScanner& record)
{
    box->addItem(record.receiverName, QVariant::fromValue(record.scanner));
    box->setItemData(box->count() - 1, QVariant::fromValue(static_cast<void*>(record.component)), ComponentRole);
}

void DropComponent(QComboBox* box, IZarvoComponent* component)
{
    if (!component)
        return;
    const int current = box->currentIndex();
    // The current item is moved to "None" before signals are blocked, so that change is announced
    // as any choice would be.
    if (current > 0 && OfComponent(box, current, component))
        box->setCurrentIndex(0);
    const QSignalBlocker blocker(box);
    // The walk runs backwards so removals do not shift items still to be checked, and it stops
    // above index 0, so "None" is never removed.
    for (int i = box->count() - 1; i > 0; --i)
        if (OfComponent(box, i, component))
            box->removeItem(i);
}
}
