#pragma once

#include "CTimeStamp.h"
#include "IRavikDownloader.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The one firmware download of the link: what is sent, what the device has
// confirmed and when it last answered.
class CRavikDownloadState
{
public:
    int m_nState = IRavikDownloader::DOWNLOAD_STATE_IDLE;
    QString m_strError;
    int m_nProgress = 0;
    quint32 m_nClientId = 0xFFFFFFFFu;
    int m_nModel = 0;
    int m_nImage = 0;
    quint32 m_nVersion = 0;
    QByteArray m_image;
    quint32 m_nChecksum = 0;
    qint64 m_nBytesAcknowledged = 0;
    qint64 m_nLastChunk = 0;
    CTimeStamp m_lastActivity;
    quint16 m_nSequence = 0;
    CTimeStamp m_completedAt;
    bool m_bLongOperation = false;
};
