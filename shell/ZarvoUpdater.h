#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// One file of an update: fetched from <server>/<Source>/<Name> and installed as
// <program directory>/<Target><Name>.
class CUpdateFileEntry
{
public:
    QString m_strName;
    QString m_strSource;
    QString m_strTarget;
    // Bytes; drives the progress bar only.
    int m_nSize = 0;
    // The 32 bytes of the file's SHA-256; empty when the manifest gives none
    // or a malformed one, and then the file is never installed.
    QByteArray m_sha256;
};

class CUpdateEntry
{
public:
    QString m_strName;
    QString m_strDescription;
    QString m_strDetails;
    QList<CUpdateFileEntry> m_files;
};

// Updates by name, in plain code-unit order.
using CUpdateMap = QMap<QString, CUpdateEntry>;

// The update check without its widgets: reads the update server from the
// settings, keeps the local record of installed and declined updates, fetches
// the manifest and installs the files of a download round one after another.
// A file is written to a temporary file beside its destination and renamed
// into place only when it is complete and matches its SHA-256.
class ZarvoUpdater : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxManifestBytes = 1 << 20;
    static constexpr qint64 kMaxFileBytes = qint64(256) << 20;
    static constexpr int kWatchdogMs = 15000;

    explicit ZarvoUpdater(QObject* parent = nullptr);
    ~ZarvoUpdater() override;

    // The folder that Targets are below; the program's folder unless set.
    void SetProgramDirectory(const QString& directory) { m_strProgramDirectory = directory; }
    QString GetProgramDirectory() const { return m_strProgramDirectory; }
    // Inactivity limit of one request.
    void SetWatchdogInterval(int ms) { m_nWatchdogMs = ms; }

    // Reads the settings and the local record, then fetches the manifest:
    // manifestReady or failed follows.
    void Start();

    QString GetServerUrl() const { return m_strServerUrl; }
    // "update.xml" where the program writes its files.
    static QString GetRecordFile();
    const CUpdateMap& GetManifest() const { return m_manifest; }
    const CUpdateMap& GetRecord() const { return m_record; }
    // The manifest's updates that the record names neither as installed nor
    // as declined, in name order.
    QStringList GetOfferedUpdates() const;

    bool HasPendingFiles() const { return !m_pending.isEmpty(); }
    // Bytes (manifest sizes) of the files finished in this round.
    qint64 GetBytesDone() const { return m_nBytesDone; }
    // Appends the files of the named updates, in order. A file that could not
    // be installed safely refuses the whole selection: nothing is queued and
    // *error says why.
    bool QueueUpdates(const QStringList& names, QString* error);
    // Sum of the pending files' sizes.
    qint64 GetPendingSize() const;
    // Fetches the first pending file: roundFinished once the last one is in
    // place, failed or fileRefused when it cannot be.
    void StartNextFile();
    // Adds the names to the record and writes it; false (record unchanged)
    // when the file could not be written.
    bool WriteRecord(const QStringList& added);

    // A manifest or record document; unreadable XML gives no updates.
    static CUpdateMap ParseManifest(const QByteArray& xml);
    // The record file for these names, in this order.
    static QByteArray RecordXml(const QStringList& names);
    // "\" becomes "/", no leading "/", a trailing "/" unless empty.
    static QString NormalizeTarget(const QString& target);
    // A normalized Target that stays below the program folder, and a plain
    // file name.
    static bool IsSafeTarget(const QString& normalizedTarget);
    static bool IsSafeName(const QString& name);
    // Server URL + Source (no leading "/") + "/" with blanks as "_", then Name.
    static QString FileUrlText(const QString& serverUrl, const QString& source, const QString& name);
    // HTTPS, or plain HTTP to this machine's loopback address.
    static bool IsAllowedUrl(const QUrl& url);

signals:
    void manifestReady();
    // The request failed; the message is ready for the user.
    void failed(const QString& message);
    // Bytes of the round done, the running file included.
    void progress(qint64 bytesDone);
    // A file could not be placed before its download started; the round is dropped.
    void fileRefused(const QString& message);
    void roundFinished();

private slots:
    void OnReadyRead();
    void OnDownloadProgress(qint64 done, qint64 total);
    void OnRedirected(const QUrl& url);
    void OnFinished();
    void abortRequest();

private:
    void SendGet(const QUrl& url);
    // Drops the running request without reporting it.
    void AbandonReply();
    // Takes received bytes; false (with the reason set) when they must not be kept.
    bool Consume(const QByteArray& data);
    void DropRound();
    QString FinishedMessage(QNetworkReply* reply) const;

    QNetworkAccessManager* m_pNetwork;
    QNetworkReply* m_pReply = nullptr;
    QTimer m_watchdog;
    int m_nWatchdogMs = kWatchdogMs;
    bool m_bWatchdogFired = false;
    QString m_strAbortReason;

    QString m_strProgramDirectory;
    QString m_strServerUrl;
    CUpdateMap m_manifest;
    CUpdateMap m_record;

    QByteArray m_manifestData;
    std::unique_ptr<QSaveFile> m_pFile;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_nFileBytes = 0;

    QList<CUpdateFileEntry> m_pending;
    qint64 m_nBytesDone = 0;
};
