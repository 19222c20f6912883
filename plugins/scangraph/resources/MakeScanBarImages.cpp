// Draws the scan bar's button pictures and the plot kinds' tool-bar icon as PNGs into the folder given on the
// command line. Run it again after a change:
//   cmake --build build --target make_scanbar_images
//   QT_QPA_PLATFORM=offscreen build/bin/make_scanbar_images plugins/scangraph/resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <iterator>

namespace
{
// Every picture is a square of this many pixels; all coordinates below are laid out for it.
constexpr int Size = 16;
// Shared edge colour of the magnifiers, the print button and the plot icon.
const QColor Outline(60, 60, 70);

// Draws into a transparent ARGB image with antialiasing and saves it as the named file in the
// folder; Qt picks the format from the .png suffix. Returns false if the save fails, so main can
// draw the rest and report failure at the end.
bool Draw(const QDir& folder, const char* name, const std::function<void(QPainter&)>& paint)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image.save(folder.filePath(QString::fromLatin1(name)));
}

// A lens centred at (6, 6) with a handle to its lower right and a horizontal bar; with plus, a
// vertical bar crosses it, making zoom in instead of zoom out.
void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(QColor(235, 245, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    // A thicker pen with round caps makes the handle.
    p.setPen(QPen(Outline, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(Outline, 1.5));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}
}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The folder is not created here, so it must already exist for the saves to succeed.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Each Draw runs before the && with ok, so a failed save does not skip the images after it.
    bool ok = true;
    ok = Draw(folder, "start_button.png", [](QPainter& p) {
        // A green play triangle pointing right.
        QPainterPath play;
        play.moveTo(4, 2.5);
        play.lineTo(13.5, 8);
        play.lineTo(4, 13.5);
        play.closeSubpath();
        p.setPen(QPen(QColor(20, 100, 30), 1));
        p.setBrush(QColor(60, 180, 70));
        p.drawPath(play);
    }) && ok;
    ok = Draw(folder, "stop_button.png", [](QPainter& p) {
        p.setPen(QPen(QColor(130, 20, 20), 1));
        p.setBrush(QColor(210, 50, 40));
        // A red square with rounded corners.
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
    }) && ok;
    ok = Draw(folder, "load_button.png", [](QPainter& p) {
        // A folder: the body with a small tab above it.
        p.setPen(QPen(QColor(130, 95, 20), 1));
        p.setBrush(QColor(240, 200, 90));
        // Edges at .5 put 1-pixel pens on pixel centres, which keeps them sharp under
        // antialiasing.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.setBrush(QColor(250, 220, 120));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    }) && ok;
    ok = Draw(folder, "print_button.png", [](QPainter& p) {
        // A printer: paper going in above, the body, and paper coming out in front.
        p.setPen(QPen(Outline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 175, 185));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    }) && ok;
    ok = Draw(folder, "save_button.png", [](QPainter& p) {
        // A blue square with a white shutter at the top and a grey label at the bottom.
        p.setPen(QPen(QColor(30, 50, 110), 1));
        p.setBrush(QColor(70, 100, 190));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 205, 215));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    }) && ok;
    ok = Draw(folder, "zoom_in_button.png", [](QPainter& p) { Magnifier(p, true); }) && ok;
    ok = Draw(folder, "zoom_out_button.png", [](QPainter& p) { Magnifier(p, false); }) && ok;
    // A spectrum trace on a dark screen: the Frequency and Waterfall Plot entries.
    ok = Draw(folder, "bitmap_freq.png", [](QPainter& p) {
        p.setPen(QPen(Outline, 1));
        p.setBrush(QColor(20, 30, 45));
        p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 1.5, 1.5);
        p.setPen(QPen(QColor(110, 230, 120), 1.2));
        // Ten points of a noisy trace with peaks, drawn in green on the dark screen.
        const QPointF trace[] = {{2, 12}, {4, 11.5}, {5, 7},   {6, 11},  {8, 12},
                                 {9, 4},  {10, 11}, {12, 11.5}, {13, 9}, {14, 12}};
        p.drawPolyline(trace, int(std::size(trace)));
    }) && ok;
    // Exit code 1 when any image failed to save; a wrong argument count has already returned 2.
    return ok ? 0 : 1;
}
