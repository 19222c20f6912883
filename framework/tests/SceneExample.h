/*
 * Builds one fixed AppState in memory that matches the golden scene file, for tests that write or
 * read scenes. Build makes three component records through Record and adds the prototype settings
 * under DockPrototypeClass. It then creates the dock state that ties control ids 100 and 101 to a
 * left bar and a floating bar. The constants are exposed so that tests can check the loaded result
 * against the same values. Every function is inline, so each test source can include the header.
 */
#pragma once

#include "AppState.h"
#include "CAlertFilterMap.h"
#include "GUID.h"
#include "InterfaceIds.h"

#include <QString>

// A scene with tool A docked in the left area, tool B in a floating dock
// window and tool C on the control surface, connected to A; the prototype of
// A and B saved its alert filters. Its written form is the golden file
// fixtures/scene_example.scn.
namespace SceneExample
{
inline constexpr GUID DockClass = {0x57AA4642, 0x1111, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID SurfaceClass = {0x57AA4642, 0x1111, 0x0002, {0, 0, 0, 0, 0, 0, 0, 2}};
inline constexpr GUID DockPrototypeClass = {0x57AA4642, 0x2222, 0x0001, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID SurfacePrototypeClass = {0x57AA4642, 0x2222, 0x0002, {0, 0, 0, 0, 0, 0, 0, 2}};
inline constexpr GUID AlertType = {0x57AA4642, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
inline constexpr QPoint FloatingPos{240, 160};
inline constexpr QPoint SurfaceOffset{40, 30};
inline constexpr QSize SurfaceSize{320, 210};

inline QString FixturePath()
{
    return QStringLiteral(ZARVO_SOURCE_DIR "/tests/fixtures/scene_example.scn");
}

inline AppState::Settings PrototypeSettings()
{
    CAlertFilterMap filters;
    // This is the prototype's single filter entry. Save writes it into the settings before the
    // Layout pair is appended.
    filters.SetItem(AlertType, true, 30);
    AppState::Settings settings;
    filters.Save(&settings);
    // The value has leading and trailing spaces, markup characters and a CRLF break, so writing
    // and reading must keep it byte for byte.
    settings.append({QStringLiteral("Layout"), QStringLiteral(" a < b & c > d\r\nsecond line ")});
    return settings;
}

// Fills only the fields that every component has; callers set the rest.
inline CComponentRecord Record(int serialId, const char* name, const char* hint, const GUID& classId, int location)
{
    CComponentRecord record;
    record.m_nSerialId = serialId;
    record.m_strName = QString::fromLatin1(name);
    record.m_strHint = QString::fromLatin1(hint);
    record.m_classId = classId;
    record.m_nLocation = location;
    return record;
}

inline AppState Build()
{
    AppState state;
    state.m_extraContexts.append({DockPrototypeClass, PrototypeSettings()});

    CComponentRecord a = Record(0, "Dock", "A", DockClass, 1);
    // Control ids 100 and 101 are the keys the dock state uses below to place A and B.
    a.m_nControlId = 100;
    a.m_toolbarHorzSize = a.m_toolbarVertSize = a.m_toolbarFloatSize = QSize(220, 480);
    a.m_extra = {{QStringLiteral("Channel"), QStringLiteral("3")}};
    CComponentRecord b = Record(1, "Dock", "B", DockClass, 1);
    b.m_nControlId = 101;
    b.m_toolbarHorzSize = b.m_toolbarVertSize = b.m_toolbarFloatSize = QSize(200, 150);
    CComponentRecord c = Record(2, "Surface", "C", SurfaceClass, 2);
    c.m_surfaceOffset = SurfaceOffset;
    c.m_surfaceSize = SurfaceSize;
    // C is connected to serial id 0, which is A, through IID_IHistorySource under the name "feed".
    c.m_connections = {{0, IID_IHistorySource, QStringLiteral("feed")}};
    // Title holds a null QString, so an empty value must survive writing and reading.
    c.m_extra = {{QStringLiteral("Zoom"), QStringLiteral("2")}, {QStringLiteral("Title"), QString()}};
    state.m_components = {a, b, c};

    // emplace creates the optional dock state before its fields are set.
    state.m_dockState.emplace();
    state.m_dockState->m_screenSize = QSize(1920, 1080);
    state.m_dockState->SetDockWindows({{100, DockState::BarLeft, QPoint(0, 0)}, {101, DockState::BarFloating, FloatingPos}});
    return state;
}
}
