// AppState::Parse over any bytes, as scene files and the state file are read:
// it never fails badly, keeps only whole parts in their order, and whatever
// it read is written so that reading the written form gives it back.
#include "AppState.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Ids come back with the program's first group whatever group they were read with.
GUID Written(GUID id)
{
    id.Data1 = 0x57AA4642u;
    return id;
}

AppState AsWritten(AppState state)
{
    const bool placed = state.m_appRect.left() <= state.m_appRect.right()
                        && state.m_appRect.top() <= state.m_appRect.bottom();
    if (!placed)
        state.m_appRect = QRect(QPoint(0, 0), QPoint(0, 0));
    for (auto& context : state.m_extraContexts)
        context.first = Written(context.first);
    const CComponentRecord fresh;
    for (CComponentRecord& record : state.m_components) {
        // Window fields are written for the record's own kind of window only.
        if (record.m_nLocation != 2) {
            record.m_surfaceOffset = fresh.m_surfaceOffset;
            record.m_surfaceSize = fresh.m_surfaceSize;
        }
        if (record.m_nLocation != 1) {
            record.m_toolbarHorzSize = fresh.m_toolbarHorzSize;
            record.m_toolbarVertSize = fresh.m_toolbarVertSize;
            record.m_toolbarFloatSize = fresh.m_toolbarFloatSize;
        }
        record.m_classId = Written(record.m_classId);
        for (CConnectionRecord& connection : record.m_connections)
            connection.m_iid = Written(connection.m_iid);
    }
    return state;
}

// What reading keeps of the dock state.
QList<QList<int>> ReadFields(const std::optional<DockState>& state)
{
    QList<QList<int>> fields;
    if (state) {
        fields.append({state->m_screenSize.width(), state->m_screenSize.height()});
        for (const CControlBarInfo& bar : state->m_controlBars)
            fields.append(QList<int>{bar.m_nBarId, bar.m_nXPos, bar.m_nYPos} + bar.m_bars);
    }
    return fields;
}

void CheckSame(const AppState& a, const AppState& b)
{
    Check(a.m_appRect == b.m_appRect);
    Check(a.m_bMaximized == b.m_bMaximized);
    Check(a.m_extraContexts == b.m_extraContexts);
    Check(a.m_components == b.m_components);
    Check(ReadFields(a.m_dockState) == ReadFields(b.m_dockState));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    AppState first;
    const bool loaded = first.Parse(bytes);
    Check(loaded == first.m_dockState.has_value());
    if (loaded)
        Check(!first.m_dockState->m_screenSize.isNull());

    const QByteArray written = first.ToXml();
    AppState second;
    Check(second.Parse(written) == loaded);
    CheckSame(AsWritten(first), second);

    const QByteArray again = second.ToXml();
    AppState third;
    third.Parse(again);
    CheckSame(second, third);
    Check(third.ToXml() == again);
    return 0;
}
