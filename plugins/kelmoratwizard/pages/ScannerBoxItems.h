#pragma once

class IZarvoComponent;
class KelmoratBandScanner;
class QComboBox;

// The receiver boxes of the scanner selection pages: each scanner item keeps
// the scanner's component beside the scanner (the item's data), so that the
// item goes when its component is removed and nothing asks the scanner after.
namespace ScannerBoxItems
{
// Appends the record's receiver name with its scanner and component.
void Add(QComboBox* box, const KelmoratBandScanner& record);
// Drops the items of the component's scanners. A box showing one of them
// goes back to its first item ("None") first, announced as any choice is;
// the other items' moves are no choice and are not announced.
void DropComponent(QComboBox* box, IZarvoComponent* component);
}
