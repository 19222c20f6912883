/*
 * Builds the control-bar records of a saved dock layout from the scene's dock windows, and
 * compares layouts field by field. SetDockWindows rebuilds m_controlBars from scratch in a fixed
 * order. First come the fixed records, then one record per dock area listing its windows, then one
 * docking record per docked window. Last, each floating window gets its own bar followed by a
 * floating frame that holds it. BarIdOfArea maps a Qt area to the bar id a window carries.
 */
#include "DockState.h"

#include <QMap>

namespace
{
// Written into every layout with nothing but their ids.
constexpr int FixedBarIds[] = {59646, 10000, 543, 59393};
// The docking record of a docked window points at its area with these bounds.
constexpr int DockedPos = -2;
constexpr int DockedRightBottom = 97;

QList<int> FramedIds(const QList<int>& ids)
{
    // Example: ids {100, 101} give {0, 100, 101, 0}; an empty list gives {0, 0}.
    return QList<int>{0} + ids + QList<int>{0};
}

// The record of a dock window's own bar.
CControlBarInfo OwnBar(int controlId)
{
    // Starts from the defaults and marks the bar as docking at DockedPos on both axes.
    CControlBarInfo own;
    own.m_nBarId = controlId;
    own.m_nXPos = DockedPos;
    own.m_nYPos = DockedPos;
    own.m_bDocking = true;
    return own;
}
}

bool CControlBarInfo::operator==(const CControlBarInfo& other) const
{
    return m_nBarId == other.m_nBarId && m_bVisible == other.m_bVisible && m_bHorz == other.m_bHorz
           && m_bFloating == other.m_bFloating && m_nMRUWidth == other.m_nMRUWidth && m_nXPos == other.m_nXPos
           && m_nYPos == other.m_nYPos && m_bDocking == other.m_bDocking && m_nMRUDockId == other.m_nMRUDockId
           && m_nMRUDockLeftPos == other.m_nMRUDockLeftPos && m_nMRUDockTopPos == other.m_nMRUDockTopPos
           && m_nMRUDockRightPos == other.m_nMRUDockRightPos && m_nMRUDockBottomPos == other.m_nMRUDockBottomPos
           && m_nMRUFloatStyle == other.m_nMRUFloatStyle && m_nMRUFloatXPos == other.m_nMRUFloatXPos
           && m_nMRUFloatYPos == other.m_nMRUFloatYPos && m_bars == other.m_bars;
}

int DockState::BarIdOfArea(Qt::DockWidgetArea area, bool floating)
{
    // Floating wins over the area, so a floating window records BarFloating whatever area it last
    // had.
    if (floating)
        return BarFloating;
    switch (area) {
    case Qt::LeftDockWidgetArea:
        return BarLeft;
    case Qt::RightDockWidgetArea:
        return BarRight;
    case Qt::TopDockWidgetArea:
        return BarTop;
    case Qt::BottomDockWidgetArea:
        return BarBottom;
    default:
        // Any area outside the four, including no area, gives 0.
        return 0;
    }
}

void DockState::SetDockWindows(const QList<CDockWindow>& windows)
{
    // Clearing first makes each call replace the whole layout rather than add to it.
    m_controlBars.clear();
    for (int id : FixedBarIds) {
        CControlBarInfo fixed;
        fixed.m_nBarId = id;
        m_controlBars.append(fixed);
    }

    // The QMap puts the area records in ascending bar id, not in window order; within an area, ids
    // keep window order. Example: windows 100 right, 101 left and 102 right give left {0, 101, 0},
    // then right {0, 100, 102, 0}.
    QMap<int, QList<int>> areas;
    for (const CDockWindow& window : windows)
        if (window.m_nBarId != BarFloating)
            areas[window.m_nBarId].append(window.m_nControlId);
    for (auto it = areas.cbegin(); it != areas.cend(); ++it) {
        CControlBarInfo area;
        area.m_nBarId = it.key();
        area.m_bars = FramedIds(it.value());
        m_controlBars.append(area);
    }

    for (const CDockWindow& window : windows) {
        if (window.m_nBarId == BarFloating)
            continue;
        CControlBarInfo docked = OwnBar(window.m_nControlId);
        // The docking record names its area by bar id and fills its bounds with the DockedPos and
        // DockedRightBottom constants.
        docked.m_nMRUDockId = window.m_nBarId;
        docked.m_nMRUDockLeftPos = DockedPos;
        docked.m_nMRUDockTopPos = DockedPos;
        docked.m_nMRUDockRightPos = DockedRightBottom;
        docked.m_nMRUDockBottomPos = DockedRightBottom;
        m_controlBars.append(docked);
    }

    for (const CDockWindow& window : windows) {
        if (window.m_nBarId != BarFloating)
            continue;
        // Each floating window adds its own bar, then a floating frame at the window's position
        // that holds only that window.
        m_controlBars.append(OwnBar(window.m_nControlId));

        CControlBarInfo floating;
        floating.m_nBarId = BarFloating;
        floating.m_bHorz = true;
        floating.m_bFloating = true;
        floating.m_nXPos = window.m_pos.x();
        floating.m_nYPos = window.m_pos.y();
        floating.m_bars = FramedIds({window.m_nControlId});
        m_controlBars.append(floating);
    }
}

bool DockState::operator==(const DockState& other) const
{
    // Equal layouts need the same screen size and the same records in the same order, id lists
    // included.
    return m_screenSize == other.m_screenSize && m_controlBars == other.m_controlBars;
}
