#include "DownloaderThread.h"

#include "CRavikPrototype.h"

#include <QDebug>

DownloaderThread::DownloaderThread(Job job)
    : m_job(std::move(job))
{
}

DownloaderThread::~DownloaderThread()
{
    qDebug().noquote() << QStringLiteral("DOWNLOAD (THREAD): Finished");
}

void DownloaderThread::run()
{
    qDebug().noquote() << QStringLiteral("DOWNLOAD (THREAD): Started");
    // The outcome shows in the device's answers or their absence.
    m_job.prototype->SendDcp(m_job.clientId, m_job.message, m_job.length, m_job.sequence);
}
