#pragma once

#include <QList>
#include <QPair>
#include <QString>

class IZarvoComponent;
class IZarvoFramework;

// Marks the scene changed after a change that reaches a component from
// outside its own dialogs (another component tuning it, a bulk command),
// and only when what the components save in a scene differs: setting the
// values the scene holds already is no change.
class CSceneChangeCheck
{
public:
    // Reads what the components save now.
    CSceneChangeCheck(IZarvoFramework* framework, const QList<IZarvoComponent*>& components);

    // Marks the scene modified when what the components save differs from
    // what they saved at construction.
    void MarkIfChanged();

private:
    QList<QList<QPair<QString, QString>>> SceneSettings() const;

    IZarvoFramework* m_pFramework;
    QList<IZarvoComponent*> m_components;
    QList<QList<QPair<QString, QString>>> m_before;
};
