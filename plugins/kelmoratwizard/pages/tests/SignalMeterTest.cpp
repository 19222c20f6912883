/*
 * Tests the segmented signal meter by rendering it into an image and sampling pixels. Level zero
 * must leave only background and outline, and higher levels must fill segments from the left in
 * the colours given. Paint sizes the meter to 100 by 40 and renders it over a magenta fill.
 * InSegment takes one sample per segment, and kColors supplies ten segment colours. The last test
 * shows the meter and counts its paint events through an event filter, checking that setLevel
 * repaints only on a new value while setSegments always repaints.
 */
#include "SignalMeter.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// The render size. InSegment's offsets rely on the width splitting into ten segments of 10 pixels
// each.
constexpr int kWidth = 100;
constexpr int kHeight = 40;

QImage Paint(SignalMeter& meter)
{
    // Resizing first makes the render use the test size rather than the size hint checked in the
    // first test.
    meter.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    // Magenta is neither white, black nor a segment colour, so any pixel the meter leaves
    // unpainted shows up as a mismatch.
    image.fill(Qt::magenta);
    meter.render(&image);
    return image;
}

// Inside segment i of ten: near its right side and just above the base line,
// where even the first, lowest segment has room.
QColor InSegment(const QImage& image, int i)
{
    // For segment 3 this samples x = 3 * 100 / 10 + 7 = 37 and y = 38. That is one row above the
    // bottom row, which the outline's base line takes.
    return image.pixelColor(i * kWidth / 10 + 7, kHeight - 2);
}

// One colour per segment, lowest first: three green, three yellow, two orange (255, 128, 0) and
// two red.
const QList<QColor> kColors = {Qt::green, Qt::green, Qt::green, Qt::yellow, Qt::yellow,
                               Qt::yellow, QColor(255, 128, 0), QColor(255, 128, 0), Qt::red, Qt::red};

// Counts paint events of a shown meter.
struct PaintCounter : QObject
{
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the meter, so the filter counts without
        // changing what is drawn.
        return false;
    }
    int paints = 0;
};
}

TEST(SignalMeter, LevelZeroDrawsOnlyBackgroundAndOutline)
{
    SignalMeter meter;
    // Checked before Paint, because Paint resizes the meter.
    EXPECT_EQ(meter.sizeHint(), QSize(125, 30));
    const QImage image = Paint(meter);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Antialiasing is off: only white and black.
            ASSERT_TRUE(c == Qt::white || c == Qt::black) << x << "," << y;
        }
    // No level has been set, so every segment sample is background.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InSegment(image, i), QColor(Qt::white)) << i;
    // The outline: the base line and the slope's top right corner.
    EXPECT_EQ(image.pixelColor(kWidth / 2, kHeight - 1), QColor(Qt::black));
    // The top right pixel (99, 0) is black because the slope rises to that corner.
    EXPECT_EQ(image.pixelColor(kWidth - 1, 0), QColor(Qt::black));
    // Above the slope stays background.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(SignalMeter, FillsSegmentsFromTheLeftInTheirColours)
{
    SignalMeter meter;
    // Sets the segment count and the colours together.
    meter.setSegments(kColors.size(), kColors);
    // Level 4 fills segments 0 to 3 in their colours and leaves segments 4 to 9 white.
    meter.setLevel(4);
    QImage image = Paint(meter);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InSegment(image, i), i < 4 ? kColors[i] : QColor(Qt::white)) << i;

    meter.setLevel(10);
    image = Paint(meter);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InSegment(image, i), kColors[i]) << i;
    // Even at full level, the area above the slope stays unfilled.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(SignalMeter, WithoutColoursFillsBlack)
{
    SignalMeter meter;
    // No colours were given, so filled segments are drawn in black.
    meter.setLevel(10);
    const QImage image = Paint(meter);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InSegment(image, i), QColor(Qt::black)) << i;
}

TEST(SignalMeter, LevelsBeyondSegmentsOrColoursDrawFull)
{
    SignalMeter meter;
    meter.setSegments(kColors.size(), kColors);
    meter.setLevel(10);
    const QImage full = Paint(meter);
    // A level above the segment count draws exactly the same image as a full meter.
    meter.setLevel(25);
    EXPECT_EQ(Paint(meter), full);

    // Fewer colours than the level: the colours given, nothing read past them.
    meter.setSegments(10, kColors.mid(0, 3));
    // With level 8 and three colours, segments 0 to 2 take their colours and segments 3 to 9 stay
    // white, as unfilled ones do.
    meter.setLevel(8);
    const QImage image = Paint(meter);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(InSegment(image, i), i < 3 ? kColors[i] : QColor(Qt::white)) << i;
}

TEST(SignalMeter, RepaintsOnlyForANewLevelButAlwaysForSegments)
{
    SignalMeter meter;
    meter.resize(kWidth, kHeight);
    meter.show();
    // Paint events arrive only once the window is exposed, so the counts below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&meter));
    PaintCounter counter;
    meter.installEventFilter(&counter);
    // Flushes the paints of showing the meter before the count is reset.
    QCoreApplication::processEvents();
    counter.paints = 0;

    // Zero is already the level, so no repaint is scheduled.
    meter.setLevel(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    meter.setLevel(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // The same level a second time schedules no new paint.
    meter.setLevel(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);

    // The count and the colours do not change here, yet a paint follows, while the level stays 3.
    meter.setSegments(10, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
    EXPECT_EQ(meter.level(), 3);
    EXPECT_EQ(meter.segmentCount(), 10);
}
