/*
 * Tests ToggleButton, a row of exclusive push buttons added through AddButton. Before anything is
 * selected, currentIndex is -1. Selecting from code changes the index without emitting
 * indexChanged, while a user click emits it with the new index. Space clicks the button after the
 * current one and wraps from the last button to the first, through Qt's animated click.
 */
#include "ToggleButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class ToggleButtonTest : public ::testing::Test
{
protected:
    ToggleButtonTest()
    {
        for (const char* text : {"Off", "Slow", "Fast"})
            m_Toggle.AddButton(QString::fromLatin1(text));
        // The widget is shown so that mouse clicks and key events reach real widgets.
        m_Toggle.show();
    }

    // Relies on findChildren returning the buttons in the order they were added.
    QPushButton* Button(int id) const { return m_Toggle.findChildren<QPushButton*>().at(id); }

    ToggleButton m_Toggle;
};
}

TEST_F(ToggleButtonTest, CodeSelectsSilentlyAndClicksAreReported)
{
    QSignalSpy spy(&m_Toggle, &ToggleButton::indexChanged);
    EXPECT_EQ(m_Toggle.currentIndex(), -1);
    m_Toggle.setCurrentIndex(1);
    // An index with no button is ignored, so the earlier selection stays.
    m_Toggle.setCurrentIndex(7);   // no such button: nothing changes
    EXPECT_EQ(m_Toggle.currentIndex(), 1);
    EXPECT_EQ(spy.size(), 0);

    QTest::mouseClick(Button(2), Qt::LeftButton);
    EXPECT_EQ(m_Toggle.currentIndex(), 2);
    EXPECT_FALSE(Button(1)->isChecked());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    // The buttons take no focus, so Space reaches the toggle itself.
    EXPECT_EQ(Button(0)->focusPolicy(), Qt::NoFocus);
}

TEST_F(ToggleButtonTest, SpaceAfterTheLastButtonClicksTheFirst)
{
    m_Toggle.setCurrentIndex(2);
    QSignalSpy spy(&m_Toggle, &ToggleButton::indexChanged);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Button 2 is the last one, so Space moves on to button 0.
    QCoreApplication::sendEvent(&m_Toggle, &space);
    EXPECT_TRUE(space.isAccepted());
    EXPECT_TRUE(Button(0)->isDown());   // the animated click is under way
    // The click completes when Qt's click animation ends.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(m_Toggle.currentIndex(), 0);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&m_Toggle, &other);
    // Other keys are not accepted, so they pass on to the parent.
    EXPECT_FALSE(other.isAccepted());
}
