// The hub tool's Device Manager rows: descriptions, painting from the shared
// row skin, the popup menu, columns and report entries.
#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "IBandManager.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "RowSkinColumns.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>

namespace
{
CHB440SharedState& Shared()
{
    return CHB440SharedState::Instance();
}

// Each kind of viewer gets its own block of 20 menu ids. W6 viewers use 1020–1039, history viewers
// 1040–1059 and scan viewers 1060–1079, and LastViewerId closes the scan block. An entry's id is
// its block's first id plus its index in the list.
constexpr int W6ViewerIds = 1020;
constexpr int HistoryViewerIds = 1040;
constexpr int ScanViewerIds = 1060;
constexpr int LastViewerId = 1079;

// Rectangle of skin element id in the shared bitmap layout. Element 0 is used below as the whole
// channel strip; the other ids place texts, labels and meter segments.
QRect Element(int id)
{
    return CHB440Tool::Images().layout.GetRect(id, 0);
}

// Stands in for an empty band, group or channel field in the painted row.
QString OrDashes(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// The channel rows' font: "Tahoma" at 0.55 times its default size, made
// once (finding a substitute for the family is slow).
const QFont& RowFont()
{
    // Initialized on the first call only. A font built from just a family reports the system
    // default point size, so with the usual 12 points the rows get 6.6 points.
    static const QFont font = [] {
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPointSizeF(tahoma.pointSizeF() * 0.55);
        return tahoma;
    }();
    return font;
}

// True when none of the three text items is shown. GetRowInfo then shortens the row, and
// PaintChannelRow lifts the meters into the freed line.
bool AllDeviceItemsHidden(const CHB440SharedState& shared)
{
    return !shared.m_bShowDevice && !shared.m_bShowGroup && !shared.m_bShowFrequency;
}

// True when no meter is shown, which also shortens the row in GetRowInfo.
bool AllMetersHidden(const CHB440SharedState& shared)
{
    return !shared.m_bShowAudio && !shared.m_bShowRf && !shared.m_bShowBattery;
}
}

// ------------------------------------------------------------ menus

void CHB440Tool::BuildMenus()
{
    // Run once. ShowPopupMenu clears and refills m_pPopupMenu on every press, reusing these
    // actions and the two submenus. The viewer actions it adds with addAction(text) are owned by
    // the menu, so clear() deletes them, while these actions, parented to the tool, survive.
    m_pPopupMenu = new QMenu;
    m_pPropertiesAction = new QAction(tr("Properties..."), this);
    connect(m_pPropertiesAction, &QAction::triggered, this, &CHB440Tool::slotW6Properties);

    m_pShowMenu = new QMenu(tr("Show..."), m_pPopupMenu);
    m_pShowAllAction = m_pShowMenu->addAction(tr("Show All"), this, &CHB440Tool::slotW6ShowAll);
    m_pShowNoneAction = m_pShowMenu->addAction(tr("Show None"), this, &CHB440Tool::slotW6ShowNone);
    // The order here must match ShowFlags and the ToggleShown indices 0–5, because ShowPopupMenu
    // checks m_showActions[k] against flag k.
    const struct
    {
        const char* text;
        void (CHB440Tool::*slot)();
    } shows[] = {{QT_TR_NOOP("Show Device Information"), &CHB440Tool::slotW6ShowDevice},
                 {QT_TR_NOOP("Show Band/Group/Channel/TV"), &CHB440Tool::slotW6ShowGroup},
                 {QT_TR_NOOP("Show Frequency"), &CHB440Tool::slotW6ShowFrequency},
                 {QT_TR_NOOP("Show Audio Level"), &CHB440Tool::slotW6ShowAudioLevel},
                 {QT_TR_NOOP("Show RF Level"), &CHB440Tool::slotW6ShowRF},
                 {QT_TR_NOOP("Show Battery Level"), &CHB440Tool::slotW6ShowBatteryLevel}};
    for (const auto& show : shows) {
        QAction* action = m_pShowMenu->addAction(tr(show.text), this, show.slot);
        action->setCheckable(true);
        m_showActions.append(action);
    }

    m_pSortMenu = new QMenu(tr("Sort..."), m_pPopupMenu);
    // Entry k of this table is matched with SortEntryOfOrder, not with the sort order itself. For
    // example "Name" is entry 2 but sets order 0.
    const struct
    {
        const char* text;
        void (CHB440Tool::*slot)();
    } sorts[] = {{QT_TR_NOOP("Sort Off"), &CHB440Tool::slotW6SortOff},
                 {QT_TR_NOOP("Hardware ID"), &CHB440Tool::slotW6SortDevice},
                 {QT_TR_NOOP("Name"), &CHB440Tool::slotW6SortName},
                 {QT_TR_NOOP("Band/Group/Channel"), &CHB440Tool::slotW6SortGroup},
                 {QT_TR_NOOP("Frequency"), &CHB440Tool::slotW6SortFreq}};
    for (const auto& sort : sorts) {
        QAction* action = m_pSortMenu->addAction(tr(sort.text), this, sort.slot);
        action->setCheckable(true);
        m_sortActions.append(action);
    }

    // Added only to the hub row's menu.
    m_pHubPropertiesAction = new QAction(tr("Properties..."), this);
    connect(m_pHubPropertiesAction, &QAction::triggered, this, &CHB440Tool::slotHB440ConnectionOptions);
    m_pHubRemoveAction = new QAction(tr("Remove"), this);
    connect(m_pHubRemoveAction, &QAction::triggered, this, &CHB440Tool::slotHB440Remove);
}

// Syncs the check and enable states from the shared state first, then adds the items for the row.
// When show is false the menu is only filled, and GetPopupMenu can return it.
void CHB440Tool::ShowPopupMenu(int row, const QPoint& globalPos, bool show)
{
    CHB440SharedState& shared = Shared();
    m_pPopupMenu->clear();
    const std::array<bool*, 6> options = shared.ShowFlags();
    bool all = true;
    bool any = false;
    // With all six flags on, Show All is disabled; with none on, Show None is disabled.
    for (int k = 0; k < m_showActions.size(); ++k) {
        m_showActions.at(k)->setChecked(*options[k]);
        all = all && *options[k];
        any = any || *options[k];
    }
    m_pShowAllAction->setEnabled(!all);
    m_pShowNoneAction->setEnabled(any);
    const int sortEntry = CHB440SharedState::SortEntryOfOrder(shared.m_nSortOrder);
    for (int k = 0; k < m_sortActions.size(); ++k)
        m_sortActions.at(k)->setChecked(sortEntry == k);

    // Any row from HubRow up gets the hub menu. Remove is offered only in design mode and only
    // when editing is allowed.
    if (row >= HubRow) {
        m_pPopupMenu->addAction(m_pHubPropertiesAction);
        if (!IsLive() && m_bEditingAllowed)
            m_pPopupMenu->addAction(m_pHubRemoveAction);
    } else {
        // A channel with a bad country gets no Properties or viewer entries, only the Show and
        // Sort submenus.
        if (m_pEngine && !m_pEngine->HasBadCountry(row, nullptr)) {
            m_pPopupMenu->addAction(m_pPropertiesAction);
            // Each list gets a separator. Its actions carry their id as data, and the
            // parameterless createHB440ToolPopup reads that id back through sender().
            const auto addViewers = [this](const QList<Viewer>& viewers, int firstId) {
                m_pPopupMenu->addSeparator();
                for (int k = 0; k < viewers.size(); ++k) {
                    QAction* action = m_pPopupMenu->addAction(viewers.at(k).text);
                    action->setData(firstId + k);
                    connect(action, &QAction::triggered, this, qOverload<>(&CHB440Tool::createHB440ToolPopup));
                }
            };
            addViewers(m_w6Viewers, W6ViewerIds);
            addViewers(m_historyViewers, HistoryViewerIds);
            // Scan viewers need editing rights. Without them a bare separator still divides the
            // viewers from the submenus.
            if (m_bEditingAllowed)
                addViewers(m_scanViewers, ScanViewerIds);
            else
                m_pPopupMenu->addSeparator();
        }
        m_pPopupMenu->addMenu(m_pShowMenu);
        m_pPopupMenu->addMenu(m_pSortMenu);
    }
    // Stored even when the menu is not shown, so later slots act on this row. For the hub row the
    // value is 16, which createHB440ToolPopup rejects.
    m_nPopupChannel = row;
    if (show)
        m_pPopupMenu->popup(globalPos);
}

void CHB440Tool::slotW6Properties()
{
    EditReceiver(m_nPopupChannel);
}

// Copies all six flags, flips one, and writes the whole set back through SetShown.
void CHB440Tool::ToggleShown(size_t index)
{
    std::array<bool, 6> shown;
    const std::array<bool*, 6> flags = Shared().ShowFlags();
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = *flags[i];
    shown[index] = !shown[index];
    Shared().SetShown(shown);
}

// Sets every flag at once, unlike the single-item toggles below.
void CHB440Tool::slotW6ShowAll() { Shared().SetShown({true, true, true, true, true, true}); }
void CHB440Tool::slotW6ShowNone() { Shared().SetShown({false, false, false, false, false, false}); }
void CHB440Tool::slotW6ShowDevice() { ToggleShown(0); }
void CHB440Tool::slotW6ShowGroup() { ToggleShown(1); }
void CHB440Tool::slotW6ShowFrequency() { ToggleShown(2); }
void CHB440Tool::slotW6ShowAudioLevel() { ToggleShown(3); }
void CHB440Tool::slotW6ShowRF() { ToggleShown(4); }
void CHB440Tool::slotW6ShowBatteryLevel() { ToggleShown(5); }

// The prototype actions are refreshed after the shared order changes.
void CHB440Tool::SetSortOrder(int order)
{
    Shared().SetSortOrder(order);
    RefreshPrototypeActions();
}

// Order codes are 0 name, 1 hardware id, 2 band/group/channel, 3 frequency and 4 off. GetRowInfo
// lets the user sort rows only under order 4.
void CHB440Tool::slotW6SortOff() { SetSortOrder(4); }
void CHB440Tool::slotW6SortDevice() { SetSortOrder(1); }
void CHB440Tool::slotW6SortName() { SetSortOrder(0); }
void CHB440Tool::slotW6SortGroup() { SetSortOrder(2); }
void CHB440Tool::slotW6SortFreq() { SetSortOrder(3); }

// Whether the dialog was accepted is not used here.
void CHB440Tool::slotHB440ConnectionOptions()
{
    ShowConnectionOptions();
}

// Does nothing unless it is called from a QAction's signal, since the viewer id lives in that
// action's data.
void CHB440Tool::createHB440ToolPopup()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        createHB440ToolPopup(action->data().toInt());
}

// Maps an id back to its viewer list, interface and location. For example, id 1043 selects
// m_historyViewers index 3, IID_IHistorySource and location 1, while W6 ids use location 2.
void CHB440Tool::createHB440ToolPopup(int id)
{
    // The channel comes from the last press or from SetPopupChannel, so the hub row and
    // out-of-block ids are rejected here.
    if (m_nPopupChannel < 0 || m_nPopupChannel >= ChannelCount || id < W6ViewerIds || id > LastViewerId)
        return;
    const QList<Viewer>* viewers = &m_w6Viewers;
    GUID iid = IID_IW6Channel;
    int location = 2;
    int index = id - W6ViewerIds;
    if (id >= ScanViewerIds) {
        viewers = &m_scanViewers;
        iid = IID_IScanner;
        location = 1;
        index = id - ScanViewerIds;
    } else if (id >= HistoryViewerIds) {
        viewers = &m_historyViewers;
        iid = IID_IHistorySource;
        location = 1;
        index = id - HistoryViewerIds;
    }
    // An id past the end of its list opens nothing.
    if (index >= viewers->size())
        return;
    const Viewer& viewer = viewers->at(index);
    // A prototype that lists several kinds of tool makes them by their keys;
    // the entry's text is only what the menu shows.
    IZarvoComponent* tool = viewer.prototype->CreateTool(viewer.hint.isEmpty() ? viewer.text : viewer.hint, location);
    // The new tool is connected to this component, with the channel number as decimal text (e.g.
    // "5") as its hint.
    if (tool)
        tool->ConnectTo(GetComponentInterface(), iid, QString::number(m_nPopupChannel));
}

// ------------------------------------------------------------ rows

CSummaryRowInfo CHB440Tool::GetRowInfo(int row)
{
    // The hub row has a fixed 320×23 size and category order 500, so it sorts after the channel
    // rows at 100.
    CSummaryRowInfo info;
    if (row == HubRow) {
        info.m_bVisible = true;
        info.m_nWidth = 320;
        info.m_nHeight = 23;
        info.m_strCategory = tr("HB440/HB220");
        info.m_nCategoryOrder = 500;
        info.m_bDraggable = false;
        info.m_nFlyoutState = 0;
        info.m_bUserSortable = false;
        return info;
    }
    // After the hub check, only rows 0–15 get through.
    if (row < 0 || row > HubRow || !m_pEngine)
        return info;
    const CHB440SharedState& shared = Shared();
    // A channel row is visible only while its receiver record is in use. Flyout state 2 marks a
    // channel that already has a view.
    info.m_bVisible = m_pEngine->IsInUse(row);
    info.m_strCategory = tr("W6 Channels");
    info.m_nCategoryOrder = 100;
    info.m_bDraggable = true;
    info.m_nFlyoutState = IsChannelViewed(row) ? 2 : 1;
    info.m_bUserSortable = shared.m_nSortOrder == 4;
    // The row takes both images from the first alert that has an icon.
    for (const CAlertInfo& alert : GetAlerts(row)) {
        if (!alert.m_imgIcon.isNull()) {
            info.m_imgIcon = alert.m_imgIcon;
            info.m_imgStatus = alert.m_imgStatus;
            break;
        }
    }
    info.m_strSortKey = GetSortKey(row);
    const QRect strip = Element(0);
    info.m_nWidth = strip.width();
    info.m_nHeight = strip.height();
    // A scanning row, or one with a whole group of items hidden, keeps only the strip above
    // element 1.
    if (m_pEngine->IsScanning(row) || AllDeviceItemsHidden(shared) || AllMetersHidden(shared))
        info.m_nHeight = Element(1).top();
    return info;
}

// Returns -1 for rows outside 0–16 or when there is no engine. The channel's changed flag is
// cleared after painting, so NeedsRepaint reports it again only after the engine marks it.
int CHB440Tool::PaintRow(int row, QPainter* painter)
{
    if (row == HubRow) {
        PaintHubRow(painter);
        return 0;
    }
    if (row < 0 || row > HubRow || !m_pEngine)
        return -1;
    PaintChannelRow(row, painter);
    m_pEngine->SetChanged(row, false);
    return 0;
}

// Draws text such as "HB440 " + hub id + "  3 Receivers", using the singular for exactly one
// receiver. The pen is the palette's Dark colour while the hub is not connected.
void CHB440Tool::PaintHubRow(QPainter* painter)
{
    const QPalette palette = QApplication::palette();
    const bool connected = m_pEngine && m_pEngine->IsHubConnected();
    painter->save();
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setPen(palette.color(connected ? QPalette::WindowText : QPalette::Dark));
    const int online = m_pEngine ? m_pEngine->CountOnlineReceivers() : 0;
    const QString kind = m_pEngine && m_pEngine->GetDeviceType() == 1 ? QStringLiteral("HB220 ") : QStringLiteral("HB440 ");
    const QString count = online == 1 ? tr("%1 Receiver").arg(online) : tr("%1 Receivers").arg(online);
    painter->drawText(QRect(QPoint(2, 2), QPoint(320, 21)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      kind + GetHubIdText() + QStringLiteral("  ") + count);
    painter->restore();
}

// s is how far later texts shift left to fill space left by hidden text items, m is the same for
// hidden meters, and v lifts the meters when all text items are hidden.
void CHB440Tool::PaintChannelRow(int channel, QPainter* painter)
{
    const SharedImages& images = Images();
    const CHB440SharedState& shared = Shared();
    const CW6ChannelInfo info = GetChannelInfo(channel);
    const QPalette palette = QApplication::palette();
    // Dimmed unless the receiver is online without a bad band and has been heard this trip.
    const bool bright = IsOnlineWithoutBadBand(channel) && !(m_pEngine && m_pEngine->IsUnheardThisTrip(channel));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int rightFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;

    painter->save();
    const QRect strip = Element(0);
    painter->drawTiledPixmap(QRect(0, 0, strip.width(), strip.height()), images.background);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setPen(palette.color(bright ? QPalette::WindowText : QPalette::Dark));
    painter->setFont(RowFont());

    painter->drawText(Element(64), flags, GetChannelTitle(channel));
    int s = 0;
    if (shared.m_bShowDevice)
        painter->drawText(Element(65), flags, GetHardwareId(channel));
    else
        s = Element(66).left() - Element(65).left();

    // While scanning, only the title, the hardware id and this marker are drawn, which matches the
    // shortened row from GetRowInfo.
    if (m_pEngine->IsScanning(channel)) {
        painter->drawText(Element(66), flags, tr("[Scanning]"));
        painter->restore();
        return;
    }
    if (shared.m_bShowGroup) {
        const QRect band = Element(66);
        // The band text starts at the right edge of element 7 rather than at element 66's left
        // edge, shifted by s like the rest.
        const QRect text(QPoint(Element(7).right() - s, band.top()), QPoint(band.right() - s, band.bottom()));
        painter->drawText(text, flags,
                          tr("%1: Grp %2/Ch %3")
                              .arg(OrDashes(info.m_strBandName), OrDashes(info.m_strGroupName),
                                   OrDashes(info.m_strChannelNumber)));
        painter->drawText(Element(67).translated(-s, 0), flags, info.m_strChannelName);
    } else {
        s += Element(68).left() - Element(66).left();
    }
    // A zero frequency is left blank. Others show three decimals, e.g. "Freq 614.125 MHz".
    if (shared.m_bShowFrequency && info.m_fFrequency != 0.0f)
        painter->drawText(Element(68).translated(-s, 0), flags,
                          tr("Freq %1 MHz").arg(double(info.m_fFrequency), 0, 'f', 3));

    const int v = AllDeviceItemsHidden(shared) ? Element(69).top() - Element(64).top() : 0;
    int m = 0;
    // Copies the same rectangle from the lit or unlit sheet, moved by -m and -v. Segment i is lit
    // when i is below the meter level, so an audio level of 3 lights elements 8, 9 and 10.
    const auto segment = [&](int id, bool lit) {
        const QRect rect = Element(id);
        painter->drawPixmap(rect.translated(-m, -v), lit ? images.lit : images.unlit, rect);
    };
    const auto label = [&](int id, const QString& text) {
        painter->drawText(Element(id).translated(-m, -v), rightFlags, text);
    };
    if (shared.m_bShowAudio) {
        label(69, tr("Aud"));
        for (int i = 0; i < 7; ++i)
            segment(8 + i, i < info.m_meters[CW6ChannelInfo::MeterAudio]);
    } else {
        m = Element(70).left() - Element(69).left();
    }
    if (shared.m_bShowRf) {
        label(70, tr("RF"));
        // RF A uses elements 16–20 and RF B uses 24–28, each with its antenna element (22 and 30)
        // lit when that antenna's value is positive.
        for (int i = 0; i < 5; ++i) {
            segment(16 + i, i < info.m_meters[CW6ChannelInfo::MeterRfA]);
            segment(24 + i, i < info.m_meters[CW6ChannelInfo::MeterRfB]);
        }
        segment(22, info.m_meters[CW6ChannelInfo::MeterAntennaA] > 0);
        segment(30, info.m_meters[CW6ChannelInfo::MeterAntennaB] > 0);
    } else {
        m += Element(71).left() - Element(70).left();
    }
    if (shared.m_bShowBattery) {
        label(71, tr("Batt"));
        const int battery = info.m_meters[CW6ChannelInfo::MeterBattery];
        for (int k = 0; k < 3; ++k)
            segment(32 + k, battery != -1 && k < battery);
        // A battery value of -1 leaves all three segments unlit and centres a "?" across elements
        // 32–34.
        if (battery == -1) {
            const QRect area(Element(32).topLeft(), Element(34).bottomRight());
            painter->drawText(area.translated(-m, -v), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("?"));
        }
    }
    painter->restore();
}

int CHB440Tool::GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX)
{
    // The headings depend only on the three text flags, and only channel rows have them.
    if (row < 0 || row >= ChannelCount)
        return -1;
    const CHB440SharedState& shared = Shared();
    RowSkinColumnTexts(Images().layout, shared.m_bShowDevice, shared.m_bShowGroup, shared.m_bShowFrequency, headings,
                       headingX, separatorX);
    return 0;
}

int CHB440Tool::GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels, QStringList* values)
{
    if (!m_pEngine)
        return -1;
    // The hub row reports just its interface type, its id and the count of online receivers.
    if (row == HubRow) {
        *title = m_pEngine->GetDeviceType() == 1 ? tr("HB220 Network Interface") : tr("HB440 Network Interface");
        *subtitle = GetHubIdText();
        labels->append(tr("Working Receivers"));
        values->append(QString::number(m_pEngine->CountOnlineReceivers()));
        return 0;
    }
    // Rows not in use give no report entry. Unlike the painted row, empty band fields here are not
    // replaced by dashes.
    if (row < 0 || row >= ChannelCount || !m_pEngine->IsInUse(row))
        return -1;
    const CW6ChannelInfo info = GetChannelInfo(row);
    *title = tr("W6 Receiver");
    const QString channelTitle = GetChannelTitle(row);
    *subtitle = GetHardwareId(row) + (channelTitle.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(channelTitle));
    labels->append(tr("Band: Group / Channel"));
    values->append(tr("%1: Grp %2 / Ch %3").arg(info.m_strBandName, info.m_strGroupName, info.m_strChannelNumber));
    QString frequency = tr("%1 MHz").arg(double(info.m_fFrequency), 0, 'f', 3);
    if (!info.m_strChannelName.isEmpty())
        frequency += tr(" (TV Channel %1)").arg(info.m_strChannelName);
    labels->append(tr("Frequency"));
    values->append(frequency);
    labels->append(tr("Squelch"));
    // Formats with a field width of 2 and one decimal place.
    values->append(QString::asprintf("%2.1f", double(info.m_fSquelch)));
    labels->append(tr("Front Panel Lock"));
    values->append(info.m_bLocked ? tr("Yes") : tr("No"));
    return 0;
}

bool CHB440Tool::NeedsRepaint(int row)
{
    if (!m_pEngine)
        return false;
    // Any row outside 0–15 shares the HubRow slot of the last-seen arrays.
    const int index = row >= 0 && row < ChannelCount ? row : HubRow;
    const int connected = m_pEngine->IsHubConnected() ? 1 : 0;
    const int live = IsLive() ? 1 : 0;
    // Returns true exactly once after each change in connection or live state for that slot, then
    // falls back to the engine's changed flag, where -1 stands for the hub.
    if (connected != m_lastConnected[index] || live != m_lastLive[index]) {
        m_lastConnected[index] = connected;
        m_lastLive[index] = live;
        return true;
    }
    return m_pEngine->IsChanged(index == HubRow ? -1 : row);
}

int CHB440Tool::RemoveRow(int row)
{
    // Rows can be removed only in design mode with editing allowed.
    if (IsLive() || !m_bEditingAllowed || !m_pEngine)
        return -1;
    // A row outside the channels removes the whole hub. The scene is marked modified before the
    // hub goes.
    if (row < 0 || row >= ChannelCount) {
        if (m_pFramework)
            m_pFramework->SetModified(true);
        slotHB440Remove();
        return 0;
    }
    // The row disappears because GetRowInfo hides receivers that are not in use.
    m_pEngine->SetReceiverInUse(row, false);
    if (m_pFramework)
        m_pFramework->SetModified(true);
    return 0;
}

// ------------------------------------------------------------ ISummarySource

IZarvoComponent* CHB440Tool::XSummarySource::GetComponent() { return m_pOwner->GetComponentInterface(); }
QString CHB440Tool::XSummarySource::GetName() { return m_pOwner->GetName(); }
GUID CHB440Tool::XSummarySource::GetInterfaceId() { return IID_ISummarySource; }
// Sixteen channel rows plus the hub row at index 16.
int CHB440Tool::XSummarySource::GetRowCount() { return ChannelCount + 1; }
CSummaryRowInfo CHB440Tool::XSummarySource::GetRowInfo(int row) { return m_pOwner->GetRowInfo(row); }
bool CHB440Tool::XSummarySource::NeedsRepaint(int row) { return m_pOwner->NeedsRepaint(row); }

// The background colour passed in is not used.
int CHB440Tool::XSummarySource::PaintRow(int row, QPainter* painter, const QColor*)
{
    return m_pOwner->PaintRow(row, painter);
}

int CHB440Tool::XSummarySource::MousePress(int row, const QPoint* globalPos)
{
    // Without a position the menu pops up at the screen origin.
    m_pOwner->ShowPopupMenu(row, globalPos ? *globalPos : QPoint(), true);
    return 0;
}

// A double click on the hub row opens its settings. On a channel it opens the first W6 viewer,
// unless the channel is already viewed or no W6 viewer exists.
bool CHB440Tool::XSummarySource::RowDoubleClicked(int row)
{
    if (row >= HubRow)
        return m_pOwner->ShowConnectionOptions();
    if (row < 0 || m_pOwner->IsChannelViewed(row) || m_pOwner->GetW6Viewers().isEmpty())
        return false;
    m_pOwner->SetPopupChannel(row);
    m_pOwner->createHB440ToolPopup(W6ViewerIds);
    return true;
}

int CHB440Tool::XSummarySource::GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                                              QStringList* values)
{
    return m_pOwner->GetReportEntry(row, title, subtitle, labels, values);
}

int CHB440Tool::XSummarySource::RemoveRow(int row) { return m_pOwner->RemoveRow(row); }

// A dropped channel opens the first W6 viewer, just like a double click.
int CHB440Tool::XSummarySource::RowDroppedOnWorkspace(int row)
{
    if (row >= 0 && row < ChannelCount && !m_pOwner->GetW6Viewers().isEmpty()) {
        m_pOwner->SetPopupChannel(row);
        m_pOwner->createHB440ToolPopup(W6ViewerIds);
    }
    return 0;
}

int CHB440Tool::XSummarySource::GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX,
                                              QVector<int>* separatorX)
{
    return m_pOwner->GetColumnTexts(row, headings, headingX, separatorX);
}

// The scene is marked modified even when there is no engine to store the key.
int CHB440Tool::XSummarySource::SetUserSortKey(int row, const QString& key)
{
    if (CHB440Data* engine = m_pOwner->GetEngine())
        engine->SetSortKey(row, key);
    if (IZarvoFramework* framework = m_pOwner->GetFramework())
        framework->SetModified(true);
    return 0;
}

// A click toggles views: it closes the channel's views when it has any, or else opens the first W6
// viewer.
int CHB440Tool::XSummarySource::RowClicked(int row)
{
    if (row < 0 || row >= ChannelCount)
        return 0;
    if (m_pOwner->IsChannelViewed(row)) {
        m_pOwner->CloseChannelViews(row);
    } else if (!m_pOwner->GetW6Viewers().isEmpty()) {
        m_pOwner->SetPopupChannel(row);
        m_pOwner->createHB440ToolPopup(W6ViewerIds);
    }
    return 0;
}

int CHB440Tool::XSummarySource::SetSelected(int row, bool selected)
{
    if (row >= 0 && row < ChannelCount && m_pOwner->GetEngine())
        m_pOwner->GetEngine()->SetSelected(row, selected);
    return 0;
}

// Each channel row yields its tuner adapter as an ITunable pointer. The hub row yields an empty
// list.
int CHB440Tool::XSummarySource::CollectRowObjects(int row, QList<void*>* out)
{
    out->clear();
    if (row >= 0 && row < ChannelCount)
        out->append(static_cast<ITunable*>(m_pOwner->GetTunerAdapter(row)));
    return 0;
}
