/*
 * A Fusion-based proxy style with three overrides. The menu bar's empty area is filled with a
 * fixed colour and a picture is drawn against its right end. Scroll-bar sliders get a very large
 * drag distance. The title-bar restore button gets an empty icon. The menu picture is loaded once
 * into QPixmapCache, keyed by its path.
 */
#include "ZarvoStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

const QString ZarvoStyle::MenuPicturePath = QStringLiteral(":/zarvo/style/menu.png");
const QColor ZarvoStyle::MenuBarColour(231, 231, 239);

// The style's pictures are compiled into this static library and so have to
// be registered by hand (outside any namespace).
static void InitStyleResources()
{
    // The static initialiser runs Q_INIT_RESOURCE once per process, however many styles are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(ZarvoStyle);
        return true;
    }();
    Q_UNUSED(done);
}

ZarvoStyle::ZarvoStyle(const QString& menuPicture)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_strMenuPicture(menuPicture)
{
    InitStyleResources();
}

void ZarvoStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element != CE_MenuBarEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QPixmap picture;
    // A failed load is not cached, so it is tried again at each paint; while the picture is
    // missing nothing is drawn, not even the fill.
    if (!QPixmapCache::find(m_strMenuPicture, &picture)) {
        picture.load(m_strMenuPicture);
        if (!picture.isNull())
            QPixmapCache::insert(m_strMenuPicture, picture);
    }
    if (picture.isNull())
        return;
    painter->fillRect(option->rect, MenuBarColour);
    // The picture's right edge meets the area's right edge, one pixel below the top.
    painter->drawPixmap(option->rect.right() - picture.width(), 1, picture);
}

int ZarvoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // No drag can go this far, so the slider never snaps back to where it started.
    if (metric == PM_MaximumDragDistance)
        return 0xFFFFFF;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon ZarvoStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                               const QWidget* widget) const
{
    if (standardIcon == SP_TitleBarNormalButton)
        return QIcon();
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
