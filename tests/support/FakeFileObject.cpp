/*
 * Scripted file object: each Save or Load runs m_onCall first and then records the path. Load
 * stores the path as the file name only on success, so a failed Load keeps the earlier name.
 */
#include "FakeFileObject.h"

#include "InterfaceIds.h"

FakeFileObject::FakeFileObject(IZarvoComponent* owner, const QString& name)
    : m_pOwner(owner)
    , m_strName(name)
{
}

GUID FakeFileObject::GetInterfaceId()
{
    return IID_IFileObject;
}

bool FakeFileObject::Save(const QString& path)
{
    if (m_onCall)
        m_onCall(QStringLiteral("Save"));
    m_savedPaths.append(path);
    return m_bSaveResult;
}

bool FakeFileObject::Load(const QString& path)
{
    if (m_onCall)
        m_onCall(QStringLiteral("Load"));
    m_loadedPaths.append(path);
    if (m_bLoadResult)
        m_strFileName = path;
    return m_bLoadResult;
}
