#pragma once

#include "BitmapLayout.h"

#include <QPixmap>

// The front-panel skin every KT7 status view shares: the background with its
// layout, and the panel with every light lit and unlit. Recoloured from the
// desktop palette once per process.
class CCalvexStatusImages
{
public:
    // Layout elements the views read for sizes.
    static constexpr int FontReference = 0;
    static constexpr int FoldedPanel = 254;
    static constexpr int SettingsArea = 255;

    // The one instance, made on first use and kept until the process ends.
    static CCalvexStatusImages& Instance();

    bool IsLoaded() const { return m_bLoaded; }
    void Load();

    const QPixmap& Background() const { return m_background; }
    const QPixmap& Lit() const { return m_lit; }
    const QPixmap& Unlit() const { return m_unlit; }
    const BitmapLayout& Layout() const { return m_layout; }
    // Element id's rectangle (its only one).
    QRect Element(int id) const { return m_layout.GetRect(id, 0); }

private:
    CCalvexStatusImages() = default;

    bool m_bLoaded = false;
    QPixmap m_background;
    QPixmap m_lit;
    QPixmap m_unlit;
    BitmapLayout m_layout;
};
