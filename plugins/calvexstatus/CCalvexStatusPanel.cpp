/*
 * Draws the front-panel status view of one KT7 channel from the shared skin images and a channel
 * info record. Paint first works out a Placement: whether to stretch and what font size to use. It
 * then composes the background and each light into a cached pixmap, draws that pixmap and the fold
 * arrow, and adds the texts from Texts. On raster devices the texts go through a cached layer that
 * redraws only what changed; other devices get the texts drawn directly. The composed pixmap and
 * the layer with its last texts, pen and pixel size carry over from one paint to the next.
 */
#include "CCalvexStatusPanel.h"

#include "CCalvexStatusImages.h"

#include <QCoreApplication>
#include <QFont>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <algorithm>

namespace
{
// Lights taken from the lit or the unlit picture.
constexpr int MuteLight = 17;
constexpr int LockLight = 18;
constexpr int AntennaALight = 26;
constexpr int AntennaBLight = 27;
constexpr int RfASegment0 = 31;
constexpr int RfBSegment0 = 41;
constexpr int AudioLight0 = 52;
constexpr int BatteryBar0 = 0;
constexpr int BatteryText = 38;
constexpr int Arrow = 80;

// Type 4 is the pack BatteryTypeText names "KT2P-BATT". A trim of HandheldTrim reads "Handheld",
// and Unset marks a squelch or gain that was not reported, which is shown blank.
constexpr int LiIonBattery = 4;
constexpr int HandheldTrim = 0xFFFE;
constexpr int Unset = 0xFFFFFF;

// Pictures are stretched only past this ratio, so a window a few pixels off
// the picture's size keeps its crisp unscaled look.
constexpr double StretchRatio = 1.1;

// Looks texts up under the "CCalvexStatusTool" context, so translations must be filed under that
// name.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CCalvexStatusTool", text);
}

// "+3 dB", "-2 dB", "0 dB".
QString SignedDb(int value)
{
    // Only positive values get an explicit sign; a negative value keeps the minus that
    // QString::number gives it.
    return Tr("%1 dB").arg(value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value));
}

QString OnOff(int value)
{
    // Any value other than 0 or 1 gives an empty text, so the field stays blank.
    return value == 1 ? Tr("ON") : value == 0 ? Tr("OFF") : QString();
}

QString PowerText(int power)
{
    return power == 0 ? Tr("Low") : power == 1 ? Tr("High") : QString();
}

QString TransmitterLockText(int lock)
{
    switch (lock) {
    case 0:
        return Tr("Unlock");
    case 1:
        return Tr("Freq");
    case 2:
        return Tr("Power");
    case 3:
        return Tr("F & P");
    default:
        return QString();
    }
}

QString BatteryTypeText(int type)
{
    switch (type) {
    case 1:
        return Tr("Alkaline");
    case 2:
        return Tr("Lithium");
    case 3:
        return Tr("NiMH");
    case 4:
        return Tr("KT2P-BATT");
    default:
        return QString();
    }
}

QString TrimText(int trim)
{
    // A trim of -1 means no report and leaves the field blank.
    if (trim == -1)
        return QString();
    return trim == HandheldTrim ? Tr("Handheld") : SignedDb(trim);
}

// Bars are hidden for lithium-ion packs, an unknown charge, and the lit
// phase of the external-power indicator.
bool ShowsBatteryBars(const CCalvexChannelInfo& info)
{
    return info.txBatType != LiIonBattery && info.txBat != -1 && (info.txExtDc != 1 || !info.txExtDcPhase);
}
}

CCalvexStatusPanel::CCalvexStatusPanel(const CCalvexStatusImages& images)
    : m_images(images)
    , m_arrowUp(QStringLiteral(":/Images/Resources/list_header_arrow_up.png"))
    , m_arrowDown(QStringLiteral(":/Images/Resources/list_header_arrow_down.png"))
{
}

// The width is always the whole background's; folded, the height is that of the FoldedPanel
// element.
QSize CCalvexStatusPanel::PictureSize(bool expanded) const
{
    const int height =
        expanded ? m_images.Background().height() : m_images.Element(CCalvexStatusImages::FoldedPanel).height();
    return QSize(m_images.Background().width(), height);
}

// The zero-size check keeps the division safe. Once either ratio passes StretchRatio, both axes
// take their own ratios, so the other axis may shrink. For example, a 400-wide picture in a
// 480-wide window gives sx 1.2; in a 430-wide window (1.075) it stays unscaled. The font is about
// ten elevenths of the reference height, so a reference of 15 at scale 1 gives 13.
CCalvexStatusPanel::Placement CCalvexStatusPanel::Place(const QSize& widget, const QSize& picture,
                                                        int fontReferenceHeight)
{
    Placement placement;
    if (picture.width() > 0 && picture.height() > 0) {
        const double rx = double(widget.width()) / picture.width();
        const double ry = double(widget.height()) / picture.height();
        if (rx > StretchRatio || ry > StretchRatio) {
            placement.stretched = true;
            placement.sx = rx;
            placement.sy = ry;
        }
    }
    // A very flat or narrow window still gets a font that exists.
    placement.fontPixelSize =
        std::max(1, int(fontReferenceHeight * std::min(placement.sx, placement.sy) * 0.9090909090909091));
    return placement;
}

QRect CCalvexStatusPanel::ScaleRect(const QRect& rect, double sx, double sy)
{
    // Corners are scaled and rounded on their own, so the width and height come from the rounded
    // corners rather than being scaled separately.
    return QRect(QPoint(qRound(rect.left() * sx), qRound(rect.top() * sy)),
                 QPoint(qRound(rect.right() * sx), qRound(rect.bottom() * sy)));
}

QString CCalvexStatusPanel::FrequencyText(int kHz)
{
    // Splits kHz into zero-padded MHz and kHz parts. 472200 gives "472.200 MHz", and 1050 gives
    // "001.050 MHz".
    return QStringLiteral("%1.%2 MHz").arg(kHz / 1000, 3, 10, QLatin1Char('0')).arg(kHz % 1000, 3, 10, QLatin1Char('0'));
}

QString CCalvexStatusPanel::BatteryTimeText(const CCalvexChannelInfo& info)
{
    // A KT2P on a lithium-ion pack reports minutes left; a negative count means it is still
    // calibrating.
    if (info.txBatType == LiIonBattery && info.txType == QLatin1String("KT2P")) {
        if (info.txBatMins < 0)
            return Tr("Calibrating");
        const int minutes = info.txBatMins % 60;
        // The minute field always has two digits. 125 gives "2Hrs 05Min", 130 gives "2Hrs 10Min",
        // and 120 gives "2Hrs 00Min" through the trailing "0".
        return QString::asprintf("%dHrs %s%d%sMin", info.txBatMins / 60, minutes >= 1 && minutes <= 9 ? "0" : "",
                                 minutes, minutes == 0 ? "0" : "");
    }
    // Bar count n shows the range from entry n-1 to entry n: 3 bars read "4-5.75Hrs", and 0 or -1
    // is clamped to 1, giving "0-2Hrs".
    static const char* const BatteryHourLevels[] = {"0", "2", "4", "5.75", "7.5", "9.5"};
    // Reports never go past 5 bars; a stray value stays inside the table.
    const int n = std::clamp(info.txBat, 1, 5);
    return Tr("%1-%2Hrs").arg(QLatin1String(BatteryHourLevels[n - 1]), QLatin1String(BatteryHourLevels[n]));
}

void CCalvexStatusPanel::Compose(const QSize& size, const CCalvexChannelInfo& info, const QColor& window)
{
    // The pixmap is only recreated when the size changes. It is filled with the window colour only
    // where it is larger than the background, because the background covers everything else.
    if (m_composed.size() != size)
        m_composed = QPixmap(size);
    const QPixmap& background = m_images.Background();
    if (size.width() > background.width() || size.height() > background.height())
        m_composed.fill(window);

    QPainter painter(&m_composed);
    painter.drawPixmap(0, 0, background);
    const auto light = [&](int id, bool lit) {
        const QRect rect = m_images.Element(id);
        // A light copies the same rectangle from the lit or the unlit picture onto the background.
        painter.drawPixmap(rect, lit ? m_images.Lit() : m_images.Unlit(), rect);
    };
    light(MuteLight, info.mute == 1);
    light(LockLight, info.frontPanelLock == 1);
    light(AntennaALight, info.antenna == 2 || info.antenna == 4);
    light(AntennaBLight, info.antenna == 3 || info.antenna == 4);
    for (int i = 1; i <= 6; ++i) {
        // Segments 1-6 use ids 32-37 and 42-47. An RSSI of 3 lights the first three segments, and
        // -1 leaves them all dark.
        light(RfASegment0 + i, info.rssiA != -1 && info.rssiA >= i);
        light(RfBSegment0 + i, info.rssiB != -1 && info.rssiB >= i);
    }
    for (int j = 0; j < 8; ++j)
        light(AudioLight0 + j, info.audioLevel != -1 && (info.audioLevel & (1 << j)) != 0);
    if (ShowsBatteryBars(info))
        for (int i = 1; i <= 5; ++i)
            light(BatteryBar0 + i, info.txBat >= i);
}

CCalvexStatusPanel::Placement CCalvexStatusPanel::Paint(QWidget* widget, const CCalvexChannelInfo& info,
                                                        bool expanded)
{
    const QSize picture = PictureSize(expanded);
    Placement placement =
        Place(widget->size(), picture, m_images.Element(CCalvexStatusImages::FontReference).height());
    // A window with no area gets its placement back without any drawing, and its arrow rectangle
    // is left unset.
    if (widget->width() <= 0 || widget->height() <= 0)
        return placement;
    // Stretched, only the picture's part of the composition is shown: a
    // large window composes no more than that.
    Compose(placement.stretched ? picture : widget->size(), info, widget->palette().color(QPalette::Window));

    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the picture-sized part of the composition is scaled onto the whole window.
    if (placement.stretched)
        painter.drawPixmap(widget->rect(), m_composed, QRect(QPoint(0, 0), picture));
    else
        painter.drawPixmap(0, 0, m_composed);

    // The scaled arrow rectangle is stored in the placement that Paint returns to its caller.
    placement.arrow = ScaleRect(m_images.Element(Arrow), placement.sx, placement.sy);
    painter.drawPixmap(placement.arrow, expanded ? m_arrowUp : m_arrowDown);

    const QVector<TextItem> texts = Texts(info, expanded, placement);
    const QColor pen = widget->palette().color(QPalette::WindowText);
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        // Large glyphs are drawn as outlines, slowly; the texts change far
        // less often than the meters, so they are kept as a layer.
        UpdateTextLayer(texts, pen, placement.fontPixelSize, widget->size());
        painter.drawImage(0, 0, m_textLayer);
    } else {
        // Printers and other vector devices get the texts themselves.
        DrawTexts(painter, texts, pen, placement.fontPixelSize);
    }

    if (widget->hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(widget);
        option.rect = widget->rect();
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
    }
    return placement;
}

void CCalvexStatusPanel::UpdateTextLayer(const QVector<TextItem>& texts, const QColor& pen, int pixelSize,
                                         const QSize& size)
{
    // A change of size, pen, pixel size or text count redraws the whole layer. An identical list
    // of texts leaves the layer as it is.
    const bool whole = m_textLayer.size() != size || pen != m_layerPen || pixelSize != m_nLayerPixelSize ||
                       texts.size() != m_layerTexts.size();
    if (!whole && texts == m_layerTexts)
        return;
    // A new image starts with undefined pixels. The size change also makes the redraw whole, so
    // the image is filled transparent below.
    if (m_textLayer.size() != size)
        m_textLayer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (whole)
        m_textLayer.fill(Qt::transparent);

    QPainter layer(&m_textLayer);
    layer.setRenderHint(QPainter::Antialiasing);
    QVector<TextItem> redrawn = texts;
    if (!whole) {
        // Only the changed texts' places are cleared; texts there are drawn
        // again inside them alone, so no edge is drawn twice.
        QRegion changed;
        for (int i = 0; i < texts.size(); ++i)
            if (texts.at(i) != m_layerTexts.at(i))
                changed |= QRegion(m_layerTexts.at(i).rect) | QRegion(texts.at(i).rect);
        // Clear mode is needed because filling with transparent under SourceOver would leave the
        // old pixels in place.
        layer.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const QRect& rect : changed)
            layer.fillRect(rect, Qt::transparent);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setClipRegion(changed);
        // Texts are compared by position in the list, which works because Texts builds them in a
        // fixed order.
        redrawn.erase(std::remove_if(redrawn.begin(), redrawn.end(),
                                     [&changed](const TextItem& item) { return !changed.intersects(item.rect); }),
                      redrawn.end());
    }
    DrawTexts(layer, redrawn, pen, pixelSize);
    m_layerTexts = texts;
    m_layerPen = pen;
    m_nLayerPixelSize = pixelSize;
}

// The channel name and the band limit add items only when present, so a change in either alters
// the count and makes the next layer update whole. The folded view returns after the battery item;
// expanded, the settings follow.
QVector<CCalvexStatusPanel::TextItem> CCalvexStatusPanel::Texts(const CCalvexChannelInfo& info, bool expanded,
                                                                 const Placement& placement) const
{
    QVector<TextItem> items;
    const auto scaled = [&](const QRect& rect) { return ScaleRect(rect, placement.sx, placement.sy); };
    const auto text = [&](int id, int flags, const QString& value) {
        items.append({scaled(m_images.Element(id)), flags, TextItem::Plain, value});
    };

    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    text(21, centred, Tr("A"));
    text(22, centred, Tr("B"));
    text(144, centred, info.txType);
    text(8, centred, Tr("Grp"));
    text(11, centred, info.group);
    text(9, centred, Tr("Ch"));
    text(12, centred, info.channelNumber);
    if (!info.channelName.isEmpty()) {
        text(10, centred, Tr("TV"));
        text(13, centred, info.channelName);
    }
    text(14, centred, FrequencyText(info.frequency));
    text(15, centred, info.band);
    if (info.bandLimitState == 2)
        text(16, centred, Tr("Limited"));
    text(19, centred, Tr("RF"));
    text(20, centred, Tr("Aud"));

    // The battery: unknown, on external power, or the time left.
    const QRect first = m_images.Element(BatteryBar0 + 1);
    const QRect span(first.topLeft(), QPoint(m_images.Element(BatteryBar0 + 5).right(), first.bottom()));
    // An unknown charge without external power shows "?" across the bar span. On external power in
    // its lit phase, the span shows "Ext Pwr". Otherwise the bold time text goes in its own
    // element.
    if (info.txBat == -1 && info.txExtDc != 1)
        items.append({scaled(span), centred, TextItem::Plain, QStringLiteral("?")});
    else if (info.txExtDc == 1 && info.txExtDcPhase)
        items.append({scaled(span), centred, TextItem::Narrow, QStringLiteral("Ext Pwr")});
    else
        items.append({scaled(m_images.Element(BatteryText)), Qt::AlignLeft | Qt::AlignVCenter, TextItem::Bold,
                      BatteryTimeText(info)});

    if (!expanded)
        return items;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    // As the panel always had it: right and centred at once, no vertical flag.
    const int rightCentred = Qt::AlignRight | Qt::AlignHCenter;
    text(128, left, Tr("Receiver Settings:"));
    text(129, right, Tr("Squelch:"));
    // An Unset squelch or gain leaves its value blank rather than printing the marker number.
    text(130, right, info.squelch == Unset ? QString() : QString::number(info.squelch));
    text(131, right, Tr("Lock:"));
    text(132, right, OnOff(info.frontPanelLock));
    text(133, left, Tr("Transmitter Settings:"));
    text(134, right, Tr("Gain:"));
    text(135, right, info.txGain == Unset ? QString() : SignedDb(info.txGain));
    text(136, right, Tr("Sensitivity:"));
    text(137, rightCentred, TrimText(info.txTrim));
    text(138, rightCentred, Tr("Power:"));
    text(139, rightCentred, PowerText(info.txPower));
    text(140, rightCentred, Tr("Locks:"));
    text(141, rightCentred, TransmitterLockText(info.txLock));
    text(142, right, Tr("Battery Type:"));
    text(143, right, BatteryTypeText(info.txBatType));
    return items;
}

// All three fonts share one pixel size; the bold font is the plain font with bold weight.
void CCalvexStatusPanel::DrawTexts(QPainter& painter, const QVector<TextItem>& texts, const QColor& pen,
                                   int pixelSize)
{
    QFont plain(QStringLiteral("Arial"));
    plain.setPixelSize(pixelSize);
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(pixelSize);
    QFont bold = plain;
    bold.setWeight(QFont::Bold);
    painter.setPen(pen);
    for (const TextItem& item : texts) {
        painter.setFont(item.style == TextItem::Narrow ? narrow : item.style == TextItem::Bold ? bold : plain);
        painter.drawText(item.rect, item.flags, item.text);
    }
}
