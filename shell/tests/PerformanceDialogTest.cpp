/*
 * Drives the performance-settings command against the stored software timer multiplier. Run gives
 * the scripted prompt a callback for the next dialog. That callback snapshots the slider value,
 * whether the slider is enabled and whether the automatic box is ticked, then lets an answer click
 * or reject. Each test starts and ends with the setting removed, and the checks read it back as a
 * string once the dialog has closed.
 */
#include "PerformanceDialog.h"
#include "QtPrinters.h"
#include "ScriptedPrompt.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace
{
const QString kKey = QStringLiteral("Auto Software Timer Multiplier");

class PerformanceDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().remove(kKey); }
    void TearDown() override { QSettings().remove(kKey); }

    struct Shown
    {
        int slider = -1;
        bool enabled = false;
        bool automatic = false;
    };

    // Runs the command; the dialog's state as shown, then `answer` acts on it.
    Shown Run(const std::function<void(CPerformanceDlg*)>& answer)
    {
        Shown shown;
        // shown is captured by reference, so the callback has to run during the
        // EditPerformanceSettings call below, and the snapshot is taken before answer changes
        // anything.
        m_prompt.PushDialog([&](QDialog* dialog) {
            // The cast assumes the next dialog the prompt receives is the performance dialog.
            auto* performance = static_cast<CPerformanceDlg*>(dialog);
            shown = {performance->m_wndSlider->value(), performance->m_wndSlider->isEnabled(),
                     performance->m_wndCheckAuto->isChecked()};
            answer(performance);
            return dialog->result();
        });
        CPerformanceDlg::EditPerformanceSettings(nullptr);
        return shown;
    }

    static void ClickOk(CPerformanceDlg* dialog) { dialog->m_btnOK->click(); }

    ScriptedPrompt m_prompt;
};
}

TEST_F(PerformanceDialogTest, StoredValueOpensTheSliderAndOkWritesWhatItShows)
{
    // Expected mappings: a missing value opens at 100; "1" means automatic, with the slider
    // disabled at 20; unreadable, 0, 5 and negative values show and write 20; 5000 is capped to
    // 1000.
    const struct
    {
        const char* stored;   // null: missing
        int slider;
        bool automatic;
        const char* written;
    } cases[] = {
        {nullptr, 100, false, "100"}, {"350", 350, false, "350"}, {"1", 20, true, "1"},
        {"abc", 20, false, "20"},     {"0", 20, false, "20"},     {"5", 20, false, "20"},
        {"5000", 1000, false, "1000"}, {"-7", 20, false, "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        QSettings settings;
        if (c.stored)
            settings.setValue(kKey, QString::fromLatin1(c.stored));
        else
            settings.remove(kKey);
        const Shown shown = Run(ClickOk);
        EXPECT_EQ(shown.slider, c.slider);
        EXPECT_EQ(shown.automatic, c.automatic);
        EXPECT_EQ(shown.enabled, !c.automatic);
        EXPECT_EQ(QSettings().value(kKey).toString(), QString::fromLatin1(c.written));
    }
}

TEST_F(PerformanceDialogTest, MovedSliderIsStoredAndCancelWritesNothing)
{
    Run([](CPerformanceDlg* dialog) {
        dialog->m_wndSlider->setValue(640);
        dialog->m_btnOK->click();
    });
    EXPECT_EQ(QSettings().value(kKey).toString(), QStringLiteral("640"));

    Run([](CPerformanceDlg* dialog) {
        dialog->m_wndSlider->setValue(900);
        dialog->m_btnCancel->click();
    });
    // Rejecting directly, as closing the window would, must also leave 640 in place.
    Run([](CPerformanceDlg* dialog) { dialog->reject(); });
    EXPECT_EQ(QSettings().value(kKey).toString(), QStringLiteral("640"));

    QSettings().remove(kKey);
    // Cancel with nothing stored must not create the key at all.
    Run([](CPerformanceDlg* dialog) { dialog->m_btnCancel->click(); });
    EXPECT_FALSE(QSettings().contains(kKey));
}

TEST_F(PerformanceDialogTest, AutomaticSwitchesTheSliderOffAndIsStoredAsOne)
{
    Run([](CPerformanceDlg* dialog) {
        EXPECT_TRUE(dialog->m_wndCheckAuto->isHidden());
        dialog->m_wndCheckAuto->click();
        EXPECT_FALSE(dialog->m_wndSlider->isEnabled());
        dialog->m_btnOK->click();
    });
    EXPECT_EQ(QSettings().value(kKey).toString(), QStringLiteral("1"));
}
