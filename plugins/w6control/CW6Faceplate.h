#pragma once

#include "BitmapLayout.h"

#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class CW6ChannelInfo;
class QPainter;

// The W6 front-panel skins every status view shares: the layout read from
// the background picture and the background, lit and unlit pictures in the
// application palette's colours. One set per process.
class CW6Faceplate
{
public:
    // Element ids of the background picture.
    enum
    {
        TextHeight = 0,
        Battery1 = 1,
        GroupLabel = 8,
        ChannelLabel = 9,
        ChannelNameLabel = 10,
        GroupText = 11,
        ChannelNumber = 12,
        ChannelName = 13,
        Frequency = 14,
        BandName = 15,
        Lockout = 18,
        RfLabel = 19,
        AudioLabel = 20,
        AntennaALabel = 21,
        AntennaBLabel = 22,
        AntennaA = 26,
        AntennaB = 27,
        RfA = 32,
        RfB = 42,
        Audio = 52
    };
    static constexpr int RfSegments = 5;
    static constexpr int AudioSegments = 7;
    static constexpr int BatterySegments = 3;

    // The process's set, loaded on the first call; null when the skins
    // cannot be read.
    static const CW6Faceplate* Acquire();
    // Drops the process's set; the next Acquire loads it again.
    static void Free();
    static bool IsLoaded();

    const BitmapLayout& Layout() const { return m_layout; }
    const QPixmap& Background() const { return m_background; }
    const QPixmap& Lit() const { return m_lit; }
    const QPixmap& Unlit() const { return m_unlit; }
    // Changes whenever a set is loaded, so drawings made from an old one are redone.
    int Generation() const { return m_nGeneration; }

private:
    CW6Faceplate() = default;
    bool Load();

    BitmapLayout m_layout;
    QPixmap m_background;
    QPixmap m_lit;
    QPixmap m_unlit;
    int m_nGeneration = 0;
};

// Draws one receiver's snapshot on the faceplate for one view. The faceplate
// with every indicator unlit and with every indicator lit, each with its fixed
// labels, are kept as layers of the view's size and made again only when the
// size, the palette or the skins change; a paint copies the lit indicators
// over the unlit layer and writes the receiver's texts.
class CW6FaceplatePainter
{
public:
    // Nothing is drawn without skins.
    void Paint(QPainter* painter, const QSize& size, const QPalette& palette, const CW6ChannelInfo& info,
               const QString& groupText);

    // Whether the faceplate is stretched over a widget of size, and the
    // scale factors that gives.
    static bool IsStretched(const QSize& background, const QSize& size, double* sx, double* sy);
    // The text size for the scale factors.
    static int TextPixelSize(const BitmapLayout& layout, double sx, double sy);
    // An element's rectangle in widget coordinates, for its text.
    static QRect TextRect(const QRect& element, double sx, double sy);

private:
    void MakeLayers(const CW6Faceplate& faceplate, const QSize& size, const QPalette& palette);
    QPixmap MakeLayer(const CW6Faceplate& faceplate, const QPixmap& lights, const QSize& size, const QPalette& palette);
    void DrawText(QPainter* painter, int element, const QString& text) const;
    bool IsLit(int element, const CW6ChannelInfo& info) const;

    const BitmapLayout* m_pLayout = nullptr;
    QPixmap m_unlitLayer;
    QPixmap m_litLayer;
    QSize m_size;
    qint64 m_nPaletteKey = -1;
    int m_nGeneration = -1;
    bool m_bStretched = false;
    double m_sx = 1.0;
    double m_sy = 1.0;
    int m_nTextPixelSize = 1;
};
