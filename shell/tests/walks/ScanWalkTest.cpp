// A scan-driven walk through the coordination wizard: a test plug-in beside
// the linked-in ones offers a scanner that works offline and sweeps the real
// KT7 band plan with a scripted spectrum; the real engine interprets it.
#include "BandManager.h"
#include "FakeChannelTool.h"
#include "FakePlugin.h"
#include "FakeScanner.h"
#include "IBandManager.h"
#include "WizardWalks.h"
#include "pages/ScanProgressPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// The class id ties the plug-in to the components that AddScanner creates through the framework.
constexpr GUID ScannerClass = {0x57AA4642, 0x3333, 0x0001, {0, 0, 0, 0, 0, 0, 0, 3}};
// The same name is both the component's display name and the text picked in the receiver combo
// box.
const QString ScannerName = QStringLiteral("Walk Scanner");

// Makes scanner components of one channel; the walk scripts the scanner.
class ScannerPlugin : public FakePlugin
{
public:
    ScannerPlugin()
        : FakePlugin(QStringLiteral("Walk scanner"), 900, {ScannerClass})
    {
    }

    // Every call makes a fresh tool and overwrites m_pScanner, so only the scanner of the latest
    // component is reachable. The second argument is ignored.
    IZarvoComponent* CreateTool(const QString& name, int) override
    {
        auto* tool = new FakeChannelTool;
        tool->SetClassId(ScannerClass);
        tool->Description().m_strDisplayName = name;
        m_pScanner = tool->AddScanner();
        return tool->GetComponentInterface();
    }

    // This stays null until the framework has created a component of ScannerClass.
    FakeScanner* m_pScanner = nullptr;
};

// The spectrum the scanner reads, dBm: noise near -102, a digital TV
// pedestal over US channel 20 (506-512 MHz) and two narrow carriers.
const int Carriers[] = {480000, 525000};

// Noise ripples between -104 and -100 with the 25 kHz step: 470000 gives 18800 % 5 = 0, so -104,
// and 470025 gives -103. Within 506300 up to 511700 (exclusive) the level is -65. Within four
// steps of a carrier it peaks at -50 and falls 12 dB per step: -62 at 25 kHz off and -98 at 100
// kHz off. std::max keeps the carrier only where it rises above the floor.
float Level(int kHz)
{
    float level = -104.0f + float((kHz / 25) % 5);
    if (kHz >= 506300 && kHz < 511700)
        level = -65.0f;
    for (int carrier : Carriers) {
        const int steps = std::abs(kHz - carrier) / 25;
        if (steps < 5)
            level = std::max(level, -50.0f - 12.0f * float(steps));
    }
    return level;
}

// The value is rounded, not truncated: a float near 470.025 may be 470.024994, which truncation
// would make 470024 and throw off Level's step arithmetic.
int KHz(float mhz)
{
    return int(std::lround(double(mhz) * 1000.0));
}

class ScanWalk : public WizardWalks
{
protected:
    ScanWalk() { m_extraPlugins.append(&m_plugin); }

    // The scanner of a new component: QMVN band A over the KT7 plan; a sweep
    // runs over two polls and leaves one scan.
    FakeScanner* AddScanner()
    {
        // The framework calls the plug-in's CreateTool here, which is why m_pScanner is read only
        // after this line.
        IZarvoComponent* component = GetFramework()->CreateComponent(ScannerClass, ScannerName, 0);
        EXPECT_NE(component, nullptr);
        FakeScanner* scanner = m_plugin.m_pScanner;
        if (!component || !scanner)
            return nullptr;
        IBandManager* plan = FindBandManager(GetFramework(), IBandManager::FamilyCalvex);
        EXPECT_NE(plan, nullptr);
        if (!plan)
            return nullptr;
        scanner->m_pBandManager = plan;
        scanner->m_bRaiseBandManagerCount = true;
        // The one scan target is band A of the plan's QMVN series, which the selection page shows
        // as "QMVN A".
        scanner->m_targets.append({QStringLiteral("QMVN"), QStringLiteral("A"), ScannerName,
                                   QStringLiteral("Walk box"), plan->FindBand(QStringLiteral("A"))});
        // The single 25 kHz step matches the spacing Level is written for.
        scanner->m_stepSizes = {0.025f};
        scanner->m_nUsableOffline = 1;
        scanner->m_nChannelized = 1;
        // The scanner reports each call by name. StartScan resets the sweep and adds one all-zero
        // scan sized to the band's points, and each busy IsScanBusy fills in more of it.
        scanner->m_onCall = [this, scanner, plan](const QString& operation) {
            if (operation == QLatin1String("StartScan")) {
                m_sweep = plan->GetFrequencies(scanner->m_nBand, scanner->m_nGroup);
                scanner->m_scanTimes.clear();
                scanner->m_scanLevels.clear();
                scanner->AddScan(1, QVector<float>(m_sweep.size(), 0.0f));
                scanner->m_bBusy = true;
                scanner->m_dProgress = 0.0;
                m_nPolls = 0;
            } else if (operation == QLatin1String("IsScanBusy") && scanner->m_bBusy) {
                ++m_nPolls;
                // If the sweep runs 470.000-533.975 MHz in 25 kHz steps, it has 2560 points. The
                // first poll fills 1280 of them, giving progress exactly 0.5 (the bar's 50), and
                // the second fills all 2560 and ends the scan.
                const int end = m_nPolls == 1 ? int(m_sweep.size()) / 2 : int(m_sweep.size());
                // first() is the single scan that StartScan added.
                QVector<float>& levels = scanner->m_scanLevels.first();
                for (int i = 0; i < end; ++i)
                    levels[i] = Level(KHz(m_sweep[i]));
                scanner->m_dProgress = double(end) / double(m_sweep.size());
                scanner->m_bBusy = end < m_sweep.size();
                // Progress goes back to 0 once the sweep is done, so a finished scanner does not
                // look part-way through.
                if (!scanner->m_bBusy)
                    scanner->m_dProgress = 0.0;
            }
        };
        return scanner;
    }

    ScannerPlugin m_plugin;
    QVector<float> m_sweep;
    // This is reset by each StartScan and read by the test to follow the sweep.
    int m_nPolls = 0;
};

}

// Design mode, analysis: the offline scanner sweeps band A; the engine finds
// the TV channel and the carriers, which reach the summary as frequencies to
// avoid.
TEST_F(ScanWalk, AScanFindsTheTVChannelAndTheCarriersTheSummaryLists)
{
    FakeScanner* scanner = AddScanner();
    ASSERT_NE(scanner, nullptr);
    using namespace KelmoratPageId;
    QString summary;
    const bool closed = WalkCoordinationWizard([this, scanner, &summary](KelmoratWizard* wizard) {
        Click(Find<QRadioButton>(wizard, "analysisModeRB"));
        ASSERT_EQ(wizard->model()->mode(), KelmoratCore::Analysis);
        Next(wizard, ScannerSelection);
        QWizardPage* page = wizard->currentPage();
        EXPECT_EQ(page->title(), QStringLiteral("Scanner Selection and Compatibility Properties"));
        auto* offline = Find<QCheckBox>(page, "check_showFreeScan");
        ASSERT_TRUE(offline->isVisible());
        EXPECT_EQ(offline->text(), QStringLiteral("Use WiNRADiO to scan"));
        auto* rows = Find<QTableWidget>(page, "deviceList");
        // The offline scanner appears only after the offline box is ticked, so the table starts
        // empty.
        EXPECT_EQ(rows->rowCount(), 0);
        Click(offline);
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->item(0, 0)->text() + QLatin1Char(' ') + rows->item(0, 1)->text(), QStringLiteral("QMVN A"));
        auto* receiver = qobject_cast<QComboBox*>(rows->cellWidget(0, 2));
        ASSERT_NE(receiver, nullptr);
        // Picking by exact name selects the walk's scanner over any other entry in the combo box.
        receiver->setCurrentIndex(receiver->findText(ScannerName));
        ASSERT_EQ(receiver->currentText(), ScannerName);

        Next(wizard, ScanProgress);
        // The page's plot of the sweep (a widget without meta-object of its own).
        auto* graph = static_cast<ScanProgressPage::GraphCtrl*>(
            wizard->currentPage()->findChild<QWidget*>(QStringLiteral("scanGraph")));
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(Find<QCheckBox>(wizard->currentPage(), "showGraphCB")->isChecked());
        // Half the band swept: the graph shows the sweep under way.
        ASSERT_TRUE(TestWait::Until([this] { return m_nPolls >= 1; }));
        EXPECT_TRUE(graph->isVisible());
        EXPECT_EQ(graph->scanner(), scanner);
        float from = 0.0f;
        float to = 0.0f;
        graph->plot().GetXRange(from, to);
        // The range is formatted to three decimals, so float noise in the ends does not fail the
        // comparison.
        EXPECT_EQ(QStringLiteral("%1-%2").arg(from, 0, 'f', 3).arg(to, 0, 'f', 3), QStringLiteral("470.000-533.975"));
        EXPECT_EQ(Find<QProgressBar>(wizard->currentPage(), "progressBar")->value(), 50);
        // The scan interpretation runs on the engine; the wizard then goes on by itself.
        ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == ActiveTVChannelsScan; }));
        // There is one StartScan and exactly two busy polls, matching the two-step script in
        // AddScanner.
        EXPECT_EQ(scanner->Calls(QStringLiteral("StartScan")), 1);
        EXPECT_EQ(m_nPolls, 2);

        auto* tv = wizard->currentPage()->findChild<QTableWidget*>();
        ASSERT_NE(tv, nullptr);
        // The -65 dBm pedestal over 506.3-511.7 MHz is read as channel 20, digital.
        EXPECT_EQ(ColumnTexts(tv, 0), QStringLiteral("20"));
        EXPECT_EQ(ColumnTexts(tv, 1), QStringLiteral("Digital"));

        Next(wizard, ActiveTVChannelsManual);
        auto* channels = Find<QTreeWidget>(wizard->currentPage(), "channelList");
        QStringList ticked;
        // Columns 1 to 3 hold the check boxes. Each ticked one is recorded with its row's channel
        // text, so a wrongly ticked type shows up in the list.
        for (int i = 0; i < channels->topLevelItemCount(); ++i)
            for (int column = 1; column <= 3; ++column)
                if (channels->topLevelItem(i)->checkState(column) == Qt::Checked)
                    ticked << channels->topLevelItem(i)->text(0) + QLatin1Char(' ')
                                  + channels->topLevelItem(i)->text(column);
        EXPECT_EQ(ticked, QStringList({"Channel 20 Digital"}));

        Next(wizard, OnAirFrequenciesScan);
        auto* found = wizard->currentPage()->findChild<QTableWidget*>();
        ASSERT_NE(found, nullptr);
        // Only the two narrow carriers are found; the pedestal is not counted among them.
        EXPECT_EQ(ColumnTexts(found, 0), QStringLiteral("480.000 525.000"));
        for (int row = 0; row < found->rowCount(); ++row) {
            // Column 4 holds each row's avoid box, and every found carrier must start ticked.
            auto* avoid = qobject_cast<QCheckBox*>(found->cellWidget(row, 4));
            ASSERT_NE(avoid, nullptr);
            EXPECT_TRUE(avoid->isChecked()) << row;
        }

        NextThrough(wizard, {OnAirFrequenciesManual, Summary});
        // The summary's text is read only once Finish is offered.
        ASSERT_TRUE(WaitForButton(wizard, QWizard::FinishButton));
        summary = Find<QTextBrowser>(wizard->currentPage(), "textBrowser")->toPlainText();
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);
    // Each carrier is searched for after the "Other Active Frequencies" heading, which proves it
    // is listed in that section rather than anywhere in the summary.
    const int other = summary.indexOf(QStringLiteral("Other Active Frequencies"));
    ASSERT_GE(other, 0) << qPrintable(summary);
    EXPECT_TRUE(summary.indexOf(QStringLiteral("480.000"), other) > other) << qPrintable(summary);
    EXPECT_TRUE(summary.indexOf(QStringLiteral("525.000"), other) > other) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("Digital - (20)"))) << qPrintable(summary);
}
