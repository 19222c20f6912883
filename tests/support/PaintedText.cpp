/*
 * A paint device whose engine drops every drawing call except text, and keeps each text item with
 * its place and pen colour so a test can read what was painted. PaintedText owns the engine and
 * gives it to QPainter through paintEngine(). Texts and Strings read the engine's list, and Clear
 * empties it. metric reports the given size at a fixed 96 dpi and a pixel ratio of 1, so font
 * metrics and layout do not depend on the machine's screen.
 */
#include "PaintedText.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <climits>

class PaintedText::Engine : public QPaintEngine
{
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        // Without a painter the colour is an invalid QColor and the position stays as given.
        const QColor color = painter() ? painter()->pen().color() : QColor();
        // Mapping through the painter's transform gives device coordinates, so text drawn at (5,
        // 10) after translate(0, 40) is recorded at (5, 50).
        const QPointF place = painter() ? painter()->transform().map(position) : position;
        m_texts.append({item.text(), place, color});
    }
    // Nothing else is kept.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    // Kept in painting order and across begin/end; only Clear empties it.
    QList<PaintedText::Text> m_texts;
};

PaintedText::PaintedText(const QSize& size)
    : m_engine(std::make_unique<Engine>())
    , m_size(size)
{
}

PaintedText::~PaintedText() = default;

QPaintEngine* PaintedText::paintEngine() const
{
    return m_engine.get();
}

const QList<PaintedText::Text>& PaintedText::Texts() const
{
    return m_engine->m_texts;
}

QStringList PaintedText::Strings() const
{
    QStringList strings;
    for (const Text& text : m_engine->m_texts)
        strings.append(text.text);
    return strings;
}

void PaintedText::Clear()
{
    m_engine->m_texts.clear();
}

int PaintedText::metric(PaintDeviceMetric metric) const
{
    constexpr int Dpi = 96;
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres from pixels at 96 dpi (25.4 mm an inch), in integer arithmetic: the default
        // width 800 gives 203200 / 960 = 211.
        return m_size.width() * 254 / (10 * Dpi);
    case PdmHeightMM:
        return m_size.height() * 254 / (10 * Dpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return Dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        // Any metric not listed here is left to QPaintDevice.
        return QPaintDevice::metric(metric);
    }
}
