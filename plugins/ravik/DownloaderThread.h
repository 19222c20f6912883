#pragma once

#include <QByteArray>
#include <QThread>

class CRavikPrototype;

// Sends one TRANSFER message of a firmware download: the acknowledged block
// transfer blocks, so it runs on a short-lived thread of its own.
class DownloaderThread : public QThread
{
    Q_OBJECT

public:
    struct Job
    {
        CRavikPrototype* prototype = nullptr;
        quint32 clientId = 0;
        quint16 sequence = 0;
        int length = 0;
        QByteArray message;
    };

    explicit DownloaderThread(Job job);
    ~DownloaderThread() override;

protected:
    void run() override;

private:
    Job m_job;
};
