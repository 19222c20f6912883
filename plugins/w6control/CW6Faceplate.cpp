/*
 * Loads the receiver faceplate skin once and draws it at any size. CW6Faceplate is a process-wide
 * instance made by Acquire and destroyed by Free: it reads the element layout from the background
 * image, loads the background, lit and unlit pictures with fixed key colours replaced by palette
 * colours, and stamps each load with a new generation. CW6FaceplatePainter builds two layers at
 * the widget's size, one with every indicator unlit and one with every indicator lit, both
 * carrying the fixed labels. It rebuilds them when the size, palette or generation changes. Paint
 * draws the unlit layer, copies lit indicators over from the lit layer, then writes the channel's
 * text.
 */
#include "CW6Faceplate.h"

#include "IW6Channel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

// The skins live in the plug-in's static library.
static void InitW6Resources()
{
    // Qt's resource initialisation macro cannot be used inside a namespace, so it is wrapped in a
    // function outside the anonymous one.
    Q_INIT_RESOURCE(W6Control);
}

namespace
{
const QString BackFile = QStringLiteral(":/Images/Resources/W6_BACK.png");
const QString LitFile = QStringLiteral(":/Images/Resources/W6_cont_on.png");
const QString UnlitFile = QStringLiteral(":/Images/Resources/W6_cont_off.png");
// Up to this much larger than the background the faceplate is drawn unscaled.
constexpr double StretchThreshold = 1.1;
// Multiplies the scaled text element height to give the font's pixel size.
constexpr double TextScale = 0.9090909;

std::unique_ptr<CW6Faceplate>& Shared()
{
    // Lives until Free resets it or the program ends.
    static std::unique_ptr<CW6Faceplate> faceplate;
    return faceplate;
}

int Generations()
{
    // Each call returns the next number counting up from 1, so each load gets a number no earlier
    // load had.
    static int generation = 0;
    return ++generation;
}

// The elements copied from the lit or the unlit picture.
QList<int> Indicators()
{
    // The order is lockout, both antennas, the battery segments, the RF segments alternating A and
    // B, then the audio segments.
    QList<int> ids{CW6Faceplate::Lockout, CW6Faceplate::AntennaA, CW6Faceplate::AntennaB};
    for (int k = 0; k < CW6Faceplate::BatterySegments; ++k)
        ids.append(CW6Faceplate::Battery1 + k);
    for (int i = 0; i < CW6Faceplate::RfSegments; ++i)
        ids << CW6Faceplate::RfA + i << CW6Faceplate::RfB + i;
    for (int j = 0; j < CW6Faceplate::AudioSegments; ++j)
        ids.append(CW6Faceplate::Audio + j);
    return ids;
}

const QList<int>& IndicatorIds()
{
    // Built on first use and kept for the life of the program.
    static const QList<int> ids = Indicators();
    return ids;
}

// Half away from zero.
int RoundAway(double value)
{
    // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}
}

// ------------------------------------------------------------ CW6Faceplate

const CW6Faceplate* CW6Faceplate::Acquire()
{
    std::unique_ptr<CW6Faceplate>& shared = Shared();
    // Loaded lazily; a failed load returns null and leaves nothing shared, so the next call tries
    // again.
    if (!shared) {
        std::unique_ptr<CW6Faceplate> faceplate(new CW6Faceplate);
        if (!faceplate->Load())
            return nullptr;
        shared = std::move(faceplate);
    }
    return shared.get();
}

void CW6Faceplate::Free()
{
    // Pointers returned by Acquire are invalid after this; the next Acquire reloads with a new
    // generation.
    Shared().reset();
}

bool CW6Faceplate::IsLoaded()
{
    return Shared() != nullptr;
}

bool CW6Faceplate::Load()
{
    InitW6Resources();
    // The layout is read before recolouring: its key colours are among those replaced.
    if (!m_layout.Load(QImage(BackFile)))
        return false;
    const QPalette palette = QApplication::palette();
    const QRgb text = palette.color(QPalette::WindowText).rgba();
    const QRgb window = palette.color(QPalette::Window).rgba();
    // Black becomes the window text colour and seven other key colours become the window colour,
    // so the skin follows the application palette.
    QMap<QRgb, QRgb> colours{{0xFF000000, text}};
    for (QRgb key : {0xFFC0C0C0u, 0xFF808080u, 0xFFFFFFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFFFF00u})
        colours.insert(key, window);
    m_background = LoadRecoloredPixmap(BackFile, colours);
    m_lit = LoadRecoloredPixmap(LitFile, colours);
    m_unlit = LoadRecoloredPixmap(UnlitFile, colours);
    // Set even when a pixmap failed to load, but Acquire then discards the faceplate.
    m_nGeneration = Generations();
    return !m_background.isNull() && !m_lit.isNull() && !m_unlit.isNull();
}

// ------------------------------------------------------------ CW6FaceplatePainter

bool CW6FaceplatePainter::IsStretched(const QSize& background, const QSize& size, double* sx, double* sy)
{
    // More than 10% larger in either dimension counts as stretched, with separate factors: a 200 x
    // 100 background at 215 x 100 stays at 1.0, while 230 x 100 gives 1.15 and 1.0. An empty
    // background is never stretched, which avoids dividing by zero.
    const bool stretched = !background.isEmpty() && (size.width() > StretchThreshold * background.width() ||
                                                     size.height() > StretchThreshold * background.height());
    *sx = stretched ? double(size.width()) / background.width() : 1.0;
    *sy = stretched ? double(size.height()) / background.height() : 1.0;
    return stretched;
}

// The text element's height times the smaller factor times TextScale, truncated: an unscaled
// height of 20 gives 18.
int CW6FaceplatePainter::TextPixelSize(const BitmapLayout& layout, double sx, double sy)
{
    // A pixel size below 1 is refused by QFont.
    return std::max(1, int(layout.GetRect(CW6Faceplate::TextHeight, 0).height() * std::min(sx, sy) * TextScale));
}

QRect CW6FaceplatePainter::TextRect(const QRect& element, double sx, double sy)
{
    // Each corner is scaled and rounded on its own: a left of 3 and a right of 6 at a factor of
    // 1.5 give 5 and 9.
    return QRect(QPoint(RoundAway(element.left() * sx), RoundAway(element.top() * sy)),
                 QPoint(RoundAway(element.right() * sx), RoundAway(element.bottom() * sy)));
}

void CW6FaceplatePainter::Paint(QPainter* painter, const QSize& size, const QPalette& palette,
                                const CW6ChannelInfo& info, const QString& groupText)
{
    const CW6Faceplate* faceplate = CW6Faceplate::Acquire();
    // With no faceplate or an empty size nothing is drawn.
    if (!faceplate || size.isEmpty())
        return;
    // The cached layers are reused until the size, the palette's cache key or the faceplate
    // generation changes.
    if (size != m_size || palette.cacheKey() != m_nPaletteKey || faceplate->Generation() != m_nGeneration)
        MakeLayers(*faceplate, size, palette);

    // Every indicator starts unlit; lit ones are then copied over from the lit layer.
    painter->drawPixmap(0, 0, m_unlitLayer);
    for (int id : IndicatorIds()) {
        if (!IsLit(id, info))
            continue;
        const QRect element = m_pLayout->GetRect(id, 0);
        // Rounded outwards: the pixels around an indicator are the same in both layers.
        const QRect target =
            QRectF(element.left() * m_sx, element.top() * m_sy, element.width() * m_sx, element.height() * m_sy)
                .toAlignedRect();
        // Both layers have the same size, so one rectangle serves as both source and target.
        painter->drawPixmap(target, m_litLayer, target);
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(m_nTextPixelSize);
    painter->setFont(font);
    painter->setPen(palette.color(QPalette::WindowText));
    DrawText(painter, CW6Faceplate::GroupText, groupText);
    DrawText(painter, CW6Faceplate::ChannelNumber, info.m_strChannelNumber);
    // The channel name and its label appear only when there is a name.
    if (!info.m_strChannelName.isEmpty()) {
        DrawText(painter, CW6Faceplate::ChannelNameLabel, QCoreApplication::translate("CW6Tool", "TV"));
        DrawText(painter, CW6Faceplate::ChannelName, info.m_strChannelName);
    }
    // The frequency is shown with three decimals, so 512.5 becomes 512.500 MHz.
    DrawText(painter, CW6Faceplate::Frequency,
             QStringLiteral("%1 MHz").arg(double(info.m_fFrequency), 0, 'f', 3));
    DrawText(painter, CW6Faceplate::BandName, info.m_strBandName);
    // A battery reading of -1 leaves every battery segment unlit and writes ? centred over the
    // span from the first segment to the last.
    if (info.m_meters[CW6ChannelInfo::MeterBattery] == -1) {
        const QRect first = m_pLayout->GetRect(CW6Faceplate::Battery1, 0);
        const QRect last = m_pLayout->GetRect(CW6Faceplate::Battery1 + CW6Faceplate::BatterySegments - 1, 0);
        const QRect battery(first.topLeft(), QPoint(last.right(), first.bottom()));
        painter->drawText(TextRect(battery, m_sx, m_sy), Qt::AlignCenter, QStringLiteral("?"));
    }
}

bool CW6FaceplatePainter::IsLit(int element, const CW6ChannelInfo& info) const
{
    // Battery segment k, counted from 0, lights when the reading is at least k + 1. RF and audio
    // segment i lights when i is below its meter, so a meter of 3 lights segments 0 to 2. Antennas
    // light when their meter is above 0.
    const int* meters = info.m_meters;
    if (element == CW6Faceplate::Lockout)
        return info.m_bLocked;
    if (element == CW6Faceplate::AntennaA)
        return meters[CW6ChannelInfo::MeterAntennaA] > 0;
    if (element == CW6Faceplate::AntennaB)
        return meters[CW6ChannelInfo::MeterAntennaB] > 0;
    if (element >= CW6Faceplate::Battery1 && element < CW6Faceplate::Battery1 + CW6Faceplate::BatterySegments) {
        const int battery = meters[CW6ChannelInfo::MeterBattery];
        return battery != -1 && battery >= element - CW6Faceplate::Battery1 + 1;
    }
    if (element >= CW6Faceplate::RfA && element < CW6Faceplate::RfA + CW6Faceplate::RfSegments)
        return element - CW6Faceplate::RfA < meters[CW6ChannelInfo::MeterRfA];
    if (element >= CW6Faceplate::RfB && element < CW6Faceplate::RfB + CW6Faceplate::RfSegments)
        return element - CW6Faceplate::RfB < meters[CW6ChannelInfo::MeterRfB];
    if (element >= CW6Faceplate::Audio && element < CW6Faceplate::Audio + CW6Faceplate::AudioSegments)
        return element - CW6Faceplate::Audio < meters[CW6ChannelInfo::MeterAudio];
    return false;
}

void CW6FaceplatePainter::MakeLayers(const CW6Faceplate& faceplate, const QSize& size, const QPalette& palette)
{
    // Points into the shared faceplate, so it stays valid only until Free.
    m_pLayout = &faceplate.Layout();
    // The scale factors and text size are set before the layers, which use them; the cache keys
    // are stored last.
    m_bStretched = IsStretched(faceplate.Background().size(), size, &m_sx, &m_sy);
    m_nTextPixelSize = TextPixelSize(*m_pLayout, m_sx, m_sy);
    m_unlitLayer = MakeLayer(faceplate, faceplate.Unlit(), size, palette);
    m_litLayer = MakeLayer(faceplate, faceplate.Lit(), size, palette);
    m_size = size;
    m_nPaletteKey = palette.cacheKey();
    m_nGeneration = faceplate.Generation();
}

QPixmap CW6FaceplatePainter::MakeLayer(const CW6Faceplate& faceplate, const QPixmap& lights, const QSize& size,
                                       const QPalette& palette)
{
    // Starts from the background and paints every indicator from the given picture, so the two
    // layers differ only in the indicator areas.
    QPixmap composed = faceplate.Background();
    {
        QPainter painter(&composed);
        for (int id : IndicatorIds()) {
            const QRect element = m_pLayout->GetRect(id, 0);
            painter.drawPixmap(element, lights, element);
        }
    }
    // Filled with the window colour, which shows wherever an unscaled background does not cover
    // the widget.
    QPixmap layer(size);
    layer.fill(palette.color(QPalette::Window));
    QPainter painter(&layer);
    if (m_bStretched)
        painter.drawPixmap(QRect(QPoint(0, 0), size), composed);
    else
        painter.drawPixmap(0, 0, composed);

    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(m_nTextPixelSize);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::WindowText));
    // Fixed labels baked into both layers; QT_TRANSLATE_NOOP only marks them, and translate looks
    // them up under CW6Tool when they are drawn.
    const struct {
        int id;
        const char* text;
    } labels[] = {{CW6Faceplate::AntennaALabel, QT_TRANSLATE_NOOP("CW6Tool", "A")},
                  {CW6Faceplate::AntennaBLabel, QT_TRANSLATE_NOOP("CW6Tool", "B")},
                  {CW6Faceplate::GroupLabel, QT_TRANSLATE_NOOP("CW6Tool", "Grp")},
                  {CW6Faceplate::ChannelLabel, QT_TRANSLATE_NOOP("CW6Tool", "Ch")},
                  {CW6Faceplate::RfLabel, QT_TRANSLATE_NOOP("CW6Tool", "RF")},
                  {CW6Faceplate::AudioLabel, QT_TRANSLATE_NOOP("CW6Tool", "Aud")}};
    for (const auto& label : labels)
        DrawText(&painter, label.id, QCoreApplication::translate("CW6Tool", label.text));
    return layer;
}

void CW6FaceplatePainter::DrawText(QPainter* painter, int element, const QString& text) const
{
    // Centred in the element's rectangle scaled to the widget.
    painter->drawText(TextRect(m_pLayout->GetRect(element, 0), m_sx, m_sy), Qt::AlignCenter, text);
}
