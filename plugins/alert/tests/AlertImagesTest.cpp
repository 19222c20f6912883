// The alert pictures every device view and the Alert Manager share.
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

static void InitSharedImages()
{
    // Registers the ZarvoWidgets resources so that the ":/Images/Resources" paths resolve.
    Q_INIT_RESOURCE(ZarvoWidgets);
}

TEST(AlertImagesTest, EachPairIsFramedInItsAlertsColourAndFitsTheIconBand)
{
    InitSharedImages();
    struct Pair
    {
        const char* name;
        QColor colour;
    };
    // Each name has a positive and a negative picture framed in the colour listed here.
    const Pair pairs[] = {
        {"debug", QColor(0, 96, 192)},
        {"red_dot", QColor(204, 0, 0)},
        {"red_bang", QColor(204, 0, 0)},
        {"red_asterisk", QColor(204, 0, 0)},
        {"yellow_asterisk", QColor(230, 176, 0)},
    };
    for (const Pair& pair : pairs) {
        QImage images[2];
        int i = 0;
        // images[0] is the positive picture and images[1] the negative one.
        for (const char* kind : {"positive", "negative"}) {
            const QString path = QStringLiteral(":/Images/Resources/alert_%1_%2.png").arg(QLatin1String(pair.name), QLatin1String(kind));
            QImage& image = images[i++];
            image = QImage(path);
            ASSERT_FALSE(image.isNull()) << path.toStdString();
            // At most 13 pixels wide.
            EXPECT_LE(image.width(), 13) << path.toStdString();
            const int w = image.width();
            const int h = image.height();
            // A one-pixel frame in the alert's colour: the top-left pixel colours a status band.
            for (int x = 0; x < w; ++x)
                for (const int y : {0, h - 1})
                    ASSERT_EQ(image.pixelColor(x, y), pair.colour) << path.toStdString() << " " << x << "," << y;
            // The left and right columns, checked the same way as the top and bottom rows above.
            for (int y = 0; y < h; ++y)
                for (const int x : {0, w - 1})
                    ASSERT_EQ(image.pixelColor(x, y), pair.colour) << path.toStdString() << " " << x << "," << y;
        }
        // The symbol and its ground change places between the two.
        const QPoint centre(images[0].width() / 2, images[0].height() / 2);
        // Equal sizes let the same centre point be compared in both pictures.
        EXPECT_EQ(images[0].size(), images[1].size());
        EXPECT_NE(images[0].pixelColor(centre), images[1].pixelColor(centre)) << pair.name;
        // Just inside the frame, the positive picture has a white ground and the negative one the
        // alert's colour.
        EXPECT_EQ(images[0].pixelColor(1, 1), QColor(Qt::white)) << pair.name;
        EXPECT_EQ(images[1].pixelColor(1, 1), pair.colour) << pair.name;
    }
}
