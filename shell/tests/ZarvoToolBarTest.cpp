/*
 * Checks ZarvoToolBar with three ZarvoToolButtons made for actions and a design ZarvoModeSwitch
 * that the bar does not lay out. The buttons stand in a row from RowLeft and RowTop with one pixel
 * between them. When the bar is too narrow for the texts, they all turn icon-only, and they take
 * their texts back only once the full row fits again. The mode picks the head and continuation
 * images and the size hint. SkinContrast measures how much a button's skin varies outside its
 * icon, to show that a disabled button loses its raised look.
 */
#include "ZarvoModeSwitch.h"
#include "ZarvoToolBar.h"
#include "ZarvoToolButton.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
class ZarvoToolBarTest : public ::testing::Test
{
protected:
    ZarvoToolBarTest()
        : bar(QStringLiteral("Toolbar"), nullptr)
    {
        for (const char* text : {"&Alpha Tool", "Bravo Tool", "Charlie Tool"}) {
            auto* action = new QAction(QIcon(QStringLiteral(":/Images/Resources/bitmap_new.png")),
                                       QString::fromLatin1(text), &bar);
            ZarvoToolButton* button = ZarvoToolButton::CreateForAction(action, &bar);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            buttons.append(button);
        }
        // The switches are children too, but the bar does not lay them out.
        designSwitch = new ZarvoModeSwitch(false, &bar);
        designSwitch->move(4, 4);
        bar.resize(1200, bar.sizeHint().height());
        bar.show();
        // Processing events lets the bar lay out its shown buttons before a test reads their
        // geometry.
        QApplication::processEvents();
    }

    int RowWidth(Qt::ToolButtonStyle style)
    {
        // Starting at -1 cancels the gap counted after the last button. Example: widths 80, 70 and
        // 90 give -1 + 81 + 71 + 91 = 242, which is 240 plus two one-pixel gaps.
        int width = -1;
        for (ZarvoToolButton* button : buttons) {
            // Each button's style is put back, so measuring a row never changes the bar.
            const Qt::ToolButtonStyle saved = button->toolButtonStyle();
            button->setToolButtonStyle(style);
            width += button->sizeHint().width() + 1;
            button->setToolButtonStyle(saved);
        }
        return width;
    }

    // How much a button's picture varies in lightness beside its icon (which
    // stays the same when disabled): the standard deviation of the luminance,
    // 0 to 1, over the button's pixels outside the icon, as drawn on the bar.
    double SkinContrast(ZarvoToolButton* button)
    {
        const QImage image = bar.grab(button->geometry()).toImage();
        const QSize icon = button->icon().pixmap(QSize(44, 44)).deviceIndependentSize().toSize();
        // The icon rect is centred in the button and shifted one pixel left, so its pixels are
        // left out of the statistics.
        const QRect iconRect(QPoint((button->width() - icon.width()) / 2 - 1, (button->height() - icon.height()) / 2),
                             icon);
        double sum = 0;
        double squares = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (iconRect.contains(x, y))
                    continue;
                const QColor c = image.pixelColor(x, y);
                // These are the Rec. 709 luminance weights. The return value, the square root of
                // the mean square minus the squared mean, is the population standard deviation.
                // std::max keeps a tiny negative from rounding out of sqrt.
                const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
                sum += luminance;
                squares += luminance * luminance;
                ++count;
            }
        }
        const double mean = sum / count;
        return std::sqrt(std::max(0.0, squares / count - mean * mean));
    }

    QList<Qt::ToolButtonStyle> Styles() const
    {
        QList<Qt::ToolButtonStyle> styles;
        for (ZarvoToolButton* button : buttons)
            styles.append(button->toolButtonStyle());
        return styles;
    }

    ZarvoToolBar bar;
    QList<ZarvoToolButton*> buttons;
    ZarvoModeSwitch* designSwitch = nullptr;
};
}

TEST_F(ZarvoToolBarTest, ButtonsStandInOneRowRightOfTheSwitches)
{
    // toolButtons lists only the ZarvoToolButtons, in the order they were made; the mode switch is
    // not among them.
    EXPECT_EQ(bar.toolButtons(), buttons);
    int x = ZarvoToolBar::RowLeft;
    for (ZarvoToolButton* button : buttons) {
        EXPECT_EQ(button->geometry().topLeft(), QPoint(x, ZarvoToolBar::RowTop));
        EXPECT_EQ(button->width(), button->sizeHint().width());
        // Every button takes the first button's height hint, so the row is level.
        EXPECT_EQ(button->height(), buttons[0]->sizeHint().height());
        x += button->width() + 1;
    }
    EXPECT_EQ(designSwitch->pos(), QPoint(4, 4));
}

TEST_F(ZarvoToolBarTest, NarrowBarFallsBackToIconsAndWideningBringsTextsBack)
{
    using S = QList<Qt::ToolButtonStyle>;
    const S texts(buttons.size(), Qt::ToolButtonTextBesideIcon);
    const S icons(buttons.size(), Qt::ToolButtonIconOnly);
    const int full = ZarvoToolBar::RowLeft + RowWidth(Qt::ToolButtonTextBesideIcon);
    const int iconsOnly = ZarvoToolBar::RowLeft + RowWidth(Qt::ToolButtonIconOnly);
    // The two widths must be more than 10 pixels apart, or the resizes below could not fall
    // between them.
    ASSERT_LT(iconsOnly + 10, full);

    EXPECT_EQ(Styles(), texts);
    // One pixel short of the text row is enough to switch every button to icon-only.
    bar.resize(full - 1, bar.height());
    EXPECT_EQ(Styles(), icons);
    // Narrower still: nothing changes; just wide enough again: the texts come back.
    bar.resize(iconsOnly + 1, bar.height());
    EXPECT_EQ(Styles(), icons);
    bar.resize(full, bar.height());
    EXPECT_EQ(Styles(), texts);
    int x = ZarvoToolBar::RowLeft;
    for (ZarvoToolButton* button : buttons) {
        EXPECT_EQ(button->x(), x);
        x += button->width() + 1;
    }
    // x ends at RowLeft plus each width + 1. Taking off the trailing gap gives exactly full, so
    // the text row fills a bar of that width.
    EXPECT_EQ(x - 1, full);
}

TEST_F(ZarvoToolBarTest, IconOnlyButtonsOfTheirOwnStayIconOnly)
{
    // A button made directly rather than through CreateForAction starts icon-only. Shrinking and
    // widening the bar must leave it that way while the action buttons get their texts back.
    auto* plain = new ZarvoToolButton(&bar);
    plain->setIcon(QIcon(QStringLiteral(":/Images/Resources/bitmap_open.png")));
    QApplication::processEvents();
    bar.resize(ZarvoToolBar::RowLeft + 50, bar.height());
    bar.resize(2000, bar.height());
    EXPECT_EQ(plain->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(buttons[0]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(ZarvoToolBarTest, ModeSelectsTheImagesAndTheSizeHint)
{
    struct Case
    {
        ZarvoToolBar::Mode mode;
        const char* head;
        const char* cont;
    };
    const Case cases[] = {
        {ZarvoToolBar::Live, "toolbar_live.png", "toolbar_live_cont.png"},
        {ZarvoToolBar::Design, "toolbar_design.png", "toolbar_design_cont.png"},
    };
    for (const Case& c : cases) {
        const QImage head(QStringLiteral(":/Images/Resources/") + QLatin1String(c.head));
        const QImage cont(QStringLiteral(":/Images/Resources/") + QLatin1String(c.cont));
        bar.setMode(c.mode);
        EXPECT_EQ(bar.mode(), c.mode);
        // The size hint is the head image's size in both modes.
        EXPECT_EQ(bar.sizeHint(), head.size());
        bar.resize(1200, head.height());
        const QImage painted = bar.grab().toImage();
        EXPECT_EQ(painted.pixel(200, 50), head.pixel(200, 50)) << c.head;
        // Past the buttons, the continuation image stretched over the rest.
        EXPECT_EQ(painted.pixel(1100, 50), cont.pixel(cont.width() / 2, 50)) << c.cont;
    }
}

TEST_F(ZarvoToolBarTest, ADisabledButtonReadsAsDisabledAtAGlance)
{
    // Like New, Open, Save and Print: an icon and the skin around it.
    auto* action = new QAction(QIcon(QStringLiteral(":/Images/Resources/bitmap_new.png")), QString(), &bar);
    // A widget added to an already shown parent stays hidden until shown, hence show() and the
    // event pass.
    ZarvoToolButton* button = ZarvoToolButton::CreateForAction(action, &bar);
    button->show();
    QApplication::processEvents();
    // Both modes are checked because each paints its own skin behind the button.
    for (ZarvoToolBar::Mode mode : {ZarvoToolBar::Design, ZarvoToolBar::Live}) {
        SCOPED_TRACE(mode == ZarvoToolBar::Design ? "design" : "live");
        bar.setMode(mode);
        action->setEnabled(true);
        const double enabled = SkinContrast(button);
        action->setEnabled(false);
        // Only the action's enabled state changes between the two measurements, in the same mode.
        const double disabled = SkinContrast(button);
        // No raised body around the icon: a small share of an enabled button's contrast.
        EXPECT_LT(disabled, enabled / 3);
    }
}
