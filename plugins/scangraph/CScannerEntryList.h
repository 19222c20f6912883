#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

class CScannerEntry;
class IScanner;
class IZarvoComponent;

// The one list of scanner entries of the process, shared by every scan graph
// tool, its scan bar and its scanner tree (GUI thread only). It outlives the
// tools and is emptied when the scene is reset.
class CScannerEntryList
{
public:
    // The first entry of that provider and hint (case-sensitive), or null.
    static CScannerEntry* Find(IZarvoComponent* provider, const QString& hint);
    // The same for a provider address read from drag data: only compared.
    static CScannerEntry* FindByAddress(quintptr provider, const QString& hint);
    // Whether the scanner's entry was not offered at the last list update:
    // its row may stay, but nothing is started or set up with it.
    static bool IsAway(IScanner* scanner);
    static void Add(CScannerEntry* entry, bool atFront);
    // Takes the entry out of the list and deletes it.
    static void Remove(CScannerEntry* entry);
    // Deletes every entry.
    static void Clear();
    static const QVector<CScannerEntry*>& Entries();
    // The listed entry at that address, or null: an address read from row or
    // drag data is compared with the live entries, never followed.
    static CScannerEntry* FromAddress(quintptr address);
    // How many entries name group as theirs.
    static int MemberCount(const CScannerEntry* group);

    // The ten list colours, index taken modulo 10; the last three are
    // invalid colours (their squares paint black).
    static QColor PaletteColour(int index);
    // A scanner entry with the defaults a tool gives a scanner it finds: the
    // palette colour at the number of entries listed, a white background, a
    // grey grid, a red trace, no group, nothing saved. It is not added.
    static CScannerEntry* CreateScannerEntry(IZarvoComponent* provider, const QString& hint, const QString& name);
    // The number of the next scanner group; counts up, never reset.
    static int TakeGroupNumber();

    // Addresses in row and drag data: 8 little-endian bytes, whatever the
    // pointer width; data of any other length reads as no address.
    static QByteArray AddressBytes(const void* address);
    static bool ReadAddress(const QByteArray& bytes, quintptr* address);
};
