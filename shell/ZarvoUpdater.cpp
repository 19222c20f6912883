/*
 * Fetches an update manifest and then update files from a server taken from QSettings, with at
 * most one request running at a time in m_pReply. Start loads the local record of known update
 * names and requests the manifest; OnFinished parses it and emits manifestReady. GetOfferedUpdates
 * lists the manifest names missing from the record. QueueUpdates checks each file's checksum, name
 * and target before appending to m_pending, and StartNextFile downloads the first queued file.
 * Each verified, committed file starts the next until roundFinished. A watchdog timer, restarted
 * on every data and progress signal, aborts a stalled request, and every failure is reported
 * through failed.
 */
#include "ZarvoUpdater.h"

#include "ZarvoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace
{
const QString kServerKey = QStringLiteral("Update Server");
const QString kManifestKey = QStringLiteral("Manifest Source");
const QString kDefaultServer = QStringLiteral("https://update.zarvo.com/");
const QString kDefaultManifest = QStringLiteral("vtl/50/update.xml");
const QString kRecordName = QStringLiteral("update.xml");

// The setting, or its default written back when it is missing or empty.
QString SettingOrDefault(QSettings& settings, const QString& key, const QString& fallback)
{
    // An empty value counts as missing, and the fallback is written back so the settings show the
    // value in use.
    QString value = settings.value(key).toString();
    if (value.isEmpty()) {
        value = fallback;
        settings.setValue(key, value);
    }
    return value;
}

QString ChildText(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text();
}

// 64 hexadecimal digits, else nothing.
QByteArray ParseSha256(const QString& text)
{
    const QString hex = text.trimmed();
    // The text is trimmed, and anything but exactly 64 hex digits gives an empty array; 64 digits
    // give 32 bytes, the length QueueUpdates requires.
    if (hex.size() != 64)
        return {};
    for (const QChar c : hex) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    }
    return QByteArray::fromHex(hex.toLatin1());
}

CUpdateFileEntry ParseFile(const QDomElement& element)
{
    CUpdateFileEntry file;
    file.m_strName = ChildText(element, QStringLiteral("Name"));
    file.m_strSource = ChildText(element, QStringLiteral("Source"));
    file.m_strTarget = ChildText(element, QStringLiteral("Target"));
    // toInt gives 0 for text that is not a number, and negative sizes become 0; the size only
    // feeds progress totals, not the byte limit.
    file.m_nSize = std::max(ChildText(element, QStringLiteral("Size")).toInt(), 0);
    file.m_sha256 = ParseSha256(ChildText(element, QStringLiteral("SHA256")));
    return file;
}

bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        // Control characters are those below 0x20 and DEL.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

bool IsInside(const QString& canonicalPath, const QString& canonicalRoot)
{
    // Both paths must be canonical and non-empty; the root is matched with a trailing slash, so
    // "/opt/app2" is not inside "/opt/app".
    return !canonicalPath.isEmpty() && !canonicalRoot.isEmpty()
        && (canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/')));
}
}

ZarvoUpdater::ZarvoUpdater(QObject* parent)
    : QObject(parent)
    , m_pNetwork(new QNetworkAccessManager(this))
    , m_strProgramDirectory(QCoreApplication::applicationDirPath())
{
    // Single-shot: it fires only when nothing restarts it for m_nWatchdogMs.
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &ZarvoUpdater::abortRequest);
}

ZarvoUpdater::~ZarvoUpdater()
{
    m_watchdog.stop();
    // AbandonReply disconnects the reply before aborting it, so its finished signal is not
    // reported as a failure.
    AbandonReply();
    // An unfinished file is discarded with its temporary file.
    m_pFile.reset();
    m_pending.clear();
}

void ZarvoUpdater::Start()
{
    QSettings settings;
    m_strServerUrl = SettingOrDefault(settings, kServerKey, kDefaultServer);
    const QString manifestSource = SettingOrDefault(settings, kManifestKey, kDefaultManifest);
    // Without a trailing slash the server text gets one, so the relative paths appended later form
    // a valid URL.
    if (!m_strServerUrl.endsWith(QLatin1Char('/')))
        m_strServerUrl += QLatin1Char('/');

    QFile record(GetRecordFile());
    // A missing or unopenable record leaves m_record as it was; a record that cannot be parsed
    // gives an empty map.
    if (record.exists() && record.open(QIODevice::ReadOnly))
        m_record = ParseManifest(record.read(kMaxManifestBytes));

    // A request still running is dropped before the manifest is fetched.
    AbandonReply();
    const QUrl url(m_strServerUrl + manifestSource);
    if (!IsAllowedUrl(url)) {
        emit failed(tr("Download failed: The update server %1 is not reached over HTTPS.").arg(m_strServerUrl));
        return;
    }
    // Consume routes bytes by whether m_pFile is set, so resetting it sends this reply's bytes
    // into the manifest buffer.
    m_manifestData.clear();
    m_pFile.reset();
    SendGet(url);
}

QString ZarvoUpdater::GetRecordFile()
{
    return ZarvoPaths::WritableDirectory() + QLatin1Char('/') + kRecordName;
}

QStringList ZarvoUpdater::GetOfferedUpdates() const
{
    QStringList names;
    for (auto it = m_manifest.cbegin(); it != m_manifest.cend(); ++it) {
        // An update is offered when its name is in the manifest but not in the record, whether the
        // record lists it as installed or declined.
        if (!m_record.contains(it.key()))
            names << it.key();
    }
    return names;
}

bool ZarvoUpdater::QueueUpdates(const QStringList& names, QString* error)
{
    QList<CUpdateFileEntry> files;
    // Names that are not in the manifest are skipped silently.
    for (const QString& name : names) {
        const auto update = m_manifest.constFind(name);
        if (update == m_manifest.cend())
            continue;
        // Each file is a copy, so normalising its source and target leaves m_manifest untouched.
        for (CUpdateFileEntry file : update->m_files) {
            if (file.m_strSource.startsWith(QLatin1Char('/')))
                file.m_strSource.remove(0, 1);
            file.m_strTarget = NormalizeTarget(file.m_strTarget);
            // The first bad file returns false and queues nothing, not even files of names already
            // checked; error must point to a string.
            if (file.m_sha256.size() != 32) {
                *error = tr("Error: The update file %1 has no checksum. Nothing was downloaded.").arg(file.m_strName);
                return false;
            }
            if (!IsSafeName(file.m_strName) || !IsSafeTarget(file.m_strTarget)) {
                *error = tr("Error: The update file %1 points outside the program's folders. Nothing was downloaded.")
                             .arg(file.m_strName);
                return false;
            }
            files << file;
        }
    }
    // New files are added after any already queued.
    m_pending += files;
    return true;
}

qint64 ZarvoUpdater::GetPendingSize() const
{
    // The sum of the declared sizes is the total the progress values count toward.
    qint64 total = 0;
    for (const CUpdateFileEntry& file : m_pending)
        total += file.m_nSize;
    return total;
}

void ZarvoUpdater::DropRound()
{
    m_pending.clear();
    m_nBytesDone = 0;
}

void ZarvoUpdater::StartNextFile()
{
    // Does nothing while a request is running or the queue is empty.
    if (m_pending.isEmpty() || m_pReply)
        return;
    const CUpdateFileEntry& file = m_pending.first();
    const QString root = QDir(m_strProgramDirectory).absolutePath();
    // NormalizeTarget leaves the target empty or ending in a slash, so for target "bin\\sub" the
    // file lands at root/bin/sub/name.
    const QString folder = root + QLatin1Char('/') + file.m_strTarget;
    // The folder is created first because canonicalFilePath is empty for a path that does not
    // exist, and the check below needs it.
    if (!QDir().mkpath(folder)) {
        DropRound();
        emit fileRefused(tr("Error: The system cannot find the path specified."));
        return;
    }
    // Links inside the program's folders must not lead out of them.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString destination = folder + file.m_strName;
    const QFileInfo existing(destination);
    // Both the folder and any existing destination, including a dangling link, must resolve inside
    // the root; a dangling link has an empty canonical path, so IsInside refuses it.
    if (!IsInside(QFileInfo(folder).canonicalFilePath(), canonicalRoot)
        || ((existing.exists() || existing.isSymLink()) && !IsInside(existing.canonicalFilePath(), canonicalRoot))) {
        // The name is copied because file refers into m_pending, which DropRound clears.
        const QString name = file.m_strName;
        DropRound();
        emit fileRefused(
            tr("Error: The update file %1 points outside the program's folders. Nothing was downloaded.").arg(name));
        return;
    }

    // The file's URL is built from the server, its source folder and its name.
    const QUrl url(FileUrlText(m_strServerUrl, file.m_strSource, file.m_strName));
    if (!IsAllowedUrl(url)) {
        emit failed(tr("Download failed: The update server %1 is not reached over HTTPS.").arg(m_strServerUrl));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the destination only on commit.
    m_pFile = std::make_unique<QSaveFile>(destination);
    if (!m_pFile->open(QIODevice::WriteOnly)) {
        const QString reason = m_pFile->errorString();
        m_pFile.reset();
        emit failed(tr("Download failed: %1.").arg(reason));
        return;
    }
    // The checksum and the byte count start over for each file.
    m_hash.reset();
    m_nFileBytes = 0;
    SendGet(url);
}

bool ZarvoUpdater::WriteRecord(const QStringList& added)
{
    CUpdateMap record = m_record;
    QStringList names = record.keys();
    for (const QString& name : added) {
        if (record.contains(name))
            continue;
        CUpdateEntry entry;
        entry.m_strName = name;
        record.insert(name, entry);
        names << name;
    }
    QSaveFile file(GetRecordFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(RecordXml(names));
    if (!file.commit())
        return false;
    m_record = record;
    return true;
}

void ZarvoUpdater::AbandonReply()
{
    if (!m_pReply)
        return;
    QNetworkReply* reply = m_pReply;
    m_pReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void ZarvoUpdater::SendGet(const QUrl& url)
{
    // The timeout flag and the abort reason are reset for each request, so FinishedMessage reports
    // only this one's problems.
    m_bWatchdogFired = false;
    m_strAbortReason.clear();
    m_watchdog.start(m_nWatchdogMs);
    QNetworkRequest request(url);
    // With this policy, each redirect waits until OnRedirected approves it by emitting
    // redirectAllowed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_pReply = m_pNetwork->get(request);
    connect(m_pReply, &QNetworkReply::readyRead, this, &ZarvoUpdater::OnReadyRead);
    connect(m_pReply, &QNetworkReply::downloadProgress, this, &ZarvoUpdater::OnDownloadProgress);
    connect(m_pReply, &QNetworkReply::redirected, this, &ZarvoUpdater::OnRedirected);
    connect(m_pReply, &QNetworkReply::finished, this, &ZarvoUpdater::OnFinished);
}

bool ZarvoUpdater::Consume(const QByteArray& data)
{
    // Once an abort reason is set, any further data is refused.
    if (!m_strAbortReason.isEmpty())
        return false;
    if (m_pFile) {
        m_nFileBytes += data.size();
        // Bytes are counted before hashing and writing, so an oversized file stops at the first
        // chunk that crosses kMaxFileBytes.
        if (m_nFileBytes > kMaxFileBytes) {
            m_strAbortReason = tr("Download failed: The update file %1 is larger than allowed.")
                                   .arg(m_pending.first().m_strName);
            return false;
        }
        m_hash.addData(data);
        if (m_pFile->write(data) != data.size()) {
            m_strAbortReason = tr("Download failed: %1.").arg(m_pFile->errorString());
            return false;
        }
        return true;
    }
    // The same limit as the record read, checked before appending.
    if (m_manifestData.size() + data.size() > kMaxManifestBytes) {
        m_strAbortReason = tr("Download failed: The update list is larger than allowed.");
        return false;
    }
    m_manifestData += data;
    return true;
}

void ZarvoUpdater::OnReadyRead()
{
    // Only the current reply's signals count.
    if (!m_pReply || sender() != m_pReply)
        return;
    m_watchdog.start(m_nWatchdogMs);
    // Aborting leads to finished, where FinishedMessage reports the reason set by Consume.
    if (!Consume(m_pReply->readAll()))
        m_pReply->abort();
}

void ZarvoUpdater::OnDownloadProgress(qint64 done, qint64)
{
    if (!m_pReply || sender() != m_pReply)
        return;
    m_watchdog.start(m_nWatchdogMs);
    // Progress is the bytes of files already done plus this file's bytes, capped at what was
    // consumed; for example, 3000 + min(800, 500) = 3500.
    if (m_pFile)
        emit progress(m_nBytesDone + std::min(done, m_nFileBytes));
}

void ZarvoUpdater::OnRedirected(const QUrl& url)
{
    if (!m_pReply || sender() != m_pReply)
        return;
    // A redirect is followed only to an HTTPS URL or to HTTP on a loopback host.
    if (IsAllowedUrl(url)) {
        emit m_pReply->redirectAllowed();
        return;
    }
    m_strAbortReason = tr("Download failed: The update server %1 is not reached over HTTPS.").arg(url.toString());
    m_pReply->abort();
}

void ZarvoUpdater::abortRequest()
{
    m_watchdog.stop();
    if (!m_pReply)
        return;
    // The flag makes FinishedMessage report the timeout as an unreachable host.
    m_bWatchdogFired = true;
    m_pReply->abort();
}

QString ZarvoUpdater::FinishedMessage(QNetworkReply* reply) const
{
    // The checks run in order: this object's own abort reason, then the watchdog, then a non-2xx
    // HTTP status, then a network error; an empty string means success.
    if (!m_strAbortReason.isEmpty())
        return m_strAbortReason;
    if (m_bWatchdogFired)
        return tr("Download failed: Host %1 not found.").arg(m_strServerUrl);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return tr("Download failed: %1.")
            .arg(QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()));
    }
    if (reply->error() != QNetworkReply::NoError)
        return tr("Download failed: %1.").arg(reply->errorString());
    return {};
}

void ZarvoUpdater::OnFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_pReply)
        return;
    m_watchdog.stop();
    // Bytes still unread are consumed before the reply is released.
    if (reply->bytesAvailable() > 0)
        Consume(reply->readAll());
    // m_pReply is cleared before the signals below so their handlers can start a new request; the
    // reply is deleted only later, so FinishedMessage can still read it.
    m_pReply = nullptr;
    reply->deleteLater();

    const QString message = FinishedMessage(reply);
    // An open file means this reply was a file download; otherwise it was the manifest.
    const bool isFile = m_pFile != nullptr;
    if (!message.isEmpty()) {
        // Nothing of a failed file reaches its destination.
        m_pFile.reset();
        m_manifestData.clear();
        emit failed(message);
        return;
    }
    if (!isFile) {
        // Unparsable XML gives an empty map, so manifestReady still fires with nothing offered.
        m_manifest = ParseManifest(m_manifestData);
        m_manifestData.clear();
        emit manifestReady();
        return;
    }

    // Copied, because removeFirst below destroys the entry.
    const CUpdateFileEntry file = m_pending.first();
    // The digest covers every byte written; on a mismatch the temporary file is discarded and the
    // destination is left untouched.
    if (m_hash.result() != file.m_sha256) {
        m_pFile.reset();
        emit failed(tr("Download failed: The update file %1 does not match its checksum.").arg(file.m_strName));
        return;
    }
    if (!m_pFile->commit()) {
        const QString reason = m_pFile->errorString();
        m_pFile.reset();
        emit failed(tr("Download failed: %1.").arg(reason));
        return;
    }
    m_pFile.reset();
    // The declared size is added, not the bytes actually received.
    m_nBytesDone += file.m_nSize;
    m_pending.removeFirst();
    emit progress(m_nBytesDone);
    if (!m_pending.isEmpty()) {
        StartNextFile();
        return;
    }
    // The progress base is cleared for the next round.
    m_nBytesDone = 0;
    emit roundFinished();
}

CUpdateMap ZarvoUpdater::ParseManifest(const QByteArray& xml)
{
    CUpdateMap updates;
    QDomDocument document;
    // A document that cannot be parsed gives an empty map.
    if (!document.setContent(xml))
        return updates;
    // Update elements are read only under a root element named Updates; any other root gives an
    // empty map.
    for (QDomElement list = document.firstChildElement(QStringLiteral("Updates")); !list.isNull();
         list = list.nextSiblingElement(QStringLiteral("Updates"))) {
        for (QDomElement element = list.firstChildElement(QStringLiteral("Update")); !element.isNull();
             element = element.nextSiblingElement(QStringLiteral("Update"))) {
            CUpdateEntry update;
            update.m_strName = ChildText(element, QStringLiteral("Name"));
            update.m_strDescription = ChildText(element, QStringLiteral("Description"));
            update.m_strDetails = ChildText(element, QStringLiteral("Details"));
            const QDomElement files = element.firstChildElement(QStringLiteral("Files"));
            for (QDomElement file = files.firstChildElement(QStringLiteral("File")); !file.isNull();
                 file = file.nextSiblingElement(QStringLiteral("File")))
                update.m_files << ParseFile(file);
            // The first update of a name counts.
            if (!updates.contains(update.m_strName))
                updates.insert(update.m_strName, update);
        }
    }
    return updates;
}

QByteArray ZarvoUpdater::RecordXml(const QStringList& names)
{
    QDomDocument document;
    // The record has the manifest's Updates/Update/Name shape without files, so ParseManifest
    // reads it back into a map keyed by the same names.
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    QDomElement root = document.createElement(QStringLiteral("Updates"));
    document.appendChild(root);
    for (const QString& name : names) {
        QDomElement update = document.createElement(QStringLiteral("Update"));
        QDomElement nameElement = document.createElement(QStringLiteral("Name"));
        nameElement.appendChild(document.createTextNode(name));
        update.appendChild(nameElement);
        root.appendChild(update);
    }
    // An indent of 0 writes the elements without indentation.
    return document.toByteArray(0);
}

QString ZarvoUpdater::NormalizeTarget(const QString& target)
{
    QString normalized = target;
    // Backslashes become slashes, a leading slash is dropped and a trailing slash is added, so
    // "\\bin\\x" becomes "bin/x/".
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normalized.startsWith(QLatin1Char('/')))
        normalized.remove(0, 1);
    // Empty: the program folder itself.
    if (!normalized.isEmpty() && !normalized.endsWith(QLatin1Char('/')))
        normalized += QLatin1Char('/');
    return normalized;
}

bool ZarvoUpdater::IsSafeTarget(const QString& normalizedTarget)
{
    // An absolute path, a colon (such as a drive letter), a control character or any ".." segment
    // is refused; "a/../b/" splits into a, .., b and "", so it is refused.
    if (normalizedTarget.startsWith(QLatin1Char('/')) || normalizedTarget.contains(QLatin1Char(':'))
        || HasControlCharacters(normalizedTarget))
        return false;
    const QStringList parts = normalizedTarget.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool ZarvoUpdater::IsSafeName(const QString& name)
{
    // The name must be a single path component.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    return !HasControlCharacters(name);
}

QString ZarvoUpdater::FileUrlText(const QString& serverUrl, const QString& source, const QString& name)
{
    QString folder = source;
    if (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    QString text = serverUrl + folder;
    if (!folder.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    // Spaces in the server and folder part become underscores; the name is appended afterwards and
    // keeps its spaces.
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    return text + name;
}

bool ZarvoUpdater::IsAllowedUrl(const QUrl& url)
{
    // Only HTTPS is allowed, or HTTP to localhost or a loopback address; a host that is not an
    // address gives a null QHostAddress, which is not loopback.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}
