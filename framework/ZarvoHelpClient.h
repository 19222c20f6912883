#pragma once

#include <QMap>
#include <QString>

// Opens the HTML help pages in the help folder beside the program. Every Help
// button asks for its page by topic id through the one client of the process.
class ZarvoHelpClient
{
public:
    // The client of the process, built on the first call; its help folder is
    // the program's folder followed by "/Help/".
    static ZarvoHelpClient& Instance();

    // A client for the given help folder (ending with "/"). Reports once, in the
    // debug log, every page of the topic table that the folder lacks.
    explicit ZarvoHelpClient(const QString& helpFolder);
    virtual ~ZarvoHelpClient();
    ZarvoHelpClient(const ZarvoHelpClient&) = delete;
    ZarvoHelpClient& operator=(const ZarvoHelpClient&) = delete;

    // Opens the topic's page, or the start page for an unknown topic, in the
    // desktop's browser. A page that cannot be opened is not reported.
    void ShowHelp(int topic) const;

    QString HelpFolder() const { return m_helpFolder; }

    // A page text is a path, optionally followed by "#" and an anchor.
    static QString FilePart(const QString& page);
    static QString AnchorPart(const QString& page);

private:
    QString m_helpFolder;
    QMap<int, QString> m_pages;
};
