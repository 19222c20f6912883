#include "CCalvexStatusImages.h"

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QPalette>

// Q_INIT_RESOURCE names functions of the global namespace.
static void InitCalvexStatusResources()
{
    Q_INIT_RESOURCE(CalvexStatus);
    Q_INIT_RESOURCE(ListHeaderArrows);
}

CCalvexStatusImages& CCalvexStatusImages::Instance()
{
    // Never freed: pixmaps must not outlive the application object's end.
    static auto* instance = new CCalvexStatusImages;
    return *instance;
}

void CCalvexStatusImages::Load()
{
    InitCalvexStatusResources();
    const QPalette palette = QApplication::palette();
    const QRgb text = palette.color(QPalette::WindowText).rgba();
    const QRgb window = palette.color(QPalette::Window).rgba();
    // Line work takes the text colour; white, the greys of the panel and the
    // layout's code colours vanish into the window background.
    QMap<QRgb, QRgb> colours;
    colours.insert(0xFF000000, text);
    for (const QRgb background : {0xFFC0C0C0u, 0xFF808080u, 0xFFFFFFFFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFF0000FFu,
                                  0xFFFFFF00u})
        colours.insert(background, window);

    const QString back = QStringLiteral(":/Images/Resources/BACK.png");
    m_layout.Load(QImage(back));
    m_background = LoadRecoloredPixmap(back, colours);
    m_lit = LoadRecoloredPixmap(QStringLiteral(":/Images/Resources/cont_on.png"), colours);
    m_unlit = LoadRecoloredPixmap(QStringLiteral(":/Images/Resources/cont_off.png"), colours);
    m_bLoaded = true;
}
