#pragma once

#include "CRavikPrototype.h"
#include "FakeClock.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "RavikLink.h"

#include <QMutex>
#include <QWaitCondition>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// What the prototype asked of its link, shared by the test and the stand-in
// link the prototype owns while online.
struct FakeLinkState
{
    struct Request
    {
        quint32 clientId;
        quint32 type;
        quint16 sequence;
        QByteArray data;
    };

    // Returns a copy taken under the mutex, so the test can read it while the prototype's threads
    // keep appending.
    QList<Request> Requests()
    {
        QMutexLocker locker(&mutex);
        return requests;
    }
    QList<Request> RequestsOfType(quint32 type)
    {
        // Filters a snapshot from Requests(), so the lock is not held while matching.
        QList<Request> found;
        for (const Request& request : Requests())
            if (request.type == type)
                found.append(request);
        return found;
    }
    void Clear()
    {
        QMutexLocker locker(&mutex);
        requests.clear();
    }
    // Requests wait until released while held.
    void Hold(bool hold)
    {
        QMutexLocker locker(&mutex);
        // Clearing the hold wakes every Request blocked in the fake link; setting it only affects
        // requests that arrive later.
        held = hold;
        released.wakeAll();
    }

    QMutex mutex;
    QWaitCondition released;
    QList<Request> requests;
    // The answer each Request gives unless the link was aborted; an aborted link answers false
    // even when this is true.
    bool result = true;
    bool held = false;
    // Reset to false by the fixture's link factory, so an abort on one link does not carry over to
    // the next one created.
    bool aborted = false;
    int starts = 0;
    int links = 0;
};

class FakeRavikLink : public RavikLink
{
public:
    static constexpr quint32 OwnId = 0x81123456;

    explicit FakeRavikLink(std::shared_ptr<FakeLinkState> state)
        : m_state(std::move(state))
    {
    }
    void Start() override
    {
        QMutexLocker locker(&m_state->mutex);
        ++m_state->starts;
    }
    bool Request(const RAVIKMSG& request) override
    {
        QMutexLocker locker(&m_state->mutex);
        // Records the request before any wait, so a held request is already visible to the test; a
        // null pData is recorded as empty data whatever nLength says.
        m_state->requests.append({request.nClientId, request.nType, request.Sequence(),
                                  QByteArray(reinterpret_cast<const char*>(request.pData),
                                             request.pData ? int(request.nLength) : 0)});
        // Waits until Hold(false) or AbortTransfers; the wait releases the mutex, so the test can
        // still read the state meanwhile.
        while (m_state->held && !m_state->aborted)
            m_state->released.wait(&m_state->mutex);
        return m_state->result && !m_state->aborted;
    }
    quint32 GetOwnClientId() const override { return OwnId; }
    void AbortTransfers() override
    {
        QMutexLocker locker(&m_state->mutex);
        // Sets the flag and wakes waiters, so a held Request returns false at once instead of
        // staying blocked.
        m_state->aborted = true;
        m_state->released.wakeAll();
    }

private:
    std::shared_ptr<FakeLinkState> m_state;
};

// An activator that records its calls and answers as told.
class FakeActivator : public IRavikActivator
{
public:
    explicit FakeActivator(IZarvoComponent* owner, int answer = ACTIVATE_TAKEN)
        : m_pOwner(owner)
        , m_nAnswer(answer)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikActivator; }
    int Activate(quint32 clientId, const QString& model, const QString& version) override
    {
        QMutexLocker locker(&m_mutex);
        // Ids are written in hex, for example "Activate c00000a MODEL 1.147"; the answer for a
        // model without an entry in m_answers falls back to m_nAnswer.
        m_calls.append(QStringLiteral("Activate %1 %2 %3").arg(clientId, 0, 16).arg(model, version));
        return m_answers.value(model, m_nAnswer);
    }
    void ClientLost(quint32 clientId) override
    {
        QMutexLocker locker(&m_mutex);
        m_calls.append(QStringLiteral("ClientLost %1").arg(clientId, 0, 16));
    }
    QStringList Calls()
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }

    IZarvoComponent* m_pOwner;
    int m_nAnswer;
    // Answers by model, set before the activator is called.
    QMap<QString, int> m_answers;

private:
    QMutex m_mutex;
    QStringList m_calls;
};

// A listener that records the texts it hears; onMessage runs inside the call.
class FakeListener : public IRavikListener
{
public:
    explicit FakeListener(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikListener; }
    void OnMessage(quint32 clientId, const QString& text) override
    {
        {
            QMutexLocker locker(&m_mutex);
            m_texts.append(QStringLiteral("%1 %2").arg(clientId, 0, 16).arg(text));
            ++m_nCount;
        }
        // The callback runs after the lock is released, so it may call Texts or Count without
        // deadlocking.
        if (m_onMessage)
            m_onMessage(clientId, text);
    }
    QStringList Texts()
    {
        QMutexLocker locker(&m_mutex);
        return m_texts;
    }
    int Count()
    {
        QMutexLocker locker(&m_mutex);
        return m_nCount;
    }

    IZarvoComponent* m_pOwner;
    std::function<void(quint32, const QString&)> m_onMessage;

private:
    QMutex m_mutex;
    QStringList m_texts;
    int m_nCount = 0;
};

// A device component: a fake tool with an activator and a listener.
struct FakeDevice
{
    // tool is declared before activator and listener, so it already exists when their constructors
    // take its component interface.
    explicit FakeDevice(int answer = IRavikActivator::ACTIVATE_TAKEN)
        : tool(new FakeTool)
        , activator(tool->GetComponentInterface(), answer)
        , listener(tool->GetComponentInterface())
    {
        tool->Provide(IID_IRavikActivator, &activator);
        tool->Provide(IID_IRavikListener, &listener);
    }
    IZarvoComponent* Component() { return tool->GetComponentInterface(); }

    FakeTool* tool;
    FakeActivator activator;
    FakeListener listener;
};

// The prototype on a fake framework with a stand-in link. The log capture and
// the clock outlive the prototype and its threads.
class RavikPrototypeFixture : public ::testing::Test
{
protected:
    RavikPrototypeFixture()
    {
        // The lambda keeps its own copy of the shared state pointer. It counts each link created
        // and clears any earlier abort before handing out a new link.
        CRavikPrototype::SetLinkFactory([state = m_link](CRavikPrototype*) {
            {
                QMutexLocker locker(&state->mutex);
                ++state->links;
                state->aborted = false;
            }
            return new FakeRavikLink(state);
        });
        m_pPrototype = new CRavikPrototype;
        m_framework.AddComponent(m_pPrototype->GetComponentInterface());
    }
    ~RavikPrototypeFixture() override
    {
        // Releases any request still blocked in the fake link before going offline, so no
        // prototype thread stays waiting on the test.
        m_link->Hold(false);
        m_framework.SetMode(false);
        // Devices leave the framework before the prototype does, and are deleted only after they
        // have been removed.
        for (FakeDevice* device : m_devices)
            m_framework.RemoveComponent(device->Component());
        m_framework.RemoveComponent(m_pPrototype->GetComponentInterface());
        qDeleteAll(m_devices);
        CRavikPrototype::SetLinkFactory(nullptr);
    }

    // A device component listed in the framework, connected as listener.
    FakeDevice* AddDevice(int answer = IRavikActivator::ACTIVATE_TAKEN, bool listen = true)
    {
        auto* device = new FakeDevice(answer);
        m_devices.append(device);
        m_framework.AddComponent(device->Component());
        // With listen false the device is still announced through ComponentAdded, just not
        // connected as a sender's listener.
        if (listen)
            m_pPrototype->GetComponentInterface()->Connect(device->Component(), IID_IRavikSender, QString());
        m_pPrototype->GetComponentInterface()->ComponentAdded(device->Component());
        return device;
    }
    void RemoveDevice(FakeDevice* device)
    {
        // Drops the device from m_devices before deleting it, so the destructor does not remove or
        // delete it a second time.
        m_devices.removeOne(device);
        m_framework.RemoveComponent(device->Component());
        delete device;
    }

    void GoLive() { m_framework.SetMode(true); }

    // Feeds one event to the intake and lets one tick handle it.
    void Feed(quint32 type, quint32 clientId, quint16 kind, quint16 sequence, const QByteArray& data)
    {
        RAVIKMSG event;
        event.nClientId = clientId;
        event.nType = type;
        event.nKindSeq = RAVIKMSG::KindSeq(kind, sequence);
        event.nLength = static_cast<quint32>(data.size());
        // Empty data is sent with a null pointer. Otherwise pData points into the caller's bytes,
        // which stay alive here because the tick runs within this call.
        event.pData = data.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(data.constData());
        m_pPrototype->EnqueueMessage(event);
        m_pPrototype->TimerTick();
    }
    void List(const QList<quint32>& ids)
    {
        QByteArray data;
        // Each id becomes four little-endian bytes, so {0x0C00000A} gives 0A 00 00 0C; the list
        // comes from the link's own id.
        for (quint32 id : ids) {
            char bytes[4];
            qToLittleEndian(id, bytes);
            data.append(bytes, 4);
        }
        Feed(RAVIK_RPT_IDLIST, FakeRavikLink::OwnId, 0, 0, data);
    }
    void Info(quint32 id, const QByteArray& model, const QByteArray& version = "1.147")
    {
        // Builds a 20-byte record: 4 id bytes in host order, then model and version, each cut or
        // zero-padded to 8 bytes. For example, model "AB" becomes "AB" followed by six zero bytes.
        QByteArray data(reinterpret_cast<const char*>(&id), 4);
        data += model.left(8) + QByteArray(8 - qMin<int>(8, model.size()), '\0');
        data += version.left(8) + QByteArray(8 - qMin<int>(8, version.size()), '\0');
        Feed(RAVIK_RPT_INFO, FakeRavikLink::OwnId, 2, 0, data);
    }
    // The text arrives with the device's own id as sender, unlike List and Info, which come from
    // the link's own id.
    void Text(quint32 id, const QByteArray& text) { Feed(RAVIK_RPT_DATA, id, 3, 0x1A0A, text); }
    QStringList AlertTexts()
    {
        QStringList texts;
        for (const CAlertInfo& alert : m_pPrototype->GetAlerts())
            texts.append(alert.m_strText);
        return texts;
    }
    template <class T>
    T* Object(const GUID& iid)
    {
        // Yields null when the prototype offers no interface under that id or the interface is not
        // a T.
        return dynamic_cast<T*>(m_pPrototype->GetComponentInterface()->GetInterface(iid));
    }

    LogCapture m_log;
    FakeClock m_clock;
    std::shared_ptr<FakeLinkState> m_link = std::make_shared<FakeLinkState>();
    FakeFramework m_framework;
    CRavikPrototype* m_pPrototype = nullptr;
    QList<FakeDevice*> m_devices;
};
