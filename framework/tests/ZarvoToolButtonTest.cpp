/*
 * Checks ZarvoToolButton: removing mnemonic ampersands from text, a button built with
 * CreateForAction that mirrors and triggers its action while leaving the shortcut to it, the skin
 * pixmaps loaded from resources, and the greying of a disabled button's icon.
 */
#include "ZarvoToolButton.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

TEST(ZarvoToolButton, RemoveMnemonicDropsSingleAmpersands)
{
    // A double ampersand collapses to one, and an ampersand that ends the text is kept. Empty text
    // stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"&File", "File"},
        {"A&&B", "A&B"},
        {"Save &As", "Save As"},
        {"End&", "End&"},   // the last character always stays
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZarvoToolButton::RemoveMnemonic(QString::fromLatin1(c.first)), QString::fromLatin1(c.second));
}

TEST(ZarvoToolButton, MirrorsItsActionAndTriggersIt)
{
    QAction action(QStringLiteral("&Live"));
    action.setCheckable(true);
    // With no parent, the unique_ptr alone owns the button.
    std::unique_ptr<ZarvoToolButton> button(ZarvoToolButton::CreateForAction(&action, nullptr));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->text(), QStringLiteral("Live"));
    EXPECT_TRUE(button->isCheckable());
    // The status tip starts as the action's raw text, ampersand included, and follows later
    // changes to the action's status tip.
    EXPECT_EQ(button->statusTip(), QStringLiteral("&Live"));

    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);
    action.setStatusTip(QStringLiteral("Switch to live mode"));
    EXPECT_EQ(button->statusTip(), QStringLiteral("Switch to live mode"));

    QSignalSpy triggered(&action, &QAction::triggered);
    // The button is shown so the click reaches it. The click triggers the checkable action once,
    // and both the action and the button end up checked.
    button->show();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(button->isChecked());
}

// The action alone owns its shortcut: a button holding it too makes the key
// ambiguous, and Qt then ignores it.
TEST(ZarvoToolButton, LeavesTheShortcutToItsAction)
{
    QAction action(QStringLiteral("&Save Scene"));
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    std::unique_ptr<ZarvoToolButton> button(ZarvoToolButton::CreateForAction(&action, nullptr));
    EXPECT_TRUE(button->shortcut().isEmpty());
    // Each later change of the action (a mode switch disables and enables it).
    for (bool enabled : {false, true}) {
        action.setEnabled(enabled);
        EXPECT_TRUE(button->shortcut().isEmpty()) << enabled;
    }
    EXPECT_EQ(action.shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST(ZarvoToolButton, SkinPiecesComeFromTheResources)
{
    // Three parts times five states gives 15 resource images, each of which must load.
    for (const char* part : {"left", "middle", "right"})
        for (const char* state : {"released", "hover", "pressed", "clicked", "disabled"}) {
            const QString path = QStringLiteral(":/Images/Resources/toolbar_button_%1_%2.png")
                                     .arg(QString::fromLatin1(part), QString::fromLatin1(state));
            EXPECT_FALSE(ZarvoToolButton::CachedPixmap(path).isNull()) << path.toStdString();
        }

    QToolBar bar;
    auto* button = new ZarvoToolButton(QStringLiteral("Print"), &bar);
    button->resize(60, 24);
    // Grabbing the button paints it with the skin, and the image must match the widget's 60x24
    // size.
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.size(), QSize(60, 24));
}

// A button whose action is disabled (New, Open and Save in live mode) looks
// disabled: its icon is drawn greyed, not in full colour.
TEST(ZarvoToolButton, ADisabledButtonDrawsItsIconGreyed)
{
    QPixmap red(24, 24);
    red.fill(Qt::red);
    QAction action(QIcon(red), QStringLiteral("&Open Scene..."));
    QToolBar bar;
    ZarvoToolButton* button = ZarvoToolButton::CreateForAction(&action, &bar);
    button->resize(button->sizeHint());
    // Finds the middle of a 24-pixel icon centred in the button, shifted one pixel left. For a
    // button 40 wide, x is (40-24)/2-1+12 = 19.
    const QPoint iconCentre((button->width() - 24) / 2 - 1 + 12, (button->height() - 24) / 2 + 12);
    // Pure red has saturation 255, so above 200 means full colour and below 60 means greyed.
    auto saturation = [&] { return QColor(button->grab().toImage().pixel(iconCentre)).hsvSaturation(); };
    EXPECT_GT(saturation(), 200);
    action.setEnabled(false);
    EXPECT_LT(saturation(), 60);
    action.setEnabled(true);
    EXPECT_GT(saturation(), 200);
}
