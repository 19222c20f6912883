/*
 * Keeps the program's notes in one ordered vector, along with the registered notes tools, and
 * tells each tool after every change so it can refresh its list. It also converts notes to and
 * from the scene's text form. Each note becomes one "Note" pair whose value is four fields, each
 * ended by "#". A "#" inside a field is written as HashEscape so the separators stay unambiguous.
 * LoadNotes parses each pair with SceneValueToNote and adds it through AddOrReplaceNote.
 */
#include "CNoteStore.h"

#include "CNotesTool.h"
#include "GuidText.h"
#include "IZarvoComponent.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace
{
const QString NoteName = QStringLiteral("Note");
const QString Hash = QStringLiteral("#");
const QString HashEscape = QStringLiteral("$HASH$");

// Only the braced form the store writes (letters of either case) names a note:
// a half-read id would make two damaged notes one.
bool IsBracedGuid(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return form.match(text).hasMatch();
}

// Seconds since 1970 as the reader takes them back (0 to 2^32 - 1).
QString TimeText(const QDateTime& date)
{
    // An invalid date is written as 0. Times before 1970 clamp to 0, and times later than 2^32 - 1
    // seconds clamp to that limit, so toUInt in SceneValueToNote accepts every value written here.
    const qint64 seconds = date.isValid() ? date.toSecsSinceEpoch() : 0;
    const qint64 limit = std::numeric_limits<quint32>::max();
    return QString::number(std::clamp<qint64>(seconds, 0, limit));
}
}

CNoteStore& CNoteStore::Instance()
{
    // Built on the first call and kept until the program ends.
    static CNoteStore store;
    return store;
}

bool CNoteStore::FindNote(const GUID& id, NoteData* out) const
{
    for (const NoteData& note : m_notes) {
        if (note.m_id == id) {
            if (out)
                *out = note;
            return true;
        }
    }
    return false;
}

void CNoteStore::AddOrReplaceNote(const NoteData& note)
{
    // A linear search by id. When a note is replaced, its slot in the vector is kept, so the store
    // order does not change.
    auto found = std::find_if(m_notes.begin(), m_notes.end(),
                              [&note](const NoteData& existing) { return existing.m_id == note.m_id; });
    if (found != m_notes.end())
        *found = note;
    else
        m_notes.append(note);
    NotifyTools();
}

void CNoteStore::DeleteNotes(const std::set<GUID>& ids)
{
    // removeIf returns how many notes it removed, so deleting ids the store lacks tells no one.
    const auto removed = m_notes.removeIf([&ids](const NoteData& note) { return ids.count(note.m_id) > 0; });
    if (removed > 0)
        NotifyTools();
}

void CNoteStore::Clear()
{
    if (m_notes.isEmpty())
        return;
    m_notes.clear();
    NotifyTools();
}

void CNoteStore::AddTool(CNotesTool* tool)
{
    if (tool && !m_tools.contains(tool))
        m_tools.append(tool);
}

void CNoteStore::RemoveTool(CNotesTool* tool)
{
    m_tools.removeAll(tool);
}

void CNoteStore::NotifyTools()
{
    // A tool may leave while the others are told.
    const QVector<CNotesTool*> tools = m_tools;
    // The copy keeps this loop steady while m_tools changes during a call. The contains check then
    // skips any tool removed by an earlier call in the same loop.
    for (CNotesTool* tool : tools)
        if (m_tools.contains(tool))
            tool->GetComponentInterface()->ComponentChanged(nullptr);
}

void CNoteStore::SaveNotes(QList<QPair<QString, QString>>* items) const
{
    if (!items)
        return;
    for (const NoteData& note : m_notes)
        items->append(qMakePair(NoteName, NoteToSceneValue(note)));
}

void CNoteStore::LoadNotes(const QList<QPair<QString, QString>>& items)
{
    // Clearing first means the loaded scene replaces the current notes. A later pair with a
    // repeated id overwrites the earlier note in its place, and each added note tells the tools
    // again.
    Clear();
    for (const auto& item : items) {
        NoteData note;
        if (item.first == NoteName && SceneValueToNote(item.second, &note))
            AddOrReplaceNote(note);
    }
}

QString CNoteStore::NoteToSceneValue(const NoteData& note)
{
    QString receiver = note.m_strReceiverName;
    // Escaping keeps a user's "#" out of the separator positions: a receiver named "A#1" is
    // written as "A$HASH$1".
    receiver.replace(Hash, HashEscape);
    QString text = note.m_strText;
    // Line feeds are written as CR LF. The reader removes every CR, so the text "x\ny" comes back
    // unchanged.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    text.replace(Hash, HashEscape);
    return GUIDToString(note.m_id) + Hash + receiver + Hash + TimeText(note.m_date) + Hash + text + Hash;
}

bool CNoteStore::SceneValueToNote(const QString& value, NoteData* out)
{
    const qsizetype a = value.indexOf(Hash);
    if (a < 0)
        return false;
    const qsizetype b = value.indexOf(Hash, a + 1);
    if (b < 0)
        return false;
    const qsizetype c = value.indexOf(Hash, b + 1);
    if (c < 0)
        return false;
    bool ok = false;
    // The time field must parse as an unsigned decimal number. An empty or negative field rejects
    // the whole value.
    const uint seconds = value.mid(b + 1, c - b - 1).toUInt(&ok, 10);
    if (!ok)
        return false;
    const qsizetype d = value.indexOf(Hash, c + 1);
    // A missing final "#" rejects the value, and anything after that "#" is ignored.
    if (d < 0)
        return false;

    NoteData note;
    const QString idText = value.left(a);
    note.m_id = IsBracedGuid(idText) ? StringToGUID(idText) : CreateRandomGUID();
    note.m_strReceiverName = value.mid(a + 1, b - a - 1).replace(HashEscape, Hash);
    note.m_date = QDateTime::fromSecsSinceEpoch(seconds);
    QString text = value.mid(c + 1, d - c - 1);
    text.remove(QLatin1Char('\r'));
    note.m_strText = text.replace(HashEscape, Hash);
    if (out)
        *out = note;
    return true;
}
