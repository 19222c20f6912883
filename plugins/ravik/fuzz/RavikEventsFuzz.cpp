// The prototype's intake and dispatch of link events, download answers
// included, on a live prototype with a stand-in link: whatever the events,
// nothing crashes, the queue stays bounded and the download record stays sane.
#include "CDownloadHeader.h"
#include "CRavikPrototype.h"
#include "FakeComponents.h"
#include "FakeFramework.h"
#include "InterfaceIds.h"
#include "RavikLink.h"
#include "ZarvoClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QtEndian>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace
{
// Aborts, so the fuzzer records the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Drops every message, keeping fuzz runs silent.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The input moves this clock by hand, so timeouts depend only on the input; both readings are a
// fixed base plus m_ms.
class ManualClock : public IZarvoClock
{
public:
    qint64 UtcMsSinceEpoch() const override { return 1577836800000LL + m_ms.load(); }
    qint64 MonotonicMs() const override { return 1000000 + m_ms.load(); }
    std::atomic<qint64> m_ms{0};
};

// Records the sequence of the last binary message, which answers must carry.
class StubLink : public RavikLink
{
public:
    void Start() override {}
    bool Request(const RAVIKMSG& request) override
    {
        // Only binary (DCP) requests record their sequence, which case 3 reuses to build an answer
        // that matches the download's current message.
        if (request.nType == RAVIK_REQ_DCP)
            m_nSequence = request.Sequence();
        // Op 12 sets this, so requests can be refused.
        return m_bAccept;
    }
    quint32 GetOwnClientId() const override { return 0x81000001; }
    void AbortTransfers() override {}

    // Static because the factory creates the link inside the prototype, where the fuzzer cannot
    // reach it.
    static std::atomic<quint16> m_nSequence;
    static std::atomic<bool> m_bAccept;
};
std::atomic<quint16> StubLink::m_nSequence{0};
std::atomic<bool> StubLink::m_bAccept{true};

class Activator : public IRavikActivator
{
public:
    explicit Activator(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikActivator; }
    // The answer depends only on id and model length, so one input always gives the same choice:
    // an empty model gives 2, and id 0x0C000001 with model KT7S gives (201326593 + 4) % 3 = 2.
    int Activate(quint32 clientId, const QString& model, const QString&) override
    {
        return model.isEmpty() ? 2 : static_cast<int>((clientId + static_cast<quint32>(model.size())) % 3);
    }
    void ClientLost(quint32) override {}
    IZarvoComponent* m_pOwner;
};

class Listener : public IRavikListener
{
public:
    explicit Listener(IZarvoComponent* owner)
        : m_pOwner(owner)
    {
    }
    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override { return QString(); }
    GUID GetInterfaceId() override { return IID_IRavikListener; }
    // Adds up characters, so every delivered text is actually read.
    void OnMessage(quint32, const QString& text) override { m_nChars += static_cast<int>(text.size()); }
    IZarvoComponent* m_pOwner;
    int m_nChars = 0;
};

// Built once on the first input and kept across runs, with its prototype and download record.
struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        app = new QApplication(argc, argv);
        qInstallMessageHandler(Quiet);
        ZarvoClock::SetCurrent(&clock);
        // The factory is installed before the prototype is made and put in run mode, so its link
        // is a StubLink.
        CRavikPrototype::SetLinkFactory([](CRavikPrototype*) { return new StubLink; });
        prototype = new CRavikPrototype;
        framework.AddComponent(prototype->GetComponentInterface());
        tool = new FakeTool;
        activator = new Activator(tool->GetComponentInterface());
        listener = new Listener(tool->GetComponentInterface());
        tool->Provide(IID_IRavikActivator, activator);
        tool->Provide(IID_IRavikListener, listener);
        framework.AddComponent(tool->GetComponentInterface());
        prototype->GetComponentInterface()->Connect(tool->GetComponentInterface(), IID_IRavikSender, QString());
        framework.SetMode(true);
        image = QDir::temp().filePath(QStringLiteral("ravik_events_fuzz_image.bin"));
        QFile file(image);
        // A 3000-byte image in the temp directory for the downloads the input starts.
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(3000, '\x5a'));
        downloader = dynamic_cast<IRavikDownloader*>(
            prototype->GetComponentInterface()->GetInterface(IID_IRavikDownloader));
    }

    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app;
    ManualClock clock;
    FakeFramework framework;
    CRavikPrototype* prototype;
    FakeTool* tool;
    Activator* activator;
    Listener* listener;
    IRavikDownloader* downloader;
    QString image;
};

// Ids the input chooses from by a byte modulo 6, including the stub link's own id, all ones and
// zero.
const quint32 Clients[] = {0x0C000001, 0x0C000002, 0x0C000003, 0x81000001, 0xFFFFFFFF, 0};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World;
    CRavikPrototype* prototype = world->prototype;

    int state = 0;
    int progress = 0;
    int client = 0;
    world->downloader->GetStatus(&state, &progress, &client);
    // A download is restarted whenever an input begins with none running, so case 3 answers
    // usually have one to match.
    if (state == IRavikDownloader::DOWNLOAD_STATE_IDLE)
        world->downloader->StartDownload(Clients[0], world->image, 4, 2);

    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int at = 0;
    // Each record is an op byte, a client index byte and a length byte, then up to that many data
    // bytes; 02 01 03 61 62 63 is op 2 (a data event) from Clients[1] with 3 bytes.
    while (at + 3 <= input.size()) {
        const quint8 op = static_cast<quint8>(input.at(at));
        const quint32 id = Clients[static_cast<quint8>(input.at(at + 1)) % (sizeof(Clients) / sizeof(Clients[0]))];
        const int length = static_cast<quint8>(input.at(at + 2));
        at += 3;
        // mid stops at the end of the input, so a truncated last record just has a shorter
        // payload.
        const QByteArray bytes = input.mid(at, length);
        at += static_cast<int>(bytes.size());

        RAVIKMSG event;
        event.nClientId = id;
        event.nLength = static_cast<quint32>(bytes.size());
        event.pData = bytes.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(bytes.constData());
        // Ops 0 to 7 build an event that is enqueued after the switch; ops 8 to 13 act on the
        // world directly and skip enqueueing.
        switch (op % 14) {
        case 0:
            event.nType = RAVIK_RPT_IDLIST;
            break;
        case 1:
            event.nType = RAVIK_RPT_INFO;
            break;
        case 2:
            event.nType = RAVIK_RPT_DATA;
            event.nKindSeq = RAVIKMSG::KindSeq(3, 0x1A0A);
            break;
        case 3:
            // An answer to the download's current message.
            event.nType = RAVIK_RPT_DATA;
            event.nKindSeq = RAVIKMSG::KindSeq(4, StubLink::m_nSequence.load());
            break;
        case 4:
            event.nType = RAVIK_RPT_DATA;
            // Kind and sequence come from the first 4 bytes, big-endian: 00 04 12 34 gives kind 4
            // and sequence 0x1234.
            event.nKindSeq = bytes.size() >= 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
            break;
        case 5:
            // A transfer status carries counts, not data: bytes done in nKindSeq and message bytes
            // in nLength, with pData null.
            event.nType = RAVIK_RPT_DCPSTATUS;
            event.nKindSeq = bytes.size() >= 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
            event.nLength = bytes.size() >= 8 ? qFromBigEndian<quint32>(bytes.constData() + 4) : 0;
            event.pData = nullptr;
            break;
        case 6:
            event.nType = RAVIK_RPT_ERROR;
            break;
        case 7:
            // Types that no case names: length 3 gives 0x30.
            event.nType = static_cast<quint32>(length) << 4;
            break;
        case 8:
            // Each step is 100 ms per (length + 1): length 9 moves the clock 1000 ms.
            world->clock.m_ms += 100 * (length + 1);
            continue;
        case 9:
            prototype->TimerTick();
            continue;
        case 10:
            prototype->GetAlerts();
            continue;
        case 11:
            prototype->Send(id, QString::fromLatin1(bytes));
            continue;
        case 12:
            // An even length makes the stub accept requests; bit 1 of the length picks a reboot
            // over a new download.
            StubLink::m_bAccept = (length & 1) == 0;
            if (length & 2)
                world->downloader->Reboot(id);
            else
                world->downloader->StartDownload(id, world->image, 4, 2);
            continue;
        default:
            prototype->GetComponentInterface()->CanFinishDesignSwitch();
            continue;
        }
        // event points into bytes, which ends with this record, so what remains is the intake's
        // own copy.
        prototype->EnqueueMessage(event);
    }
    // A last tick and alert read, acceptance restored for the next input, and queued signals run
    // before the checks.
    prototype->TimerTick();
    prototype->GetAlerts();
    StubLink::m_bAccept = true;
    QCoreApplication::processEvents();

    world->downloader->GetStatus(&state, &progress, &client);
    // Whatever the events, the download state stays in its range and progress stays within 0 to
    // 100.
    Check(state >= IRavikDownloader::DOWNLOAD_STATE_IDLE && state <= IRavikDownloader::DOWNLOAD_STATE_BUSY);
    Check(progress >= 0 && progress <= 100);
    // The input can enqueue far more events than MaxInputQueue, yet the high-water mark must never
    // exceed it.
    Check(prototype->GetInputQueueHighWater() <= CRavikPrototype::MaxInputQueue);
    Check(prototype->GetClients().size() <= 64 * 1024);
    return 0;
}
