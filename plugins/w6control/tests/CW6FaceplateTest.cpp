/*
 * Tests the faceplate painter on the shared skins: stretching and text scaling, indicators
 * following the snapshot, the battery's question mark, the texts written and the fixed labels. The
 * fixture acquires the process's faceplate and fails when it cannot be loaded. Draw paints into a
 * transparent ARGB image so pixels can be probed at element centres, scaled as the painter scales
 * them; Texts paints onto a PaintedText device and returns the strings written. Both pass "G2" as
 * the group text, so the band plan plays no part.
 */
#include "CW6Faceplate.h"
#include "IW6Channel.h"
#include "PaintedText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace
{
// The colours these tests expect for a lit RF segment, an unlit indicator and a lit battery
// segment.
constexpr QRgb LitRf = 0xFF00C000;
constexpr QRgb Unlit = 0xFFD7D7D7;
constexpr QRgb LitBattery = 0xFF00A000;

// With RF A at 2, segments RfA and RfA+1 are lit and RfA+2 is not; RF B at 5 lights all five
// segments; battery at 2 lights two of three.
CW6ChannelInfo Snapshot()
{
    CW6ChannelInfo info;
    info.m_strName = QStringLiteral("VOX 3");
    info.m_meters[CW6ChannelInfo::MeterRfA] = 2;
    info.m_meters[CW6ChannelInfo::MeterRfB] = 5;
    info.m_meters[CW6ChannelInfo::MeterAudio] = 1;
    info.m_meters[CW6ChannelInfo::MeterBattery] = 2;
    info.m_strBandName = QStringLiteral("L1");
    info.m_strChannelNumber = QStringLiteral("7");
    info.m_fFrequency = 470.125f;
    return info;
}

class W6FaceplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFaceplate = CW6Faceplate::Acquire();
        ASSERT_NE(m_pFaceplate, nullptr);
    }

    QImage Draw(const QSize& size, const CW6ChannelInfo& info)
    {
        QImage image(size, QImage::Format_ARGB32);
        // Any pixel that differs from transparent afterwards was painted by Paint.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_painter.Paint(&painter, size, QApplication::palette(), info, QStringLiteral("G2"));
        return image;
    }

    QStringList Texts(const QSize& size, const CW6ChannelInfo& info)
    {
        PaintedText device(size);
        QPainter painter(&device);
        m_painter.Paint(&painter, size, QApplication::palette(), info, QStringLiteral("G2"));
        painter.end();
        return device.Strings();
    }

    // The centre of an element at scale (sx, sy).
    QPoint Centre(int element, double sx = 1.0, double sy = 1.0) const
    {
        const QRectF rect = m_pFaceplate->Layout().GetRect(element, 0);
        // toPoint rounds the scaled centre to the pixel that is probed.
        return QPointF(rect.center().x() * sx, rect.center().y() * sy).toPoint();
    }

    const CW6Faceplate* m_pFaceplate = nullptr;
    CW6FaceplatePainter m_painter;
};
}

TEST_F(W6FaceplateTest, SlightlyLargerWidgetIsDrawnUnscaledOverTheWindowColour)
{
    double sx = 0;
    double sy = 0;
    // 160 x 180 is only slightly larger than 152 x 173, so the faceplate is not stretched and both
    // factors stay 1.
    EXPECT_FALSE(CW6FaceplatePainter::IsStretched(QSize(152, 173), QSize(160, 180), &sx, &sy));
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(sy, 1.0);
    const QImage image = Draw(QSize(160, 180), Snapshot());
    // RF A at 2 lights its first two segments; the third (RfA+2) stays unlit, while RF B at 5
    // reaches its fifth (RfB+4).
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::RfA + 1)), LitRf);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::RfA + 2)), Unlit);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::RfB + 4)), LitRf);
    // Outside the background: the window colour.
    EXPECT_EQ(image.pixel(157, 177), QApplication::palette().color(QPalette::Window).rgba());
    // x 155 is past the background's width of 152.
    EXPECT_EQ(image.pixel(155, 20), QApplication::palette().color(QPalette::Window).rgba());
    // At scale 1 the text size is 9 pixels.
    EXPECT_EQ(CW6FaceplatePainter::TextPixelSize(m_pFaceplate->Layout(), sx, sy), 9);
}

TEST_F(W6FaceplateTest, DoubleSizeStretchesFaceplateAndText)
{
    double sx = 0;
    double sy = 0;
    // For 320 x 346 the factors are 320/152, about 2.105, and 346/173 = 2; the text size becomes
    // 18, twice the unscaled 9.
    EXPECT_TRUE(CW6FaceplatePainter::IsStretched(QSize(152, 173), QSize(320, 346), &sx, &sy));
    EXPECT_DOUBLE_EQ(sx, 320.0 / 152);
    EXPECT_DOUBLE_EQ(sy, 2.0);
    EXPECT_EQ(CW6FaceplatePainter::TextPixelSize(m_pFaceplate->Layout(), sx, sy), 18);

    const QImage image = Draw(QSize(320, 346), Snapshot());
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::RfA + 1, sx, sy)), LitRf);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::RfA + 2, sx, sy)), Unlit);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::Battery1 + 1, sx, sy)), LitBattery);
    // Battery 2 lights segments Battery1 and Battery1+1 and leaves Battery1+2 unlit.
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::Battery1 + 2, sx, sy)), Unlit);
    // The whole widget is covered: its far corner is the panel's frame line.
    EXPECT_EQ(image.pixel(319, 345), QApplication::palette().color(QPalette::WindowText).rgba());
    // Text rectangles scale with rounding half away from zero.
    EXPECT_EQ(CW6FaceplatePainter::TextRect(QRect(QPoint(40, 5), QPoint(67, 16)), 1.5, 2.5),
              QRect(QPoint(60, 13), QPoint(101, 40)));
}

TEST_F(W6FaceplateTest, IndicatorsFollowTheSnapshot)
{
    CW6ChannelInfo info = Snapshot();
    info.m_bLocked = true;
    info.m_meters[CW6ChannelInfo::MeterAntennaA] = 1;
    info.m_meters[CW6ChannelInfo::MeterAudio] = 7;
    QImage image = Draw(QSize(152, 173), info);
    // The colours expected for antenna A with its meter at 1, and for the seventh audio segment
    // when audio is at 7.
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::AntennaA)), 0xFF0080C0u);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::AntennaB)), Unlit);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::Audio + 6)), 0xFFFF0000u);
    const QRect lock = m_pFaceplate->Layout().GetRect(CW6Faceplate::Lockout, 0);
    // Probed two pixels inside the lock element's bottom-left corner: window-text colour when
    // locked, window colour when not.
    const QPoint lockBody = lock.bottomLeft() + QPoint(2, -2);
    EXPECT_EQ(image.pixel(lockBody), QApplication::palette().color(QPalette::WindowText).rgba());

    info.m_bLocked = false;
    // With audio at 6, the sixth segment (Audio+5) is lit and the seventh is unlit.
    info.m_meters[CW6ChannelInfo::MeterAudio] = 6;
    image = Draw(QSize(152, 173), info);
    EXPECT_EQ(image.pixel(lockBody), QApplication::palette().color(QPalette::Window).rgba());
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::Audio + 5)), 0xFFFFB428u);
    EXPECT_EQ(image.pixel(Centre(CW6Faceplate::Audio + 6)), Unlit);
}

TEST_F(W6FaceplateTest, BatteryWithoutReadingShowsQuestionMark)
{
    const struct {
        int battery;
        bool question;
        int lit;
    } cases[] = {{-1, true, 0}, {0, false, 0}, {1, false, 1}, {3, false, 3}};
    for (const auto& c : cases) {
        CW6ChannelInfo info = Snapshot();
        info.m_meters[CW6ChannelInfo::MeterBattery] = c.battery;
        EXPECT_EQ(Texts(QSize(152, 173), info).contains(QStringLiteral("?")), c.question) << c.battery;
        const QImage image = Draw(QSize(152, 173), info);
        // Probed at their left edges, beside the "?".
        for (int k = 0; k < 3; ++k) {
            // Segment k is lit exactly when k is below the expected count.
            const QRect segment = m_pFaceplate->Layout().GetRect(CW6Faceplate::Battery1 + k, 0);
            EXPECT_EQ(image.pixel(segment.left(), segment.center().y()), k < c.lit ? LitBattery : Unlit)
                << c.battery << " segment " << k;
        }
    }
}

TEST_F(W6FaceplateTest, TextsOfTheSnapshot)
{
    CW6ChannelInfo info = Snapshot();
    QStringList texts = Texts(QSize(152, 173), info);
    // The group comes from the "G2" passed in, "7" is the channel number, "470.125 MHz" is the
    // frequency, and "L1" is the band.
    for (const char* text : {"G2", "7", "470.125 MHz", "L1"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    // Snapshot sets no channel name, and no "TV" text is written.
    EXPECT_FALSE(texts.contains(QStringLiteral("TV")));
    // The receiver's name is the window's title, not part of the faceplate.
    EXPECT_FALSE(texts.contains(QStringLiteral("VOX 3")));

    info.m_strChannelName = QStringLiteral("21");
    texts = Texts(QSize(152, 173), info);
    // Once a channel name is set, both "TV" and the name itself are written.
    EXPECT_TRUE(texts.contains(QStringLiteral("TV")));
    EXPECT_TRUE(texts.contains(QStringLiteral("21")));
}

TEST_F(W6FaceplateTest, FixedLabelsAreWrittenAtEverySize)
{
    // Antialiased glyphs: ink is what is clearly darker than the window.
    const int window = qGray(QApplication::palette().color(QPalette::Window).rgb());
    // One unscaled size and one stretched size.
    for (const QSize& size : {QSize(152, 173), QSize(320, 346)}) {
        double sx = 1;
        double sy = 1;
        // Only the factors are used; the stretch result is not checked here.
        CW6FaceplatePainter::IsStretched(QSize(152, 173), size, &sx, &sy);
        const QImage image = Draw(size, Snapshot());
        for (int id : {CW6Faceplate::AntennaALabel, CW6Faceplate::AntennaBLabel, CW6Faceplate::GroupLabel,
                       CW6Faceplate::ChannelLabel, CW6Faceplate::RfLabel, CW6Faceplate::AudioLabel}) {
            // Each label is searched for ink in the same rectangle the painter writes it in.
            const QRect rect = CW6FaceplatePainter::TextRect(m_pFaceplate->Layout().GetRect(id, 0), sx, sy);
            int inked = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    inked += qGray(image.pixel(x, y)) < window - 80;
            // More than three inked pixels means the label was drawn.
            EXPECT_GT(inked, 3) << "element " << id << " at " << size.width();
        }
    }
}
