#pragma once

#include "CConnectionCandidate.h"
#include "CToolControl.h"
#include "CW6Faceplate.h"
#include "IW6Channel.h"

#include <QList>

class IBandManager;
class QAction;
class QMenu;

// The front panel of one W6 receiver channel, bound through IW6Channel and
// repainted on the timer tick whenever the channel's snapshot changed.
class CW6Tool : public CToolControl
{
    Q_OBJECT

public:
    CW6Tool();
    ~CW6Tool() override;

    bool Initialize(const QString& name) override;
    void Shutdown() override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void GetConnections(QList<IZarvoInterface*>& connections) override;
    void TimerTick() override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void InterfaceReleased(IZarvoInterface* iface) override;

    IW6Channel* GetChannel() const { return m_pChannel; }
    const CW6ChannelInfo& GetSnapshot() const { return m_snapshot; }
    QMenu* GetOtherChannelsMenu() const { return m_pOtherChannelsMenu; }
    // The group text drawn for the snapshot: the group MapIndex places its
    // group and channel in, "--" when it places them nowhere.
    QString GetGroupText() const;

public slots:
    void slotClose();
    void slotShowProperties();
    void slotLoadOtherReceivers();
    void slotShowOtherReceivers();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool BindChannel(IZarvoComponent* provider, const QString& hint);
    void DropChannel();
    void DropBandManager();
    // The channel or its owner went: so does the view.
    void ChannelGone();

    IW6Channel* m_pChannel = nullptr;
    CW6ChannelInfo m_snapshot;
    CW6FaceplatePainter m_faceplate;
    QList<CConnectionCandidate> m_otherChannels;
    int m_nTimerInterval = 250;
    IBandManager* m_pBandManager = nullptr;
    QAction* m_pPropertiesAction = nullptr;
    QMenu* m_pOtherChannelsMenu = nullptr;
    QAction* m_pCloseAction = nullptr;
};
