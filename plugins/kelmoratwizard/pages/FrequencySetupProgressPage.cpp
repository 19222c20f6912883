#include "FrequencySetupProgressPage.h"

#include "ITunable.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "KitWizard.h"
#include "ui_FrequencySetupProgressPage.h"

#include <QTimer>

#include <algorithm>

FrequencySetupProgressPage::FrequencySetupProgressPage(QWidget* parent, KelmoratCore* core)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::FrequencySetupProgressPage>())
    , m_pCore(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Frequency Setup Progress"));
    setSubTitle(tr("Your receivers are being programmed."));
}

FrequencySetupProgressPage::~FrequencySetupProgressPage() = default;

bool FrequencySetupProgressPage::isComplete() const
{
    // The page moves on by itself.
    return false;
}

void FrequencySetupProgressPage::firstForwardEntry()
{
    if (QWizard* wizard = this->wizard())
        connect(wizard, &QWizard::currentIdChanged, this, &FrequencySetupProgressPage::currentIdChanged);
}

void FrequencySetupProgressPage::pageEntry()
{
    m_ui->progressBar->reset();
    // Shown first, programmed after.
    QTimer::singleShot(10, this, &FrequencySetupProgressPage::program);
}

void FrequencySetupProgressPage::program()
{
    // Back was pressed before the timer fired: nothing to program from here.
    if (wizard() && wizard()->currentPage() != this)
        return;
    const QHash<int, KelmoratFrequency> assignments = m_pCore->frequencyAssignments();
    QList<int> positions = assignments.keys();
    std::sort(positions.begin(), positions.end());
    m_ui->progressBar->setRange(0, int(assignments.size()));
    int programmed = 0;
    for (int position : positions) {
        if (position < 0 || position >= m_pCore->receivers().size())
            continue;
        KelmoratReceiver& receiver = m_pCore->receiver(position);
        // A removed receiver's interface is gone; its entry stays as it was.
        if (!receiver.tunable)
            continue;
        const KelmoratFrequency& target = assignments[position];
        ITunable* tunable = receiver.tunable;

        KelmoratFrequency old(tunable->GetFrequency());
        QString group;
        QString channel;
        tunable->GetGroupChannel(&group, &channel);
        old.setGroup(group);
        old.setChannel(channel);

        // The frequency given up becomes a backup one; the new one stops being
        // one. A receiver that has not reported since it came back or was
        // refreshed reads 0 kHz: it gives up nothing that is known.
        QList<KelmoratDeviceResult> results = m_pCore->deviceResults();
        KelmoratDeviceResult entry;
        entry.series = receiver.series;
        entry.band = receiver.band;
        if (m_pCore->mode() != KelmoratCore::SingleBandGroup && old.kHz > 0)
            AddFrequencyToDeviceResults(results, entry, old);
        RemoveFrequencyFromDeviceResults(results, entry, target);
        m_pCore->setDeviceResults(results);

        m_ui->progressLabel->setText(tr("Programming %1 to %2 MHz").arg(receiver.channelName, target.toMHzString()));
        tunable->Tune(target.kHz, target.group(), target.channel());
        // Only "N/A" leaves the power as it is; no power text (the modes
        // without a power column) sets high power like any other text.
        const QString power = target.txPower();
        if (power != QLatin1String("N/A"))
            tunable->SetTransmitterPower(power == QLatin1String("10mW") ? 0 : 1);

        receiver.group = target.group();
        receiver.channel = target.channel();
        receiver.kHz = target.kHz;
        m_ui->progressBar->setValue(++programmed);
    }
    if (QWizard* wizard = this->wizard())
        wizard->next();
}

void FrequencySetupProgressPage::currentIdChanged(int id)
{
    // Back from the finish page: one step more, so nothing is programmed again.
    if (id == KelmoratPageId::FrequencySetupProgress && m_previousId == KelmoratPageId::Finish) {
        if (auto* kit = qobject_cast<KitWizard*>(wizard()))
            kit->back();
        else if (wizard())
            wizard()->back();
    }
    m_previousId = id;
}
