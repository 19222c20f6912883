/*
 * Provides a fixture for updater tests, built from a LocalHttpServer, a temporary program folder
 * and a ScriptedPrompt. SetUp points the "Update Server" setting at the server's base URL plus
 * "srv" and "Manifest Source" at vtl/50/update.xml, and makes the program folder the writable
 * directory. TearDown undoes both. A test describes updates as UpdateSpec values holding FileSpec
 * entries. Serve then publishes the manifest and each file's content at the path the program will
 * request. The program-file helpers read, write and list what is under m_program, so a test can
 * check what an update left behind.
 */
#pragma once

#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "ScriptedPrompt.h"
#include "ZarvoPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// An update server on 127.0.0.1 whose manifest the test writes, a temporary
// program folder and scripted dialogs.
class UpdateFixture : public ::testing::Test
{
protected:
    // One file of an update: its name, the server folder it is fetched from, the program folder it
    // goes to and its bytes. The manifest's Size is always content.size().
    struct FileSpec
    {
        QString name;
        QString source;
        QString target;
        QByteArray content;
        // What the manifest gives as SHA256: the content's hash unless set;
        // "-" leaves the element out.
        QByteArray sha256;
    };
    struct UpdateSpec
    {
        QString name;
        QString description;
        QString details;
        QList<FileSpec> files;
    };

    // The upper bound for WaitFor, 20 s, before a wait counts as failed.
    static constexpr int kWaitMs = 20000;

    void SetUp() override
    {
        QSettings settings;
        // Clearing first drops any key an earlier test left, so each test starts with only the two
        // values set below.
        settings.clear();
        settings.setValue(QStringLiteral("Update Server"), m_server.BaseUrl() + QStringLiteral("srv"));
        settings.setValue(QStringLiteral("Manifest Source"), QStringLiteral("vtl/50/update.xml"));
        // The record lives in the program folder, as beside a writable program.
        ZarvoPaths::SetWritableDirectory(m_program.path());
    }
    void TearDown() override
    {
        // Both are reset so a later test neither writes into this test's temporary folder, which
        // goes away with m_program, nor reads its settings.
        ZarvoPaths::SetWritableDirectory(QString());
        QSettings().clear();
    }

    static FileSpec File(const QString& name, const QString& source, const QString& target, const QByteArray& content)
    {
        // The empty sha256 makes ManifestXml write the content's own hash.
        return {name, source, target, content, QByteArray()};
    }

    // Values are pasted in as UTF-8 without escaping, so specs must hold text that is already
    // valid inside an XML element.
    static QByteArray ManifestXml(const QList<UpdateSpec>& updates)
    {
        QByteArray xml = "<?xml version=\"1.0\"?>\n<Updates>\n";
        for (const UpdateSpec& update : updates) {
            xml += "<Update><Name>" + update.name.toUtf8() + "</Name><Description>" + update.description.toUtf8()
                + "</Description><Details>" + update.details.toUtf8() + "</Details><Files>";
            for (const FileSpec& file : update.files) {
                xml += "<File><Name>" + file.name.toUtf8() + "</Name><Source>" + file.source.toUtf8()
                    + "</Source><Target>" + file.target.toUtf8() + "</Target><Size>"
                    + QByteArray::number(file.content.size()) + "</Size>";
                // Example: content "top" gives Size 3 and the hex SHA-256 of "top"; sha256 "abc"
                // is written as given; "-" writes no SHA256 element at all.
                const QByteArray hash = file.sha256.isEmpty()
                    ? QCryptographicHash::hash(file.content, QCryptographicHash::Sha256).toHex()
                    : file.sha256;
                if (hash != "-")
                    xml += "<SHA256>" + hash + "</SHA256>";
                xml += "</File>";
            }
            xml += "</Files></Update>\n";
        }
        return xml + "</Updates>\n";
    }

    // Serves the manifest and every file at the path the program asks for.
    void Serve(const QList<UpdateSpec>& updates)
    {
        // This path is the "srv" part of the server setting joined with the Manifest Source that
        // SetUp stores.
        m_server.SetBody(QStringLiteral("/srv/vtl/50/update.xml"), ManifestXml(updates));
        for (const UpdateSpec& update : updates) {
            for (const FileSpec& file : update.files)
                m_server.SetBody(ServedPath(file), file.content);
        }
    }

    // Example: source "/vtl/50 files" with name "my tool.dat" loses its leading slash, becomes
    // "/srv/vtl/50 files/" and then "/srv/vtl/50_files/". The name is appended after the replace,
    // so the result is "/srv/vtl/50_files/my tool.dat" with its space kept.
    static QString ServedPath(const FileSpec& file)
    {
        QString source = file.source;
        if (source.startsWith(QLatin1Char('/')))
            source.remove(0, 1);
        QString path = QStringLiteral("/srv/") + source;
        if (!source.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path.replace(QLatin1Char(' '), QLatin1Char('_'));
        return path + file.name;
    }

    QString ProgramPath(const QString& relative) const { return m_program.filePath(relative); }

    QByteArray ReadProgramFile(const QString& relative) const
    {
        QFile file(ProgramPath(relative));
        // "<missing>" makes a comparison with expected content fail visibly instead of matching an
        // empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void WriteProgramFile(const QString& relative, const QByteArray& content) const
    {
        // Parent folders are created first so nested paths such as "bin/tool.dat" can be written.
        // A failed ASSERT_TRUE only returns from this helper, so the calling test goes on.
        QDir().mkpath(QFileInfo(ProgramPath(relative)).absolutePath());
        QFile file(ProgramPath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Every file below the program folder, relative, sorted.
    QStringList ProgramFiles() const
    {
        QStringList files;
        const QDir root(m_program.path());
        // A std::function is used so the lambda can call itself for each subfolder. Hidden
        // includes dot files, and QDir::Name sorts each folder's entries. Folders themselves are
        // not listed, only the files inside them.
        std::function<void(const QDir&)> walk = [&](const QDir& dir) {
            for (const QFileInfo& info :
                 dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
                if (info.isDir())
                    walk(QDir(info.absoluteFilePath()));
                else
                    files << root.relativeFilePath(info.absoluteFilePath());
            }
        };
        walk(root);
        return files;
    }

    // QTest::qWaitFor runs the event loop while it polls, which lets the updater's network replies
    // and signals arrive.
    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    QTemporaryDir m_program;
    LocalHttpServer m_server;
    ScriptedPrompt m_prompt;
};
