/*
 * Checks the KT7 status panel from the outside. The placement and text helpers of
 * CCalvexStatusPanel are called directly, and the other tests drive a CCalvexStatusTool on a fake
 * channel. Each panel test sets the channel's info and ticks the framework's timer clients so the
 * tool polls a fresh snapshot. It then either grabs the widget as a picture or renders it into a
 * PaintedText device that records the strings drawn. Lights are judged by comparing pixels at an
 * element's centre with the lit and unlit pictures from CCalvexStatusImages, which only line up
 * while the tool is drawn at the 136 by 140 picture size.
 */
#include "CCalvexStatusImages.h"
#include "CCalvexStatusPanel.h"
#include "CalvexStatusTestSupport.h"
#include "PaintedText.h"

#include <QImage>
#include <QPalette>

#include <functional>
#include <iterator>

#include <gtest/gtest.h>

namespace
{
// Which lights a paint shows lit, read back from the grabbed picture.
class StatusPanel : public ::testing::Test
{
protected:
    // The tool made with AddTool(0) is read through Channel(0), and the name and frequency set
    // here are the baseline that tests copy from m_pChannel->m_info.
    StatusPanel()
    {
        m_pTool = m_world.AddTool(0);
        m_pChannel = m_world.Channel(0);
        m_pChannel->m_info.name = QStringLiteral("Lead");
        m_pChannel->m_info.frequency = 470125;
    }

    const CCalvexStatusImages& Images() const { return CCalvexStatusImages::Instance(); }
    // Polls the channel and grabs the tool at the picture's own size.
    QImage Grab(const CCalvexChannelInfo& info)
    {
        m_pChannel->m_info = info;
        // The tick makes the tool poll the channel, and the new info reaches the panel only
        // through that poll.
        m_world.m_framework.TickTimerClients();
        // Resized every time because the pixel checks read the lit and unlit pictures at the same
        // coordinates, which match only an unstretched panel at the picture's size.
        m_pTool->resize(136, 140);
        return m_pTool->grab().toImage();
    }
    // Returns every string the panel draws at the given size instead of pixels. The default is the
    // folded picture's size, and unfolded tests pass 136 by 270.
    QStringList Texts(const CCalvexChannelInfo& info, const QSize& size = QSize(136, 140))
    {
        m_pChannel->m_info = info;
        m_world.m_framework.TickTimerClients();
        m_pTool->resize(size);
        PaintedText device(size);
        m_pTool->render(&device);
        return device.Strings();
    }
    // Colour of the grabbed picture at the centre of the element's rectangle.
    QRgb At(const QImage& image, int element) const { return image.pixel(Images().Element(element).center()); }
    bool Lit(const QImage& image, int element) const
    {
        // True when that centre pixel equals the same pixel of the lit picture, so one pixel
        // stands for the whole element.
        return At(image, element) == Images().Lit().toImage().pixel(Images().Element(element).center());
    }
    bool Unlit(const QImage& image, int element) const
    {
        // The same check against the unlit picture, so Lit and Unlit can both be false for an
        // element that shows neither look.
        return At(image, element) == Images().Unlit().toImage().pixel(Images().Element(element).center());
    }
    // No pixel of the element shows its lit or unlit look (texts may cross it).
    bool NoLight(const QImage& image, int element) const
    {
        const QImage lit = Images().Lit().toImage();
        const QImage unlit = Images().Unlit().toImage();
        const QImage background = Images().Background().toImage();
        const QRect rect = Images().Element(element);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Pixels that still show the background are skipped, which also covers spots where
                // the lit or unlit picture happens to equal the background.
                if (pixel == background.pixel(x, y))
                    continue;
                // Any other pixel matching either picture means part of the element was drawn as a
                // light. Pixels that differ from all three, such as text, are allowed.
                if (pixel == lit.pixel(x, y) || pixel == unlit.pixel(x, y))
                    return false;
            }
        }
        return true;
    }

    // m_world is constructed before the constructor body runs. The two pointers are borrowed from
    // it and are not deleted here.
    StatusToolWorld m_world;
    CCalvexStatusTool* m_pTool = nullptr;
    FakeCalvexChannel* m_pChannel = nullptr;
};
}

// Stretching is chosen when either side exceeds the picture's by more than a tenth. 149/136 ≈
// 1.096 and 150/140 ≈ 1.071 stay at scale 1, while 150/136 ≈ 1.103 stretches both axes, each by
// its own ratio.
TEST(CalvexStatusPanelPlace, StretchesOnlyPastATenthLarger)
{
    const struct {
        QSize widget;
        QSize picture;
        bool stretched;
        double sx, sy;
        int pixelSize;
    } cases[] = {
        {{152, 173}, {136, 140}, true, 152.0 / 136, 173.0 / 140, 12},
        {{149, 150}, {136, 140}, false, 1.0, 1.0, 10},
        {{150, 150}, {136, 140}, true, 150.0 / 136, 150.0 / 140, 11},
        {{136, 270}, {136, 270}, false, 1.0, 1.0, 10},
        {{1520, 1730}, {136, 140}, true, 1520.0 / 136, 1730.0 / 140, 121},
        // Only one side larger: the other shrinks, and so does the text.
        {{300, 100}, {136, 140}, true, 300.0 / 136, 100.0 / 140, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.widget.width()).arg(c.widget.height()).toStdString());
        // The third argument is 12 in every case, yet the unstretched placements report a font
        // pixel size of 10.
        const CCalvexStatusPanel::Placement placement = CCalvexStatusPanel::Place(c.widget, c.picture, 12);
        EXPECT_EQ(placement.stretched, c.stretched);
        EXPECT_DOUBLE_EQ(placement.sx, c.sx);
        EXPECT_DOUBLE_EQ(placement.sy, c.sy);
        EXPECT_EQ(placement.fontPixelSize, c.pixelSize);
    }
    // A very flat widget drives the text size toward zero, and the result here is 1, not 0.
    EXPECT_EQ(CCalvexStatusPanel::Place({2000, 5}, {136, 140}, 12).fontPixelSize, 1);
}

TEST(CalvexStatusPanelPlace, ScaleRectRoundsEachEdge)
{
    // The QRect is built from two corner points, so right 105 and bottom 75 are inclusive edges.
    const QRect rect(QPoint(30, 62), QPoint(105, 75));
    EXPECT_EQ(CCalvexStatusPanel::ScaleRect(rect, 1.0, 1.0), rect);
    // Each edge is scaled and rounded on its own, so width 76 becomes 84, where 76 × 152/136 ≈
    // 84.9 would round to 85.
    const double sx = 152.0 / 136, sy = 173.0 / 140;
    // 33.53 -> 34, 76.61 -> 77, 117.35 -> 117, 92.68 -> 93.
    EXPECT_EQ(CCalvexStatusPanel::ScaleRect(rect, sx, sy), QRect(QPoint(34, 77), QPoint(117, 93)));
}

TEST(CalvexStatusPanelText, FrequencyAndBatteryTime)
{
    // The frequency is given in kHz. The thousands become a three-digit, zero-padded MHz part and
    // the remainder three decimals, as 95005 gives 095.005.
    EXPECT_EQ(CCalvexStatusPanel::FrequencyText(0), QStringLiteral("000.000 MHz"));
    EXPECT_EQ(CCalvexStatusPanel::FrequencyText(470125), QStringLiteral("470.125 MHz"));
    EXPECT_EQ(CCalvexStatusPanel::FrequencyText(95005), QStringLiteral("095.005 MHz"));

    const struct {
        int type;
        const char* transmitter;
        int bars;
        int minutes;
        const char* text;
    } cases[] = {
        {4, "KT2P", -1, 125, "2Hrs 05Min"}, {4, "KT2P", -1, 180, "3Hrs 00Min"}, {4, "KT2P", -1, 75, "1Hrs 15Min"},
        {4, "KT2P", -1, 59, "0Hrs 59Min"},  {4, "KT2P", -1, -1, "Calibrating"}, {4, "KT2", 3, -1, "4-5.75Hrs"},
        {1, "KT2P", 3, 125, "4-5.75Hrs"},   {1, "KT2", 0, -1, "0-2Hrs"},       {1, "KT2", 1, -1, "0-2Hrs"},
        {2, "KT2", 5, -1, "7.5-9.5Hrs"},
    };
    // In these cases only battery type 4 on a KT2P transmitter uses the minutes, with -1 shown as
    // Calibrating. Every other pairing maps bars to a range, and bars 0 and 1 both give 0-2Hrs.
    for (const auto& c : cases) {
        CCalvexChannelInfo info;
        info.txBatType = c.type;
        info.txType = QString::fromLatin1(c.transmitter);
        info.txBat = c.bars;
        info.txBatMins = c.minutes;
        EXPECT_EQ(CCalvexStatusPanel::BatteryTimeText(info), QString::fromLatin1(c.text))
            << c.type << " " << c.transmitter << " " << c.bars << " " << c.minutes;
    }
}

TEST_F(StatusPanel, LightsFollowTheSnapshot)
{
    CCalvexChannelInfo info = m_pChannel->m_info;
    // 0x0F lights the first four of the eight audio lights checked below.
    info.audioLevel = 0x0F;
    info.rssiA = 6;
    info.rssiB = 0;
    info.antenna = 2;
    info.mute = 1;
    info.frontPanelLock = 0;
    info.txBat = 3;
    info.txBatType = 1;
    QImage image = Grab(info);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(Lit(image, 52 + j), j < 4) << "audio light " << j;
    // RF A is the six elements from 32 and RF B the six from 42. A level of 6 lights all of A, and
    // 0 lights none of B.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(Lit(image, 31 + i)) << "RF A " << i;
        EXPECT_TRUE(Unlit(image, 41 + i)) << "RF B " << i;
    }
    // With antenna 2 only element 26 of the pair 26 and 27 is lit, while the second snapshot's
    // antenna 4 lights both. Mute 1 with lock 0 gives 17 lit and 18 unlit.
    EXPECT_TRUE(Lit(image, 26));
    EXPECT_TRUE(Unlit(image, 27));
    EXPECT_TRUE(Lit(image, 17));
    EXPECT_TRUE(Unlit(image, 18));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Lit(image, i), i <= 3) << "battery bar " << i;
    // Exact ARGB colours: the first battery bar, the first audio light and the sixth RF A light
    // each have their own lit colour.
    EXPECT_EQ(At(image, 1), 0xFF00A000u);
    EXPECT_EQ(At(image, 52), 0xFF00FF00u);
    EXPECT_EQ(At(image, 37), 0xFFFF0000u);

    // A level of -1 leaves every light of its meter drawn unlit rather than blank.
    info.audioLevel = -1;
    info.rssiA = -1;
    info.rssiB = 6;
    info.antenna = 4;
    image = Grab(info);
    for (int j = 0; j < 8; ++j)
        EXPECT_TRUE(Unlit(image, 52 + j)) << "audio light " << j;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(Unlit(image, 31 + i)) << "RF A " << i;
        EXPECT_TRUE(Lit(image, 41 + i)) << "RF B " << i;
    }
    EXPECT_TRUE(Lit(image, 26));
    EXPECT_TRUE(Lit(image, 27));
}

TEST_F(StatusPanel, BatteryBarsAndTextFollowPowerAndType)
{
    // External power alternates with txExtDcPhase. On one phase the bars go and Ext Pwr shows, on
    // the other the bars and the range return. Type 4 hides the bars yet still prints a range from
    // them.
    const struct {
        int bars;
        int type;
        int extDc;
        bool phase;
        bool barsShown;
        const char* text;
    } cases[] = {
        {3, 1, 0, false, true, "4-5.75Hrs"},
        {0, 1, -1, false, true, "0-2Hrs"},
        {-1, 1, 0, false, false, "?"},
        {2, 1, 1, true, false, "Ext Pwr"},
        {2, 1, 1, false, true, "2-4Hrs"},
        {5, 4, 0, false, false, "7.5-9.5Hrs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCalvexChannelInfo info = m_pChannel->m_info;
        info.txBat = c.bars;
        info.txBatType = c.type;
        info.txExtDc = c.extDc;
        info.txExtDcPhase = c.phase;
        const QImage image = Grab(info);
        for (int i = 1; i <= 5; ++i) {
            // Hidden bars must show neither look, which is stronger than merely not lit.
            if (!c.barsShown)
                EXPECT_TRUE(NoLight(image, i)) << "bar " << i;
            else
                EXPECT_TRUE(c.bars >= i ? Lit(image, i) : Unlit(image, i)) << "bar " << i;
        }
        const QStringList texts = Texts(info);
        EXPECT_TRUE(texts.contains(QString::fromLatin1(c.text))) << texts.join(QLatin1Char('|')).toStdString();
        // Only one battery text may show. Each other marker must be absent unless it is the
        // expected text or part of it, as Hrs is part of 4-5.75Hrs.
        for (const char* other : {"?", "Ext Pwr", "Hrs"})
            if (qstrcmp(other, c.text) != 0 && !QByteArray(c.text).contains(other))
                EXPECT_TRUE(texts.filter(QString::fromLatin1(other)).isEmpty()) << other;
    }
}

TEST_F(StatusPanel, PanelTextsFolded)
{
    CCalvexChannelInfo info = m_pChannel->m_info;
    // Frequency 0 still prints a full zero frequency, and the empty channel name with band limit
    // state 1 must leave out TV and Limited.
    info.frequency = 0;
    info.group = QStringLiteral("3");
    info.channelNumber = QStringLiteral("12");
    info.channelName = QString();
    info.band = QStringLiteral("A");
    info.bandLimitState = 1;
    info.txType = QStringLiteral("KT2");
    QStringList texts = Texts(info);
    for (const char* text : {"A", "B", "KT2", "Grp", "3", "Ch", "12", "000.000 MHz", "RF", "Aud"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("TV")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Limited")));
    // While folded, no settings heading is drawn.
    EXPECT_FALSE(texts.contains(QStringLiteral("Receiver Settings:")));

    // A channel name brings TV and the name itself, and band limit state 2 brings Limited.
    info.channelName = QStringLiteral("21");
    info.bandLimitState = 2;
    texts = Texts(info);
    EXPECT_TRUE(texts.contains(QStringLiteral("TV")));
    EXPECT_TRUE(texts.contains(QStringLiteral("21")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Limited")));
}

TEST_F(StatusPanel, SettingsTextsWhenUnfolded)
{
    // Unfolds through LoadSettings, which the tool tests show neither grows the tool nor marks the
    // scene.
    m_pTool->GetComponentInterface()->LoadSettings({{QStringLiteral("ToolExpanded"), QStringLiteral("true")}}, 2);
    const struct {
        int gain;
        int trim;
        int squelch;
        int lock;
        int power;
        int txLock;
        int type;
        QStringList shown;
    } cases[] = {
        {3, 0xFFFE, 5, 1, 1, 3, 4, {"+3 dB", "Handheld", "5", "ON", "High", "F & P", "KT2P-BATT"}},
        {-2, -6, 0, 0, 0, 0, 1, {"-2 dB", "-6 dB", "0", "OFF", "Low", "Unlock", "Alkaline"}},
        {0, 4, 0xFFFFFF, -1, -1, 1, 3, {"0 dB", "+4 dB", "Freq", "NiMH"}},
        {0xFFFFFF, -1, 1, 0, 0, 2, 2, {"Power", "Lithium"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.join(QLatin1Char(' ')).toStdString());
        CCalvexChannelInfo info = m_pChannel->m_info;
        info.txGain = c.gain;
        info.txTrim = c.trim;
        info.squelch = c.squelch;
        info.frontPanelLock = c.lock;
        info.txPower = c.power;
        info.txLock = c.txLock;
        info.txBatType = c.type;
        // 136 by 270 is the unfolded picture size, so the panel is drawn unstretched.
        const QStringList texts = Texts(info, QSize(136, 270));
        for (const char* label : {"Receiver Settings:", "Squelch:", "Lock:", "Transmitter Settings:", "Gain:",
                                  "Sensitivity:", "Power:", "Locks:", "Battery Type:"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(label))) << label;
        for (const QString& text : c.shown)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString();
        // Counts the dB texts. Gain adds one unless it is 0xFFFFFF, and trim adds one unless it is
        // -1 or 0xFFFE, so the first case expects one, the third two and the last none.
        EXPECT_TRUE(texts.filter(QStringLiteral("dB")).size() == (c.gain != 0xFFFFFF) + (c.trim != -1 && c.trim != 0xFFFE))
            << texts.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(StatusPanel, StretchedPanelPlacesTextsAndArrowScaled)
{
    // 152 by 173 is more than a tenth larger than 136 by 140 in both directions, so this placement
    // is stretched.
    const QStringList texts = Texts(m_pChannel->m_info, QSize(152, 173));
    EXPECT_TRUE(texts.contains(QStringLiteral("470.125 MHz")));
    const CCalvexStatusPanel::Placement placement = m_pTool->GetPlacement();
    EXPECT_TRUE(placement.stretched);
    // The font pixel size matches Place's result for the same sizes in the placement test.
    EXPECT_EQ(placement.fontPixelSize, 12);
    // Element 80 (2, 127, 13, 138) scaled by 152/136 and 173/140.
    EXPECT_EQ(m_pTool->GetArrowRect(), QRect(QPoint(2, 157), QPoint(15, 171)));

    // The frequency's glyphs land inside its scaled rectangle.
    m_pTool->resize(152, 173);
    PaintedText device(QSize(152, 173));
    m_pTool->render(&device);
    // Element 14 holds the frequency, and its rectangle is scaled by the placement's own factors.
    const QRect frequency = CCalvexStatusPanel::ScaleRect(Images().Element(14), placement.sx, placement.sy);
    bool found = false;
    for (const PaintedText::Text& text : device.Texts()) {
        if (text.text != QLatin1String("470.125 MHz"))
            continue;
        found = true;
        // A pixel of slack on each side allows for rounding of the drawing position.
        EXPECT_TRUE(frequency.adjusted(-1, -1, 1, 1).contains(text.position.toPoint()))
            << text.position.x() << "," << text.position.y();
        EXPECT_EQ(text.color, m_pTool->palette().color(QPalette::WindowText));
    }
    EXPECT_TRUE(found);

    // A size within a tenth of the picture puts the arrow back at its unscaled element rectangle.
    Texts(m_pChannel->m_info, QSize(149, 150));
    EXPECT_FALSE(m_pTool->GetPlacement().stretched);
    EXPECT_EQ(m_pTool->GetPlacement().fontPixelSize, 10);
    EXPECT_EQ(m_pTool->GetArrowRect(), Images().Element(80));
}

TEST_F(StatusPanel, OutsideThePictureShowsTheWindowColour)
{
    // audioLevel 1 gives a lit first audio light, showing the picture itself was drawn in the same
    // grab.
    m_pChannel->m_info.audioLevel = 1;
    m_world.m_framework.TickTimerClients();
    // Not stretched (149 / 136 < 1.1) and folded, yet wider than the picture.
    m_pTool->resize(149, 150);
    const QImage image = m_pTool->grab().toImage();
    // At 149 wide the unstretched picture covers only x 0 to 135, so x 145 lies beside it and must
    // show the palette's Window colour.
    EXPECT_EQ(image.pixel(145, 10), m_pTool->palette().color(QPalette::Window).rgba());
    EXPECT_TRUE(Lit(image, 52));
}

TEST_F(StatusPanel, NothingPaintedWithoutAChannel)
{
    // AddTool(-1) yields a tool with no channel, like the bare tool in the tool tests.
    CCalvexStatusTool* bare = m_world.AddTool(-1);
    ASSERT_NE(bare, nullptr);
    bare->resize(136, 140);
    PaintedText device(QSize(136, 140));
    bare->render(&device);
    EXPECT_TRUE(device.Strings().isEmpty());
    EXPECT_TRUE(bare->GetArrowRect().isNull());
}

TEST_F(StatusPanel, ChangedTextsLookAsIfDrawnAfresh)
{
    m_pTool->GetComponentInterface()->LoadSettings({{QStringLiteral("ToolExpanded"), QStringLiteral("true")}}, 2);
    CCalvexChannelInfo info = m_pChannel->m_info;
    info.group = QStringLiteral("3");
    info.channelNumber = QStringLiteral("12");
    info.txBat = 2;
    info.txGain = 3;
    // The updated tool and each fresh tool are drawn at this size, so their grabs can be compared
    // pixel for pixel.
    const QSize size(304, 540);
    m_pTool->resize(size);
    // Grab resizes to 136 by 140, so the size is set again and one grab draws the starting state
    // before any change.
    Grab(info);
    m_pTool->resize(size);
    m_pTool->grab();

    // The changes build on one another in info, touching texts and the battery, including bars
    // going hidden and coming back.
    const std::function<void(CCalvexChannelInfo&)> changes[] = {
        [](CCalvexChannelInfo& i) { i.frequency = 518250; },
        [](CCalvexChannelInfo& i) { i.group = QStringLiteral("11"); i.txGain = -12; },
        [](CCalvexChannelInfo& i) { i.txBat = -1; },
        [](CCalvexChannelInfo& i) { i.channelName = QStringLiteral("24"); },
        [](CCalvexChannelInfo& i) { i.channelNumber = QStringLiteral("1"); i.txBat = 5; },
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE(step);
        changes[step](info);
        m_pChannel->m_info = info;
        m_world.m_framework.TickTimerClients();
        const QImage updated = m_pTool->grab().toImage();

        // A fresh tool on channel 1 with the same info and fold draws everything once, so a
        // matching picture shows the old texts left no trace.
        CCalvexStatusTool* fresh = m_world.AddTool(1);
        m_world.Channel(1)->m_info = info;
        fresh->GetComponentInterface()->LoadSettings({{QStringLiteral("ToolExpanded"), QStringLiteral("true")}}, 2);
        m_world.m_framework.TickTimerClients();
        fresh->resize(size);
        EXPECT_TRUE(fresh->grab().toImage() == updated);
        // Removed each step, so only one fresh tool exists at a time.
        m_world.m_framework.RemoveComponent(fresh->GetComponentInterface());
    }
}
