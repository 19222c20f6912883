#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <QString>

// The program's widget style: Fusion with a picture at the right end of the
// menu bar, no icon on the title-bar restore ("normal") button, and scroll-bar
// sliders that never snap back however far they are dragged from their bar.
class ZarvoStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // menuPicture: the resource drawn in the menu bar's empty area.
    explicit ZarvoStyle(const QString& menuPicture = MenuPicturePath);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    static const QString MenuPicturePath;
    static const QColor MenuBarColour;

private:
    QString m_strMenuPicture;
};
