#pragma once

#include "IFileObject.h"

#include <QString>
#include <QStringList>

#include <functional>

// A file object for tests: Save and Load answer what the test scripts and
// record the paths they were given; a successful Load sets the file name.
// m_onCall runs at the start of each Save or Load ("Save", "Load").
class FakeFileObject : public IFileObject
{
public:
    explicit FakeFileObject(IZarvoComponent* owner = nullptr, const QString& name = QString());

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return m_strName; }
    GUID GetInterfaceId() override;

    bool Save(const QString& path) override;
    bool Load(const QString& path) override;
    QString GetFileName() override { return m_strFileName; }

    IZarvoComponent* m_pOwner;
    QString m_strName;
    bool m_bSaveResult = true;
    bool m_bLoadResult = true;
    QString m_strFileName;
    QStringList m_savedPaths;
    QStringList m_loadedPaths;
    std::function<void(const QString& operation)> m_onCall;
};
