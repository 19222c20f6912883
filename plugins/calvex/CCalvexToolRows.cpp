// The tool in the Device Manager and the Alert Manager: its rows, their
// painting, report entries and menus, and its alerts.
#include "CBandManagerConnection.h"
#include "CCalvexAlertTypes.h"
#include "CCalvexChannelAdapters.h"
#include "CCalvexGlobals.h"
#include "CCalvexPrototype.h"
#include "CCalvexRowImages.h"
#include "CCalvexTool.h"
#include "IBandManager.h"
#include "IRavikDownloader.h"
#include "IZarvoFramework.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "RowSkinColumns.h"
#include "ZarvoPrompt.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QtDebug>

#include <algorithm>
#include <iterator>

namespace
{
// Each kind of view gets a block of 20 menu ids. An action's data is the block start plus the
// entry's index, and createCalvexToolPopup maps it back the same way.
constexpr int ChannelViewIds = 1040;
constexpr int HistoryViewIds = 1060;
constexpr int ScannerViewIds = 1080;
constexpr int ViewIdRange = 20;
// Rows 0 and 1 are the two channel strips; row 2 is the receiver itself.
constexpr int BoxRow = 2;
constexpr int BoxRowWidth = 320;
constexpr int BoxRowHeight = 22;
// No alerts are built until the application has been live for 5 s.
constexpr int AlertGateMs = 5000;
// A SET unanswered after 10 s counts as failed to program. With debug alerts on, a GET unanswered
// after 1 s counts as no report.
constexpr int SetDueMs = 10000;
constexpr int GetDueMs = 1000;
// The store's getters give this value for a squelch or sync gain that is not known.
constexpr int UnknownNumber = 0xFFFFFF;
const int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
const int LabelFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;

CCalvexRowImages& Images()
{
    return CCalvexRowImages::Instance();
}

QRect Element(int id)
{
    return Images().Element(id);
}

QString OrDashes(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// An alert with the icon pair (negative picture first), or none for pair -1.
CAlertInfo MakeAlert(GUID type, int code, const QString& text, int pair)
{
    CAlertInfo alert(code, text);
    alert.m_guidType = type;
    if (pair >= 0) {
        alert.m_imgIcon = Images().negative[pair];
        alert.m_imgStatus = Images().positive[pair];
    }
    return alert;
}

// The channel strips' font: "Tahoma", made smaller until the widest band text
// fits beside the band-limit light. Kept for the process.
const QFont& StripFont()
{
    // The lambda runs once per process. It lowers the size in 0.05 pt steps while the sample text
    // is at least as wide as element 66 minus the band-limit light, element 7. The std::max keeps
    // the last step from going below 1 pt.
    static const QFont font = [] {
        QFont tahoma(QStringLiteral("Tahoma"));
        const QString widest = QStringLiteral("%1: Grp %2/Ch %3")
                                   .arg(QStringLiteral("A24"), QStringLiteral("H5"), QStringLiteral("A5"));
        const int room = Element(66).width() - Element(7).width();
        double size = tahoma.pointSizeF();
        // A text that never fits stops at 1 pt.
        while (size > 1.0 && QFontMetrics(tahoma).horizontalAdvance(widest) >= room) {
            size = std::max(1.0, size - 0.05);
            tahoma.setPointSizeF(size);
        }
        return tahoma;
    }();
    return font;
}

// "On"/"Off" of a switch value, empty for anything else.
QString OnOff(int value)
{
    return value == 1 ? QObject::tr("On") : value == 0 ? QObject::tr("Off") : QString();
}

// Example: (3, true) gives "+3 dB", (0, true) gives "0 dB" and (-2, true) gives "-2 dB".
QString SignedDb(int value, bool plusFromOne)
{
    return QObject::tr("%1 dB").arg((plusFromOne && value >= 1 ? QStringLiteral("+") : QString()) +
                                    QString::number(value));
}

// The readiness each row index showed when last asked, shared by every tool.
int g_lastReadiness[3] = {-1, -1, -1};
}

// ---- Text operations ----

QString CCalvexTool::GetChannelNumberText(int channel)
{
    QMutexLocker locker(&m_mutex);
    // Only when GetModelName returns 2 does a channel get a number text, one-based. Example:
    // channel 0 gives "1".
    return m_reported.GetModelName() == 2 ? QString::number(channel + 1) : QString();
}

QString CCalvexTool::GetDeviceText()
{
    QMutexLocker locker(&m_mutex);
    const int hardwareId = m_reported.GetHardwareId();
    // A hardware id of -1 is shown as offline.
    return hardwareId == -1 ? tr("Offline") : QString::number(hardwareId);
}

QString CCalvexTool::GetChannelDeviceText(int channel)
{
    QMutexLocker locker(&m_mutex);
    const QString device = GetDeviceText();
    // Example: hardware id 12, model 2 and channel 1 give "12-2". Other models give just "12".
    return m_reported.GetModelName() == 2 ? device + QLatin1Char('-') + QString::number(channel + 1) : device;
}

QString CCalvexTool::GetChannelTitle(int channel)
{
    QMutexLocker locker(&m_mutex);
    // A name of only spaces counts as empty, so the device text is used instead.
    const QString name = m_reported.GetChanName(channel).trimmed();
    return name.isEmpty() ? GetChannelDeviceText(channel) : name;
}

bool CCalvexTool::IsChannelViewed(int channel)
{
    QMutexLocker locker(&m_mutex);
    // A connection holds a reference: an adapter nobody holds has no view,
    // and the Device Manager asks for every row four times a second.
    const IZarvoInterface* adapter = ChannelAdapter(IID_ICalvexChannel, channel);
    if (!adapter || adapter->m_nRefCount.load() <= 0)
        return false;
    return !ChannelViews(channel).isEmpty();
}

// ---- Alerts ----

void CCalvexTool::BuildAlerts(int channel, QList<CAlertInfo>* alerts)
{
    BuildAlerts(channel, alerts, nullptr);
}

// Each check that finds a fault clears healthy, and later sections are skipped. The order is: the
// live gate, incompatibilities, device lost, debug notes, readiness, band and limits, request
// failures, then per-channel alerts. A snapshot is used only for the channel it was taken for.
void CCalvexTool::BuildAlerts(int channel, QList<CAlertInfo>* alerts, const CCalvexChannelInfo* snapshot)
{
    QMutexLocker locker(&m_mutex);
    CCalvexGlobals& globals = CCalvexGlobals::Instance();
    const int hardwareId = m_reported.GetHardwareId();
    // Nothing is built outside live mode, within the first 5 s of going live, or without a
    // hardware id.
    if (!IsLive() || globals.liveSince.ElapsedMs() < AlertGateMs || hardwareId == -1)
        return;
    const CTimeStamp now = CTimeStamp::Now();
    const QString id = QString::number(hardwareId);
    const auto add = [alerts](GUID type, int code, const QString& text, int pair) {
        alerts->append(MakeAlert(type, code, text, pair));
    };

    bool healthy = true;
    // Any incompatibility makes the device unhealthy, even one with a code other than 1 or 2,
    // which adds no alert of its own.
    if (!m_incompatibilities.empty()) {
        if (m_incompatibilities.count(1))
            add(AlertIncompatibleModel, 1, tr("KT7 %1: Incompatible model").arg(id), CCalvexRowImages::RedBang);
        if (m_incompatibilities.count(2))
            add(AlertIncompatibleBand, 2, tr("KT7 %1: Incompatible band").arg(id), CCalvexRowImages::RedBang);
        healthy = false;
    }

    if (healthy && m_bDebugAlerts && !m_outputQueue.isEmpty())
        add(AlertOutputQueue, 9, tr("KT7 %1: Output queue (%2)").arg(id).arg(m_outputQueue.size()),
            CCalvexRowImages::Debug);

    // A device that has an id but is no longer attached is lost. Its alert has no icon.
    if (healthy && m_nRavikId.load() != -1 && !m_bAttached) {
        add(AlertDeviceLost, 4, tr("KT7 %1: Device lost").arg(id), -1);
        healthy = false;
    }

    if (healthy && m_bDebugAlerts) {
        const auto missing = [this](const std::vector<CCalvexPropertyDef>& list, int index) {
            QStringList names;
            for (const CCalvexPropertyDef& property : list)
                if (!m_reported.Has(property.name, index))
                    names.append(property.name);
            return names.join(QLatin1Char(' '));
        };
        const QString box = missing(globals.schema.boxProperties, -1);
        if (!box.isEmpty())
            add(AlertMissingProperties, 0x7FFF000C, tr("KT7 %1: Missing box properties [%2]").arg(id, box),
                CCalvexRowImages::Debug);
        const int channels = GetChannelCount();
        // Codes keep the channels apart. Missing channel properties use (2c)·65536+12 and missing
        // metering uses (2c+1)·65536+12. Channel 0 gives 12 and 65548; channel 1 gives 131084 and
        // 196620.
        for (int c = 0; c < channels; ++c) {
            const QString names = missing(globals.schema.channelProperties, c);
            if (!names.isEmpty())
                add(AlertMissingProperties, (2 * c) * 65536 + 12,
                    tr("KT7 %1: Missing ch %2 properties [%3]").arg(id).arg(c + 1).arg(names), CCalvexRowImages::Debug);
        }
        for (int c = 0; c < channels; ++c) {
            const QString names = missing(globals.schema.meterProperties, c);
            if (!names.isEmpty())
                add(AlertMissingProperties, (2 * c + 1) * 65536 + 12,
                    tr("KT7 %1: Missing ch %2 metering [%3]").arg(id).arg(c + 1).arg(names), CCalvexRowImages::Debug);
        }
    }

    if (healthy) {
        const QString band = m_reported.GetFreqBand();
        if (!IsDeviceReady()) {
            // One that still answers while it reports its values is only
            // slow: its rows wait greyed.
            if (!IsStillReporting())
                add(AlertNotResponding, 5, tr("KT7 %1: Not responding").arg(id), -1);
            // A receiver that was ready and has gone quiet keeps what it
            // showed last: its failures and levels stand until it answers.
            healthy = m_bAttached && m_bReady;
        } else if (!IsBandKnown()) {
            // The band text is appended only when the receiver reported one.
            QString text = tr("KT7 %1: Unknown band").arg(id);
            if (!band.isEmpty())
                text += tr(" (%1).Please check for updates.").arg(band);
            add(AlertUnknownBand, 6, text, -1);
            healthy = false;
        } else {
            // The limits pass either as 0, 0, lo, hi exactly or as four ascending values inside
            // [lo, hi]. Example with lo 470000 and hi 542000: [0 0 470000 542000] and [480000
            // 490000 500000 510000] pass, while [0 0 480000 542000] fails. Only with debug alerts
            // does a failure show or stop later sections.
            int limits[4] = {};
            bool valid = m_reported.GetBandLimits(limits);
            const int bandIndex = m_piGenericBandManager ? m_piGenericBandManager->FindBand(band) : -1;
            int lo = 0;
            int hi = 0;
            if (valid && bandIndex != -1 && m_pBandConnection)
                m_pBandConnection->GetBandRange(bandIndex, &lo, &hi);
            valid = valid && bandIndex != -1 && lo != 0 && hi != 0 &&
                    ((limits[0] == 0 && limits[1] == 0 && limits[2] == lo && limits[3] == hi) ||
                     (lo <= limits[0] && limits[0] <= limits[1] && limits[1] <= limits[2] &&
                      limits[2] <= limits[3] && limits[3] <= hi));
            if (!valid && m_bDebugAlerts) {
                add(AlertInvalidBandLimit, 11,
                    tr("KT7 %1: Invalid band limit").arg(id) +
                        tr(" [%1 %2 %3 %4]").arg(limits[0]).arg(limits[1]).arg(limits[2]).arg(limits[3]),
                    CCalvexRowImages::Debug);
                healthy = false;
            }
        }
    }

    if (healthy) {
        const int persistence = globals.propertyPersistence.load();
        // A SET given up on stays a failure until the receiver takes its value.
        QList<CCalvexRequest*> requests;
        // Pointers into both lists let an alert number written below stay with its request across
        // builds.
        for (QList<CCalvexRequest>* list : {&m_requests, &m_abandonedSets})
            for (CCalvexRequest& request : *list)
                requests.append(&request);
        for (CCalvexRequest* entry : requests) {
            CCalvexRequest& request = *entry;
            if (request.tokens.isEmpty())
                continue;
            const QString& verb = request.tokens.first();
            enum { Failed, NoReport, NoSample, NotDue } kind = NotDue;
            // Once a SET has an alert number, it stays Failed on every later build. A METER alerts
            // only when both its first send and its last confirmed sample are older than the
            // persistence time.
            if (verb == QLatin1String("SET") && (request.firstSent.ElapsedMs() > SetDueMs || request.alertNumber != -1))
                kind = Failed;
            else if (m_bDebugAlerts && verb == QLatin1String("GET") && request.firstSent.ElapsedMs() > GetDueMs)
                kind = NoReport;
            else if (m_bDebugAlerts && verb == QLatin1String("METER") &&
                     std::min(request.firstSent.ElapsedMs(), request.lastConfirmed.ElapsedMs()) > persistence)
                kind = NoSample;
            if (kind == NotDue)
                continue;
            const bool fresh = request.alertNumber == -1;
            if (fresh) {
                // The counter wraps within 15 bits, so 0x7FFF is followed by 0. The code is
                // number·65536 plus 3 or 103. Example: number 5 gives 327683 for a failed SET.
                m_nRequestAlertCounter = (m_nRequestAlertCounter + 1) & 0x7FFF;
                request.alertNumber = m_nRequestAlertCounter;
                request.alertTime = now;
            }
            const QString detail = m_bDebugAlerts ? tr(": [%1] ").arg(request.tokens.join(QLatin1Char(' '))) : QString();
            CAlertInfo alert;
            if (kind == Failed) {
                // A filtered-out failure is skipped, but it keeps the number it was given.
                if (!globals.alertFilter.Passes(AlertFailedToProgram, 0))
                    continue;
                alert = MakeAlert(AlertFailedToProgram, request.alertNumber * 65536 + 3,
                                  tr("KT7 %1: Failed to program%2").arg(id, detail), CCalvexRowImages::RedBang);
            } else {
                const QString text = kind == NoReport ? tr("KT7 %1: No report%2") : tr("KT7 %1: No sample%2");
                alert = MakeAlert(AlertCannotGetStatus, request.alertNumber * 65536 + 103, text.arg(id, detail),
                                  CCalvexRowImages::Debug);
            }
            alert.m_timeStamp = request.alertTime;
            // Only the build that first numbers a request logs it.
            if (fresh)
                qWarning("WARNING: %s", qPrintable(alert.m_strText));
            alerts->append(alert);
        }
    }

    // A metered receiver that has said nothing since its levels went stale
    // keeps them: nothing says they got better.
    const bool quiet = m_bAttached && m_bMetered && m_lastHeard.GetTicks() != 0
        && m_lastHeard.ElapsedMs() > globals.propertyPersistence.load();
    // Channel -1 asks for both strips. Any unhealthy state found above leaves out all per-channel
    // alerts.
    for (int c = 0; c < 2 && healthy; ++c) {
        if (channel != -1 && channel != c)
            continue;
        CCalvexChannelInfo info = snapshot && channel == c ? *snapshot : GetChannelInfo(c);
        if (quiet)
            LastReportedLevels(c, &info);
        // Named by the receiver's own channel name, else by box and letter.
        const QString name = m_reported.GetChanName(c).trimmed();
        // Example: hardware id 12 and channel 1 with no name give "KT7 12B".
        const QString label =
            name.isEmpty() ? tr("KT7 %1%2").arg(id, c == 0 ? QStringLiteral("A") : QStringLiteral("B")) : name;
        // Per-channel codes are base plus 101 to 105, with base = c·65536.
        const int base = c * 65536;
        if (m_bDebugAlerts) {
            const CCalvexScanState* state = FindScanState(c);
            if (state && state->indeterminate)
                add(AlertIndeterminateScan, base + 104, tr("%1: Indeterminate scan state").arg(label),
                    CCalvexRowImages::Debug);
        }
        // An antenna without a level yet does not count as low.
        if (info.rssiA != -1 && (globals.alertFilter.Passes(AlertLowRf, info.rssiA) ||
                                 (info.rssiB != -1 && globals.alertFilter.Passes(AlertLowRf, info.rssiB))))
            add(AlertLowRf, base + 102, tr("%1: Low RF level").arg(label), CCalvexRowImages::RedAsterisk);
        if (info.txBat != -1 && globals.alertFilter.Passes(AlertLowBattery, info.txBat))
            add(AlertLowBattery, base + 101, tr("%1: Low Battery").arg(label), CCalvexRowImages::RedDot);
        if (info.mute == 1 && globals.alertFilter.Passes(AlertMute, 0))
            add(AlertMute, base + 105, tr("%1: Mute").arg(label), CCalvexRowImages::YellowAsterisk);
        // The filter gets 0 when the transmitter says "YES" and 1 otherwise.
        if (globals.alertFilter.Passes(AlertChangeBattery, info.txChangeBat == QLatin1String("YES") ? 0 : 1))
            add(AlertChangeBattery, base + 105, tr("%1: Replace KT2P Battery").arg(label), CCalvexRowImages::RedDot);
    }
}

// ---- Row descriptions ----

QString CCalvexTool::GetSortKey(int row, const CCalvexChannelInfo* given)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // Box keys: 1 is the hardware id padded to three digits, so 7 gives "007" and -1 gives "-01".
    // 2 is the band and 4 the user key. Any other order gives an empty key.
    if (row == BoxRow) {
        switch (globals.boxSortOrder) {
        case 1:
            return QString::asprintf("%03d", m_reported.GetHardwareId());
        case 2:
            return m_reported.GetFreqBand();
        case 4:
            return m_reported.GetUserSortKey(-1);
        default:
            return QString();
        }
    }
    CCalvexChannelInfo taken;
    if (!given) {
        taken = GetChannelInfo(row);
        given = &taken;
    }
    const CCalvexChannelInfo& info = *given;
    switch (globals.channelSortOrder) {
    case 0:
        return info.name;
    case 1:
        // Example: hardware id 7 and row 1 give "000015". The two rows of one box stay together,
        // in order.
        return QString::asprintf("%06d", row + m_reported.GetHardwareId() * 2);
    case 2: {
        if (info.band.isEmpty())
            return QString::asprintf("%07d", info.frequency);
        // Example: band "A24", group "5" and channel "12" give "A24:  5: 12:". With no band, the
        // frequency padded to seven digits is used instead.
        QString key = info.band.leftJustified(3, QLatin1Char(' ')) + QLatin1Char(':');
        if (!info.group.isEmpty())
            key += info.group.rightJustified(3, QLatin1Char(' ')) + QLatin1Char(':') +
                   info.channelNumber.rightJustified(3, QLatin1Char(' ')) + QLatin1Char(':');
        return key;
    }
    case 3:
        return QString::asprintf("%07d", info.frequency);
    case 4:
        return info.userSortKey;
    default:
        return QString();
    }
}

CSummaryRowInfo CCalvexTool::GetRowInfo(int row)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    CSummaryRowInfo info;
    if (row == BoxRow) {
        info.m_bVisible = true;
        info.m_nWidth = BoxRowWidth;
        // While upgrading, the box row doubles in height to make room for the progress bar.
        info.m_nHeight = m_bUpgrading ? 2 * BoxRowHeight : BoxRowHeight;
        info.m_strCategory = tr("KT7 Devices");
        info.m_nCategoryOrder = 700;
        info.m_strSortKey = GetSortKey(row);
        info.m_bDraggable = false;
        info.m_nFlyoutState = 0;
        info.m_bUserSortable = globals.boxSortOrder == 4;
        return info;
    }
    if (row != 0 && row != 1)
        return info;
    // Both channel rows always get an answer. The second is hidden when the box has one channel.
    info.m_bVisible = row < GetChannelCount();
    const CCalvexRowImages& images = Images();
    info.m_nWidth = images.Element(0).width();
    info.m_nHeight = images.Element(0).height();
    info.m_strCategory = tr("KT7 Channels");
    info.m_nCategoryOrder = 300;
    // One snapshot feeds both the sort key and the alerts, so they agree within one call.
    const CCalvexChannelInfo snapshot = GetChannelInfo(row);
    info.m_strSortKey = GetSortKey(row, &snapshot);
    info.m_bDraggable = true;
    info.m_nFlyoutState = IsChannelViewed(row) ? 2 : 1;
    QList<CAlertInfo> alerts;
    BuildAlerts(row, &alerts, &snapshot);
    // The row icon comes from the first alert that has one. Alerts built with pair -1 are skipped.
    for (const CAlertInfo& alert : std::as_const(alerts)) {
        if (!alert.m_imgIcon.isNull()) {
            info.m_imgIcon = alert.m_imgIcon;
            info.m_imgStatus = alert.m_imgStatus;
            break;
        }
    }
    info.m_bUserSortable = globals.channelSortOrder == 4;
    return info;
}

bool CCalvexTool::NeedsRepaint(int row)
{
    QMutexLocker locker(&m_mutex);
    if (row < 0 || row > BoxRow)
        return false;
    const int ready = IsDeviceReady() ? 1 : 0;
    // The first call seeds the opposite state, so it always reports a repaint. Example: ready is
    // 1, the slot is seeded 0 and differs, so the result is true and the slot becomes 1. The slots
    // are per row index, shared by every tool.
    if (g_lastReadiness[row] == -1)
        g_lastReadiness[row] = 1 - ready;
    if (g_lastReadiness[row] == ready)
        return false;
    g_lastReadiness[row] = ready;
    return true;
}

// ---- Painting ----

int CCalvexTool::PaintRow(int row, QPainter* painter, const QColor*)
{
    QMutexLocker locker(&m_mutex);
    if (row == BoxRow)
        PaintBoxRow(painter);
    else if (row == 0 || row == 1)
        PaintChannelRow(row, painter);
    else
        return -1;
    return 0;
}

void CCalvexTool::PaintBoxRow(QPainter* painter)
{
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->setPen(palette.color(IsDeviceReady() ? QPalette::WindowText : QPalette::Dark));
    const QString model = m_reported.GetModelNameText();
    const QString band = m_reported.GetFreqBand();
    // Example: model text empty, id 12 and band "A24" give "KT7: 12 (A24)".
    const QString title = tr("%1: %2%3").arg(model.isEmpty() ? QStringLiteral("KT7") : model, GetDeviceText(),
                                             band.isEmpty() ? QString() : tr(" (%1)").arg(band));
    painter->drawText(QRect(QPoint(2, 2), QPoint(321, 21)), TextFlags, title);

    if (m_bUpgrading) {
        int state = IRavikDownloader::DOWNLOAD_STATE_IDLE;
        int percent = 0;
        int clientId = -1;
        // The downloader is fetched on every paint, and its reference is given back at once.
        if (auto* downloader = dynamic_cast<IRavikDownloader*>(ConnectToComponent(IID_IRavikDownloader))) {
            downloader->GetStatus(&state, &percent, &clientId);
            --downloader->m_nRefCount;
        }
        const QRect area(QPoint(2, 24), QPoint(321, 63));
        const QString label = tr("Upgrade ");
        QRect used;
        painter->drawText(area, TextFlags, label, &used);
        QRect bar(QPoint(used.right() + 1, area.top()), area.bottomRight());
        painter->setPen(Qt::black);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        bar.adjust(1, 1, -1, -1);
        if (state != IRavikDownloader::DOWNLOAD_STATE_IDLE) {
            const QColor colour = state == IRavikDownloader::DOWNLOAD_STATE_COMPLETE ? QColor(0, 255, 0)
                                  : state == IRavikDownloader::DOWNLOAD_STATE_FAILED ? QColor(255, 0, 0)
                                                                                      : QColor(0, 0, 255);
            // The fill is the inner bar width scaled by the clamped percent. Example: a width of
            // 200 at 45 % fills 90 pixels.
            painter->fillRect(QRect(bar.left(), bar.top(), bar.width() * std::clamp(percent, 0, 100) / 100,
                                    bar.height()),
                              colour);
        }
    }
    painter->restore();
}

void CCalvexTool::PaintChannelRow(int channel, QPainter* painter)
{
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    const CCalvexRowImages& images = Images();
    const bool ready = IsDeviceReady() && IsBandKnown();
    const QPalette palette = QApplication::palette();
    painter->save();
    painter->drawPixmap(0, 0, images.background);
    painter->setPen(palette.color(ready ? QPalette::WindowText : QPalette::Dark));
    painter->setFont(StripFont());
    const CCalvexChannelInfo info = GetChannelInfo(channel);
    const QFontMetrics metrics(painter->font());

    // Text columns of the first line move left by the widths of hidden columns.
    int s = 0;
    const auto text = [&](int id, const QString& value) {
        painter->drawText(Element(id).translated(-s, 0), TextFlags, value);
    };
    // Each light copies its own rectangle out of the lit or unlit image, drawn at that rectangle
    // moved left by shift.
    const auto part = [&](int id, bool lit, int shift) {
        const QRect rect = Element(id);
        painter->drawPixmap(rect.translated(-shift, 0), lit ? images.lit : images.unlit, rect);
    };

    const QRect nameRect = Element(64);
    // The width of "..." is kept back from the name's room before eliding.
    painter->drawText(nameRect, TextFlags,
                      metrics.elidedText(info.name, Qt::ElideRight,
                                         nameRect.width() - metrics.horizontalAdvance(QStringLiteral("..."))));
    if (globals.showDevice)
        text(65, GetChannelDeviceText(channel));
    else
        s += Element(66).left() - Element(65).left();

    if (IsScanBusy(channel)) {
        text(66, tr("[Scanning]"));
    } else if (m_bUpgrading) {
        text(66, tr("[Upgrading Firmware]"));
    } else if (globals.showGroup) {
        part(7, info.bandLimitState == 2, s);
        const QRect band = Element(66);
        const QRect area(QPoint(Element(7).right() + 1, band.top()), band.bottomRight());
        painter->drawText(area.translated(-s, 0), TextFlags,
                          tr("%1: Grp %2/Ch %3")
                              .arg(OrDashes(info.band), OrDashes(info.group), OrDashes(info.channelNumber)));
    }
    if (globals.showGroup)
        text(67, info.channelName);
    else
        s += Element(68).left() - Element(66).left();
    // A frequency of 0 is not shown. Example: 470125 gives "Freq 470.125 MHz", with the part after
    // the point padded to three digits.
    if (globals.showFreq && info.frequency != 0)
        text(68, tr("Freq %1.%2 MHz")
                     .arg(info.frequency / 1000)
                     .arg(info.frequency % 1000, 3, 10, QLatin1Char('0')));

    // The second line: transmitter, lights and meters.
    painter->drawText(Element(1), TextFlags, info.txType);
    if (info.frontPanelLock != -1)
        part(2, info.frontPanelLock == 1, 0);
    if (info.mute != -1)
        part(3, info.mute == 1, 0);

    // m shifts the meter groups left by the widths of hidden meter groups.
    int m = 0;
    const auto label = [&](int id, const QString& value) {
        painter->drawText(Element(id).translated(-m, 0), LabelFlags, value);
    };
    if (globals.showAudio) {
        label(69, tr("Aud"));
        // Bit k of audioLevel lights segment 8+k. Example: 0x05 lights segments 8 and 10.
        for (int k = 0; k < 8; ++k)
            part(8 + k, info.audioLevel != -1 && (info.audioLevel & (1 << k)) != 0, m);
    } else {
        m += Element(70).left() - Element(69).left();
    }
    if (globals.showRF) {
        label(70, tr("RF"));
        for (int k = 0; k < 6; ++k) {
            // Example: rssiA 3 lights segments 16 to 18 and leaves 19 to 21 dark.
            part(16 + k, info.rssiA != -1 && info.rssiA >= k + 1, m);
            part(24 + k, info.rssiB != -1 && info.rssiB >= k + 1, m);
        }
        // Antenna 2 lights the A light and 3 the B light, while 4 lights both.
        part(22, info.antenna == 2 || info.antenna == 4, m);
        part(30, info.antenna == 3 || info.antenna == 4, m);
    } else {
        m += Element(71).left() - Element(70).left();
    }
    if (globals.showBatt) {
        label(71, tr("Batt"));
        if (info.txExtDc == 1 && info.txExtDcPhase) {
            painter->drawPixmap(Element(32).topLeft() - QPoint(m, 0), images.powerPlug);
        } else if (info.txBatType == 4 && info.txType == QLatin1String("KT2P") && info.txBatMins >= 0) {
            // Example: 125 min gives " [2:05]", 120 gives " [2:00]" and 135 gives " [2:15]". The
            // zero is padded before 1 to 9 minutes and appended after 0.
            const int minutes = info.txBatMins % 60;
            const QString runTime = QString::asprintf(" [%d:%s%d%s]", info.txBatMins / 60,
                                                      minutes >= 1 && minutes <= 9 ? "0" : "", minutes,
                                                      minutes == 0 ? "0" : "");
            QFont bold = painter->font();
            bold.setWeight(QFont::Bold);
            painter->setFont(bold);
            const QRect area(Element(32).topLeft(), QPoint(Element(36).right() - 1, Element(32).bottom()));
            painter->drawText(area.translated(-m, 0), TextFlags, runTime);
            // The strip font is restored after the bold run time so later draws use it.
            painter->setFont(StripFont());
        } else {
            for (int k = 0; k < 5; ++k)
                part(32 + k, info.txBat != -1 && info.txBat >= k + 1, m);
        }
    }
    painter->restore();
}

// ---- Row operations ----

int CCalvexTool::MousePress(int row, const QPoint* globalPos)
{
    // BuildPopupMenu releases the mutex when it returns, so the menu runs without it.
    QMenu* menu = BuildPopupMenu(row);
    if (!menu->isEmpty())
        menu->exec(globalPos ? *globalPos : QPoint());
    return 0;
}

int CCalvexTool::GetReportEntry(int row, QString* title, QString* subtitle, QStringList* labels,
                                QStringList* values)
{
    QMutexLocker locker(&m_mutex);
    if (row == BoxRow) {
        *title = tr("KT7 Receiver");
        *subtitle = GetDeviceText();
        labels->append(tr("Channels"));
        values->append(QString::number(GetChannelCount()));
        return 0;
    }
    // A second channel row on a one-channel box gives no entry.
    if ((row != 0 && row != 1) || row >= GetChannelCount())
        return -1;
    const CCalvexChannelInfo info = GetChannelInfo(row);
    const QString channelTitle = GetChannelTitle(row);
    *title = tr("KT7 Channel");
    *subtitle = GetChannelDeviceText(row) + (channelTitle.isEmpty() ? QString() : tr(" (%1)").arg(channelTitle));
    const auto pair = [labels, values](const QString& label, const QString& value) {
        labels->append(label);
        values->append(value);
    };
    pair(tr("Band: Group / Channel"), tr("%1: Grp %2 / Ch %3").arg(info.band, info.group, info.channelNumber));
    if (info.frequency != 0) {
        // Example: 470125 gives "470.125".
        QString frequency = QString::asprintf("%03d.%03d", info.frequency / 1000, info.frequency % 1000);
        if (!info.channelName.isEmpty())
            frequency += tr(" (TV Channel ") + info.channelName + QLatin1Char(')');
        pair(tr("Frequency"), frequency);
    }
    const int squelch = m_reported.GetSquelch(row);
    if (squelch != UnknownNumber)
        pair(tr("Squelch"), QString::number(squelch));
    const int lock = m_reported.GetFrontPanelLock(row);
    if (lock != -1)
        pair(tr("Front Panel Lock"), OnOff(lock));
    const int mute = m_reported.GetMute(row);
    if (mute != -1)
        pair(tr("Mute"), OnOff(mute));
    const int gain = m_reported.GetAudioGain(row);
    if (gain != -1)
        pair(tr("Audio Output"),
             tr("%1%2 dB").arg(gain != 0 ? QStringLiteral("-") : QString()).arg(gain));
    const int irGain = m_reported.GetTxIrGain(row);
    if (irGain != UnknownNumber)
        pair(tr("Transmitter Sync: Gain"), irGain == 0xFFFF ? tr("No Change") : SignedDb(irGain, irGain > 0));
    const int trim = m_reported.GetTxIrTrim(row);
    if (trim != -1)
        pair(tr("Transmitter Sync: Sensitivity"), trim == 0xFFFE   ? tr("Handheld")
                                                  : trim == 0xFFFF ? tr("No Change")
                                                                   : SignedDb(trim, true));
    const int power = m_reported.GetTxIrPower(row);
    if (power != -1)
        pair(tr("Transmitter Sync: Power"), power == 0        ? tr("Normal")
                                            : power == 1      ? tr("High")
                                            : power == 0xFFFF ? tr("No Change")
                                                              : QString());
    static const char* const locks[] = {QT_TR_NOOP("Unlock"), QT_TR_NOOP("Frequency"), QT_TR_NOOP("Power"),
                                        QT_TR_NOOP("Frequency & Power"), QT_TR_NOOP("No Change")};
    const int irLock = m_reported.GetTxIrLock(row);
    // Lock values outside the five names are left out of the report.
    if (irLock >= 0 && irLock < int(std::size(locks)))
        pair(tr("Transmitter Sync: Locks"), tr(locks[irLock]));
    const int batteryType = m_reported.GetTxIrBatType(row);
    if (batteryType != -1)
        pair(tr("Transmitter Sync: Battery Type"), batteryType == 0        ? tr("Alkaline")
                                                   : batteryType == 1      ? tr("Lithium")
                                                   : batteryType == 2      ? tr("NiMH")
                                                   : batteryType == 0xFFFF ? tr("No Change")
                                                                           : tr("Unknown"));
    const int customGroups = m_reported.GetTxIrCustomGps(row);
    if (customGroups != -1)
        pair(tr("Transmitter Sync: Custom Groups"),
             customGroups == 1 ? tr("Yes") : customGroups == 0 ? tr("No") : QString());
    return 0;
}

int CCalvexTool::RemoveRow(int row)
{
    {
        QMutexLocker locker(&m_mutex);
        // Rows can only be removed from an editable scene that is not live. A channel row only
        // marks the scene modified.
        if (IsLive() || !m_bEditingAllowed || row < 0 || row > BoxRow)
            return -1;
        if (m_pFramework)
            m_pFramework->SetModified(true);
        if (row != BoxRow)
            return 0;
    }
    // Asks first and may remove this tool: without the mutex.
    ConfirmedDestroy();
    return 0;
}

int CCalvexTool::RowDroppedOnWorkspace(int row)
{
    {
        QMutexLocker locker(&m_mutex);
        // Dropping a channel row stores it as the context channel and opens the first channel view
        // entry.
        if ((row != 0 && row != 1) || m_viewEntries[ViewChannel].empty())
            return 0;
        m_nContextChannel = row;
    }
    createCalvexToolPopup(ChannelViewIds);
    return 0;
}

int CCalvexTool::GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX)
{
    QMutexLocker locker(&m_mutex);
    if (row != 0 && row != 1)
        return -1;
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    RowSkinColumnTexts(*Images().layout, globals.showDevice, globals.showGroup, globals.showFreq, headings, headingX,
                       separatorX);
    return 0;
}

int CCalvexTool::SetSelected(int row, bool selected)
{
    QMutexLocker locker(&m_mutex);
    if (row != 0 && row != 1)
        return 0;
    // The change counts are raised so whatever watches the vault and scan data sees the new
    // selection.
    CSampleVault& vault = FindVault(row);
    vault.selected = selected;
    ++vault.changeCount;
    if (CCalvexScanData* data = FindScanData(row)) {
        data->selected = selected;
        ++data->changeCount;
    }
    return 0;
}

int CCalvexTool::CollectRowObjects(int row, QList<void*>* out)
{
    QMutexLocker locker(&m_mutex);
    if (row == 0 || row == 1)
        out->append(ChannelAdapter(IID_ICalvexChannel, row));
    return 0;
}

// ---- Popup menu ----

QMenu* CCalvexTool::BuildPopupMenu(int row)
{
    QMutexLocker locker(&m_mutex);
    const CCalvexGlobals& globals = CCalvexGlobals::Instance();
    // clear() deletes the view actions the menu made for itself last time, so their connections do
    // not pile up.
    m_pPopupMenu->clear();
    m_nContextChannel = row;

    const std::array<bool, 6> shown = Shown();
    const QList<QAction*> showActions = m_pShowMenu->actions();
    // "Show All", "Show None", a separator, then the six flags.
    const bool all = std::all_of(std::begin(shown), std::end(shown), [](bool on) { return on; });
    const bool any = std::any_of(std::begin(shown), std::end(shown), [](bool on) { return on; });
    showActions.at(0)->setEnabled(!all);
    showActions.at(1)->setEnabled(any);
    for (int k = 0; k < 6; ++k)
        showActions.at(3 + k)->setChecked(shown[k]);
    // Action k of each sort menu stands for the order code at index k. For channels that is user,
    // device, name, group, then frequency; for boxes, user, device, then band.
    static const int channelOrders[] = {4, 1, 0, 2, 3};
    static const int boxOrders[] = {4, 1, 2};
    const QList<QAction*> channelSorts = m_pChannelSortMenu->actions();
    for (int k = 0; k < channelSorts.size(); ++k)
        channelSorts.at(k)->setChecked(channelOrders[k] == globals.channelSortOrder);
    const QList<QAction*> boxSorts = m_pBoxSortMenu->actions();
    for (int k = 0; k < boxSorts.size(); ++k)
        boxSorts.at(k)->setChecked(boxOrders[k] == globals.boxSortOrder);

    // The receiver's values are not known (its rows are greyed): nothing to
    // edit yet.
    const bool known = CanShowProperties();
    m_pBoxPropertiesAction->setEnabled(known);
    m_pChannelPropertiesAction->setEnabled(known);

    const bool live = IsLive();
    // Rows other than 0 and 1 get the box menu. Firmware and reboot need a live, attached device
    // with an id and editing allowed; identify needs the same except editing.
    if (row != 0 && row != 1) {
        m_pPopupMenu->addAction(m_pBoxPropertiesAction);
        if (live && !m_bAttached)
            m_pPopupMenu->addAction(m_pRemoveInactiveAction);
        else if (!live && m_bEditingAllowed)
            m_pPopupMenu->addAction(m_pRemoveAction);
        m_pPopupMenu->addMenu(m_pBoxSortMenu);
        if (live && m_nRavikId.load() != -1 && m_bAttached) {
            if (m_bEditingAllowed) {
                m_pPopupMenu->addAction(m_pFirmwareAction);
                m_pPopupMenu->addAction(m_pRebootAction);
            }
            m_pPopupMenu->addAction(m_pIdentifyAction);
        }
        if (live)
            m_pPopupMenu->addAction(m_pRefreshAction);
        return m_pPopupMenu;
    }

    m_pPopupMenu->addAction(m_pChannelPropertiesAction);
    m_pPopupMenu->addSeparator();
    const auto addViews = [this](int kind, int firstId) {
        const std::vector<CCalvexViewEntry>& entries = m_viewEntries[kind];
        // At most 20 entries of each kind are listed, so ids stay inside their block.
        for (int i = 0; i < int(entries.size()) && i < ViewIdRange; ++i) {
            QAction* action = m_pPopupMenu->addAction(entries[i].text);
            action->setData(firstId + i);
            connect(action, &QAction::triggered, this, qOverload<>(&CCalvexTool::createCalvexToolPopup));
        }
        if (!entries.empty())
            m_pPopupMenu->addSeparator();
    };
    addViews(ViewChannel, ChannelViewIds);
    addViews(ViewHistory, HistoryViewIds);
    if (m_bEditingAllowed)
        addViews(ViewScanner, ScannerViewIds);
    m_pPopupMenu->addMenu(m_pShowMenu);
    m_pPopupMenu->addSeparator();
    m_pPopupMenu->addMenu(m_pChannelSortMenu);
    return m_pPopupMenu;
}

bool CCalvexTool::createCalvexToolPopup(int id)
{
    IZarvoPrototype* prototype = nullptr;
    int location = 2;
    GUID iid{};
    QString hint;
    QString viewKey;
    {
        QMutexLocker locker(&m_mutex);
        // When id is ChannelViewIds and the sender is a QAction, the action's data gives the real
        // id. A direct call opens the first channel view.
        if (id == ChannelViewIds)
            if (auto* action = qobject_cast<QAction*>(sender()))
                id = action->data().toInt();
        // With no channel views, no history or scanner view opens either.
        if (m_viewEntries[ViewChannel].empty())
            return false;
        int kind = ViewChannel;
        int first = ChannelViewIds;
        iid = IID_ICalvexChannel;
        if (id >= HistoryViewIds && id < HistoryViewIds + ViewIdRange) {
            kind = ViewHistory;
            // History and scanner views open at location 1 and channel views at location 2, each
            // connected by its own interface id.
            location = 1;
            first = HistoryViewIds;
            iid = IID_IHistorySource;
        } else if (id >= ScannerViewIds && id < ScannerViewIds + ViewIdRange) {
            kind = ViewScanner;
            location = 1;
            first = ScannerViewIds;
            iid = IID_IScanner;
        } else if (id < ChannelViewIds || id >= ChannelViewIds + ViewIdRange) {
            return false;
        }
        const std::vector<CCalvexViewEntry>& entries = m_viewEntries[kind];
        if (id - first >= int(entries.size()))
            return false;
        prototype = entries[id - first].prototype;
        // A prototype that lists several kinds of view makes each by its key.
        viewKey = entries[id - first].secondText;
        // The hint passes the context channel, as text, to the new view's connection.
        hint = QString::number(m_nContextChannel);
    }
    // The new view asks around as it starts: not under the mutex.
    IZarvoComponent* created = prototype->CreateTool(viewKey, location);
    if (!created)
        return false;
    // The result is true only when the new tool's connection to this component succeeds.
    return created->ConnectTo(GetComponentInterface(), iid, hint) != nullptr;
}

bool CCalvexTool::createCalvexToolPopup()
{
    return createCalvexToolPopup(ChannelViewIds);
}

void CCalvexTool::ConfirmedDestroy()
{
    const QMessageBox::StandardButton answer =
        ZarvoPrompt::Question(m_pFramework ? m_pFramework->GetMainWindow() : nullptr, tr("Confirm Device Remove"),
                              tr("Are you sure you want to remove inactive devices?"),
                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !m_pFramework)
        return;
    IZarvoFramework* framework = m_pFramework;
    {
        QMutexLocker locker(&m_mutex);
        // Only the modified mark is set under the mutex. The question was asked before it was
        // taken.
        framework->SetModified(true);
    }
    // Removing waits for the link's deliveries to this tool: never under the mutex.
    framework->RemoveComponent(GetComponentInterface());
}

// ---- Show and sort slots ----

// What the summaries show and their order travel with the scene: a change
// marks it modified.
std::array<bool, 6> CCalvexTool::Shown()
{
    QMutexLocker locker(&m_mutex);
    std::array<bool, 6> shown;
    // The flags belong to the shared globals, so every tool shows and changes the same six
    // settings.
    const std::array<bool*, 6> flags = CCalvexGlobals::Instance().ShowFlags();
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = *flags[i];
    return shown;
}

void CCalvexTool::SetShown(const std::array<bool, 6>& shown)
{
    bool changed = false;
    {
        QMutexLocker locker(&m_mutex);
        const std::array<bool*, 6> flags = CCalvexGlobals::Instance().ShowFlags();
        for (size_t i = 0; i < shown.size(); ++i) {
            changed = changed || *flags[i] != shown[i];
            *flags[i] = shown[i];
        }
    }
    // The scene is marked modified only when a flag really changed, and only after the mutex is
    // released.
    if (changed && m_pFramework)
        m_pFramework->SetModified(true);
}

void CCalvexTool::slotCalvexShowAll() { SetShown({true, true, true, true, true, true}); }
void CCalvexTool::slotCalvexShowNone() { SetShown({false, false, false, false, false, false}); }

void CCalvexTool::ShowOne(size_t index, bool on)
{
    std::array<bool, 6> shown = Shown();
    shown[index] = on;
    SetShown(shown);
}

void CCalvexTool::slotCalvexShowDevice(bool on) { ShowOne(0, on); }
void CCalvexTool::slotCalvexShowGroup(bool on) { ShowOne(1, on); }
void CCalvexTool::slotCalvexShowFreq(bool on) { ShowOne(2, on); }
void CCalvexTool::slotCalvexShowAudio(bool on) { ShowOne(3, on); }
void CCalvexTool::slotCalvexShowRF(bool on) { ShowOne(4, on); }
void CCalvexTool::slotCalvexShowBatt(bool on) { ShowOne(5, on); }

void CCalvexTool::SortOrderChanged()
{
    if (!m_pFramework)
        return;
    // Each Calvex prototype component updates its sort checks so its menus show the new order.
    for (IZarvoComponent* component : m_pFramework->GetComponents(CLSID_CalvexPrototype, 3)) {
        auto* control = dynamic_cast<CComponentControl::XZarvoComponent*>(component);
        if (auto* prototype = control ? dynamic_cast<CCalvexPrototype*>(control->m_pOwner) : nullptr)
            prototype->UpdateSortChecks();
    }
}

void CCalvexTool::SetSortOrder(int CCalvexGlobals::*order, int value)
{
    {
        QMutexLocker locker(&m_mutex);
        // When the globals' SetSortOrder returns false, the scene is not marked and no prototype
        // is told.
        if (!CCalvexGlobals::Instance().SetSortOrder(order, value))
            return;
    }
    if (m_pFramework)
        m_pFramework->SetModified(true);
    SortOrderChanged();
}

// Channel orders are 0 for name, 1 for device, 2 for group, 3 for frequency and 4 for user,
// matching GetSortKey. Box orders are 1 for device, 2 for band and 4 for user.
void CCalvexTool::slotCalvexSortChannelDevice() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 1); }
void CCalvexTool::slotCalvexSortChannelName() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 0); }
void CCalvexTool::slotCalvexSortChannelGroup() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 2); }
void CCalvexTool::slotCalvexSortChannelFreq() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 3); }
void CCalvexTool::slotCalvexSortChannelUser() { SetSortOrder(&CCalvexGlobals::channelSortOrder, 4); }
void CCalvexTool::slotKT7BoxSortChannelDevice() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 1); }
void CCalvexTool::slotKT7BoxSortChannelBand() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 2); }
void CCalvexTool::slotKT7BoxSortChannelUser() { SetSortOrder(&CCalvexGlobals::boxSortOrder, 4); }
