/*
 * Runs the status view of one W6 receiver channel. Initialize finds the band manager of the W6
 * band family, reads the tick interval from settings and registers the view as a timer client.
 * Each TimerTick reads the bound channel's info and, only when it differs from the stored
 * snapshot, retitles the window and schedules a repaint. paintEvent hands the snapshot and the
 * band manager's group text to the faceplate painter. Reference counts on the channel and the band
 * manager are lowered by hand when they are dropped, and Shutdown unregisters the timer before
 * dropping both.
 */
#include "CW6Tool.h"

#include "BandManager.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "W6Ids.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <iterator>

namespace
{
// Read once in Initialize; when the setting is absent, DefaultTimerInterval is used.
const char* const TimerIntervalKey = "W6 Status Timer Interval";
constexpr int DefaultTimerInterval = 250;
// The serial-linked receivers' band plan.
constexpr int W6BandFamily = 1;
}

CW6Tool::CW6Tool()
{
    m_strDisplayName = QStringLiteral("W6 Status Display");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_classId = CLSID_W6Tool;
    m_description.m_nSizeHintWidth = m_description.m_nMinWidth = 152;
    m_description.m_nSizeHintHeight = m_description.m_nMinHeight = 173;
    m_description.m_nMaxWidth = 1520;
    m_description.m_nMaxHeight = 1730;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {0, 1, 1, 0, 1, 0, 1};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_acceptedInterfaces.insert(IID_IW6Channel, nullptr);

    // The menu reads, in order: Properties, separator, the submenu of other channels, separator,
    // Close.
    m_pPropertiesAction = m_contextMenu.addAction(tr("Properties..."));
    connect(m_pPropertiesAction, &QAction::triggered, this, &CW6Tool::slotShowProperties);
    m_contextMenu.addSeparator();
    m_pOtherChannelsMenu = m_contextMenu.addMenu(tr("Other W6 Channels..."));
    // The submenu is rebuilt each time it is about to show, so it lists the scene's channels at
    // that moment.
    connect(m_pOtherChannelsMenu, &QMenu::aboutToShow, this, &CW6Tool::slotLoadOtherReceivers);
    m_contextMenu.addSeparator();
    m_pCloseAction = m_contextMenu.addAction(tr("Close"));
    connect(m_pCloseAction, &QAction::triggered, this, &CW6Tool::slotClose);
    // A click gives the view keyboard focus, which keyPressEvent needs for Delete and Enter and
    // paintEvent needs for the focus frame.
    setFocusPolicy(Qt::ClickFocus);
}

CW6Tool::~CW6Tool() = default;

bool CW6Tool::Initialize(const QString& name)
{
    SetName(name);
    // Held with the count FindBandManager raised until Shutdown.
    m_pBandManager = FindBandManager(m_pFramework, W6BandFamily);
    // With no band manager, Initialize fails before the timer is registered or the skins are
    // acquired.
    if (!m_pBandManager)
        return false;
    m_nTimerInterval = QSettings().value(QLatin1String(TimerIntervalKey), DefaultTimerInterval).toInt();
    // Shutdown passes the same client and last argument with an interval of 0.
    m_pFramework->SetTimerClient(GetComponentInterface(), m_nTimerInterval, 1);
    // The result is not kept; Paint looks the skins up itself and draws nothing without them.
    CW6Faceplate::Acquire();
    return true;
}

void CW6Tool::Shutdown()
{
    // The timer is unregistered first, so no tick arrives while the channel and band manager are
    // being dropped.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 1);
    DropChannel();
    DropBandManager();
}

void CW6Tool::DropBandManager()
{
    if (m_pBandManager)
        --m_pBandManager->m_nRefCount;
    // Nulled so that a second drop, such as ComponentRemoved followed by Shutdown, cannot lower
    // the count twice.
    m_pBandManager = nullptr;
}

// ------------------------------------------------------------ the channel

bool CW6Tool::BindChannel(IZarvoComponent* provider, const QString& hint)
{
    // The old channel goes first, so a failed bind leaves the view unbound rather than on its
    // previous channel.
    DropChannel();
    if (!provider)
        return false;
    IZarvoInterface* object = provider->Connect(GetComponentInterface(), IID_IW6Channel, hint);
    auto* channel = dynamic_cast<IW6Channel*>(object);
    // An object that is not an IW6Channel is handed back by lowering its count, and the bind
    // fails.
    if (!channel) {
        if (object)
            --object->m_nRefCount;
        return false;
    }
    // The snapshot stays: the next tick compares the new channel with what is drawn.
    m_pChannel = channel;
    // Until the next tick, the paint still shows the previous channel's snapshot.
    update();
    return true;
}

void CW6Tool::DropChannel()
{
    if (m_pChannel)
        --m_pChannel->m_nRefCount;
    m_pChannel = nullptr;
}

void CW6Tool::ChannelGone()
{
    // The count is lowered before removal is requested, so it drops even if the framework destroys
    // the view inside RemoveComponent.
    DropChannel();
    update();
    // The framework may destroy this tool before returning: nothing follows.
    if (m_pFramework)
        m_pFramework->RemoveComponent(GetComponentInterface());
}

IZarvoInterface* CW6Tool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    // Only IW6Channel is accepted; on success the caller gets the bound channel itself.
    if (iid != IID_IW6Channel || !BindChannel(provider, hint))
        return nullptr;
    return m_pChannel;
}

void CW6Tool::GetConnections(QList<IZarvoInterface*>& connections)
{
    // A view has at most one connection, its channel.
    if (m_pChannel)
        connections.append(m_pChannel);
}

void CW6Tool::TimerTick()
{
    if (!m_pChannel)
        return;
    CW6ChannelInfo info;
    m_pChannel->GetChannelInfo(&info);
    // An unchanged receiver costs only this read and comparison on each tick, with no repaint.
    if (info == m_snapshot)
        return;
    // The receiver's name goes to the window title because the faceplate does not draw it.
    setWindowTitle(info.m_strName);
    m_snapshot = info;
    update();
}

void CW6Tool::ComponentRemoved(IZarvoComponent* component)
{
    // Both checks run, because one component may provide both interfaces. Losing the band manager
    // keeps the view, which then shows "--" as its group; losing the channel removes the view.
    if (m_pBandManager && IsInterfaceOf(component, m_pBandManager))
        DropBandManager();
    if (m_pChannel && IsInterfaceOf(component, m_pChannel))
        ChannelGone();
}

void CW6Tool::InterfaceReleased(IZarvoInterface* iface)
{
    // Only the release of the bound channel matters here; a null interface is ignored.
    if (iface && iface == m_pChannel)
        ChannelGone();
}

// ------------------------------------------------------------ menu

void CW6Tool::slotClose()
{
    if (m_pFramework)
        m_pFramework->RemoveComponent(GetComponentInterface());
}

void CW6Tool::slotShowProperties()
{
    if (m_pChannel)
        m_pChannel->ShowProperties();
}

void CW6Tool::slotLoadOtherReceivers()
{
    m_otherChannels.clear();
    if (m_pFramework)
        m_otherChannels = m_pFramework->GetConnectionCandidates(IID_IW6Channel, 1);
    // QMenu::clear deletes the actions it owns, and their connections go with them.
    m_pOtherChannelsMenu->clear();
    for (int i = 0; i < m_otherChannels.size(); ++i) {
        const CConnectionCandidate& candidate = m_otherChannels.at(i);
        QAction* action = m_pOtherChannelsMenu->addAction(candidate.m_strName.trimmed());
        action->setCheckable(true);
        // The action stores its index into m_otherChannels, which slotShowOtherReceivers reads
        // back.
        action->setData(i);
        // Checked only when both the hint and the providing component match the bound channel.
        action->setChecked(m_pChannel && candidate.m_strHint == m_pChannel->GetName() &&
                           candidate.m_pComponent == m_pChannel->GetComponent());
        connect(action, &QAction::triggered, this, &CW6Tool::slotShowOtherReceivers);
    }
}

void CW6Tool::slotShowOtherReceivers()
{
    // sender() is the action that was triggered.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !m_pFramework)
        return;
    const int index = action->data().toInt();
    // An index outside the list read when the menu last opened is ignored.
    if (index < 0 || index >= m_otherChannels.size())
        return;
    const CConnectionCandidate candidate = m_otherChannels.at(index);
    // The scene may have changed while the menu was open.
    if (!m_pFramework->GetComponents(IID_IW6Channel, 1).contains(candidate.m_pComponent))
        return;
    // If the bind fails, the view is left unbound and the repaint draws nothing.
    BindChannel(candidate.m_pComponent, candidate.m_strHint);
    update();
}

// ------------------------------------------------------------ window

QString CW6Tool::GetGroupText() const
{
    int group = -1;
    int channel = -1;
    // MapIndex turns the snapshot's band, group and channel into a group within the band; the
    // group's name is looked up from that result. With no band manager, or when MapIndex fails,
    // the text is "--".
    if (!m_pBandManager ||
        !m_pBandManager->MapIndex(m_snapshot.m_nBand, m_snapshot.m_nGroup, m_snapshot.m_nChannel, &group, &channel))
        return QStringLiteral("--");
    return m_pBandManager->GetGroupName(m_snapshot.m_nBand, group);
}

void CW6Tool::paintEvent(QPaintEvent*)
{
    // An unbound view paints nothing, leaving only the widget background.
    if (!m_pChannel)
        return;
    QPainter painter(this);
    m_faceplate.Paint(&painter, size(), palette(), m_snapshot, GetGroupText());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        option.backgroundColor = palette().color(QPalette::Window);
        // The focus frame covers the whole widget and is drawn over the faceplate.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CW6Tool::mousePressEvent(QMouseEvent* event)
{
    // Only the right button opens the menu; every other button goes to the base class.
    if (event->button() != Qt::RightButton) {
        CToolControl::mousePressEvent(event);
        return;
    }
    // popup does not block; the menu appears at the cursor's global position.
    m_contextMenu.popup(event->globalPosition().toPoint());
}

void CW6Tool::keyPressEvent(QKeyEvent* event)
{
    // Delete closes the view, Return or Enter opens the channel's properties, and any other key
    // goes to the base class.
    if (event->matches(QKeySequence::Delete)) {
        slotClose();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        slotShowProperties();
    } else {
        CToolControl::keyPressEvent(event);
    }
}
