// The property dialogs of a receiver, what accepting them programs, and the
// maintenance commands identify, reboot and firmware upgrade.
//
// Dialogs and message boxes run with the tool mutex released so that device
// lines and timer ticks go on meanwhile; they work on copies of the reported
// store, never on the store itself.
#include "CBandManagerConnection.h"
#include "CBoxPropertyDlg.h"
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CChannelPropertyDlg.h"
#include "IBandManager.h"
#include "IRavikDownloader.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "ZarvoPrompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QSettings>

#include <map>
#include <vector>

namespace
{
// Custom groups U1-U6 have the group codes 240-245.
constexpr int CustomGroupCodeBase = 239;
// The downloader's START header names the receiver model and image so.
constexpr int FirmwareModel = 4;
constexpr int FirmwareImage = 2;

// Holds the downloader's reference and gives it back on every way out.
class CDownloaderReference
{
public:
    explicit CDownloaderReference(IRavikDownloader* downloader)
        : m_pDownloader(downloader)
    {
    }
    ~CDownloaderReference()
    {
        if (m_pDownloader)
            --m_pDownloader->m_nRefCount;
    }
    CDownloaderReference(const CDownloaderReference&) = delete;
    CDownloaderReference& operator=(const CDownloaderReference&) = delete;

private:
    IRavikDownloader* m_pDownloader;
};

QWidget* MainWindow(IZarvoFramework* framework)
{
    return framework ? framework->GetMainWindow() : nullptr;
}

// Puts into store what a dialog changed from given to edited: the values it
// set or changed, and the removal of those it erased. The dialog's other
// values stay out: they may no longer be what the receiver holds.
void ApplyEdit(CCalvexPropertyStore* store, const CCalvexPropertyStore& given, const CCalvexPropertyStore& edited)
{
    QMap<CCalvexPropertyKey, QStringList> erased;
    for (const auto& entry : given.GetEntries())
        erased.insert(entry.first, entry.second);
    for (const auto& entry : edited.GetEntries()) {
        const auto before = erased.constFind(entry.first);
        if (before == erased.constEnd() || *before != entry.second)
            store->SetTokens(entry.first.name, entry.first.channel, entry.second);
        erased.remove(entry.first);
    }
    for (auto entry = erased.constBegin(); entry != erased.constEnd(); ++entry)
        store->SetString(entry.key().name, entry.key().channel, QString());
}
}

void CCalvexTool::ProgramStore(const CCalvexPropertyStore& wanted)
{
    QMutexLocker locker(&m_mutex);
    if (!IsLive())
        m_reported.CopyValuesFrom(wanted);
    else if (m_bReady)
        SendStoreChanges(wanted);
    else {
        m_target.CopyValuesFrom(wanted);
        m_followUpChannels.clear();
    }
}

void CCalvexTool::ProgramEdit(const CCalvexPropertyStore& given, const CCalvexPropertyStore& edited)
{
    QMutexLocker locker(&m_mutex);
    if (IsLive() && !m_bReady) {
        // The device went, or came back, while the dialog was open: the edit
        // joins the scene's values that go out with the programming pass once
        // the device's own are known.
        ApplyEdit(&m_target, given, edited);
        return;
    }
    CCalvexPropertyStore wanted = IsLive() ? ExpectedStore() : m_reported;
    ApplyEdit(&wanted, given, edited);
    ProgramStore(wanted);
}

void CCalvexTool::slotCalvexProperties()
{
    int channel = 0;
    {
        QMutexLocker locker(&m_mutex);
        channel = m_nContextChannel;
    }
    ShowChannelProperties(channel);
}

bool CCalvexTool::CanShowProperties()
{
    QMutexLocker locker(&m_mutex);
    return IsDeviceReady() && IsBandKnown();
}

void CCalvexTool::ShowChannelProperties(int channel)
{
    QMutexLocker locker(&m_mutex);
    if (!CanShowProperties())
        return;
    QWidget* parent = MainWindow(m_pFramework);
    const auto warn = [&](const QString& text) {
        locker.unlock();
        ZarvoPrompt::Warning(parent, tr("Warning"), text);
    };
    if (IsScanBusy(channel)) {
        warn(tr("Cannot change receiver settings while scanning."));
        return;
    }
    if (m_bUpgrading) {
        warn(tr("Cannot change receiver settings while upgrading the firmware."));
        return;
    }
    if (channel < 0 || channel >= GetChannelCount())
        return;

    // The dialog shows the user's earlier edits that the receiver has not
    // answered yet.
    const CCalvexPropertyStore given = ExpectedStore();
    CCalvexPropertyStore copy(given);
    CChannelPropertyDlg dialog(m_pBandConnection, &copy, channel, IsLive(), m_bEditingAllowed, parent);
    locker.unlock();
    const int result = dialog.DoModal();
    locker.relock();
    if (result != 1)
        return;
    // The scan may have begun while the dialog was open.
    if (IsScanBusy(channel)) {
        warn(tr("Cannot change receiver settings while scanning."));
        return;
    }
    ProgramEdit(given, copy);
    m_reported.CopySortKeys(copy);
    if (m_pFramework)
        m_pFramework->SetModified(true);
}

bool CCalvexTool::ShowCalvexProperties()
{
    // Asks every tool for its id: done before this tool's lock is taken.
    QSet<int> hardwareIds = CCalvexGlobals::Instance().FreeHardwareIds();

    QMutexLocker locker(&m_mutex);
    if (!CanShowProperties())
        return false;
    if (m_reported.GetHardwareId() != -1)
        hardwareIds.insert(m_reported.GetHardwareId());
    QWidget* parent = MainWindow(m_pFramework);

    // The user's earlier edits that the receiver has not answered yet are
    // part of what the dialog starts from.
    const CCalvexPropertyStore expected = ExpectedStore();
    CCalvexPropertyStore copy(expected);
    CBoxPropertyDlg dialog(m_piGenericBandManager, &copy, &hardwareIds, IsLive(), m_bEditingAllowed, parent);

    // Custom groups that a channel's scan is set up on, with those channels.
    std::map<int, std::vector<int>> scannedGroups;
    for (int channel = 0; channel < 2; ++channel) {
        const CCalvexScanData* data = FindScanData(channel);
        if (!data || data->group < 0 || !m_pBandConnection
            || m_pBandConnection->GetGroupKind(m_nBandIndex, data->group) != IBandManager::KindUser)
            continue;
        const int number = m_pBandConnection->GetGroupCode(m_nBandIndex, data->group) - CustomGroupCodeBase;
        scannedGroups[number].push_back(channel);
    }

    locker.unlock();
    const int result = dialog.DoModal();
    locker.relock();
    if (result != 1)
        return false;

    for (const auto& [number, channels] : scannedGroups) {
        if (expected.GetCustomGroup(number) == copy.GetCustomGroup(number))
            continue;
        locker.unlock();
        const QMessageBox::StandardButton answer = ZarvoPrompt::Question(
            this, tr("KT7 Properties"),
            tr("All scanning data for Custom Group U%1 will be lost\n"
               "Would you like to apply new settings for this Custom Group?")
                .arg(number),
            QMessageBox::Yes | QMessageBox::No);
        locker.relock();
        if (answer == QMessageBox::Yes) {
            for (int channel : channels) {
                if (IsScanBusy(channel))
                    StopScan(channel);
                if (CCalvexScanData* data = FindScanData(channel))
                    data->savePending = false;
                SetBandScan(m_nBandIndex, channel, -1, 0, -1, -1);
            }
        } else {
            // The group stays exactly as the receiver has it.
            const QString name = QStringLiteral("CUSTOM_GROUP_C%1").arg(number);
            if (expected.Has(name, -1))
                copy.SetTokens(name, -1, expected.GetTokens(name, -1));
            else
                copy.SetString(name, -1, QString());
        }
    }

    if (IsLive()) {
        // Only what the user changed, over what the receiver holds by now.
        // The reported store follows once the receiver reports the new values.
        CCalvexPropertyStore wanted = ExpectedStore();
        ApplyEdit(&wanted, expected, copy);
        for (const QString& line : GenerateProgrammingCommands(m_reported, wanted, true))
            SendCommand(line, true);
    } else {
        const QString band = copy.GetFreqBand();
        if (band != m_reported.GetFreqBand()) {
            SetBand(band);
            int low = -1;
            int high = -1;
            if (m_pBandConnection) {
                const int index = m_pBandConnection->FindBand(band);
                if (index != -1)
                    m_pBandConnection->GetBandRange(index, &low, &high);
            }
            if (low > 0)
                for (int channel = 0; channel < 2; ++channel)
                    copy.SetFrequency(channel, low);
        }
        if (copy.GetModelNameText() != m_reported.GetModelNameText())
            SetModelName(copy.GetModelNameText());
        if (copy.GetHardwareId() != m_reported.GetHardwareId())
            SetHardwareId(copy.GetHardwareId(), false);
        m_reported = copy;
    }

    if (m_pBandConnection)
        m_pBandConnection->Rebuild();
    if (m_pFramework)
        m_pFramework->SetModified(true);
    return true;
}

void CCalvexTool::Identify()
{
    QMutexLocker locker(&m_mutex);
    if (IsLive() && m_nRavikId.load() != -1 && m_bAttached) {
        SendCommand(QStringLiteral("SET FLASH"), false);
        return;
    }
    locker.unlock();
    ZarvoPrompt::Warning(MainWindow(m_pFramework), tr("Warning"),
                         tr("Identification can only be done to working devices in live mode."));
}

IRavikDownloader* CCalvexTool::ConnectDownloader(const QString& notWorking, int* state)
{
    QMutexLocker locker(&m_mutex);
    QString refusal = notWorking;
    if (IsLive() && m_nRavikId.load() != -1 && m_bAttached) {
        if (auto* downloader = dynamic_cast<IRavikDownloader*>(ConnectToComponent(IID_IRavikDownloader))) {
            int progress = 0;
            int clientId = -1;
            *state = 0;
            downloader->GetStatus(state, &progress, &clientId);
            return downloader;
        }
        refusal = tr("No downloader could be found.");
    }
    locker.unlock();
    ZarvoPrompt::Warning(MainWindow(m_pFramework), tr("Warning"), refusal);
    return nullptr;
}

void CCalvexTool::Reboot()
{
    int state = 0;
    IRavikDownloader* downloader =
        ConnectDownloader(tr("Rebooting can only be done to working devices in live mode."), &state);
    if (!downloader)
        return;
    const CDownloaderReference held(downloader);
    // A downloader that gives no state is left alone.
    if (state == IRavikDownloader::DOWNLOAD_STATE_BUSY) {
        ZarvoPrompt::Warning(MainWindow(m_pFramework), tr("Warning"),
                             tr("A firmware upgrade is already in progress."));
    } else if (state != 0) {
        QMutexLocker locker(&m_mutex);
        downloader->Reboot(static_cast<quint32>(m_nRavikId.load()));
    }
}

void CCalvexTool::SoftwareDownload()
{
    int state = 0;
    IRavikDownloader* downloader =
        ConnectDownloader(tr("Firmware upgrade can only be done to working devices in live mode."), &state);
    if (!downloader)
        return;
    const CDownloaderReference held(downloader);
    QWidget* parent = MainWindow(m_pFramework);
    if (state == 0)
        return;
    if (state == IRavikDownloader::DOWNLOAD_STATE_BUSY) {
        ZarvoPrompt::Warning(parent, tr("Warning"), tr("Another firmware upgrade is already in progress."));
        return;
    }

    QSettings settings;
    const QString folder = settings
                               .value(QStringLiteral("Software Directory"),
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/QMVN firmware"))
                               .toString();
    const QString file = ZarvoPrompt::Instance().OpenFileName(parent, tr("Select Firmware File..."), folder,
                                                              tr("Binary Firmware Files (*.bin)"));
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    settings.setValue(QStringLiteral("Software Directory"), info.absoluteFilePath());
    if (info.suffix() != QLatin1String("bin")) {
        ZarvoPrompt::Warning(parent, tr("KT7 Control"), tr("Incorrect File Extension"));
        return;
    }
    QMutexLocker locker(&m_mutex);
    // The device may have gone while the dialog was open.
    if (!IsLive() || m_nRavikId.load() == -1 || !m_bAttached) {
        locker.unlock();
        ZarvoPrompt::Warning(parent, tr("Warning"),
                             tr("Firmware upgrade can only be done to working devices in live mode."));
        return;
    }
    StopAllMetering();
    m_bUpgrading = true;
    downloader->StartDownload(static_cast<quint32>(m_nRavikId.load()), file, FirmwareModel, FirmwareImage);
}
