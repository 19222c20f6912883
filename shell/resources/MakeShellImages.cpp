// Draws the shell's pictures (window icon, action icons, tool bar, mode
// switch, control surface, splash screen, About box and the menu-bar picture) as PNGs
// into the folder given on the command line. Run it again after a change:
//   cmake --build build --target make_shell_images
//   QT_QPA_PLATFORM=offscreen build/bin/make_shell_images shell/resources
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// Absolute output folder, set by main before any drawing; Save puts it in front of every file
// name.
QString g_folder;

// Writes the image as a PNG into g_folder; on failure it prints the full path to stderr and
// returns false. The callers ignore the result, so the remaining images are still drawn.
bool Save(const QImage& image, const QString& name)
{
    const QString path = g_folder + QLatin1Char('/') + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Gives every picture a transparent ARGB canvas with smoothed shapes and text, then runs the
// caller's painting code on it.
QImage Draw(int width, int height, const std::function<void(QPainter&)>& paint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
    // The painter must finish before the image is returned, so all of its strokes are in the copy.
    painter.end();
    return image;
}

// Sizes are in pixels, not points, so text keeps the same size in the PNG whatever the screen's
// resolution.
QFont Font(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The start and end points share x = 0, so the colour changes only with y and the gradient fills
// any width.
QLinearGradient Vertical(double top, double bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// The microphone of the window icon and the splash screen, in a box of size s at (x, y).
void Microphone(QPainter& p, double x, double y, double s, const QColor& colour)
{
    // save and restore keep the translation, scale, pen and brush from leaking into the caller's
    // later drawing.
    p.save();
    p.translate(x, y);
    // The shape is designed in a 100 x 100 box. For example, s = 28 gives a factor of 0.28, so the
    // 28-unit capsule ends up 7.84 px wide.
    p.scale(s / 100.0, s / 100.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A corner radius of 14, half the 28 width, makes both ends of the capsule fully round.
    p.drawRoundedRect(QRectF(36, 8, 28, 50), 14, 14);
    QPen pen(colour, 7, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock. This arc
    // runs from 200° to 340°, the lower part of the ellipse, which forms the cradle under the
    // capsule.
    p.drawArc(QRectF(24, 24, 52, 48), 200 * 16, 140 * 16);
    // Stem and foot of the stand, below the cradle.
    p.drawLine(QPointF(50, 72), QPointF(50, 88));
    p.drawLine(QPointF(36, 90), QPointF(64, 90));
    p.restore();
}

// Radio waves on both sides of a point.
void Waves(QPainter& p, const QPointF& centre, const QColor& colour, double width, int count, double step)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Counting starts at 1, so the smallest arc has radius step and never zero. For example, step
    // 7 and count 2 give radii 7 and 14.
    for (int i = 1; i <= count; ++i) {
        const double r = step * i;
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // Each ring is an arc of 80° centred on three o'clock (-40° to 40°) and another of 80°
        // centred on nine o'clock (140° to 220°).
        p.drawArc(box, -40 * 16, 80 * 16);
        p.drawArc(box, 140 * 16, 80 * 16);
    }
    p.restore();
}

void WindowIcon()
{
    // 48 x 48 window icon: a blue rounded square holding the microphone and waves.
    Save(Draw(48, 48, [](QPainter& p) {
             p.setPen(QPen(QColor(20, 50, 100), 1.5));
             p.setBrush(Vertical(0, 48, QColor(70, 130, 210), QColor(25, 65, 140)));
             // An inset of 1.5 for a 1.5 px pen puts the stroke's outer edge at 0.75, inside the
             // canvas.
             p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 9, 9);
             Microphone(p, 10, 8, 28, Qt::white);
             // (24, 17) is the capsule's centre: 10 + 50 × 0.28 = 24 and 8 + 33 × 0.28 ≈ 17.
             Waves(p, QPointF(24, 17), QColor(255, 255, 255, 200), 2.2, 2, 7);
         }),
         QStringLiteral("Vantrel.png"));
}

// Action icons: 44 x 44, the largest a tool button shows.
constexpr int Icon = 44;

// A sheet whose top-right corner is cut off 9 px along each edge, with the folded flap drawn over
// the cut.
void Page(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 9, r.top());
    page.lineTo(r.right(), r.top() + 9);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 100, 120), 1.5));
    p.setBrush(Vertical(r.top(), r.bottom(), Qt::white, QColor(220, 226, 236)));
    p.drawPath(page);
    // The flap path is left open. The brush fills it as a closed triangle, but the pen draws only
    // its two inner edges.
    QPainterPath fold;
    fold.moveTo(r.right() - 9, r.top());
    fold.lineTo(r.right() - 9, r.top() + 9);
    fold.lineTo(r.right(), r.top() + 9);
    p.setBrush(QColor(200, 208, 222));
    p.drawPath(fold);
}

void ActionIcons()
{
    Save(Draw(Icon, Icon, [](QPainter& p) {
             // The sheet leaves the lower right free for the star.
             Page(p, QRectF(9.5, 5.5, 24, 32));
             // A star: something new.
             QPainterPath star;
             // Ten points 36° apart alternate between radius 9 (even i) and radius 4 (odd i). The
             // start at -90° puts the first point straight up, at (32, 22).
             for (int i = 0; i < 10; ++i) {
                 const double r = i % 2 ? 4.0 : 9.0;
                 const double a = M_PI / 5 * i - M_PI / 2;
                 const QPointF point(32 + r * std::cos(a), 31 + r * std::sin(a));
                 // The first point starts the path; each later one adds a line.
                 i ? star.lineTo(point) : star.moveTo(point);
             }
             star.closeSubpath();
             p.setPen(QPen(QColor(170, 110, 0), 1));
             p.setBrush(QColor(255, 200, 40));
             p.drawPath(star);
         }),
         QStringLiteral("bitmap_new.png"));

    // Folder: the back with its tab, then a slanted front over it.
    Save(Draw(Icon, Icon, [](QPainter& p) {
             p.setPen(QPen(QColor(150, 110, 30), 1.5));
             p.setBrush(QColor(230, 190, 90));
             p.drawRoundedRect(QRectF(4.5, 11.5, 34, 24), 2, 2);
             p.drawRect(QRectF(4.5, 8.5, 13, 5));
             QPainterPath front;
             // The top edge runs from x 10 to 41 and the bottom from 4.5 to 36, so the front leans
             // right, as if opened.
             front.moveTo(10, 18.5);
             front.lineTo(41, 18.5);
             front.lineTo(36, 35.5);
             front.lineTo(4.5, 35.5);
             front.closeSubpath();
             p.setBrush(Vertical(18, 36, QColor(255, 226, 140), QColor(236, 184, 70)));
             p.drawPath(front);
         }),
         QStringLiteral("bitmap_open.png"));

    // Floppy disk: a blue body, a light label at the top, a dark slot at the bottom and a small
    // grey shutter.
    Save(Draw(Icon, Icon, [](QPainter& p) {
             p.setPen(QPen(QColor(25, 45, 90), 1.5));
             p.setBrush(Vertical(6, 38, QColor(80, 120, 200), QColor(40, 70, 150)));
             p.drawRoundedRect(QRectF(6.5, 6.5, 31, 31), 3, 3);
             p.setBrush(QColor(235, 238, 245));
             p.drawRect(QRectF(11.5, 6.5, 21, 12));
             p.setBrush(QColor(60, 70, 90));
             p.drawRect(QRectF(12.5, 25.5, 19, 12));
             p.setBrush(QColor(200, 205, 215));
             p.drawRect(QRectF(25.5, 8.5, 4, 8));
         }),
         QStringLiteral("bitmap_save.png"));

    // Printer: a sheet behind the body, the body, a printed sheet in front with two text lines,
    // and a green lamp.
    Save(Draw(Icon, Icon, [](QPainter& p) {
             p.setPen(QPen(QColor(80, 80, 90), 1.5));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(13.5, 5.5, 17, 14));
             p.setBrush(Vertical(16, 34, QColor(200, 202, 210), QColor(130, 134, 146)));
             p.drawRoundedRect(QRectF(5.5, 16.5, 33, 16), 3, 3);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(12.5, 27.5, 19, 11));
             p.setPen(QPen(QColor(150, 150, 160), 1));
             p.drawLine(QPointF(15, 31.5), QPointF(29, 31.5));
             p.drawLine(QPointF(15, 34.5), QPointF(26, 34.5));
             // With no pen, the lamp is filled only, without an outline.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(60, 190, 80));
             p.drawEllipse(QPointF(33, 21), 1.8, 1.8);
         }),
         QStringLiteral("bitmap_print.png"));

    Save(Draw(Icon, Icon, [](QPainter& p) {
             // An empty surface swept clean: a frame and a broom.
             p.setPen(QPen(QColor(90, 100, 120), 1.5));
             p.setBrush(QColor(235, 240, 248));
             p.drawRect(QRectF(4.5, 6.5, 30, 24));
             // A thick handle with round ends; the bristles drawn after it cover its lower end.
             p.setPen(QPen(QColor(120, 80, 40), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(38, 8), QPointF(24, 30));
             QPainterPath bristles;
             bristles.moveTo(21, 27);
             bristles.lineTo(28, 32);
             bristles.lineTo(24, 40);
             bristles.lineTo(12, 37);
             bristles.closeSubpath();
             p.setPen(QPen(QColor(150, 110, 20), 1));
             p.setBrush(QColor(240, 200, 80));
             p.drawPath(bristles);
         }),
         QStringLiteral("bitmap_clear.png"));
}

// The mode switch: 140 x 50; text at the base line (9, 14), the 44 x 44 icon at (87, 3).
constexpr int SwitchWidth = 140;
// The gloss height below uses integer division: 50 / 2 − 3 = 22.
constexpr int SwitchHeight = 50;

void ModeSwitch()
{
    // Colours of one button state: gradient top and bottom, and border.
    struct State
    {
        const char* name;
        QColor top, bottom, border;
    };
    // Each state writes its own file, toolbar_mode_switch_<name>.png, so four files in all.
    const State states[] = {
        {"released", QColor(236, 238, 242), QColor(200, 205, 214), QColor(120, 128, 145)},
        {"hover", QColor(245, 250, 255), QColor(200, 220, 245), QColor(80, 120, 190)},
        {"pressed", QColor(255, 240, 190), QColor(240, 200, 90), QColor(160, 110, 20)},
        {"clicked", QColor(225, 190, 90), QColor(250, 220, 140), QColor(130, 90, 10)},
    };
    for (const State& state : states) {
        Save(Draw(SwitchWidth, SwitchHeight,
                  [&](QPainter& p) {
                      p.setPen(QPen(state.border, 1.5));
                      p.setBrush(Vertical(0, SwitchHeight, state.top, state.bottom));
                      // Inset by half the 1.5 px pen, so the border stroke stays inside the 140 x
                      // 50 image.
                      p.drawRoundedRect(QRectF(0.75, 0.75, SwitchWidth - 1.5, SwitchHeight - 1.5), 8, 8);
                      // A faint gloss over the upper half.
                      p.setPen(Qt::NoPen);
                      p.setBrush(QColor(255, 255, 255, 70));
                      p.drawRoundedRect(QRectF(3, 3, SwitchWidth - 6, SwitchHeight / 2 - 3), 6, 6);
                  }),
             QStringLiteral("toolbar_mode_switch_%1.png").arg(QLatin1String(state.name)));
    }

    // Design-mode icon: a ruler with a pencil lying across it.
    Save(Draw(Icon, Icon, [](QPainter& p) {
             // Design: a pencil over a ruler.
             p.setPen(QPen(QColor(70, 80, 100), 1));
             p.setBrush(QColor(250, 230, 150));
             p.drawRect(QRectF(4.5, 28.5, 35, 9));
             // Ticks every 4 px from x = 8 to 36; those at multiples of 8 reach 33.5, the others
             // 31.5 (8 is long, 12 short). The +0.5 centres each 1 px line on a pixel.
             for (int x = 8; x < 40; x += 4)
                 p.drawLine(QPointF(x + 0.5, 28.5), QPointF(x + 0.5, x % 8 ? 31.5 : 33.5));
             p.save();
             // Moving the origin to the pencil's centre and turning the axes lets the pencil be
             // drawn straight: body −14..8, tip to 15, eraser −18..−14.
             p.translate(22, 17);
             p.rotate(-40);
             p.setBrush(QColor(70, 120, 200));
             p.drawRect(QRectF(-14, -3.5, 22, 7));
             p.setBrush(QColor(240, 200, 150));
             QPainterPath tip;
             tip.moveTo(8, -3.5);
             tip.lineTo(15, 0);
             tip.lineTo(8, 3.5);
             tip.closeSubpath();
             p.drawPath(tip);
             p.setBrush(QColor(230, 120, 120));
             p.drawRect(QRectF(-18, -3.5, 4, 7));
             // Drops the rotation before Draw finishes the painter.
             p.restore();
         }),
         QStringLiteral("bitmap_design_color.png"));

    // Live-mode icon: an antenna mast with a glowing red light and waves around it.
    Save(Draw(Icon, Icon, [](QPainter& p) {
             // Live: a transmitting antenna.
             p.setPen(QPen(QColor(60, 60, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(22, 16), QPointF(22, 40));
             p.drawLine(QPointF(22, 26), QPointF(14, 40));
             p.drawLine(QPointF(22, 26), QPointF(30, 40));
             p.setPen(Qt::NoPen);
             // A radius of 5, slightly larger than the 4.5 light, keeps the darkest red just
             // outside the drawn disc.
             QRadialGradient glow(QPointF(22, 14), 5);
             glow.setColorAt(0, QColor(255, 120, 100));
             glow.setColorAt(1, QColor(200, 20, 20));
             p.setBrush(glow);
             p.drawEllipse(QPointF(22, 14), 4.5, 4.5);
             // The waves share the light's centre; step 6.5 and count 3 give radii 6.5, 13 and
             // 19.5.
             Waves(p, QPointF(22, 14), QColor(210, 30, 30), 2.5, 3, 6.5);
         }),
         QStringLiteral("bitmap_live_color.png"));
}

// The tool bar: a head image (behind the mode switches) and a continuation
// image stretched over the rest of the bar.
constexpr int BarHeight = 58;
// Width of the head image; the continuation image fills the bar beyond it.
constexpr int HeadWidth = 340;

void ToolBar()
{
    // Colours of one mode: gradient top and bottom, the bottom line and groove, and the accent for
    // the emblem.
    struct Mode
    {
        const char* name;
        QColor top, bottom, line, accent;
    };
    const Mode modes[] = {
        {"design", QColor(238, 240, 244), QColor(200, 204, 214), QColor(150, 155, 170), QColor(120, 130, 150)},
        {"live", QColor(120, 170, 235), QColor(40, 90, 170), QColor(20, 55, 120), QColor(240, 250, 255)},
    };
    for (const Mode& mode : modes) {
        // One gradient serves the head and the continuation, so their colours match where they
        // meet.
        const QLinearGradient fill = Vertical(0, BarHeight, mode.top, mode.bottom);
        Save(Draw(HeadWidth, BarHeight,
                  [&](QPainter& p) {
                      p.fillRect(QRect(0, 0, HeadWidth, BarHeight), fill);
                      // A 1 px line on the bottom row, y = 57.
                      p.fillRect(QRect(0, BarHeight - 1, HeadWidth, 1), mode.line);
                      // A groove that closes off the mode switches from the tool buttons.
                      p.fillRect(QRect(HeadWidth - 44, 6, 1, BarHeight - 12), mode.line);
                      // A faint white line right beside the dark groove gives it depth.
                      p.fillRect(QRect(HeadWidth - 43, 6, 1, BarHeight - 12), QColor(255, 255, 255, 120));
                      // The groove sits at x = 296, so centring the emblem at 340 − 22 = 318
                      // places it in the middle of the last 44 px.
                      Waves(p, QPointF(HeadWidth - 22, BarHeight / 2.0), mode.accent, 1.8, 2, 6);
                      p.setPen(Qt::NoPen);
                      p.setBrush(mode.accent);
                      p.drawEllipse(QPointF(HeadWidth - 22, BarHeight / 2.0), 2.5, 2.5);
                  }),
             QStringLiteral("toolbar_%1.png").arg(QLatin1String(mode.name)));
        // An 8 px strip with only the fill and the bottom line, so stretching it sideways changes
        // nothing visible.
        Save(Draw(8, BarHeight,
                  [&](QPainter& p) {
                      p.fillRect(QRect(0, 0, 8, BarHeight), fill);
                      p.fillRect(QRect(0, BarHeight - 1, 8, 1), mode.line);
                  }),
             QStringLiteral("toolbar_%1_cont.png").arg(QLatin1String(mode.name)));
    }
}

// The control surface's background tiles.
void Workspace()
{
    // Base and grid colours of each surface; each one writes workspace_<name>.png.
    const struct
    {
        const char* name;
        QColor base, grid;
    } surfaces[] = {
        {"normal", QColor(128, 132, 140), QColor(140, 144, 152)},
        {"blue", QColor(36, 70, 128), QColor(46, 82, 142)},
    };
    for (const auto& surface : surfaces) {
        // An opaque tile drawn without Draw, since it needs neither transparency nor smoothing.
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(surface.base);
        QPainter p(&image);
        // The grid colour goes only on the top row and left column, so tiles laid side by side
        // form a grid with 32 px cells.
        p.fillRect(QRect(0, 0, 32, 1), surface.grid);
        p.fillRect(QRect(0, 0, 1, 32), surface.grid);
        // The painter is ended before the image is saved, so the saved tile holds both grid lines.
        p.end();
        Save(image, QStringLiteral("workspace_%1.png").arg(QLatin1String(surface.name)));
    }
}

void Splash()
{
    // Splash size; w and h also place the text boxes and the divider.
    const int w = 480;
    const int h = 300;
    Save(Draw(w, h, [&](QPainter& p) {
             p.fillRect(QRect(0, 0, w, h), Vertical(0, h, QColor(40, 80, 150), QColor(10, 25, 60)));
             // Large faint waves behind the microphone, drawn first so the microphone lies on top.
             Waves(p, QPointF(96, 118), QColor(255, 255, 255, 60), 3, 4, 22);
             Microphone(p, 56, 70, 84, Qt::white);
             p.setPen(Qt::white);
             p.setFont(Font(30, true));
             // The title box starts at x = 170, right of the microphone, and is w − 180 = 300 px
             // wide.
             p.drawText(QRect(170, 80, w - 180, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zarvo Vantrel"));
             p.setFont(Font(18, false));
             p.drawText(QRect(172, 120, w - 180, 30), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Software 5.0"));
             p.setPen(QColor(255, 255, 255, 90));
             // A faint divider 20 px in from each side.
             p.drawLine(QPointF(20, 200), QPointF(w - 20, 200));
         }),
         QStringLiteral("splash_screen.png"));
}

// The About box's picture.
void HeaderPicture()
{
    // 64 x 64 picture: the window icon's motif on a square gradient with no border.
    Save(Draw(64, 64, [](QPainter& p) {
             p.fillRect(QRect(0, 0, 64, 64), Vertical(0, 64, QColor(40, 90, 170), QColor(10, 40, 100)));
             Waves(p, QPointF(32, 24), QColor(255, 255, 255, 150), 2.5, 3, 8);
             Microphone(p, 12, 6, 40, Qt::white);
         }),
         QStringLiteral("headerpic.png"));
}

// The style's picture at the right end of the menu bar, on the bar's colour.
void MenuPicture()
{
    // 19 px tall, to fit the menu bar.
    const int w = 150;
    const int h = 19;
    Save(Draw(w, h, [&](QPainter& p) {
             // The background is the menu bar's colour, so the left 18 px blend with the bar.
             p.fillRect(QRect(0, 0, w, h), QColor(231, 231, 239));
             // The blue band starts at x = 18 and leaves a 2 px margin at top and bottom.
             p.fillRect(QRect(18, 2, w - 18, h - 4), Vertical(2, h - 2, QColor(70, 120, 200), QColor(30, 70, 150)));
             // A triangle in the bar colour covers the band's left end and slants its edge: the
             // band starts at x = 28 at the top and x = 18 at the bottom.
             QPainterPath slant;
             slant.moveTo(18, 2);
             slant.lineTo(28, 2);
             slant.lineTo(18, h - 2);
             slant.closeSubpath();
             p.fillPath(slant, QColor(231, 231, 239));
             p.setPen(Qt::white);
             p.setFont(Font(11, true));
             // Right-aligned in the box from x = 30 to 144, so the word ends 6 px before the
             // picture's right edge.
             p.drawText(QRect(30, 2, w - 36, h - 4), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ZARVO"));
         }),
         QStringLiteral("menu.png"));
}
}

int main(int argc, char** argv)
{
    // Text and font handling need a QGuiApplication, so it is created before anything is drawn.
    QGuiApplication app(argc, argv);
    // Exactly one argument, the output folder, is required; otherwise the program prints its usage
    // and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_shell_images <resources folder>\n");
        return 2;
    }
    // A relative folder is resolved against the current directory.
    g_folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    WindowIcon();
    ActionIcons();
    ModeSwitch();
    ToolBar();
    Workspace();
    Splash();
    HeaderPicture();
    MenuPicture();
    // Returns 0 even when Save could not write a file; those failures show only on stderr.
    return 0;
}
