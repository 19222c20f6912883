#pragma once

#include <QByteArray>
#include <QtGlobal>

// Download message types.
enum
{
    DOWNLOAD_START = 1,
    DOWNLOAD_ACK = 2,
    DOWNLOAD_NACK = 3,
    DOWNLOAD_TRANSFER = 4,
    DOWNLOAD_SUCCESS = 5,
    DOWNLOAD_FAIL = 6,
    DOWNLOAD_REBOOT = 7
};

// The 22-byte big-endian header of a firmware-download message.
class CDownloadHeader
{
public:
    static constexpr int HeaderSize = 22;

    QByteArray ToBytes() const;
    // False when data holds fewer than HeaderSize bytes.
    bool Read(const QByteArray& data);

    // Sum of the image's 16-bit little-endian words, modulo 2^32.
    static quint32 Checksum(const QByteArray& image);

    quint16 m_nType = 0;
    quint32 m_nLength = 0;
    quint16 m_nModel = 0;
    quint16 m_nImage = 0;
    quint32 m_nVersion = 0;
    quint32 m_nSize = 0;
    quint32 m_nChecksum = 0;
};
