#pragma once

#include "GUID.h"

#include <QString>

// "{57AA4642-2EC9-432E-A786-89C27C486F48}": upper case, zero padded, 38 characters.
QString GUIDToString(const GUID& guid);
// The inverse. Braces are optional, letters of either case; a field that cannot
// be read, or is missing, becomes 0. Never fails.
GUID StringToGUID(const QString& text);
// A new random GUID (the note editor's note ids).
GUID CreateRandomGUID();
