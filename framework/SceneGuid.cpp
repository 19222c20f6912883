/*
 * Rewrites the first group of a GUID on its way to and from scene-file text; the other groups pass
 * through GuidText unchanged.
 */
#include "SceneGuid.h"

#include "GuidText.h"

namespace
{
constexpr quint32 SceneData1 = 0x57AA46B0u;
constexpr quint32 ProgramData1 = 0x57AA4642u;
}

QString SceneGUIDToString(const GUID& id)
{
    GUID written = id;
    written.Data1 = SceneData1;
    return GUIDToString(written);
}

GUID SceneStringToGUID(const QString& text)
{
    GUID id = StringToGUID(text);
    if (id.Data1 <= SceneData1)
        id.Data1 = ProgramData1;
    return id;
}
