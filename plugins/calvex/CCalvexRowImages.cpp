/*
 * Keeps one process-wide set of row pictures. Instance makes and loads it on the first call and
 * returns the same object after that. Release deletes it and clears the pointer, so a later
 * Instance builds and loads a fresh one. Load registers the resources and reads every alert icon
 * pair. It then measures the strip from the layout skin and makes recoloured pixmaps of the skins.
 */
#include "CCalvexRowImages.h"

#include <QMap>

// Q_INIT_RESOURCE names functions of the global namespace.
static void InitRowResources()
{
    Q_INIT_RESOURCE(ZarvoWidgets);
    Q_INIT_RESOURCE(Calvex);
}

namespace
{
CCalvexRowImages* g_pRowImages = nullptr;

QString ResourcePath(const char* name)
{
    // Every picture path is this prefix plus a file name: "power_plug.png" gives
    // ":/Images/Resources/power_plug.png".
    return QStringLiteral(":/Images/Resources/") + QLatin1String(name);
}
}

CCalvexRowImages& CCalvexRowImages::Instance()
{
    if (!g_pRowImages) {
        g_pRowImages = new CCalvexRowImages;
        // Load runs only here, once per created object, so loaded stays false until it has
        // finished.
        g_pRowImages->Load();
    }
    return *g_pRowImages;
}

void CCalvexRowImages::Release()
{
    delete g_pRowImages;
    g_pRowImages = nullptr;
}

CCalvexRowImages::~CCalvexRowImages()
{
    delete layout;
}

void CCalvexRowImages::Load()
{
    InitRowResources();
    // The names follow the Pair order. names[RedDot] is "red_dot", so the loop reads
    // ":/Images/Resources/alert_red_dot_positive.png" and its _negative twin into index RedDot.
    static const char* const names[PairCount] = {"debug", "red_dot", "red_bang", "red_asterisk", "yellow_asterisk"};
    for (int pair = 0; pair < PairCount; ++pair) {
        const QString stem = ResourcePath("alert_") + QLatin1String(names[pair]);
        positive[pair] = QImage(stem + QStringLiteral("_positive.png"));
        negative[pair] = QImage(stem + QStringLiteral("_negative.png"));
    }
    const QString skin = ResourcePath("channel_summary.png");
    layout = new BitmapLayout;
    layout->Load(QImage(skin));
    // The strip size comes from the layout after it has loaded the skin, so these lines must
    // follow Load.
    stripWidth = layout->GetSize().width();
    stripHeight = layout->GetSize().height();
    // The layout's key colours and the white ground vanish from the skins.
    QMap<QRgb, QRgb> keys;
    for (QRgb key : {QRgb(0xFFFF00FF), QRgb(0xFF00FFFF), QRgb(0xFF0000FF), QRgb(0xFFFFFF00), QRgb(0xFFFFFFFF)})
        keys.insert(key, 0x00FFFFFF);
    background = LoadRecoloredPixmap(skin, keys);
    lit = LoadRecoloredPixmap(ResourcePath("channel_on.png"), keys);
    unlit = LoadRecoloredPixmap(ResourcePath("channel_off.png"), keys);
    powerPlug = QPixmap(ResourcePath("power_plug.png"));
    loaded = true;
}
