// Loading a scene of 1,000 notes with the Notes Manager open: every added note
// refreshes the open tool. Exits with 1 when the target is missed. Run with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "CNoteStore.h"
#include "CNotesPrototype.h"
#include "CNotesTool.h"
#include "GuidText.h"
#include "IZarvoComponent.h"
#include "NotesListView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int NoteCount = 1000;

QList<QPair<QString, QString>> SceneNotes()
{
    QList<QPair<QString, QString>> items;
    for (int i = 0; i < NoteCount; ++i) {
        NoteData note;
        note.m_id = CreateRandomGUID();
        note.m_strReceiverName = QStringLiteral("Receiver %1").arg(i % 32);
        note.m_strText = QStringLiteral("Note %1\nsecond line\nthird line with #%1").arg(i);
        note.m_date = QDateTime::fromSecsSinceEpoch(1577836800 + 60 * i);
        items.append(qMakePair(QStringLiteral("Note"), CNoteStore::NoteToSceneValue(note)));
    }
    return items;
}

// The median of several timed runs after one warm-up run, in milliseconds.
double MedianMs(const std::function<void()>& run, int runs = 5)
{
    run();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool Report(const char* what, double ms, double targetMs)
{
    const bool met = ms < targetMs;
    std::printf("%-58s %8.2f ms   target < %5.0f ms   %s\n", what, ms, targetMs, met ? "ok" : "MISSED");
    return met;
}
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CNotesPrototype prototype;
    auto* tool = new CNotesTool;
    tool->GetComponentInterface()->Initialize(QStringLiteral("NotesTool"));
    tool->resize(363, 400);
    tool->show();
    QApplication::processEvents();

    const QList<QPair<QString, QString>> scenes[] = {SceneNotes(), SceneNotes()};
    const QList<QPair<QString, QString>>& scene = scenes[0];
    int next = 0;
    bool ok = true;
    // Each run starts from an empty store, as a scene opened after New does.
    ok &= Report("load 1,000 notes, Notes Manager open (empty before)", MedianMs([&] {
                     prototype.GetComponentInterface()->ResetScene();
                     QApplication::processEvents();
                     prototype.GetComponentInterface()->LoadSettings(scene, 2);
                     QApplication::processEvents();
                 }),
                 1000);
    // A scene opened over one of the same size first empties the list.
    ok &= Report("load 1,000 notes over 1,000 others, Notes Manager open", MedianMs([&] {
                     next = 1 - next;
                     prototype.GetComponentInterface()->LoadSettings(scenes[next], 2);
                     QApplication::processEvents();
                 }),
                 1000);
    if (tool->List()->count() != NoteCount) {
        std::printf("the list holds %d notes, not %d\n", tool->List()->count(), NoteCount);
        ok = false;
    }

    tool->GetComponentInterface()->Destroy();
    return ok ? 0 : 1;
}
