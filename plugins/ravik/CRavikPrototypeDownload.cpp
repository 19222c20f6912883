// The firmware download of the network-link prototype.
#include "CDownloadHeader.h"
#include "CRavikPrototype.h"
#include "DownloaderThread.h"
#include "IZarvoFramework.h"

#include <QDebug>
#include <QFile>
#include <QThread>
#include <QtEndian>

void CRavikPrototype::GetDownloadStatus(int* state, int* progress, int* clientId)
{
    // The lock gives the three read-outs from one moment of the record; a null pointer skips its
    // field.
    QMutexLocker download(&m_downloadMutex);
    if (state)
        *state = m_download.m_nState;
    if (progress)
        *progress = m_download.m_nProgress;
    if (clientId)
        *clientId = static_cast<int>(m_download.m_nClientId);
}

// Only marks the record; the caller holds the download mutex and calls UpdateDownloadStatus to
// post the error and start the settle clock.
void CRavikPrototype::FailDownload(const QString& error)
{
    m_download.m_nState = IRavikDownloader::DOWNLOAD_STATE_FAILED;
    m_download.m_strError = error;
}

void CRavikPrototype::StartDownload(quint32 clientId, const QString& file, int model, int image)
{
    QMutexLocker download(&m_downloadMutex);
    // Only an idle record is accepted: after a COMPLETE or FAILED download, SuperviseDownload
    // returns it to IDLE only after DownloadSettleMs, so a second StartDownload within those 4 s
    // is dropped.
    if (m_download.m_nState != IRavikDownloader::DOWNLOAD_STATE_IDLE) {
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Download already in progress");
        return;
    }
    // The long operation begins before the file checks, and m_bLongOperation records it, so every
    // failure path below still ends it once the failed record settles back to IDLE.
    if (m_pFramework)
        m_pFramework->BeginLongOperation();
    m_download.m_nClientId = clientId;
    m_download.m_nModel = model;
    m_download.m_nImage = image;
    m_download.m_bLongOperation = true;

    const QByteArray name = file.toLocal8Bit();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Could not open \"%s\" for reading", name.constData());
        FailDownload(tr("Could not open %1 for reading.").arg(file));
        UpdateDownloadStatus();
        return;
    }
    const qint64 size = input.size();
    if (size == 0) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Could not size %s", name.constData());
        FailDownload(tr("Could not size %1.").arg(file));
        UpdateDownloadStatus();
        return;
    }
    // The size field and the chunk arithmetic stay far from their limits.
    if (size > MaxImageSize) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: %s is too large", name.constData());
        FailDownload(tr("%1 is too large.").arg(file));
        UpdateDownloadStatus();
        return;
    }
    // An image of odd length, for example 1001 bytes, fails here and is never sent.
    if (size % 2) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: \"%s\" has odd length %d", name.constData(),
                                                static_cast<int>(size));
        FailDownload(tr("%1 has odd length %2.").arg(file).arg(size));
        UpdateDownloadStatus();
        return;
    }
    const QByteArray bytes = input.read(size);
    if (bytes.size() != size) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Could not read %s", name.constData());
        FailDownload(tr("Could not read %1.").arg(file));
        UpdateDownloadStatus();
        return;
    }
    input.close();

    // A fresh start clears the counters left by an earlier download; the ACK handling counts on
    // m_nLastChunk being 0 so the first ACK acknowledges nothing.
    m_download.m_image = bytes;
    m_download.m_nChecksum = CDownloadHeader::Checksum(bytes);
    m_download.m_nBytesAcknowledged = 0;
    m_download.m_nLastChunk = 0;
    m_download.m_nProgress = 0;
    m_download.m_strError.clear();
    // Each message of the exchange gets a new random sequence, and HandleDownloadResponse ignores
    // any DATA answer whose sequence differs.
    m_download.m_nSequence = NewSequence();
    m_download.m_nState = IRavikDownloader::DOWNLOAD_STATE_BUSY;
    m_download.m_lastActivity = CTimeStamp::Now();

    CDownloadHeader start;
    start.m_nType = DOWNLOAD_START;
    start.m_nModel = static_cast<quint16>(model);
    start.m_nImage = static_cast<quint16>(image);
    // The START header carries bytes 8 to 11 of the image read big-endian as the version; an image
    // shorter than 12 bytes sends 0.
    start.m_nVersion = size >= 12 ? qFromBigEndian<quint32>(bytes.constData() + 8) : 0;
    start.m_nSize = static_cast<quint32>(size);
    start.m_nChecksum = m_download.m_nChecksum;
    const quint32 vsn = size >= 12 ? qFromLittleEndian<quint32>(bytes.constData() + 8) : 0;
    qDebug().noquote() << QString::asprintf("DOWNLOAD: Sending START message to %08X (model %d, image %d, vsn %08X, size %d)",
                                            clientId, model, image, vsn, static_cast<int>(size));
    const quint16 sequence = m_download.m_nSequence;
    // START goes out as one block without waiting, but no lock is held over the link.
    download.unlock();
    const bool sent = SendDcp(clientId, start.ToBytes(), CDownloadHeader::HeaderSize, sequence);
    download.relock();
    if (!sent) {
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Could not send START message");
        // While the lock was released, an ACK may have moved the record to a new sequence, or a
        // timeout may have failed it; the failure is written only if the record still belongs to
        // this START, so a later state is not overwritten.
        if (m_download.m_nState == IRavikDownloader::DOWNLOAD_STATE_BUSY && m_download.m_nSequence == sequence)
            FailDownload(tr("Could not send START message."));
    } else {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Sent START message (model %d, image %d, vsn %08X, size %d)",
                                                model, image, vsn, static_cast<int>(size));
    }
    UpdateDownloadStatus();
}

void CRavikPrototype::Reboot(quint32 clientId)
{
    // A reboot touches no download record and takes no lock; its fresh sequence means its answer
    // does not match a running download.
    CDownloadHeader reboot;
    reboot.m_nType = DOWNLOAD_REBOOT;
    if (SendDcp(clientId, reboot.ToBytes(), CDownloadHeader::HeaderSize, NewSequence()))
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Sent REBOOT message to %08X", clientId);
    else
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Could not send REBOOT message to %08X", clientId);
}

void CRavikPrototype::HandleDownloadResponse(const RAVIKMSG& event)
{
    QMutexLocker download(&m_downloadMutex);
    CRavikDownloadState& d = m_download;
    const qint64 size = d.m_image.size();
    if (event.nType == RAVIK_RPT_DCPSTATUS) {
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Received DCP Status (%d/%d)", static_cast<int>(event.nKindSeq),
                                                static_cast<int>(event.nLength));
        // A status report adds the bytes it counts to the acknowledged ones, capped at 100: with a
        // 1000-byte image, 400 acknowledged and 300 reported, progress is 70. It also refreshes
        // the activity time that SuperviseDownload times out on.
        d.m_nProgress =
            size ? static_cast<int>(qMin<qint64>(100, (d.m_nBytesAcknowledged + event.nKindSeq) * 100 / size)) : 100;
        d.m_lastActivity = CTimeStamp::Now();
        UpdateDownloadStatus();
        return;
    }
    if (event.nType != RAVIK_RPT_DATA) {
        UpdateDownloadStatus();
        return;
    }
    // Answers to other messages, and answers while no download runs, are not looked at.
    if (d.m_nState != IRavikDownloader::DOWNLOAD_STATE_BUSY || event.Sequence() != d.m_nSequence)
        return;
    // An empty or too-short answer is only logged and leaves the record BUSY, so the download then
    // ends by timeout.
    if (!event.pData || event.nLength == 0) {
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Empty response");
        return;
    }
    CDownloadHeader answer;
    if (!answer.Read(QByteArray::fromRawData(reinterpret_cast<const char*>(event.pData), static_cast<int>(event.nLength)))) {
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Short response");
        return;
    }
    switch (answer.m_nType) {
    case DOWNLOAD_ACK: {
        // The device names the next chunk size in the length field; larger requests are cut to
        // MaxChunk.
        const qint64 chunk = qMin<qint64>(answer.m_nLength, MaxChunk);
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Received ACK (requested chunk size %u; will use %d)",
                                                answer.m_nLength, static_cast<int>(chunk));
        // An ACK confirms the chunk sent before it. For a 100000-byte image with 65536-byte
        // requests: the first ACK sends bytes 0 to 65535, the second counts 65536 and sends the
        // remaining 34464, and the third counts 100000 and sends a TRANSFER with no data.
        d.m_nBytesAcknowledged += d.m_nLastChunk;
        d.m_nProgress = size ? static_cast<int>(qMin<qint64>(100, d.m_nBytesAcknowledged * 100 / size)) : 100;
        const qint64 length = qMin(size - d.m_nBytesAcknowledged, chunk);
        d.m_nLastChunk = length;
        CDownloadHeader transfer;
        transfer.m_nType = DOWNLOAD_TRANSFER;
        transfer.m_nLength = static_cast<quint32>(length);
        transfer.m_nModel = static_cast<quint16>(d.m_nModel);
        transfer.m_nImage = static_cast<quint16>(d.m_nImage);
        transfer.m_nSize = static_cast<quint32>(size);
        transfer.m_nChecksum = d.m_nChecksum;
        const QByteArray message = transfer.ToBytes() + d.m_image.mid(d.m_nBytesAcknowledged, length);
        // The transfer gets its own sequence before it starts, so answers to the previous message
        // are ignored from here on.
        d.m_nSequence = NewSequence();
        qDebug().noquote() << QString::asprintf("DOWNLOAD: TRANSFER bytes %08X .. %08X",
                                                static_cast<quint32>(d.m_nBytesAcknowledged),
                                                static_cast<quint32>(d.m_nBytesAcknowledged + CDownloadHeader::HeaderSize
                                                                     + length - 1));
        // The block transfer runs on its own thread, so the download mutex is not held while the
        // data goes over the link.
        StartTransfer(d.m_nSequence, message);
        d.m_lastActivity = CTimeStamp::Now();
        UpdateDownloadStatus();
        break;
    }
    case DOWNLOAD_NACK:
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Received NACK; aborting");
        FailDownload(tr("Device refused download."));
        UpdateDownloadStatus();
        break;
    case DOWNLOAD_SUCCESS:
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Received SUCCESS; completed");
        d.m_nState = IRavikDownloader::DOWNLOAD_STATE_COMPLETE;
        d.m_nProgress = 100;
        UpdateDownloadStatus();
        break;
    case DOWNLOAD_FAIL:
        qDebug().noquote() << QStringLiteral("DOWNLOAD: Received FAIL; aborted");
        FailDownload(tr("Device reported failure."));
        UpdateDownloadStatus();
        break;
    default:
        qDebug().noquote() << QString::asprintf("DOWNLOAD: Received unexpected message (%d)", answer.m_nType);
        UpdateDownloadStatus();
        break;
    }
}

void CRavikPrototype::StartTransfer(quint16 sequence, const QByteArray& message)
{
    DownloaderThread::Job job;
    job.prototype = this;
    job.clientId = m_download.m_nClientId;
    job.sequence = sequence;
    job.length = static_cast<int>(message.size());
    job.message = message;
    auto* thread = new DownloaderThread(std::move(job));
    // Joined and freed on the GUI thread, or by going offline.
    thread->moveToThread(QWidget::thread());
    m_downloaders.append(thread);
    // The handler runs queued on this object's thread. If JoinDownloaders has already taken the
    // thread out of the list, it also waits for and deletes it, so the handler returns and the
    // thread is not deleted twice.
    connect(thread, &QThread::finished, this, [this, thread]() {
        {
            QMutexLocker download(&m_downloadMutex);
            if (!m_downloaders.removeOne(thread))
                return;
        }
        thread->wait();
        delete thread;
    }, Qt::QueuedConnection);
    thread->start();
}

void CRavikPrototype::JoinDownloaders()
{
    QList<DownloaderThread*> threads;
    {
        QMutexLocker download(&m_downloadMutex);
        // The list is swapped out under the lock and the threads are waited on without it, so no
        // lock is held for the length of a transfer, and finished handlers that run later find the
        // list empty.
        threads.swap(m_downloaders);
    }
    for (DownloaderThread* thread : threads) {
        thread->wait();
        delete thread;
    }
}

void CRavikPrototype::SuperviseDownload()
{
    QMutexLocker download(&m_downloadMutex);
    CRavikDownloadState& d = m_download;
    // A BUSY download with no ACK, status or START for longer than m_nDownloadTimeoutMs (5000 ms
    // by default) fails. A zero activity time never times out.
    if (d.m_nState == IRavikDownloader::DOWNLOAD_STATE_BUSY && d.m_lastActivity.GetTicks()
        && d.m_lastActivity.ElapsedMs() > m_nDownloadTimeoutMs) {
        qDebug().noquote() << QStringLiteral("DOWNLOAD: timed out");
        FailDownload(tr("Timed out."));
        UpdateDownloadStatus();
    }
    // A finished or failed download is reported for DownloadSettleMs, then goes back to IDLE,
    // which ends the long operation and lets StartDownload run again.
    if (d.m_completedAt.GetTicks() && d.m_completedAt.ElapsedMs() > DownloadSettleMs) {
        d.m_nState = IRavikDownloader::DOWNLOAD_STATE_IDLE;
        UpdateDownloadStatus();
    }
}

void CRavikPrototype::UpdateDownloadStatus()
{
    CRavikDownloadState& d = m_download;
    // The caller holds the download mutex; the status calls below are queued when not on the GUI
    // thread, so the lock never waits for the GUI.
    switch (d.m_nState) {
    case IRavikDownloader::DOWNLOAD_STATE_IDLE:
        // The long operation ends exactly once, however often the idle state is reported.
        if (d.m_bLongOperation) {
            PostEndLongOperation();
            d.m_bLongOperation = false;
        }
        d.m_completedAt = CTimeStamp();
        break;
    case IRavikDownloader::DOWNLOAD_STATE_BUSY:
        if (d.m_bLongOperation)
            PostStatusText(tr("Downloading (%1%)...").arg(d.m_nProgress));
        break;
    default:
        // A set completion time means this end state was already posted; repeated calls from later
        // events neither post it again nor restart the settle clock.
        if (d.m_completedAt.GetTicks())
            break;
        if (d.m_bLongOperation) {
            if (d.m_nState == IRavikDownloader::DOWNLOAD_STATE_COMPLETE)
                PostStatusText(tr("Download complete."));
            else
                PostStatusText(d.m_strError.isEmpty() ? tr("Download failed")
                                                      : tr("Download failed") + QStringLiteral(": ") + d.m_strError);
        }
        d.m_completedAt = CTimeStamp::Now();
        break;
    }
}

void CRavikPrototype::PostStatusText(const QString& text)
{
    // Called from the timer and GUI threads: on the GUI thread the text goes out at once;
    // otherwise the text is copied into a call queued to this widget's thread.
    if (QThread::currentThread() == QWidget::thread()) {
        if (m_pFramework)
            m_pFramework->SetStatusText(text);
        return;
    }
    QMetaObject::invokeMethod(this, [this, text]() {
        if (m_pFramework)
            m_pFramework->SetStatusText(text);
    }, Qt::QueuedConnection);
}

void CRavikPrototype::PostEndLongOperation()
{
    // As for the status text, the framework is only called on the GUI thread; from any other
    // thread the call is queued.
    if (QThread::currentThread() == QWidget::thread()) {
        if (m_pFramework)
            m_pFramework->EndLongOperation();
        return;
    }
    QMetaObject::invokeMethod(this, [this]() {
        if (m_pFramework)
            m_pFramework->EndLongOperation();
    }, Qt::QueuedConnection);
}
