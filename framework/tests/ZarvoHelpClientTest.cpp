/*
 * Tests ZarvoHelpClient, which maps topic ids to pages in a help folder and opens them as local
 * file URLs through the prompt. ScriptedPrompt records each URL in openedUrls, and LogCapture
 * collects the log lines. Construction logs one warning for each table entry whose file is
 * missing; later ShowHelp calls log none. Unknown ids and 0 open the start page vtl5.htm.
 */
#include "LogCapture.h"
#include "ScriptedPrompt.h"
#include "ZarvoHelpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
const QString kMissingWarning = QStringLiteral("Warning: Added help file doesn't exist:");
// 52 is the number of entries in the topic table; some share a page, which leaves 47 distinct
// pages.
const int kTableEntries = 52;

QString SourceHelpFolder()
{
    // cleanPath removes the ".." segment. The trailing slash is there because pages are appended
    // straight to the folder.
    return QDir::cleanPath(QStringLiteral(ZARVO_SOURCE_DIR "/../data/Help")) + QLatin1Char('/');
}

int MissingWarnings(const LogCapture& log)
{
    int count = 0;
    for (const QString& line : log.Lines())
        count += line.startsWith(kMissingWarning) ? 1 : 0;
    return count;
}
}

TEST(ZarvoHelpClient, MissingFolderIsReportedOncePerEntryAndPagesStillOpen)
{
    QTemporaryDir dir;
    // A "#" in the install path belongs to the file name, not to an anchor.
    const QString folder = dir.filePath(QStringLiteral("Vantrel #5/Help/"));
    ScriptedPrompt prompt;
    LogCapture log;
    ZarvoHelpClient client(folder);
    EXPECT_EQ(MissingWarnings(log), kTableEntries);
    EXPECT_TRUE(log.HasLine(kMissingWarning + QStringLiteral(" \"kt7_receivers/kt7_band_limits.htm\"")));

    log.Clear();
    // Topic 708 is a table entry, while 999 and 0 are not, so both of those fall back to the start
    // page.
    client.ShowHelp(708);
    client.ShowHelp(999);
    client.ShowHelp(0);
    EXPECT_EQ(MissingWarnings(log), 0);
    ASSERT_EQ(prompt.openedUrls.size(), 3);
    const QUrl known = prompt.openedUrls[0];
    EXPECT_TRUE(known.isLocalFile());
    EXPECT_EQ(known.toLocalFile(), folder + QStringLiteral("kt7_receivers/kt7_band_limits.htm"));
    EXPECT_FALSE(known.hasFragment());
    // The expected path still contains "#5", so the hash is kept as part of the file name.
    EXPECT_EQ(prompt.openedUrls[1], QUrl::fromLocalFile(folder + QStringLiteral("vtl5.htm")));
    EXPECT_EQ(prompt.openedUrls[2], prompt.openedUrls[1]);
}

TEST(ZarvoHelpClient, EveryTopicOpensAShippedPage)
{
    ScriptedPrompt prompt;
    LogCapture log;
    ZarvoHelpClient client(SourceHelpFolder());
    EXPECT_EQ(MissingWarnings(log), 0) << log.Lines().join(QLatin1Char('\n')).toStdString();

    // Every id up to past the highest one: unknown ids must land on the start page too.
    for (int topic = 0; topic <= 1000; ++topic)
        client.ShowHelp(topic);
    QSet<QString> pages;
    for (const QUrl& url : prompt.openedUrls) {
        QFile page(url.toLocalFile());
        // Every opened page must exist and contain a title tag.
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        EXPECT_TRUE(page.readAll().contains("<title>")) << url.toString().toStdString();
        pages.insert(url.toLocalFile());
    }
    EXPECT_EQ(pages.size(), 47);   // the table's distinct pages
}

TEST(ZarvoHelpClient, PageTextSplitsAtTheFirstHash)
{
    struct Case
    {
        const char* page;
        const char* file;
        const char* anchor;
    };
    const Case cases[] = {
        {"vtl5.htm", "vtl5.htm", ""},
        {"kt7_receivers/kt7_band_limits.htm#limits", "kt7_receivers/kt7_band_limits.htm", "limits"},
        {"a.htm#b#c", "a.htm", "b#c"},
        {"a.htm#", "a.htm", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZarvoHelpClient::FilePart(QString::fromLatin1(c.page)), QString::fromLatin1(c.file)) << c.page;
        EXPECT_EQ(ZarvoHelpClient::AnchorPart(QString::fromLatin1(c.page)), QString::fromLatin1(c.anchor)) << c.page;
    }
}

TEST(ZarvoHelpClient, InstanceUsesTheHelpFolderBesideTheProgram)
{
    ScriptedPrompt prompt;
    LogCapture log;   // the test program has no help folder beside it
    // Instance returns the same object on every call, and its folder is the program's directory
    // plus "/Help/".
    ZarvoHelpClient& client = ZarvoHelpClient::Instance();
    EXPECT_EQ(&ZarvoHelpClient::Instance(), &client);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/");
    EXPECT_EQ(client.HelpFolder(), folder);
    // Topic 501 must open the start page in that folder.
    client.ShowHelp(501);
    ASSERT_EQ(prompt.openedUrls.size(), 1);
    EXPECT_EQ(prompt.openedUrls[0], QUrl::fromLocalFile(folder + QStringLiteral("vtl5.htm")));
}
