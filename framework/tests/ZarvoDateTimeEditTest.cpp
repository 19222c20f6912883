/*
 * Tests an optional date-time edit. Unchecked, it holds UnspecifiedDateTime, the epoch, and a
 * label with the unspecified text covers the disabled field. Checking the box sets the value to
 * the clock's now. Setting a real value from code checks the box, and setting the unspecified
 * value unchecks it. FakeClock fixes "now", so the checked value can be compared exactly.
 */
#include "FakeClock.h"
#include "ZarvoDateTimeEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class ZarvoDateTimeEditTest : public ::testing::Test
{
protected:
    ZarvoDateTimeEditTest()
    {
        m_Edit.setUnspecifiedText(QStringLiteral("Not set"));
        m_Edit.resize(220, 26);
        m_Edit.show();
    }

    // findChild returns the first child of the type, so each helper assumes the edit has only one.
    QCheckBox* Box() const { return m_Edit.findChild<QCheckBox*>(); }
    QLabel* Label() const { return m_Edit.findChild<QLabel*>(); }
    QLineEdit* Field() const { return m_Edit.findChild<QLineEdit*>(); }

    // Declared before the edit, so the clock is built first and outlives the edit.
    FakeClock m_Clock;   // 2020-01-01 00:00:00 UTC
    ZarvoDateTimeEdit m_Edit;
};
}

TEST_F(ZarvoDateTimeEditTest, StartsUnspecifiedWithTheLabelOverTheField)
{
    EXPECT_EQ(UnspecifiedDateTime(), QDateTime::fromSecsSinceEpoch(0));
    EXPECT_FALSE(m_Edit.isChecked());
    EXPECT_EQ(m_Edit.dateTime(), UnspecifiedDateTime());
    EXPECT_TRUE(Label()->isVisible());
    EXPECT_EQ(m_Edit.unspecifiedText(), QStringLiteral("Not set"));
    // The label takes the field's exact geometry and so covers it, and the field starts at or
    // right of the box's right edge.
    EXPECT_EQ(Label()->geometry(), Field()->geometry());
    EXPECT_GE(Field()->x(), Box()->geometry().right());
}

TEST_F(ZarvoDateTimeEditTest, CheckingSetsNowAndUncheckingClearsAgain)
{
    QSignalSpy toggled(&m_Edit, &ZarvoDateTimeEdit::toggled);
    QSignalSpy changed(&m_Edit, &QDateTimeEdit::dateTimeChanged);
    QTest::mouseClick(Box(), Qt::LeftButton);
    EXPECT_TRUE(m_Edit.isChecked());
    // The new value is the fake clock's now in milliseconds.
    EXPECT_EQ(m_Edit.dateTime(), QDateTime::fromMSecsSinceEpoch(m_Clock.UtcMsSinceEpoch()));
    EXPECT_TRUE(Field()->isEnabled());
    EXPECT_FALSE(Label()->isVisible());
    EXPECT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toBool(), true);
    // This check is at least one because taking the new value may emit dateTimeChanged more than
    // once.
    EXPECT_GE(changed.size(), 1);

    m_Edit.setChecked(false);
    EXPECT_EQ(m_Edit.dateTime(), UnspecifiedDateTime());
    EXPECT_FALSE(Field()->isEnabled());
    EXPECT_TRUE(Label()->isVisible());
    // Unchecking from code also emits toggled, so the count reaches two.
    EXPECT_EQ(toggled.size(), 2);
}

TEST_F(ZarvoDateTimeEditTest, ValuesSetFromCodeDecideTheState)
{
    QSignalSpy toggled(&m_Edit, &ZarvoDateTimeEdit::toggled);
    const QDateTime value(QDate(2021, 6, 5), QTime(14, 30));
    m_Edit.setDateTime(value);
    EXPECT_TRUE(m_Edit.isChecked());
    EXPECT_FALSE(Label()->isVisible());
    // The value set stays: checking through the value does not reset it to now.
    EXPECT_EQ(m_Edit.dateTime(), value);

    m_Edit.setDateTime(UnspecifiedDateTime());
    EXPECT_FALSE(m_Edit.isChecked());
    EXPECT_TRUE(Label()->isVisible());
    EXPECT_FALSE(Field()->isEnabled());
    // Each state change made through setDateTime emits toggled once, which gives two.
    EXPECT_EQ(toggled.size(), 2);
}

TEST_F(ZarvoDateTimeEditTest, ClickWhileUnspecifiedLeavesItUnspecified)
{
    QSignalSpy changed(&m_Edit, &QDateTimeEdit::dateTimeChanged);
    // A click near the right edge of an unspecified edit must neither check it nor change the
    // value.
    QTest::mouseClick(&m_Edit, Qt::LeftButton, {}, QPoint(m_Edit.width() - 5, m_Edit.height() / 2));
    EXPECT_FALSE(m_Edit.isChecked());
    EXPECT_EQ(m_Edit.dateTime(), UnspecifiedDateTime());
    EXPECT_EQ(changed.size(), 0);
}
