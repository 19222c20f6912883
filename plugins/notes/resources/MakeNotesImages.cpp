// Draws the Notes Manager's button pictures (new.png, edit.png, print.png,
// delete.png) into the folder given on the command line. Run it again after a
// change:
//   cmake --build build --target make_notes_images
//   QT_QPA_PLATFORM=offscreen build/bin/make_notes_images plugins/notes/resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// Every picture is a square of this many pixels, and the drawing functions below use fixed
// coordinates that fit inside it.
constexpr int Size = 32;
// Set by main before any Save call; Save joins it to the file name with a '/'.
QString g_folder;

// Paints one picture onto a fully transparent ARGB image with antialiasing and writes it as PNG;
// on a failed write it prints the path to stderr and returns false.
bool Save(const std::function<void(QPainter&)>& paint, const QString& name)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Ends the painter before the image is written, so all painting is finished on it.
    painter.end();
    const QString path = g_folder + QLatin1Char('/') + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A sheet of paper with a folded corner and a few ruled lines.
void Sheet(QPainter& p, const QRectF& r)
{
    // The folded corner is a third of the sheet's width: for NewNote's sheet (4.5, 2.5, 18 by 24)
    // that is 6, so the outline runs from (4.5, 2.5) to (16.5, 2.5), then down to (22.5, 8.5).
    const double fold = r.width() / 3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    // The paper gradient runs vertically over the sheet's own height, from white at the top to a
    // light grey-blue at the bottom.
    QLinearGradient paper(0, r.top(), 0, r.bottom());
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(226, 230, 238));
    p.setPen(QPen(QColor(90, 100, 120), 1.2));
    p.setBrush(paper);
    p.drawPath(sheet);
    // The triangle is drawn over the sheet with the same outline pen and a darker fill, so the
    // corner reads as turned over.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(200, 208, 222));
    p.drawPath(corner);
    p.setPen(QPen(QColor(150, 165, 190), 1.0));
    // Ruled lines start 4 below the fold and repeat every 4 while staying more than 3 above the
    // bottom: for NewNote's sheet they fall at 12.5, 16.5 and 20.5, since 24.5 is past the 23.5
    // limit.
    for (double y = r.top() + fold + 4; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void NewNote(QPainter& p)
{
    Sheet(p, QRectF(4.5, 2.5, 18, 24));
    // A star: something new.
    QPainterPath star;
    // Ten points 36 degrees apart alternate between radius 7.5 (even i) and 3.2 (odd i) around
    // (23, 22), starting straight up, which gives a five-pointed star whose top tip is at (23,
    // 14.5).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.2 : 7.5;
        const double a = M_PI / 5 * i - M_PI / 2;
        const QPointF point(23 + r * std::cos(a), 22 + r * std::sin(a));
        // The first point starts the path and the rest extend it.
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(170, 110, 0), 1.0));
    p.setBrush(QColor(255, 205, 40));
    p.drawPath(star);
}

void EditNote(QPainter& p)
{
    Sheet(p, QRectF(3.5, 2.5, 18, 24));
    // A pencil across the sheet.
    p.save();
    // The pencil is drawn in its own frame around (20, 16) and turned 45 degrees clockwise; its
    // tip at local (0, 11) lands near (12.2, 23.8), at the lower left of the sheet.
    p.translate(20, 16);
    p.rotate(45);
    p.setPen(QPen(QColor(80, 60, 20), 1.0));
    p.setBrush(QColor(240, 180, 40));
    p.drawRect(QRectF(-3, -11, 6, 16));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(-3, -14, 6, 3));
    QPainterPath tip;
    tip.moveTo(-3, 5);
    tip.lineTo(3, 5);
    tip.lineTo(0, 11);
    tip.closeSubpath();
    p.setBrush(QColor(235, 210, 170));
    p.drawPath(tip);
    p.restore();
}

void PrintNote(QPainter& p)
{
    // Paper going in at the top, the printer body, a printed sheet below.
    p.setPen(QPen(QColor(90, 100, 120), 1.0));
    p.setBrush(Qt::white);
    // Rectangles sit on half-pixel coordinates, so a 1-pixel outline covers whole pixels instead
    // of blurring over two.
    p.drawRect(QRectF(9.5, 3.5, 13, 9));
    QLinearGradient body(0, 11, 0, 24);
    body.setColorAt(0, QColor(190, 196, 206));
    body.setColorAt(1, QColor(120, 128, 142));
    p.setPen(QPen(QColor(60, 66, 80), 1.2));
    p.setBrush(body);
    // The body is drawn after the incoming paper, so it covers that sheet's lower edge (the paper
    // ends at 12.5, the body starts at 11.5).
    p.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 210, 90));
    // The pen was cleared, so the status light is a green dot with no outline.
    p.drawEllipse(QPointF(24, 15.5), 1.4, 1.4);
    p.setPen(QPen(QColor(90, 100, 120), 1.0));
    p.setBrush(Qt::white);
    // The printed sheet is drawn last, over the bottom of the body (the body ends at 23.5, the
    // sheet spans 19.5 to 29.5).
    p.drawRect(QRectF(8.5, 19.5, 15, 10));
    p.setPen(QPen(QColor(150, 165, 190), 1.0));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
}

void DeleteNote(QPainter& p)
{
    // A red cross.
    p.setPen(QPen(QColor(120, 10, 10), 7.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
    p.setPen(QPen(QColor(225, 40, 35), 5.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}
}

int main(int argc, char** argv)
{
    // The application object exists before any painting starts.
    QGuiApplication application(argc, argv);
    // Exactly one argument, the output folder, is accepted; a wrong count exits with 2, and a
    // failed write exits with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_notes_images <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first failed save, so the pictures after it are not written.
    const bool ok = Save(NewNote, QStringLiteral("new.png")) && Save(EditNote, QStringLiteral("edit.png"))
                    && Save(PrintNote, QStringLiteral("print.png")) && Save(DeleteNote, QStringLiteral("delete.png"));
    return ok ? 0 : 1;
}
