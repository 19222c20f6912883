// The KT7 band-limit dialog: limits clamped and ordered in place, the plot's
// column colours, its markers and its texts.
#include "CBandLimitDlg.h"
#include "CGenericGraphCtrl.h"
#include "ScriptedPrompt.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{
// Columns outside the usable ranges; Black is both the colour of usable columns and the markers'
// tag colour.
const QColor Olive(128, 128, 0);
const QColor Black(0, 0, 0);

// Runs the dialog on limits for band "A" (470-608 MHz); check sees it open.
void RunDialog(std::array<int, 4>* limits, const std::function<void(CBandLimitDlg*)>& check)
{
    ScriptedPrompt prompt;
    // The dialog edits the four limits in place through the pointer; the caller compares the array
    // after OK.
    CBandLimitDlg dialog(limits->data(), QStringLiteral("A"), 470000, 608000);
    prompt.PushDialog([&](QDialog*) {
        check(&dialog);
        // OK is clicked after every check, so the limits are written back on each run.
        dialog.okPB->click();
        return dialog.result();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
}

// The colour the drawn plot shows at x MHz, away from the markers' handles.
QColor PlotColorAt(GenericGraph* graph, float mhz)
{
    // Draws into a fixed 900x420 image off screen, so the plot's pixels can be read without
    // showing a widget.
    QImage image(900, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph->Draw(&painter, image.rect(), true);
    painter.end();
    const QRect plot = graph->GetPlotRect();
    const QPoint p = graph->ValueToPoint(plot, mhz, 0);
    // Samples a pixel a third of the way down the plot rectangle, where only the column background
    // shows.
    return image.pixelColor(p.x(), plot.top() + plot.height() / 3 + 1);
}
}

TEST(CBandLimitDlg, ClampsAndOrdersTheLimits)
{
    // In the second case, 400000 clamps up to 470000, 700000 clamps down to 608000, and F3 at
    // 500000 is raised to F2's 600125. In the third, F2 and F3 below F1 rise to 480005, so the
    // order holds with ties.
    const struct
    {
        std::array<int, 4> in;
        std::array<int, 4> out;
        QStringList texts;
    } cases[] = {
        {{480000, 490000, 550000, 590000}, {480000, 490000, 550000, 590000},
         {"F1: 480.000 MHz", "F2: 490.000 MHz", "F3: 550.000 MHz", "F4: 590.000 MHz"}},
        {{400000, 600125, 500000, 700000}, {470000, 600125, 600125, 608000},
         {"F1: 470.000 MHz", "F2: 600.125 MHz", "F3: 600.125 MHz", "F4: 608.000 MHz"}},
        {{480005, 470000, -1, 480050}, {480005, 480005, 480005, 480050},
         {"F1: 480.005 MHz", "F2: 480.005 MHz", "F3: 480.005 MHz", "F4: 480.050 MHz"}},
    };
    for (const auto& c : cases) {
        std::array<int, 4> limits = c.in;
        RunDialog(&limits, [&](CBandLimitDlg* dialog) {
            // Labels show kHz as MHz with three decimals: 600125 shows as 600.125 MHz.
            EXPECT_EQ(QStringList({dialog->m_wndLabelF1->text(), dialog->m_wndLabelF2->text(),
                                   dialog->m_wndLabelF3->text(), dialog->m_wndLabelF4->text()}),
                      c.texts);
            const std::vector<GenericGraphMarker>& markers = dialog->GetGraph()->GetMarkers();
            ASSERT_EQ(markers.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                // Marker positions are in MHz, the kHz limit times 0.001.
                EXPECT_DOUBLE_EQ(markers[i].position, c.out[i] * 0.001);
                EXPECT_EQ(markers[i].width, 0);
                EXPECT_EQ(markers[i].label, QString::number(i + 1));
                EXPECT_EQ(markers[i].lineColor, QColor(255, 255, 0));
                EXPECT_TRUE(markers[i].text.isEmpty());
                EXPECT_EQ(markers[i].tagColor, Black);
            }
        });
        // The array itself holds the clamped and ordered values after OK.
        EXPECT_EQ(limits, c.out);
    }
}

TEST(CBandLimitDlg, ShowsTheBandAndOnlyShowsIt)
{
    ScriptedPrompt prompt;
    std::array<int, 4> limits{480000, 490000, 550000, 590000};
    // Band edges are off whole MHz: the label drops the fraction (470999 shows as 470), while the
    // x range keeps 470.999.
    CBandLimitDlg dialog(limits.data(), QStringLiteral("A"), 470999, 608999);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("KT7 Band Limits"));
    prompt.PushDialog([&](QDialog*) {
        EXPECT_EQ(dialog.m_wndLabelBand->text(), QStringLiteral("A (470 - 608 MHz)"));
        EXPECT_TRUE(dialog.m_wndEditLimits->isHidden());
        EXPECT_TRUE(dialog.m_wndButtonApply->isHidden());
        CGenericGraphCtrl* ctrl = dialog.GetGraphCtrl();
        EXPECT_NE(ctrl, nullptr);
        EXPECT_EQ(ctrl->parentWidget(), dialog.m_wndRectGraph);
        EXPECT_EQ(ctrl->GetGraph(), dialog.GetGraph());
        EXPECT_FALSE(ctrl->ZoomInButton()->isHidden());
        float from = 0;
        float to = 0;
        dialog.GetGraph()->GetXRange(from, to);
        // FLOAT_EQ allows for 470.999 not being exact in float.
        EXPECT_FLOAT_EQ(from, 470.999f);
        EXPECT_FLOAT_EQ(to, 608.999f);
        EXPECT_EQ(dialog.GetGraph()->GetAxisMode(), GenericGraph::BandLimitAxis);
        EXPECT_EQ(dialog.GetGraph()->GetFrequencyLabelMode(), 1);
        dialog.helpPB->click();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    ASSERT_EQ(prompt.openedUrls.size(), 1);
    EXPECT_TRUE(prompt.openedUrls[0].toString().endsWith(QStringLiteral("kt7_receivers/kt7_band_limits.htm")));
}

TEST(CBandLimitDlg, ColumnsOutsideTheUsableRangesAreOlive)
{
    std::array<int, 4> limits{480000, 490000, 550000, 590000};
    RunDialog(&limits, [&](CBandLimitDlg* dialog) {
        // The usable ranges are [F1, F2] and [F3, F4] with their ends included: 480.0 and 490.0
        // are Black and 490.001 is Olive, and points far off the band, -600 and 2e6 MHz, are Olive
        // too.
        const struct
        {
            float mhz;
            QColor color;
        } columns[] = {
            {470.0f, Olive}, {479.999f, Olive}, {480.0f, Black}, {485.0f, Black}, {490.0f, Black},
            {490.001f, Olive}, {520.0f, Olive}, {549.999f, Olive}, {550.0f, Black}, {590.0f, Black},
            {590.001f, Olive}, {608.0f, Olive}, {-600.0f, Olive}, {2e6f, Olive},
        };
        for (const auto& column : columns)
            EXPECT_EQ(BandLimitColumnColor(dialog, column.mhz), column.color) << column.mhz;

        // The drawn plot takes its background from the same function.
        GenericGraph* graph = dialog->GetGraph();
        // (Off the grid lines.)
        EXPECT_EQ(PlotColorAt(graph, 476.3f), Olive);
        EXPECT_EQ(PlotColorAt(graph, 486.7f), Black);
        EXPECT_EQ(PlotColorAt(graph, 523.7f), Olive);
        EXPECT_EQ(PlotColorAt(graph, 571.3f), Black);
        EXPECT_EQ(PlotColorAt(graph, 603.7f), Olive);
    });

    // The limits a band change stores: the whole band is usable, markers 2-4
    // at the top.
    limits = {470000, 608000, 608000, 608000};
    RunDialog(&limits, [&](CBandLimitDlg* dialog) {
        // With F1 at the band bottom and F2 to F4 at the top, the two ranges together cover 470 to
        // 608 MHz, checked every 0.5 MHz.
        for (float mhz = 470.0f; mhz <= 608.0f; mhz += 0.5f)
            EXPECT_EQ(BandLimitColumnColor(dialog, mhz), Black) << mhz;
        const std::vector<GenericGraphMarker>& markers = dialog->GetGraph()->GetMarkers();
        // Markers 2 and 4 share a position exactly, because both take 608000 unchanged.
        EXPECT_EQ(markers[1].position, markers[3].position);
        EXPECT_DOUBLE_EQ(markers[2].position, 608.0);
    });
}
