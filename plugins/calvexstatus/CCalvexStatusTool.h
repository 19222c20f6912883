#pragma once

#include "CCalvexStatusPanel.h"
#include "CToolControl.h"
#include "ICalvexChannel.h"

#include <QList>
#include <QRect>

#include <memory>

class CCalvexStatusImages;
class IBandManager;
class QAction;
class QMenu;

// {57AA4642-41D4-4437-906C-F4564B235095}
inline constexpr GUID CLSID_CalvexStatusTool = {0x57AA4642, 0x41D4, 0x4437, {0x90, 0x6C, 0xF4, 0x56, 0x4B, 0x23, 0x50, 0x95}};

// One KT7 channel's front panel. Polls the channel's snapshot on its timer
// and repaints only when something shown changed; folds out the receiver and
// transmitter settings; moves to another KT7 channel from its context menu.
class CCalvexStatusTool : public CToolControl
{
    Q_OBJECT

public:
    CCalvexStatusTool();
    ~CCalvexStatusTool() override;

    // Lets go of a held channel, then connects to the provider's channel of
    // that hint; false (and no channel) when the provider hands out none.
    bool ConnectToChannel(IZarvoComponent* provider, const QString& hint);

    ICalvexChannel* GetChannel() const { return m_pChannel; }
    const CCalvexChannelInfo& GetSnapshot() const { return m_snapshot; }
    bool IsExpanded() const { return m_bExpanded; }
    QRect GetArrowRect() const { return m_arrowRect; }
    // How the last paint fitted the panel to the widget.
    const CCalvexStatusPanel::Placement& GetPlacement() const { return m_placement; }
    int GetPaintCount() const { return m_nPaintCount; }
    QMenu* GetOtherChannelsMenu() const { return m_pOtherChannelsMenu; }
    QAction* GetPropertiesAction() const { return m_pPropertiesAction; }

public slots:
    void slotShowProperties();
    void slotClose();
    void slotLoadOtherChannels();
    void slotShowOtherChannel();

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void InterfaceReleased(IZarvoInterface* iface) override;
    void TimerTick() override;
    void GetConnections(QList<IZarvoInterface*>& connections) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReleaseChannel();
    // The channel or its owner went: the view goes too.
    void LoseChannel();
    void ToggleExpanded();
    void UpdatePropertiesAction();

    ICalvexChannel* m_pChannel = nullptr;
    CCalvexChannelInfo m_snapshot;
    CCalvexStatusImages* m_pImages = nullptr;
    bool m_bExpanded = false;
    QRect m_arrowRect;
    QList<CConnectionCandidate> m_candidates;
    int m_nTimerInterval = -1;
    // Kept from Initialize, where its presence is checked.
    IBandManager* m_pBandManager = nullptr;
    QAction* m_pPropertiesAction = nullptr;
    QMenu* m_pOtherChannelsMenu = nullptr;
    QAction* m_pCloseAction = nullptr;

    std::unique_ptr<CCalvexStatusPanel> m_pPanel;
    CCalvexStatusPanel::Placement m_placement;
    int m_nPaintCount = 0;
};
