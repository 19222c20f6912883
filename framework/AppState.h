#pragma once

#include "DockState.h"
#include "GUID.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class IZarvoComponent;

// A saved connection: the serial id of the providing tool in the same scene.
class CConnectionRecord
{
public:
    int m_nSerialId = 0;
    GUID m_iid{};
    QString m_strHint;

    bool operator==(const CConnectionRecord& other) const;
};

// One tool of a scene: what it is, where its window was, its settings and
// its connections.
class CComponentRecord
{
public:
    int m_nSerialId = -1;
    // The display name of the tool's plug-in.
    QString m_strName;
    // The tool's instance name.
    QString m_strHint;
    GUID m_classId{};
    // 1 dock window, 2 control surface, 0 neither.
    int m_nLocation = 3;
    QPoint m_surfaceOffset{0, 0};
    QSize m_surfaceSize{-1, -1};
    int m_nControlId = -1;
    QSize m_toolbarHorzSize{-1, -1};
    QSize m_toolbarVertSize{-1, -1};
    QSize m_toolbarFloatSize{-1, -1};
    QList<CConnectionRecord> m_connections;
    QList<QPair<QString, QString>> m_extra;
    QString m_strComment;
    // The tool made from this record while a scene loads.
    IZarvoComponent* m_pComponent = nullptr;

    // Compares what the file holds.
    bool operator==(const CComponentRecord& other) const;
};

// A scene file or the state file in memory: the "ZVTDoc" XML document with the
// main window's placement, the prototypes' settings, the tools and the dock
// layout. Scene files and the state file share the format.
class AppState
{
public:
    using Settings = QList<QPair<QString, QString>>;

    // Files beyond this size are not read.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    // Window positions and sizes beyond this, either way, are not taken from a file.
    static constexpr int MaxCoordinate = 32767;

    virtual ~AppState() = default;

    // Writes the document, replacing the file only once it is complete.
    // False when it could not be written; the old file then stays.
    bool Save(const QString& path) const;
    // Parse of the file's bytes; false also when it cannot be read.
    bool Load(const QString& path);

    // The document as written: UTF-8, two blanks of indentation per level.
    QByteArray ToXml() const;
    // Drops the component records and the dock state, then reads a document.
    // The XML is checked completely first: bytes that are not well-formed,
    // too many, or have another root change nothing more. Then the
    // parts are taken in the order placement, maximized flag, prototype
    // settings, components, dock state; a part that is invalid (a component
    // window beyond MaxCoordinate, no dock state, a 0 by 0 screen, a dock
    // window beyond MaxCoordinate) ends the reading, and false leaves the
    // parts before it read. A placement beyond MaxCoordinate reads as not
    // valid, so that it is never restored.
    bool Parse(const QByteArray& bytes);

    QRect m_appRect{QPoint(0, 0), QPoint(-1, -1)};
    bool m_bMaximized = false;
    // The prototypes' settings by class id.
    QList<QPair<GUID, Settings>> m_extraContexts;
    QList<CComponentRecord> m_components;
    std::optional<DockState> m_dockState;
};
