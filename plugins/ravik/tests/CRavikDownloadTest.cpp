/*
 * Drives the downloader through the fixture's fake link. Each test starts a download from an image
 * written to a temporary file, waits for the DCP messages it sends, and answers them by feeding
 * DATA events that carry a CDownloadHeader with the request's sequence. State and progress are
 * read through GetStatus. The fixture's clock and TimerTick drive timeouts and the return to idle.
 * The cases cover chunking and checksums, the device's answers, refused files, stale or short
 * answers and sends while offline.
 */
#include "CDownloadHeader.h"
#include "RavikFakes.h"
#include "TestWait.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
constexpr quint32 Device = 0x0C000007;

// Sets only the answer's type and the length the device asks for; the other fields keep their
// defaults.
QByteArray Answer(quint16 type, quint32 length)
{
    CDownloadHeader header;
    header.m_nType = type;
    header.m_nLength = length;
    return header.ToBytes();
}

CDownloadHeader HeaderOf(const FakeLinkState::Request& request)
{
    CDownloadHeader header;
    header.Read(request.data);
    return header;
}

class RavikDownload : public RavikPrototypeFixture
{
protected:
    RavikDownload()
    {
        m_pDownloader = Object<IRavikDownloader>(IID_IRavikDownloader);
    }

    QString WriteImage(const QByteArray& bytes)
    {
        // The counter gives each call its own file, so a later image does not overwrite one an
        // earlier download still names.
        const QString path = m_dir.filePath(QStringLiteral("image%1.bin").arg(++m_nFiles));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The binary messages sent so far, once there are count of them.
    QList<FakeLinkState::Request> Messages(int count)
    {
        // Waits by count but returns every DCP message sent so far, so callers take the latest
        // from the end of the list.
        EXPECT_TRUE(TestWait::Until([&] { return m_link->RequestsOfType(RAVIK_REQ_DCP).size() >= count; }))
            << "waiting for message " << count;
        return m_link->RequestsOfType(RAVIK_REQ_DCP);
    }

    void Reply(quint16 sequence, quint16 type, quint32 length = 0)
    {
        // Answers carry the request's own sequence; a reply carrying an older sequence is ignored,
        // as the stale-answer test shows.
        Feed(RAVIK_RPT_DATA, Device, 4, sequence, Answer(type, length));
    }

    int State()
    {
        int state = 0;
        int progress = 0;
        int client = 0;
        m_pDownloader->GetStatus(&state, &progress, &client);
        return state;
    }
    int Progress()
    {
        int state = 0;
        int progress = 0;
        // Passes null for the client, so this relies on GetStatus accepting a null out-pointer.
        m_pDownloader->GetStatus(&state, &progress, nullptr);
        return progress;
    }

    QTemporaryDir m_dir;
    int m_nFiles = 0;
    IRavikDownloader* m_pDownloader = nullptr;
};
}

TEST_F(RavikDownload, SendsAHundredThousandBytesInChunksTheDeviceAsksFor)
{
    GoLive();
    QByteArray image(100000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7);
    m_pDownloader->StartDownload(Device, WriteImage(image), 4, 2);
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_BUSY);

    QList<FakeLinkState::Request> messages = Messages(1);
    const CDownloadHeader start = HeaderOf(messages.at(0));
    EXPECT_EQ(messages.at(0).clientId, Device);
    // The START is a bare 22-byte header with no image bytes after it.
    EXPECT_EQ(messages.at(0).data.size(), 22);
    EXPECT_EQ(start.m_nType, DOWNLOAD_START);
    EXPECT_EQ(start.m_nModel, 4);
    EXPECT_EQ(start.m_nImage, 2);
    // Offset 10 is the version field (2 bytes type, 4 length, 2 model, 2 image), so START carries
    // the image's bytes 8 to 11 there as its version.
    EXPECT_EQ(messages.at(0).data.mid(10, 4), image.mid(8, 4)) << "the image's bytes 8-11, unchanged";
    EXPECT_EQ(start.m_nSize, 100000u);
    EXPECT_EQ(start.m_nChecksum, CDownloadHeader::Checksum(image));

    // Each ACK asks for 65536 bytes: 100000 splits into 65536 and 34464, and a third ACK past the
    // end yields an empty TRANSFER.
    const int expected[] = {65536, 34464, 0};
    for (int i = 0; i < 3; ++i) {
        Reply(messages.last().sequence, DOWNLOAD_ACK, 65536);
        messages = Messages(i + 2);
        const CDownloadHeader transfer = HeaderOf(messages.last());
        EXPECT_EQ(transfer.m_nType, DOWNLOAD_TRANSFER);
        EXPECT_EQ(transfer.m_nLength, quint32(expected[i]));
        EXPECT_EQ(transfer.m_nVersion, 0u);
        EXPECT_EQ(transfer.m_nChecksum, start.m_nChecksum);
        EXPECT_EQ(messages.last().data.mid(22), image.mid(i * 65536, expected[i]));
        EXPECT_NE(messages.last().sequence, messages.at(messages.size() - 2).sequence);
    }
    EXPECT_EQ(Progress(), 100);
    // After the first chunk 65536 of 100000 bytes is 65.5%, shown as 65.
    EXPECT_TRUE(m_framework.m_statusTexts.contains(QStringLiteral("Downloading (65%)...")));

    Reply(messages.last().sequence, DOWNLOAD_SUCCESS);
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_COMPLETE);
    EXPECT_EQ(m_framework.m_statusTexts.last(), QStringLiteral("Download complete."));

    m_pDownloader->StartDownload(Device, WriteImage(image), 4, 2);
    // The finished record still counts as in progress, so this start is refused and sends nothing.
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DOWNLOAD: Download already in progress")));
    // The COMPLETE record lasts 4000 ms and clears on the first tick after that.
    m_clock.AdvanceMs(4000);
    m_pPrototype->TimerTick();
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_COMPLETE);
    EXPECT_EQ(Progress(), 100);
    m_clock.AdvanceMs(1);
    m_pPrototype->TimerTick();
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_IDLE);
    // One START and three TRANSFERs; the refused start added none.
    EXPECT_EQ(Messages(4).size(), 4) << "the refused start sent nothing";
}

TEST_F(RavikDownload, EndsWithTheDevicesRefusalFailureOrSilence)
{
    struct Case
    {
        const char* name;
        quint16 startAnswer;
        quint16 endAnswer;
        const char* status;
    };
    const Case cases[] = {
        {"refused", DOWNLOAD_NACK, 0, "Download failed: Device refused download."},
        {"failed", DOWNLOAD_ACK, DOWNLOAD_FAIL, "Download failed: Device reported failure."},
        {"silent", 0, 0, "Download failed: Timed out."},
    };
    GoLive();
    int sent = 0;
    // `sent` counts DCP messages over all cases, because Messages returns the whole history, not
    // just the current case's.
    for (const Case& c : cases) {
        m_pDownloader->StartDownload(Device, WriteImage(QByteArray(100, 'x')), 4, 2);
        QList<FakeLinkState::Request> messages = Messages(++sent);
        // A NACK to the START ends the download at once; an ACK asking for 1000 bytes brings a
        // TRANSFER, whose FAIL answer then ends it.
        if (c.startAnswer)
            Reply(messages.last().sequence, c.startAnswer, 1000);
        if (c.endAnswer) {
            messages = Messages(++sent);
            Reply(messages.last().sequence, c.endAnswer);
        }
        // With no answer at all the download times out only after more than 5000 ms: still busy at
        // 5000, failed at 5001.
        if (!c.startAnswer) {
            m_clock.AdvanceMs(5000);
            m_pPrototype->TimerTick();
            EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_BUSY) << c.name;
            m_clock.AdvanceMs(1);
            m_pPrototype->TimerTick();
        }
        EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_FAILED) << c.name;
        EXPECT_EQ(m_framework.m_statusTexts.last(), QString::fromLatin1(c.status)) << c.name;
        // Each failure clears to idle after 4000 ms, so the next case can start.
        m_clock.AdvanceMs(4001);
        m_pPrototype->TimerTick();
        EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_IDLE) << c.name;
    }
}

TEST_F(RavikDownload, RefusesFilesItCannotSend)
{
    GoLive();
    QFile large(m_dir.filePath(QStringLiteral("large.bin")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // MaxImageSize + 2 keeps the length even, so only the size limit can refuse this file.
    ASSERT_TRUE(large.resize(CRavikPrototype::MaxImageSize + 2));
    large.close();
    struct Case
    {
        QString file;
        QString status;
    };
    const QString missing = m_dir.filePath(QStringLiteral("missing.bin"));
    // The empty file fails at sizing; "abc" is 3 bytes, an odd count.
    const QString empty = WriteImage(QByteArray());
    const QString odd = WriteImage("abc");
    const Case cases[] = {
        {missing, QStringLiteral("Download failed: Could not open %1 for reading.").arg(missing)},
        {empty, QStringLiteral("Download failed: Could not size %1.").arg(empty)},
        {odd, QStringLiteral("Download failed: %1 has odd length 3.").arg(odd)},
        {large.fileName(), QStringLiteral("Download failed: %1 is too large.").arg(large.fileName())},
    };
    for (const Case& c : cases) {
        m_pDownloader->StartDownload(Device, c.file, 4, 2);
        EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_FAILED);
        EXPECT_EQ(m_framework.m_statusTexts.last(), c.status);
        m_clock.AdvanceMs(4001);
        m_pPrototype->TimerTick();
        EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_IDLE);
    }
    // Every refusal happens before anything reaches the link.
    EXPECT_TRUE(m_link->RequestsOfType(RAVIK_REQ_DCP).isEmpty());
}

TEST_F(RavikDownload, IgnoresStaleAnswersAndFollowsStatusEvents)
{
    GoLive();
    m_pDownloader->StartDownload(Device, WriteImage(QByteArray(2000, 'y')), 4, 2);
    QList<FakeLinkState::Request> messages = Messages(1);
    const quint16 startSequence = messages.last().sequence;
    // Answering the START with 1000 brings the first TRANSFER, message 2.
    Reply(startSequence, DOWNLOAD_ACK, 1000);
    messages = Messages(2);
    // The START's sequence again: stale.
    Reply(startSequence, DOWNLOAD_ACK, 1000);
    EXPECT_EQ(m_link->RequestsOfType(RAVIK_REQ_DCP).size(), 2);

    RAVIKMSG status;
    status.nClientId = Device;
    status.nType = RAVIK_RPT_DCPSTATUS;
    // Progress follows this status event and reads 25 for the 2000-byte image; after the empty
    // TRANSFERs below it reads 50, the 1000 bytes actually sent.
    status.nKindSeq = 500;
    status.nLength = 1022;
    m_pPrototype->EnqueueMessage(status);
    m_pPrototype->TimerTick();
    EXPECT_EQ(Progress(), 25);
    // A download in progress also holds back the switch to design mode.
    EXPECT_EQ(m_pPrototype->GetComponentInterface()->CanFinishDesignSwitch(), false);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("RAVIK: Refusing to go offline due to download in progress")));

    // A device asking for nothing gets empty TRANSFERs and the download does not move.
    Reply(messages.last().sequence, DOWNLOAD_ACK, 0);
    messages = Messages(3);
    EXPECT_EQ(HeaderOf(messages.last()).m_nLength, 0u);
    EXPECT_EQ(messages.last().data.size(), 22);
    Reply(messages.last().sequence, DOWNLOAD_ACK, 0);
    messages = Messages(4);
    EXPECT_EQ(Progress(), 50);
    // Answers too short to read change nothing.
    Feed(RAVIK_RPT_DATA, Device, 4, messages.last().sequence, QByteArray(21, '\0'));
    Feed(RAVIK_RPT_DATA, Device, 4, messages.last().sequence, QByteArray());
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DOWNLOAD: Short response")));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DOWNLOAD: Empty response")));
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_BUSY);
}

TEST_F(RavikDownload, RebootAndOfflineSends)
{
    // Without GoLive the START cannot be sent, so the download fails at once, before any answer
    // could arrive.
    m_pDownloader->StartDownload(Device, WriteImage(QByteArray(10, 'z')), 4, 2);
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_FAILED);
    EXPECT_EQ(m_framework.m_statusTexts.last(), QStringLiteral("Download failed: Could not send START message."));
    m_pDownloader->Reboot(Device);
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DOWNLOAD: Could not send REBOOT message to 0C000007")));

    GoLive();
    m_pDownloader->Reboot(Device);
    const QList<FakeLinkState::Request> messages = Messages(1);
    // The REBOOT message is a 22-byte header whose only non-zero field is its type.
    EXPECT_EQ(messages.last().data, QByteArray("\x00\x07", 2) + QByteArray(20, '\0'));
    EXPECT_TRUE(m_log.HasLine(QStringLiteral("DOWNLOAD: Sent REBOOT message to 0C000007")));
    EXPECT_EQ(State(), IRavikDownloader::DOWNLOAD_STATE_FAILED) << "a reboot leaves the record alone";
}
