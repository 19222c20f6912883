/*
 * Serves one serial-link consumer as a link device for the hub prototype. Each GetNextMessage call
 * advances an 18-position poll schedule, picks a parameter request from the scan or no-scan table
 * by the shared scan flag, and has the discovery engine write it. ProcessMessage hands each reply
 * to the same engine; a reply from a hub that has no tool yet creates that tool and connects the
 * consumer to it. The object is reference counted and tells the prototype before deleting itself.
 */
#include "CZarvoLinkConnection.h"

#include "CHB440Data.h"
#include "CHB440Prototype.h"
#include "CHB440SharedState.h"
#include "HB440Ids.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"

#include <QtDebug>

namespace
{
// Parameter requests by poll position: without a scan the audio level most
// often; while a receiver scans, the RF levels.
constexpr int NoScanSchedule[CZarvoLinkConnection::SchedulePositions] = {0, 0, 1, 0, 0, 2, 0, 0, 5,
                                                                         0, 0, 3, 0, 0, 4, 0, 0, 5};
constexpr int ScanSchedule[CZarvoLinkConnection::SchedulePositions] = {0, 1, 2, 5, 1, 2, 0, 1, 2,
                                                                       3, 1, 2, 0, 1, 2, 4, 1, 2};
// The battery request. Once the start-up grace is over, its slots are skipped while the battery
// meters are off.
constexpr int BatteryCommand = 5;
}

CZarvoLinkConnection::CZarvoLinkConnection(IZarvoComponent* client, CHB440Prototype* prototype)
    : m_pClient(client)
    , m_pPrototype(prototype)
{
    // The creator owns the first reference.
    m_nRefCount = 1;
}

IZarvoComponent* CZarvoLinkConnection::GetComponent()
{
    return m_pPrototype->GetComponentInterface();
}

QString CZarvoLinkConnection::GetName()
{
    return m_pPrototype->GetName();
}

GUID CZarvoLinkConnection::GetInterfaceId()
{
    return IID_IZarvoLinkDevice;
}

int CZarvoLinkConnection::ScheduledCommand(int position, bool scanning)
{
    // Out-of-range positions fall back to request 0.
    if (position < 0 || position >= SchedulePositions)
        return 0;
    return scanning ? ScanSchedule[position] : NoScanSchedule[position];
}

void CZarvoLinkConnection::GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive)
{
    CHB440SharedState& shared = CHB440SharedState::Instance();
    CHB440Data* discovery = m_pPrototype->GetDiscoveryEngine();
    // Since the position starts at -1, the first call polls position 0, and after 17 it wraps to
    // 0. The position advances even when nothing is sent.
    m_nPosition = (m_nPosition + 1) % SchedulePositions;
    const int command = ScheduledCommand(m_nPosition, shared.m_bScanInProgress);
    *length = 0;
    *exclusive = 0;
    if (!discovery)
        return;
    // Skipping leaves length 0, so this slot sends nothing.
    if (command == BatteryCommand && shared.m_batteryCheckStart.GetTicks() == 0 && !discovery->IsInStartupGrace())
        return;
    m_pPrototype->AdvanceRequestSeen();
    message->resize(maxLength);
    *length = discovery->GetNextOutgoing(*message, command, -1);
}

void CZarvoLinkConnection::ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten)
{
    *exclusive = 0;
    *eaten = 0;
    CHB440Data* discovery = m_pPrototype->GetDiscoveryEngine();
    if (!discovery)
        return;
    const int result = discovery->ProcessReply(frame, length);
    // Codes -5 to -2 name hubs 0 to 3: -3 gives the tool name "2".
    if (result >= -5 && result <= -2) {
        // A hub no tool consumed: its tool is made and put on this link.
        *eaten = 1;
        IZarvoFramework* framework = m_pPrototype->GetFramework();
        if (!framework)
            return;
        const QString name = QString::number(result + 5);
        IZarvoComponent* tool = framework->CreateComponent(CLSID_HB440Tool, name, 0);
        if (!tool) {
            // *eaten stays 1 on failure, so the reply is still consumed.
            qDebug("HB440: could not create the tool of hub %d; its next reply tries again", result + 5);
            return;
        }
        framework->SetModified(true);
        if (m_pClient)
            m_pClient->ConnectTo(tool, IID_IZarvoLinkDevice, QString());
    } else if (result == CHB440Data::RequestSeen) {
        m_pPrototype->SetRequestSeen();
        *eaten = 1;
    }
}

IZarvoInterface* CZarvoLinkConnection::GetClientInterface(GUID iid)
{
    return m_pClient ? m_pClient->GetInterface(iid) : nullptr;
}

void CZarvoLinkConnection::AddRef()
{
    ++m_nRefCount;
}

void CZarvoLinkConnection::Release()
{
    if (--m_nRefCount > 0)
        return;
    // The prototype is told first, while this pointer is still valid.
    m_pPrototype->ForgetConnection(this);
    delete this;
}
