#pragma once

#include "IZarvoLinkDevice.h"

class CHB440Prototype;
class IZarvoComponent;

// The hub prototype's link device for one serial-link consumer: polls every
// hub on the link with broadcast parameter requests through the discovery
// engine, and creates the hub tool of an address that answers without one.
class CZarvoLinkConnection : public IZarvoLinkDevice
{
public:
    // Positions of the poll schedule.
    static constexpr int SchedulePositions = 18;

    CZarvoLinkConnection(IZarvoComponent* client, CHB440Prototype* prototype);
    virtual ~CZarvoLinkConnection() = default;

    IZarvoComponent* GetComponent() override;
    QString GetName() override;
    GUID GetInterfaceId() override;
    void GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive) override;
    void ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten) override;

    // The client component's interface of that id.
    virtual IZarvoInterface* GetClientInterface(GUID iid);
    virtual void AddRef();
    // At 0 the prototype forgets the connection and it is deleted.
    virtual void Release();

    IZarvoComponent* GetClient() const { return m_pClient; }
    int GetPosition() const { return m_nPosition; }
    // The parameter request of a schedule position; scanning picks the scan schedule.
    static int ScheduledCommand(int position, bool scanning);

private:
    IZarvoComponent* m_pClient;
    CHB440Prototype* m_pPrototype;
    int m_nPosition = -1;
};
