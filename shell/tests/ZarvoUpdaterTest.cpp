/*
 * Tests ZarvoUpdater against the fixture's local server. It covers parsing the manifest and the
 * record of installed updates, checking targets, names and URLs, the settings defaults, installing
 * a round of files, and failures that must leave the program folder as it was. Reset builds a
 * fresh updater; FetchManifest starts it and waits for manifestReady. RunRound queues the named
 * updates, starts the first file and waits for failed, fileRefused or roundFinished. The tests
 * that run a round all fetch the manifest first.
 */
#include "UpdateFixture.h"
#include "ZarvoUpdater.h"

#include <QSignalSpy>

namespace
{
class ZarvoUpdaterTest : public UpdateFixture
{
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        Reset();
    }

    // A new updater for the program folder, which also holds the record.
    void Reset()
    {
        // A fresh updater carries no queue, record or offered list from an earlier case.
        m_pUpdater = std::make_unique<ZarvoUpdater>();
        m_pUpdater->SetProgramDirectory(m_program.path());
        // This is set again because the untrusted-file test swaps m_program for a new folder
        // before each case, and the record must follow it.
        ZarvoPaths::SetWritableDirectory(m_program.path());
    }

    // Starts and waits for the manifest; false when it did not arrive.
    bool FetchManifest()
    {
        // The spy exists before Start, so a manifestReady emitted during Start is still counted.
        QSignalSpy ready(m_pUpdater.get(), &ZarvoUpdater::manifestReady);
        m_pUpdater->Start();
        return WaitFor([&] { return ready.count() > 0; });
    }

    // Runs a round of the named updates; the message of its end, or "finished".
    QString RunRound(const QStringList& names)
    {
        QSignalSpy failed(m_pUpdater.get(), &ZarvoUpdater::failed);
        QSignalSpy refused(m_pUpdater.get(), &ZarvoUpdater::fileRefused);
        QSignalSpy finished(m_pUpdater.get(), &ZarvoUpdater::roundFinished);
        QString error;
        // QueueUpdates can refuse before any download. Its error text is then the round's result,
        // and nothing is started.
        if (!m_pUpdater->QueueUpdates(names, &error))
            return error;
        m_pUpdater->StartNextFile();
        if (!WaitFor([&] { return failed.count() + refused.count() + finished.count() > 0; }))
            return QStringLiteral("<timeout>");
        // If more than one signal arrived, failed wins over fileRefused, and fileRefused over
        // roundFinished.
        if (!failed.isEmpty())
            return failed.first().first().toString();
        if (!refused.isEmpty())
            return refused.first().first().toString();
        return QStringLiteral("finished");
    }

    std::unique_ptr<ZarvoUpdater> m_pUpdater;
};
}

TEST(ZarvoUpdaterManifest, ReadsUpdatesAndTheirFilesFirstNameWins)
{
    // Child order inside an Update does not matter, and unknown elements are ignored. The markup
    // inside Details is reduced to its text. An Update outside the Updates root is skipped, and
    // the later duplicate "B" loses to the first. Keys come back sorted.
    const QByteArray xml = R"(<?xml version="1.0"?>
<Updates>
  <Update>
    <Details>Fixes <b>two</b> things</Details>
    <Name>B</Name>
    <Extra>ignored</Extra>
    <Description>Second</Description>
    <Files>
      <File><Name>a.dat</Name><Source>bin</Source><Target>\bin\</Target><Size>12</Size>
        <SHA256>00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff</SHA256></File>
      <File><Name>b.dat</Name><Size>many</Size><SHA256>1234</SHA256></File>
    </Files>
  </Update>
  <Update><Name>A</Name><Description>First</Description></Update>
  <Update><Name>B</Name><Description>Duplicate</Description></Update>
  <Other><Update><Name>C</Name></Update></Other>
</Updates>)";
    const CUpdateMap updates = ZarvoUpdater::ParseManifest(xml);
    ASSERT_EQ(updates.keys(), (QStringList{"A", "B"}));
    const CUpdateEntry& b = updates["B"];
    EXPECT_EQ(b.m_strDescription, QStringLiteral("Second"));
    EXPECT_EQ(b.m_strDetails, QStringLiteral("Fixes two things"));
    ASSERT_EQ(b.m_files.size(), 2);
    EXPECT_EQ(b.m_files[0].m_strTarget, QStringLiteral("\\bin\\"));
    EXPECT_EQ(b.m_files[0].m_nSize, 12);
    // The mixed-case hex is stored as bytes, so toHex gives it back in lower case. Size "many"
    // becomes 0, and the short hash "1234" is dropped.
    EXPECT_EQ(b.m_files[0].m_sha256.toHex(), QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
    EXPECT_EQ(b.m_files[1].m_nSize, 0);
    EXPECT_TRUE(b.m_files[1].m_sha256.isEmpty());

    // Cut-off XML, a different root and empty input all give an empty map.
    EXPECT_TRUE(ZarvoUpdater::ParseManifest("<Updates><Update>").isEmpty());
    EXPECT_TRUE(ZarvoUpdater::ParseManifest("<Other><Update><Name>X</Name></Update></Other>").isEmpty());
    EXPECT_TRUE(ZarvoUpdater::ParseManifest("").isEmpty());
}

TEST(ZarvoUpdaterManifest, RecordIsOneElementPerLineAndReadsBack)
{
    // RecordXml escapes & and < but leaves >, and keeps the names in the order given.
    // ParseManifest reads them back sorted.
    const QByteArray xml = ZarvoUpdater::RecordXml({"Zeta", "Alpha & <Beta>"});
    EXPECT_EQ(xml, QByteArray("<?xml version=\"1.0\"?>\n"
                              "<Updates>\n"
                              "<Update>\n"
                              "<Name>Zeta</Name>\n"
                              "</Update>\n"
                              "<Update>\n"
                              "<Name>Alpha &amp; &lt;Beta></Name>\n"
                              "</Update>\n"
                              "</Updates>\n"));
    EXPECT_EQ(ZarvoUpdater::ParseManifest(xml).keys(), (QStringList{"Alpha & <Beta>", "Zeta"}));
}

TEST(ZarvoUpdaterPaths, TargetsNamesAndUrls)
{
    struct TargetCase
    {
        const char* target;
        const char* normalized;
        bool safe;
    };
    // Backslashes become slashes, one leading slash goes, and a trailing slash is added, while ""
    // and "/" both give "". A ".." part, a UNC share (left as "/server/share/") or a drive letter
    // makes a target unsafe; "." does not.
    const TargetCase targets[] = {
        {"", "", true},
        {"/", "", true},
        {"bin", "bin/", true},
        {"\\Data\\Bands\\", "Data/Bands/", true},
        {"/Help", "Help/", true},
        {"a/./b", "a/./b/", true},
        {"..", "../", false},
        {"bin/../..", "bin/../../", false},
        {"\\\\server\\share", "/server/share/", false},
        {"C:\\Windows", "C:/Windows/", false},
    };
    for (const TargetCase& c : targets) {
        const QString normalized = ZarvoUpdater::NormalizeTarget(QString::fromLatin1(c.target));
        EXPECT_EQ(normalized, QString::fromLatin1(c.normalized)) << c.target;
        EXPECT_EQ(ZarvoUpdater::IsSafeTarget(normalized), c.safe) << c.target;
    }

    // "a..b" passes because ".." here is not a whole name. Separators, a drive colon, a newline,
    // empty, "." and ".." are all refused.
    for (const char* name : {"Vantrel", "band file.gen", "a..b"})
        EXPECT_TRUE(ZarvoUpdater::IsSafeName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "a\nb"})
        EXPECT_FALSE(ZarvoUpdater::IsSafeName(QString::fromLatin1(name))) << name;

    // Like ServedPath, the source loses its leading slash and its spaces become underscores, while
    // the file name keeps its spaces.
    EXPECT_EQ(ZarvoUpdater::FileUrlText("https://s/", "/vtl/50 new", "my file.txt"),
              QStringLiteral("https://s/vtl/50_new/my file.txt"));
    EXPECT_EQ(ZarvoUpdater::FileUrlText("https://s/", "bin/", "x"), QStringLiteral("https://s/bin/x"));

    EXPECT_TRUE(ZarvoUpdater::IsAllowedUrl(QUrl("https://update.example/x")));
    EXPECT_TRUE(ZarvoUpdater::IsAllowedUrl(QUrl("http://127.0.0.1:8080/x")));
    EXPECT_TRUE(ZarvoUpdater::IsAllowedUrl(QUrl("http://[::1]/x")));
    EXPECT_TRUE(ZarvoUpdater::IsAllowedUrl(QUrl("http://localhost/x")));
    EXPECT_FALSE(ZarvoUpdater::IsAllowedUrl(QUrl("http://update.example/x")));
    EXPECT_FALSE(ZarvoUpdater::IsAllowedUrl(QUrl("ftp://127.0.0.1/x")));
    EXPECT_FALSE(ZarvoUpdater::IsAllowedUrl(QUrl("file:///etc/passwd")));
}

TEST_F(ZarvoUpdaterTest, MissingOrEmptySettingsTakeTheDefaultsAndWriteThemBack)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Update Server"), m_server.BaseUrl() + QStringLiteral("srv"));
    // The empty Manifest Source falls back to vtl/50/update.xml and is written back. The server
    // URL gains a trailing slash.
    settings.setValue(QStringLiteral("Manifest Source"), QString());
    m_server.SetBody(QStringLiteral("/srv/vtl/50/update.xml"), ManifestXml({}));
    ASSERT_TRUE(FetchManifest());
    EXPECT_EQ(m_pUpdater->GetServerUrl(), m_server.BaseUrl() + QStringLiteral("srv/"));
    EXPECT_EQ(settings.value(QStringLiteral("Manifest Source")).toString(), QStringLiteral("vtl/50/update.xml"));
    // Exactly one request was made: the manifest at the default source.
    EXPECT_EQ(m_server.m_requests, QStringList{"/srv/vtl/50/update.xml"});

    settings.remove(QStringLiteral("Update Server"));
    ZarvoUpdater updater;
    updater.SetProgramDirectory(m_program.path());
    updater.Start();   // the request is abandoned with the updater
    EXPECT_TRUE(settings.value(QStringLiteral("Update Server")).toString().startsWith(QLatin1String("https://")));
    EXPECT_EQ(updater.GetServerUrl(), settings.value(QStringLiteral("Update Server")).toString());
}

TEST_F(ZarvoUpdaterTest, InstallsFilesBelowTheProgramFolderAndRecordsWhatIsGiven)
{
    // An existing record lists "Old", which GetRecord must return after the fetch.
    WriteProgramFile(QStringLiteral("update.xml"), ZarvoUpdater::RecordXml({"Old"}));
    // The update "Fix" has description "d", empty details and two files: one into Data/Bands from
    // a source folder with a space, one into the program folder itself.
    Serve({{"Fix", "d", "", {File("my tool.dat", "/vtl/50 files", "\\Data\\Bands", "new content"),
                             File("top.dat", "vtl", "", "top")}}});
    ASSERT_TRUE(FetchManifest());
    EXPECT_EQ(m_pUpdater->GetRecord().keys(), QStringList{"Old"});
    EXPECT_EQ(m_pUpdater->GetOfferedUpdates(), QStringList{"Fix"});

    QSignalSpy progress(m_pUpdater.get(), &ZarvoUpdater::progress);
    ASSERT_EQ(RunRound({"Fix"}), QStringLiteral("finished"));
    EXPECT_EQ(m_server.m_requests,
              (QStringList{"/srv/vtl/50/update.xml", "/srv/vtl/50_files/my tool.dat", "/srv/vtl/top.dat"}));
    EXPECT_EQ(ReadProgramFile(QStringLiteral("Data/Bands/my tool.dat")), QByteArray("new content"));
    EXPECT_EQ(ReadProgramFile(QStringLiteral("top.dat")), QByteArray("top"));
    ASSERT_FALSE(progress.isEmpty());
    // The last progress value is the total of the sizes: 11 bytes for "new content" plus 3 for
    // "top". After the round, GetBytesDone is back at 0.
    EXPECT_EQ(progress.last().first().toLongLong(), 0 + 11 + 3);
    EXPECT_EQ(m_pUpdater->GetBytesDone(), 0);

    // The record keeps "Old" first, then adds "Zulu" and "Fix" in the order given, without
    // repeating "Old". Once "Fix" is recorded, it is no longer offered.
    ASSERT_TRUE(m_pUpdater->WriteRecord({"Zulu", "Fix", "Old"}));
    EXPECT_EQ(ReadProgramFile(QStringLiteral("update.xml")), ZarvoUpdater::RecordXml({"Old", "Zulu", "Fix"}));
    EXPECT_EQ(m_pUpdater->GetRecord().keys(), (QStringList{"Fix", "Old", "Zulu"}));
    EXPECT_TRUE(m_pUpdater->GetOfferedUpdates().isEmpty());
}

TEST_F(ZarvoUpdaterTest, AFileThatCannotBeTrustedLeavesTheInstalledFilesUntouched)
{
    const QByteArray content = "the new program file";
    struct Case
    {
        const char* what;
        std::function<void(FileSpec&)> change;
        LocalHttpServer::Response::Mode mode;
        const char* message;
    };
    const Case cases[] = {
        {"hash mismatch", [](FileSpec& f) { f.sha256 = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex(); },
         LocalHttpServer::Response::Complete, "Download failed: The update file tool.dat does not match its checksum."},
        {"missing hash", [](FileSpec& f) { f.sha256 = "-"; }, LocalHttpServer::Response::Complete,
         "Error: The update file tool.dat has no checksum. Nothing was downloaded."},
        {"malformed hash", [](FileSpec& f) { f.sha256 = "abc"; }, LocalHttpServer::Response::Complete,
         "Error: The update file tool.dat has no checksum. Nothing was downloaded."},
        {"traversal in Target", [](FileSpec& f) { f.target = "bin\\..\\.."; }, LocalHttpServer::Response::Complete,
         "Error: The update file tool.dat points outside the program's folders. Nothing was downloaded."},
        {"truncated", [](FileSpec&) {}, LocalHttpServer::Response::Truncated, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program;
        // Each case runs in a fresh folder holding only bin/tool.dat with "old". Swapping back at
        // the end lets the local QTemporaryDir delete that case's folder.
        m_program.swap(program);
        Reset();
        m_server.m_requests.clear();
        WriteProgramFile(QStringLiteral("bin/tool.dat"), "old");

        FileSpec file = File("tool.dat", "bin", "bin", content);
        c.change(file);
        Serve({{"Fix", "d", "", {file}}});
        // The truncated response sends only the first 5 bytes of the content.
        if (c.mode == LocalHttpServer::Response::Truncated)
            m_server.Set(ServedPath(file), {200, "OK", content.left(5), c.mode});
        ASSERT_TRUE(FetchManifest());

        const QString message = RunRound({"Fix"});
        if (c.message)
            EXPECT_EQ(message, QString::fromLatin1(c.message));
        else
            EXPECT_TRUE(message.startsWith(QLatin1String("Download failed: "))) << message.toStdString();
        // Not even a partial or temporary file may remain anywhere under the program folder.
        EXPECT_EQ(ProgramFiles(), QStringList{"bin/tool.dat"});
        EXPECT_EQ(ReadProgramFile(QStringLiteral("bin/tool.dat")), QByteArray("old"));
        m_program.swap(program);
    }
}

TEST_F(ZarvoUpdaterTest, AFolderLinkedOutOfTheProgramFolderIsRefused)
{
    QTemporaryDir outside;
    // Here "bin" is a link to a folder outside. The target "bin" passes IsSafeTarget as text, so
    // only its resolved location can cause the refusal.
    ASSERT_TRUE(QFile::link(outside.path(), ProgramPath(QStringLiteral("bin"))));
    Serve({{"Fix", "d", "", {File("tool.dat", "bin", "bin", "x")}}});
    ASSERT_TRUE(FetchManifest());
    EXPECT_EQ(RunRound({"Fix"}),
              QStringLiteral("Error: The update file tool.dat points outside the program's folders. Nothing was downloaded."));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    // After the refusal, no files are left waiting.
    EXPECT_FALSE(m_pUpdater->HasPendingFiles());
}

TEST_F(ZarvoUpdaterTest, RequestFailuresNameTheirCause)
{
    QSignalSpy failed(m_pUpdater.get(), &ZarvoUpdater::failed);
    // The same updater is started again for each cause, and the spy is cleared so only the latest
    // message counts.
    auto run = [&] {
        failed.clear();
        m_pUpdater->Start();
        return WaitFor([&] { return !failed.isEmpty(); }) ? failed.first().first().toString()
                                                           : QStringLiteral("<timeout>");
    };

    // The server's reason phrase is what the failure message names.
    m_server.Set(QStringLiteral("/srv/vtl/50/update.xml"), {404, "No Such Manifest Here", "gone", {}});
    EXPECT_EQ(run(), QStringLiteral("Download failed: No Such Manifest Here."));

    m_server.Set(QStringLiteral("/srv/vtl/50/update.xml"),
                 {200, "OK", QByteArray(ZarvoUpdater::kMaxManifestBytes + 1, 'x'), {}});
    EXPECT_EQ(run(), QStringLiteral("Download failed: The update list is larger than allowed."));

    m_server.Set(QStringLiteral("/srv/vtl/50/update.xml"), {200, "OK", "<Upd", LocalHttpServer::Response::Stalled});
    // The stalled reply never completes. The 200 ms watchdog ends it, and the message reports it
    // as the host not being found.
    m_pUpdater->SetWatchdogInterval(200);
    EXPECT_EQ(run(), QStringLiteral("Download failed: Host %1srv/ not found.").arg(m_server.BaseUrl()));

    QSettings().setValue(QStringLiteral("Update Server"), QStringLiteral("http://update.example/"));
    const int requests = m_server.m_requests.size();
    // Plain HTTP to a non-loopback host is refused before any request, so the server's request
    // count does not change.
    EXPECT_EQ(run(), QStringLiteral("Download failed: The update server http://update.example/ is not reached over HTTPS."));
    EXPECT_EQ(m_server.m_requests.size(), requests);
}
