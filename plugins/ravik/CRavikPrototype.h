#pragma once

#include "CAlertFilterMap.h"
#include "CPrototypeControl.h"
#include "CRavikClientInfo.h"
#include "CRavikDeliveryList.h"
#include "CRavikDownloadState.h"
#include "CRavikRandom.h"
#include "CTimeStamp.h"
#include "IAlertMaster.h"
#include "IAlertSource.h"
#include "IRavikActivator.h"
#include "IRavikDownloader.h"
#include "IRavikListener.h"
#include "IRavikSender.h"
#include "RavikMessage.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QWaitCondition>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class DownloaderThread;
class RavikLink;
class RavikPrototypeTimerThread;
class SenderThread;

inline constexpr GUID CLSID_RavikPrototype = {
    0x57AA4642, 0x3E1D, 0x434C, {0x83, 0xD6, 0x0F, 0xF3, 0x7F, 0x42, 0xF6, 0x00}};

// The network link's component: online in live mode, it owns the link to the
// device-network daemon, keeps the daemon's device list, offers new devices to
// the activators, hands device texts to the listeners, queues texts for
// devices, loads firmware and reports link alerts.
//
// Threads: the GUI thread goes online and offline, hands out interfaces and
// collects alerts; the link's receiver thread feeds the input queue; the timer
// thread drains it every 100 ms and calls listeners and activators with no
// lock of the link held; the sender thread writes queued texts; one thread
// per firmware TRANSFER runs its block transfer.
// Locks: tick, then input queue, then download record; listeners, activators,
// the output queue and the traffic log each under a short lock of their own.
class CRavikPrototype : public QWidget, public CPrototypeControl
{
    Q_OBJECT

public:
    // Ids outside the client list share one statistics entry.
    static constexpr quint32 OtherClientsId = 0xFFFFFFFFu;
    static constexpr int MaxInputQueue = 100000;
    // Datagrams carry up to about 64 KB: the queue is bounded by its data too.
    static constexpr qint64 MaxInputQueueBytes = 4 * 1024 * 1024;
    static constexpr int IdentifyRepeatMs = 5000;
    static constexpr int OfflineAlertMs = 2500;
    static constexpr int DownloadSettleMs = 4000;
    static constexpr int MaxChunk = 65536;
    static constexpr qint64 MaxImageSize = 16 * 1024 * 1024;
    static constexpr quint16 TextSequence = 6666;

    struct TrafficCount
    {
        int sent = 0;
        int received = 0;
    };

    CRavikPrototype();
    ~CRavikPrototype() override;

    // Component operations.
    bool IsHardwareLink() override { return true; }
    void SetMode(bool live) override { SetOnline(live); }
    bool CanFinishDesignSwitch() override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void InterfaceReleased(IZarvoInterface* iface) override;
    void Shutdown() override;

    void SetOnline(bool live);
    bool IsOnline() const { return m_pLink.load() != nullptr; }
    // Timer thread, every 100 ms while online.
    void TimerTick();

    // Link side.
    void SendPing(quint32 clientId);
    void SendQueuedText(quint32 clientId, const QString& text);
    bool SendDcp(quint32 clientId, const QByteArray& bytes, int length, quint16 sequence);
    // Intake of one event from any thread: a copy goes to the input queue.
    void EnqueueMessage(const RAVIKMSG& event);
    void LogTraffic(const QString& text);

    // Interface operations.
    int Send(quint32 clientId, const QString& text);
    QList<CAlertInfo> GetAlerts();
    void GetDownloadStatus(int* state, int* progress, int* clientId);
    void StartDownload(quint32 clientId, const QString& file, int model, int image);
    void Reboot(quint32 clientId);

    // Seams and read-outs for tests and benchmarks.
    // Makes the link while going online; none: the link to the daemon.
    static void SetLinkFactory(std::function<RavikLink*(CRavikPrototype*)> factory);
    // Called after every tick with its duration and the events it drained.
    void SetTickObserver(std::function<void(qint64 nsecs, int events)> observer);
    RavikLink* GetLink() const { return m_pLink.load(); }
    QMap<quint32, CRavikClientInfo> GetClients() const;
    QMap<quint32, TrafficCount> GetTrafficStatistics() const;
    int GetInputQueueHighWater() const;
    int GetOutputQueueLength() const;
    int GetListenerCount() const { return m_listeners.Count(); }
    int GetActivatorCount() const { return m_activators.Count(); }
    bool GetSendFailed() const { return m_bSendFailed; }
    int GetDownloadTimeoutMs() const { return m_nDownloadTimeoutMs; }

public slots:
    void SlotRavikMessageReceived(LPRAVIKMSG message);
    void SlotRavikMessageReceivedAsync(RAVIKMSG message);
    void SlotRavikError();

private:
    friend class SenderThread;

    class XRavikSender : public IRavikSender
    {
    public:
        explicit XRavikSender(CRavikPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        int Send(quint32 clientId, const QString& text) override { return m_pOwner->Send(clientId, text); }

        CRavikPrototype* m_pOwner;
    };

    class XAlertSource : public IAlertSource
    {
    public:
        explicit XAlertSource(CRavikPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        QList<CAlertInfo> GetAlerts() override { return m_pOwner->GetAlerts(); }

        CRavikPrototype* m_pOwner;
    };

    class XAlertMaster : public IAlertMaster
    {
    public:
        explicit XAlertMaster(CRavikPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        std::vector<CAlertDefinition> GetAlertDefinitions() override;
        void SetThreshold(GUID type, bool off, int value) override;
        void GetThreshold(GUID type, bool* off, int* value) override;

        CRavikPrototype* m_pOwner;
    };

    class XRavikDownloader : public IRavikDownloader
    {
    public:
        explicit XRavikDownloader(CRavikPrototype* owner)
            : m_pOwner(owner)
        {
        }
        IZarvoComponent* GetComponent() override { return m_pOwner->GetComponentInterface(); }
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        void GetStatus(int* state, int* progress, int* clientId) override
        {
            m_pOwner->GetDownloadStatus(state, progress, clientId);
        }
        void StartDownload(quint32 clientId, const QString& file, int model, int image) override
        {
            m_pOwner->StartDownload(clientId, file, model, image);
        }
        void Reboot(quint32 clientId) override { m_pOwner->Reboot(clientId); }

        CRavikPrototype* m_pOwner;
    };

    // Event handlers (timer thread, tick mutex held).
    void HandleEvent(const RAVIKMSG& event);
    void HandleClientList(const RAVIKMSG& event);
    void HandleClientInfo(const RAVIKMSG& event);
    void HandleData(const RAVIKMSG& event);
    // Texts wait for the next event of another kind, or the tick's end, and
    // then go to each listener in one call run: a listener's texts keep their
    // order and their place among the offers and losses.
    void DeliverText(quint32 clientId, const QString& text);
    void FlushTexts();
    void OfferClient(quint32 clientId, const QString& model, const QString& version, quint64 appearance);
    void ReportClientLost(quint32 clientId);
    void IdentifyPass();

    // Firmware download (download mutex held unless said otherwise).
    void HandleDownloadResponse(const RAVIKMSG& event);
    void SuperviseDownload();
    void UpdateDownloadStatus();
    void FailDownload(const QString& error);
    quint16 NewSequence() { return static_cast<quint16>(m_random.Next()); }
    void StartTransfer(quint16 sequence, const QByteArray& message);
    void JoinDownloaders();
    // Framework calls that touch widgets, made on the GUI thread.
    void PostStatusText(const QString& text);
    void PostEndLongOperation();

    // Input mutex held.
    void ClearInputQueue();
    quint32 StatisticsKey(quint32 clientId) const;
    void CountSent(quint32 clientId, bool accepted);

    void ListActivators();
    void ReleaseActivators();
    void StopSender();
    void OpenTrafficLog();
    void CloseTrafficLog();
    void WriteStatisticsReport();
    bool Logging() const { return m_bLogOpen.load(); }

    XRavikSender m_xRavikSender{this};
    XAlertSource m_xAlertSource{this};
    XAlertMaster m_xAlertMaster{this};
    XRavikDownloader m_xRavikDownloader{this};

    std::atomic<RavikLink*> m_pLink{nullptr};
    std::atomic<bool> m_bSendFailed{false};
    std::atomic<bool> m_bLive{false};
    quint32 m_nOwnClientId = 0;
    CRavikRandom m_random;

    CRavikDeliveryList<IRavikListener> m_listeners;
    CRavikDeliveryList<IRavikActivator> m_activators;
    CAlertFilterMap m_alertFilter;
    std::vector<CAlertDefinition> m_alertDefinitions;

    // Held for a whole tick; going offline takes it to await a tick in progress.
    QMutex m_tickMutex;
    bool m_bTicking = false;
    std::function<void(qint64, int)> m_tickObserver;
    std::vector<QPair<quint32, QString>> m_pendingTexts;

    // Guards the input queue, the clients and the traffic statistics.
    mutable QMutex m_inputMutex;
    std::deque<RavikQueuedEvent> m_inputQueue;
    QMap<quint32, CRavikClientInfo> m_clients;
    QMap<quint32, TrafficCount> m_statistics;
    qint64 m_nQueuedBytes = 0;
    int m_nDroppedEvents = 0;
    int m_nQueueHighWater = 0;
    quint64 m_nNextAppearance = 1;
    CTimeStamp m_onlineSince;

    // The output queue of texts and its sender.
    mutable QMutex m_outputMutex;
    QWaitCondition m_outputCondition;
    QList<QPair<quint32, QString>> m_outputQueue;
    std::atomic<bool> m_bStopSender{false};
    std::atomic<bool> m_bSenderRunning{false};
    SenderThread* m_pSenderThread = nullptr;

    RavikPrototypeTimerThread* m_pTimerThread = nullptr;

    // The download record and the TRANSFER threads it started.
    mutable QMutex m_downloadMutex;
    CRavikDownloadState m_download;
    QList<DownloaderThread*> m_downloaders;
    std::atomic<int> m_nDownloadTimeoutMs{5000};

    mutable QMutex m_logMutex;
    std::unique_ptr<QFile> m_pTrafficLog;
    CTimeStamp m_logStart;
    std::atomic<bool> m_bLogOpen{false};
};
