// The plot's part of a scene: the source it is on and its ticked sources,
// over Save and Open (as the framework records and makes connections) and
// over sources that step out of the list for a while.
#include "HistoryGraphTestSupport.h"

#include <string>

namespace
{
// Where the scene's devices are when the plot is opened: offered before it,
// offered only after it (the plot comes first in the file), or attached only
// later (a scene opened in live mode, before the receivers report).
enum class Arrival
{
    BeforePlot,
    AfterPlot,
    Later
};

class HistoryGraphSceneTest : public HistoryGraphTest
{
protected:
    // What a scene file keeps of the plot: its settings and its connections
    // by provider (the index of the device, -1 the plot itself) and hint.
    struct Scene
    {
        QList<QPair<QString, QString>> settings;
        QList<QPair<int, QString>> connections;
    };

    // A KT7 with the channels Host and Guitar and a hub with the W6
    // receivers VOX1 and VOX2, each device's first source on hint "0"; the
    // sources named in m_notOffered are not on offer yet.
    void AddDevices()
    {
        m_devices.clear();
        for (const QStringList& names : {QStringList{QStringLiteral("Host"), QStringLiteral("Guitar")},
                                         QStringList{QStringLiteral("VOX1"), QStringLiteral("VOX2")}}) {
            FakeHistoryTool* device = AddDevice();
            for (const QString& name : names) {
                m_sources[name] = AddReceiver(device, name);
                device->HideSource(m_sources[name], m_notOffered.contains(name));
            }
            m_devices << device;
        }
    }
    // Takes the sources out of the list or back in, or all of them.
    void Offer(bool offered = true, const QStringList& names = {})
    {
        for (FakeHistoryTool* device : std::as_const(m_devices))
            for (FakeHistorySource* source : device->Sources())
                if (names.isEmpty() || names.contains(m_sources.key(source)))
                    device->HideSource(source, !offered);
    }
    FakeHistorySource* Source(const QString& name) const { return m_sources.value(name); }
    static int Row(CHistoryGraphTool* plot, const QString& name)
    {
        const QVector<TunableListEntry>& entries = plot->List()->GetEntries();
        for (int row = 0; row < entries.size(); ++row)
            if (entries[row].name == name)
                return row;
        return -1;
    }
    // The user's click on a row, then on its check box.
    static void ClickAndTick(CHistoryGraphTool* plot, const QString& name)
    {
        Click(plot->List(), Row(plot, name));
        Check(plot->List(), Row(plot, name));
    }

    // The ticked sources as the list shows them and as a save writes them.
    static std::string Shown(CHistoryGraphTool* plot)
    {
        QStringList names;
        for (const TunableListEntry& entry : plot->List()->GetEntries())
            if (entry.checked)
                names << entry.name;
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
    static std::string Saved(const Scene& scene)
    {
        QStringList names;
        for (const auto& [key, value] : scene.settings)
            if (key == QLatin1String("Ticked Source"))
                names << value.section(QLatin1Char('\t'), 1);
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
    // The connection recorded, as "<device>/<hint>" ("plot/..." for the plot itself).
    static std::string Connection(const Scene& scene)
    {
        QStringList lines;
        for (const auto& [provider, hint] : scene.connections)
            lines << (provider < 0 ? QStringLiteral("plot") : QString::number(provider)) + QLatin1Char('/') + hint;
        return lines.join(QLatin1Char(' ')).toStdString();
    }

    Scene Save(CHistoryGraphTool* plot)
    {
        Scene scene;
        IZarvoComponent* component = plot->GetComponentInterface();
        EXPECT_TRUE(component->SaveSettings(&scene.settings, 2));
        for (IZarvoInterface* connection : component->GetConnections()) {
            EXPECT_EQ(connection->GetInterfaceId(), IID_IHistorySource);
            int provider = -1;
            for (int i = 0; i < m_devices.size(); ++i)
                if (m_devices[i] && m_devices[i]->GetComponentInterface() == connection->GetComponent())
                    provider = i;
            EXPECT_TRUE(provider >= 0 || connection->GetComponent() == component);
            scene.connections.append({provider, connection->GetName()});
        }
        return scene;
    }
    // New: the plot and the devices go.
    void New(CHistoryGraphTool* plot)
    {
        m_framework.RemoveComponent(plot->GetComponentInterface());
        for (FakeHistoryTool* device : std::as_const(m_devices))
            if (device)
                m_framework.RemoveComponent(device->GetComponentInterface());
        m_devices.clear();
    }
    // Open: components made and given their settings in the file's order,
    // then connected.
    CHistoryGraphTool* Open(const Scene& scene, Arrival arrival)
    {
        if (arrival == Arrival::BeforePlot)
            AddDevices();
        CHistoryGraphTool* plot = OpenPlot();
        EXPECT_TRUE(plot->GetComponentInterface()->LoadSettings(scene.settings, 2));
        if (arrival == Arrival::Later)
            m_notOffered = QStringList{"Host", "Guitar", "VOX1", "VOX2"};
        if (arrival != Arrival::BeforePlot)
            AddDevices();
        m_notOffered.clear();
        for (const auto& [provider, hint] : scene.connections)
            plot->GetComponentInterface()->ConnectTo(provider < 0 ? plot->GetComponentInterface()
                                                                  : m_devices[provider]->GetComponentInterface(),
                                                     IID_IHistorySource, hint);
        return plot;
    }
    // The plot shows the sources together and is on the named one.
    static void ExpectCombinedOn(CHistoryGraphTool* plot, FakeHistorySource* source)
    {
        EXPECT_TRUE(plot->IsCombinedMode());
        ASSERT_NE(plot->CurrentSource(), nullptr);
        EXPECT_EQ(plot->CurrentSource()->GetName(), QStringLiteral("Multiple Source"));
        EXPECT_EQ(plot->Bar()->GetSource(), source);
        EXPECT_EQ(plot->List()->currentRow(), plot->List()->IndexOf(QStringLiteral("0"), source->GetComponent()));
    }

    // Removed devices leave a null behind, so the others keep their index.
    QList<FakeHistoryTool*> m_devices;
    QMap<QString, FakeHistorySource*> m_sources;
    QStringList m_notOffered;
};

// A plot on Host with Host and VOX1 ticked, saved and opened again: the
// ticks and the source come back whether the devices come before the plot
// (the list is filled before the ticks are read), after it, or attach later.
TEST_F(HistoryGraphSceneTest, AReopenedPlotShowsTheSavedTicksAndSourceWhateverComesFirst)
{
    AddDevices();
    CHistoryGraphTool* plot = OpenPlot();
    ClickAndTick(plot, QStringLiteral("VOX1"));
    ClickAndTick(plot, QStringLiteral("Host"));
    ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
    const Scene scene = Save(plot);
    ASSERT_EQ(Saved(scene), "Host|VOX1");
    // The plot is on Host: the connection names it, the ticks bring VOX1.
    ASSERT_EQ(Connection(scene), "0/0");
    New(plot);

    for (Arrival arrival : {Arrival::BeforePlot, Arrival::AfterPlot, Arrival::Later}) {
        SCOPED_TRACE(int(arrival));
        plot = Open(scene, arrival);
        if (arrival == Arrival::Later) {
            // Not on offer yet: kept as the file holds them, and shown as they come.
            EXPECT_EQ(Shown(plot), "");
            EXPECT_EQ(Saved(Save(plot)), "Host|VOX1");
            EXPECT_EQ(Connection(Save(plot)), "0/0");
            Offer();
            m_framework.TickTimerClients();
        }
        EXPECT_EQ(Shown(plot), "Host|VOX1");
        ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
        EXPECT_EQ(plot->CombinedSource().GetSources().size(), 2);
        const Scene again = Save(plot);
        EXPECT_EQ(again.settings, scene.settings);
        EXPECT_EQ(Connection(again), "0/0");
        New(plot);
    }
}

// Scenes saved before the plot recorded the source it is on name its own
// combined source: such a plot comes back combined with the saved ticks.
TEST_F(HistoryGraphSceneTest, APlotRecordedByItsCombinedSourceComesBackCombined)
{
    Scene scene;
    scene.settings = {{QStringLiteral("Ticked Source"), QStringLiteral("0\tHost")},
                      {QStringLiteral("Ticked Source"), QStringLiteral("0\tVOX1")}};
    scene.connections = {{-1, QStringLiteral("Multiple Source")}};
    for (Arrival arrival : {Arrival::BeforePlot, Arrival::Later}) {
        SCOPED_TRACE(int(arrival));
        CHistoryGraphTool* plot = Open(scene, arrival);
        Offer();
        m_framework.TickTimerClients();
        EXPECT_EQ(Shown(plot), "Host|VOX1");
        ExpectCombinedOn(plot, Source(QStringLiteral("Host")));
        EXPECT_EQ(Connection(Save(plot)), "0/0");
        New(plot);
    }
}

// The file holds what the list shows, each source once: an untick leaves
// the next save, a retick comes back once; a tick whose source is not on
// offer yet is kept until it is.
TEST_F(HistoryGraphSceneTest, UntickAndRetickReachTheNextSaveEachSourceOnce)
{
    Scene scene;
    for (const char* tick : {"0\tHost", "0\tVOX1", "0\tVOX1", "1\tVOX2"})
        scene.settings.append({QStringLiteral("Ticked Source"), QString::fromLatin1(tick)});
    scene.connections = {{0, QStringLiteral("0")}};
    m_notOffered = QStringList{QStringLiteral("VOX2")};
    CHistoryGraphTool* plot = Open(scene, Arrival::BeforePlot);
    EXPECT_EQ(Shown(plot), "Host|VOX1");
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1|VOX2");

    const int vox1 = Row(plot, QStringLiteral("VOX1"));
    Check(plot->List(), vox1);
    EXPECT_EQ(Shown(plot), "Host");
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX2");
    Check(plot->List(), vox1);
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1|VOX2");
    EXPECT_EQ(plot->CombinedSource().GetSources().size(), 2);

    Offer(true, {QStringLiteral("VOX2")});
    m_framework.TickTimerClients();
    EXPECT_EQ(Shown(plot), "Host|VOX1|VOX2");
    EXPECT_EQ(plot->CombinedSource().GetSources().size(), 3);
    Check(plot->List(), Row(plot, QStringLiteral("VOX2")));
    EXPECT_EQ(Saved(Save(plot)), "Host|VOX1");
}

// The plot's own source out of the list for a while (its device has not
// reported yet) stays its source: kept in the scene meanwhile, and plotted
// and current again when it is back, alone or with the ticked ones. A
// source whose device was removed goes for good.
TEST_F(HistoryGraphSceneTest, TheOwnSourceAwayForAWhileComesBackAndGoesWithItsDevice)
{
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined);
        AddDevices();
        CHistoryGraphTool* plot = OpenPlot();
        FakeHistorySource* host = Source(QStringLiteral("Host"));
        if (combined)
            ClickAndTick(plot, QStringLiteral("VOX1"));
        Click(plot->List(), Row(plot, QStringLiteral("Host")));
        if (combined)
            Check(plot->List(), Row(plot, QStringLiteral("Host")));
        const Scene scene = Save(plot);
        ASSERT_EQ(Connection(scene), "0/0");

        for (int trip = 0; trip < 2; ++trip) {
            SCOPED_TRACE(trip);
            // The KT7's channels step out until it reports; the hub's stay.
            Offer(false, {QStringLiteral("Host"), QStringLiteral("Guitar")});
            m_framework.TickTimerClients();
            EXPECT_EQ(plot->List()->IndexOf(QStringLiteral("0"), host->GetComponent()), -1);
            EXPECT_EQ(Connection(Save(plot)), "0/0");
            EXPECT_EQ(Saved(Save(plot)), Saved(scene));
            Offer();
            m_framework.TickTimerClients();
            if (combined) {
                ExpectCombinedOn(plot, host);
            } else {
                EXPECT_FALSE(plot->IsCombinedMode());
                EXPECT_EQ(plot->CurrentSource(), host);
                EXPECT_EQ(plot->Bar()->GetSource(), host);
                EXPECT_EQ(plot->List()->currentRow(), Row(plot, QStringLiteral("Host")));
            }
            EXPECT_EQ(Save(plot).settings, scene.settings);
        }

        // Away, then its device removed: nothing of it stays; a combined
        // plot is on VOX1 (the hub's hint "0").
        Offer(false, {QStringLiteral("Host")});
        m_framework.TickTimerClients();
        m_framework.RemoveComponent(m_devices[0]->GetComponentInterface());
        m_devices[0] = nullptr;
        EXPECT_EQ(Connection(Save(plot)), combined ? "1/0" : "");
        EXPECT_EQ(Saved(Save(plot)), combined ? "VOX1" : "");
        New(plot);
    }
}
}
