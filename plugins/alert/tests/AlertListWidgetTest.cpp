/*
 * Checks the Alert Manager's list through the fake framework and clock: each test sets the alerts
 * of the one source the fixture adds, ticks to collect them, then inspects the list. Checks read
 * item properties, pixels of item grabs, and the results of simulated mouse presses and context
 * menus. Picture grabs the whole list before the item, so the item has been laid out and sized
 * when its pixels are read.
 */
#include "AlertTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>

// The shared alert pictures are in the framework library's resources.
static void InitSharedImages()
{
    Q_INIT_RESOURCE(ZarvoWidgets);
}

namespace
{
// The colour expected at the bottom row, where an item draws its separator line.
const QColor Separator(128, 128, 128);

class AlertListWidgetTest : public AlertTest
{
protected:
    AlertListWidgetTest()
    {
        // The tool is open before the source exists, so it sees the source's first alerts.
        OpenTool();
        m_pSource = &AddSource();
    }

    AlertListWidget* List() { return Tool()->List(); }
    // The item as it paints, after the list laid it out.
    QImage Picture(AlertListWidgetItem* item)
    {
        // Grabbing the list lays its items out before the item itself is grabbed.
        List()->grab();
        return item->grab().toImage();
    }
    static QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
    // Where neither icon nor text reaches: between the icon band and the title.
    static QColor SeparatorPixel(const QImage& image) { return Pixel(image, 15, image.height() - 1); }
    // Whether the column holds a pixel much darker than the background.
    static bool HasInk(const QImage& image, int x)
    {
        // Stops one row short of the bottom, so a separator line there is not counted as ink.
        for (int y = 0; y < image.height() - 1; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        return false;
    }

    // Opens the item's context menu; while it shows, notes the entries it
    // offers and picks the one named choice (or none).
    QStringList ContextMenu(AlertListWidgetItem* item, const QString& choice = QString())
    {
        QStringList offered;
        bool shown = false;
        // Queued before the event is sent, so it runs in the next event processing, inside a
        // blocking menu or in processEvents below, and sees whichever popup is active then.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions())
                if (action->isVisible()) {
                    offered << action->text();
                    if (action->text() == choice)
                        chosen = action;
                }
            if (chosen)
                chosen->trigger();
            menu->close();
        });
        // The point (20, 5) lies in the item, to the right of the icon band.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 5), item->mapToGlobal(QPoint(20, 5)));
        QApplication::sendEvent(item, &event);
        // Lets the queued check run when the event opened no blocking menu.
        QApplication::processEvents();
        // "<no menu>" tells a missing popup apart from one with no visible entries.
        return shown ? offered : QStringList{QStringLiteral("<no menu>")};
    }

    FakeAlertSource* m_pSource = nullptr;
};
}

TEST_F(AlertListWidgetTest, ANewAlertIsBoldWithoutSeparatorForFiveSeconds)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("KT7 12: Device lost")), Alert(2, QStringLiteral("KT7 12: Low battery"))};
    Tick();
    AlertListWidgetItem* item = ItemOf(QStringLiteral("KT7 12: Device lost"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsRecent());
    EXPECT_TRUE(item->ItemFont().bold());
    EXPECT_FALSE(item->HasSeparator());
    EXPECT_NE(SeparatorPixel(Picture(item)), Separator);

    // The alert was collected 250 ms in; 4.5 s later it is still inside the 5000 ms recent period.
    Tick(4500);
    EXPECT_TRUE(item->ItemFont().bold()) << "still new after 4.75 s";

    // Exactly 5000 ms after collection the item already counts as old.
    Tick(500);
    EXPECT_FALSE(item->IsRecent());
    EXPECT_FALSE(item->ItemFont().bold());
    EXPECT_TRUE(item->HasSeparator());
    EXPECT_EQ(SeparatorPixel(Picture(item)), Separator);

    // Headers are never bold.
    AlertListWidgetItem* header = List()->Item(0);
    ASSERT_TRUE(header->IsHeader());
    EXPECT_FALSE(header->ItemFont().bold());
}

TEST_F(AlertListWidgetTest, TheTimeIsTheFirstCollectionAsLocalTime)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a"))};
    Tick();
    // The expected time is taken right after the first collection; a minute later the item still
    // shows it, so the time is not refreshed.
    const QString expected =
        QDateTime::fromMSecsSinceEpoch(m_clock.UtcMsSinceEpoch()).toLocalTime().toString(QStringLiteral("hh:mm:ss"));
    Tick(61000);
    EXPECT_EQ(ItemOf(QStringLiteral("a"))->TimeText(), expected);
}

TEST_F(AlertListWidgetTest, ALongTextIsCutWithDotsAndTheTimeStaysWhole)
{
    const QString text = QStringLiteral("KT7 12B: Unknown band (X9).Please check for updates.");
    m_pSource->m_alerts = {Alert(1, text)};
    // 6000 ms puts the alert past its recent period, so the text is measured in the regular font.
    Tick(6000);
    Tool()->resize(200, 300);
    AlertListWidgetItem* item = ItemOf(text);
    QImage picture = Picture(item);
    const QFontMetrics metrics(item->ItemFont());
    const int width = item->width();
    // One pixel of the list on each side is left free.
    ASSERT_EQ(width, List()->width() - 2);

    const QString narrow = item->ShownTitle();
    ASSERT_TRUE(narrow.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(text.startsWith(narrow.chopped(3)));
    // The shown title, the time and 19 more pixels for the band and gaps fit within the item.
    EXPECT_LE(metrics.horizontalAdvance(narrow) + metrics.horizontalAdvance(item->TimeText()) + 19, width);
    // The time ends 2 pixels before the right edge.
    const int timeLeft = width - 2 - metrics.horizontalAdvance(item->TimeText());
    EXPECT_TRUE(HasInk(picture, timeLeft + 2));
    EXPECT_TRUE(HasInk(picture, width - 4));
    // The rightmost column stays blank.
    EXPECT_FALSE(HasInk(picture, width - 1));

    Tool()->resize(400, 300);
    picture = Picture(item);
    const QString wide = item->ShownTitle();
    EXPECT_GT(wide.size(), narrow.size()) << "a wider window shows more";
    EXPECT_TRUE(HasInk(picture, item->width() - 4));

    Tool()->resize(80, 300);
    Picture(item);
    // At 80 pixels there is no room left for any character of the title.
    EXPECT_EQ(item->ShownTitle(), QStringLiteral("...")) << "no room at all leaves the dots";
}

TEST_F(AlertListWidgetTest, TheItemAboveASectionHeaderHasNoSeparator)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b")), Alert(3, QStringLiteral("c"))};
    Tick();
    // Items are header, a, b, c, so index 3 is c.
    CAlertRecord::Instance().SuppressAlert(List()->ItemAlert(3));
    Tick(6000);
    ASSERT_EQ(Shown(), (QStringList{QStringLiteral("== Active Alerts"), QStringLiteral("a"), QStringLiteral("b"),
                                    QStringLiteral("== Suppressed Alerts"), QStringLiteral("c")}));
    // a has a line below it; b, above the Suppressed header, has none; c, the last item, has one.
    EXPECT_EQ(SeparatorPixel(Picture(ItemOf(QStringLiteral("a")))), Separator);
    EXPECT_NE(SeparatorPixel(Picture(ItemOf(QStringLiteral("b")))), Separator);
    EXPECT_EQ(SeparatorPixel(Picture(ItemOf(QStringLiteral("c")))), Separator) << "the last item has one";
}

TEST_F(AlertListWidgetTest, SuppressedTextIsGreyAndTheSelectionHighlighted)
{
    // Wide letters make sure the scanned columns hold solid ink.
    m_pSource->m_alerts = {Alert(1, QStringLiteral("WWWWWW")), Alert(2, QStringLiteral("MMMMMM"))};
    Tick();
    CAlertRecord::Instance().SuppressAlert(List()->ItemAlert(2));
    Tick(6000);
    // Scans columns 17 to 59, to the right of the icon band.
    auto darkest = [](const QImage& image) {
        int gray = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 17; x < 60; ++x)
                gray = std::min(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    // Anti-aliasing only lightens the text colour.
    EXPECT_LE(darkest(Picture(ItemOf(QStringLiteral("WWWWWW")))), 16);
    const int suppressed = darkest(Picture(ItemOf(QStringLiteral("MMMMMM"))));
    // Suppressed text is drawn grey, with its darkest pixel between 64 and 80.
    EXPECT_GE(suppressed, 64);
    EXPECT_LE(suppressed, 80);

    AlertListWidgetItem* item = ItemOf(QStringLiteral("WWWWWW"));
    QTest::mousePress(item, Qt::RightButton, {}, QPoint(30, 5));
    EXPECT_EQ(List()->SelectedItem(), nullptr) << "only the left button selects";
    QTest::mousePress(item, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(List()->SelectedItem(), item);
    const QImage picture = Picture(item);
    // Column 15 lies in the highlighted title area; column 5 lies in the icon band.
    EXPECT_EQ(Pixel(picture, 15, 2), item->palette().color(QPalette::Highlight));
    EXPECT_EQ(Pixel(picture, 5, 2), item->palette().color(QPalette::Base)) << "the icon band keeps the base colour";
}

TEST_F(AlertListWidgetTest, TheIconIsCentredInTheLeftBand)
{
    InitSharedImages();
    CAlertInfo alert = Alert(1, QStringLiteral("a"));
    alert.m_imgIcon = QImage(QStringLiteral(":/Images/Resources/alert_red_dot_positive.png"));
    ASSERT_EQ(alert.m_imgIcon.size(), QSize(11, 11));
    m_pSource->m_alerts = {alert};
    Tick();
    AlertListWidgetItem* item = ItemOf(QStringLiteral("a"));
    const QImage picture = Picture(item);
    // The icon is centred vertically; for example, an item 21 pixels high gives top 5.
    const int top = (item->height() - 11) / 2;
    const QColor frame = alert.m_imgIcon.pixelColor(0, 0);
    // Columns 2 to 12 hold the 11-pixel icon, with the base colour at columns 1 and 13 beside it.
    EXPECT_EQ(Pixel(picture, 2, top), frame);
    EXPECT_EQ(Pixel(picture, 12, top + 10), frame);
    EXPECT_EQ(Pixel(picture, 1, top), item->palette().color(QPalette::Base));
    EXPECT_EQ(Pixel(picture, 13, top), item->palette().color(QPalette::Base));
}

TEST_F(AlertListWidgetTest, HeadersAreTitlesBetweenDoubleLines)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a"))};
    Tick();
    AlertListWidgetItem* header = List()->Item(0);
    // The header title is upper case, with a space on each side.
    EXPECT_EQ(header->Title(), QStringLiteral(" ACTIVE ALERTS "));
    const QImage picture = Picture(header);
    const int h = picture.height();
    const int w = picture.width();
    // Both ends of the lines and five pixels in from each end.
    for (const int x : {0, 5, w - 6, w - 1}) {
        // Lines one row above and one row below the middle, with the middle row itself clear.
        EXPECT_EQ(Pixel(picture, x, h / 2 - 1), QColor(Qt::black)) << x;
        EXPECT_EQ(Pixel(picture, x, h / 2 + 1), QColor(Qt::black)) << x;
        EXPECT_NE(Pixel(picture, x, h / 2), QColor(Qt::black)) << x;
    }
    // The title in the middle: its ink is about the centre, the lines end clear of it.
    const int titleWidth = QFontMetrics(header->ItemFont()).horizontalAdvance(header->Title());
    // Left edge of a title centred in the item.
    const int left = (w - titleWidth) / 2;
    int inked = 0;
    for (int x = left; x < left + titleWidth; ++x)
        inked += HasInk(picture, x) ? 1 : 0;
    // More than half of the title's columns carry ink.
    EXPECT_GT(inked, titleWidth / 2);
    // Both lines end before the title starts and resume only after it ends.
    EXPECT_NE(Pixel(picture, left - 1, h / 2 - 1), QColor(Qt::black));
    EXPECT_NE(Pixel(picture, left + titleWidth + 1, h / 2 + 1), QColor(Qt::black));

    // With nothing active, the first item is the Suppressed header.
    CAlertRecord::Instance().SuppressAllAlerts();
    Tick();
    EXPECT_EQ(List()->Item(0)->Title(), QStringLiteral(" SUPPRESSED ALERTS "));
}

TEST_F(AlertListWidgetTest, ContextMenusOfferWhatFitsTheAlert)
{
    m_pSource->m_alerts = {Alert(1, QStringLiteral("a")), Alert(2, QStringLiteral("b"))};
    Tick();
    // Headers offer no menu at all.
    EXPECT_EQ(ContextMenu(List()->Item(0)), QStringList{QStringLiteral("<no menu>")}) << "headers have none";
    EXPECT_EQ(ContextMenu(ItemOf(QStringLiteral("a")), QStringLiteral("Suppress alert")),
              (QStringList{QStringLiteral("Suppress alert"), QStringLiteral("Suppress all")}));
    EXPECT_EQ(CAlertRecord::Instance().SuppressedAlerts().size(), 1u);
    // The tick moves a into the suppressed section before its menu is opened again.
    Tick();

    // A suppressed alert offers the restore entries instead, and Restore all empties the
    // suppressed set.
    EXPECT_EQ(ContextMenu(ItemOf(QStringLiteral("a")), QStringLiteral("Restore all")),
              (QStringList{QStringLiteral("Restore alert"), QStringLiteral("Restore all")}));
    EXPECT_TRUE(CAlertRecord::Instance().SuppressedAlerts().empty());
}

TEST_F(AlertListWidgetTest, SizeHintsStackTheItems)
{
    Tick();
    // The hint with no alerts collected.
    EXPECT_EQ(List()->sizeHint(), QSize(100, 20));
    m_pSource->m_alerts = {Alert(1, QStringLiteral("short")), Alert(2, QStringLiteral("a rather longer alert text"))};
    Tick(6000);
    int width = 0;
    int height = 0;
    for (int i = 0; i < List()->ItemCount(); ++i) {
        AlertListWidgetItem* item = List()->Item(i);
        const QFontMetrics metrics(item->ItemFont());
        // Each item's hint is its title plus time plus 17 pixels wide and its font height plus 8
        // tall.
        const QSize hint(metrics.horizontalAdvance(item->Title() + item->TimeText()) + 17, metrics.height() + 8);
        EXPECT_EQ(item->sizeHint(), hint) << i;
        width = std::max(width, hint.width());
        height += hint.height();
    }
    // The list adds one pixel on each side and takes one pixel off the summed height.
    EXPECT_EQ(List()->sizeHint(), QSize(width + 2, height - 1));
    EXPECT_EQ(List()->minimumSizeHint().height(), height - 1);
    // The minimum width stays below the widest item, so the list can be made narrower than its
    // content.
    EXPECT_LT(List()->minimumSizeHint().width(), width) << "any width";

    // Laid out from the top, one pixel in from each side.
    List()->grab();
    int y = 0;
    for (int i = 0; i < List()->ItemCount(); ++i) {
        // Each item sits at x 1, two pixels narrower than the list, directly below the previous
        // one at its own hint height.
        EXPECT_EQ(List()->Item(i)->geometry(), QRect(1, y, List()->width() - 2, List()->Item(i)->sizeHint().height()));
        y += List()->Item(i)->sizeHint().height();
    }
}
