#pragma once

#include "CDroppedInputLog.h"
#include "CSerialLinkDriver.h"
#include "CTimeStamp.h"
#include "CToolControl.h"
#include "IAlertSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class IZarvoLinkDevice;
class QFile;

// One serial port: carries MIDI System Exclusive frames between the port and
// every IZarvoLinkDevice connected to it. In live mode its timer tick drains
// the receive ring, splits the bytes into frames, offers each frame to the
// devices until one takes it, and sends at most one frame per tick, polling
// the devices in turn. Keeps a traffic log on request and reports the link
// alerts. GUI thread only; the driver's callback touches the binding's ring alone.
class CSerialZarvoLinkTool : public CToolControl
{
    Q_OBJECT

public:
    // The MIDI Universal Non-Real-Time Identity Request to all devices, sent
    // once each time the tool goes live.
    static const QByteArray MIDI_IDENTITY_REQUEST;
    // The longest frame, F0 and F7 included.
    static constexpr int FrameSize = 32;

    CSerialZarvoLinkTool();
    ~CSerialZarvoLinkTool() override;

    bool Initialize(const QString& name) override;
    void SetMode(bool live) override;
    void TimerTick() override;
    bool IsHardwareLink() override { return true; }
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void DetachComponent(IZarvoComponent* component) override;
    void GetConnections(QList<IZarvoInterface*>& connections) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;
    void Shutdown() override;

    // A new port name for this tool (a loaded scene brought into line with
    // this computer's ports): the tool's name changes, an open port is
    // replaced by the port of that name and the traffic log is reopened under it.
    void Rename(const QString& name);

    QString GetPortName() const { return m_strPortName; }
    bool IsConnected() const { return m_bConnected; }
    QList<CAlertInfo> GetAlerts();
    // For tests: the binding, the claim and the device in turn.
    CSerialLinkDriver& GetDriver() { return m_driver; }
    int GetExclusive() const { return m_nExclusive; }
    int GetCurrentDeviceIndex() const { return m_nCurrentDevice; }
    int GetDeviceCount() const { return m_devices.size(); }
    int GetTimerInterval() const { return m_nTimerInterval; }
    // The traffic log's file name for a port: characters outside
    // [A-Za-z0-9._-] become "_" (names come from scene files).
    static QString LogFileName(const QString& directory, const QString& portName);

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CSerialZarvoLinkTool* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override;

        CSerialZarvoLinkTool* m_pOwner;
    };

private:
    struct Device
    {
        IZarvoLinkDevice* device;
        // A prototype's port poller sees a frame only after every tool-owned
        // device refused it, and the claim never restricts it.
        bool prototypeOwned;
    };

    void AddDevice(IZarvoLinkDevice* device);
    void RemoveDevice(IZarvoComponent* component);
    // Drains the ring through the frame splitter; answers whether a send is allowed now.
    bool Receive();
    void ReceiveByte(char byte);
    // Offers the frame buffer's first length bytes; answers whether a device ate it.
    bool Digest(int length);
    void Send();
    void OpenTrafficLog();
    void CloseTrafficLog();
    void LogTraffic(const QString& tag, const QByteArray& bytes, int length, int device);
    void SetTimerRegistered(bool registered);
    void Teardown();

    XAlertSource m_xAlertSource{this};
    QString m_strPortName;
    CSerialLinkDriver m_driver;
    QList<Device> m_devices;
    int m_nCurrentDevice = 0;
    int m_nExclusive = 0;
    QByteArray m_frame;
    int m_nFramePosition = 0;
    QByteArray m_readScratch;
    bool m_bLive = false;
    bool m_bConnected = false;
    bool m_bTimerRegistered = false;
    int m_nTimerInterval = -1;
    unsigned int m_nTickCount = 0;
    int m_nIdleTicks = 0;
    bool m_bIdentityPending = false;
    CTimeStamp m_liveSince;
    CTimeStamp m_lastSend;
    CTimeStamp m_firstUnansweredSend;
    CTimeStamp m_identitySent;
    CTimeStamp m_badData;
    CTimeStamp m_lastClearToSend;
    std::unique_ptr<QFile> m_pTrafficLog;
    CDroppedInputLog m_droppedInput;
    bool m_bRegistered = false;
    bool m_bTornDown = false;
};
