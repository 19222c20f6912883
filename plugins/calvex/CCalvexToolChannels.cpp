// The tool's channels as other components see them: the per-channel
// adapters, the RF sample store and the spectrum scans. Until those are
// offered, the adapters are absent, samples are not kept and no scan runs.
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "IBandManager.h"

IZarvoInterface* CCalvexTool::ChannelAdapter(GUID, int)
{
    return nullptr;
}

void CCalvexTool::StoreSample(int, int, int) {}

bool CCalvexTool::IsRfAutoLogging()
{
    return CCalvexGlobals::ReadRfAutoLogging();
}

void CCalvexTool::StopRecording() {}

bool CCalvexTool::IsDeviceReady()
{
    QMutexLocker locker(&m_mutex);
    if (m_nRavikId.load() == -1 || !m_bAttached || m_reported.GetHardwareId() == -1 || !m_bReady)
        return false;
    // A device that stopped answering the ping is not ready.
    const int ping = CCalvexGlobals::Instance().pingInterval.load();
    if (ping != 0 && m_reported.GetTimestamp(QStringLiteral("MODEL_NAME"), -1).ElapsedMs() > 2 * ping)
        return false;
    return m_reported.GetModelName() != 0;
}

bool CCalvexTool::IsBandKnown()
{
    QMutexLocker locker(&m_mutex);
    const QString band = m_reported.GetFreqBand();
    return !band.isEmpty() && m_piGenericBandManager && m_piGenericBandManager->FindBand(band) != -1;
}

bool CCalvexTool::IsScanBusy(int)
{
    return false;
}

bool CCalvexTool::StopScan(int)
{
    return false;
}

bool CCalvexTool::SetBandScan(int, int, int, int, int, int)
{
    return false;
}

void CCalvexTool::HandleScanMessage(const QString&, const QStringList&) {}

void CCalvexTool::CreateScanData() {}

void CCalvexTool::ResetScanState(int) {}

void CCalvexTool::RemoveScanStates() {}

bool CCalvexTool::HasLocalScanState(int)
{
    return false;
}

void CCalvexTool::ScanTimerEvents(int) {}

void CCalvexTool::ReportMemoryUsage() {}
