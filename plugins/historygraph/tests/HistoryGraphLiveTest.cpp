// RF history plots of a W6 channel of the stand-in serial library's simulated
// hub, with the history-file tools, in a real framework and real time. Every
// wait is bounded by TestWait::LimitMs().
#include "CGraphBarWidget.h"
#include "CHistoryGraphPrototype.h"
#include "CHistoryGraphTool.h"
#include "HistoryFilePlugin.h"
#include "HistoryGraphPlugin.h"
#include "ui_GraphBarWidget.h"

#include "CHB440Data.h"
#include "CHB440SharedState.h"
#include "CHB440Tool.h"
#include "HB440Ids.h"

#include "BandManagerStart.h"
#include "Framework.h"
#include "IHistorySource.h"
#include "IZarvoPrototype.h"
#include "InterfaceIds.h"
#include "LogCapture.h"
#include "PluginShutdown.h"
#include "ScriptedPrompt.h"
#include "SimSerialControl.h"
#include "TestWait.h"

#include <QFile>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <memory>

// These imports make the three statically linked plug-ins appear in
// QPluginLoader::staticInstances(), where StartLive picks them out by class name.
Q_IMPORT_PLUGIN(BandManagerHB440Plugin)
Q_IMPORT_PLUGIN(SerialZarvoLinkPlugin)
Q_IMPORT_PLUGIN(HB440Plugin)

namespace
{
// The serial link's tool class (its plug-in's headers are its own).
constexpr GUID CLSID_SerialZarvoLinkTool = {0x57AA4642, 0x5E6C, 0x4D80, {0xB9, 0x22, 0x8E, 0x73, 0xEF, 0xDB, 0x34, 0x17}};
// Library given to SimSerialControl; ZARVO_BIN_DIR is a compile-time macro holding its directory.
const QString StubPath = QStringLiteral(ZARVO_BIN_DIR "/libZvQtserialLink.so");

// Sets up one port, SIM1, with a hub at address 0 and one receiver on channel 0 named VOX1 with RF
// codes 50 on A and 41 on B. The %1 is filled with the shipped Bands directory. StartLive waits
// for exactly this receiver.
QByteArray HubWorld()
{
    return QStringLiteral(R"({"ports": [{"name": "SIM1", "device": "hub", "bandDirectory": "%1",
        "hubs": [{"address": 0, "receivers": [
            {"channel": 0, "name": "VOX1", "band": "L1", "groupCode": 0, "channelCode": 0, "rfA": 50, "rfB": 41}]}]}]})")
        .arg(ShippedDataDir(QStringLiteral("Bands")))
        .toUtf8();
}

// Both vectors are compared whole, so a reloaded file must match every timestamp and value, not
// just the count.
struct Samples
{
    QVector<qint64> times;
    QVector<float> values;
    bool operator==(const Samples& other) const { return times == other.times && values == other.values; }
};

// Every series of the source's first trace.
QList<Samples> AllSamples(IHistorySource* source)
{
    QList<Samples> all;
    const QList<CHistoryTraceInfo> traces = source->GetTraces();
    // The isEmpty guard is checked before traces[0] is read, so a source without traces gives an
    // empty list. The label is read and discarded.
    for (int series = 0; !traces.isEmpty() && series < traces[0].seriesCount; ++series) {
        Samples samples;
        QString label;
        source->GetSamples(0, series, 0, 0, &samples.times, &samples.values, &label);
        all.append(samples);
    }
    return all;
}

class HistoryGraphOnHub : public ::testing::Test
{
protected:
    // m_control's initializer uses m_dir, which is declared before it and so already exists. Auto
    // logging starts off, so recording begins only when a test asks for it.
    HistoryGraphOnHub()
        : m_control(StubPath, m_dir.filePath(QStringLiteral("world.json")))
    {
        CHB440SharedState::Instance().Reset();
        QSettings settings;
        settings.setValue(QStringLiteral("Band Directory"), ShippedDataDir(QStringLiteral("Bands")));
        settings.setValue(QStringLiteral("Show Connection Dialog"), false);
        settings.setValue(QStringLiteral("RF Auto Logging"), false);
    }

    // The framework goes first, so its components are destroyed before the plug-ins' prototypes
    // are shut down. The settings written here and by the tests are then removed, so they don't
    // leak into later tests.
    ~HistoryGraphOnHub() override
    {
        m_framework.reset();
        ShutdownPrototypes({&m_graphPlugin, &m_filePlugin});
        for (const char* key : {"Band Directory", "Show Connection Dialog", "RF Auto Logging", "History Directory"})
            QSettings().remove(QLatin1String(key));
        CHB440SharedState::Instance().Reset();
    }

    void StartLive()
    {
        ASSERT_TRUE(m_control.IsLoaded()) << m_control.ErrorString().toStdString();
        // The world must be written before the link component is created on SIM1.
        m_control.WriteWorld(HubWorld());
        QObjectList plugins;
        for (QObject* instance : QPluginLoader::staticInstances()) {
            const QLatin1String name(instance->metaObject()->className());
            if (name == QLatin1String("BandManagerHB440Plugin") || name == QLatin1String("SerialZarvoLinkPlugin") ||
                name == QLatin1String("HB440Plugin"))
                plugins.append(instance);
        }
        // Exactly these three are needed, so a missing import fails here rather than later.
        ASSERT_EQ(plugins.size(), 3);
        plugins.append(&m_filePlugin);
        plugins.append(&m_graphPlugin);
        m_framework = std::make_unique<Framework>();
        // The lambda copies the list, so the framework keeps the plug-ins after this function
        // returns.
        m_framework->SetPluginSource([plugins] { return plugins; });
        m_framework->LoadPlugins();
        ASSERT_NE(m_framework->CreateComponent(CLSID_SerialZarvoLinkTool, QStringLiteral("SIM1"), 0), nullptr);
        m_framework->SetMode(true);
        // Success means the hub tool exists and receiver 0 is online under the name from HubWorld.
        ASSERT_TRUE(RunUntil([this] {
            return Hub() && Hub()->GetEngine()->IsReceiverOnline(0) &&
                   Hub()->GetEngine()->GetReceiverName(0) == QStringLiteral("VOX1");
        }));
    }

    // Master passes with real time between them until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        // Every poll runs one master-timer pass directly, by name through the meta-object system,
        // before testing the condition. The result is false when TestWait's limit runs out.
        return TestWait::Until([&] {
            QMetaObject::invokeMethod(m_framework.get(), "slotMasterTimerTimeout", Qt::DirectConnection);
            return condition();
        });
    }

    CHB440Tool* Hub()
    {
        // Hint "0" matches the hub address in HubWorld. The result is null until the hub tool has
        // been created.
        IZarvoComponent* component = m_framework->FindComponent(CLSID_HB440Tool, QStringLiteral("0"), false);
        return component ? dynamic_cast<CHB440Tool*>(component->GetWidget()) : nullptr;
    }

    CHistoryGraphTool* OpenPlot()
    {
        // Any missing interface along the chain gives null, and the caller asserts on that.
        auto* prototype = dynamic_cast<IZarvoPrototype*>(
            CHistoryGraphPrototype::Instance()->GetComponentInterface()->GetInterface(IID_IZarvoPrototype));
        IZarvoComponent* component = prototype ? prototype->CreateTool(QString(), 0) : nullptr;
        return component ? qobject_cast<CHistoryGraphTool*>(component->GetWidget()) : nullptr;
    }

    // The points of the plot's trace, read anew.
    static std::vector<std::pair<float, float>> Plotted(CHistoryGraphTool* plot, int trace)
    {
        // UpdateGraph(true) refills the trace buffer, so the points reflect the source's current
        // samples.
        plot->UpdateGraph(true);
        std::vector<std::pair<float, float>> points;
        for (const TracePoint& point : plot->TraceBuffer(trace))
            points.emplace_back(point.x, point.y);
        return points;
    }

    // Members are destroyed in reverse order: the framework, then the plug-ins, then the control,
    // and m_dir last.
    QTemporaryDir m_dir;
    SimSerialControl m_control;
    ScriptedPrompt m_prompt;
    LogCapture m_log;
    HistoryFilePlugin m_filePlugin;
    HistoryGraphPlugin m_graphPlugin;
    std::unique_ptr<Framework> m_framework;
};
}

// Records live samples, stops, saves to a file and loads it into a second plot; both plots must
// then agree on samples, plotted points and start time.
TEST_F(HistoryGraphOnHub, ARecordedChannelSavedAndReloadedInASecondPlotShowsTheSameSamples)
{
    StartLive();
    CHistoryGraphTool* recording = OpenPlot();
    ASSERT_NE(recording, nullptr);
    recording->GetComponentInterface()->ConnectTo(Hub()->GetComponentInterface(), IID_IHistorySource,
                                                  QStringLiteral("0"));
    IHistorySource* channel = recording->CurrentSource();
    ASSERT_NE(channel, nullptr);
    Ui::GraphBarWidget* bar = recording->Bar()->Form();
    ASSERT_TRUE(bar->buttonStart->isEnabled());
    bar->buttonStart->click();
    ASSERT_EQ(channel->GetRecordingState(), int(HistoryRecording));
    // Two series, antenna A and B, each with at least three samples.
    ASSERT_TRUE(RunUntil([&] {
        const QList<Samples> all = AllSamples(channel);
        return all.size() == 2 && all[0].times.size() >= 3 && all[1].times.size() >= 3;
    }));
    bar->buttonStop->click();
    ASSERT_EQ(channel->GetRecordingState(), int(HistoryStopped));
    const QList<Samples> recorded = AllSamples(channel);
    // The receiver's levels: code 50 on antenna A, 41 on B.
    EXPECT_NEAR(recorded[0].values.last(), 50 * 1.22 - 120.5, 0.01);
    EXPECT_NEAR(recorded[1].values.last(), 41 * 1.22 - 120.5, 0.01);

    const QString path = m_dir.filePath(QStringLiteral("vox1.his"));
    // The name is given without an extension; the save adds ".his", which the next check expects.
    m_prompt.PushFileName(m_dir.filePath(QStringLiteral("vox1")));
    bar->buttonSave->click();
    ASSERT_TRUE(QFile::exists(path));

    CHistoryGraphTool* reloaded = OpenPlot();
    ASSERT_NE(reloaded, nullptr);
    m_prompt.PushFileName(path);
    reloaded->Bar()->Form()->buttonLoad->click();
    IHistorySource* file = reloaded->CurrentSource();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetRecordingState(), int(HistoryFileData));
    EXPECT_EQ(AllSamples(file), recorded);
    // Both plots draw the same points from the same start.
    for (int trace = 0; trace < 2; ++trace) {
        const auto points = Plotted(recording, trace);
        EXPECT_EQ(int(points.size()), recorded[trace].times.size()) << trace;
        EXPECT_EQ(Plotted(reloaded, trace), points) << trace;
    }
    // Only two traces were recorded, so a third buffer stays empty.
    EXPECT_TRUE(reloaded->TraceBuffer(2).empty());
    EXPECT_EQ(reloaded->Graph().GetStartTime(), recording->Graph().GetStartTime());
    // Confirms both queued file names were consumed.
    EXPECT_TRUE(m_prompt.AllAnswered());
}

// Triggering the prototype's auto-logging action switches the connected channel to
// HistoryAutoLogging. The bar's check box then follows, and samples start to arrive.
TEST_F(HistoryGraphOnHub, WithAutoLoggingTheChannelLogsAndTheBarShowsItChecked)
{
    StartLive();
    CHistoryGraphTool* plot = OpenPlot();
    ASSERT_NE(plot, nullptr);
    plot->GetComponentInterface()->ConnectTo(Hub()->GetComponentInterface(), IID_IHistorySource, QStringLiteral("0"));
    IHistorySource* channel = plot->CurrentSource();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(plot->Bar()->Form()->checkAutoLogging->isChecked());

    QAction* action = CHistoryGraphPrototype::Instance()->AutoLoggingAction();
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(RunUntil([&] { return channel->GetRecordingState() == int(HistoryAutoLogging); }));
    // The check box is waited for separately, since it may follow the channel's state only after
    // later timer passes.
    EXPECT_TRUE(RunUntil([&] { return plot->Bar()->Form()->checkAutoLogging->isChecked(); }));
    EXPECT_TRUE(RunUntil([&] {
        const QList<Samples> all = AllSamples(channel);
        return !all.isEmpty() && all[0].times.size() >= 2;
    }));
}
