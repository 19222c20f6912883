#pragma once

#include "BitmapLayout.h"

#include <QImage>
#include <QPixmap>

// The pictures every KT7 tool paints its Device Manager rows with, loaded once
// by the first tool and released with the KT7 prototype. GUI thread only.
class CCalvexRowImages
{
public:
    // The alert icon pairs of the KT7 alerts.
    enum Pair
    {
        Debug = 0,
        RedDot,
        RedBang,
        RedAsterisk,
        YellowAsterisk,
        PairCount
    };

    // The shared record, made and loaded at the first call.
    static CCalvexRowImages& Instance();
    static void Release();

    // The layout rectangle of a skin element (right and bottom inclusive).
    QRect Element(int id) const { return layout->GetRect(id, 0); }

    bool loaded = false;
    // The skins without their layout colours and white ground.
    QPixmap background;
    int stripWidth = -1;
    int stripHeight = -1;
    QPixmap lit;
    QPixmap unlit;
    QPixmap powerPlug;
    QImage positive[PairCount];
    QImage negative[PairCount];
    BitmapLayout* layout = nullptr;

    ~CCalvexRowImages();

private:
    CCalvexRowImages() = default;
    void Load();
};
