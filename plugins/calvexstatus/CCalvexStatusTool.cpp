/*
 * Ties one status view to a single channel, holding a reference count on that channel and on the
 * band manager found in Initialize. The framework's timer calls TimerTick, which fetches the
 * channel's snapshot and repaints only when it differs from the stored copy. paintEvent hands that
 * copy to the panel, whose placement supplies the arrow rectangle that clicks are tested against.
 * Folding flips the expanded flag, resizes the window in proportion and marks the scene modified.
 * Initialize must succeed first, since it creates the panel, and losing the channel or its
 * provider removes the view itself.
 */
#include "CCalvexStatusTool.h"

#include "BandManager.h"
#include "CCalvexStatusImages.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace
{
// The networked receivers' band plan.
constexpr int CalvexFamily = 2;
}

CCalvexStatusTool::CCalvexStatusTool()
{
    m_description.m_classId = CLSID_CalvexStatusTool;
    // The minimum equals the first size, and the maximum is ten times it on each side (152 to
    // 1520, 173 to 1730).
    m_description.m_nSizeHintWidth = m_description.m_nMinWidth = 152;
    m_description.m_nSizeHintHeight = m_description.m_nMinHeight = 173;
    m_description.m_nMaxWidth = 1520;
    m_description.m_nMaxHeight = 1730;
    const quint8 flags[CComponentDescription::WindowFlagCount] = {0, 1, 1, 0, 1, 0, 1};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 2;
    m_acceptedInterfaces.insert(IID_ICalvexChannel, nullptr);

    // Click focus lets keyPressEvent receive Delete and Return once the view has been clicked.
    setFocusPolicy(Qt::ClickFocus);

    m_pPropertiesAction = new QAction(tr("Properties..."), this);
    // Hidden until ConnectToChannel succeeds, so a view that has never had a channel offers no
    // Properties entry.
    m_pPropertiesAction->setVisible(false);
    m_pOtherChannelsMenu = new QMenu(tr("Other KT7 Channels..."), this);
    m_pCloseAction = new QAction(tr("Close"), this);
    m_contextMenu.addAction(m_pPropertiesAction);
    m_contextMenu.addSeparator();
    m_contextMenu.addMenu(m_pOtherChannelsMenu);
    m_contextMenu.addSeparator();
    m_contextMenu.addAction(m_pCloseAction);
    connect(m_pPropertiesAction, &QAction::triggered, this, &CCalvexStatusTool::slotShowProperties);
    connect(m_pCloseAction, &QAction::triggered, this, &CCalvexStatusTool::slotClose);
    // The submenu is rebuilt each time it opens, so its entries match the framework's candidates
    // at that moment.
    connect(m_pOtherChannelsMenu, &QMenu::aboutToShow, this, &CCalvexStatusTool::slotLoadOtherChannels);
    // However the menu opens: from the panel or from the window's frame.
    connect(&m_contextMenu, &QMenu::aboutToShow, this, &CCalvexStatusTool::UpdatePropertiesAction);
}

CCalvexStatusTool::~CCalvexStatusTool()
{
    ReleaseChannel();
}

bool CCalvexStatusTool::Initialize(const QString&)
{
    // Without a band manager of that family Initialize fails before the timer, images or panel are
    // set up, so the view never paints and cannot fold.
    m_pBandManager = FindBandManager(m_pFramework, CalvexFamily);
    if (!m_pBandManager)
        return false;
    // 250 when the key is absent from the application settings.
    m_nTimerInterval = QSettings().value(QStringLiteral("KT7 Status Timer Interval"), 250).toInt();
    m_pFramework->SetTimerClient(GetComponentInterface(), m_nTimerInterval, 1);
    // The images are shared by every view, and only the first view to initialize loads them.
    m_pImages = &CCalvexStatusImages::Instance();
    if (!m_pImages->IsLoaded())
        m_pImages->Load();
    m_pPanel = std::make_unique<CCalvexStatusPanel>(*m_pImages);
    return true;
}

void CCalvexStatusTool::Shutdown()
{
    // The same call Initialize used, now with interval 0, made before the band manager's count is
    // given back.
    if (m_pFramework)
        m_pFramework->SetTimerClient(GetComponentInterface(), 0, 1);
    // Held with the count FindBandManager raised.
    if (m_pBandManager) {
        --m_pBandManager->m_nRefCount;
        m_pBandManager = nullptr;
    }
}

void CCalvexStatusTool::ReleaseChannel()
{
    // Safe to call twice: the member is cleared before the count drops, so a second call returns
    // here.
    if (!m_pChannel)
        return;
    ICalvexChannel* channel = m_pChannel;
    m_pChannel = nullptr;
    --channel->m_nRefCount;
}

void CCalvexStatusTool::LoseChannel()
{
    ReleaseChannel();
    // The queued paint draws nothing, since paintEvent returns without a channel.
    update();
    // The framework deletes removed tools later, from the event loop.
    if (m_pFramework)
        m_pFramework->RemoveComponent(GetComponentInterface());
}

void CCalvexStatusTool::ComponentRemoved(IZarvoComponent* component)
{
    if (m_pChannel && IsInterfaceOf(component, m_pChannel))
        LoseChannel();
}

void CCalvexStatusTool::InterfaceReleased(IZarvoInterface* iface)
{
    if (m_pChannel && iface == m_pChannel)
        LoseChannel();
}

void CCalvexStatusTool::UpdatePropertiesAction()
{
    // Offered greyed while the dialog would not open, as on the channel's row.
    m_pPropertiesAction->setEnabled(m_pChannel && m_pChannel->CanShowProperties());
}

void CCalvexStatusTool::TimerTick()
{
    if (!m_pChannel)
        return;
    // Also while the menu is open.
    UpdatePropertiesAction();
    // Compared with operator==: a snapshot that differs only in its audio level still repaints,
    // while an identical one skips both the title and the paint.
    const CCalvexChannelInfo info = m_pChannel->GetChannelInfo();
    if (info == m_snapshot)
        return;
    setWindowTitle(info.name);
    m_snapshot = info;
    update();
}

void CCalvexStatusTool::GetConnections(QList<IZarvoInterface*>& connections)
{
    if (m_pChannel)
        connections.append(m_pChannel);
}

IZarvoInterface* CCalvexStatusTool::ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint)
{
    if (iid == IID_ICalvexChannel && ConnectToChannel(provider, hint))
        return m_pChannel;
    return nullptr;
}

bool CCalvexStatusTool::ConnectToChannel(IZarvoComponent* provider, const QString& hint)
{
    // Released first, so a failed attempt leaves the view with no channel even if it had one
    // before.
    ReleaseChannel();
    IZarvoInterface* object = provider ? provider->Connect(GetComponentInterface(), IID_ICalvexChannel, hint) : nullptr;
    // The cast checks that the provider really handed out a channel.
    auto* channel = dynamic_cast<ICalvexChannel*>(object);
    if (!channel) {
        // Something else was handed out: give its count back.
        if (object)
            --object->m_nRefCount;
        return false;
    }
    m_pChannel = channel;
    m_pPropertiesAction->setVisible(true);
    UpdatePropertiesAction();
    update();
    return true;
}

bool CCalvexStatusTool::LoadSettings(const QList<QPair<QString, QString>>& settings, int)
{
    // Unknown keys are ignored and the last ToolExpanded wins; QVariant turns "false", "0" or an
    // empty string into false and other text into true. Only the flag changes here; the window is
    // not resized.
    for (const auto& item : settings)
        if (item.first == QLatin1String("ToolExpanded"))
            m_bExpanded = QVariant(item.second).toBool();
    return true;
}

bool CCalvexStatusTool::SaveSettings(QList<QPair<QString, QString>>* settings, int)
{
    settings->append({QStringLiteral("ToolExpanded"), m_bExpanded ? QStringLiteral("true") : QStringLiteral("false")});
    return true;
}

void CCalvexStatusTool::paintEvent(QPaintEvent*)
{
    // Counted before the checks, so paints that draw nothing count too.
    ++m_nPaintCount;
    if (!m_pChannel || !m_pPanel)
        return;
    m_placement = m_pPanel->Paint(this, m_snapshot, m_bExpanded);
    // Refreshed on every paint, so clicks are tested against the arrow where it was last drawn;
    // before the first paint the rectangle is empty and no left click folds.
    m_arrowRect = m_placement.arrow;
}

void CCalvexStatusTool::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        m_contextMenu.exec(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton && m_arrowRect.contains(event->position().toPoint())) {
        event->accept();
        ToggleExpanded();
    } else {
        // Ignored presses go on to the parent widget.
        event->ignore();
    }
}

void CCalvexStatusTool::ToggleExpanded()
{
    if (!m_pImages)
        return;
    // The height scales by the images' ratio: with a folded panel 100 high, a settings area 60
    // high and the widget 200 high, unfolding grows it by 200 * 60 / 100 = 120 to 320, and folding
    // shrinks it by 320 * 60 / 160 = 120 back to 200. Integer division can leave a pixel off.
    const int folded = m_pImages->Element(CCalvexStatusImages::FoldedPanel).height();
    const int settings = m_pImages->Element(CCalvexStatusImages::SettingsArea).height();
    const int h = height();
    int growth;
    if (!m_bExpanded) {
        growth = h * settings / folded;
        // The minimum moves by the unscaled settings height.
        m_description.m_nMinHeight += settings;
    } else {
        growth = -(h * settings / (settings + folded));
        m_description.m_nMinHeight -= settings;
    }
    // Flipped only after the growth, whose formula depends on the old state.
    m_bExpanded = !m_bExpanded;
    if (m_pFramework) {
        m_pFramework->GrowComponentWindow(GetComponentInterface(), 0, growth);
        // The scene keeps the fold.
        m_pFramework->SetModified(true);
    }
    update();
}

void CCalvexStatusTool::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Opens the dialog without asking CanShowProperties, unlike the menu entry.
    if (event->button() == Qt::LeftButton && m_pChannel)
        m_pChannel->ShowProperties();
}

void CCalvexStatusTool::keyPressEvent(QKeyEvent* event)
{
    // Delete removes the view, and Return or Enter acts like the Properties entry.
    if (event->matches(QKeySequence::Delete)) {
        event->accept();
        if (m_pFramework)
            m_pFramework->RemoveComponent(GetComponentInterface());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        slotShowProperties();
    } else {
        event->ignore();
    }
}

void CCalvexStatusTool::slotShowProperties()
{
    if (m_pChannel)
        m_pChannel->ShowProperties();
    update();
}

void CCalvexStatusTool::slotClose()
{
    if (m_pFramework)
        m_pFramework->RemoveComponent(GetComponentInterface());
}

void CCalvexStatusTool::slotLoadOtherChannels()
{
    m_candidates.clear();
    if (m_pFramework)
        m_candidates = m_pFramework->GetConnectionCandidates(IID_ICalvexChannel, 1);
    // QMenu::clear does not delete these actions, since the tool owns them, so they are deleted
    // here once the menu has let go of them.
    const QList<QAction*> old = m_pOtherChannelsMenu->actions();
    m_pOtherChannelsMenu->clear();
    qDeleteAll(old);
    for (int i = 0; i < m_candidates.size(); ++i) {
        const CConnectionCandidate& candidate = m_candidates.at(i);
        auto* action = new QAction(candidate.m_strName, this);
        // Each action stores its index into m_candidates, which stays unchanged until the menu
        // next opens.
        action->setData(i);
        action->setCheckable(true);
        // Ticked for the candidate the view already shows, matched by both hint and component.
        action->setChecked(m_pChannel && m_pChannel->GetName() == candidate.m_strHint &&
                           m_pChannel->GetComponent() == candidate.m_pComponent);
        m_pOtherChannelsMenu->addAction(action);
        connect(action, &QAction::triggered, this, &CCalvexStatusTool::slotShowOtherChannel);
    }
}

void CCalvexStatusTool::slotShowOtherChannel()
{
    auto* action = qobject_cast<QAction*>(sender());
    // A sender that is no action gives -1 and is ignored, as is an index beyond the current list.
    const int i = action ? action->data().toInt() : -1;
    if (i < 0 || i >= m_candidates.size())
        return;
    const CConnectionCandidate& candidate = m_candidates.at(i);
    // Computed before reconnecting, because ConnectToChannel replaces m_pChannel.
    const bool other = !m_pChannel || m_pChannel->GetName() != candidate.m_strHint
                       || m_pChannel->GetComponent() != candidate.m_pComponent;
    // Picking the channel already shown reconnects it but leaves the scene unmodified.
    ConnectToChannel(candidate.m_pComponent, candidate.m_strHint);
    // The scene keeps the channel shown.
    if (other && m_pFramework)
        m_pFramework->SetModified(true);
    update();
}
