#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <Qt>

// One record of a saved dock layout: a dock area, a dock window, or a
// bookkeeping entry that older readers expect.
class CControlBarInfo
{
public:
    int m_nBarId = 0;
    bool m_bVisible = true;
    bool m_bHorz = false;
    bool m_bFloating = false;
    int m_nMRUWidth = 32767;
    int m_nXPos = -1;
    int m_nYPos = -1;
    bool m_bDocking = false;
    int m_nMRUDockId = 0;
    int m_nMRUDockLeftPos = 0;
    int m_nMRUDockTopPos = 0;
    int m_nMRUDockRightPos = -1;
    int m_nMRUDockBottomPos = -1;
    int m_nMRUFloatStyle = 8196;
    int m_nMRUFloatXPos = 0;
    int m_nMRUFloatYPos = 0;
    // Control ids of the dock windows in this bar, framed by 0 entries.
    QList<int> m_bars;

    bool operator==(const CControlBarInfo& other) const;
};

// The dock layout of a scene: the screen it was saved on and the control-bar
// records, which name each dock window by its control id.
class DockState
{
public:
    static constexpr int BarTop = 59419;
    static constexpr int BarLeft = 59420;
    static constexpr int BarRight = 59421;
    static constexpr int BarBottom = 59422;
    static constexpr int BarFloating = 59423;
    // The first control id of the dock windows of a saved scene.
    static constexpr int FirstControlId = 100;

    // One dock window of a scene being saved.
    struct CDockWindow
    {
        int m_nControlId = 0;
        // A dock area's bar id, BarFloating, or 0 for none.
        int m_nBarId = 0;
        QPoint m_pos;
    };

    virtual ~DockState() = default;

    // The bar id of a dock window in this area (BarFloating when it floats).
    static int BarIdOfArea(Qt::DockWidgetArea area, bool floating);

    // Sets the records for these dock windows, given in tool order with
    // ascending control ids: the fixed records, one per dock area with its
    // windows, one per docked window, then two per floating window.
    void SetDockWindows(const QList<CDockWindow>& windows);

    bool operator==(const DockState& other) const;

    QSize m_screenSize{0, 0};
    QList<CControlBarInfo> m_controlBars;
};
