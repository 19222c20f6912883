#pragma once

#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// A paint device that draws nothing and records the texts painted on it, with
// their place and pen colour, so that a test can read what a painting routine
// wrote (a Device Manager row, a legend) without reading pixels.
class PaintedText : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        // The baseline start, in device coordinates.
        QPointF position;
        QColor color;
    };

    explicit PaintedText(const QSize& size = QSize(800, 100));
    ~PaintedText() override;

    QPaintEngine* paintEngine() const override;
    const QList<Text>& Texts() const;
    QStringList Strings() const;
    void Clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
    QSize m_size;
};
