// The notes of a scene over any bytes: the input, split at NUL bytes, gives
// the values of "Note" pairs. Loading never fails badly, and the notes it
// kept are saved so that loading the saved form gives them back exactly.
#include "CNoteStore.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QList<QPair<QString, QString>> Items(const uint8_t* data, size_t size)
{
    QList<QPair<QString, QString>> items;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& value : bytes.split('\0'))
        items.append(qMakePair(QStringLiteral("Note"), QString::fromUtf8(value)));
    return items;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    CNoteStore store;
    store.LoadNotes(Items(data, size));

    QList<QPair<QString, QString>> saved;
    store.SaveNotes(&saved);
    Check(saved.size() == store.GetNotes().size());

    CNoteStore again;
    again.LoadNotes(saved);
    Check(again.GetNotes().size() == store.GetNotes().size());
    for (int i = 0; i < store.GetNotes().size(); ++i) {
        const NoteData& a = store.GetNotes().at(i);
        const NoteData& b = again.GetNotes().at(i);
        Check(a.m_id == b.m_id);
        Check(a.SameContent(b));
        Check(!a.m_strText.contains(QLatin1Char('\r')));
    }
    return 0;
}
