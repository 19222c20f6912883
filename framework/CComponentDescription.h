#pragma once

#include "GUID.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

// The static description of a component, filled by its constructor. Fields a
// component does not set keep these defaults.
class CComponentDescription
{
public:
    // Indices of m_windowFlags read by the framework.
    enum WindowFlag
    {
        FlagSurvivesNewScene = 0,
        FlagPrintable = 5,
        WindowFlagCount = 7
    };
    // Indices of m_placement.
    enum Placement
    {
        PlacementLocation = 0,     // tools 1 or 2, prototypes 2; not read
        PlacementAllowedAreas = 1, // Qt dock-area bits: left 1, right 2, top 4, bottom 8
        PlacementInitialArea = 2,  // 0 for a floating window
        PlacementCount = 3
    };

    int m_nHelpTopic = 0;
    QString m_strDisplayName;
    // A tool carries the id its plug-in lists in GetToolClassIds.
    GUID m_classId{};
    QString m_strBuildDate;
    int m_nSizeHintWidth = 100;
    int m_nSizeHintHeight = 100;
    int m_nMinWidth = 100;
    int m_nMinHeight = 100;
    int m_nMaxWidth = 100;
    int m_nMaxHeight = 100;
    QIcon m_icon;
    quint8 m_windowFlags[WindowFlagCount] = {};
    int m_placement[PlacementCount] = {3, 31, 1};
    // Major, minor, revision, build.
    int m_version[4] = {};
    // Rank of the plug-in when plug-ins are loaded.
    int m_nSortOrder = 0;
};
