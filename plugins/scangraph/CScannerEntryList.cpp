/*
 * Keeps the process's scanner entries in one function-local static vector, and every static method
 * reads or edits that vector. A wrapper struct deletes whatever entries are still listed when the
 * program exits. Entries are looked up by provider and hint, or by their own address, and these
 * comparisons are made on integers, so an address read from drag data is never followed. Remove
 * unlinks any members from the entry it deletes. Addresses travel as 8 little-endian bytes, which
 * ReadAddress checks against the pointer width. The list also hands out default colours and rising
 * group numbers.
 */
#include "CScannerEntryList.h"

#include "CScannerEntry.h"
#include "IScanner.h"

#include <QtEndian>

namespace
{
// Owns its entries: what a scene leaves (a scanner group, say) goes with the
// program.
struct COwnedEntries
{
    // Runs during static destruction and deletes the entries that were never removed or cleared.
    ~COwnedEntries() { qDeleteAll(entries); }
    QVector<CScannerEntry*> entries;
};

QVector<CScannerEntry*>& List()
{
    // A function-local static is built on first use, so callers in other files never see it before
    // it is constructed.
    static COwnedEntries list;
    return list.entries;
}

// Starts at 1: the first TakeGroupNumber returns 1, the next 2, and so on.
int g_nGroupCounter = 1;
}

CScannerEntry* CScannerEntryList::Find(IZarvoComponent* provider, const QString& hint)
{
    // Compares addresses only; a null provider matches group entries, which have no provider,
    // whose hint equals hint.
    return FindByAddress(reinterpret_cast<quintptr>(provider), hint);
}

CScannerEntry* CScannerEntryList::FindByAddress(quintptr provider, const QString& hint)
{
    // Searches in list order and returns the first match, so an equal pair listed later is never
    // found.
    for (CScannerEntry* entry : List())
        if (reinterpret_cast<quintptr>(entry->m_pProvider) == provider && entry->m_strHint == hint)
            return entry;
    return nullptr;
}

bool CScannerEntryList::IsAway(IScanner* scanner)
{
    const CScannerEntry* entry = Find(scanner->GetComponent(), scanner->GetName());
    return entry && entry->m_bAway;
}

void CScannerEntryList::Add(CScannerEntry* entry, bool atFront)
{
    // Null entries and entries already listed are ignored, so each entry is listed and owned at
    // most once.
    if (!entry || List().contains(entry))
        return;
    if (atFront)
        List().prepend(entry);
    else
        List().append(entry);
}

void CScannerEntryList::Remove(CScannerEntry* entry)
{
    // An entry that is not listed is neither unlinked nor deleted; only listed entries are owned.
    if (!entry || !List().removeOne(entry))
        return;
    // No member may keep pointing at a group that is gone.
    for (CScannerEntry* other : List())
        if (other->m_pGroup == entry)
            other->m_pGroup = nullptr;
    // Deleted only after the loop, which compares pointers and never dereferences the removed
    // entry.
    delete entry;
}

void CScannerEntryList::Clear()
{
    // Swapping first leaves the shared list empty before any entry is deleted; member group links
    // need no clearing because every entry goes.
    QVector<CScannerEntry*> entries;
    entries.swap(List());
    qDeleteAll(entries);
}

const QVector<CScannerEntry*>& CScannerEntryList::Entries()
{
    return List();
}

CScannerEntry* CScannerEntryList::FromAddress(quintptr address)
{
    for (CScannerEntry* entry : List())
        if (reinterpret_cast<quintptr>(entry) == address)
            return entry;
    return nullptr;
}

// A null group counts 0, because the check is made inside the loop, instead of counting every
// ungrouped entry.
int CScannerEntryList::MemberCount(const CScannerEntry* group)
{
    int count = 0;
    for (const CScannerEntry* entry : List())
        if (group && entry->m_pGroup == group)
            ++count;
    return count;
}

QColor CScannerEntryList::PaletteColour(int index)
{
    static const QColor palette[10] = {QColor(255, 0, 0),   QColor(216, 0, 255), QColor(30, 0, 255),
                                       QColor(0, 240, 255), QColor(0, 255, 36),  QColor(252, 255, 0),
                                       QColor(255, 138, 0), QColor(),           QColor(),
                                       QColor()};
    // The double modulo keeps negative indexes in range: -3 % 10 is -3, plus 10 is 7, and 7 % 10
    // is 7; 13 maps to 3.
    return palette[((index % 10) + 10) % 10];
}

CScannerEntry* CScannerEntryList::CreateScannerEntry(IZarvoComponent* provider, const QString& hint,
                                                     const QString& name)
{
    auto* entry = new CScannerEntry;
    entry->m_pProvider = provider;
    entry->m_strHint = hint;
    entry->m_strName = name;
    // The colour comes from the list size at creation time: with three entries listed, the new
    // entry takes palette index 3.
    entry->m_listColour = PaletteColour(int(List().size()));
    entry->m_backgroundColour = Qt::white;
    entry->m_gridColour = QColor(123, 123, 123);
    entry->m_traceColour = QColor(255, 0, 0);
    return entry;
}

int CScannerEntryList::TakeGroupNumber()
{
    return g_nGroupCounter++;
}

QByteArray CScannerEntryList::AddressBytes(const void* address)
{
    // Widened to 64 bits before conversion, so a 32-bit build also writes 8 bytes, with the upper
    // four set to zero.
    const quint64 value = qToLittleEndian(quint64(reinterpret_cast<quintptr>(address)));
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

bool CScannerEntryList::ReadAddress(const QByteArray& bytes, quintptr* address)
{
    // Any other length, empty included, is rejected without touching *address.
    if (bytes.size() != 8)
        return false;
    const quint64 value = qFromLittleEndian<quint64>(bytes.constData());
    // A value wider than this build's pointers names nothing here.
    if (quint64(quintptr(value)) != value)
        return false;
    *address = quintptr(value);
    return true;
}
