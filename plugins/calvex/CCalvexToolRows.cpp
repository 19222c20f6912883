// The tool in the Device Manager and the Alert Manager: its rows, their
// painting and menus, and its alerts. Until those are drawn the rows are
// absent and the tool reports no alerts.
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"

QString CCalvexTool::GetChannelNumberText(int channel)
{
    QMutexLocker locker(&m_mutex);
    return m_reported.GetModelName() == 2 ? QString::number(channel + 1) : QString();
}

QString CCalvexTool::GetDeviceText()
{
    QMutexLocker locker(&m_mutex);
    const int hardwareId = m_reported.GetHardwareId();
    return hardwareId == -1 ? tr("Offline") : QString::number(hardwareId);
}

QString CCalvexTool::GetChannelDeviceText(int channel)
{
    QMutexLocker locker(&m_mutex);
    const QString device = GetDeviceText();
    return m_reported.GetModelName() == 2 ? device + QLatin1Char('-') + QString::number(channel + 1) : device;
}

QString CCalvexTool::GetChannelTitle(int channel)
{
    QMutexLocker locker(&m_mutex);
    const QString name = m_reported.GetChanName(channel).trimmed();
    return name.isEmpty() ? GetChannelDeviceText(channel) : name;
}

void CCalvexTool::BuildAlerts(int, QList<CAlertInfo>*) {}

CSummaryRowInfo CCalvexTool::GetRowInfo(int)
{
    return CSummaryRowInfo();
}

bool CCalvexTool::NeedsRepaint(int)
{
    return false;
}

int CCalvexTool::PaintRow(int, QPainter*, const QColor*)
{
    return -1;
}

int CCalvexTool::MousePress(int, const QPoint*)
{
    return 0;
}

int CCalvexTool::GetReportEntry(int, QString*, QString*, QStringList*, QStringList*)
{
    return -1;
}

int CCalvexTool::RemoveRow(int)
{
    return 0;
}

int CCalvexTool::RowDroppedOnWorkspace(int)
{
    return 0;
}

int CCalvexTool::GetColumnTexts(int, QStringList*, QVector<int>*, QVector<int>*)
{
    return -1;
}

int CCalvexTool::SetSelected(int, bool)
{
    return 0;
}

int CCalvexTool::CollectRowObjects(int, QList<void*>*)
{
    return 0;
}

bool CCalvexTool::createCalvexToolPopup(int)
{
    return false;
}

bool CCalvexTool::createCalvexToolPopup()
{
    return createCalvexToolPopup(1040);
}

void CCalvexTool::ConfirmedDestroy() {}
void CCalvexTool::slotCalvexShowAll() {}
void CCalvexTool::slotCalvexShowNone() {}
void CCalvexTool::slotCalvexShowDevice(bool) {}
void CCalvexTool::slotCalvexShowFreq(bool) {}
void CCalvexTool::slotCalvexShowGroup(bool) {}
void CCalvexTool::slotCalvexShowAudio(bool) {}
void CCalvexTool::slotCalvexShowRF(bool) {}
void CCalvexTool::slotCalvexShowBatt(bool) {}
void CCalvexTool::slotCalvexSortChannelDevice() {}
void CCalvexTool::slotCalvexSortChannelName() {}
void CCalvexTool::slotCalvexSortChannelGroup() {}
void CCalvexTool::slotCalvexSortChannelFreq() {}
void CCalvexTool::slotCalvexSortChannelUser() {}
void CCalvexTool::slotKT7BoxSortChannelDevice() {}
void CCalvexTool::slotKT7BoxSortChannelBand() {}
void CCalvexTool::slotKT7BoxSortChannelUser() {}
