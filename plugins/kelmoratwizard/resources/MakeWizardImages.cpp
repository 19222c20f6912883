// Draws the coordination plug-in's pictures as PNGs into the folder given on
// the command line: the Devices menu and tool-bar icon, and the coordination
// wizard's logo, watermark, background and banner. Run it again after a
// change:
//   cmake --build build --target make_kelmoratwizard_images
//   QT_QPA_PLATFORM=offscreen build/bin/make_kelmoratwizard_images plugins/kelmoratwizard/resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace
{
const QColor Ink(30, 80, 170);
const QColor Frame(70, 90, 130);

// 44 x 44, the largest a tool button shows: three carriers on a spectrum
// axis, spaced apart, with a tick for "compatible".
QImage CompatibilityIcon()
{
    QImage image(44, 44, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient back(0, 2, 0, 42);
    back.setColorAt(0, QColor(250, 252, 255));
    back.setColorAt(1, QColor(210, 222, 240));
    p.setPen(QPen(Frame, 1.5));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(2.5, 4.5, 39, 33), 4, 4);

    p.setPen(QPen(Frame, 1.2));
    p.drawLine(QPointF(6, 32.5), QPointF(38, 32.5));
    const double carriers[] = {11, 20, 33};
    const double heights[] = {18, 22, 15};
    for (int i = 0; i < 3; ++i) {
        QPainterPath peak;
        peak.moveTo(carriers[i] - 4, 32);
        peak.quadTo(carriers[i], 32 - 2 * heights[i], carriers[i] + 4, 32);
        p.setPen(QPen(Ink, 1.6));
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
    return image;
}

// Carriers of different heights along a baseline, the spectrum motif of the wizard.
void DrawCarriers(QPainter& p, const QRectF& area, int count, const QColor& fill)
{
    p.setPen(QPen(Frame, 1.0));
    p.drawLine(QPointF(area.left(), area.bottom()), QPointF(area.right(), area.bottom()));
    for (int i = 0; i < count; ++i) {
        const double x = area.left() + area.width() * (i + 0.5) / count;
        const double height = area.height() * (0.45 + 0.5 * ((i * 37) % 11) / 10.0);
        const double half = area.width() / count * 0.35;
        QPainterPath peak;
        peak.moveTo(x - half, area.bottom());
        peak.quadTo(x, area.bottom() - 2 * height, x + half, area.bottom());
        p.setPen(QPen(Ink, 1.2));
        p.setBrush(fill);
        p.drawPath(peak);
    }
}

// 48 x 48, top right of every page header.
QImage Logo()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Frame, 1.5));
    p.setBrush(QColor(240, 245, 252));
    p.drawEllipse(QRectF(2.5, 2.5, 43, 43));
    DrawCarriers(p, QRectF(10, 14, 28, 20), 3, QColor(70, 130, 220, 160));
    p.end();
    return image;
}

// 164 x 480, beside every page, as tall as the wizard's page area: a tall
// gradient with the motif.
QImage Watermark()
{
    QImage image(164, 480, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 480);
    back.setColorAt(0, QColor(40, 70, 130));
    back.setColorAt(1, QColor(150, 182, 228));
    p.fillRect(image.rect(), back);
    DrawCarriers(p, QRectF(14, 330, 136, 80), 5, QColor(255, 255, 255, 120));
    p.end();
    return image;
}

// 164 x 314, behind the pages in styles that draw one: a light, quiet gradient.
QImage Background()
{
    QImage image(164, 314, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 164, 314);
    back.setColorAt(0, QColor(248, 250, 254));
    back.setColorAt(1, QColor(215, 226, 242));
    p.fillRect(image.rect(), back);
    p.setOpacity(0.35);
    DrawCarriers(p, QRectF(10, 240, 144, 50), 6, QColor(120, 150, 200));
    p.end();
    return image;
}

// 1000 x 84, the header band behind the page title and up to three lines of
// subtitle. QWizard makes a wizard with a banner exactly as wide and its
// header as high as the banner (when the pages fit), so this width is the
// coordination wizard's: room for pages about 800 pixels wide beside the
// watermark, which the system synthesis selection's list with its boxes
// beside the inputs needs.
QImage Banner()
{
    QImage image(1000, 84, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 1000, 0);
    back.setColorAt(0, QColor(255, 255, 255));
    back.setColorAt(0.3, QColor(225, 234, 248));
    back.setColorAt(1, QColor(205, 220, 242));
    p.fillRect(image.rect(), back);
    p.setOpacity(0.2);
    DrawCarriers(p, QRectF(700, 28, 200, 50), 10, QColor(120, 150, 200));
    p.end();
    return image;
}
}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const struct
    {
        const char* name;
        QImage image;
    } pictures[] = {{"bitmap_compatibility.png", CompatibilityIcon()},
                    {"logo.png", Logo()},
                    {"watermark.png", Watermark()},
                    {"background.png", Background()},
                    {"banner.png", Banner()}};
    for (const auto& picture : pictures) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(picture.name);
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
