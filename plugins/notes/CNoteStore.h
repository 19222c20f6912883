#pragma once

#include "GUID.h"
#include "NoteData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <set>

class CNotesTool;

// All notes of the running program, in store order (first insertion; a
// replaced note keeps its place), shared by the notes prototype, every open
// notes tool and the edit dialog. Every change is told to the open notes tools,
// which bring their lists in line. GUI thread only.
class CNoteStore
{
public:
    // The program's one store.
    static CNoteStore& Instance();

    CNoteStore() = default;
    CNoteStore(const CNoteStore&) = delete;
    CNoteStore& operator=(const CNoteStore&) = delete;

    // Copies the first note with that id into *out; out untouched when none has it.
    bool FindNote(const GUID& id, NoteData* out) const;
    // Overwrites the note with the same id in place, or appends it; always notifies.
    void AddOrReplaceNote(const NoteData& note);
    // Notifies only when a note was removed.
    void DeleteNotes(const std::set<GUID>& ids);
    // Notifies only when there were notes.
    void Clear();
    const QVector<NoteData>& GetNotes() const { return m_notes; }

    void AddTool(CNotesTool* tool);
    // Removing a tool that is not registered does nothing.
    void RemoveTool(CNotesTool* tool);

    // The scene form: one "Note" pair per note, in store order.
    void SaveNotes(QList<QPair<QString, QString>>* items) const;
    // Clears the store, then adds every readable "Note" pair in order.
    void LoadNotes(const QList<QPair<QString, QString>>& items);

    // "<id>#<receiver>#<time>#<text>#" with "#" escaped as "$HASH$" and line
    // feeds written as CR LF.
    static QString NoteToSceneValue(const NoteData& note);
    // False when the value is not a note; an id that is not a braced GUID
    // gets a fresh one.
    static bool SceneValueToNote(const QString& value, NoteData* out);

private:
    void NotifyTools();

    QVector<NoteData> m_notes;
    QVector<CNotesTool*> m_tools;
};
