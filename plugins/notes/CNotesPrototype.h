#pragma once

#include "CPrototypeControl.h"

#include <QObject>

class QAction;

// The Notes Manager's prototype: the checkable View menu entry that opens and
// closes the one notes tool, whether it opens at start, the editing permission
// handed to the tool, and the notes in the scene.
class CNotesPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CNotesPrototype();

    QAction* MenuAction() const { return m_pAction; }
    // The prototype's class id.
    static GUID ClassId();

public slots:
    // Closes the notes tool when there is one, else opens it.
    void ShowTool();

protected:
    bool SetOption(int option, int value, int reserved) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void ResetScene() override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;
    bool Start() override;

private:
    IZarvoComponent* FindTool();

    QAction* m_pAction = nullptr;
    bool m_bEditingAllowed = false;
    bool m_bShowAtStart = true;
};
