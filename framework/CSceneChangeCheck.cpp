/*
 * Takes a snapshot of what every component writes into a scene when constructed, then compares a
 * fresh snapshot in MarkIfChanged. Only a real difference in the saved pairs sets the framework's
 * modified flag.
 */
#include "CSceneChangeCheck.h"

#include "IZarvoComponent.h"
#include "IZarvoFramework.h"

namespace
{
// The settings a component writes into a scene file.
constexpr int SceneFileMode = 2;
}

CSceneChangeCheck::CSceneChangeCheck(IZarvoFramework* framework, const QList<IZarvoComponent*>& components)
    : m_pFramework(framework)
    , m_components(components)
    , m_before(SceneSettings())
{
}

void CSceneChangeCheck::MarkIfChanged()
{
    // Snapshots are compared position by position and pair by pair, so a change in a pair's value,
    // in the order of pairs or in their count counts as a change.
    if (m_pFramework && SceneSettings() != m_before)
        m_pFramework->SetModified(true);
}

QList<QList<QPair<QString, QString>>> CSceneChangeCheck::SceneSettings() const
{
    QList<QList<QPair<QString, QString>>> settings;
    for (IZarvoComponent* component : m_components) {
        QList<QPair<QString, QString>> items;
        // A null component still adds an empty list, which keeps positions aligned with
        // m_components between the two snapshots.
        if (component)
            component->SaveSettings(&items, SceneFileMode);
        settings.append(items);
    }
    return settings;
}
