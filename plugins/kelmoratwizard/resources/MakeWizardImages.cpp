// Draws the coordination plug-in's picture (the Devices menu and tool-bar
// icon) as a PNG into the folder given on the command line. Run it again
// after a change:
//   cmake --build build --target make_kelmoratwizard_images
//   QT_QPA_PLATFORM=offscreen build/bin/make_kelmoratwizard_images plugins/kelmoratwizard/resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // 44 x 44, the largest a tool button shows: three carriers on a spectrum
    // axis, spaced apart, with a tick for "compatible".
    QImage image(44, 44, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient back(0, 2, 0, 42);
    back.setColorAt(0, QColor(250, 252, 255));
    back.setColorAt(1, QColor(210, 222, 240));
    p.setPen(QPen(QColor(70, 90, 130), 1.5));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(2.5, 4.5, 39, 33), 4, 4);

    p.setPen(QPen(QColor(70, 90, 130), 1.2));
    p.drawLine(QPointF(6, 32.5), QPointF(38, 32.5));
    const double carriers[] = {11, 20, 33};
    const double heights[] = {18, 22, 15};
    for (int i = 0; i < 3; ++i) {
        QPainterPath peak;
        peak.moveTo(carriers[i] - 4, 32);
        peak.quadTo(carriers[i], 32 - 2 * heights[i], carriers[i] + 4, 32);
        p.setPen(QPen(QColor(30, 80, 170), 1.6));
        p.setBrush(QColor(70, 130, 220, 150));
        p.drawPath(peak);
    }

    p.setPen(QPen(QColor(20, 140, 50), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(24, 36);
    tick.lineTo(30, 41);
    tick.lineTo(41, 27);
    p.drawPath(tick);
    p.end();

    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bitmap_compatibility.png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
