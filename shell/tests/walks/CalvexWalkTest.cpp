// The coordination wizard live over simulated KT7 receivers: the whole
// program against the simulated device-network daemon, in real time. One
// receiver scans its band, the engine finds the others' carriers, a synthesis
// gives every channel a new frequency and the programming page tunes them.
#include "IScanner.h"
#include "ITunable.h"
#include "IZarvoComponent.h"
#include "InterfaceIds.h"
#include "RavikInteractor.h"
#include "RavikSimulator.h"
#include "WizardWalks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace
{
// Builds the JSON of one simulated receiver on band A. The first arg fills %1 with the hardware id
// and the second fills %2 with channels, which must already be comma-separated JSON objects
// because they are pasted into the array as they stand.
QString Receiver(int hardwareId, const QString& channels)
{
    return QStringLiteral("{\"model\": \"KT7D\", \"hardwareId\": %1, \"band\": \"A\", \"version\": \"1.147\", "
                          "\"scanMsPerPoint\": 1, \"channels\": [%2]}")
        .arg(hardwareId)
        .arg(channels);
}

// The constructor starts the simulator on a world of two receivers, writes its UDP port into the
// settings and sets the command line; the destructor undoes the last two, so the next test starts
// from clean settings.
class CalvexWalk : public WizardWalks
{
protected:
    CalvexWalk()
    {
        // Receiver 1 scans; receiver 2's channels are the carriers on the air.
        const QString world = QStringLiteral("{\"receivers\": [%1, %2]}")
                                  .arg(Receiver(1, QStringLiteral("{\"name\": \"Scan\", \"FREQUENCY\": \"470250\"}, "
                                                                  "{\"name\": \"Lead\", \"FREQUENCY\": \"470650\"}")),
                                       Receiver(2, QStringLiteral("{\"name\": \"Guitar\", \"FREQUENCY\": \"475150\"}, "
                                                                  "{\"name\": \"Bass\", \"FREQUENCY\": \"490050\"}")));
        // This uses EXPECT rather than ASSERT, so a failed start is recorded while construction
        // still finishes.
        EXPECT_TRUE(m_sim.Start(world));
        // Points the program's settings at the port the simulator actually opened rather than at a
        // fixed one.
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server"))
            .setValue(QStringLiteral("Local UDP port"), m_sim.UdpPort());
        // Passes the autostart-off option, so the simulator started above is the one the program
        // talks to.
        RavikInteractor::SetCommandLine({QStringLiteral("test"), QStringLiteral("-no-ravik-autostart")});
    }
    ~CalvexWalk() override
    {
        RavikInteractor::SetCommandLine({});
        // remove with an empty key clears every key in this settings group, not just the port.
        QSettings(QStringLiteral("Zarvo"), QStringLiteral("Ravik Server")).remove(QString());
    }

    // Live, with the four channels ready to scan.
    bool GoLive()
    {
        // Switching mode only starts the connection, so the wait below polls until the scanners
        // exist and are idle.
        GetFramework()->SetMode(true);
        return TestWait::Until([this] {
            const QList<CConnectionCandidate> candidates = GetFramework()->GetConnectionCandidates(IID_IScanner, 1);
            // Two receivers with two channels each make four candidates; fewer means the receivers
            // are still being found.
            if (candidates.size() != 4)
                return false;
            for (const CConnectionCandidate& candidate : candidates) {
                IZarvoInterface* object = candidate.m_pComponent->Connect(nullptr, IID_IScanner, candidate.m_strHint);
                auto* scanner = dynamic_cast<IScanner*>(object);
                // A candidate that is not a scanner, or cannot start a scan yet, keeps the wait
                // going.
                const bool ready = scanner && scanner->CanStartScan();
                // Each poll connects once per candidate and lowers the count once, so repeated
                // polls of the wait do not pile up references.
                if (object)
                    --object->m_nRefCount;
                if (!ready)
                    return false;
            }
            return true;
        });
    }

    // The simulator lives as long as the fixture, so the receivers stay on the air through the
    // whole walk.
    RavikSimulator m_sim;
};

}

TEST_F(CalvexWalk, AScanFindsTheOtherReceiversAndTheReceiversAreProgrammed)
{
    ASSERT_TRUE(GoLive());
    using namespace KelmoratPageId;
    QString onAir;
    QList<QPair<ITunable*, int>> programmed;
    const bool closed = WalkCoordinationWizard([this, &onAir, &programmed](KelmoratWizard* wizard) {
        Click(Find<QRadioButton>(wizard, "synthesisModeRB"));
        Next(wizard, ExistingFrequencies);
        // All four channels of both receivers are listed as existing frequencies.
        EXPECT_EQ(Find<QTableWidget>(wizard->currentPage(), "tableWidget")->rowCount(), 4);

        Next(wizard, ScannerSelection);
        auto* rows = Find<QTableWidget>(wizard->currentPage(), "deviceList");
        // Both receivers are on band A, so there is one scan target row.
        ASSERT_EQ(rows->rowCount(), 1);
        auto* receiver = qobject_cast<QComboBox*>(rows->cellWidget(0, 2));
        ASSERT_NE(receiver, nullptr);
        // Five entries are the four channels plus one at index 0. The check below demands an index
        // above 0, which rejects both that entry and the -1 that findText returns when nothing
        // matches.
        EXPECT_EQ(receiver->count(), 5);
        receiver->setCurrentIndex(receiver->findText(QStringLiteral("Scan"), Qt::MatchContains));
        ASSERT_GT(receiver->currentIndex(), 0);

        // The sweep of band A runs on the simulated receiver; the engine reads it.
        Next(wizard, ScanProgress);
        // A real-time sweep can take a while, so this wait is allowed 60 s.
        ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == ActiveTVChannelsScan; }, 60000));
        NextThrough(wizard, {ActiveTVChannelsManual, OnAirFrequenciesScan});
        auto* found = wizard->currentPage()->findChild<QTableWidget*>();
        ASSERT_NE(found, nullptr);
        // The frequencies are kept outside the lambda so they can be checked after the wizard has
        // closed.
        onAir = ColumnTexts(found, 0);

        NextThrough(wizard, {OnAirFrequenciesManual, Summary});
        ASSERT_NO_FATAL_FAILURE(SynthesiseUpToFrequencySetup(wizard, 4));
        Click(Find<QPushButton>(wizard->currentPage(), "autoPB"));

        // Programmed, the wizard goes on to its last page by itself.
        Press(wizard, QWizard::NextButton);
        ASSERT_TRUE(TestWait::Until([wizard] { return wizard->currentId() == Finish; }));
        KelmoratCore* model = wizard->model();
        const QHash<int, KelmoratFrequency> assignments = model->frequencyAssignments();
        EXPECT_EQ(assignments.size(), 4);
        for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
            // The assignment key is the model's receiver index, which leads to the tunable that
            // was programmed.
            ITunable* tunable = model->receiver(it.key()).tunable;
            ASSERT_NE(tunable, nullptr);
            programmed.append({tunable, it.value().kHz});
        }
        // The receivers report their new frequencies back.
        const bool reported = TestWait::Until([&programmed] {
            // GetFrequency is in MHz, so it is scaled and rounded: 475.15 becomes 475150 kHz even
            // if the double is slightly off.
            for (const auto& entry : programmed)
                if (int(std::lround(entry.first->GetFrequency() * 1000.0)) != entry.second)
                    return false;
            return true;
        });
        // These per-channel expectations name each channel that failed, which the single flag at
        // 131 cannot do.
        for (const auto& entry : programmed)
            EXPECT_EQ(int(std::lround(entry.first->GetFrequency() * 1000.0)), entry.second)
                << qPrintable(entry.first->GetChannelName());
        EXPECT_TRUE(reported);
        Press(wizard, QWizard::FinishButton);
    });
    EXPECT_TRUE(closed);
    // Receiver 1 hears only receiver 2's carriers.
    EXPECT_EQ(onAir, QStringLiteral("475.150 490.050"));
    // The receiver's own channels at 470.250 and 470.650 are absent from the on-air list above,
    // yet all four channels were programmed.
    EXPECT_EQ(programmed.size(), 4);
}
