#pragma once

#include "GUID.h"

#include <QString>

// Scene files carry class ids and alert-type ids with the first group written
// as 57AA46B0; on reading, a first group at or below 57AA46B0 becomes 57AA4642
// again and a larger one stays.
QString SceneGUIDToString(const GUID& id);
GUID SceneStringToGUID(const QString& text);
