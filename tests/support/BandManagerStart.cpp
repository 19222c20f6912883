/*
 * Starts a band-manager plug-in against a FakeFramework the way the framework would, and gives
 * tests small helpers around it. StartBandManager sets the band directory, adds the prototype and
 * then initializes it. On failure it takes the prototype out again; on success it tells every
 * component about it. ExpectMissingBandFiles runs that path on an empty directory and checks the
 * one scripted warning. ShippedDataDir and ReadSeriesBands find and parse the engine's data files.
 */
#include "BandManagerStart.h"

#include "BandManager.h"
#include "IBandManager.h"
#include "IZarvoComponentPlugin.h"
#include "InterfaceIds.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

IBandManager* StartBandManager(IZarvoComponentPlugin& plugin, FakeFramework& framework, const QString& directory)
{
    IZarvoComponent* prototype = plugin.GetPrototypeComponent();
    if (!prototype)
        return nullptr;
    // Set before Initialize, because initialization is where the prototype reads the directory.
    framework.m_strBandDirectory = directory;
    framework.AddComponent(prototype);
    prototype->GetInitializationSteps(QString());
    if (!prototype->Initialize(QString())) {
        // Taking the prototype out again leaves m_components empty, which ExpectMissingBandFiles
        // checks.
        framework.RemoveComponent(prototype);
        return nullptr;
    }
    // The loop runs over a copy, so anything ComponentAdded does to m_components does not disturb
    // it; the prototype itself is told too.
    for (IZarvoComponent* component : QList<IZarvoComponent*>(framework.m_components))
        component->ComponentAdded(prototype);
    // Null when the prototype's interface is not an IBandManager.
    return dynamic_cast<IBandManager*>(prototype->GetInterface(IID_IBandManager));
}

void ExpectMissingBandFiles(IZarvoComponentPlugin& plugin, int family, const QString& text)
{
    // A fresh directory with no band files in it, removed when the function returns.
    QTemporaryDir dir;
    FakeFramework framework;
    ScriptedPrompt prompt;
    // The one answer queued for the one warning the start is expected to raise.
    prompt.PushButton(QMessageBox::Ok);
    EXPECT_EQ(StartBandManager(plugin, framework, dir.path()), nullptr);
    ASSERT_EQ(prompt.AskedSoFar().size(), 1);
    EXPECT_EQ(prompt.AskedSoFar()[0].title, QStringLiteral("Missing Band Files"));
    EXPECT_EQ(prompt.AskedSoFar()[0].text, text.arg(dir.path()));
    EXPECT_TRUE(framework.m_components.isEmpty());
    EXPECT_EQ(FindBandManager(&framework, family), nullptr);
}

QString ShippedDataDir(const QString& folder)
{
    // The test programs sit in the build tree; the data files in the source tree.
    return QDir::cleanPath(QStringLiteral(ZARVO_SUPPORT_SOURCE_DIR "/../../data/") + folder);
}

QMap<QString, QStringList> ReadSeriesBands(const QString& path)
{
    QMap<QString, QStringList> series;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return series;
    // Captures the band name: the text between "band={" and the first ';', so "band={FM;..." gives
    // "FM".
    static const QRegularExpression bandLine(QStringLiteral("^band=\\{([^;]*);"));
    QTextStream stream(&file);
    QString current;
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        if (line.startsWith(QLatin1String("series="))) {
            current = line.mid(7).trimmed();
            // Touching the key enters a series that has no bands, with an empty list.
            series[current];
        } else if (const QRegularExpressionMatch match = bandLine.match(line); match.hasMatch() && !current.isEmpty()) {
            series[current].append(match.captured(1));
        }
    }
    return series;
}
